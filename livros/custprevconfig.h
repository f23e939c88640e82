#pragma once
// The options dialog of the books and balances ("Configurar relatório"): one page per report,
// the company choice every page shares, the checks and the common course of an OK. The
// report-company state below is what the layouts read while they run; it stays after the
// dialog closes (the closing wizard reads EmpresaRel and AnoRel afterwards).

#include <QDialog>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "core/codigos.h"

class QComboBox;
class QLabel;
class QGridLayout;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TMaskEdit;
class TReport;
class TZrTable;

// ---- report-company state (cleared when the dialog is created) ----
extern QString EmpresaRel, AnoRel, NomeEmpresaRel, MascaraRel;
extern int NumGrausRel;
extern bool ZerosDireitaRel, ZeroEGrauRel, PontoNoGrauRel;
extern std::array<QString, 9> GruposRel;      // kind of the accounts starting with 1..9
extern std::array<int, 15> DigitosGrauRel;    // loaded by the trial balances
extern QString NumeroLivroDiario, NumeroLivroTermo;
extern bool ConversaoMoeda;
extern QString NomeMoedaRel, DataRefMoeda;
extern double TaxaMoeda;

// Page indexes: what a caller passes to choose the report.
enum TPaginaRel {
  pgBalIni = 0,
  pgBalMen = 1,
  pgDiario = 2,
  pgRazao = 3,
  pgCaixa = 4,
  pgTermos = 5,
  pgCentroCusto = 6,
  pgDLPA = 7,
};

class TfrmCustPrevConfig;

// One page: its own option controls and OK. The frame builds the company box (the two radio
// buttons and the list) and the OK/Cancel buttons into the page and calls the hooks below.
class TPaginaRelatorio : public QWidget {
 public:
  // prefixo: the page's two letters ("LD", "LR", ...), used for the object names of the shared
  // controls ("LDrdgEmpAti", "LDcmbEmp", "LDbbtnOK", ...).
  TPaginaRelatorio(TfrmCustPrevConfig& dialogo, const QString& prefixo);
  ~TPaginaRelatorio() override;

  TfrmCustPrevConfig& Dialogo() const { return dialogo_; }
  const QString& Prefixo() const { return prefixo_; }

  // Built by the frame when the page is added; the page lays out its own fields around them.
  QRadioButton* rdgEmpAti = nullptr;     // "Empresa ativa"
  QRadioButton* rdgSelectEmp = nullptr;  // "Selecionar empresa"
  QComboBox* cmbEmp = nullptr;           // CODIGO + " - " + NOME of every company
  QPushButton* bbtnOK = nullptr;         // "&OK"
  QPushButton* bbtnCancelar = nullptr;   // "&Cancelar"
  // Where the page puts its own option fields (between the company box and the buttons).
  QWidget* areaOpcoes = nullptr;
  // A grid without margins over the options area, for a page that lays its fields in rows.
  QGridLayout* GradeOpcoes();

  // ---- hooks (defaults do nothing) ----
  // The page's own steps after the company list was filled (sheet OnShow).
  virtual void AoMostrar() {}
  // Company chosen ("Empresa ativa" clicked, or an item of the list chosen): fields get their
  // defaults and are enabled.
  virtual void Reinicia() {}
  // "Selecionar empresa" before an item is chosen: fields emptied, greyed and disabled.
  virtual void Desabilita() {}
  // A company was chosen (an item of the list, or "Empresa ativa" clicked again) and located
  // in the dialog's GECE: the page reads its own counters from tabEmp (each company keeps its
  // own; "Empresa ativa" reloads them instead of leaving the fields empty).
  virtual void EmpresaEscolhida() {}
  // Whether choosing a company opens CGPC and CGCF of it (trial balances, journal, ledger,
  // terms) and whether it also loads the chart options and the account range fields.
  virtual bool AbrePlano() const { return false; }
  // The page's OK (the page runs its checks, then the frame's common course).
  virtual void Ok() = 0;

 private:
  TfrmCustPrevConfig& dialogo_;
  QString prefixo_;
};

// A layout made for one OK: owns its report and whatever the report reads while it runs.
class TLayoutRelatorio {
 public:
  virtual ~TLayoutRelatorio() = default;
  virtual TReport& Relatorio() = 0;
  // The layout's own title (its design caption, or the one the dialog set), for the audit.
  virtual QString Titulo() const = 0;
  // Header captions, both complete: empresa is "EMPRESA: " + code + " - " + name (lblEmp),
  // documentos the company's document line with its labels (lblCNPJ_IE).
  virtual void DefineCabecalho(const QString& empresa, const QString& documentos) = 0;
};

using TCriaPaginaRelatorio = std::function<TPaginaRelatorio*(TfrmCustPrevConfig&)>;
// Each page's library registers how its page is made (called once from the command wiring);
// an empty function takes the page away again.
void RegistraPaginaRelatorio(int pagina, TCriaPaginaRelatorio cria);

class TfrmCustPrevConfig : public QDialog {
 public:
  // Creation (FormCreate). Throws when a company, chart or configuration table cannot be
  // read; Cria below shows the failure message and returns null instead.
  explicit TfrmCustPrevConfig(QWidget* dono = nullptr);
  ~TfrmCustPrevConfig() override;
  static TfrmCustPrevConfig* Cria(QWidget* dono);

  // Chooses the page, the title over it (lblTitRel), the client size and the help context.
  void MostraPagina(int pagina, const QString& titulo, int largura, int altura, int ajuda = 0);
  int Pagina() const;
  TPaginaRelatorio* PaginaAtual() const;
  TPaginaRelatorio* PaginaNumero(int pagina) const;  // null when no library made it
  QLabel* lblTitRel() const;

