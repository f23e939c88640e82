// The same rows and index updates in SQLite, the yardstick of journal_bench: per month the
// tables cgla, cgls and cgmm, and the year's cgsc, each with an index for every tag of its
// catalogue entry (the first tag unique, as the catalogue's primary tag is).
#pragma once

#include <QString>
#include <vector>

#include "bench/journal/dados.h"

struct sqlite3;
struct sqlite3_stmt;

class TEspelhoSQLite {
 public:
  // Opens (creating) the database file; Ok() tells whether it opened.
  explicit TEspelhoSQLite(const QString& arquivo, const TPlanoBench& plano);
  ~TEspelhoSQLite();
  TEspelhoSQLite(const TEspelhoSQLite&) = delete;
  TEspelhoSQLite& operator=(const TEspelhoSQLite&) = delete;

  bool Ok() const { return db_ != nullptr && erro_.isEmpty(); }
  QString Erro() const { return erro_; }

  void CriaTabelas();
  // WAL journal, synchronous FULL: a commit is on the disk when it returns.
  void ModoDuravel();
  void Executa(const char* sql);

  // A document as the document posting writes it: its entries, its totals row, two movement
  // rows per entry, and per account and side the balance row of the account and of every
  // superior (upserts). Inside the caller's transaction.
  void GravaDocumento(const TDocumento& d);
  // An entry as the entry form saves it, in a transaction of its own: the number checked,
  // the entry, the document's totals row by difference (upsert), the balance rows of both
  // accounts and their superiors, the two movement rows.
  void GravaLancamento(const TDocumento& d, const TEntrada& e);

  // Sum of the debits of the level-1 rows, in cents; equals the sum of every entry.
  qint64 DebitosGrau1();

 private:
  struct Mes {
    sqlite3_stmt* existe = nullptr;  // SELECT by LANC
    sqlite3_stmt* lanc = nullptr;    // INSERT entry
    sqlite3_stmt* doc = nullptr;     // INSERT totals
    sqlite3_stmt* somaDoc = nullptr; // UPSERT totals by difference
    sqlite3_stmt* mov = nullptr;     // INSERT movement
  };
  void PreparaComandos();
  sqlite3_stmt* Prepara(const QString& sql);
  void Passo(sqlite3_stmt* s);
  void InsereLancamento(Mes& m, const TDocumento& d, const TEntrada& e);
  void InsereMovimento(Mes& m, const TDocumento& d, const TEntrada& e, bool maiusculo);
  void SomaSaldo(int conta, int mes, bool debito, qint64 centavos);

  const TPlanoBench& plano_;  // borrowed, outlives the mirror
  std::vector<std::vector<QByteArray>> graus_;  // per account: it and its superiors, UTF-8
  sqlite3* db_ = nullptr;
  std::vector<sqlite3_stmt*> todas_;
  std::vector<Mes> meses_;  // 1..12
  sqlite3_stmt* saldo_ = nullptr;
  QString erro_;
};
