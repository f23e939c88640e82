// What one member of an office plants in the shared tree (a link at a journal's name, a swap
// journal, a redo log or a record of operations naming files outside the tree) never leads
// another member's station to write, rename or hand over a file outside it: the station
// refuses, and the victim's file is as it was.
#include <fcntl.h>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>

#include "platform/db/field.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/dbetable.h"
#include "platform/dbe/folderhold.h"
#include "platform/dbe/holdjournal.h"
#include "platform/dbe/opmark.h"
#include "platform/dbe/redolog.h"
#include "platform/dbe/swapjournal.h"
#include "tests/common/membros.h"
#include "zip/crc32.h"

namespace dbe {
namespace {

using membros::Estado;

// Ids of no real user, these tests' own.
constexpr gid_t kGrupo = 7680;
constexpr uid_t kInvasor = 7681, kVitima = 7682;

// Exit codes of the victim's station.
constexpr int kFeito = 0, kRecusado = 10, kOutroErro = 11;

int Resultado(const std::function<void()>& trabalho) {
  try {
    trabalho();
    return kFeito;
  } catch (const ERefusedName& e) {
    // Named to the user, in Portuguese.
    return std::strstr(e.what(), "names") && e.Message().find("foi recusado") != std::string::npos
               ? kRecusado
               : kOutroErro;
  } catch (const std::exception& e) {
    fprintf(stderr, "station: %s\n", e.what());
    return kOutroErro;
  }
}

// Written as the office's files are, for every member to read and write.
bool Escreve(const QString& caminho, const QByteArray& bytes) {
  QFile f(caminho);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() &&
         f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                          QFile::WriteGroup);
}

class Plantados : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "acting as two system users needs root";
    escritorio_ = std::make_unique<membros::TEscritorio>(kGrupo, kInvasor, kVitima);
    escritorio_->Privado(QStringLiteral("segredo"), "privado\n");
  }
  QString Dados() const { return escritorio_->dados; }
  QString Casa() const { return escritorio_->casa; }
  int ComoInvasor(const std::function<int()>& f) { return escritorio_->Como(kInvasor, 022, f); }
  int ComoVitima(const std::function<int()>& f) { return escritorio_->Como(kVitima, 022, f); }
  // The link planted by the other member.
  void Liga(const QString& nome, const QString& alvo) {
    ASSERT_EQ(ComoInvasor([&] {
                return ::symlink(QFile::encodeName(alvo).constData(),
                                 QFile::encodeName(nome).constData());
              }),
              0);
  }
  std::unique_ptr<membros::TEscritorio> escritorio_;
};

// A batch's rollback journal and a swap's journal are made at predictable names: a link there
// into the victim's home, to a file missing (a login script to be) or there (a private one).
TEST_F(Plantados, ALinkAtAJournalsNameIsNeverFollowed) {
  const struct {
    const char* diario;  // which journal
    const char* alvo;    // in the victim's home
  } casos[] = {{"lote", ".bash_profile"}, {"lote", "segredo"},
               {"troca", ".bash_profile"}, {"troca", "segredo"}};
  for (const auto& c : casos) {
    const QString tabela = Dados() + QStringLiteral("/CGMM01.DBF");
    const bool lote = std::strcmp(c.diario, "lote") == 0;
    const QString nome = lote ? HoldJournalPath(tabela)
                              : Dados() + u'/' + QLatin1String(kSwapJournalName) +
                                    QStringLiteral(".novo");
    const QString alvo = Casa() + u'/' + QLatin1String(c.alvo);
    const QByteArray antes = Estado(alvo);
    Liga(nome, alvo);
    const int codigo = ComoVitima([&] {
      return Resultado([&] {
        if (!Escreve(tabela, QByteArray(600, 'x'))) throw std::runtime_error("table");
        if (lote) {
          const int fd = ::open(QFile::encodeName(tabela).constData(), O_RDWR);
          THoldJournal hold;
          hold.Begin(HoldJournalPath(tabela), fd, -1);
          hold.Abandon();
          ::close(fd);
        } else {
          if (!Escreve(tabela + QStringLiteral(".copia"), "y")) throw std::runtime_error("copy");
          TFileSwap swap(Dados());
          swap.Add(tabela, tabela + QStringLiteral(".copia"));
          swap.Arm();
          swap.Disarm();
        }
      });
    });
    EXPECT_EQ(codigo, kFeito) << c.diario << ' ' << c.alvo;
    EXPECT_EQ(Estado(alvo), antes) << c.diario << ' ' << c.alvo;
    ::unlink(QFile::encodeName(nome).constData());
    QFile::remove(tabela);
  }
}

