// A station killed (SIGKILL) at seeded points while it posts entries one by one, or while it
// posts a batch of documents as the import and the asset postings do: the next station to
// open the year finds the operation left under way, reprocesses its months before reading
// them and says so; every balance, document total, movement row and (for the posts) split row
// then equals a recomputation from the entries. Run on the local path and, in a process of its own, with
// ORBALISTRA_REDE=1 (the network file system's path).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <map>
#include <cstdlib>
#include <random>

#include "journal/documentos.h"
#include "core/estruturas.h"
#include "core/situacaomes.h"
#include "journal/reprocessa.h"
#include "platform/dbe/opmark.h"
#include "platform/dbe/redolog.h"
#include "platform/dbe/syncscope.h"
#include "platform/ui/message_service.h"
#include "tests/journal/estacao_morta.h"
#include "tests/journal/livro_teste.h"

using namespace livro;

namespace {

QString PastaDoAno() {
  return DiretorioDados + kEmpresa + u'/' + kAno + u'/';
}

// Where a station keeps the disk's image of each file it syncs, while a power cut is played.
QString sombra;

int SemSync(int fd) {
  // A kill leaves the page cache: syncs change nothing. For a power cut, what a sync put on the
  // disk is kept aside under the file's name.
  if (!sombra.isEmpty()) {
    const QString arquivo =
        QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd)).symLinkTarget();
    // Whole or not at all (a kill in the middle of the copy leaves the sync before it).
    const QString imagem = sombra + u'/' + QFileInfo(arquivo).fileName();
    QFile f(arquivo), disco(imagem + QStringLiteral(".novo"));
    if (f.open(QIODevice::ReadOnly) && disco.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
        disco.write(f.readAll()) == f.size() && disco.flush())
      ::rename(QFile::encodeName(disco.fileName()).constData(), QFile::encodeName(imagem).constData());
  }
  return 0;
}

// The boxes the recovering station shows.
class TAvisos : public platform::ui::Responder {
 public:
  platform::ui::MessageReply Answer(const platform::ui::MessageRequest& r) override {
    textos << r.text;
    return {platform::ui::mrOk, {}};
  }
  QStringList textos;
};

const QString kPares[][2] = {{kCaixa, kVendas},      {kBanco, kVendas},  {kAluguel, kCaixa},
                             {kClientes, kFornecedores}, {kImobilizado, kBanco}};

// The posting station: new entries in a few documents, and edits and deletions of entries on
// disk, each as the entry form saves it.
void EstacaoQuePosta(const TContextoMes& contexto, unsigned semente) {
  TMesLancamentos mes(contexto);
  std::mt19937 rng(semente);
  for (int i = 0; i < 8; ++i) {
    PostagemAoAcaso(mes, rng);
  }
}

// The batch station: in one batch scope, documents of March and April appended to the month's
// entries and posted through TDocumentosMes, as the import and the asset postings run it.
void EstacaoEmLote(const TContextoMes& contexto, unsigned semente) {
  std::mt19937 rng(semente);
  dbe::TBatchScope lote;
  for (int mes : {3, 4}) {
    TZrTable cgla;
    if (!AbreLancamentosMes(cgla, kEmpresa, kAno, mes)) _exit(4);
    const int primeiro = ProximoLancamento(PastaDoAno(), TextoMes(mes)).toInt();
    TDocumentosMes documentos(kEmpresa, kAno, TextoMes(mes), contexto.Digitos, &cgla);
    int n = primeiro;
    for (int d = 0; d < 4; ++d) {
      const QString doc = QString("%1").arg(700 + int(rng() % 1000), 5, 10, QChar('0'));
      documentos.Atualiza(doc, mdEstorna);  // posted again below with its new entries
      for (int e = 0; e < 4; ++e) {
        const auto& par = kPares[rng() % 5];
        TLancamento l;
        l.LANC = QString("%1").arg(n++, 5, 10, QChar('0'));
        l.DOC = doc;
        l.DATA = QDate(2025, mes, 1 + int(rng() % 28));
        l.DEB = par[0];
        l.CRED = par[1];
        l.VALOR = 1 + double(rng() % 100000) / 100.0;
        l.CODHIST = "00001";
        AcrescentaSemPostar(cgla, l);
      }
      documentos.Atualiza(doc, mdPosta);
    }
  }
  lote.End();
}

// The same batch with its holds committed every few steps: a kill finds documents committed
// and one under way. The caller names nothing; the batch's units keep each document whole.
void EstacaoEmLoteFatiada(const TContextoMes& contexto, unsigned semente) {
  dbe::SetHoldSliceSteps(3);
  EstacaoEmLote(contexto, semente);
}

