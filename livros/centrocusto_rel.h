// The cost-centre entries of one month (TfrmCentroCustoRel02): the rows of the month's CGLC,
// grouped by cost centre with the accounts under each centre, or by account with the centres
// under each account; analytic (one line per row) or synthetic (one line per account and
// centre), with the debit and credit totals of every group. Amounts are added in cents.
#pragma once

#include <QString>
#include <QtGlobal>
#include <map>
#include <memory>
#include <vector>

#include "livros/custprevconfig.h"

struct TLancamentoCC {
  QString NUMLANC, CONTA, CENTCUSTO;
  qint64 VALDEB = 0, VALCRE = 0;  // cents
};

struct TDadosCentroCusto {
  bool PorConta = false;   // grouped by account (else by cost centre)
  bool Analitico = true;   // every row (else one line per account and centre)
  QString lblTitulo;       // "LANCAMENTOS DE CENTRO DE CUSTOS - MARÇO"
  QString lblEmp, lblCNPJ_IE;
  QString Mascara;         // edit mask the account codes print with (empty: as stored)
  std::vector<TLancamentoCC> Linhas;  // in the grouping's order
  std::map<QString, QString> NomesContas, NomesCentros;
};

// "LANCAMENTOS DE CENTRO DE CUSTOS - " and the month's name in upper case.
QString TituloCentroCusto(int mes);
// The month list's item: "03 - Março".
QString ItemMesCentroCusto(int mes);

// Reads the month's CGLC of the company and year (which must exist) in the grouping's order,
// with the names of CGPC and CGCC.
TDadosCentroCusto LeCentroCusto(const QString& empresa, const QString& ano, int mes,
                                bool porConta, bool analitico, const QString& mascara);

// One printed line of the body.
struct TLinhaCC {
  enum TTipo { Grupo, Detalhe, Sintetico, Totais };
  TTipo tipo = Detalhe;
  QString lanc;  // analytic detail only
  QString item;  // "code - name" (the group's item on a Grupo line)
  qint64 debito = 0, credito = 0;
};
std::vector<TLinhaCC> LinhasCentroCusto(const TDadosCentroCusto& d);

// "#,##0.00;(#,##0.00)" with one trailing blank after a value not in parentheses.
QString ValorCentroCusto(qint64 centavos);

std::unique_ptr<TLayoutRelatorio> CriaLayoutCentroCusto(TDadosCentroCusto dados);
