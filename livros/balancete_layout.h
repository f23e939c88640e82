#pragma once
// The two trial balances ("balancetes"): the initial one (opening balances of month "00" with
// the summary of the five account groups) and the monthly one (for each month of a period,
// or for the period as one accumulated span: each account's balance before the month, the
// month's debits and credits and its balance after it, then the month's summary on a page of
// its own). Their page of the report options dialog sets them up (balancete_pagina.h).

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "core/contas.h"
#include "livros/custprevconfig.h"

class TRBand;
class TRLabel;
class TRMemo;
namespace dbe {
class TQuery;
}

// Money of the layouts: "#,##0.00;(#,##0.00)" with one trailing blank unless the text begins
// with "(", so the digits of positive and negative values line up.
QString ValorBalancete(qint64 centavos);
// The code-and-name text of an account line, wrapped to w characters (continuation lines
// start under the name), as the trial balances print it; lines joined by "\n".
QString QuebraContaBalancete(const QString& texto, int w, int inicioNome);

// ---- initial trial balance -------------------------------------------------------------

class TfrmSaldosIniciaisBalancIni : public TLayoutRelatorio {
 public:
  TfrmSaldosIniciaisBalancIni();
  ~TfrmSaldosIniciaisBalancIni() override;
  TfrmSaldosIniciaisBalancIni(const TfrmSaldosIniciaisBalancIni&) = delete;
  TfrmSaldosIniciaisBalancIni& operator=(const TfrmSaldosIniciaisBalancIni&) = delete;

  TReport& Relatorio() override;
  QString Titulo() const override;
  void DefineCabecalho(const QString& empresa, const QString& documentos) override;

  // The opening balances of the range: CODIGO, ACESSO, AUXILIAR, NOME, TIPO and SALDO. Its
  // fourth SQL line names the balance table ("CGPC T1, CGSC T2" or "CGPC T1, CGSCTM T2").
  dbe::TQuery& qryBalancete();

  // Set by the dialog. Tags: rpdbConta 0 normal / 1 reduced code; lblTitulo 0 single / 1
  // double spacing; lblTagNumResumo 0 numbered summary / 1 not; lblEmp 0 standard / 1 page per
  // group. Captions: lblTitulo, lblMOEDA and the five totals.
  TRLabel* rpdbConta = nullptr;
  TRLabel* lblTitulo = nullptr;
  TRLabel* lblTagNumResumo = nullptr;
  TRLabel* lblEmp = nullptr;
  TRLabel* lblCNPJ_IE = nullptr;
  TRLabel* lblMOEDA = nullptr;
  TRLabel *dbValorAtivo = nullptr, *dbValorPassivo = nullptr, *dbValorReceitas = nullptr,
          *dbValorDespesas = nullptr, *dbValorTransa = nullptr;
  // The five totals in cents (assets, liabilities, revenues, costs and expenses, results),
  // from which DIFERENCA is computed.
  std::array<qint64, 5> Totais{};
  // The chart of the report company.
  QString Mascara;
  int NumGraus = 5;
  bool ZeroEGrau = false;
  TDigitosGrau Digitos;
  // The journal's last printed sheet as the dialog's field holds it, read at each run.
  std::function<QString()> UltimaPagina;

  // Opens the query and sets the five totals and their captions (kinds 1 to 5 of grupos).
  void CalculaTotais(const std::array<QString, 9>& grupos);

  int UltimaFolha() const { return ultimaFolha_; }  // of the last run

 private:
  void Monta();
  std::unique_ptr<TReport> rel_;
  std::unique_ptr<dbe::TQuery> qry_;
  TRLabel *lblPagina_ = nullptr, *lblFolha_ = nullptr, *lblDifer_ = nullptr, *dbSaldo_ = nullptr,
          *rplblLinha_ = nullptr;
  TRBand *detalhe_ = nullptr, *colunas_ = nullptr;
  int folha_ = 1;
  int ultimaFolha_ = 0;
  int folhaResumo_ = 0;
  bool primeiraConta_ = true;
  bool topoPagina_ = true;
  bool resumo_ = false;
};

// ---- monthly trial balance -------------------------------------------------------------

class TfrmBalancMen : public TLayoutRelatorio {
 public:
  TfrmBalancMen();
  ~TfrmBalancMen() override;
  TfrmBalancMen(const TfrmBalancMen&) = delete;
  TfrmBalancMen& operator=(const TfrmBalancMen&) = delete;

  TReport& Relatorio() override;
  QString Titulo() const override;
  void DefineCabecalho(const QString& empresa, const QString& documentos) override;

