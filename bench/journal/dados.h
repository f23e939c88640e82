// What journal_bench posts: the 500-account chart of the tree it makes and the documents of
// entries drawn from a seeded generator, so that two runs post the same rows.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>
#include <cstdint>
#include <vector>

#include "core/contas.h"

inline constexpr char kEmpresa[] = "0001";
inline constexpr char kAno[] = "2025";
inline constexpr int kAnoNumero = 2025;

// The chart: 4 level-1 groups, 2 level-2 accounts each, 3 level-3, 3 level-4 (all synthetic),
// and 392 analytic level-5 accounts spread over the 72 level-4 ones: 500 accounts.
struct TConta {
  QString codigo;    // 10 digits, zeros on the right
  QString acesso;    // analytic only: "001".."392"
  QString auxiliar;  // analytic only: "00000"
  QString nome;
  int grau = 0;
};

struct TPlanoBench {
  std::vector<TConta> contas;      // in code order
  std::vector<int> analiticas;     // indexes into contas
  QStringList historicos;          // names of the histories "00001".."00020"
};

// Widths 1, 1, 2, 2, 4.
TDigitosGrau DigitosBench();
QString MascaraBench();  // the chart mask as CGCF stores it
TPlanoBench PlanoBench();

// The account and its superiors up to level 1, by prefix of the level widths (computed here,
// independent of the code under test).
QStringList ContaEGrausAcima(const QString& conta);

struct TEntrada {
  QString lanc;  // five digits
  QDate data;
  int debito = 0, credito = 0;  // indexes into TPlanoBench::contas
  qint64 centavos = 0;
  QString codHist;  // "00000" or "00001".."00020"
  QString hist;     // complement
};

struct TDocumento {
  int mes = 0;   // 1..12
  QString doc;   // five digits
  std::vector<TEntrada> entradas;
  qint64 Total() const;
};

// Numbers already used in a month of the tree: the highest entry and document numbers.
struct TNumeracao {
  std::array<int, 13> lanc{};  // index 1..12
  std::array<int, 13> doc{};
};

// n entries in documents of 2 to 6 simple entries (both sides), months drawn at random, the
// documents of a month numbered on from `usados`; sorted by month, then document.
std::vector<TDocumento> GeraDocumentos(long n, uint32_t semente, const TPlanoBench& plano,
                                       const TNumeracao& usados);

// The movement text the program writes for an entry: the history's name, a blank and the
// complement, trailing blanks removed; the complement alone without a history.
QString TextoHistorico(const TPlanoBench& plano, const TEntrada& e, bool complementoMaiusculo);
