// Internal helpers of the chart units: not for other libraries.
#pragma once

#include <QString>
#include <QStringList>

#include "platform/db/dataset.h"

class TZrTable;
struct TContextoPlano;

// Remembers a table's tag and record and puts both back when it goes out of scope.
class TPosicaoTabela {
 public:
  explicit TPosicaoTabela(TZrTable& t);  // t must outlive the object
  ~TPosicaoTabela();
  TPosicaoTabela(const TPosicaoTabela&) = delete;
  TPosicaoTabela& operator=(const TPosicaoTabela&) = delete;

 private:
  TZrTable& t_;
  QString indice_;
  TBookmark marca_;
};

// Exact keyed search on the named tag (switched to when another is active).
bool LocalizaNoIndice(TZrTable& t, const QString& indice, const QStringList& chave);
// The year-level file (code + month suffix) exists in the context's year folder.
bool ArquivoAnoExiste(const TContextoPlano& c, const QString& nome);
