// Quick search "Pesquisa rápida": F2 or the button of a code field opens TfrmZRConsulta on
// the right table; the user finds a row by typing the first characters of a key, chooses
// it, and the row's fields are written into the caller's controls or fields.
//
// AbrePesquisa runs the dialog from a description; the Pesquisa* routines below hold the
// description of each table and are what the windows call:
//
//   PesquisaCidades({edtCodMun, lblCidade}, {"CODIGO", "NOME"});
//   PesquisaPlanoContas({tabCODIGO}, {"CODIGO"}, EmpresaAtual, AnoAtual, "TIPO = 'A'");
#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "core/codigos.h"
#include "platform/db/dbtypes.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QToolBar;
class TDataSet;
class TDataSource;
class TField;
class TKitDBGrid;
class TZrTable;

// One search option: its caption, the tag it selects, the key edits it shows (one per label;
// Campos sizes them) and which keys are zero-filled on the left while typing. A key that is a
// code of one of the kinds every window reads (Tipos) becomes that code as they make it, filled
// or not by Zeros, so that a look-up finds what its field accepts.
struct CampoPesq {
  QString Titulo;
  QString Indice;
  QStringList Campos;
  QStringList Rotulos;
  QList<bool> Zeros;
  QList<std::optional<TTipoCodigo>> Tipos = {};
};

// Where a chosen field goes: a control (its text, or a label's caption) or a dataset field
// (its value). Both borrowed.
struct TAlvoPesquisa {
  TAlvoPesquisa(QObject* c) : controle(c) {}  // NOLINT: targets are listed as plain pointers
  TAlvoPesquisa(TField* f) : campo(f) {}      // NOLINT
  QObject* controle = nullptr;
  TField* campo = nullptr;
};

// The description of one table's search.
struct TDescricaoPesquisa {
  QString arquivo;  // file code; "GE" and "CT" tables lie at the data root
  QStringList camposGrade, titulosGrade;
  std::vector<CampoPesq> opcoes;
};

class TfrmZRConsulta : public QDialog {
 public:
  explicit TfrmZRConsulta(QWidget* parent = nullptr);
  ~TfrmZRConsulta() override;

  QToolBar* TlBar;
  QAction* mnuSeleciona;
  QAction* mnuProcurar;
  QAction* mnuSair;
  QMenu* ppmnu;
  TKitDBGrid* dbgrdConsulta;
  QFrame* pnlProcura;
  QLabel* lblProcurar;
  QComboBox* cboOpcoes;
  QLabel* lblInforma;  // "- Não encontrado." after an Enter that found nothing
  TZrTable* tab;  // owned
  TDataSource* ds;

  // ---- set by AbrePesquisa before showing ----
  std::vector<CampoPesq> OpcoesPesquisa;
  std::vector<QLineEdit*> EditsPesquisa;
  std::vector<QLabel*> LabelsPesquisa;
  bool Selecionado = false;
  bool TabelaExterna = false;
  // What the caller's field held: the search starts from it (option 1, edit 1).
  QString TextoInicial;
  bool ComecaNaProcura = false;  // start in the panel even with no text
  // Where the widths of widened columns are kept ("PESQUISA" of layout.ini, by file code);
  // empty: not kept.
  QString ChaveLarguras;

  // Works on the caller's dataset instead of tab (borrowed).
  void DefineDataSet(TDataSet* dados);
  TDataSet* Dados() const;

  void CriaCamposPesquisa();
  void cboOpcoesChange();
  void EditPesquisaChange(int k);
  // Enter in the last edit of the option: the key typed, or the row typing reached when its
  // key begins with what was typed; true when found (the grid takes the focus). Nothing
  // found says so and keeps the focus in the edit: the Enter typed next must not choose the
  // row the typing happened to stop on.
  bool EditPesquisaEnter(int k);
  void mnuProcurarClick();
  void mnuSelecionaClick();
  // The values of edits 1..k as the search uses them.
  QStringList ValoresPesquisa(int k) const;
  // How many of the values lead the search: up to the first date key not yet typed whole.
  int ChavesCompletas(const QStringList& valores) const;
  // Shows the panel on the first option (unless one is chosen) with the text in edit 1, and
  // moves to the nearest key.
  void ComecaProcura(const QString& texto);
  // Column widths: the kept ones, widened by the user, over the computed ones; and back.
  void AplicaLargurasGuardadas();
  void GuardaLarguras() const;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void EscondePainel();
  // Typing in the search moves the grid to the nearest key: that row is no choice unless its
  // key begins with what was typed, or the user moves to it (arrows, a click, Down from the
  // search). The row before the search is kept as the panel opens.
  void LinhaDeProcura();
  // Esc on a search that found nothing: back to the row before it.
  void DesisteDaProcura();
  bool linhaEscolhivel_ = true;
  TBookmark antesDaProcura_;
  TDataSet* externo_ = nullptr;
  bool preparado_ = false;
};

