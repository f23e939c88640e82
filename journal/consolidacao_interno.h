// The run of one consolidation, shared by the files of its phases.
#pragma once

#include <QString>
#include <map>
#include <utility>
#include <vector>

#include "journal/consolidacao.h"
#include "journal/mescontabil.h"

class TZrTable;

namespace consolidacao_interno {

// Percentages of the accounts' shares in hundredths (5000 = 50 %), centres in code order.
using TRateios = std::map<QString, std::vector<std::pair<QString, qint64>>>;

// What a month's new entries add up to, in cents.
struct TSomasMes {
  struct TDocumento {
    qint64 total = 0, debito = 0, credito = 0;
    bool simples = true;
  };
  std::map<QString, TDocumento> documentos;
  std::map<std::pair<QString, QString>, std::pair<qint64, qint64>> saldos;  // (conta, tipo)
};

}  // namespace consolidacao_interno

struct TConsolidacao::TExecucao {
  TConsolidacao& c;
  TOpcoesConsolidacao o;
  std::vector<TMembroConsolidacao> membros;
  QString central, ano;
  TContextoMes contexto;  // the central's chart configuration

  bool Parar() const { return c.Parar(); }
  void Passo(const QString& texto) const {
    if (c.Passo) c.Passo(texto);
  }
  void Progresso(int feito, int total) const {
    if (c.Progresso) c.Progresso(feito, total);
  }
  // Phases 1 to 3: the central's table emptied and every member's added.
  bool Tabela(const QString& arquivo, const QString& apagando, const QString& inserindo);
  bool SaldosIniciais();
  bool Lancamentos();

 private:
  bool Mes(int mes, const consolidacao_interno::TRateios& rateios);
  void RefazDerivados(int mes, const consolidacao_interno::TSomasMes& somas);
};
