// F2 look-ups and code checks of the register dialogs, and the code-text family: a code
// typed in a masked edit is reduced to its digits and zero-filled to its mask's width before
// it is stored or searched.
//
// Look-ups answer RetornoPesquisa (janelas/padroes.h) when the user chose a row, otherwise the
// edit's text as it was before the call; callers put the answer back into the edit.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TComboEdit;
class TCustomComboEdit;
class TDataSource;
class TDBDateEdit;
class TDBEdit;
class TKitDBComboEdit;

// Input positions of an edit mask ("mask;save;blank"): the characters it displays, less one
// for each "\" (an escaped literal displays one character). 0 for no mask.
int LarguraMascara(const QString& mascara);
// The text without "-", "/", "." and "%" and surrounding spaces, zero-filled on the left
// (or the right) to the width; empty when nothing is left; a longer text gives width "*".
// A width of 0 leaves the cleaned text as it is.
QString TextoSemMascara(const QString& texto, int largura, bool zerosEsquerda);
// True for the run of "*" that a code too long for its mask becomes.
bool CodigoExcedeMascara(const QString& codigo);

// The family by edit class. The mask is the edit's own (TextoSemMascaraEdit,
// TextoSemMascaraCombo) or its field's (TextoSemMascaraDBEdit, TextoSemMascaraKitDB); without
// a mask the width is the edit's maximum length.
QString TextoSemMascaraEdit(const TCustomComboEdit* edit, bool zerosEsquerda);
QString TextoSemMascaraCombo(const TComboEdit* edit, bool zerosEsquerda);
QString TextoSemMascaraDBEdit(const TDBEdit* edit, bool zerosEsquerda);
QString TextoSemMascaraKitDB(const TKitDBComboEdit* edit, bool zerosEsquerda);

// Indices of ConsultaCodigoF2's table description (nine strings; empty: not used).
enum TDescricaoConsulta {
  dcPasta,          // the data directory
  dcArquivo,        // file code
  dcEmpresa,        // company code
  dcAno,            // fiscal year
  dcMes,            // month
  dcMascara,        // edit mask of the code column
  dcLarguraCodigo,  // display width of the code column
  dcLarguraNome,    // display width of the name column
  dcTitulo,         // dialog caption
  dcQuantidade
};

// Look-up mode (verifica false): shows the table's codes and names and answers the chosen
// code. Check mode (verifica true), for leaving the code edit of a new record: an empty edit
// opens the look-up first; the code is zero-filled in the edit; an existing code offers
// "Código já cadastrado. Deseja alterar ?" and, on Yes, turns the insert of DataSourceAtual
// into an edit of that record (only when the record was found there). A code longer than
// the mask is refused ("Código inválido ! ...") and the edit emptied. Check mode answers the
// zero-filled code; ficaNoCampo tells the caller to keep the focus in the edit (a refused
// code, or No to the question).
// pergunta: the question for an existing code, when the window has its own.
QString ConsultaCodigoF2(const QStringList& descricao, TKitDBComboEdit* edit, bool geral,
                         bool verifica, bool* ficaNoCampo = nullptr,
                         const QString& pergunta = QString());

// Look-ups over a caller's data source (no table of their own); the dataset stays on the
// chosen row. Positions are those of the returned fields.
QString ConsultaF2DBEdit(TDataSource* fonte, TDBEdit* edit, const QString& titulo,
                         const QList<int>& campos);
QString ConsultaF2KitDB(TDataSource* fonte, TKitDBComboEdit* edit, const QString& titulo,
                        const QList<int>& campos);
QString ConsultaF2Combo(TDataSource* fonte, TComboEdit* edit, const QString& titulo,
                        const QList<int>& campos);
QString ConsultaF2DBDate(TDataSource* fonte, TDBDateEdit* edit, const QString& titulo,
                         const QList<int>& campos);