  // ---- set by the dialog before the run ----
  int TamanhoCampos = 14;  // characters of the value columns; a longer text takes two lines
  QString MesIniTexto;
  int MesIni = 1, MesFim = 12;
  bool Acumulado = false;
  qint16 MesTituloIni = 1, MesTituloFim = 12;
  QString ContaIni, ContaFim;
  TDigitosGrau DigitosGrauBalancete;
  TGruposConta Grupos;
  bool Analitico = true;
  bool NumeraResumo = true;
  bool SaltoSimples = true;
  bool SaltoPorGrupo = false;
  bool CodigoReduzido = false;
  bool ImprimeSocios = false;
  bool ImprimeContador = false;
  bool TruncaDescricao = true;
  // Parent code, synthetic before analytic, then name (the dialog's "02 - Alfabética").
  bool OrdemAlfabetica = false;
  // Closing rows counted (the SaldoContaMes mode): 1 earlier closings, 3 monthly, 4 annual.
  int ModoEncerramento = 3;
  // "02 - Seq. Diário": the sheets continue the journal and DIARIO_PAG takes the last one.
  bool SequenciaDiario = false;
  // The dialog's number field, read at each run.
  std::function<QString()> NumeroPagina;
  QString Mascara;
  int NumGraus = 5;
  bool ZeroEGrau = false;
  QString Ano;

  TZrTable& tabPlano();        // CGPC of the report company and year
  TZrTable& TabSaldos();       // CGSC (or CGSCTM) on CGSCA, the monthly mode's balances
  dbe::TQuery& SomaSaldos();   // the accumulated mode's balances
  std::vector<int> meses;      // months to print, ascending
  TRLabel* lblMOEDA = nullptr;

  // Widens the value columns for TamanhoCampos above 14.
  void AjustaColunas();
  // Months of mesIni..mesFim (only mesIni when accumulated) in which an account of the range
  // has a balance or movement, ascending (fills meses).
  void CarregaMeses();
  // Reads the chart and works out the first month's lines; the other months' are worked out as
  // the run reaches them, once (the preview and each print of it print the same lines). Shows
  // "Grupo d não definido." for a first-level account of an undefined group kind, for every
  // month, before any line.
  void Prepara();

  // What a month's summary adds up (cents), for tests and the benchmark.
  struct TResumoMes {
    int mes = 0;
    std::array<qint64, 5> grupo{};
    qint64 Diferenca() const { return grupo[0] + grupo[3] + grupo[4] - grupo[1] - grupo[2]; }
  };
  // Both work out the months not yet reached.
  std::vector<TResumoMes> Resumos();
  int LinhasDeConta();
  int UltimaFolha() const { return proxima_ - 1; }

 private:
  struct TContaPlano;
  struct TLinha;
  void Monta();
  void SaldoDaConta(const QString& conta, int mes, qint64 v[4]);
  QString TextoConta(const TContaPlano& c) const;
  void InicioExecucao(TReport& r);
  void LinhaDeConta(TRBand& b, bool& imprime);
  void RestauraLinha(TRBand& b);
  int NumeroDoCampo() const;
  const TLinha* Atual() const;
  // The kind (1..5, or 0 for none) of a first-level account's group; -1 when undefined.
  int TipoDoGrupo(QChar digito) const;
  // Appends the next month's lines; false when every month has its lines.
  bool PreparaMes();
  // Whether line k is there, working out the months up to it.
  bool TemLinha(size_t k);

  std::unique_ptr<TReport> rel_;
  std::unique_ptr<TZrTable> plano_, saldos_;
  std::unique_ptr<dbe::TQuery> soma_;
  std::vector<TContaPlano> contas_;
  std::vector<TLinha> linhas_;
  size_t mesesProntos_ = 0;  // of meses, the ones whose lines are in linhas_
  bool preparado_ = false;

  TRLabel *lblTitulo_ = nullptr, *lblFolha_ = nullptr, *lblPagina_ = nullptr, *lbtipo_ = nullptr,
          *lblEmp_ = nullptr, *lblCNPJ_IE_ = nullptr, *rlbLinha_ = nullptr;
  TRLabel *rpdbConta_ = nullptr, *SaldoIni_ = nullptr, *SaldoDeb_ = nullptr, *SaldoCre_ = nullptr,
          *SaldoFim_ = nullptr;
  TRLabel *RpLabel5_ = nullptr, *RpLabel6_ = nullptr, *RpLabel12_ = nullptr, *RpLabel13_ = nullptr,
          *RpLabel14_ = nullptr;
  std::array<TRLabel*, 6> resumoValores_{};
  TRMemo *rpmCont_ = nullptr, *rpmSoc_ = nullptr;
  TRBand *RpBand1_ = nullptr, *ChildBand1_ = nullptr, *SummaryBand_ = nullptr,
         *cbContabil_ = nullptr, *cbSocios_ = nullptr;

  // Geometry of the value columns (design px), restored after a two-line account.
  struct TGeometria {
    int left, top, width;
  };
  std::array<TGeometria, 4> valores_{};
  int larguraValor_ = 100;
  bool duasLinhas_ = false;

  size_t atual_ = 0;         // the line being printed
  bool primeiraChamada_ = true;
  bool primeiroDetalhePagina_ = true;
  int proxima_ = 1;          // ProximaPagina: the sheet the next page gets
};
