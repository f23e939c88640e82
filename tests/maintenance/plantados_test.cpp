// Not the names anyone reported, but every name the program touches in the tree: a scenario
// (a table made, opened and posted to, a batch, a backup, a restore, a restore killed in its
// swap and finished by the next one) is run once under the tree's recorder; then, for each
// kind of name it opened, made, renamed or removed (every monthly table alike), a link to a
// file and to a folder outside the tree is planted there and the scenario runs again. Nothing outside the tree may change (names,
// contents, modes), and whatever was refused must have been said in Portuguese.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <chrono>
#include <map>
#include <set>

#include "arvore_teste.h"
#include "core/excecoes.h"
#include "maintenance/backup.h"
#include "maintenance/capturacopia.h"
#include "maintenance/restore.h"
#include "platform/db/field.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/dbetable.h"
#include "platform/dbe/swapjournal.h"
#include "platform/dbe/syncfile.h"
#include "platform/dbe/syncscope.h"
#include "platform/os/treepath.h"
#include "platform/ui/message_service.h"
#include "tests/common/posse_estacao.h"

namespace {

using platform::os::TTreeAct;

// What the user was told when a step failed, as the program shows it.
QString Dito(const std::exception& e) {
  if (const auto* r = dynamic_cast<const dbe::ERefusedName*>(&e))
    return QString::fromStdString(r->Message());
  return QString::fromUtf8(e.what());
}

// Words of the engines the user must never be shown for something planted.
bool Ingles(const QString& texto) {
  static const QRegularExpression palavras(
      QStringLiteral("\\b(cannot|failure|Corrupt|names|damaged|No such|Too many|is a link|"
                     "File|Index|Table|BufferSize)\\b"));
  return palavras.match(texto).hasMatch();
}

// Everything outside the tree: names, contents and modes.
std::map<QString, QByteArray> Fora(const QString& pasta) {
  std::map<QString, QByteArray> r;
  QDirIterator it(pasta, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString p = it.next();
    struct stat st {};
    ::lstat(QFile::encodeName(p).constData(), &st);
    QFile f(p);
    r[p] = (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray()) + ' ' +
           QByteArray::number(st.st_mode, 8);
  }
  return r;
}

// The kind of a name relative to the tree's root: the tables of the catalogue's CG family as
// one (CGLA01.DBF.lote and CGSC.DBF.lote alike), this process's number kept apart from another
// process's, numbers and random spellings as one.
QString Especie(QString rel) {
  rel.replace(QString::number(qint64(::getpid())), QStringLiteral("<eu>"));
  static const QRegularExpression tabela(QStringLiteral("(^|/)CG[A-Z]{2}[0-9]*(?=\\.)"));
  static const QRegularExpression sorteado(QStringLiteral("[0-9a-z]{8,}"));
  static const QRegularExpression numero(QStringLiteral("[0-9]{3,}"));
  rel.replace(tabela, QStringLiteral("\\1CG"));
  rel.replace(sorteado, QStringLiteral("#"));
  rel.replace(numero, QStringLiteral("#"));
  return rel;
}

// One run of the scenario in a fresh tree; plant prepares the tree first. Answers the texts the
// failed steps gave the user.
QStringList Cenario(const std::function<void(const TArvoreTeste&)>& plant) {
  TArvoreTeste arvore;
  const platform::os::TTreeRootsForTest raizes(arvore.Dados(), arvore.Raiz());
  const QString ano = arvore.Dados() + "0001/2005/";
  const QString copia = arvore.Tmp() + "CTBEMP-0001-2005.ZIP";
  QStringList ditos;
  TCaixasVistas caixas;
  auto passo = [&](const std::function<void()>& f) {
    try {
      f();
    } catch (const std::exception& e) {
      ditos << Dito(e);
    }
  };
  // The table the posts go to, made by the engine with its index.
  passo([&] {
    dbe::TTable t;
    t.SetDatabaseName(ano);
    t.SetTableName("SALDO.DBF");
    t.DBFFieldDefs().Add("CODIGO", 'C', 10);
    t.DBFFieldDefs().Add("VALOR", 'N', 10, 0);
    t.IndexDefs().Add("CODIGO", "CODIGO");
    t.CreateTable();
  });
  if (plant) plant(arvore);
  passo([&] {
    dbe::TTable t;
    t.SetDatabaseName(ano);
    t.SetTableName("SALDO.DBF");
    t.SetIndexName("CODIGO");
    t.Open();
    {
      dbe::TSyncScope post;
      for (int i = 0; i < 3; ++i) {
        t.Append();
        t.FieldByName("CODIGO")->SetAsString(QString::number(i));
        t.FieldByName("VALOR")->SetAsInteger(i);
        t.Post();
      }
    }
    dbe::TBatchScope lote;
    for (t.First(); !t.Eof(); t.Next()) {
      t.Edit();
      t.FieldByName("VALOR")->SetAsInteger(t.FieldByName("VALOR")->AsInteger() + 10);
      t.Post();
    }
  });
  passo([&] {
    GravaCopia(copia, ConteudoCopiaEmpresa("0001", "2005", 1, 12, TArvoreTeste::Catalogo()), {});
  });
  const auto restaura = [&] {
    const TAnaliseCopia a = AnalisaCopia(copia);
    if (!a.erro.isEmpty()) throw std::runtime_error(a.erro.toStdString());
    RestauraCopia(copia, a, {}, [](const QString&) { return true; }, {}, 1,
                  [](const QStringList&) { return false; });
  };
  passo(restaura);
  // A restore killed in the middle of its swap, finished by the next one.
  passo([&] {
    const pid_t filho = ::fork();
    if (filho == 0) {
      platform::os::SetTreeRecorder({});
      dbe::swapjournal_internal::AfterStep = [](int s) {
        if (s == 1) ::raise(SIGKILL);
      };
      try {
        restaura();
      } catch (...) {
      }
      ::_exit(0);
    }
    posse_teste::FimDe(filho);
    restaura();
  });
  for (const QString& t : caixas.textos) ditos << t;
  return ditos;
}

TEST(Plantados, ALinkAtEveryNameTheProgramTouchesLeadsNowhereOutsideTheTree) {
  dbe::SetSyncFunction([](int) { return 0; });
  // A link at a batch journal's name reads as a table being written: the backup waits for it
  // as for another station, and a run need not wait long to say so.
  const auto espera = DefineEsperaMaximaCopia(std::chrono::milliseconds(300));
  struct TRepoe {
    std::chrono::milliseconds espera;
    ~TRepoe() {
      DefineEsperaMaximaCopia(espera);
      dbe::SetSyncFunction(nullptr);
      platform::os::SetTreeRecorder({});
    }
  } repoe{espera};
  // The names, relative to the tree's root, of the first run.
  std::set<QString> nomes;
  {
    QString raiz;
    platform::os::SetTreeRecorder([&](TTreeAct, const QString& p) {
      raiz = platform::os::TreeGeneralRoot();
      if (raiz.isEmpty() || !p.startsWith(raiz + u'/')) return;
      const QString rel = p.mid(raiz.size() + 1);
      if (!rel.isEmpty()) nomes.insert(rel);
    });
    const QStringList ditos = Cenario({});
    platform::os::SetTreeRecorder({});
    ASSERT_TRUE(ditos.isEmpty()) << ditos.join(" | ").toStdString();
  }
  // The data folder itself may be a link (an office points it elsewhere): not planted.
  nomes.erase(QStringLiteral("CONTABIL"));
  // Names drawn at random each run (a station's record and log, a swap's parts, temporary
  // names) are never met again at the same spelling: tried all the same, they cost a run each.
  ASSERT_GT(nomes.size(), 20u);
  // One name of each kind: the program treats every monthly table of a folder alike, and a
  // name drawn at random is another spelling of the same kind.
  std::map<QString, QString> especies;
  for (const QString& rel : nomes) especies.emplace(Especie(rel), rel);

  QTemporaryDir outro;
  const QString fora = outro.path() + "/casa";
  ASSERT_TRUE(QDir().mkpath(fora + "/pasta"));
  TArvoreTeste::Grava(fora + "/.bashrc", "echo ola\n");
  TArvoreTeste::Grava(fora + "/pasta/dele.txt", "dele");
  const auto antes = Fora(fora);
  int tentados = 0;
  for (const auto& [especie, rel] : especies)
    for (const QString& alvo : {fora + "/.bashrc", fora + "/pasta"}) {
      ++tentados;
      const QStringList ditos = Cenario([&](const TArvoreTeste& a) {
        const QString nome = a.Raiz() + rel;
        QDir().mkpath(QFileInfo(nome).path());
        if (QFileInfo(nome).isDir() && !QFileInfo(nome).isSymLink())
          QDir(nome).removeRecursively();
        else
          QFile::remove(nome);
        ASSERT_EQ(::symlink(QFile::encodeName(alvo).constData(), QFile::encodeName(nome).constData()),
                  0);
      });
      EXPECT_EQ(Fora(fora), antes) << rel.toStdString() << " -> " << alvo.toStdString();
      for (const QString& d : ditos)
        EXPECT_FALSE(Ingles(d)) << rel.toStdString() << " -> " << alvo.toStdString() << ": "
                                << d.toStdString();
    }
  std::printf("[ plantados ] %d names seen, %d kinds, %d links planted\n", int(nomes.size()),
              int(especies.size()), tentados);
}

}  // namespace
