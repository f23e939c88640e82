#include "bench/journal/espelho.h"

#include <sqlite3.h>

#include <QFile>
#include <map>

namespace {

QString Sufixo(int mes) { return QString::number(mes).rightJustified(2, '0'); }

void Texto(sqlite3_stmt* s, int i, const QString& valor) {
  const QByteArray b = valor.toUtf8();
  sqlite3_bind_text(s, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

void Texto(sqlite3_stmt* s, int i, const QByteArray& valor) {
  sqlite3_bind_text(s, i, valor.constData(), int(valor.size()), SQLITE_STATIC);
}

double Valor(qint64 centavos) { return double(centavos) / 100; }

}  // namespace

TEspelhoSQLite::TEspelhoSQLite(const QString& arquivo, const TPlanoBench& plano) : plano_(plano) {
  if (sqlite3_open(QFile::encodeName(arquivo).constData(), &db_) != SQLITE_OK) {
    erro_ = QString::fromUtf8(sqlite3_errmsg(db_));
    sqlite3_close(db_);
    db_ = nullptr;
  }
  for (const TConta& c : plano.contas) {
    std::vector<QByteArray> g;
    for (const QString& conta : ContaEGrausAcima(c.codigo)) g.push_back(conta.toUtf8());
    graus_.push_back(g);
  }
}

TEspelhoSQLite::~TEspelhoSQLite() {
  for (sqlite3_stmt* s : todas_) sqlite3_finalize(s);
  if (db_) sqlite3_close(db_);
}

void TEspelhoSQLite::Executa(const char* sql) {
  if (!Ok()) return;
  char* msg = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
    erro_ = QString::fromUtf8(msg ? msg : "?") + " em " + QString::fromUtf8(sql).left(60);
    sqlite3_free(msg);
  }
}

void TEspelhoSQLite::CriaTabelas() {
  QString sql =
      "CREATE TABLE cgsc(contas TEXT, mes TEXT, tipo TEXT, debito REAL, credito REAL);"
      "CREATE UNIQUE INDEX cgsca ON cgsc(contas, mes, tipo);"
      "CREATE INDEX cgscc ON cgsc(mes, tipo);";
  for (int m = 1; m <= 12; ++m) {
    const QString t = Sufixo(m);
    sql += QStringLiteral(
               "CREATE TABLE cgla%1(lanc TEXT, doc TEXT, data TEXT, lanc_pad TEXT, deb TEXT, "
               "cred TEXT, deb_ace TEXT, deb_aux TEXT, cre_ace TEXT, cre_aux TEXT, valor REAL, "
               "codhist TEXT, hist TEXT, flag TEXT, lancrtb TEXT);"
               "CREATE UNIQUE INDEX cgla%1a ON cgla%1(lanc);"
               "CREATE INDEX cgla%1b ON cgla%1(doc, lanc);"
               "CREATE INDEX cgla%1d ON cgla%1(data, doc, lanc);"
               "CREATE INDEX cgla%1e ON cgla%1(doc);"
               "CREATE INDEX cgla%1f ON cgla%1(data);"
               "CREATE INDEX cgla%1g ON cgla%1(lanc_pad);"
               "CREATE INDEX cgla%1h ON cgla%1(deb);"
               "CREATE INDEX cgla%1i ON cgla%1(cred);"
               "CREATE INDEX cgla%1j ON cgla%1(valor);"
               "CREATE INDEX cgla%1l ON cgla%1(codhist);"
               "CREATE INDEX cgla%1m ON cgla%1(doc, lanc);"
               "CREATE INDEX cgla%1n ON cgla%1(data, doc, lanc);"
               "CREATE TABLE cgls%1(codigo TEXT, somavalinf REAL, somavalcal REAL, "
               "somavaldeb REAL, somavalcre REAL, partida TEXT);"
               "CREATE UNIQUE INDEX cgls%1a ON cgls%1(codigo);"
               "CREATE TABLE cgmm%1(lanc TEXT, data TEXT, conta TEXT, contrap TEXT, doc TEXT, "
               "hist TEXT, valor REAL, dc TEXT);"
               "CREATE UNIQUE INDEX cgmm%1a ON cgmm%1(conta, data, lanc, dc);"
               "CREATE INDEX cgmm%1d ON cgmm%1(lanc, dc);"
               "CREATE INDEX cgmm%1e ON cgmm%1(lanc, dc);")
               .arg(t);
  }
  Executa(sql.toUtf8().constData());
}

void TEspelhoSQLite::ModoDuravel() {
  Executa("PRAGMA journal_mode=WAL");
  Executa("PRAGMA synchronous=FULL");
}

sqlite3_stmt* TEspelhoSQLite::Prepara(const QString& sql) {
  sqlite3_stmt* s = nullptr;
  if (!Ok()) return nullptr;
  if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &s, nullptr) != SQLITE_OK) {
    erro_ = QString::fromUtf8(sqlite3_errmsg(db_));
    return nullptr;
  }
  todas_.push_back(s);
  return s;
}

