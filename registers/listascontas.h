// The per-year account lists that reports draw on: CGCX, the accounts of the cash book, and
// CGDX, the accounts of the statement of accumulated profits and losses (DLPA), each with
// LP "L" (profit) or "P" (loss). Only analytic accounts of the chart, each at most once.
//
// CGCX: CONTA C19, tag CGCXA CONTA. CGDX: CONTA C19, LP C1, tag CGDXA CONTA.
#pragma once

#include <QString>
#include <QStringList>

class TZrTable;
struct TContextoPlano;

// What adding a typed code does: the accounts to add (an analytic account, or the analytic
// accounts that follow a synthetic one, less those already listed), or why nothing is added.
struct TAdicaoLista {
  QString mensagem, titulo;  // a refusal
  QStringList contas;
  bool lote = false;  // the run below a synthetic account, however many it holds
};
// plano: CGPC (left on the account after the last one looked at, as the browse shows it);
// lista: CGCX or CGDX; c: the chart's structure, which says what lies below an account.
TAdicaoLista ContasParaAdicionar(TZrTable& plano, TZrTable& lista, const QString& codigo,
                                 bool dlpa, const TContextoPlano& c);
// Appends the accounts (with lp in CGDX).
void AdicionaContas(TZrTable& lista, const QStringList& contas, const QString& lp = QString());
// "Lucro" / "Prejuízo" / empty.
QString TextoLucroPrejuizo(const QString& lp);