// The batch's documents (numbers from 700) of a month whose entries are not a whole number of
// the station's documents (four entries each), with how many they have.
std::map<QString, int> DocumentosPartidos(int mes) {
  std::map<QString, int> n;
  for (const TLancamento& l : LeLancamentos(mes))
    if (l.DOC.toInt() >= 700) ++n[l.DOC];
  std::erase_if(n, [](const auto& d) { return d.second % 4 == 0; });
  return n;
}

class OperacaoInterrompida : public TLivroTeste {
 protected:
  void SetUp() override {
    TLivroTeste::SetUp();
    dbe::SetSyncFunction(&SemSync);
    anterior_ = dbe::opmark::SetHandler(nullptr);
    InstalaRecuperacaoOperacoes();
    respondedor_ = platform::ui::SetResponder(&avisos_);
    // Entries on these accounts are split by their shares as they are posted.
    Rateio(kAluguel, {{"0001", 60}, {"0002", 40}});
    Rateio(kCaixa, {{"0001", 33.33}, {"0002", 33.33}, {"0003", 33.34}});
    DefineRacc("S");
    for (int mes : {3, 4}) AbreMes(mes).reset();  // the month files made before any station
  }
  void TearDown() override {
    platform::ui::SetResponder(respondedor_);
    dbe::opmark::SetHandler(anterior_);
    dbe::SetSyncFunction(nullptr);
  }

  // Runs the station once to its end (how many changes to files it makes), then kills it at
  // kills of those changes drawn from the seeds, the last two after its end; after each kill this
  // process opens the year as the next station and checks the months against the entries.
  // corte: each kill is taken for a power cut: each of the year's files is found as the page
  // cache had it or as its last sync left it on the disk (as before the station ran when the
  // station never synced it), and the next open is of another boot.
  void MataEmMomentosAleatorios(void (*estacao)(const TContextoMes&, unsigned), int mortes,
                                std::vector<int> meses, bool rateio, bool corte = false,
                                bool documentosInteiros = false) {
    const TContextoMes contexto = Contexto();
    long mudancas = 0;
    int interrompidas = 0;
    for (int rodada = -1; rodada < mortes; ++rodada) {
      SCOPED_TRACE(testing::Message() << "round " << rodada);
      std::map<QString, QByteArray> antes;
      const QString disco = QDir::temp().filePath(QStringLiteral("disco-%1").arg(rodada));
      if (corte) {
        for (const QFileInfo& f : QDir(PastaDoAno()).entryInfoList(QDir::Files | QDir::Hidden)) {
          QFile a(f.filePath());
          if (a.open(QIODevice::ReadOnly)) antes[f.fileName()] = a.readAll();
        }
        QDir(disco).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(disco));
        sombra = disco;
      }
      bool ok = false;
      const long matar = estacao::MomentoDaMorte(rodada, mortes, mudancas);
      const long feitas = estacao::Roda(
          [&] { estacao(contexto, unsigned(rodada + 2) * 7919u); }, matar, ok);
      ASSERT_TRUE(ok) << "the station failed";
      if (rodada < 0) mudancas = feitas;
      if (corte) {
        sombra.clear();
        // Written back in place (the files keep their identity, as after a cut): about half of
        // them lose what the station wrote since their last sync.
        std::mt19937 perde(unsigned(rodada) * 31u + 7u);
        for (const QFileInfo& atual : QDir(PastaDoAno()).entryInfoList(QDir::Files | QDir::Hidden)) {
          if (perde() % 2) continue;
          QFile sincronizado(disco + u'/' + atual.fileName());
          QByteArray bytes;
          if (sincronizado.open(QIODevice::ReadOnly))
            bytes = sincronizado.readAll();
          else if (antes.count(atual.fileName()))
            bytes = antes[atual.fileName()];
          else
            continue;  // made by the station and never synced: kept, as its folder entry may be
          QFile f(atual.filePath());
          ASSERT_TRUE(f.open(QIODevice::ReadWrite));
          ASSERT_TRUE(f.resize(bytes.size()));
          ASSERT_EQ(f.write(bytes), bytes.size());
        }
        QDir(disco).removeRecursively();
        dbe::redolog::SetClockForTest("outra inicializacao " + std::to_string(rodada), 0);
      }

      avisos_.textos.clear();
      for (int mes : meses) {
        auto m = AbreMes(Contexto(mes));  // the first open repairs what the kill left
        const TDerivados disco = LeDerivados(mes);
        const TDerivados calculado = RecalculaDerivados(*m);
        EXPECT_EQ(disco.saldos, calculado.saldos) << "month " << mes;
        EXPECT_EQ(disco.totais, calculado.totais) << "month " << mes;
        EXPECT_EQ(disco.movimento, calculado.movimento) << "month " << mes;
        if (rateio) {
          EXPECT_EQ(LeRateio(mes), RecalculaRateio(*m)) << "month " << mes;
        }
        EXPECT_FALSE(MesPrecisaReprocessar(kEmpresa, kAno, mes)) << "month " << mes;
        if (documentosInteiros) {
          for (const auto& [doc, n] : DocumentosPartidos(mes))
            ADD_FAILURE() << "month " << mes << ": document " << doc.toStdString() << " has "
                          << n << " entries";
        }
      }
      ASSERT_LE(avisos_.textos.size(), 1);
      if (!avisos_.textos.isEmpty()) {
        ++interrompidas;
        EXPECT_TRUE(avisos_.textos[0].contains("foi interrompida antes de terminar"))
            << avisos_.textos[0].toStdString();
        EXPECT_TRUE(avisos_.textos[0].contains("foram reprocessados")) << avisos_.textos[0].toStdString();
      }
      // The dead station's record is gone; this one's own (of its repair) is empty.
      const QString pasta = QDir(PastaDoAno()).absolutePath();
      const QString proprio = QFileInfo(dbe::opmark::OwnRecord(pasta)).fileName();
      QStringList registros = QDir(pasta).entryList({QLatin1String(dbe::kOpMarkPrefix) + u'*'},
                                                    QDir::Files | QDir::Hidden);
      registros.removeAll(proprio);
      EXPECT_TRUE(registros.isEmpty()) << registros.join(u' ').toStdString();
      if (corte) {
        dbe::redolog::SetClockForTest("", 0);
        continue;  // this station's own record may be of the boot just simulated
      }
      EXPECT_TRUE(dbe::opmark::Named(dbe::opmark::OwnRecord(pasta)).isEmpty());
    }
    std::printf("kills: %d, %d of them in the middle of an operation\n", mortes, interrompidas);
    EXPECT_GT(interrompidas, 0);
  }

  // Runs this very test again in a process of its own on the network file system's path.
  static void NoCaminhoDeRede() {
    if (qgetenv("ORBALISTRA_REDE") == "1") return;
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ORBALISTRA_REDE", "1");
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QStringLiteral("/proc/self/exe"),
            {QStringLiteral("--gtest_filter=%1.%2").arg(info->test_suite_name(), info->name())});
    ASSERT_TRUE(p.waitForFinished(600000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
  }

  TAvisos avisos_;
  platform::ui::Responder* respondedor_ = nullptr;
  dbe::opmark::THandler anterior_ = nullptr;
};