// A table made where a link was planted at its data or index file's name: the link is refused
// or removed, never written through.
TEST_F(Plantados, ATableMadeAtALinkedNameNeverWritesThroughIt) {
  for (const char* arquivo : {"CGLA13.DBF", "CGLA13.MDX", "CGLA13.DBT"}) {
    const QString segredo = Casa() + QStringLiteral("/segredo");
    const QByteArray antes = Estado(segredo);
    Liga(Dados() + u'/' + QLatin1String(arquivo), segredo);
    ComoVitima([&] {
      return Resultado([&] {
        TTable t;
        t.SetDatabaseName(Dados());
        t.SetTableName(QStringLiteral("CGLA13"));
        t.DBFFieldDefs().Add("CODIGO", 'C', 10);
        t.DBFFieldDefs().Add("TEXTO", 'M', 10);
        t.IndexDefs().Add("CODIGO", "CODIGO");
        t.CreateTable();
      });
    });
    EXPECT_EQ(Estado(segredo), antes) << arquivo;
    for (const char* f : {"CGLA13.DBF", "CGLA13.MDX", "CGLA13.DBT"})
      ::unlink(QFile::encodeName(Dados() + u'/' + QLatin1String(f)).constData());
  }
}

// The folder's hold file linked into the victim's home: the victim's hold replaces the link
// with a hold file of the tree, and holds.
TEST_F(Plantados, ALinkAtTheHoldFileIsReplacedNotFollowed) {
  const QString uso = Dados() + u'/' + QLatin1String(kHoldFileName);
  const QString segredo = Casa() + QStringLiteral("/segredo");
  const QByteArray antes = Estado(segredo);
  Liga(uso, segredo);
  EXPECT_EQ(ComoVitima([&] {
              return Resultado([&] {
                TFolderHold hold({Dados()});
                if (!HeldNow(Dados())) throw std::runtime_error("not held");
              });
            }),
            kFeito);
  EXPECT_EQ(Estado(segredo), antes);
  EXPECT_TRUE(QFileInfo(uso).isFile() && !QFileInfo(uso).isSymLink());
}

// A five-line swap journal planted beside the tables names a file of the victim's home, by a
// climb out of the tree or by its absolute path, in each of its three places; the victim's
// first open of the folder refuses it and names it, and moves nothing.
TEST_F(Plantados, ASwapJournalNamingFilesOutsideItsFolderIsRefused) {
  const QString bashrc = Casa() + QStringLiteral("/.bashrc");
  const QString falso = Dados() + QStringLiteral("/falso");
  const QByteArray subida = "../casa/.bashrc";
  const QByteArray absoluto = QFile::encodeName(bashrc);
  const struct {
    QByteArray alvo, novo, aparte;
  } casos[] = {{subida, "falso", "CGPC.troca-ant"},
               {absoluto, "falso", "CGPC.troca-ant"},
               {"CGPC.DBF", subida, "CGPC.troca-ant"},
               {"CGPC.DBF", "falso", absoluto},
               {"CGPC.DBF", "falso", "../casa/aparte"},
               {"CGPC.DBF", "sub/falso", "CGPC.troca-ant"},
               {"sub/../CGPC.DBF", "falso", "CGPC.troca-ant"},
               {"CGPC.DBF", "falso", ".."}};
  escritorio_->Privado(QStringLiteral(".bashrc"), "echo ola\n");
  ASSERT_TRUE(MakeSharedPath(Dados() + QStringLiteral("/sub")));
  // Each in both formats: an earlier version's, and the one a swap of several folders writes.
  for (const auto& c : casos)
  for (const bool primeiro : {true, false}) {
    const QByteArray antes = Estado(bashrc);
    const QString diario = Dados() + u'/' + QLatin1String(kSwapJournalName);
    ASSERT_EQ(ComoInvasor([&] {
                const QByteArray passo =
                    "S 1\t" + c.alvo + '\t' + c.novo + '\t' + c.aparte + "\nFIM\n";
                const QByteArray texto = primeiro
                                             ? "ORBALISTRA TROCA 1\nK 0\n" + passo
                                             : "ORBALISTRA TROCA 2\nI 7\nR\nK 0\n" + passo + "VALE\n";
                return Escreve(falso, "rm -rf ~\n") && Escreve(Dados() + "/CGPC.DBF", "t") &&
                               Escreve(diario, texto)
                           ? 0
                           : 1;
              }),
              0);
    EXPECT_EQ(ComoVitima([&] { return Resultado([&] { RecoverSwap(Dados()); }); }), kRecusado)
        << c.alvo.constData() << ' ' << c.novo.constData() << ' ' << c.aparte.constData() << ' '
        << primeiro;
    EXPECT_EQ(Estado(bashrc), antes);
    EXPECT_FALSE(QFile::exists(Casa() + QStringLiteral("/aparte")));
    EXPECT_FALSE(QFile::exists(Casa() + "/" + QLatin1String(kHoldFileName)));
    EXPECT_TRUE(QFile::exists(diario)) << "left for someone to look at";
    ::unlink(QFile::encodeName(diario).constData());
  }
}