void TEspelhoSQLite::PreparaComandos() {
  if (!meses_.empty()) return;
  meses_.resize(13);
  for (int m = 1; m <= 12; ++m) {
    const QString t = Sufixo(m);
    Mes& c = meses_[size_t(m)];
    c.existe = Prepara(QStringLiteral("SELECT 1 FROM cgla%1 WHERE lanc = ?1").arg(t));
    c.lanc = Prepara(QStringLiteral("INSERT INTO cgla%1 VALUES(?1, ?2, ?3, '00000', ?4, ?5, ?6, "
                                    "?7, ?8, ?9, ?10, ?11, ?12, NULL, NULL)")
                         .arg(t));
    c.doc = Prepara(QStringLiteral("INSERT INTO cgls%1 VALUES(?1, 0, ?2, ?3, ?4, 'S')").arg(t));
    c.somaDoc = Prepara(QStringLiteral("INSERT INTO cgls%1 VALUES(?1, ?2, ?3, ?3, ?3, 'S') "
                                       "ON CONFLICT(codigo) DO UPDATE SET "
                                       "somavalinf = excluded.somavalinf, "
                                       "somavalcal = coalesce(somavalcal, 0) + ?3, "
                                       "somavaldeb = coalesce(somavaldeb, 0) + ?3, "
                                       "somavalcre = coalesce(somavalcre, 0) + ?3")
                            .arg(t));
    c.mov = Prepara(
        QStringLiteral("INSERT INTO cgmm%1 VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)").arg(t));
  }
  saldo_ = Prepara(
      "INSERT INTO cgsc VALUES(?1, ?2, '1', ?3, ?4) ON CONFLICT(contas, mes, tipo) DO UPDATE SET "
      "debito = coalesce(debito, 0) + coalesce(excluded.debito, 0), "
      "credito = coalesce(credito, 0) + coalesce(excluded.credito, 0)");
}

void TEspelhoSQLite::Passo(sqlite3_stmt* s) {
  if (!s) return;
  const int rc = sqlite3_step(s);
  if (rc != SQLITE_DONE && rc != SQLITE_ROW && erro_.isEmpty())
    erro_ = QString::fromUtf8(sqlite3_errmsg(db_));
  sqlite3_reset(s);
}

void TEspelhoSQLite::InsereLancamento(Mes& m, const TDocumento& d, const TEntrada& e) {
  const TConta& deb = plano_.contas[size_t(e.debito)];
  const TConta& cred = plano_.contas[size_t(e.credito)];
  sqlite3_stmt* s = m.lanc;
  Texto(s, 1, e.lanc);
  Texto(s, 2, d.doc);
  Texto(s, 3, e.data.toString("yyyyMMdd"));
  Texto(s, 4, deb.codigo);
  Texto(s, 5, cred.codigo);
  Texto(s, 6, deb.acesso);
  Texto(s, 7, deb.auxiliar);
  Texto(s, 8, cred.acesso);
  Texto(s, 9, cred.auxiliar);
  sqlite3_bind_double(s, 10, Valor(e.centavos));
  Texto(s, 11, e.codHist);
  Texto(s, 12, e.hist);
  Passo(s);
}