// The sanitizer build walks the same paths for memory faults with a few kills spread over the
// run (estacao_morta.h): each of its rounds costs some ten times a Release round, and the
// Release build runs them all.
constexpr int kMortes = estacao::Rodadas(52, 3);
constexpr int kCortes = estacao::Rodadas(kMortes / 2, 3);

TEST_F(OperacaoInterrompida, APostingStationKilledAtAnyMomentLeavesMonthsThatAgreeWithTheirEntries) {
  MataEmMomentosAleatorios(&EstacaoQuePosta, kMortes, {3}, true);
  NoCaminhoDeRede();
}

TEST_F(OperacaoInterrompida, APowerCutThatKeptPartOfAPostingStationsWritesLeavesMonthsThatAgree) {
  MataEmMomentosAleatorios(&EstacaoQuePosta, kCortes, {3}, true, true);
  NoCaminhoDeRede();
}

TEST_F(OperacaoInterrompida, ABatchOfDocumentsKilledAtAnyMomentLeavesMonthsThatAgreeWithTheirEntries) {
  MataEmMomentosAleatorios(&EstacaoEmLote, kMortes, {3, 4}, false);
  NoCaminhoDeRede();
}

// A caller that names nothing: whatever the moment of the kill, each of its documents is there
// with all its entries or with none. A suite of its own: CI runs each suite as one process.
using LoteInterrompido = OperacaoInterrompida;

TEST_F(LoteInterrompido, ABatchOfDocumentsKilledAtAnyMomentLeavesEachDocumentWholeOrNotAtAll) {
  MataEmMomentosAleatorios(&EstacaoEmLoteFatiada, kMortes, {3, 4}, false, false, true);
  NoCaminhoDeRede();
}

}  // namespace
