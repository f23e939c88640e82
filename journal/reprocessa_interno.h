// Internal to the reprocessing (journal/reprocessa*.cpp): the month read into memory, what it
// sums up to, and the writers of the three derived tables.
#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class TAcompanhamento;
class TZrTable;
struct TConfigReprocessa;

namespace reprocessa_interno {

// One entry as the derived tables need it (texts without trailing blanks; accounts trimmed).
struct TEntradaMes {
  QString lanc, doc, deb, cred, codHist, hist;
  QVariant data;   // null when the entry has no date
  QVariant valor;  // rounded to cents; null when the entry has none
  qint64 centavos = 0;
};

// Reads every live entry of the open table in file order; false when the user stopped it.
bool LeEntradas(TZrTable& cgla, TAcompanhamento& acompanhamento, std::vector<TEntradaMes>& saida);

struct TTotaisDoc {
  qint64 cal = 0, deb = 0, cre = 0;
  bool simples = true;  // every entry has both sides
};
// (account, kind) -> (debit, credit) cents, every superior included.
using TSaldosMes = std::map<std::pair<QString, QString>, std::pair<qint64, qint64>>;

struct TSomasMes {
  std::map<QString, TTotaisDoc> documentos;
  TSaldosMes saldos;
};
TSomasMes SomaEntradas(const TConfigReprocessa& config, const std::vector<TEntradaMes>& entradas);

// The standard histories of a company (EmpresaDosHistoricos: empty for the general ones),
// looked up by code (each code read once).
class THistoricosMes {
 public:
  explicit THistoricosMes(const QString& empresaHistoricos);
  ~THistoricosMes();
  THistoricosMes(const THistoricosMes&) = delete;
  THistoricosMes& operator=(const THistoricosMes&) = delete;
  // The history's name, a blank and the complement, cut to 200, trailing blanks removed; the
  // complement alone when there is no such history.
  QString Texto(const QString& codigo, const QString& complemento);

 private:
  struct TDados;
  std::unique_ptr<TDados> d_;
};

// What a derived table needs to hold what the entries make: rows to delete, rows to set (by
// record number, the values of some fields by position) and rows to append.
struct TMudancas {
  using TCampos = std::vector<std::pair<int, QVariant>>;
  std::vector<int> apagar;
  std::vector<std::pair<int, TCampos>> corrigir;
  std::vector<QVariantList> acrescentar;
  bool Vazia() const;
  int Tamanho() const;
};

// CGLSmm: the sums of each document's row set, rows of documents without entries zeroed, a
// second row of one document deleted, missing rows appended.
TMudancas MudancasTotais(TZrTable& cgls, const std::map<QString, TTotaisDoc>& documentos);
// CGSC: the month's rows set to the sums (a side without a sum null), rows without a sum
// deleted, missing rows appended. Leaves the table on the tag of month and kind.
TMudancas MudancasSaldos(TZrTable& cgsc, const QString& mes, const TSaldosMes& saldos);
// CGMMmm: the two rows of every entry; rows of no entry, and a second row of an entry's side,
// deleted.
TMudancas MudancasMovimento(TZrTable& cgmm, const std::vector<TEntradaMes>& entradas,
                            THistoricosMes& historicos);
// Writes the changes (the table read for them, unchanged since), one step of progress each.
void Aplica(TZrTable& t, const TMudancas& mudancas, TAcompanhamento& acompanhamento);

}  // namespace reprocessa_interno
