// Internal to the asset reports (rel_*.cpp): the pieces their layouts and option dialogs
// share. Layout positions are in 0.1 mm on A4 portrait with 10 mm side margins.
#pragma once

#include <QDate>
#include <QDialog>
#include <QString>
#include <QtGlobal>
#include <memory>

#include "platform/report/ritems.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TComboEdit;
class TDataSource;
struct TEscopoRelAtivo;
class TMaskEdit;
class TRBand;
class TReport;
class TZrTable;

namespace relativo {

inline constexpr int kLinhaRel = 35;     // one printed line of Courier New 8
inline constexpr int kLarguraRel = 1900;  // the body between the margins
inline constexpr int kReguaNatural = 129;
inline constexpr int kReguaExportada = 114;
inline constexpr char kMascaraNumeroBem[] = "999\\.99\\.99999;0;_";

// The page every asset report uses: A4 portrait, margins 10 mm and 15 mm at the bottom,
// Courier New 8.
void PreparaPagina(TReport& r, const QString& titulo);

TRLabel* Rotulo(TRBand* band, const QString& nome, const QString& texto, int x, int y, int w,
                TTextAlign alinhamento = TTextAlign::Left, bool negrito = false);
// A rule of 129 characters: on the screen cut to the preview's pixels, natural on the
// printer and in plain text, 114 characters in the other exports.
TRLabel* Regua(TRBand* band, const QString& nome, QChar traco, int y, int pixelsTela);

QString Dinheiro(double valor);          // ",0.00"
QString Unidades(double unidades);       // ",0.0000"
QString DinheiroCentavos(qint64 centavos);
QString UnidadesDezMil(qint64 dezMilesimos);
QString Data(const QDate& data);  // "dd/mm/yyyy", empty for a null date
// Stored codes shown through their edit masks.
QString MostraConta(const QString& conta, const QString& mascara);
QString MostraNumeroBem(const QString& numero);

// A typed text without mask characters and spaces.
QString SemMascara(const QString& texto);
// The key that orders assets as the register's first tag does: the account padded to its 19
// characters, then the number padded to 10, so codes of different lengths compare right.
QString ChaveContaBem(const QString& conta, const QString& numero);

// Units times an index value rounded to 4 decimals, ties to even, in ten-thousandths.
qint64 ProdutoDezMil(qint64 unidades, qint64 indice);

// The company list of the main window ("<NENHUMA EMPRESA>", then one item per company) and
// the index of the active company in it (0 without one).
QStringList ItensEmpresas(int& indiceAtivo);

// The options dialog the asset reports share: the company choice, the box of account and
// asset-number intervals with its look-ups, OK and Cancel, and the keys Enter, Down and Up
// moving the focus. A company choice opens its register (tabBens, for the look-ups) and its
// account mask.
class TfrmRelAtivoBase : public QDialog {
 public:
  ~TfrmRelAtivoBase() override;

  QLabel* lblTitulo;
  QRadioButton* LDrdgEmpAti;
  QRadioButton* LDrdgSelectEmp;
  QComboBox* LDcmbEmp;
  QGroupBox* gbbens;
  QRadioButton* rdtodos;
  QRadioButton* rbIntervalo;
  TComboEdit* cbedtContaIni;
  TComboEdit* cbedtContaFim;
  TMaskEdit* meNumInicial;
  TMaskEdit* meNumFinal;
  QLabel *lblIni, *lblFim, *lblConta, *lblNumero;
  QPushButton* bbtnOK;
  QPushButton* bbtnCancela;

  // The report company: code, fiscal year and account mask (CTAMASCARA as stored).
  QString EmpresaRelAtivo, AnoRelAtivo, MascaraRelAtivo;
  QString NomeEmpresaRelAtivo;

  TZrTable& tabBens();
  TDataSource& dsBens();

  void LDrdgEmpAtiClick();
  void LDrdgSelectEmpClick();
  void LDcmbEmpChange();
  void rdtodosClick();
  void rbIntervaloClick();
  void cbedtContaIniButtonClick();
  void cbedtContaFimButtonClick();
  void meNumInicialExit();
  void meNumFinalExit();

  // The interval as typed, without mask characters.
  QString ContaIni() const;
  QString ContaFim() const;
  QString NumIni() const;
  QString NumFim() const;
  // The report company and, when the interval is chosen, its four keys as typed.
  void LeEscopo(TEscopoRelAtivo& escopo) const;
  // The account mask of the report company as an edit mask.
  QString MascaraEdicao() const;
  // "EMPRESA: code - name" and the document line of the report company.
  QString LinhaEmpresa() const;
  QString LinhaDocumentosEmpresa() const;

 protected:
  TfrmRelAtivoBase(const QString& titulo, QWidget* parent);
  // Where a dialog puts its own options, between the interval box and the buttons.
  QWidget* areaOpcoes;
  // A company was chosen (or none: EmpresaRelAtivo empty).
  virtual void EmpresaMudou() {}
  // Whether the final account's look-up needs the initial account first.
  bool FimExigeInicio = true;

  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  struct TDados;
  std::unique_ptr<TDados> d_;
  void Consulta(TComboEdit* conta, TMaskEdit* numero);
};

// Runs a report as every asset dialog does: the OK button reads "Aguarde..." and is disabled
// while it runs, and gets its caption back however the run ends.
class TBotaoAguarde {
 public:
  explicit TBotaoAguarde(QPushButton* botao);
  ~TBotaoAguarde();
  TBotaoAguarde(const TBotaoAguarde&) = delete;
  TBotaoAguarde& operator=(const TBotaoAguarde&) = delete;

 private:
  QPushButton* botao_;
  QString texto_;
};

}  // namespace relativo
