// TfrmLivroCaixa: the printed cash book. For each month of the range, the movement of the
// company's cash accounts (CGCX) with day, history, entries and exits, from the balance
// brought forward to the month's balance; optional day totals or the balance after every
// entry; "A Transportar" / "De Transporte" on the pages a month runs over; a page of its own
// for a month without movement. Sheets continue from the cash book's last page (CG_CX_PAG).
//
// Every Prepare is a run: balances, carried sums and the sheet number start again from the
// values the options page set, so a second run prints the same figures as the first. Money
// is kept in cents.
#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <vector>

#include "livros/custprevconfig.h"

// One row of the month list: the month's query (empty when its movement file is missing or
// empty) and its page title.
struct TMesCaixa {
  int mes = 0;
  int ano = 0;
  QString SQL;
  QString titulo;
  // When set, the company whose month file is opened as the program opens it when the book
  // reaches the month (not all months before the first page); empty, it drops the query.
  QString empresaAbre;
};

// One movement row of a cash account, as the month's query gives it.
struct TLinhaCaixa {
  QDate data;  // invalid when the row's date cannot be read
  QString hist;
  qint64 valor = 0;  // cents
  bool entrada = false;
  bool saida = false;
  qint64 Efeito() const { return entrada ? valor : saida ? -valor : 0; }  // on the balance
};

// A month's rows split for the book: the lines to print (on or after the start date, in the
// query's order) and what moves the balance brought forward: the rows before the start date
// and the rows whose date cannot be read, wherever they stand.
struct TMesCaixaLido {
  std::vector<TLinhaCaixa> linhas;
  qint64 transportado = 0;  // cents
  int semData = 0;          // rows folded for want of a date
  bool comLinhas = false;   // the month had rows at all
};
TMesCaixaLido SeparaMesCaixa(std::vector<TLinhaCaixa> linhas, const QDate& inicio);

// Emission types of the options page, in the order of its list.
enum TTipoEmissaoCaixa { teMensal = 0, teDiariaPorDia = 1, teDiariaPorLancamento = 2 };

class TfrmLivroCaixa : public TLayoutRelatorio {
 public:
  TfrmLivroCaixa();
  ~TfrmLivroCaixa() override;
  TfrmLivroCaixa(const TfrmLivroCaixa&) = delete;
  TfrmLivroCaixa& operator=(const TfrmLivroCaixa&) = delete;

  TReport& Relatorio() override;
  QString Titulo() const override;
  void DefineCabecalho(const QString& empresa, const QString& documentos) override;

  // ---- set by the options page before the runs ----
  std::vector<TMesCaixa> DBMemoryMESES;
  QString DiretorioEmpresa;      // folder the month queries name their files from
  qint64 SaldoInicialCaixa = 0;  // cents: the cash accounts' balance before the range
  QDate DataIniCaixa, DataFimCaixa;
  QString TituloDialogo;  // the dialog's title, which names the report for the audit
  // The last page already printed, read at the start of every run (LCedtNum's text).
  std::function<QString()> UltimaPagina;

  // Appends a month with its query; the title is built here.
  void AdicionaMes(int mes, int ano, const QString& sql, const QString& empresaAbre = {});
  // Columns and day totals of an emission type.
  void DefineEmissao(TTipoEmissaoCaixa tipo);
  bool TotaisDiarios() const;
  int ModoCaixa() const;  // 1 without, 2 with the balance after every entry

  // ---- state of the last run, for the dialog and the tests ----
  qint64 SaldoCaixa() const;  // cents, at the end of the run
  int UltimaFolha() const;    // the last sheet printed (0 before any run)
  int LinhasSemData() const;  // rows without a readable date, in the balances brought forward

 private:
  struct TDados;
  std::unique_ptr<TDados> d_;
};

// The page title of a month: "L I V R O    C A I X A  -  MARCO DE 2025".
QString TituloMesCaixa(int mes, int ano);
// The month's query over the company folder, as the layout runs it.
QString SQLMesCaixa(int mes, int ano);
// Money as the book prints it: "#,##0.00;(#,##0.00)" with one trailing blank when not
// negative.
QString ValorCaixa(qint64 centavos);

// What the options page hands to the layout builder.
struct TOpcoesCaixa {
  QString empresa;  // EmpresaRel
  QString ano;      // AnoRel: the year whose cash accounts and balances give the opening
  QDate dataIni, dataFim;
  TTipoEmissaoCaixa tipo = teMensal;
};

// Builds the layout as the OK does after its checks: one month row per month of the range
// with its query, the opening balance of the cash accounts at the end of the month before the
// start date (ordinary movement only), the emission type. Reads the tables, writes nothing.
std::unique_ptr<TfrmLivroCaixa> MontaLivroCaixa(const TOpcoesCaixa& opcoes);
