// journal_bench reprocess DIR [ROUNDS]: on a tree made by make (work on a copy: it is
// rewritten), the twelve months reprocessed (document totals, balances with roll-up, movement
// rebuilt from the entries), timed; then SQLite rebuilding the same from the same entries in its
// mirror. The two take turns ROUNDS times (3 by default; each round of either side rebuilds the
// same rows from the same entries: ours writes only rows that differ, SQLite rewrites them
// all), each side's median compared: a single second-long run of
// either on a busy machine swings the ratio by more than any change to the code. Exits
// non-zero when the rebuilt balances differ from those posted live, or the check of the
// totals, balances and movement against the entries finds a difference. Last line:
// "ratio <ours/SQLite>" of the medians.
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/journal/arvore.h"
#include "bench/journal/caixas.h"
#include "bench/journal/comandos.h"
#include "bench/journal/conferencia.h"
#include "bench/journal/dados.h"
#include "core/dinheiro.h"
#include "core/zrtable.h"
#include "journal/reprocessa.h"
#include "journal/reprocessa_comum.h"
#include "journal/tabelas.h"

namespace {

using Relogio = std::chrono::steady_clock;

double ReprocessaSegundos(Relogio::time_point inicio) {
  return std::chrono::duration<double>(Relogio::now() - inicio).count();
}

// Every balance row: account|month|kind -> debit, credit in cents (zero rows left out).
QHash<QString, std::pair<qint64, qint64>> Saldos() {
  QHash<QString, std::pair<qint64, qint64>> s;
  TZrTable t;
  if (!AbreSaldos(t, kEmpresa, kAno)) return s;
  auto c = [&t](int pos) {
    const TField* f = t.Fields()[pos];
    return f->IsNull() ? 0 : Centavos(f->AsFloat());
  };
  for (t.First(); !t.Eof(); t.Next()) {
    if (t.IsDeleted()) continue;
    const QString chave = t.Fields()[CGSC::pCONTAS]->AsString().trimmed() + '|' +
                          t.Fields()[CGSC::pMES]->AsString() + '|' +
                          t.Fields()[CGSC::pTIPO]->AsString();
    auto& v = s[chave];
    v.first += c(CGSC::pDEBITO);
    v.second += c(CGSC::pCREDITO);
  }
  s.removeIf([](const auto& p) { return p.value() == std::pair<qint64, qint64>{}; });
  return s;
}

struct TSilencio : TAcompanhamento {
  void Etapa(const QString&, int) override {}
  void Avanca() override {}
};

double Nossa(long& lancamentos) {
  const TConfigReprocessa config = TConfigReprocessa::DaEmpresa(kEmpresa, kAno);
  TSilencio silencio;
  const auto inicio = Relogio::now();
  for (int m = 1; m <= 12; ++m) {
    const TResultadoMes r = ReprocessaMes(config, m, &silencio);
    if (r.Fim != TFimMes::Concluido) throw std::runtime_error("o mês não foi processado");
    lancamentos += r.Lancamentos;
  }
  return ReprocessaSegundos(inicio);
}

// ---- SQLite ----

bool Sql(sqlite3* db, const QString& sql) {
  char* msg = nullptr;
  if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &msg) == SQLITE_OK) return true;
  std::fprintf(stderr, "SQLite: %s em %s\n", msg ? msg : "?", qPrintable(sql.left(80)));
  sqlite3_free(msg);
  return false;
}

// The accounts with their superiors and the histories, as lookup tables.
bool Auxiliares(sqlite3* db, const TPlanoBench& plano) {
  QString sql = "CREATE TEMP TABLE graus(conta TEXT, sup TEXT); CREATE TEMP TABLE hp(codigo "
                "TEXT PRIMARY KEY, nome TEXT); INSERT INTO graus VALUES";
  QStringList linhas;
  for (const TConta& c : plano.contas)
    for (const QString& s : ContaEGrausAcima(c.codigo)) linhas << QString("('%1','%2')").arg(c.codigo, s);
  sql += linhas.join(',') + ";CREATE INDEX temp.grausa ON graus(conta);";
  for (int i = 0; i < plano.historicos.size(); ++i)
    sql += QString("INSERT INTO hp VALUES('%1','%2');").arg(i + 1, 5, 10, QChar('0')).arg(plano.historicos[i]);
  return Sql(db, sql);
}

