// Not the names anyone reported, but every name the program touches in the tree: a scenario
// (a table made, opened and posted to, a batch, a backup, a restore, a restore killed in its
// swap and finished by the next one; then in a company's books, entries posted, a month's and
// the year's closing, a carry-over killed in its swap, recovered by the next open and run
// whole) is run once under the tree's recorder; then, for each kind of name it opened, made,
// renamed or removed (every monthly table alike), a link to a file and to a folder outside the
// tree is planted there and the part of the scenario in that tree runs again. Nothing outside
// the tree may change (names, contents, modes), and whatever was refused must have been said
// in Portuguese. A last run under strace finds what the program touches in the tree without
// the recorder seeing it (a name no link was planted at).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <chrono>
#include <map>
#include <set>

#include "arvore_teste.h"
#include "core/excecoes.h"
#include "core/zrtable.h"
#include "journal/transferencia.h"
#include "maintenance/backup.h"
#include "maintenance/capturacopia.h"
#include "maintenance/reindexa.h"
#include "maintenance/restore.h"
#include "platform/db/field.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/dbetable.h"
#include "platform/dbe/opmark.h"
#include "platform/dbe/swapjournal.h"
#include "platform/dbe/syncfile.h"
#include "platform/dbe/syncscope.h"
#include "platform/os/treepath.h"
#include "platform/ui/message_service.h"
#include "registers/empresas.h"
#include "tests/common/morte_contada.h"
#include "tests/common/posse_estacao.h"
#include "tests/journal/encerramento_teste.h"

namespace {

using platform::os::TTreeAct;

// The two trees of the scenario: the backup's, and the company books' of the journal.
enum TParte { kArvore, kLivro };
const char* const kPrefixoParte[] = {"", "livro:"};

// Told before (true) and after (false) each step of the program, for the runs that look at
// what the program touched.
std::function<void(bool)> marcaPasso;
// Stations killed in a swap, and swaps they left for the next open, for the first run to
// make sure the kills happened where they were meant to.
int mortasNaTroca = 0;
int trocasDeixadas = 0;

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

// The kind of a name relative to the tree's root: the tables of the catalogue's CG and LA
// families as one (CGLA01.DBF.lote, CGSC.DBF.lote and LAPL.DBF.lote alike), this process's
// number kept apart from another process's, numbers and random spellings as one.
QString Especie(QString rel) {
  rel.replace(QString::number(qint64(::getpid())), QStringLiteral("<eu>"));
  static const QRegularExpression tabela(QStringLiteral("(^|/)(CG|LA)[A-Z]{2}[0-9]*(?=\\.)"));
  static const QRegularExpression sorteado(QStringLiteral("[0-9a-z]{8,}"));
  static const QRegularExpression numero(QStringLiteral("[0-9]{3,}"));
  rel.replace(tabela, QStringLiteral("\\1CG"));
  rel.replace(sorteado, QStringLiteral("#"));
  rel.replace(numero, QStringLiteral("#"));
  return rel;
}

// Runs a step of the program, keeping what the user was told if it failed.
void Passo(QStringList& ditos, const std::function<void()>& f) {
  if (marcaPasso) marcaPasso(true);
  try {
    f();
  } catch (const std::exception& e) {
    ditos << Dito(e);
  }
  if (marcaPasso) marcaPasso(false);
}

// Waits for a station that was to be killed in its swap.
void FimDaMorta(pid_t filho) {
  if (posse_teste::FimDe(filho) == 100 + SIGKILL) ++mortasNaTroca;
}

// The archive restored whole, every question answered as the user who wants it would.
void RestauraSemPerguntar(const QString& copia) {
  const TAnaliseCopia a = AnalisaCopia(copia);
  if (!a.erro.isEmpty()) throw std::runtime_error(a.erro.toStdString());
  RestauraCopia(
      copia, a, {}, [](const QString&) { return true; }, {}, 1,
      [](const QStringList&) { return false; });
}

// The backup's tree: one run of its part of the scenario in a fresh tree; plant prepares the
// tree (its root given) first. Answers the texts the failed steps gave the user.
QStringList CenarioArvore(const std::function<void(const QString&)>& plant) {
  TArvoreTeste arvore;
  const platform::os::TTreeRootsForTest raizes(arvore.Dados(), arvore.Raiz());
  const QString ano = arvore.Dados() + "0001/2005/";
  const QString copia = arvore.Tmp() + "CTBEMP-0001-2005.ZIP";
  QStringList ditos;
  TCaixasVistas caixas;
  auto passo = [&](const std::function<void()>& f) { Passo(ditos, f); };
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
  if (plant) plant(arvore.Raiz());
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
  const auto restaura = [&] { RestauraSemPerguntar(copia); };
  passo(restaura);
  // A restore killed in the middle of its swap, finished by the next one.
  passo([&] {
    const pid_t filho = ::fork();
    if (filho == 0) {
      dbe::swapjournal_internal::AfterStep = [](int s) {
        if (s == 1) ::raise(SIGKILL);
      };
      try {
        restaura();
      } catch (...) {
      }
      ::_exit(0);
    }
    FimDaMorta(filho);
    restaura();
  });
  for (const QString& t : caixas.textos) ditos << t;
  return ditos;
}

// The company books of the journal's closing tests, made as they make them (once; a copy of
// them after), and the journal's part of the scenario run in them.
class TLivroDoCenario : public TEncerramentoTeste {
 public:
  void TestBody() override {}
  bool LivroCopiado() const override { return true; }

