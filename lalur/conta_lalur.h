// The LALUR-chart account edit shared by the part A and part B dialogs.
#pragma once

class QString;
class QWidget;
class TDataSet;
class TDBEdit;
class TZrTable;
template <class Base>
class TEditComSaida;

// Creates the account edit bound to the field campo (F2 opens the look-up) and, beside it,
// the read-only name, which the typing fills (the look-up field follows only on posting);
// both owned by pai.
void CriaContaLalur(QWidget* pai, const char* campo, TEditComSaida<TDBEdit>*& edit,
                    TDBEdit*& nome);

// Shows the account's name beside the edit while a five-digit code is typed, and opens the chart
// look-up from the edit's button. The company, year and chart table belong to the browse that
// opened the dialog, which outlives it.
void LigaContaLalur(TEditComSaida<TDBEdit>* edit, TDBEdit* nome, TZrTable* lapl,
                    const QString* empresa, const QString* ano);

// The account typed in the edit as five digits, when the focus leaves it; typed zeros open
// the chart look-up first and take what it returns. Empty when nothing was typed (an
// untouched empty line is left to the OK's check).
QString ContaLalurDigitada(TEditComSaida<TDBEdit>* edit, const QString& empresa,
                           const QString& ano);
// Whether a typed account is all zeros: no account, the cue to look one up.
bool ContaLalurZerada(const QString& conta);
// ContaLalurDigitada stored into the field campo of d, when d is being inserted or edited.
// Empty when there is nothing to check (not editing, nothing typed).
QString GravaContaLalurDigitada(TDataSet& d, const char* campo, TEditComSaida<TDBEdit>* edit,
                                const QString& empresa, const QString& ano);

// Whether conta is in the LALUR chart lapl; when not, the notice and the focus back to foco.
bool ContaNoPlanoLalur(TZrTable& lapl, const QString& conta, QWidget* foco);