QString RefazMes(int m) {
  const QString t = QString::number(m).rightJustified(2, '0');
  const QString tipo = "CASE x.doc WHEN '99999' THEN '3' WHEN '99998' THEN '2' ELSE '1' END";
  const QString texto = "rtrim(substr(coalesce(h.nome || ' ', '') || a.hist, 1, 200))";
  return QString(
             "BEGIN;"
             "UPDATE cgls%1 SET somavalcal = 0, somavaldeb = 0, somavalcre = 0;"
             "INSERT INTO cgls%1 SELECT doc, 0, sum(valor), sum(CASE WHEN deb <> '' THEN valor "
             "ELSE 0 END), sum(CASE WHEN cred <> '' THEN valor ELSE 0 END), CASE WHEN "
             "min(deb <> '' AND cred <> '') THEN 'S' ELSE 'D' END FROM cgla%1 WHERE true GROUP "
             "BY doc ON CONFLICT(codigo) DO UPDATE SET somavalcal = excluded.somavalcal, "
             "somavaldeb = excluded.somavaldeb, somavalcre = excluded.somavalcre;"
             "DELETE FROM cgsc WHERE mes = '%1';"
             "INSERT INTO cgsc SELECT g.sup, '%1', %2, nullif(sum(x.d), 0), nullif(sum(x.c), 0) "
             "FROM (SELECT deb AS conta, doc, valor AS d, 0 AS c FROM cgla%1 WHERE deb <> '' "
             "UNION ALL SELECT cred, doc, 0, valor FROM cgla%1 WHERE cred <> '') x JOIN graus g "
             "ON g.conta = x.conta GROUP BY g.sup, %2;"
             "DELETE FROM cgmm%1;"
             "INSERT INTO cgmm%1 SELECT a.lanc, a.data, a.deb, a.cred, a.doc, %3, a.valor, '1' "
             "FROM cgla%1 a LEFT JOIN hp h ON h.codigo = a.codhist UNION ALL SELECT a.lanc, "
             "a.data, a.cred, a.deb, a.doc, %3, a.valor, '2' FROM cgla%1 a LEFT JOIN hp h ON "
             "h.codigo = a.codhist;"
             "COMMIT;")
      .arg(t, tipo, texto);
}

double DoSQLite(const QString& arquivo, const TPlanoBench& plano) {
  sqlite3* db = nullptr;
  if (!QFile::exists(arquivo) || sqlite3_open(QFile::encodeName(arquivo).constData(), &db) != SQLITE_OK)
    return -1;
  double tempo = -1;
  if (Auxiliares(db, plano)) {
    const auto inicio = Relogio::now();
    bool ok = true;
    for (int m = 1; m <= 12 && ok; ++m) ok = Sql(db, RefazMes(m));
    if (ok) tempo = ReprocessaSegundos(inicio);
  }
  sqlite3_close(db);
  return tempo;
}

double Mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

int Reprocessa(int argc, char** argv) {
  const int rodadas = argc == 4 ? std::atoi(argv[3]) : 3;
  if ((argc != 3 && argc != 4) || rodadas < 1) {
    std::fprintf(stderr, "uso: journal_bench reprocess DIR [ROUNDS]\n");
    return 2;
  }
  const QString dir = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
  TCaixasNoTerminal caixas;
  if (!AbreArvore(dir)) return 1;
  const TPlanoBench plano = PlanoBench();

  const auto vivos = Saldos();
  long lancamentos = 0;
  std::vector<double> nossas, sqlites;
  for (int r = 0; r < rodadas; ++r) {
    double nossa = -1;
    lancamentos = 0;
    try {
      nossa = Nossa(lancamentos);
    } catch (const EProcessoMes& e) {
      std::fprintf(stderr, "ReprocessaMes: %s\n", qPrintable(e.Mensagem()));
    } catch (const std::exception& e) {
      std::fprintf(stderr, "erro: %s\n", e.what());
    }
    if (nossa < 0) return 1;
    const double sqlite = DoSQLite(ArquivoSQLite(dir), plano);
    if (sqlite < 0) {
      std::fprintf(stderr, "SQLite: sem o banco que make grava\n");
      return 1;
    }
    std::printf("round %d: ours %.2f s, SQLite %.2f s (load average %s)\n", r + 1, nossa, sqlite,
                CargaBench());
    std::fflush(stdout);
    nossas.push_back(nossa);
    sqlites.push_back(sqlite);
  }
  const double nossa = Mediana(nossas), sqlite = Mediana(sqlites);
  std::printf("ours (ReprocessaMes, 12 months, median of %d): %.0f entries/s (%ld in %.2f s)\n",
              rodadas, double(lancamentos) / nossa, lancamentos, nossa);
  const auto refeitos = Saldos();
  long diferentes = 0;
  for (auto it = vivos.cbegin(); it != vivos.cend(); ++it)
    if (refeitos.value(it.key()) != it.value() && ++diferentes <= 20)
      std::fprintf(stderr, "saldo %s difere\n", qPrintable(it.key()));
  for (auto it = refeitos.cbegin(); it != refeitos.cend(); ++it)
    if (!vivos.contains(it.key()) && ++diferentes <= 20)
      std::fprintf(stderr, "saldo %s a mais\n", qPrintable(it.key()));
  std::printf("SQLite (totals, balances with roll-up, movement rebuilt by statements, a "
              "transaction per month, median of %d): %.0f entries/s (%.2f s)\n",
              rodadas, double(lancamentos) / sqlite, sqlite);
  const TConferencia c = ConfereArvore();
  std::printf("check: %lld balance rows as posted live, %ld differing; %ld entries, %ld "
              "differences against the entries\n",
              static_cast<long long>(vivos.size()), diferentes, c.lancamentos, c.diferencas);
  std::printf("load average at the end %s\n", CargaBench());
  std::printf("ratio %.2f\n", nossa / sqlite);
  const bool certo = diferentes == 0 && c.diferencas == 0 && c.lancamentos == lancamentos;
  return certo && !caixas.Houve() ? 0 : 1;
}

const bool registradoReprocessa = RegistraComandoBench("reprocess", &Reprocessa, "DIR [ROUNDS]");

}  // namespace
