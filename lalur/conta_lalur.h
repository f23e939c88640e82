// The LALUR-chart account edit shared by the part A and part B dialogs.
#pragma once

class QString;
class TDBEdit;
class TZrTable;
template <class Base>
class TEditComSaida;

// Shows the account's name beside the edit while a five-digit code is typed, and opens the chart
// look-up from the edit's button. The company, year and chart table belong to the browse that
// opened the dialog, which outlives it.
void LigaContaLalur(TEditComSaida<TDBEdit>* edit, TDBEdit* nome, TZrTable* lapl,
                    const QString* empresa, const QString* ano);
