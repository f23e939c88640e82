// Balance changes through the roll-up: postings spread over a chart of 500 analytic accounts
// in 5 levels (widths 1, 1, 2, 2, 4), each carried to its four superior accounts in the
// year's CGSC, opened through the table component.
//
//   durable  D changes (min(N, 2000) by default), each on the disk when it returns
//   batch    N changes (100,000 by default) inside one batch scope
//   SQLite   the same N changes as upserts of the five rows on an indexed table, in one
//            transaction
//
// The batch and SQLite take turns R times (3 by default), each on a fresh file, and each side's
// median is compared: SQLite's side lasts a fraction of a second, and one run of it on a busy
// machine swung the ratio from 1.7 to 6. Prints each round with the load average, both rates
// and, last, "ratio <median batch time / median SQLite time>".
//
//   balances_bench [N [D [R]]]
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <vector>

#include "core/contas.h"
#include "core/estruturas.h"
#include "journal/saldos.h"
#include "core/zrtable.h"
#include "journal/tabelas.h"
#include "platform/db/field.h"
#include "platform/dbe/syncscope.h"

namespace {

// The catalogue entry of CGSC, so that the benchmark needs no catalogue file.
arqstr EntradaSaldos() {
  arqstr e;
  e.file_name = CGSC::Arquivo;
  e.Origem = QChar('E');
  e.Campos = {{CGSC::CONTAS, QChar('C'), 19, 0, "Conta", ""},
              {CGSC::MES, QChar('C'), 2, 0, "Mes", ""},
              {CGSC::TIPO, QChar('C'), 1, 0, "Tipo", ""},
              {CGSC::DEBITO, QChar('N'), 15, 2, "Debito", ""},
              {CGSC::CREDITO, QChar('N'), 15, 2, "Credito", ""}};
  e.Indices = {{CGSC::TagConta, "CONTAS+MES+TIPO", "0010 SALDOS"},
               {CGSC::TagMesTipo, "MES+TIPO", ""}};
  return e;
}

// 2 groups x 2 x 5 x 5 x 5 = 500 analytic codes.
std::vector<QString> Analiticas() {
  std::vector<QString> contas;
  for (int g1 = 1; g1 <= 2; ++g1)
    for (int g2 = 1; g2 <= 2; ++g2)
      for (int g3 = 1; g3 <= 5; ++g3)
        for (int g4 = 1; g4 <= 5; ++g4)
          for (int g5 = 1; g5 <= 5; ++g5)
            contas.push_back(QStringLiteral("%1%2%3%4%5")
                                 .arg(g1)
                                 .arg(g2)
                                 .arg(g3, 2, 10, QChar('0'))
                                 .arg(g4, 2, 10, QChar('0'))
                                 .arg(g5, 4, 10, QChar('0')));
  return contas;
}

// One balance change: an analytic account, a month, a value, debit or credit.
struct TAlteracao {
  QString conta;
  QString mes;
  double valor;
  bool debito;
};

std::vector<TAlteracao> Alteracoes(long n, const std::vector<QString>& contas) {
  std::mt19937 rng(2024);
  std::vector<TAlteracao> lista;
  lista.reserve(size_t(n));
  for (long i = 0; i < n; ++i) {
    TAlteracao a;
    a.conta = contas[rng() % contas.size()];
    a.mes = TextoMes(int(rng() % 12) + 1);
    a.valor = double(rng() % 100000 + 1) / 100;
    a.debito = rng() % 2 == 0;
    lista.push_back(a);
  }
  return lista;
}

TDigitosGrau Digitos() {
  TDigitosGrau digitos;
  const int larguras[] = {1, 1, 2, 2, 4};
  for (int i = 1; i <= 5; ++i) digitos[i] = larguras[i - 1];
  return digitos;
}

double Segundos(std::chrono::steady_clock::time_point inicio) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
}

// Posts the changes into a fresh data tree, in one batch scope or each on its own; answers
// the seconds taken (the end of the batch scope included). Negative when CGSC did not open or
// the level-1 rows miss a debit.
double Lanca(const std::vector<TAlteracao>& lista, bool emLote) {
  QTemporaryDir tmp;
  DiretorioGeral = tmp.path() + "/";
  DiretorioDados = DiretorioGeral + "DADOS/";
  QDir().mkpath(DiretorioDados);
  const TDigitosGrau digitos = Digitos();
  TZrTable saldos;
  if (!AbreSaldos(saldos, "0001", "2024")) return -1;
  double total = 0;
  const auto inicio = std::chrono::steady_clock::now();
  {
    std::optional<dbe::TBatchScope> lote;
    if (emLote) lote.emplace();
    for (const TAlteracao& a : lista) {
      AtualizaSaldoConta(a.debito ? CGSC::DEBITO : CGSC::CREDITO, a.conta, a.mes,
                         CGSC::TipoMovimento, a.valor, saldos, true, false, digitos);
      if (a.debito) total += a.valor;
    }
  }
  const double segundos = Segundos(inicio);
  // the two level-1 accounts hold every debit posted
  double nivel1 = 0;
  for (const char* conta : {"1000000000", "2000000000"})
    for (int m = 1; m <= 12; ++m)
      if (LocalizaSaldo(saldos, conta, TextoMes(m), CGSC::TipoMovimento))
        nivel1 += saldos.FieldByName(CGSC::DEBITO)->AsFloat();
  std::printf("%zu alterações, %d linhas de saldo; débitos %.2f, no grau 1 %.2f\n", lista.size(),
              saldos.RecordCount(), total, nivel1);
  return std::llround(total * 100) == std::llround(nivel1 * 100) ? segundos : -1;
}