// A swap whose new files were made in a staging folder beside the company's (a restore's),
// cut short by its station: the journal names only the company's own files (the new ones were
// moved in before it was committed), and the next station carries it out.
TEST_F(Plantados, ASwapStagedInAnotherFolderOfTheTreeIsCarriedOut) {
  const QString empresa = Dados() + QStringLiteral("/0001");
  const QString preparo = Dados() + QStringLiteral("/.preparo/novos/0001");
  ASSERT_TRUE(MakeSharedPath(empresa) && MakeSharedPath(preparo));
  ASSERT_TRUE(Escreve(empresa + "/CGPC.DBF", "velho") && Escreve(preparo + "/CGPC.DBF", "novo"));
  // The staging folder is held by its run: it has a hold file, the tree's root may not.
  ASSERT_TRUE(Escreve(Dados() + QStringLiteral("/.preparo/") + QLatin1String(kHoldFileName), ""));
  {
    TFileSwap swap(empresa);
    swap.Add(empresa + "/CGPC.DBF", preparo + "/CGPC.DBF");
    swap.Arm();  // as a station that died with it armed
  }
  QFile j(empresa + u'/' + QLatin1String(kSwapJournalName));
  ASSERT_TRUE(j.open(QIODevice::ReadOnly));
  for (const QByteArray& linha : j.readAll().split('\n'))
    EXPECT_FALSE(linha.contains('/')) << linha.constData();
  EXPECT_TRUE(RecoverSwap(empresa));
  QFile f(empresa + "/CGPC.DBF");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "novo");
}

// A swap of several folders found from the folder a station opens goes up one folder at a
// time while each journal above is of the same swap and names the folder below. The other
// member plants such a chain from a folder of the tree up to a folder open to every user (a
// shared /tmp) holding a file of the victim: refused, the file stays, the journals too. And a
// part naming a folder below by a link, a climb or a path is refused.
TEST_F(Plantados, ASwapsChainOfJournalsIsRefusedWhereItLeadsOutOfTheTree) {
  const QString publica = QFileInfo(Dados()).path() + QStringLiteral("/publica");
  const QString arvore = publica + QStringLiteral("/arvore");
  ASSERT_TRUE(QDir().mkpath(arvore));
  ::chmod(QFile::encodeName(publica).constData(), 01777);
  ::chown(QFile::encodeName(arvore).constData(), 0, kGrupo);
  ::chmod(QFile::encodeName(arvore).constData(), 02770);
  const QString dele = publica + QStringLiteral("/dele");
  ASSERT_EQ(ComoVitima([&] { return Escreve(dele, "da vitima\n") ? 0 : 1; }), 0);
  const QByteArray antes = Estado(dele);
  const QString acima = publica + u'/' + QLatin1String(kSwapJournalName);
  const QString parte = arvore + u'/' + QLatin1String(kSwapJournalName) + QStringLiteral(".7");
  ASSERT_EQ(ComoInvasor([&] {
              return Escreve(publica + "/falso", "do invasor\n") &&
                             Escreve(acima, "ORBALISTRA TROCA 2\nI 7\nR\nK 0\nD arvore\n"
                                            "S 1\tdele\tfalso\tdele.troca-ant\nFIM\nVALE\n") &&
                             Escreve(parte, "ORBALISTRA TROCA 2\nI 7\nP\nK 0\nFIM\n")
                         ? 0
                         : 1;
            }),
            0);
  EXPECT_EQ(ComoVitima([&] { return Resultado([&] { RecoverSwap(arvore); }); }), kRecusado);
  EXPECT_EQ(Estado(dele), antes);
  EXPECT_TRUE(QFile::exists(acima) && QFile::exists(parte));

  // Down from a root of the tree: a folder below named by a link into the victim's home, by a
  // climb, by an absolute path or by a path.
  ASSERT_EQ(ComoInvasor([&] {
              return ::symlink(QFile::encodeName(Casa()).constData(),
                               QFile::encodeName(Dados() + "/ligada").constData());
            }),
            0);
  escritorio_->Privado(QStringLiteral(".bashrc"), "echo ola\n");
  const QString bashrc = Casa() + QStringLiteral("/.bashrc");
  const QByteArray antesBashrc = Estado(bashrc);
  const QString raiz = Dados() + u'/' + QLatin1String(kSwapJournalName);
  for (const QByteArray& abaixo : {QByteArray("ligada"), QByteArray(".."), QByteArray("../casa"),
                                   QFile::encodeName(Casa()), QByteArray("sub/x")}) {
    ASSERT_EQ(ComoInvasor([&] {
                return Escreve(raiz, "ORBALISTRA TROCA 2\nI 7\nR\nK 0\nD " + abaixo +
                                         "\nFIM\nVALE\n")
                           ? 0
                           : 1;
              }),
              0);
    EXPECT_EQ(ComoVitima([&] { return Resultado([&] { RecoverSwap(Dados()); }); }), kRecusado)
        << abaixo.constData();
    EXPECT_EQ(Estado(bashrc), antesBashrc);
    EXPECT_FALSE(QFile::exists(Casa() + u'/' + QLatin1String(kSwapJournalName)));
    EXPECT_FALSE(QFile::exists(Casa() + u'/' + QLatin1String(kHoldFileName)));
  }
}