// While one lives, the searches opened start in their search panel (first option, the
// caller's text in edit 1) even when the caller's field is empty: a search opened by Enter
// on an empty field takes the digits typed next and chooses only on Enter in the grid.
class TPesquisaDigitada {
 public:
  TPesquisaDigitada();
  ~TPesquisaDigitada();
  TPesquisaDigitada(const TPesquisaDigitada&) = delete;
  TPesquisaDigitada& operator=(const TPesquisaDigitada&) = delete;
  static bool Ativa();
};

// Column widths of a look-up grid kept in layout.ini ("PESQUISA", by a key such as the file
// code): a column the user widened keeps its width the next time; narrower kept widths do
// not shrink a column below what its field needs.
void AplicaLargurasGuardadas(TKitDBGrid* grade, const QString& chave);
void GuardaLargurasGrade(const TKitDBGrid* grade, const QString& chave);

// How a press of Enter is synthesised after each target is filled (the focus widget gets
// it, so the application's Enter-as-Tab moves on). Tests may replace it.
extern std::function<void()> SimulaEnter;

// Opens the search on the table (file code, then optionally company, year, month) or on
// the caller's dataset; true when a row was chosen, its fields then written into the
// targets. A caller's dataset is given back with its own filter and order, on the chosen
// row.
bool AbrePesquisa(const QStringList& tabela, const QStringList& camposGrade,
                  const QStringList& titulosGrade, const std::vector<CampoPesq>& opcoes,
                  const QStringList& campos, const QList<TAlvoPesquisa>& alvos,
                  const QString& filtro, bool enter, TDataSet* dados = nullptr);

// ---- the table searches ----
using TAlvos = QList<TAlvoPesquisa>;

void PesquisaCidades(const TAlvos& alvos, const QStringList& campos, bool enter = true);
void PesquisaUsuarios(const TAlvos& alvos, const QStringList& campos, bool enter = true);
void PesquisaContasSPED(const TAlvos& alvos, const QStringList& campos, const QString& filtro,
                        bool enter = true);
void PesquisaPerfis(const TAlvos& alvos, const QStringList& campos, bool enter = true);
void PesquisaResponsaveis(const TAlvos& alvos, const QStringList& campos, const QString& filtro);
void PesquisaCNAE(const TAlvos& alvos, const QStringList& campos);
void PesquisaHistoricos(const TAlvos& alvos, const QStringList& campos,
                        const QString& empresa = QString());
void PesquisaHistoricosDLPA(const TAlvos& alvos, const QStringList& campos);
// lancamentos: the standard entries (else the groups); dados: search the caller's dataset.
void PesquisaLancPadrao(const TAlvos& alvos, const QStringList& campos, const QString& filtro,
                        bool lancamentos, TDataSet* dados = nullptr);
void PesquisaLancamentos(const TAlvos& alvos, const QStringList& campos, const QString& empresa,
                         const QString& ano, const QString& mes);
void PesquisaEmpresas(const TAlvos& alvos, const QStringList& campos, const QString& filtro);
void PesquisaPlanoContas(const TAlvos& alvos, const QStringList& campos, const QString& empresa,
                         const QString& ano, const QString& filtro, bool enter = true);
void PesquisaLalurLancB(const TAlvos& alvos, const QStringList& campos, const QString& empresa,
                        const QString& ano, const QString& filtro, bool enter = true);
void PesquisaLalurPlano(const TAlvos& alvos, const QStringList& campos, const QString& empresa,
                        const QString& ano, const QString& filtro, bool enter = true);
void PesquisaLalurParteA(const TAlvos& alvos, const QStringList& campos, const QString& empresa,
                         const QString& ano, const QString& filtro, bool enter = true);
void PesquisaLalurParteB(const TAlvos& alvos, const QStringList& campos, const QString& empresa,
                         const QString& ano, const QString& filtro, bool enter = true);
void PesquisaCentroCusto(const TAlvos& alvos, const QStringList& campos, const QString& empresa,
                         const QString& ano);
void PesquisaDREMod2(const TAlvos& alvos, const QStringList& campos, const QString& empresa);
void PesquisaDLPA(const TAlvos& alvos, const QStringList& campos);
void PesquisaIndices(const TAlvos& alvos, const QStringList& campos);
void PesquisaValoresIndices(const TAlvos& alvos, const QStringList& campos, const QString& filtro);

// The description each routine uses, by its routine name ("PesquisaCidades"); null for an
// unknown name. PesquisaLancPadrao's grid follows its entries flag.
const TDescricaoPesquisa* DescricaoPesquisa(const QString& rotina, bool lancamentos = false);
