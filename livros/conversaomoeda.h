#pragma once
// Balances of a trial balance in the company's currency (GECE.MOEDA): the balance rows of the
// range's analytic accounts divided by the currency's value at a reference date, written to
// CGSCTM (the balance table's "TM" copy), with every superior account rebuilt as the sum of
// its converted children. The trial-balance layouts then read CGSCTM instead of CGSC.

#include <QDate>
#include <QDialog>
#include <QString>

class QPushButton;
class QToolButton;
class TDateEdit;
class TfrmTEMPO;
struct TDigitosGrau;

// The value of a currency on a date (CGMV); 0 when none is recorded.
double ValorMoedaNaData(const QString& moeda, const QDate& data);

// Rebuilds CGSCTM of the company and year from CGSC: every row (only month "00" with
// soAbertura) of the analytic accounts between contaIni and contaFim divided by taxa and
// rounded to cents, then the superior accounts' rows as sums of those cents, so a printed
// parent equals its printed children. Runs in one batch scope. Throws std::invalid_argument
// when taxa is not a positive number (nothing is written then). Answers the rows written.
int GeraSaldosConvertidos(const QString& empresa, const QString& ano, const QString& contaIni,
                          const QString& contaFim, bool soAbertura, double taxa,
                          const TDigitosGrau& digitos, bool zerosDireita, bool zeroEGrau,
                          TfrmTEMPO* progresso = nullptr);

// The dialog's conversion (ConverteMoeda): checks the currency, asks whether to convert and
// for the reference date, and builds CGSCTM for the report company (EmpresaRel, AnoRel).
// tipo: "BI" (opening balances only) or "BM". True when CGSCTM was built; NomeMoedaRel,
// DataRefMoeda and TaxaMoeda describe it.
bool ConverteMoeda(const QString& moeda, const QString& contaIni, const QString& tipo,
                   const QString& contaFim);

// "Conversão de Moedas": asks for a reference date with a recorded value of the currency.
class TfrmBalancMenDataRef : public QDialog {
 public:
  // moeda: the currency code (the tag of cmbDatas).
  explicit TfrmBalancMenDataRef(const QString& moeda, QWidget* dono = nullptr);

  TDateEdit* cmbDatas = nullptr;
  QToolButton* btnConsulta = nullptr;
  QPushButton* bbtnOk = nullptr;
  QPushButton* bbtnCanc = nullptr;

  // 1 once a date with a recorded value was accepted (the form's tag).
  int Tag() const { return tag_; }

  void bbtnOkClick();
  void cmbDatasButtonClick();
  void cmbDatasExit();

 private:
  QString moeda_;
  int tag_ = 0;
  bool pesquisaAberta_ = false;
};
