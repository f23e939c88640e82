// The printed LALUR of one closing: part A, the demonstration of the taxable profit and part B,
// numbered as pages of the company's LALUR book (GECE.LALUR_PAG holds the last page used).
//
// The content is built first as printed lines (testable without a report); the layout prints
// them in Courier New 8, each section from a new page, "FOLHA: " + (L + page) on top.
#pragma once

#include <QDate>
#include <QDialog>
#include <QString>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class TMaskEdit;
class TReport;

// Registers the LALUR registers' and the book's menu commands.
void RegistraComandosRegistrosLalur();

// One cell of a printed line: left and width in 96-dpi pixels of the 733-pixel band.
struct TCelulaLivroLalur {
  int left = 0, width = 0;
  QString texto;
  bool direita = false;
  bool centro = false;
};
struct TLinhaLivroLalur {
  bool novaPagina = false;  // starts a new page before it
  std::vector<TCelulaLivroLalur> celulas;
};

struct TCabecalhoLivroLalur {
  QString empresa, ano;
  QString linhaEmpresa;     // "EMPRESA: " + code + " - " + name
  QString linhaDocumentos;  // document + "    INSC. EST.: " + number
  QString localData;        // city + ", " + "31 de Março de 2025"
};

// The amount as the book prints it: ",0.00" with a negative between parentheses.
QString ValorLivroLalur(double valor);
// "31 de Março de 2025" (accents as in the book's place and date line).
QString DataExtensoLalur(const QDate& d);
// The header of the company (GECE, GECD).
TCabecalhoLivroLalur CabecalhoLivroLalur(const QString& empresa, const QString& ano,
                                         const QDate& d);
// The printed lines of closing d (s: the previous closing, or 1 January).
std::vector<TLinhaLivroLalur> MontaLivroLalur(const TCabecalhoLivroLalur& cab, const QDate& d,
                                              const QDate& s);

// The report on the lines; ultimaPagina: L, the last page already used. After every run that
// printed or exported, paginasImpressas holds its page count and onImpresso runs.
class TRptLalur {
 public:
  TRptLalur(std::vector<TLinhaLivroLalur> linhas, int ultimaPagina);
  ~TRptLalur();
  TReport& Relatorio() { return *rel_; }
  int paginasImpressas = 0;
  bool impresso = false;
  std::function<void(int paginas)> onImpresso;

 private:
  std::vector<TLinhaLivroLalur> linhas_;
  size_t atual_ = 0;
  int ultima_ = 0;
  std::unique_ptr<TReport> rel_;
};

// GECE.LALUR_PAG of the company := the page, four digits, under the record's lock.
void GravaPaginaLalur(const QString& empresa, int ultimaPagina);
// The page number typed: a blank number is refused (false).
bool LePaginaLalur(const QString& texto, int& pagina);

class TfrmLalurRelCfg : public QDialog {
 public:
  explicit TfrmLalurRelCfg(QWidget* parent = nullptr);
  ~TfrmLalurRelCfg() override;

  QRadioButton* LDrdgEmpAti;
  QRadioButton* LDrdgSelectEmp;
  QComboBox* LDcmbEmp;
  QComboBox* cbEncerramentos;
  QPushButton* btnExcluir;
  QCheckBox* cbCalcularlalur;
  QCheckBox* cbApenasUltimos;
  QGroupBox* grpPagina;
  TMaskEdit* MEultPagina;
  QProgressBar* ProgressBar;
  QLabel* LalurLabel;
  QPushButton* bbtnOK;
  QPushButton* bbtnCancela;

  QString empresa, ano;

  void EmpresaMudou();
  void EncerramentoMudou();
  void MEultPaginaExit();
  void bbtnOKClick();
  void btnExcluirClick();

 private:
  void CarregaEmpresas();
  void HabilitaOpcoes(bool sim);
};
