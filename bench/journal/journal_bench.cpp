// Posting speed of the journal against SQLite doing the same rows and index updates.
//
//   journal_bench make DIR N   writes a data tree in DIR (company 0001, year 2025, a 5-level
//                              chart of 500 accounts, histories) and posts N entries in
//                              documents of 2 to 6: each document's entries appended to CGLAmm
//                              and the document posted through TDocumentosMes (the month's
//                              files held open, the entry table shared, as batch posting does;
//                              the year's balances open once), all in one batch scope. SQLite:
//                              the same inserts and balance upserts of every level in one
//                              transaction.
//   journal_bench post DIR N   on a tree made by make, N more entries, each saved as the entry
//                              form saves it (GravaLancamento, derived tables at each save), one
//                              durable operation each. SQLite: one transaction per entry, WAL
//                              journal, synchronous=FULL. The two take turns by blocks of 20
//                              documents, each timed apart.
//
// Both end by recomputing every balance, document total and the movement from the entries
// (non-zero exit on a difference). Prints both rates (for post, each side's processor time per
// entry too), the peak resident memory and, last, "ratio <our time / SQLite time>".
#include <time.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <stdexcept>

#include "bench/journal/arvore.h"
#include "bench/journal/caixas.h"
#include "bench/journal/comandos.h"
#include "bench/journal/conferencia.h"
#include "bench/journal/dados.h"
#include "bench/journal/espelho.h"
#include "core/dinheiro.h"
#include "core/dmmain.h"
#include "journal/documentos.h"
#include "core/empresaativa.h"
#include "core/zrtable.h"
#include "journal/mescontabil.h"
#include "journal/postagem.h"
#include "journal/tabelas.h"
#include "platform/dbe/syncscope.h"

