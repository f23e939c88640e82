#pragma once
// The balance sheet (TfrmRelBalancoPat and its layout): every asset and liabilities account of
// a company with its balance at the end of the month of a date, the level totals, the part
// totals, the accountant's declaration, the place and date and the signature blocks. Its
// sheets are numbered on from the company's last journal page, which is written back when
// the sheets are printed or exported.

#include <QDate>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <vector>

#include "livros/demonstracao_layout.h"
#include "livros/padrelmov.h"

class QComboBox;

struct TOpcoesBalanco {
  QString empresa;            // four characters
  QDate data;                 // the balance date; its year is the report year
  bool consolidado = false;   // annual-closing rows instead of the monthly ones
  bool analitico = true;      // "1 - Analítico": account lines too
  int historico = 3;          // 1 "Não", 2 "Simples", 3 "Completo"
  int ultimaPagina = 0;       // last journal page: the first sheet is the next one
  bool contabilista = false;  // the accountant's signature block
  bool socios = false;        // the partners' signature block
};

struct TBalancoMontado {
  std::vector<TLinhaCabecalhoDem> cabecalho;
  std::vector<TLinhaDemonstracao> linhas;
  qint64 ativo = 0, passivo = 0;  // part totals, cents
  bool Fecha() const { return ativo == passivo; }
};

// Reads the company, its chart and balances. Throws std::runtime_error when the chart
// configuration cannot be read.
TBalancoMontado MontaBalanco(const TOpcoesBalanco& o);

// The layout of a built balance sheet; the run writes DIARIO_PAG of o.empresa as the sheets
// leave the program.
std::unique_ptr<TLayoutDemonstracao> CriaLayoutBalanco(const TOpcoesBalanco& o,
                                                       TBalancoMontado montado);

class TfrmRelBalancoPat : public TfrmPadRelMov {
 public:
  explicit TfrmRelBalancoPat(QWidget* dono = nullptr);
  ~TfrmRelBalancoPat() override;

  TDateEdit* DataBal = nullptr;          // "Data do &balanço"
  QComboBox* cmbTpEmissao = nullptr;     // "1 - Analítico", "2 - Sintética"
  QComboBox* cmbTpHist = nullptr;        // "1 - Não", "2 - Simples", "3 - Completo"
  TMaskEdit* MEdtNumPag = nullptr;       // "Últ.página do &diário"
  QCheckBox* chbConsolidado = nullptr;   // "Consolidado", December only
  QCheckBox* chkCont = nullptr;          // "Contabilista"
  QCheckBox* chkSoc = nullptr;           // "Sócios"

  void FormShow() override;
  void rdgEmpAtiClick() override;
  void rdgSelEmpClick() override;
  void cmbEmpChange() override;
  void DataBalExit();
  void bbtnOKClick() override;
};
