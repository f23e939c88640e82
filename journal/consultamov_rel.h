// TfrmConsultaMovimentoRel: the printed consultation of one account, handed to the report
// entry. From the grid page it prints the twelve months as a table, from the chart page the
// chart alone, as a picture in a band so that every output (preview, printer, exports) has it.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>
#include <memory>

class TReport;

struct TDadosConsultaRel {
  QString empresa, nomeEmpresa;
  QString conta;         // the account as the window's edit shows it
  QString reduzido;      // empty: the account has no reduced code
  QString saldoInicial;  // the text of the window's opening balance
  std::array<QStringList, 12> linhas;  // month, debit, credit and balance texts, January first
  bool grafico = false;                // printed from the chart page
  int estilo = 0;
  bool tem3D = true, legenda = true;
  std::array<qint64, 12> saldos{};  // the chart's balances, cents
};

class TfrmConsultaMovimentoRel {
 public:
  explicit TfrmConsultaMovimentoRel(TDadosConsultaRel dados);
  ~TfrmConsultaMovimentoRel();
  TfrmConsultaMovimentoRel(const TfrmConsultaMovimentoRel&) = delete;
  TfrmConsultaMovimentoRel& operator=(const TfrmConsultaMovimentoRel&) = delete;

  // The report; it reads this object while it runs (keep it alive meanwhile).
  std::unique_ptr<TReport> Relatorio() const;
  const QImage& Grafico() const { return grafico_; }
  // The head's lines under the title, as printed.
  QStringList Cabecalho() const;

 private:
  std::shared_ptr<const TDadosConsultaRel> dados_;
  QImage grafico_;
};