namespace {

using Relogio = std::chrono::steady_clock;

double JournalBenchSegundos(Relogio::time_point inicio) {
  return std::chrono::duration<double>(Relogio::now() - inicio).count();
}

// Processor time of this thread (user and system), in seconds: what is left between the two
// sides of a post once both wait on the disk alike.
double ProcessadorSegundos() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

long PicoMemoriaKb() {
  QFile f("/proc/self/status");
  if (!f.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& linha : f.readAll().split('\n'))
    if (linha.startsWith("VmHWM:")) return linha.mid(6).trimmed().split(' ').first().toLong();
  return -1;
}

// Every file sync of the table layer goes through here, counted and timed.
struct TSyncs {
  long chamadas = 0;
  double segundos = 0;
} syncs;

int SyncContado(int fd) {
  const auto inicio = Relogio::now();
  const int r = ::fdatasync(fd);
  ++syncs.chamadas;
  syncs.segundos += JournalBenchSegundos(inicio);
  return r;
}

long Contagem(const std::vector<TDocumento>& docs) {
  long n = 0;
  for (const TDocumento& d : docs) n += long(d.entradas.size());
  return n;
}

// ---- ours ----

struct TTemposMake {
  double lancamentos = 0;  // appending the entries to CGLAmm
  double documentos = 0;   // AtualizaDocumentoMes
  double fimLote = 0;      // the batch scope's syncs
  double lentoDoc = 0;     // the slowest document post
};

double PostaDocumentos(const std::vector<TDocumento>& docs, const TPlanoBench& plano,
                       TTemposMake& tempos) {
  const TDigitosGrau digitos = DigitosBench();
  const auto inicio = Relogio::now();
  {
    dbe::TBatchScope lote;
    TZrTable cgla;
    TZrTable cgsc;  // the year's balances, open (and held) once for the batch
    if (!AbreSaldos(cgsc, kEmpresa, kAno)) throw std::runtime_error("CGSC não abriu");
    std::unique_ptr<TDocumentosMes> documentos;  // the month's files, open for its documents
    int mesAberto = 0;
    for (const TDocumento& d : docs) {
      if (d.mes != mesAberto) {
        documentos.reset();  // it borrows cgla
        if (!AbreLancamentosMes(cgla, kEmpresa, kAno, mesAberto = d.mes))
          throw std::runtime_error("CGLA não abriu");
        cgla.SetIndexName(CGLA::TagDocLanc);  // the posting's order: nothing to switch per document
        documentos = std::make_unique<TDocumentosMes>(kEmpresa, kAno, TextoMes(d.mes), digitos,
                                                      &cgla, &cgsc);
      }
      const auto t0 = Relogio::now();
      for (const TEntrada& e : d.entradas) {
        const TConta& deb = plano.contas[size_t(e.debito)];
        const TConta& cred = plano.contas[size_t(e.credito)];
        cgla.AppendRecord({e.lanc, d.doc, e.data, QStringLiteral("00000"), deb.codigo,
                           cred.codigo, deb.acesso, deb.auxiliar, cred.acesso, cred.auxiliar,
                           Reais(e.centavos), e.codHist, e.hist, QString(), QString()});
      }
      const auto t1 = Relogio::now();
      documentos->Atualiza(d.doc, mdPosta);
      const double doc = JournalBenchSegundos(t1);
      tempos.lancamentos += std::chrono::duration<double>(t1 - t0).count();
      tempos.documentos += doc;
      tempos.lentoDoc = std::max(tempos.lentoDoc, doc);
    }
    documentos.reset();
    cgla.Close();
    cgsc.Close();
    const auto t2 = Relogio::now();
    lote.End();
    tempos.fimLote = JournalBenchSegundos(t2);
  }
  return JournalBenchSegundos(inicio);
}

struct TTemposPost {
  std::vector<double> porLancamento;  // seconds of each GravaLancamento
  long renumerados = 0;               // written under another number than proposed
  double processador = 0;             // processor seconds of ours
  double processadorSqlite = 0;       // and of SQLite's
};

// The post's two sides take turns by blocks of this many documents: a disk whose speed drifts
// (its cache's flushes, other programs' writes) weighs on both alike.
constexpr size_t kDocsPorVez = 20;

// Saves the documents [primeiro, fim) in mes, its month changed as the entry form changes it.
double GravaLancamentos(const TDocumento* primeiro, const TDocumento* fim,
                        const TPlanoBench& plano, std::unique_ptr<TMesLancamentos>& mes,
                        TTemposPost& tempos) {
  const auto inicio = Relogio::now();
  for (const TDocumento* doc = primeiro; doc != fim; ++doc) {
    const TDocumento& d = *doc;
    if (!mes || mes->Contexto().NumeroMes() != d.mes) {
      // As the entry form changes month: the year's context is read once, then only its month
      // changes, and only the month's files are opened again.
      TContextoMes ctx = mes ? mes->Contexto() : TContextoMes::DaEmpresa(kEmpresa, kAno, d.mes);
      ctx.Mes = TextoMes(d.mes);
      ctx.AtualizaDerivados = true;  // Atualizacao "0"
      if (mes)
        mes->MudaMes(ctx);
      else
        mes = std::make_unique<TMesLancamentos>(ctx);
    }
    for (const TEntrada& e : d.entradas) {
      const TConta& deb = plano.contas[size_t(e.debito)];
      const TConta& cred = plano.contas[size_t(e.credito)];
      TGravacaoLancamento g;
      g.Lancamento.LANC = e.lanc;
      g.Lancamento.DOC = d.doc;
      g.Lancamento.DATA = e.data;
      g.Lancamento.DEB = deb.codigo;
      g.Lancamento.CRED = cred.codigo;
      g.Lancamento.DEB_ACE = deb.acesso;
      g.Lancamento.DEB_AUX = deb.auxiliar;
      g.Lancamento.CRE_ACE = cred.acesso;
      g.Lancamento.CRE_AUX = cred.auxiliar;
      g.Lancamento.VALOR = Reais(e.centavos);
      g.Lancamento.CODHIST = e.codHist;
      g.Lancamento.HIST = e.hist;
      g.SomaInformada = Reais(d.Total());
      g.PartidaDobrada = false;
      const auto t0 = Relogio::now();
      const TResultadoGravacao r = GravaLancamento(*mes, g);
      tempos.porLancamento.push_back(JournalBenchSegundos(t0));
      if (r.Lanc != e.lanc) ++tempos.renumerados;
    }
  }
  return JournalBenchSegundos(inicio);
}

double Percentil(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// ---- SQLite ----

double EspelhoMake(const QString& arquivo, const TPlanoBench& plano,
                   const std::vector<TDocumento>& docs, std::unique_ptr<TEspelhoSQLite>& espelho) {
  for (const char* sufixo : {"", "-wal", "-shm", "-journal"}) QFile::remove(arquivo + sufixo);
  espelho = std::make_unique<TEspelhoSQLite>(arquivo, plano);
  espelho->CriaTabelas();
  const auto inicio = Relogio::now();
  espelho->Executa("BEGIN");
  for (const TDocumento& d : docs) espelho->GravaDocumento(d);
  espelho->Executa("COMMIT");
  return espelho->Ok() ? JournalBenchSegundos(inicio) : -1;
}

double EspelhoPost(const TDocumento* primeiro, const TDocumento* fim, TEspelhoSQLite& espelho) {
  const auto inicio = Relogio::now();
  for (const TDocumento* d = primeiro; d != fim; ++d)
    for (const TEntrada& e : d->entradas) espelho.GravaLancamento(*d, e);
  return espelho.Ok() ? JournalBenchSegundos(inicio) : -1;
}

// Both sides of the post, block by block; answers our seconds and puts SQLite's in sqlite.
double PostaAlternando(const QString& arquivo, const std::vector<TDocumento>& docs,
                       const TPlanoBench& plano, TTemposPost& tempos,
                       std::unique_ptr<TEspelhoSQLite>& espelho, double& sqlite) {
  if (!QFile::exists(arquivo)) throw std::runtime_error("SQLite: sem o banco que make grava");
  espelho = std::make_unique<TEspelhoSQLite>(arquivo, plano);
  espelho->ModoDuravel();
  std::unique_ptr<TMesLancamentos> mes;
  double nossa = 0;
  sqlite = 0;
  for (size_t i = 0; i < docs.size() && sqlite >= 0; i += kDocsPorVez) {
    const TDocumento* primeiro = docs.data() + i;
    const TDocumento* fim = docs.data() + std::min(docs.size(), i + kDocsPorVez);
    const double c0 = ProcessadorSegundos();
    nossa += GravaLancamentos(primeiro, fim, plano, mes, tempos);
    const double c1 = ProcessadorSegundos();
    const double s = EspelhoPost(primeiro, fim, *espelho);
    tempos.processador += c1 - c0;
    tempos.processadorSqlite += ProcessadorSegundos() - c1;
    sqlite = s < 0 ? -1 : sqlite + s;
  }
  const auto fecha = Relogio::now();
  const double c0 = ProcessadorSegundos();
  mes.reset();
  tempos.processador += ProcessadorSegundos() - c0;
  return nossa + JournalBenchSegundos(fecha);
}

int Uso() {
  std::fprintf(stderr, "uso: journal_bench make|post DIR N\n");
  ListaComandosBench("     ", "journal_bench");
  return 2;
}

// make and post.
int FazOuPosta(int argc, char** argv) {
  if (argc != 4) return Uso();
  const QString comando = QString::fromLocal8Bit(argv[1]);
  const QString dir = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
  const long n = std::strtol(argv[3], nullptr, 10);
  const bool make = comando == "make";
  if ((!make && comando != "post") || n <= 0) return Uso();

  // A box the posting shows would wait for a click: it is printed and answered instead.
  TCaixasNoTerminal caixas;

  const TPlanoBench plano = PlanoBench();
  QDir().mkpath(dir);
  if (make ? !FazArvore(dir, plano) : !AbreArvore(dir)) return 1;
  TdmMain dm;
  if (!AtivaEmpresa(kEmpresa) || !(DigitosGrau == DigitosBench())) {
    std::fprintf(stderr, "a empresa %s não ativa com o plano de 5 graus\n", kEmpresa);
    return 1;
  }

  long existentes = 0;
  const TNumeracao usados = LeNumeracao(existentes);
  if (!make && existentes == 0) {
    std::fprintf(stderr, "%s não tem lançamentos: faça a árvore com make\n", qPrintable(dir));
    return 1;
  }
  const std::vector<TDocumento> docs =
      GeraDocumentos(n, make ? 20250101u : 20250101u + uint32_t(existentes), plano, usados);
  std::printf("journal_bench %s: %ld entries in %zu documents over 12 months, %ld already in %s\n",
              qPrintable(comando), Contagem(docs), docs.size(), existentes, qPrintable(dir));
  std::fflush(stdout);

  // Counting the syncs replaces the system's fdatasync: only when asked.
  const bool contaSyncs = qEnvironmentVariableIsSet("JOURNAL_BENCH_SYNCS");
  if (contaSyncs) dbe::SetSyncFunction(&SyncContado);
  syncs = TSyncs();
  double nossa = -1;
  TTemposMake tm;
  TTemposPost tp;
  std::unique_ptr<TEspelhoSQLite> espelho;
  double sqlite = -1;
  try {
    nossa = make ? PostaDocumentos(docs, plano, tm)
                 : PostaAlternando(ArquivoSQLite(dir), docs, plano, tp, espelho, sqlite);
  } catch (const EDocumentoMes& e) {
    std::fprintf(stderr, "AtualizaDocumentoMes: %s\n", qPrintable(e.Mensagem()));
  } catch (const EPostagem& e) {
    std::fprintf(stderr, "GravaLancamento: %s\n", qPrintable(e.Mensagem()));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "erro: %s\n", e.what());
  }
  const TSyncs syncsNossa = syncs;
  if (nossa < 0) return 1;
  if (make) {
    std::printf("ours (entries appended, AtualizaDocumentoMes per document, one batch scope): "
                "%.0f entries/s (%ld in %.2f s: appending %.2f s, posting %.2f s, end of "
                "batch %.2f s; slowest document %.1f ms)\n",
                double(n) / nossa, n, nossa, tm.lancamentos, tm.documentos, tm.fimLote,
                tm.lentoDoc * 1000);
  } else {
    std::printf("ours (GravaLancamento, one durable operation each): %.0f entries/s (%ld in "
                "%.2f s; per entry median %.2f ms, p99 %.2f ms, max %.2f ms; %ld renumbered)\n",
                double(n) / nossa, n, nossa, Percentil(tp.porLancamento, 0.5) * 1000,
                Percentil(tp.porLancamento, 0.99) * 1000,
                Percentil(tp.porLancamento, 1.0) * 1000, tp.renumerados);
  }
  if (contaSyncs)
    std::printf("  file syncs: %ld (%.1f per entry), %.2f s waiting in them\n", syncsNossa.chamadas,
                double(syncsNossa.chamadas) / double(n), syncsNossa.segundos);
  std::fflush(stdout);

  if (make) sqlite = EspelhoMake(ArquivoSQLite(dir), plano, docs, espelho);
  if (sqlite < 0) {
    std::fprintf(stderr, "SQLite: %s\n",
                 espelho ? qPrintable(espelho->Erro()) : "sem o banco que make grava");
    return 1;
  }
  if (!make)
    std::printf("processor time per entry: ours %.0f us, SQLite %.0f us (ratio %.2f)\n",
                tp.processador / double(n) * 1e6, tp.processadorSqlite / double(n) * 1e6,
                tp.processadorSqlite > 0 ? tp.processador / tp.processadorSqlite : 0.0);
  std::printf(make ? "SQLite (one transaction, rollback journal, synchronous=FULL): "
                     "%.0f entries/s (%.2f s)\n"
                   : "SQLite (a transaction per entry, WAL, synchronous=FULL): "
                     "%.0f entries/s (%.2f s)\n",
              double(n) / sqlite, sqlite);

  const TConferencia c = ConfereArvore();
  const qint64 grau1 = espelho->DebitosGrau1();
  espelho.reset();
  std::printf("check: %ld entries, %ld balance rows (kind 1, every level), %ld documents, "
              "%ld differences; SQLite level-1 debits %s\n",
              c.lancamentos, c.linhasSaldo, c.documentos, c.diferencas,
              grau1 == c.totalCentavos ? "match" : "DIFFER");
  std::printf("VmHWM %ld kB\n", PicoMemoriaKb());
  std::printf("load average at the end %s\n", CargaBench());
  std::printf("ratio %.2f\n", nossa / sqlite);
  const bool ok = c.diferencas == 0 && grau1 == c.totalCentavos && !caixas.Houve() &&
                  c.lancamentos == existentes + n;
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  return MainBench(argc, argv, &FazOuPosta);
}