  // Tables of the dialog: GECE positioned on the report company while a report runs.
  TZrTable& tabEmp() const;
  TZrTable& tabPC() const;
  TZrTable& tabCGCF() const;
  TZrTable& tabCGSC() const;
  TZrTable& tabCGTM() const;

  // Shared checks: true when the input is refused (message shown, focus placed).
  bool ValidaEmpresa(const TPaginaRelatorio& pagina) const;
  bool ValidaEmpresaContas(const TPaginaRelatorio& pagina, TMaskEdit* contaIni,
                           TMaskEdit* contaFim) const;
  // Locates EmpresaRel in tabEmp; false when it is not there.
  bool LocalizaEmpresaRel() const;

  // The report company's chart (tabPC) in code order: its first and last account codes.
  QString PrimeiraConta() const;
  QString UltimaConta() const;
  // Two account fields of a page: the chart's edit mask (MascaraRel), the first and the last
  // account, and F2/button opening the chart search of the report company.
  void PreparaCamposConta(TMaskEdit* contaIni, TMaskEdit* contaFim) const;
  // The code typed in an account field, made the report company's code by its chart's rules
  // (typed short, the account the chart holds).
  static QString CodigoDoCampo(const TMaskEdit* campo);
  // A page or sheet number field zero-filled on the left to largura when the focus leaves it
  // (StrZeroNosCampos); an empty field stays empty, a longer number stays whole.
  static void InstalaZeros(TMaskEdit* campo, int largura);
  // A code field left as the code of its kind (CodigoDigitado) when the focus leaves it.
  static void InstalaCodigo(TMaskEdit* campo, TTipoCodigo tipo);
  // Help context set by MostraPagina; GECE.TIPO_HIST of the active company (DLPA page).
  int Ajuda() const;
  int TipoHistorico() const;

  // The common course of an OK after the page's checks. monta builds the layout (steps 2-3:
  // data sets, SQL, options, captions) and returns null to stop without a report (it has told
  // the user why). The audit names the layout's Titulo(), or lblTitRel's caption when
  // tituloDoDialogo (ledger, cash book, terms, DLPA). campoPagina/contador: the page field that
  // takes the book's counter (e.g. "DIARIO_PAG") from GECE after the run; either may be null
  // or empty. alteraBotao: false for the pages that leave their OK untouched (cost centre,
  // DLPA). Returns whether the report was handed to the preview.
  bool ExecutaRelatorio(TPaginaRelatorio& pagina,
                        const std::function<std::unique_ptr<TLayoutRelatorio>()>& monta,
                        bool tituloDoDialogo, TMaskEdit* campoPagina, const QString& contador,
                        bool alteraBotao = true);

  // Handlers of a page's company box (the pages' rdgEmpAti, rdgSelectEmp and cmbEmp).
  void EmpresaAtivaClick(TPaginaRelatorio& pagina);
  void SelecionaEmpresaClick(TPaginaRelatorio& pagina);
  void EmpresaEscolhidaChange(TPaginaRelatorio& pagina);

 private:
  struct TDados;
  void CarregaEmpresaAtiva();
  void CarregaGruposRel();
  void CarregaEmpresas(TPaginaRelatorio& pagina);
  void MostraPaginaAtual(TPaginaRelatorio& pagina);
  std::unique_ptr<TDados> d_;
};

// The header captions of the report company (step 4 of every OK), for callers that run a
// layout without the whole course (the benchmarks).
void DefineCabecalhoRel(TLayoutRelatorio& layout);

// The dialog while it is open (the layouts reach its controls and its GECE record through it).
extern TfrmCustPrevConfig* frmCustPrevConfig;

// Book counters of GECE (DIARIO_PAG, RAZAO_PAG, CG_CX_PAG): four digits left-filled with "0",
// "****" past 9999.
QString TextoContadorLivro(int ultimaPagina);
// The sheet number in a book's page field: digits only, any count of them ("0120", "10000").
// Anything else ("", "12a", the "****" of a counter past 9999) is no sheet number: the book
// refuses it rather than read it as 0, restart at sheet 1 and rewrite the counter.
std::optional<int> FolhaDoLivro(const QString& texto);
// The refusal of the "****" a counter past 9999 is stored as (the four digits other programs
// read in GECE hold no later sheet): it tells the user to type the last sheet printed, which
// the page fields take whole (10000 and on), or 0 for a new book. Empty for any other text.
QString RecusaLimiteFolhas(const QString& ultimaFolha);
// A page's check of its sheet field: the refusal above shown, the focus on the field; true
// when refused.
bool RecusaLimiteFolhas(TMaskEdit* campo);
// At the end of a layout's run: writes the book's last sheet into the dialog's GECE record
// (under its record lock, from the value on disk) only when the run printed or exported. After
// a screen run the counter is written when the preview prints or exports those pages, never
// for the preview alone.
void GravaContadorLivro(TReport& relatorio, const QString& campo, int ultimaPagina);
void GravaContadorNoDialogo(const QString& campo, int ultimaPagina);

// Whether a library registered the page (a menu command of a missing page does nothing).
bool ExistePaginaRelatorio(int pagina);

// Opens the dialog on a page, as the menu commands and the closing wizard do.
void AbreConfiguracaoRelatorio(QWidget* dono, int pagina, const QString& titulo, int largura,
                               int altura, int ajuda);