  QStringList Executa(const std::function<void(const QString&)>& plant) {
    QStringList ditos;
    TCaixasVistas caixas;
    SetUp();
    if (HasFatalFailure() || IsSkipped()) return {QStringLiteral("livros não montados")};
    if (plant) plant(d.geral + u'/');
    auto passo = [&](const std::function<void()>& f) { Passo(ditos, f); };
    passo([&] {
      for (const int mes : {3, 12}) {
        Posta(mes, "00001", livro::kCaixa, livro::kVendas, 100000 + mes);
        Posta(mes, "00002", livro::kAluguel, livro::kCaixa, 30025);
      }
    });
    // March's closing, then the year's in December.
    for (const auto& [m, a] : {std::pair{3, false}, std::pair{12, false}, std::pair{12, true}})
      passo([&, mes = m, anual = a] {
        const TParametrosEncerramento p = Parametros(mes, anual);
        const TVerificacaoEncerramento v = VerificaEncerramento(p, {});
        if (!v.Ok()) throw std::runtime_error(v.Mensagem.toStdString());
        TEncerramento e(p);
        const QString recusa = e.VerificaGeracao();
        if (!recusa.isEmpty()) throw std::runtime_error(recusa.toStdString());
        e.Gera();
      });
    // The carry-over killed in its swap: the next open of the next year puts it back, and the
    // carry-over is run whole.
    passo([&] {
      const pid_t filho = ::fork();
      if (filho == 0) {
        // a station that stopped short of its swap (a link in its way) ends here all the same
        try {
          QString erro;
          TTransferenciaSaldos t;
          t.Passo = [](const QString& texto) {
            if (texto.startsWith(QLatin1String("Transferindo saldos"))) ::raise(SIGKILL);
          };
          t.Executa(TOpcoesTransferencia::Iniciais(livro::kEmpresa, livro::kAno, msSemMensal),
                    erro);
        } catch (...) {
        }
        ::_exit(0);
      }
      FimDaMorta(filho);
      if (dbe::HasSwapJournal(d.dados + "/0001/2026")) ++trocasDeixadas;
      {
        TZrTable t;
        if (!AbreSaldos(t, livro::kEmpresa, QStringLiteral("2026")))
          throw std::runtime_error("os saldos de 2026 não abriram");
      }
      QString erro;
      if (!TransfereSaldos(livro::kEmpresa, livro::kAno, msSemMensal, erro))
        throw std::runtime_error(erro.toStdString());
    });
    TearDown();
    for (const QString& t : caixas.textos) ditos << t;
    return ditos;
  }
};

// One part of the scenario in a fresh tree of its own.
QStringList Cenario(TParte parte, const std::function<void(const QString&)>& plant) {
  if (parte == kArvore) return CenarioArvore(plant);
  // The journal's books move the process's folders and catalogue: put back after.
  const platform::os::TTreeRootsForTest raizes(platform::os::TreeDataRoot(),
                                               platform::os::TreeGeneralRoot());
  const QString geral = DiretorioGeral, dados = DiretorioDados;
  QStringList ditos = TLivroDoCenario().Executa(plant);
  DiretorioGeral = geral;
  DiretorioDados = dados;
  return ditos;
}

// A name of the tree: its part, and its path relative to that tree's root.
using TNome = std::pair<TParte, QString>;
TParte parteAtual = kArvore;

// Records every name of the tree acted on through the tree's module while it lives, by this
// process and the stations it forks (killed ones included): each name is appended to a file
// at once, in one write.
struct TGravador {
  std::set<TNome> nomes;
  // The absolute paths, as the module was told them, and the roots with their parts.
  std::set<QString> caminhos;
  std::map<QString, TParte> raizes;
  QTemporaryDir pasta;
  int fd = -1;
  TGravador() {
    fd = ::open(QFile::encodeName(pasta.filePath("nomes")).constData(),
                O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const int saida = fd;
    platform::os::SetTreeRecorder([saida](TTreeAct, const QString& p) {
      const QString raiz = platform::os::TreeGeneralRoot();
      if (raiz.isEmpty() || !p.startsWith(raiz + u'/')) return;
      const QByteArray linha =
          QByteArray::number(int(parteAtual)) + '\t' + raiz.toUtf8() + '\t' + p.toUtf8() + '\n';
      if (::write(saida, linha.constData(), size_t(linha.size())) != linha.size()) ::abort();
    });
  }
  // What every process recorded so far.
  void Le() {
    QFile f(pasta.filePath("nomes"));
    if (!f.open(QIODevice::ReadOnly)) return;
    for (const QByteArray& l : f.readAll().split('\n')) {
      const QList<QByteArray> partes = l.split('\t');
      if (partes.size() != 3) continue;
      const auto parte = TParte(partes[0].toInt());
      const QString raiz = QString::fromUtf8(partes[1]), p = QString::fromUtf8(partes[2]);
      raizes.emplace(QDir::cleanPath(raiz), parte);
      caminhos.insert(QDir::cleanPath(p));
      const QString rel = p.mid(raiz.size() + 1);
      if (!rel.isEmpty()) nomes.insert({parte, rel});
    }
  }
  ~TGravador() {
    platform::os::SetTreeRecorder({});
    if (fd >= 0) ::close(fd);
  }
  TGravador(const TGravador&) = delete;
  TGravador& operator=(const TGravador&) = delete;
};

// Both parts once, under the recorder; the texts the user was told.
QStringList CenarioGravado(TGravador& gravador) {
  QStringList ditos;
  for (const TParte parte : {kArvore, kLivro}) {
    parteAtual = parte;
    ditos << Cenario(parte, {});
  }
  parteAtual = kArvore;
  gravador.Le();
  return ditos;
}

struct TAjustes {
  std::chrono::milliseconds espera;
  TAjustes() {
    dbe::SetSyncFunction([](int) { return 0; });
    // A link at a batch journal's name reads as a table being written: the backup waits for
    // it as for another station, and a run need not wait long to say so.
    espera = DefineEsperaMaximaCopia(std::chrono::milliseconds(300));
  }
  ~TAjustes() {
    DefineEsperaMaximaCopia(espera);
    dbe::SetSyncFunction(nullptr);
    platform::os::SetTreeRecorder({});
    marcaPasso = nullptr;
  }
  TAjustes(const TAjustes&) = delete;
  TAjustes& operator=(const TAjustes&) = delete;
};

TEST(PlantadosNaArvore, ALinkAtEveryNameTheProgramTouchesLeadsNowhereOutsideTheTree) {
  const TAjustes ajustes;
  // The names, relative to the tree's root, of the first run.
  std::set<TNome> nomes;
  {
    TGravador gravador;
    mortasNaTroca = trocasDeixadas = 0;
    const QStringList ditos = CenarioGravado(gravador);
    ASSERT_TRUE(ditos.isEmpty()) << ditos.join(" | ").toStdString();
    // the restore and the carry-over were both killed in their swaps, the carry-over's left
    // for the next open
    ASSERT_EQ(mortasNaTroca, 2);
    ASSERT_EQ(trocasDeixadas, 1);
    nomes = gravador.nomes;
  }
  // The data folder itself may be a link (an office points it elsewhere): not planted.
  nomes.erase({kArvore, QStringLiteral("CONTABIL")});
  nomes.erase({kLivro, QStringLiteral("Dados")});
  // Names drawn at random each run (a station's record and log, a swap's parts, temporary
  // names) are never met again at the same spelling: tried all the same, they cost a run each.
  ASSERT_GT(nomes.size(), 20u);
  // One name of each kind: the program treats every monthly table of a folder alike, and a
  // name drawn at random is another spelling of the same kind.
  std::map<QString, TNome> especies;
  for (const TNome& n : nomes)
    especies.emplace(QString::fromLatin1(kPrefixoParte[n.first]) + Especie(n.second), n);

  QTemporaryDir outro;
  const QString fora = outro.path() + "/casa";
  ASSERT_TRUE(QDir().mkpath(fora + "/pasta"));
  TArvoreTeste::Grava(fora + "/.bashrc", "echo ola\n");
  TArvoreTeste::Grava(fora + "/pasta/dele.txt", "dele");
  const auto antes = Fora(fora);
  int tentados = 0;
  int especieN = 0;
  for (const auto& [especie, nome] : especies) {
    const int esta = especieN++;
    for (const QString& alvo : {fora + "/.bashrc", fora + "/pasta"}) {
      // Under the address sanitizer a run costs many times more: one kind in four, each with
      // one of the two targets in turn, looks for memory faults on these paths.
      if (morte::kSanitizado && (esta % 4 != 0 || (alvo.endsWith(u"/pasta") != (esta % 8 == 4))))
        continue;
      ++tentados;
      const QString& rel = nome.second;
      const QStringList ditos = Cenario(nome.first, [&](const QString& raiz) {
        const QString planta = raiz + rel;
        QDir().mkpath(QFileInfo(planta).path());
        if (QFileInfo(planta).isDir() && !QFileInfo(planta).isSymLink())
          QDir(planta).removeRecursively();
        else
          QFile::remove(planta);
        ASSERT_EQ(
            ::symlink(QFile::encodeName(alvo).constData(), QFile::encodeName(planta).constData()),
            0);
      });
      const std::string onde =
          especie.toStdString() + " (" + rel.toStdString() + ") -> " + alvo.toStdString();
      EXPECT_EQ(Fora(fora), antes) << onde;
      for (const QString& d : ditos) EXPECT_FALSE(Ingles(d)) << onde << ": " << d.toStdString();
    }
  }
  std::printf("[ plantados ] %d names seen, %d kinds, %d links planted\n", int(nomes.size()),
              int(especies.size()), tentados);
}

// The calls of the file system that act on a name (not those that only look at it).
bool Atua(const QString& chamada) {
  static const QSet<QString> atuam = {"open",      "openat",    "openat2", "creat",    "rename",
                                      "renameat",  "renameat2", "unlink",  "unlinkat", "mkdir",
                                      "mkdirat",   "rmdir",     "link",    "linkat",   "symlink",
                                      "symlinkat", "truncate",  "mknod",   "mknodat"};
  return atuam.contains(chamada);
}

// The paths a line of "strace -f -y -e trace=%file" names, made absolute (the descriptors and
// the working folder are shown by -y), and its call. porCaminho gets those the call was given
// whole, from "/": the tree's module never does that beneath a root, it goes from the root's
// descriptor.
QStringList CaminhosDaLinha(const QString& linha, QString& chamada,
                            QStringList* porCaminho = nullptr) {
  static const QRegularExpression cabeca(QStringLiteral("^\\d+\\s+(\\w+)\\((.*)$"));
  static const QRegularExpression argumento(
      QStringLiteral("(?:(?:AT_FDCWD|-?\\d+)<([^>]*)>,\\s*)?\"((?:[^\"\\\\]|\\\\.)*)\""));
  const auto m = cabeca.match(linha);
  if (!m.hasMatch()) return {};
  chamada = m.captured(1);
  QStringList r;
  for (auto it = argumento.globalMatch(m.captured(2)); it.hasNext();) {
    const auto a = it.next();
    const QString nome = a.captured(2);
    if (nome.startsWith(u'/')) {
      r << QDir::cleanPath(nome);
      if (porCaminho) *porCaminho << r.last();
    } else if (!a.captured(1).isEmpty())
      r << QDir::cleanPath(a.captured(1) + u'/' + nome);
  }
  return r;
}

// The scenario once more, in a process of its own run under strace: every name under a tree
// the program opened, made, renamed or removed during its steps must have been told to the
// recorder (else no link was planted there). Without strace, the trees' listings after each
// step stand in: a name made by a step that the recorder never heard of.
constexpr char kVariavelFilho[] = "ORB_PLANTADOS_GRAVADOS";
constexpr char kMarcaInicio[] = "/orb-plantados-passo/inicio";
constexpr char kMarcaFim[] = "/orb-plantados-passo/fim";

// A pipe at a table's name and every kind of header the engine cannot read: each window that
// opens the table (the books' and the start's open, a plain open of the engine, the
// reorganisation) tells the user which file and why, in Portuguese; never the engine's
// English, never the general box in its place. The file is left as it was.
TEST(PlantadosNaArvore, APipeOrADamagedHeaderIsToldNamingTheFileAndWhy) {
  using TBytes = QByteArray;
  // The header's 16-bit word at offset at.
  const auto palavra = [](int at, int valor) {
    return [at, valor](TBytes& b) {
      b[at] = char(valor & 0xff);
      b[at + 1] = char(valor >> 8);
    };
  };
  // Where the descriptors start, their size and the offset of the type letter in one.
  const auto nivel7 = [](const TBytes& b) { return (uint8_t(b[0]) & 0x07) == 0x04; };
  const auto inicio = [&](const TBytes& b) { return nivel7(b) ? 68 : 32; };
  const auto tamanho = [&](const TBytes& b) { return nivel7(b) ? 48 : 32; };
  const auto letra = [&](const TBytes& b) { return inicio(b) + (nivel7(b) ? 32 : 11); };
  const struct {
    const char* nome;
    std::function<void(TBytes&)> dano;  // empty: a pipe in place of the file
    const char* causa;
    bool motorAbre;  // the engine alone reads it (only the books' check refuses it)
  } casos[] = {
      {"a pipe", {}, "não é um arquivo comum", false},
      {"empty", [](TBytes& b) { b.clear(); }, "não é uma tabela", false},
      {"unknown version", [](TBytes& b) { b[0] = 0x05; }, "não é uma tabela", false},
      {"header cut short", [](TBytes& b) { b.resize(20); }, "termina antes do fim", false},
      {"cut in the descriptors", [&](TBytes& b) { b.resize(inicio(b) + 10); },
       "além do fim do arquivo", false},
      {"header length inside the descriptors",
       [&](TBytes& b) { palavra(8, inicio(b) + tamanho(b))(b); }, "não termina dentro dele", false},
      {"header length below the descriptors", palavra(8, 20), "não deixa lugar para os campos",
       false},
      {"record length 0", palavra(10, 0), "tamanho dos registros gravado no cabeçalho é zero",
       false},
      {"fields wider than the record", palavra(10, 3), "os campos ocupam mais", false},
      {"record longer than its fields", palavra(10, 65535), "é maior que o dos seus campos", false},
      {"count beyond the file", [](TBytes& b) { b[4] = 9; }, "conta mais registros", false},
      {"a letter of another level", [&](TBytes& b) { b[letra(b)] = 'T'; },
       "tipo que esta versão de tabela não tem", false},
      {"an unknown letter", [&](TBytes& b) { b[letra(b)] = 'Q'; }, "tipo desconhecido", false},
      {"a field without a name",
       [&](TBytes& b) { std::fill(b.begin() + inicio(b), b.begin() + inicio(b) + 10, '\0'); },
       "sem nome", true},
  };
  static const QRegularExpression ingles(
      QStringLiteral("\\b(cannot|Corrupt|damaged|File|Open error|header|is not|Table|"
                     "BufferSize)\\b"));
  const QString geral = QStringLiteral("Ocorreu um problema no sistema");
  const auto arquivos = {std::pair{"GECE", ""}, std::pair{"CGLA", "01"}};
  for (const auto& [codigo, mes] : arquivos)
    for (const auto& c : casos) {
      const QString nome = QString::fromLatin1(codigo) + mes + QStringLiteral(".DBF");
      SCOPED_TRACE(nome.toStdString() + ": " + c.nome);
      TArvoreTeste arvore;
      const platform::os::TTreeRootsForTest raizes(arvore.Dados(), arvore.Raiz());
      Estruturas = TArvoreTeste::Catalogo();
      // Real tables in place of the fixture's stand-ins: only the one of the case.
      for (const auto& [rel, bytes] : TArvoreTeste::Conteudo(arvore.Raiz()))
        QFile::remove(arvore.Raiz() + rel);
      const bool daRaiz = !*mes;
      const QString emp = daRaiz ? QString() : QStringLiteral("0001");
      const QString ano = daRaiz ? QString() : QStringLiteral("2005");
      const QString pasta = daRaiz ? arvore.Raiz() : arvore.Dados() + "0001/2005/";
      const QString caminho = pasta + nome;
      const auto abre = [&] {
        TZrTable t;
        AbreArquivo(t, codigo, emp, ano, mes, daRaiz, false, true);
      };
      QFile::remove(caminho);
      abre();
      TBytes antes;
      {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        antes = f.readAll();
      }
      if (c.dano) {
        c.dano(antes);
        TArvoreTeste::Grava(caminho, antes);
      } else {
        ASSERT_TRUE(QFile::remove(caminho));
        ASSERT_EQ(::mkfifo(QFile::encodeName(caminho).constData(), 0660), 0);
      }
      QStringList ditos;
      {
        TCaixasVistas caixas;
        ExecutaProtegido(abre);
        if (!c.motorAbre)
          ExecutaProtegido([&] {
            dbe::TTable t;
            t.SetDatabaseName(pasta);
            t.SetTableName(nome);
            t.Open();
          });
        ditos = caixas.textos;
      }
      TResultadoReorganizacao reorganizacao;
      TReorganizador(Estruturas)
          .Executa(daRaiz ? trGeral : trMensais, emp, daRaiz ? QStringList{} : QStringList{ano},
                   daRaiz ? QList<int>{} : QList<int>{1}, reorganizacao);
      ASSERT_EQ(reorganizacao.naoRefeitas.size(), 1);
      ditos << reorganizacao.naoRefeitas;
      EXPECT_FALSE(reorganizacao.emUso);
      EXPECT_EQ(ditos.size(), c.motorAbre ? 2 : 3);
      for (const QString& d : ditos) {
        EXPECT_TRUE(d.contains(nome)) << d.toStdString();
        EXPECT_TRUE(d.contains(QString::fromUtf8(c.causa))) << d.toStdString();
        EXPECT_FALSE(d.contains(geral)) << d.toStdString();
        EXPECT_FALSE(ingles.match(d).hasMatch()) << d.toStdString();
      }
      if (c.dano) {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), antes);
      } else {
        struct stat st {};
        EXPECT_EQ(::lstat(QFile::encodeName(caminho).constData(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
      }
      Estruturas.clear();
    }
}

TEST(PlantadosNaArvore, OProgramaNaoTocaNaArvoreSemOGravadorSaber) {
  const TAjustes ajustes;
  const QString saida = qEnvironmentVariable(kVariavelFilho);
  const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
  if (saida.isEmpty() && !strace.isEmpty()) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString rastro = pasta.filePath("rastro"), gravados = pasta.filePath("gravados");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kVariavelFilho), gravados);
    // A shard of a sharded run would run no test in the child.
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    // The leak check cannot run under a tracer (a sanitizer build's child would fail for it).
    const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               (asan.isEmpty() ? QString() : asan + u':') + QStringLiteral("detect_leaks=0"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(strace,
            QStringList{"-f", "-y", "-qq", "-e", "trace=%file", "-o", rastro,
                        QCoreApplication::applicationFilePath(),
                        "--gtest_filter=PlantadosNaArvore.OProgramaNaoTocaNaArvoreSemOGravadorSaber"});
    ASSERT_TRUE(p.waitForFinished(300000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().toStdString();
    QFile g(gravados), r(rastro);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    ASSERT_TRUE(r.open(QIODevice::ReadOnly));
    std::map<QString, QString> raizes;  // root -> its part's prefix
    std::set<QString> conhecidos;
    for (const QByteArray& l : g.readAll().split('\n')) {
      if (l.startsWith("R "))
        raizes[QString::fromUtf8(l.mid(4))] = QString::fromLatin1(kPrefixoParte[l.at(2) - '0']);
      if (l.startsWith("N ")) conhecidos.insert(QString::fromUtf8(l.mid(2)));
    }
    ASSERT_FALSE(raizes.empty());
    std::set<QString> tocados, porFora;
    int marcas = 0;
    bool dentro = false;
    for (const QByteArray& bytes : r.readAll().split('\n')) {
      const QString linha = QString::fromUtf8(bytes);
      if (linha.contains(QLatin1String(kMarcaInicio))) dentro = true, ++marcas;
      if (linha.contains(QLatin1String(kMarcaFim))) dentro = false;
      QString chamada;
      QStringList porCaminho;
      const QStringList caminhos = CaminhosDaLinha(linha, chamada, &porCaminho);
      if (!dentro) continue;
      // Any call given a whole path below a root, a look included (stat, access): made
      // around the module, which reaches every name from the root's descriptor.
      for (const QString& c : porCaminho)
        for (const auto& [raiz, prefixo] : raizes)
          if (c.startsWith(raiz + u'/'))
            porFora.insert(prefixo + c.mid(raiz.size() + 1) + u' ' + u'(' + chamada + u')');
      if (!Atua(chamada)) continue;
      for (const QString& c : caminhos)
        for (const auto& [raiz, prefixo] : raizes)
          if (c.startsWith(raiz + u'/') && !conhecidos.count(c))
            tocados.insert(prefixo + c.mid(raiz.size() + 1) + u' ' + u'(' + chamada + u')');
    }
    EXPECT_GT(marcas, 5) << "the steps were not seen";
    int inesperados = 0;
    for (const QString& t : tocados) {
      std::printf("[ plantados ] not recorded: %s\n", qPrintable(t));
      // A record of an operation under way is named by linkat, which never follows a link
      // at its new name, at a name drawn at random: nothing to plant there.
      const bool registroDeObra =
          t.contains(QLatin1String(dbe::kOpMarkPrefix)) && t.endsWith(QLatin1String("(linkat)"));
      if (!registroDeObra) ++inesperados;
    }
    std::printf("[ plantados ] %d names acted on in the trees, %d not recorded\n",
                int(conhecidos.size()), int(tocados.size()));
    EXPECT_EQ(inesperados, 0) << "names acted on around the tree's module";
    for (const QString& t : porFora) std::printf("[ plantados ] by path: %s\n", qPrintable(t));
    std::printf("[ plantados ] %d names reached by a whole path below a root\n",
                int(porFora.size()));
    EXPECT_EQ(porFora.size(), 0u) << "names reached by path, around the tree's module";
    return;
  }
  // In the process under strace, or without strace: the scenario with its steps marked.
  std::set<QString> feitos;
  const auto listagem = [] {
    std::set<QString> r;
    for (const QString& raiz : {platform::os::TreeGeneralRoot()}) {
      if (raiz.isEmpty()) continue;
      QDirIterator it(raiz, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
      while (it.hasNext()) r.insert(QDir::cleanPath(it.next()));
    }
    return r;
  };
  std::set<QString> antesDoPasso;
  marcaPasso = [&](bool inicio) {
    ::access(inicio ? kMarcaInicio : kMarcaFim, F_OK);
    if (!saida.isEmpty()) return;
    if (inicio) {
      antesDoPasso = listagem();
      return;
    }
    for (const QString& n : listagem())
      if (!antesDoPasso.count(n)) feitos.insert(n);
  };
  TGravador gravador;
  const QStringList ditos = CenarioGravado(gravador);
  ASSERT_TRUE(ditos.isEmpty()) << ditos.join(" | ").toStdString();
  if (!saida.isEmpty()) {
    QFile f(saida);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    for (const auto& [r, parte] : gravador.raizes)
      f.write("R " + QByteArray::number(int(parte)) + ' ' + r.toUtf8() + '\n');
    for (const QString& c : gravador.caminhos) f.write("N " + c.toUtf8() + '\n');
    return;
  }
  // A name that came with a folder the module moved or made counts as that folder's.
  const auto gravado = [&](QString n) {
    for (; n.size() > 1; n = QFileInfo(n).path())
      if (gravador.caminhos.count(n)) return true;
    return false;
  };
  int desconhecidos = 0;
  for (const QString& n : feitos)
    if (!gravado(n)) {
      std::printf("[ plantados ] made, not recorded: %s\n", qPrintable(n));
      // the record of an operation under way, named by linkat at a name drawn at random
      if (!QFileInfo(n).fileName().startsWith(QLatin1String(dbe::kOpMarkPrefix))) ++desconhecidos;
    }
  std::printf("[ plantados ] %d names made by the steps, %d not recorded\n", int(feitos.size()),
              desconhecidos);
  EXPECT_EQ(desconhecidos, 0) << "names made around the tree's module";
}


// The office's members: the one who plants, and the group of the tree.
constexpr gid_t kGrupoRaizes = 7703;
constexpr uid_t kInvasorRaizes = 7704;

// The tree of a TArvoreTeste opened to the office's group (0770 folders of the group), as a
// share is, and its temporary folder passable.
void AbreAoGrupo(const TArvoreTeste& arvore) {
  ::chmod(QFile::encodeName(arvore.Tmp()).constData(), 0755);
  QDirIterator it(arvore.Raiz(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  QStringList todos{arvore.Raiz()};
  while (it.hasNext()) todos << it.next();
  for (const QString& p : todos) {
    const QByteArray n = QFile::encodeName(p);
    (void)::lchown(n.constData(), 0, kGrupoRaizes);
    if (QFileInfo(p).isDir()) ::chmod(n.constData(), 02770);
    else ::chmod(n.constData(), 0660);
  }
}

// Runs trabalho as the other member of the office; its exit code.
int ComoInvasor(const std::function<int()>& trabalho) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const gid_t grupos[] = {kGrupoRaizes};
    if (::setgroups(1, grupos) != 0 || ::setgid(kGrupoRaizes) != 0 || ::setuid(kInvasorRaizes) != 0)
      ::_exit(90);
    ::_exit(trabalho());
  }
  int st = 0;
  ::waitpid(pid, &st, 0);
  return WIFEXITED(st) ? WEXITSTATUS(st) : 100;
}

// The one-field table the root tests post to, in a year folder.
void CriaSaldoNoAno(const QString& ano) {
  dbe::TTable t;
  t.SetDatabaseName(ano);
  t.SetTableName("SALDO.DBF");
  t.DBFFieldDefs().Add("CODIGO", 'C', 10);
  t.CreateTable();
}

// The data folder replaced by another member while the victim's program runs (its contents
// moved away and the folder removed, or the folder renamed away; a link to the victim's home
// or a folder of the member's put at its name): the next restore, post and company deletion
// stop with a message naming the folder, and nothing is written outside the folder first
// opened.
TEST(PlantadosNaArvore, ADataFolderReplacedWhileTheProgramRunsStopsTheWork) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as the office's members";
  const TAjustes ajustes;
  enum TTroca { kRemovidaComAtalho, kRenomeadaComAtalho, kRenomeadaComPasta };
  for (const TTroca troca : {kRemovidaComAtalho, kRenomeadaComAtalho, kRenomeadaComPasta}) {
    SCOPED_TRACE(int(troca));
    TArvoreTeste arvore;
    const platform::os::TTreeRootsForTest raizes(arvore.Dados(), arvore.Raiz());
    const QString ano = arvore.Dados() + "0001/2005/";
    const QString copia = arvore.Tmp() + "CTBEMP-0001-2005.ZIP";
    CriaSaldoNoAno(ano);
    ASSERT_GT(GravaCopia(copia, ConteudoCopiaEmpresa("0001", "2005", 1, 12, TArvoreTeste::Catalogo()),
                         {}),
              0);
    // The companies' register, the company in it, open in its window as the folder is replaced.
    Estruturas = TArvoreTeste::Catalogo();
    ASSERT_TRUE(QFile::remove(arvore.Raiz() + "GECE.DBF"));
    TZrTable gece;
    ASSERT_TRUE(AbreArquivo(gece, "GECE", "", "", "", true, false, true));
    gece.Append();
    gece.FieldByName("CODIGO")->SetAsString("0001");
    gece.Post();
    AbreAoGrupo(arvore);
    // The victim's home, laid out as the tree.
    QTemporaryDir casa;
    const QString fora = casa.path() + "/casa";
    ASSERT_TRUE(QDir().mkpath(fora + "/0001/2005"));
    TArvoreTeste::Grava(fora + "/0001/2005/CGLA01.DBF", "dele");
    ::chmod(QFile::encodeName(casa.path()).constData(), 0755);
    const auto antes = Fora(fora);
    const QString dados = QDir::cleanPath(arvore.Dados());
    ASSERT_EQ(ComoInvasor([&] {
      const QByteArray d = QFile::encodeName(dados), velha = d + ".velha";
      if (troca == kRemovidaComAtalho) {
        if (::mkdir(velha.constData(), 0770) != 0) return 1;
        for (const QString& n : QDir(dados).entryList(QDir::AllEntries | QDir::Hidden |
                                                      QDir::NoDotAndDotDot))
          if (::rename((d + '/' + QFile::encodeName(n)).constData(),
                       (velha + '/' + QFile::encodeName(n)).constData()) != 0)
            return 2;
        if (::rmdir(d.constData()) != 0) return 3;
      } else if (::rename(d.constData(), velha.constData()) != 0) {
        return 4;
      }
      if (troca == kRenomeadaComPasta)
        return QDir().mkpath(dados + "/0001/2005") ? 0 : 5;
      return ::symlink(QFile::encodeName(fora).constData(), d.constData()) == 0 ? 0 : 6;
    }),
              0);
    const auto noLugar = QDir(dados + "/0001/2005").entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QStringList ditos;
    TCaixasVistas caixas;
    Passo(ditos, [&] { RestauraSemPerguntar(copia); });
    Passo(ditos, [&] {
      dbe::TTable t;
      t.SetDatabaseName(ano);
      t.SetTableName("SALDO.DBF");
      t.Open();
      t.Append();
      t.FieldByName("CODIGO")->SetAsString("1");
      t.Post();
    });
    Passo(ditos, [&] {
      ASSERT_TRUE(gece.Locate("CODIGO", "0001", {}));
      const TExclusaoEmpresa r = ExcluiEmpresa(gece, DiretorioGeral, DiretorioDados);
      EXPECT_EQ(r.resultado, TResultadoExclusao::FalhaPasta);
      ditos << r.mensagem;
    });
    gece.Close();
    Estruturas.clear();
    for (const QString& t : caixas.textos) ditos << t;
    EXPECT_EQ(Fora(fora), antes);
    if (troca == kRenomeadaComPasta) {
      EXPECT_EQ(QDir(dados + "/0001/2005").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                noLugar);
    }
    // The three steps stopped, each naming the data folder, in Portuguese.
    EXPECT_GE(ditos.size(), 3) << ditos.join(" | ").toStdString();
    for (const QString& d : ditos) {
      EXPECT_TRUE(d.contains(dados)) << d.toStdString();
      EXPECT_FALSE(Ingles(d)) << d.toStdString();
    }
  }
}

// Links planted at the roots' own names, and the data folder swapped with a link to the
// victim's home in a loop while a post, a backup and a restore run: nothing outside changes.
TEST(PlantadosNaArvore, TheRootsOwnNamesSwappedForLinksLeadNowhereOutsideTheTree) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as the office's members";
  const TAjustes ajustes;
  QTemporaryDir outro;
  const QString fora = outro.path() + "/casa";
  ASSERT_TRUE(QDir().mkpath(fora + "/0001/2005"));
  TArvoreTeste::Grava(fora + "/0001/2005/CGLA01.DBF", "dele");
  TArvoreTeste::Grava(fora + "/.bashrc", "echo ola\n");
  ::chmod(QFile::encodeName(outro.path()).constData(), 0755);
  const auto antes = Fora(fora);
  const int voltas = morte::kSanitizado ? 3 : 20;
  int interrompidos = 0;
  for (int volta = 0; volta < voltas; ++volta) {
    TArvoreTeste arvore;
    const platform::os::TTreeRootsForTest raizes(arvore.Dados(), arvore.Raiz());
    const QString ano = arvore.Dados() + "0001/2005/";
    const QString copia = arvore.Tmp() + "CTBEMP-0001-2005.ZIP";
    CriaSaldoNoAno(ano);
    // The archive the restore takes, made before the swaps: what it says is of the tree's.
    const QString anterior = arvore.Tmp() + "CTBEMP-0001-2005-anterior.ZIP";
    ASSERT_GT(GravaCopia(anterior,
                         ConteudoCopiaEmpresa("0001", "2005", 1, 12, TArvoreTeste::Catalogo()), {}),
              0);
    AbreAoGrupo(arvore);
    const QString dados = QDir::cleanPath(arvore.Dados());
    const QString geral = QDir::cleanPath(arvore.Raiz());
    // The other member's loop: the data folder renamed away and a link put at its name, and
    // back; every other turn the general folder's name too.
    const pid_t invasor = ::fork();
    if (invasor == 0) {
      const gid_t grupos[] = {kGrupoRaizes};
      if (::setgroups(1, grupos) != 0 || ::setgid(kGrupoRaizes) != 0 ||
          ::setuid(kInvasorRaizes) != 0)
        ::_exit(90);
      const QByteArray d = QFile::encodeName(dados), aparte = d + ".aparte";
      const QByteArray f = QFile::encodeName(fora);
      for (;;) {
        if (::rename(d.constData(), aparte.constData()) != 0) continue;
        (void)::symlink(f.constData(), d.constData());
        (void)::unlink(d.constData());
        (void)::rename(aparte.constData(), d.constData());
      }
    }
    ASSERT_GT(invasor, 0);
    QStringList ditos;
    TCaixasVistas caixas;
    Passo(ditos, [&] {
      dbe::TTable t;
      t.SetDatabaseName(ano);
      t.SetTableName("SALDO.DBF");
      t.Open();
      for (int i = 0; i < 5; ++i) {
        t.Append();
        t.FieldByName("CODIGO")->SetAsString(QString::number(i));
        t.Post();
      }
    });
    Passo(ditos, [&] {
      GravaCopia(copia, ConteudoCopiaEmpresa("0001", "2005", 1, 12, TArvoreTeste::Catalogo()), {});
    });
    Passo(ditos, [&] { RestauraSemPerguntar(anterior); });
    ::kill(invasor, SIGKILL);
    ::waitpid(invasor, nullptr, 0);
    // Whatever stopped was told in Portuguese, naming the folder swapped or a name in it.
    for (const QString& t : caixas.textos) ditos << t;
    for (const QString& d : ditos) {
      EXPECT_TRUE(d.contains(dados)) << d.toStdString();
      EXPECT_FALSE(Ingles(d)) << d.toStdString();
    }
    interrompidos += int(!ditos.isEmpty());
    // Put back whichever name the loop was stopped at.
    if (!QFileInfo(dados).isDir() || QFileInfo(dados).isSymLink()) {
      QFile::remove(dados);
      QDir().rename(dados + ".aparte", dados);
    }
    EXPECT_EQ(Fora(fora), antes) << "turn " << volta;
    // The roots' own names planted before the work: refused, nothing outside changed.
    if (volta == 0)
      for (const QString& nome : {dados, geral}) {
        SCOPED_TRACE(nome.toStdString());
        ASSERT_TRUE(QDir().rename(nome, nome + ".aparte"));
        ASSERT_EQ(::symlink(QFile::encodeName(fora).constData(), QFile::encodeName(nome).constData()), 0);
        QStringList plantados;
        Passo(plantados, [&] {
          dbe::TTable t;
          t.SetDatabaseName(ano);
          t.SetTableName("SALDO.DBF");
          t.Open();
          t.Append();
          t.Post();
        });
        Passo(plantados, [&] {
          GravaCopia(copia, ConteudoCopiaEmpresa("0001", "2005", 1, 12, TArvoreTeste::Catalogo()),
                     {});
        });
        EXPECT_EQ(Fora(fora), antes);
        EXPECT_FALSE(plantados.isEmpty());
        for (const QString& d : plantados) {
          EXPECT_TRUE(d.contains(nome)) << d.toStdString();
          EXPECT_FALSE(Ingles(d)) << d.toStdString();
        }
        ASSERT_TRUE(QFile::remove(nome));
        ASSERT_TRUE(QDir().rename(nome + ".aparte", nome));
      }
  }
  std::printf("[ plantados ] %d of %d turns stopped by the swap\n", interrompidos, voltas);
}

}  // namespace

// A table or a folder of the tree this member may not open (another member's private file, a
// file or folder taken from the office's group): each window that opens a table (the start's
// and the books' open, a plain open of the engine, the reorganisation, the backup, the
// restore) names it, in Portuguese, with the cause; never the general box in its place.
TEST(PlantadosNaArvore, AFileOrFolderThisMemberMayNotOpenIsToldNamingIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as the office's members";
  const TAjustes ajustes;
  constexpr uid_t kOutroMembro = 7705;
  const struct {
    const char* caso;
    const char* tabela;  // code and month of the table the windows open
    const char* mes;
    const char* fechado;  // below the general folder: what the member may not open
    uid_t dono;
    mode_t modo;
    const char* dito;  // the name the user is told
  } casos[] = {
      {"a general table taken from the group", "GECE", "", "GECE.DBF", 0, 0000, "GECE.DBF"},
      {"another member's private table", "CGLA", "01", "CONTABIL/0001/2005/CGLA01.DBF",
       kOutroMembro, 0600, "CGLA01.DBF"},
      {"a year folder taken from the group", "CGLA", "01", "CONTABIL/0001/2005", 0, 0700,
       "0001/2005"},
  };
  static const QRegularExpression ingles(QStringLiteral(
      "\\b(cannot|Corrupt|damaged|File|Open error|Permission|denied|Write failure|Table)\\b"));
  const QString geral = QStringLiteral("Ocorreu um problema no sistema");
  enum TJanela { kInicio, kMotor, kReorganizacao, kCopia, kRestauracao, kJanelas };
  const char* const nomesJanelas[] = {"start", "engine", "reorganisation", "backup", "restore"};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    TArvoreTeste arvore;
    const platform::os::TTreeRootsForTest raizes(arvore.Dados(), arvore.Raiz());
    Estruturas = TArvoreTeste::Catalogo();
    // Real tables in place of the fixture's stand-ins: only the one of the case.
    for (const auto& [rel, bytes] : TArvoreTeste::Conteudo(arvore.Raiz()))
      QFile::remove(arvore.Raiz() + rel);
    const bool daRaiz = !*c.mes;
    const QString emp = daRaiz ? QString() : QStringLiteral("0001");
    const QString ano = daRaiz ? QString() : QStringLiteral("2005");
    const QString pasta = daRaiz ? arvore.Raiz() : arvore.Dados() + "0001/2005/";
    const QString tabela = QString::fromLatin1(c.tabela) + c.mes + QStringLiteral(".DBF");
    const auto abre = [&] {
      TZrTable t;
      AbreArquivo(t, c.tabela, emp, ano, c.mes, daRaiz, false, true);
    };
    abre();
    {
      // The year's table the backup and the restore carry.
      TZrTable t;
      AbreArquivo(t, "CGLA", "0001", "2005", "01", false, false, true);
    }
    const QString copia = arvore.Tmp() + "copias/CTBEMP-0001-2005.ZIP";
    ASSERT_TRUE(QDir().mkpath(arvore.Tmp() + "copias"));
    ASSERT_GT(GravaCopia(copia, ConteudoCopiaEmpresa("0001", "2005", 1, 12, TArvoreTeste::Catalogo()),
                         {}),
              0);
    ::chmod(QFile::encodeName(arvore.Tmp() + "copias").constData(), 01777);
    ::chmod(QFile::encodeName(copia).constData(), 0644);
    AbreAoGrupo(arvore);
    const QByteArray fechado = QFile::encodeName(arvore.Raiz() + c.fechado);
    ASSERT_EQ(::chown(fechado.constData(), c.dono, kGrupoRaizes), 0);
    ASSERT_EQ(::chmod(fechado.constData(), c.modo), 0);
    // The member's station, its texts written for this process window by window.
    QTemporaryDir saida;
    ::chmod(QFile::encodeName(saida.path()).constData(), 0777);
    const QString arquivoSaida = saida.filePath("ditos");
    ASSERT_EQ(ComoInvasor([&] {
      QList<QStringList> ditos(kJanelas);
      {
        TCaixasVistas caixas;
        ExecutaProtegido(abre);
        ditos[kInicio] = caixas.textos;
      }
      {
        TCaixasVistas caixas;
        ExecutaProtegido([&] {
          dbe::TTable t;
          t.SetDatabaseName(pasta);
          t.SetTableName(tabela);
          t.Open();
        });
        ditos[kMotor] = caixas.textos;
      }
      TResultadoReorganizacao reorganizacao;
      Passo(ditos[kReorganizacao], [&] {
        TReorganizador(Estruturas)
            .Executa(daRaiz ? trGeral : trMensais, emp, daRaiz ? QStringList{} : QStringList{ano},
                     daRaiz ? QList<int>{} : QList<int>{1}, reorganizacao);
      });
      ditos[kReorganizacao] << reorganizacao.naoRefeitas;
      if (!daRaiz) {
        TCaixasVistas caixas;
        Passo(ditos[kCopia], [&] {
          GravaCopia(arvore.Tmp() + "copias/nova.zip",
                     ConteudoCopiaEmpresa("0001", "2005", 1, 12, TArvoreTeste::Catalogo()), {});
        });
        ditos[kCopia] << caixas.textos;
        caixas.textos.clear();
        Passo(ditos[kRestauracao], [&] { RestauraSemPerguntar(copia); });
        ditos[kRestauracao] << caixas.textos;
      }
      QFile f(arquivoSaida);
      if (!f.open(QIODevice::WriteOnly)) return 1;
      for (const QStringList& d : ditos) f.write(d.join(u'\x1e').toUtf8() + '\x1d');
      return 0;
    }),
              0);
    QFile f(arquivoSaida);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> porJanela = f.readAll().split('\x1d');
    ASSERT_GE(porJanela.size(), int(kJanelas));
    for (int j = kInicio; j < kJanelas; ++j) {
      SCOPED_TRACE(nomesJanelas[j]);
      const QStringList ditos = QString::fromUtf8(porJanela[j]).split(u'\x1e', Qt::SkipEmptyParts);
      // The windows that could not read the table said so; the restore may put a table of
      // its own in its place.
      const bool deveDizer = j != kRestauracao && (j != kCopia || !daRaiz);
      if (deveDizer) {
        EXPECT_FALSE(ditos.isEmpty());
      }
      for (const QString& d : ditos) {
        EXPECT_TRUE(d.contains(QString::fromLatin1(c.dito))) << d.toStdString();
        EXPECT_TRUE(d.contains(QStringLiteral("permissão de acesso"))) << d.toStdString();
        EXPECT_FALSE(d.contains(geral)) << d.toStdString();
        EXPECT_FALSE(ingles.match(d).hasMatch()) << d.toStdString();
      }
    }
    ::chmod(fechado.constData(), 0770);
    Estruturas.clear();
  }
}