// A journal deep in the tree climbing past its root to a folder open to every member (a shared
// /tmp), where the other member planted a hold file: the victim's own file there stays.
TEST_F(Plantados, ASwapJournalClimbingPastTheTreeIsRefusedWhateverHoldsItFinds) {
  const QString fundo = Dados() + QStringLiteral("/a/b/c");
  const QString publica = QFileInfo(Dados()).path() + QStringLiteral("/publica");
  ASSERT_TRUE(MakeSharedPath(fundo) && QDir().mkpath(publica));
  ::chmod(QFile::encodeName(publica).constData(), 01777);
  const QString dele = publica + QStringLiteral("/dele");
  ASSERT_EQ(ComoVitima([&] { return Escreve(dele, "da vitima\n") ? 0 : 1; }), 0);
  const QByteArray antes = Estado(dele);
  const QString diario = fundo + u'/' + QLatin1String(kSwapJournalName);
  ASSERT_EQ(ComoInvasor([&] {
              const QByteArray texto =
                  "ORBALISTRA TROCA 1\nK 0\nS 1\t../../../../publica/dele\t"
                  "../../../../publica/falso\t../../../../publica/aparte\nFIM\n";
              return Escreve(publica + "/" + QLatin1String(kHoldFileName), "") &&
                             Escreve(publica + "/falso", "do invasor\n") &&
                             Escreve(diario, texto)
                         ? 0
                         : 1;
            }),
            0);
  EXPECT_EQ(ComoVitima([&] { return Resultado([&] { RecoverSwap(fundo); }); }), kRecusado);
  EXPECT_EQ(Estado(dele), antes);
}

// A redo log, in its format, whose one write names a file of the victim's home; a header of
// another folder makes the replay look files up by name.
QByteArray LogPlantado(const QByteArray& nome, const QByteArray& bytes) {
  auto le = [](QByteArray& out, uint64_t v, int n) {
    for (int i = 0; i < n; ++i) out += char(i < 8 ? (v >> (8 * i)) & 0xff : 0);
  };
  QByteArray head = "ORDIARIO";
  le(head, 1, 4);   // generation
  le(head, 0, 8);   // checkpoint
  le(head, 0, 8);   // base
  le(head, 99, 8);  // the folder's inode and birth: another folder's
  le(head, 99, 8);
  head.resize(4096, '\0');
  QByteArray body;
  le(body, 1, 8);  // time
  body += char(1);  // a write
  le(body, 0, 16);  // inode and birth
  body += char(nome.size());
  body += nome;
  le(body, 0, 8);  // at
  le(body, uint64_t(bytes.size()), 4);
  body += bytes;
  QByteArray frame = "ORRF";
  le(frame, 1, 4);
  le(frame, uint64_t(body.size()), 4);
  frame += body;
  const uint32_t crc =
      ~zip::Crc32Update(zip::Crc32Update(0xFFFFFFFFu, frame.constData() + 4, 8), body.constData(),
                        size_t(body.size()));
  le(frame, crc, 4);
  QByteArray log = head + frame;
  log.resize(kRedoLogFirst, '\0');
  return log;
}

