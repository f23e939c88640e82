// TfrmLancamentosFiscaisAssociacaoFaixa ("Associação de Lançamentos Fiscais"): marks a range
// of entry numbers of the month as normal ("N") or fiscal ("S", RFB) entries in CGLAmm.LANCRTB.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>

#include "journal/mescontabil.h"

class QComboBox;
class QPushButton;
class TComboEdit;
class TfrmLancamentosContabeisCon;

// ---- without a window ----

// What is wrong with a range: nothing, a missing start, a missing end, start after end (the
// texts compared ignoring case).
enum class TFaixaFiscal { Valida, SemInicio, SemFim, InicioMaior };
TFaixaFiscal ValidaFaixaFiscal(const QString& inicio, const QString& fim);
// The warning of each fault; empty for Valida.
QString MensagemFaixaFiscal(TFaixaFiscal faixa);

// Sets LANCRTB of every entry numbered from inicio to fim (inclusive) to "S" (fiscal) or "N",
// each under its record lock, in one batch scope; answers how many entries it marked. Whole or
// nothing: when an entry cannot be marked (another station holds it) the marks already written
// are put back and the error is raised.
int MarcaLancamentosFiscais(const TContextoMes& mes, const QString& inicio, const QString& fim,
                            bool fiscal);

// ---- the dialog ----

class TfrmLancamentosFiscaisAssociacaoFaixa : public QDialog {
 public:
  // mes: the browse's month (copied). aoMarcar: run after a marking (the browse refreshes
  // its grid); may be empty.
  TfrmLancamentosFiscaisAssociacaoFaixa(const TContextoMes& mes, std::function<void()> aoMarcar,
                                        QWidget* parent = nullptr);

  TComboEdit* edtLancInicio;
  TComboEdit* edtLancFim;
  QComboBox* cmbTipoLanc;  // "Normal" (index 0, default), "Fiscal (RFB)"
  QPushButton* bbtnOk;
  QPushButton* bbtnCancela;

  // Checks the range (a warning and the focus on the field concerned when it is wrong) and
  // marks it; the dialog then closes. False when the range was refused.
  bool bbtnOkClick();
  int Marcados() const { return marcados_; }

 private:
  TComboEdit* NovoLancamento(const char* nome);

  TContextoMes mes_;
  std::function<void()> aoMarcar_;
  int marcados_ = 0;
};

// The browse's "Lançamentos Fiscais": the dialog modally (nothing while no month is open but
// the month message, the focus going to the month combo); the grid is refreshed after a
// marking.
void MostraLancamentosFiscais(TfrmLancamentosContabeisCon& browse);
