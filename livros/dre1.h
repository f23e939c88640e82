#pragma once
// The income statement, model 1 (TfrmDemoResultConfRel and its layout): every revenue and
// cost account of a company with its result for a period, the level totals, the total of each
// part and the result of the period (a surplus or deficit for a non-profit entity), followed
// by the signature blocks chosen.

#include <QDate>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <vector>

#include "livros/demonstracao_layout.h"
#include "livros/padrelmov.h"

class QComboBox;
class QLabel;

struct TOpcoesDre1 {
  QString empresa;
  bool parcial = false;   // "2 - Parcial": the months of dataIni to dataFim
  QDate dataIni, dataFim;  // the year of dataFim is the report year
  bool seqDiario = false;  // "2 - Seq. Diário": pages continue the journal (DIARIO_PAG)
  int pagina = 1;          // the page field: the next page, or the journal's last page
  bool analitico = true;   // "Contas Analíticas"
  bool contabilista = false, socios = false, mesmaPagina = false;
};

// Empty when the options can make a statement; otherwise the message refusing them.
QString ValidaPeriodoDre1(const TOpcoesDre1& o);

struct TDre1Montada {
  std::vector<TLinhaCabecalhoDem> cabecalho;
  std::vector<TLinhaDemonstracao> linhas;
  qint64 receitas = 0, custos = 0;  // cents
  qint64 Resultado() const { return receitas - custos; }
};

// Throws std::runtime_error when the company's chart configuration cannot be read.
TDre1Montada MontaDre1(const TOpcoesDre1& o);
// Only with seqDiario the run writes DIARIO_PAG of o.empresa as the sheets leave the program.
std::unique_ptr<TLayoutDemonstracao> CriaLayoutDre1(const TOpcoesDre1& o, TDre1Montada montada);

class TfrmDemoResultConfRel : public TfrmPadRelMov {
 public:
  explicit TfrmDemoResultConfRel(QWidget* dono = nullptr);
  ~TfrmDemoResultConfRel() override;

  QComboBox* cmbTpResult = nullptr;  // "1 - Acumulado", "2 - Parcial"
  TDateEdit* dtini = nullptr;
  TDateEdit* dtfim = nullptr;
  QComboBox* cmbTpNumPag = nullptr;  // "1 - Informada", "2 - Seq. Diário"
  QLabel* lblNumPag = nullptr;
  TMaskEdit* EdtNumPag = nullptr;
  QCheckBox* ChkCont = nullptr;
  QCheckBox* ChkSoc = nullptr;
  QCheckBox* ChkAssin = nullptr;
  QCheckBox* ChkAna = nullptr;

  void FormShow() override;
  void rdgEmpAtiClick() override;
  void rdgSelEmpClick() override;
  void cmbEmpChange() override;
  void cmbTpResultChange();
  void cmbTpNumPagChange();
  void dtfimExit();
  // Leaving a date: a text that is no date goes back to the field, a date before the
  // calendar's start is refused with "Data inválida !"; then dtfimExit.
  void DataExit(TDateEdit* campo);
  void ChkContClick();
  void bbtnOKClick() override;
  QString BuscaSeqDiario() const;
};
