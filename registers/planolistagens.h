// The chart's two listings: the general listing "PLANO DE CONTAS" (a code range, optionally
// only accounts with cost-centre shares, each followed by its shares) and the auxiliary chart
// "PLANO AUXILIAR DA CONTA" (the last-level accounts below an account of the level before).
#pragma once

#include <QDate>
#include <QString>
#include <memory>

class TZrTable;
struct TContextoPlano;
struct TListagem;

struct TOpcoesPlanoRel {
  QString contaInicial, contaFinal;  // digits; empty: from the first / to the last
  QDate data;
  bool somenteComCentros = false;  // "&Somente contas com Centro de Custos."
  bool saltoPorGrupo = false;      // blank line above synthetic accounts (else level 1)
  bool sped = false;               // the "CONTA SPED" column
  int paginaInicial = 0;           // the last page already used
};

// plano: CGPC; cgrc, cgcc: the shares and centres (null: no shares printed).
std::shared_ptr<TListagem> ListagemPlanoGeral(const TContextoPlano& c, TZrTable& plano,
                                              TZrTable* cgrc, TZrTable* cgcc,
                                              const TOpcoesPlanoRel& o);

// Empty when the account may head an auxiliary chart; else the refusal.
QString VerificaContaAuxiliar(const TContextoPlano& c, TZrTable& plano, const QString& codigo);
// porNome: in name order, else in code order.
std::shared_ptr<TListagem> ListagemPlanoAuxiliar(const TContextoPlano& c, TZrTable& plano,
                                                 const QString& codigo, bool porNome);
