// The month being worked on: the company, year and month, the chart context copied when the
// journal window opened (it keeps working on that company while it stays open), the options
// that decide how entries are posted, and the month's open tables. The journal browse owns
// one; the entry form, the split dialog and the deletion work through it.
#pragma once

#include <QDate>
#include <QString>
#include <memory>
#include <vector>

#include "core/contas.h"

class QObject;
class TZrTable;

// The browse's month context.
struct TContextoMes {
  QString Empresa;       // EmpresaLanc, four digits
  QString NomeEmpresa;   // NomeEmpresaLanc
  QString Ano;           // AnoLanc
  QString Mes;           // MesLanc, "01".."12"
  QString Mascara;       // MascaraLanc: the account edit mask of the year
  int NumGraus = 5;      // NumGrausLanc
  TDigitosGrau Digitos;  // DigitosGrauLanc
  bool ZerosDireita = true;
  bool ZeroEGrau = false;
  bool PontoNoGrau = true;
  QString GrupoLancPadrao;  // GECE.GRUPOLP, empty when blank
  QString TipoHistorico;    // GECE.TIPO_HIST in effect
  bool RateioAutomatico = false;   // CGCF.RACC upper-cased is "S"
  bool AtualizaDerivados = true;   // layout.ini LANCAMENTOS/Atualizacao is "0" or empty

  int NumeroMes() const { return Mes.toInt(); }
  // First and last day of the month.
  QDate PrimeiroDia() const;
  QDate UltimoDia() const;

  // The context of a company and year read from its register row and CGCF (mask, levels,
  // digits, the zero and dot options, RACC, GRUPOLP, TIPO_HIST) and layout.ini; month 1..12.
  // Raises std::runtime_error with a Portuguese message when the company or its chart
  // configuration is missing.
  static TContextoMes DaEmpresa(const QString& empresa, const QString& ano, int mes);
  // The active company's context (EmpresaAtual, AnoAtual and the chart globals).
  static TContextoMes DaEmpresaAtiva(int mes);
};

// The month's tables, opened for the context through the table component (missing files are
// created). Owns them; they close with it.
class TMesLancamentos {
 public:
  // owner: the form the tables belong to (borrowed, may be null).
  explicit TMesLancamentos(const TContextoMes& contexto, QObject* owner = nullptr);
  ~TMesLancamentos();
  TMesLancamentos(const TMesLancamentos&) = delete;
  TMesLancamentos& operator=(const TMesLancamentos&) = delete;

  const TContextoMes& Contexto() const { return contexto_; }
  // Another month of the same company and year (contexto with its fresh values): only the
  // month's own files are closed and opened; the year's tables stay open, their indexes' pages
  // kept. A failure leaves the month closed: the object is then only destroyed.
  void MudaMes(const TContextoMes& contexto);

  TZrTable& Lancamentos();          // tabLanc: CGLAmm, on CGLAA
  TZrTable& LancamentosPorNumero(); // tabLancCon: a second cursor on CGLAmm, CGLAA
  TZrTable& LancamentosAux();       // tabLancAUX: a third cursor on CGLAmm, CGLAE
  TZrTable& Documentos();           // tabDocs: CGLSmm
  TZrTable& Movimento();            // tabMov: CGMMmm, on CGMMD
  TZrTable& Saldos();               // tabSaldos: CGSC, on CGSCA
  TZrTable& Plano();                // tabPlano: CGPC, on CGPCA
  TZrTable& Historicos();           // tabHistorico: the CGHP the company uses
  // CGLCmm, opened only when the year folder holds the shares CGRC; null otherwise.
  TZrTable* CentroCusto();
  bool TemRateio() const;           // the year folder holds CGRC.DBF
  // Whether the month's entries are locked ("&Bloquear Mês", CGLM of the year), read from
  // the disk at each call: another station may have locked the month since it was opened.
  bool Bloqueado();

  // The folder of the year's files.
  QString PastaAno() const;
  // Reopens the history table (AbrirHistoricoPadrao): the company's own CGHP when its
  // TIPO_HIST says so (or its head office's), otherwise the general one.
  void AbreHistoricos();
  // The movement text of an entry: the history's name, a blank and the complement, trailing
  // blanks removed, cut to 200; the complement alone when the history is "00000" or missing.
  QString TextoMovimento(const QString& codHist, const QString& complemento);

 private:
  struct Tabelas;
  void AbreTabelasDoMes();
  TContextoMes contexto_;
  std::unique_ptr<Tabelas> t_;
};

// The months a report reads, held while it is built and shown: each month's movement file is
// kept open, and a closing or its cancellation (which take the month's files alone) is then
// refused on every station, naming the file in use, instead of changing the figures under the
// preview. A month that one of them holds at the moment refuses the report instead. Months
// missing files are made whole first (journal/tabelas.h).
class TMesesEmLeitura {
 public:
  TMesesEmLeitura(const QString& empresa, const QString& ano, int mesIni, int mesFim);
  ~TMesesEmLeitura();
  TMesesEmLeitura(const TMesesEmLeitura&) = delete;
  TMesesEmLeitura& operator=(const TMesesEmLeitura&) = delete;

  // Empty when every month is held; otherwise the refusal for the user, and nothing is held.
  const QString& Recusa() const { return recusa_; }

 private:
  std::vector<std::unique_ptr<TZrTable>> tabelas_;
  QString recusa_;
};
