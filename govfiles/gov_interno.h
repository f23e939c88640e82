// Internal to the government files: what the SPED ECD, FCONT, MANAD and SINCO writers and
// their dialogs share. Opening a table only when its file exists (a generation never creates
// one), cleaning a text for a record field, and the company, year and period handling of the
// dialogs' first page.
#pragma once

#include <QString>
#include <QStringList>

class QComboBox;
class QGroupBox;
class QRadioButton;
class QWidget;
class TZrTable;

namespace gov {

// Opens a table of the company (and year, and month suffix) only when its file exists: false,
// and the table closed, when it is missing, its path cannot be built or it does not open.
bool AbreSeExiste(TZrTable& tabela, const QString& arquivo, const QString& empresa,
                  const QString& ano, const QString& mes = QString(), bool geral = false);
// Points the (closed) table at the file and answers whether it exists; nothing is opened.
bool ExisteTabela(TZrTable& tabela, const QString& arquivo, const QString& empresa,
                  const QString& ano, const QString& mes = QString(), bool geral = false);

// What a record field may not carry, as flags of LimpaTexto.
enum TLimpeza : unsigned {
  lmQuebras = 1u << 0,      // CR and LF removed
  lmControles = 1u << 1,    // every character below 32, and DEL, removed
  lmBarra = 1u << 2,        // "|" removed
  lmBarraEspaco = 1u << 3,  // "|" becomes a blank
  lmBrancosFim = 1u << 4,   // trailing blanks (of a fixed-width table field) removed
};
QString LimpaTexto(const QString& texto, unsigned limpeza);

// ---- the dialogs' first page ----

// The "Empresa" group: "&Empresa ativa", the other radio button (rotuloSelecionar) and the
// company list below them. The widgets belong to the group.
struct TEscolhaEmpresa {
  QGroupBox* Grupo = nullptr;
  QRadioButton* rdEmpAt = nullptr;
  QRadioButton* rdSelEmp = nullptr;
  QComboBox* cmbEmp = nullptr;
};
TEscolhaEmpresa CriaEscolhaEmpresa(QWidget* pai, const QString& rotuloSelecionar, int largura);

// A month list "01 - Janeiro" .. "12 - Dezembro" named nome.
QComboBox* CriaListaMeses(QWidget* pai, const char* nome);

// The opening of a dialog: the companies listed, the active one chosen with its list locked,
// or "Selecionar empresa" marked with "Empresa ativa" disabled when there is none (or it is
// not among them). Answers the chosen company's code (empty: none); the program's
// active-company context is left as it was.
QString MostraEmpresas(const TEscolhaEmpresa& e, const QStringList& empresas);

// "Selecionar empresa" unlocks the list; "Empresa ativa" locks it.
void AlternaEscolhaEmpresa(const TEscolhaEmpresa& e);

// The company's year folders, sorted; empty when it has none.
QStringList AnosDaEmpresa(const QString& empresa);

// Fills the year list with the company's years and selects the last (highest); false, with the
// list emptied, when the company has none.
bool PreencheAnos(QComboBox* anos, const QString& empresa);

}  // namespace gov
