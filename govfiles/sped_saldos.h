// The balance and entry records of block I of the SPED ECD file (I150, I155, I200, I250,
// I350, I355, I990): the writers are declared in sped_blocos.h; here the pieces a test
// checks on their own.
//
// An entry (I200) holds the rows of one document and one date only, closed when they balance
// and numbered after the row that balanced it. Faults of the books that make a file the
// authority would refuse are never written around: rows that do not form a balanced entry of
// their document and date by the end of their month, or that have neither account, fail the
// generation with the list of those rows, and a period without a single account balance (no
// I155 line) fails as well.
#pragma once

#include <QString>
#include <vector>

namespace sped {

struct TContextoSped;

// One account of the chart of the chosen year.
struct TContaPlanoSped {
  QString Codigo, Tipo, Nome;  // trimmed
  bool Sintetica() const { return Tipo == u"S"; }
};
// The chart in code order; the generation fails when the chart file is missing.
std::vector<TContaPlanoSped> LePlanoSped(const TContextoSped& ctx);

// HIST of an I250 line: the standard history's name and one blank (when it has one), then the
// entry's text, with every character below code 14 removed.
QString HistoricoI250(const QString& nomeHistorico, const QString& texto);

// At most this many faulty rows are listed in the message; the rest are counted.
inline constexpr int kMaxErrosLancamentosSped = 20;

}  // namespace sped