TEST_F(Plantados, ARedoLogNamingFilesOutsideItsFolderIsRefused) {
  const QString segredo = Casa() + QStringLiteral("/segredo");
  for (const QByteArray& nome : {QByteArray("../casa/segredo"), QFile::encodeName(segredo)}) {
    const QByteArray antes = Estado(segredo);
    const QString log = Dados() + u'/' + QLatin1String(kRedoLogPrefix) + QStringLiteral("plantado");
    ASSERT_EQ(ComoInvasor([&] { return Escreve(log, LogPlantado(nome, "echo invadido\n")) ? 0 : 1; }),
              0);
    EXPECT_EQ(ComoVitima([&] { return Resultado([&] { redolog::Checkpoint(Dados(), true); }); }),
              kRecusado)
        << nome.constData();
    EXPECT_EQ(Estado(segredo), antes);
    ::unlink(QFile::encodeName(log).constData());
  }
}

// A redo log naming a plain file of the folder that the other member made a link into the
// victim's home; and a log that is itself such a link. Neither is written through.
TEST_F(Plantados, ARedoLogNeverWritesThroughALinkAtTheNameItHoldsOrAtItsOwn) {
  const QString segredo = Casa() + QStringLiteral("/segredo");
  const QByteArray antes = Estado(segredo);
  const QString log = Dados() + u'/' + QLatin1String(kRedoLogPrefix) + QStringLiteral("plantado");
  Liga(Dados() + QStringLiteral("/CGPC.DBF"), segredo);
  ASSERT_EQ(ComoInvasor([&] { return Escreve(log, LogPlantado("CGPC.DBF", "echo invadido\n")) ? 0 : 1; }),
            0);
  ComoVitima([&] { return Resultado([&] { redolog::Checkpoint(Dados(), true); }); });
  EXPECT_EQ(Estado(segredo), antes);
  ::unlink(QFile::encodeName(log).constData());
  ::unlink(QFile::encodeName(Dados() + QStringLiteral("/CGPC.DBF")).constData());

  // The log's own name linked to a log-shaped file of the victim's.
  escritorio_->Privado(QStringLiteral("diario"), LogPlantado("CGPC.DBF", "x"));
  const QString dele = Casa() + QStringLiteral("/diario");
  const QByteArray antesDele = Estado(dele);
  Liga(log, dele);
  ComoVitima([&] {
    return Resultado([&] {
      if (!Escreve(Dados() + QStringLiteral("/CGPC.DBF"), QByteArray(600, 'x')))
        throw std::runtime_error("table");
      redolog::Checkpoint(Dados(), true);
    });
  });
  EXPECT_EQ(Estado(dele), antesDele);
  ::unlink(QFile::encodeName(log).constData());
  ::unlink(QFile::encodeName(Dados() + QStringLiteral("/CGPC.DBF")).constData());
}

// A record of operations under way, as a killed station leaves it, naming files outside: the
// names are refused (never handed on to a repair), the record's own tables still repaired.
TEST_F(Plantados, ARecordOfOperationsNamingFilesOutsideItsFolderIsRefused) {
  const QString segredo = Casa() + QStringLiteral("/segredo");
  for (const QByteArray& nome : {QByteArray("../casa/segredo"), QFile::encodeName(segredo)}) {
    const QByteArray antes = Estado(segredo);
    const QString registro = Dados() + u'/' + QLatin1String(kOpMarkPrefix) + QStringLiteral("1.x");
    ASSERT_EQ(ComoInvasor([&] {
                const QByteArray corpo = nome + '\n';
                QByteArray bytes = "ORBOBRA1";
                for (int i = 0; i < 4; ++i) bytes += char((corpo.size() >> (8 * i)) & 0xff);
                return Escreve(registro, bytes + corpo) ? 0 : 1;
              }),
              0);
    EXPECT_EQ(ComoVitima([&] { return Resultado([&] { opmark::Recover(Dados()); }); }), kFeito)
        << nome.constData();
    EXPECT_EQ(Estado(segredo), antes);
    ::unlink(QFile::encodeName(registro).constData());
  }
}

}  // namespace
}  // namespace dbe