void TEspelhoSQLite::InsereMovimento(Mes& m, const TDocumento& d, const TEntrada& e,
                                     bool maiusculo) {
  const QString deb = plano_.contas[size_t(e.debito)].codigo;
  const QString cred = plano_.contas[size_t(e.credito)].codigo;
  const QString hist = TextoHistorico(plano_, e, maiusculo);
  for (int lado = 1; lado <= 2; ++lado) {
    sqlite3_stmt* s = m.mov;
    Texto(s, 1, e.lanc);
    Texto(s, 2, e.data.toString("yyyyMMdd"));
    Texto(s, 3, lado == 1 ? deb : cred);
    Texto(s, 4, lado == 1 ? cred : deb);
    Texto(s, 5, d.doc);
    Texto(s, 6, hist);
    sqlite3_bind_double(s, 7, Valor(e.centavos));
    Texto(s, 8, QString::number(lado));
    Passo(s);
  }
}

void TEspelhoSQLite::SomaSaldo(int conta, int mes, bool debito, qint64 centavos) {
  const QString m = Sufixo(mes);
  for (const QByteArray& c : graus_[size_t(conta)]) {
    Texto(saldo_, 1, c);
    Texto(saldo_, 2, m);
    sqlite3_bind_double(saldo_, debito ? 3 : 4, Valor(centavos));
    sqlite3_bind_null(saldo_, debito ? 4 : 3);
    Passo(saldo_);
  }
}

void TEspelhoSQLite::GravaDocumento(const TDocumento& d) {
  PreparaComandos();
  if (!Ok()) return;
  Mes& m = meses_[size_t(d.mes)];
  std::map<int, qint64> debitos, creditos;
  for (const TEntrada& e : d.entradas) {
    InsereLancamento(m, d, e);
    debitos[e.debito] += e.centavos;
    creditos[e.credito] += e.centavos;
  }
  const double total = Valor(d.Total());
  Texto(m.doc, 1, d.doc);
  sqlite3_bind_double(m.doc, 2, total);
  sqlite3_bind_double(m.doc, 3, total);
  sqlite3_bind_double(m.doc, 4, total);
  Passo(m.doc);
  for (const TEntrada& e : d.entradas) InsereMovimento(m, d, e, false);
  for (const auto& [conta, centavos] : debitos) SomaSaldo(conta, d.mes, true, centavos);
  for (const auto& [conta, centavos] : creditos) SomaSaldo(conta, d.mes, false, centavos);
}

void TEspelhoSQLite::GravaLancamento(const TDocumento& d, const TEntrada& e) {
  PreparaComandos();
  if (!Ok()) return;
  Mes& m = meses_[size_t(d.mes)];
  Executa("BEGIN");
  Texto(m.existe, 1, e.lanc);
  Passo(m.existe);
  InsereLancamento(m, d, e);
  Texto(m.somaDoc, 1, d.doc);
  sqlite3_bind_double(m.somaDoc, 2, Valor(d.Total()));
  sqlite3_bind_double(m.somaDoc, 3, Valor(e.centavos));
  Passo(m.somaDoc);
  SomaSaldo(e.debito, d.mes, true, e.centavos);
  SomaSaldo(e.credito, d.mes, false, e.centavos);
  InsereMovimento(m, d, e, true);
  Executa("COMMIT");
}

qint64 TEspelhoSQLite::DebitosGrau1() {
  sqlite3_stmt* s = Prepara(
      "SELECT sum(debito) FROM cgsc WHERE tipo = '1' AND mes <> '00' AND "
      "substr(contas, 2) = '000000000'");
  if (!s) return -1;
  qint64 total = -1;
  if (sqlite3_step(s) == SQLITE_ROW) total = qRound64(sqlite3_column_double(s, 0) * 100);
  sqlite3_reset(s);
  return total;
}