// The same changes as SQLite upserts of the account's row and its superiors' rows.
double LancaSQLite(const std::vector<TAlteracao>& lista) {
  QTemporaryDir tmp;
  const TDigitosGrau digitos = Digitos();
  sqlite3* db = nullptr;
  if (sqlite3_open(QFile::encodeName(tmp.filePath("saldos.db")).constData(), &db) != SQLITE_OK)
    return -1;
  sqlite3_exec(db,
               "CREATE TABLE cgsc(contas TEXT, mes TEXT, tipo TEXT, debito REAL, credito REAL);"
               "CREATE UNIQUE INDEX cgsca ON cgsc(contas, mes, tipo);"
               "CREATE INDEX cgscc ON cgsc(mes, tipo);",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* upsert = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO cgsc VALUES(?1, ?2, '1', ?3, ?4) "
                     "ON CONFLICT(contas, mes, tipo) DO UPDATE SET "
                     "debito = coalesce(debito, 0) + coalesce(excluded.debito, 0), "
                     "credito = coalesce(credito, 0) + coalesce(excluded.credito, 0)",
                     -1, &upsert, nullptr);
  const auto inicio = std::chrono::steady_clock::now();
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  for (const TAlteracao& a : lista) {
    for (QString conta = a.conta; !conta.isEmpty();) {
      const QByteArray c = conta.toUtf8(), m = a.mes.toUtf8();
      sqlite3_bind_text(upsert, 1, c.constData(), int(c.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(upsert, 2, m.constData(), int(m.size()), SQLITE_TRANSIENT);
      sqlite3_bind_double(upsert, a.debito ? 3 : 4, a.valor);
      sqlite3_bind_null(upsert, a.debito ? 4 : 3);
      sqlite3_step(upsert);
      sqlite3_reset(upsert);
      const QString pai = ContaSuperior(conta, true, false, digitos);
      conta = pai == conta || pai.toULongLong() == 0 ? QString() : pai;
    }
  }
  const bool ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  const double segundos = Segundos(inicio);
  sqlite3_finalize(upsert);
  sqlite3_close(db);
  return ok ? segundos : -1;
}

// The system's load averages over 1, 5 and 15 minutes, "?" when unreadable.
QByteArray Carga() {
  QFile f(QStringLiteral("/proc/loadavg"));
  const QList<QByteArray> partes =
      f.open(QIODevice::ReadOnly) ? f.readAll().split(' ') : QList<QByteArray>();
  return partes.size() >= 3 ? partes[0] + ' ' + partes[1] + ' ' + partes[2] : QByteArray("?");
}

double Mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const long n = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 100000;
  const long d = argc > 2 ? std::strtol(argv[2], nullptr, 10) : std::min(n, 2000L);
  const long rodadas = argc > 3 ? std::strtol(argv[3], nullptr, 10) : 3;
  if (n <= 0 || d <= 0 || rodadas <= 0) {
    std::fprintf(stderr, "uso: balances_bench [N [D [R]]]\n");
    return 2;
  }
  std::printf("load average %s\n", Carga().constData());
  Estruturas = {EntradaSaldos()};
  const std::vector<QString> contas = Analiticas();
  const std::vector<TAlteracao> lista = Alteracoes(n, contas);

  const double duravel = Lanca({lista.begin(), lista.begin() + std::min(n, d)}, false);
  std::vector<double> lotes, sqlites;
  for (long r = 0; r < rodadas && duravel >= 0; ++r) {
    const double lote = Lanca(lista, true);
    const double sqlite = LancaSQLite(lista);
    if (lote < 0 || sqlite < 0) break;
    std::printf("round %ld: batch %.3f s, SQLite %.3f s (load average %s)\n", r + 1, lote, sqlite,
                Carga().constData());
    lotes.push_back(lote);
    sqlites.push_back(sqlite);
  }
  if (duravel < 0 || long(lotes.size()) != rodadas) {
    std::fprintf(stderr, "CGSC não abriu, perdeu um débito, ou o SQLite falhou\n");
    return 1;
  }
  const double lote = Mediana(lotes), sqlite = Mediana(sqlites);
  std::printf("durable: %.0f changes/s (%ld in %.2f s)\n", double(std::min(n, d)) / duravel,
              std::min(n, d), duravel);
  std::printf("batch scope: %.0f changes/s (%ld in %.2f s, median of %ld)\n", double(n) / lote, n,
              lote, rodadas);
  std::printf("SQLite: %.0f changes/s (%.2f s, median of %ld)\n", double(n) / sqlite, sqlite,
              rodadas);
  std::printf("ratio %.2f\n", lote / sqlite);
  return 0;
}
