// The SINCO files, archive and control report from the test books: fixed line lengths,
// digits-only numeric fields, the SM balance equation, SM movement equal to LC sums, LC
// debits equal credits, PC complete, sorted and without duplicates, the archive read by
// Info-ZIP and Python, and the failures that must leave nothing packed or finished-looking.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <QProcess>
#include <QStandardPaths>
#include <csignal>
#include <map>
#include <set>

#include "assets/tabelas.h"
#include "govfiles/sinco.h"
#include "govfiles/sinco_arquivo.h"
#include "platform/report/exportfilter.h"
#include "platform/report/report.h"
#include "reporting/pdffilter.h"
#include "reporting/textfilter.h"
#include "zip/zipwriter.h"
#include "tests/govfiles/manad_sinco_teste.h"

namespace {

bool DigitosSincoTeste(const QString& s) {
  for (QChar c : s)
    if (!c.isDigit()) return false;
  return true;
}

struct TArquivosLidosSinco {
  QStringList sm, lc, cb, pc;
};

// Every check the four files must pass together.
void ConfereSincoTeste(const TArquivosLidosSinco& a) {
  std::map<std::pair<QString, QString>, std::pair<qint64, qint64>> movSM, movLC;  // (conta, mes)
  std::set<QString> codigos;
  for (const QString& l : a.sm) {
    ASSERT_EQ(l.size(), 106) << l.toStdString();
    for (auto [p, n] : {std::pair{0, 8}, {36, 17}, {54, 17}, {71, 17}, {88, 17}})
      EXPECT_TRUE(DigitosSincoTeste(l.mid(p, n))) << l.toStdString();
    const qint64 ini = l.mid(36, 17).toLongLong() * (l[53] == u'D' ? 1 : -1);
    const qint64 fim = l.mid(88, 17).toLongLong() * (l[105] == u'D' ? 1 : -1);
    const qint64 deb = l.mid(54, 17).toLongLong(), cred = l.mid(71, 17).toLongLong();
    EXPECT_EQ(ini + deb - cred, fim) << l.toStdString();
    const QString conta = l.mid(8, 28).trimmed();
    movSM[{conta, l.mid(2, 2)}] = {deb, cred};
    codigos.insert(conta);
  }
  std::map<QString, qint64> saldoMes;
  for (const QString& l : a.lc) {
    ASSERT_EQ(l.size(), 284) << l.toStdString();
    EXPECT_TRUE(DigitosSincoTeste(l.mid(0, 8)) && DigitosSincoTeste(l.mid(92, 17))) << l.toStdString();
    const qint64 v = l.mid(92, 17).toLongLong();
    const QString conta = l.mid(8, 28).trimmed(), mes = l.mid(2, 2);
    auto& m = movLC[{conta, mes}];
    (l[109] == u'D' ? m.first : m.second) += v;
    saldoMes[mes] += l[109] == u'D' ? v : -v;
    codigos.insert(conta);
    if (!l.mid(64, 28).trimmed().isEmpty()) codigos.insert(l.mid(64, 28).trimmed());
  }
  for (const auto& [mes, s] : saldoMes) EXPECT_EQ(s, 0) << "mes " << mes.toStdString();
  for (const auto& [k, v] : movLC) EXPECT_EQ(movSM[k], v) << k.first.toStdString() << " " << k.second.toStdString();
  for (const auto& [k, v] : movSM) {
    if (v != std::pair<qint64, qint64>{}) {
      EXPECT_EQ(movLC[k], v) << k.first.toStdString();
    }
  }
  for (const QString& l : a.cb) {
    ASSERT_EQ(l.size(), 271) << l.toStdString();
    for (auto [p, n] : {std::pair{142, 8}, {170, 17}, {187, 17}, {224, 5}, {229, 17}, {246, 17}})
      EXPECT_TRUE(DigitosSincoTeste(l.mid(p, n))) << l.toStdString();
    codigos.insert(l.mid(86, 28).trimmed());
    if (!l.mid(114, 28).trimmed().isEmpty()) codigos.insert(l.mid(114, 28).trimmed());
  }
  QStringList pcCodigos;
  for (const QString& l : a.pc) {
    ASSERT_EQ(l.size(), 110) << l.toStdString();
    EXPECT_TRUE(DigitosSincoTeste(l.mid(0, 8)));
    pcCodigos << l.mid(8, 28).trimmed();
  }
  QStringList ordenados = pcCodigos;
  ordenados.sort();
  ordenados.removeDuplicates();
  EXPECT_EQ(pcCodigos, ordenados) << "PC sorted without duplicates";
  for (const QString& c : codigos) EXPECT_TRUE(pcCodigos.contains(c)) << c.toStdString();
}

class SincoTest : public TManadSincoTeste {
 protected:
  bool LivroCopiado() const override { return true; }
  void SetUp() override {
    TManadSincoTeste::SetUp();
    Conta("1290000000", "DEPRECIACAO ACUMULADA", "A");
    destino = saida.filePath("destino");
    trabalho = saida.filePath("trabalho");
    QDir().mkpath(destino);
    QDir().mkpath(trabalho);
  }
  TOpcoesSinco Opcoes(int ini, int fim, manadsinco::TEncerramento e) {
    TOpcoesSinco o = OpcoesDoPeriodo<TOpcoesSinco>(ini, fim, e);
    o.Pasta = trabalho;
    return o;
  }
  void Bem(const QString& numero, const QString& natureza, double vrAquis, double taxa, const QString& descricao) {
    TZrTable b;
    ASSERT_TRUE(AbreBens(b, livro::kEmpresa, livro::kAno));
    b.Append();
    b.FieldByName("CONTA")->SetAsString(livro::kImobilizado);
    b.FieldByName("NUMEROBEM")->SetAsString(numero);
    b.FieldByName("DATAAQUIS")->SetAsDate(QDate(2020, 6, 15));
    b.FieldByName("NATUBEM")->SetAsString(natureza);
    b.FieldByName("DESCRICAO")->SetAsString(descricao);
    b.FieldByName("VRAQUIS")->SetAsFloat(vrAquis);
    b.FieldByName("TAXADEP")->SetAsFloat(taxa);
    b.FieldByName("CTADEP")->SetAsString("1290000000");
    b.FieldByName("VRDEP")->SetAsFloat(100.10);
    b.Post();
  }
  void SaldoBem(const QString& numero, const QDate& data, const QString& flag, double depVrSld, double bensSld) {
    TZrTable s;
    ASSERT_TRUE(AbreSaldosBens(s, livro::kEmpresa, livro::kAno));
    s.Append();
    s.FieldByName("CONTA")->SetAsString(livro::kImobilizado);
    s.FieldByName("NUMEROBEM")->SetAsString(numero);
    s.FieldByName("DATAAQUIS")->SetAsDate(QDate(2020, 6, 15));
    s.FieldByName("DATA")->SetAsDate(data);
    s.FieldByName("FLAG")->SetAsString(flag);
    s.FieldByName("DEPVRSLD")->SetAsFloat(depVrSld);
    s.FieldByName("BENSSLD")->SetAsFloat(bensSld);
    s.Post();
  }
  TArquivosLidosSinco Le(const TOpcoesSinco& o) {
    const TArquivosSinco n = NomesArquivosSinco(o);
    return {Linhas(n.SM), Linhas(n.LC), Linhas(n.CB), Linhas(n.PC)};
  }
  TDadosRelatorioSinco Relatorio(TModoSinco modo) {
    TDadosRelatorioSinco r;
    r.Modo = modo;
    r.Midia = "Disquete";
    r.Socio = "0001";
    r.Responsavel = "0002";
    return r;
  }
  TExecucaoSinco Executa(const TOpcoesSinco& o, TModoSinco modo, TAvisosDisco disco = {}, bool imprimir = true) {
    TAvisosGeracao a;
    a.Mensagem = [this](const QString&, const QString& t) { mensagens << t; };
    return ExecutaSinco(o, Relatorio(modo), imprimir, destino, a, disco,
                        [this](TReport& r) { paginas = r.Prepare(TReportOutput::Screen).PageCount(); });
  }
  // The books of the golden case: March with a cent that a float would lose, a history with
  // control characters, a monthly closing and two assets.
  void Livros() {
    Posta(2, "00001", livro::kCaixa, livro::kVendas, 100000);
    PostaHist(3, "00002", livro::kCaixa, livro::kVendas, 29, "VENDA\r\nA\tVISTA");
    PostaHist(3, "00003", livro::kAluguel, livro::kCaixa, 5000, "ALUGUEL", "00001");
    Encerra(3, false);
    Bem("0000000001", "1", 12000.29, 14, "MAQUINA\r\n");
    Bem("0000000002", "0", 500, 10, "MESA");
    SaldoBem("0000000001", QDate(2025, 3, 31), "1", 1500.57, 12000.29);
    SaldoBem("0000000002", QDate(2025, 3, 20), "0", 100.10, 0);
  }

  // March long enough for an archive over several small disks.
  void MesLongo() {
    for (int i = 0; i < 40; ++i)
      PostaHist(3, QString("%1").arg(100 + i, 5, 10, QChar('0')), livro::kCaixa, livro::kVendas,
                1000 + i, QString(140, QChar('A' + i % 26)));
  }
  // The volumes of the disks, named as Info-ZIP names a split archive, joined by zip and read
  // whole by unzip and Python.
  void ConfereConjunto(const QStringList& discos, const QString& nome) {
    const QString junta = saida.filePath("junta");
    QDir().mkpath(junta);
    for (int i = 0; i < discos.size(); ++i) {
      SCOPED_TRACE(discos[i].toStdString());
      EXPECT_EQ(QDir(discos[i]).entryList({"*.ZIP"}, QDir::Files), QStringList{nome});
      const QString parte = i + 1 < discos.size() ? QString("set.z%1").arg(i + 1, 2, 10, QChar('0')) : QString("set.zip");
      ASSERT_TRUE(QFile::copy(QDir(discos[i]).filePath(nome), QDir(junta).filePath(parte)));
    }
    if (QStandardPaths::findExecutable("zip").isEmpty() || QStandardPaths::findExecutable("unzip").isEmpty())
      GTEST_SKIP() << "Info-ZIP missing";
    QProcess z;
    z.setWorkingDirectory(junta);
    z.setStandardInputFile(QProcess::nullDevice());  // a broken set makes zip ask for a path
    z.start("zip", {"-s", "0", "set.zip", "--out", "inteiro.zip"});
    ASSERT_TRUE(z.waitForFinished());
    ASSERT_EQ(z.exitCode(), 0) << z.readAllStandardOutput().toStdString() << z.readAllStandardError().toStdString();
    QProcess u;
    u.setWorkingDirectory(junta);
    u.setStandardInputFile(QProcess::nullDevice());
    u.start("unzip", {"-t", "inteiro.zip"});
    ASSERT_TRUE(u.waitForFinished());
    EXPECT_EQ(u.exitCode(), 0) << u.readAllStandardOutput().toStdString();
    QProcess l;
    l.start("/usr/bin/python3", {"-c", "import sys,zipfile; z=zipfile.ZipFile(sys.argv[1]); assert z.testzip() is None; print(' '.join(z.namelist()))", QDir(junta).filePath("inteiro.zip")});
    ASSERT_TRUE(l.waitForFinished());
    EXPECT_EQ(QString::fromUtf8(l.readAllStandardOutput()).trimmed(),
              "SM0001_03.TXT LC0001_03.TXT CB0001_2025.TXT PC0001_03.TXT");
  }

  QString destino, trabalho;
  QStringList mensagens;
  int paginas = 0;
};

TEST_F(SincoTest, FilesPassEveryCheckAndMatchTheGoldenLines) {
  Livros();
  const TOpcoesSinco o = Opcoes(3, 3, manadsinco::TEncerramento::Mensais);
  const TExecucaoSinco r = Executa(o, TModoSinco::AMF);
  ASSERT_TRUE(r.Sucesso()) << mensagens.join(';').toStdString();
  const TArquivosLidosSinco a = Le(o);
  ConfereSincoTeste(a);
  const QString vendaC = QStringLiteral("10032025") + PreencheDireita(livro::kVendas, 28, u' ') + Espacos(28) +
                         PreencheDireita(livro::kCaixa, 28, u' ') + "00000000000000029" + "C" +
                         PreencheDireita("00002", 12, u' ') + PreencheDireita("00002", 12, u' ') +
                         PreencheDireita("VENDAAVISTA", 150, u' ');
  EXPECT_TRUE(a.lc.contains(vendaC)) << a.lc.join("\n").toStdString();
  EXPECT_TRUE(a.sm.contains("01032025" + PreencheDireita(livro::kVendas, 28, u' ') + "00000000000100000" + "C" +
                            "00000000000100029" + "00000000000000029" + "00000000000000000" + "C"))
      << a.sm.join("\n").toStdString();
  ASSERT_EQ(a.cb.size(), 2);
  const QString& bem = a.cb[0];
  EXPECT_EQ(bem.mid(20, 1), "2");
  EXPECT_EQ(bem.mid(41, 45).trimmed(), "MAQUINA");
  EXPECT_EQ(bem.mid(170, 17), "00000000001200029");
  EXPECT_EQ(bem.mid(224, 5), "01400");
  EXPECT_EQ(bem.mid(229, 17), "00000000000010010");
  EXPECT_EQ(bem.mid(246, 17), "00000000000140047");
  EXPECT_EQ(bem.mid(263, 8), Espacos(8));
  EXPECT_EQ(a.cb[1].mid(263, 8), "20032025");
  EXPECT_EQ(a.pc.first().left(36), "01012025" + PreencheDireita("1000000000", 28, u' '));
  // Closing documents of the mode the balances leave out are left out of LC too.
  for (const QString& l : a.lc) EXPECT_NE(l.mid(110, 5), "99999");
  EXPECT_GT(paginas, 4);
}

TEST_F(SincoTest, ArchiveHoldsTheFourFilesForRealPeersAndTheTextCopyCountsTheirLines) {
  Livros();
  const TOpcoesSinco o = Opcoes(3, 3, manadsinco::TEncerramento::Mensais);
  const TExecucaoSinco r = Executa(o, TModoSinco::AMI);
  ASSERT_TRUE(r.Sucesso());
  EXPECT_EQ(r.Disco.Volumes, 1);
  const QString zip = QDir(destino).filePath("AMI_0001_03_2025.ZIP");
  EXPECT_EQ(r.Disco.Arquivo, zip);
  EXPECT_EQ(r.Disco.Tamanho, QFileInfo(zip).size());
  QProcess u;
  u.start("unzip", {"-t", zip});
  ASSERT_TRUE(u.waitForFinished());
  EXPECT_EQ(u.exitCode(), 0) << u.readAllStandardOutput().toStdString();
  QProcess py;
  py.start("/usr/bin/python3",
           {"-c", "import sys,zipfile; z=zipfile.ZipFile(sys.argv[1]); assert z.testzip() is None; "
                  "print(' '.join(n+':'+str(z.read(n).count(b'\\r\\n')) for n in z.namelist()))",
            zip});
  ASSERT_TRUE(py.waitForFinished());
  ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
  const TArquivosLidosSinco a = Le(o);
  EXPECT_EQ(QString::fromUtf8(py.readAllStandardOutput()).trimmed(),
            QString("SM0001_03.TXT:%1 LC0001_03.TXT:%2 CB0001_2025.TXT:%3 PC0001_03.TXT:%4")
                .arg(a.sm.size()).arg(a.lc.size()).arg(a.cb.size()).arg(a.pc.size()));
  const QStringList leiame = Linhas(QDir(destino).filePath("LEIAME.TXT"));
  for (const auto& [n, total] : {std::pair{0, a.lc.size()}, {1, a.sm.size()}, {2, a.cb.size()}, {3, a.pc.size()}})
    EXPECT_EQ(leiame.filter("Quantidade de registros:").value(n).trimmed(),
              "Quantidade de registros:" + QString::number(total)) << n;
  EXPECT_EQ(leiame.filter("Quantidade de volumes: 1").size(), 4);
  EXPECT_TRUE(leiame.filter("Dump dos 30").isEmpty()) << "AMI has no dump lines";
}

TEST_F(SincoTest, ExistingArchiveIsReplacedOnlyAfterAskingAndNeverMixed) {
  Livros();
  const QString zip = QDir(destino).filePath("AMI_0001_03_2025.ZIP");
  QFile velho(zip);
  ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
  velho.write("VELHO");
  velho.close();
  const TOpcoesSinco o = Opcoes(3, 3, manadsinco::TEncerramento::Mensais);
  TAvisosDisco nao;
  nao.Confirma = [](const QString&) { return false; };
  EXPECT_FALSE(Executa(o, TModoSinco::AMI, nao, false).Sucesso());
  QFile ver(zip);
  ASSERT_TRUE(ver.open(QIODevice::ReadOnly));
  EXPECT_EQ(ver.readAll(), "VELHO");
  ver.close();
  // A stale archive with another entry: after Yes only the four files remain.
  QProcess z;
  QFile::remove(zip);
  QFile extra(saida.filePath("EXTRA.TXT"));
  ASSERT_TRUE(extra.open(QIODevice::WriteOnly));
  extra.write("x\r\n");
  extra.close();
  z.start("zip", {"-j", zip, extra.fileName()});
  ASSERT_TRUE(z.waitForFinished());
  TAvisosDisco sim;
  QStringList perguntas;
  sim.Confirma = [&perguntas](const QString& t) {
    perguntas << t;
    return true;
  };
  ASSERT_TRUE(Executa(o, TModoSinco::AMI, sim, false).Sucesso());
  EXPECT_EQ(perguntas.size(), 1);
  QProcess l;
  l.start("/usr/bin/python3", {"-c", "import sys,zipfile; print(' '.join(zipfile.ZipFile(sys.argv[1]).namelist()))", zip});
  ASSERT_TRUE(l.waitForFinished());
  EXPECT_EQ(QString::fromUtf8(l.readAllStandardOutput()).trimmed(),
            "SM0001_03.TXT LC0001_03.TXT CB0001_2025.TXT PC0001_03.TXT");
  EXPECT_FALSE(QFile::exists(QDir(destino).filePath("~AMI_0001_03_2025.ZIP")));
}

// An archive spanned over several disks (each disk a folder here): every disk holds its
// volume under the archive's name, none keeps the temporary one, and the set, named as
// Info-ZIP names a split archive, is joined by zip and read whole by unzip and Python.
TEST_F(SincoTest, SpannedArchiveLeavesEveryDiskReadable) {
  Livros();
  MesLongo();
  const QString nome = "AMF_0001_03_2025.ZIP";
  TAvisosDisco d;
  // Disks small enough for a volume between the first and the last.
  d.Prepara = [](zip::TZipWriter& w) { w.FreeSpace = [](const std::string&) -> int64_t { return 500; }; };
  QStringList discos{destino};
  d.PedeDisco = [&](int n, QString& volume) {
    const QString pasta = QDir(destino).filePath(QString("disco%1").arg(n));
    QDir().mkpath(pasta);
    discos << pasta;
    volume = QDir(pasta).filePath("~" + nome);
    return true;
  };
  const TExecucaoSinco r = Executa(Opcoes(3, 3, manadsinco::TEncerramento::Mensais), TModoSinco::AMF, d);
  ASSERT_TRUE(r.Sucesso()) << mensagens.join(';').toStdString();
  ASSERT_GE(discos.size(), 3);
  EXPECT_EQ(r.Disco.Volumes, discos.size());
  EXPECT_EQ(r.Disco.Arquivo, QDir(discos.last()).filePath(nome));
  ConfereConjunto(discos, nome);
}

// A full disk at the prompt for disk 3 is told and the same disk asked for again; the set
// written is whole. A user who only has full disks from then on cancels: no success and no
// volume left.
TEST_F(SincoTest, FullDiskAtTheVolumePromptIsAskedForAgain) {
  Livros();
  MesLongo();
  const QString nome = "AMF_0001_03_2025.ZIP";
  for (bool sempre : {false, true}) {
    SCOPED_TRACE(sempre ? "full at every prompt from disk 3" : "full at the prompt for disk 3");
    mensagens.clear();
    QDir(destino).removeRecursively();
    QDir().mkpath(destino);
    TAvisosDisco d;
    bool cheio = false;
    int cheiosDados = 0;
    // The drive's free space is the inserted disk's.
    d.Prepara = [&cheio](zip::TZipWriter& w) {
      w.FreeSpace = [&cheio](const std::string&) -> int64_t { return cheio ? 0 : 500; };
    };
    QStringList discos{destino};
    QList<int> pedidos;
    d.PedeDisco = [&](int n, QString& volume) {
      pedidos << n;
      cheio = n >= 3 && (sempre || cheiosDados == 0);
      if (cheio && ++cheiosDados > 5) return false;
      const QString pasta = QDir(destino).filePath(cheio ? QString("cheio%1").arg(cheiosDados)
                                                         : QString("disco%1").arg(n));
      QDir().mkpath(pasta);
      if (!cheio) discos << pasta;
      volume = QDir(pasta).filePath("~" + nome);
      return true;
    };
    const TExecucaoSinco r = Executa(Opcoes(3, 3, manadsinco::TEncerramento::Mensais), TModoSinco::AMF, d);
    const QStringList avisos = mensagens.filter("O disco colocado não tem espaço livre. Coloque outro disco para o disco Nº 3");
    for (int i = 1; i <= std::min(cheiosDados, 5); ++i)
      EXPECT_TRUE(QDir(QDir(destino).filePath(QString("cheio%1").arg(i))).isEmpty()) << "nothing on a full disk";
    if (sempre) {
      EXPECT_FALSE(r.Sucesso());
      EXPECT_EQ(pedidos, QList<int>({2, 3, 3, 3, 3, 3, 3}));
      EXPECT_EQ(avisos.size(), 5) << mensagens.join(';').toStdString();
      EXPECT_EQ(mensagens.filter("Compactação cancelada").size(), 1) << mensagens.join(';').toStdString();
      EXPECT_TRUE(QDir(destino).entryList({"*.ZIP", "~*"}, QDir::Files).isEmpty());
      EXPECT_FALSE(QFile::exists(QDir(destino).filePath("disco2/" + nome)));
      continue;
    }
    ASSERT_TRUE(r.Sucesso()) << mensagens.join(';').toStdString();
    EXPECT_EQ(avisos.size(), 1) << mensagens.join(';').toStdString();
    ASSERT_GE(discos.size(), 3);
    EXPECT_EQ(pedidos.count(3), 2);
    EXPECT_EQ(r.Disco.Volumes, discos.size());
    ConfereConjunto(discos, nome);
  }
}

// A disk that takes no more while the archive is written (here a file-size limit) fails in
// the user's words and leaves no archive.
TEST_F(SincoTest, DiskThatTakesNoMoreFailsInPortuguese) {
  Livros();
  MesLongo();
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit antes{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &antes), 0);
  TAvisosDisco d;
  // The limit only once the four files are written.
  d.Prepara = [&antes](zip::TZipWriter&) {
    rlimit pouco = antes;
    pouco.rlim_cur = 2048;
    ::setrlimit(RLIMIT_FSIZE, &pouco);
  };
  const TExecucaoSinco r = Executa(Opcoes(3, 3, manadsinco::TEncerramento::Mensais), TModoSinco::AMF, d);
  ::setrlimit(RLIMIT_FSIZE, &antes);
  EXPECT_FALSE(r.Sucesso());
  EXPECT_EQ(mensagens.filter("Falha ao compactar os arquivos: não há espaço livre no disco.").size(), 1)
      << mensagens.join(';').toStdString();
  EXPECT_TRUE(QDir(destino).entryList(QDir::Files | QDir::Hidden).isEmpty())
      << QDir(destino).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
}

// A disk not changed at the prompt would have the next volume written over the last one: the
// run is cancelled and tells so.
TEST_F(SincoTest, UnchangedDiskAtTheVolumePromptCancels) {
  Livros();
  MesLongo();
  TAvisosDisco d;
  d.Prepara = [](zip::TZipWriter& w) { w.FreeSpace = [](const std::string&) -> int64_t { return 1200; }; };
  d.PedeDisco = [](int, QString&) { return true; };
  const TExecucaoSinco r = Executa(Opcoes(3, 3, manadsinco::TEncerramento::Mensais), TModoSinco::AMF, d);
  EXPECT_FALSE(r.Sucesso());
  EXPECT_EQ(mensagens.filter("Compactação cancelada").size(), 1) << mensagens.join(';').toStdString();
  EXPECT_TRUE(QDir(destino).entryList(QDir::Files).isEmpty()) << QDir(destino).entryList().join(' ').toStdString();
}

TEST_F(SincoTest, CancelAtTheVolumePromptFailsWithAMessage) {
  Livros();
  MesLongo();
  TAvisosDisco d;
  QList<int> discos;
  d.Prepara = [](zip::TZipWriter& w) { w.FreeSpace = [](const std::string&) -> int64_t { return 1200; }; };
  d.PedeDisco = [&discos](int n, QString&) {
    discos << n;
    return false;
  };
  const TExecucaoSinco r = Executa(Opcoes(3, 3, manadsinco::TEncerramento::Mensais), TModoSinco::AMF, d);
  EXPECT_FALSE(r.Sucesso());
  EXPECT_EQ(discos, QList<int>{2});
  EXPECT_EQ(mensagens.filter("Compactação cancelada").size(), 1) << mensagens.join(';').toStdString();
  EXPECT_TRUE(QDir(destino).entryList(QDir::Files).isEmpty()) << QDir(destino).entryList().join(' ').toStdString();
}

// An entry whose account left the chart: PC fails, so nothing is packed and the run fails;
// the failed file does not stay behind under its name.
TEST_F(SincoTest, FailedStepIsNeitherPackedNorReportedAsSuccess) {
  Livros();
  PostaHist(3, "00050", "1101010009", livro::kCaixa, 700, "CONTA APAGADA");
  const TOpcoesSinco o = Opcoes(3, 3, manadsinco::TEncerramento::Mensais);
  const TExecucaoSinco r = Executa(o, TModoSinco::AMI);
  EXPECT_FALSE(r.Arquivos);
  EXPECT_FALSE(r.Sucesso());
  EXPECT_TRUE(mensagens.contains("A Conta 1101010009 não foi encontrada no plano de contas!"));
  EXPECT_FALSE(QFile::exists(NomesArquivosSinco(o).PC));
  EXPECT_TRUE(QDir(destino).entryList(QDir::Files).isEmpty());
}

// The control report's partner or responsible missing from the register is told by its code
// before the files are made: nothing is packed, and the run fails.
TEST_F(SincoTest, AnUnknownPersonOfTheReportIsToldBeforeAnythingIsPacked) {
  Livros();
  const TOpcoesSinco o = Opcoes(3, 3, manadsinco::TEncerramento::Mensais);
  const std::pair<std::function<void(TDadosRelatorioSinco&)>, QString> casos[] = {
      {[](TDadosRelatorioSinco& r) { r.Socio = "0098"; }, "O Sócio0098 não foi encontrado"},
      {[](TDadosRelatorioSinco& r) { r.Responsavel = "0099"; }, "O Responsável0099 não foi encontrado"},
  };
  for (const auto& [muda, texto] : casos) {
    SCOPED_TRACE(texto.toStdString());
    mensagens.clear();
    TDadosRelatorioSinco rel = Relatorio(TModoSinco::AMI);
    muda(rel);
    TAvisosGeracao a;
    a.Mensagem = [this](const QString&, const QString& t) { mensagens << t; };
    int passos = 0;
    a.Passo = [&passos](int, TEstadoPasso) { ++passos; };
    const TExecucaoSinco r = ExecutaSinco(o, rel, true, destino, a, {}, [](TReport&) {});
    EXPECT_FALSE(r.Sucesso());
    EXPECT_EQ(passos, 0);
    EXPECT_EQ(mensagens, QStringList{texto});
    EXPECT_FALSE(QFile::exists(NomesArquivosSinco(o).SM));
    EXPECT_TRUE(QDir(destino).entryList(QDir::Files).isEmpty());
  }
}

// The layout descriptions fit the sheet: every table line is 96 characters at most, each
// field keeps its name, start, width and notes whole over its lines.
TEST(SincoDescricao, TablesFitTheSheetAndKeepEveryWord) {
  for (const char* recurso : {"ALC", "ASM", "ACB", "TPC"}) {
    const QStringList linhas = DescricaoLayoutSinco(recurso).split('\n');
    QString palavras;
    for (const QString& l : linhas) {
      EXPECT_LE(l.size(), 96) << recurso << ": " << l.toStdString();
      if (l.startsWith('|')) {
        EXPECT_TRUE(l.endsWith('|')) << l.toStdString();
        EXPECT_EQ(l.count('|'), 7) << l.toStdString();
        palavras += l + ' ';
      }
    }
    EXPECT_TRUE(palavras.contains("ddmmaaaa")) << recurso;
  }
  const QString bens = DescricaoLayoutSinco("ACB");
  EXPECT_TRUE(bens.contains("|Codigo da Conta Analitica de        |    115|     28|   C   |"))
      << bens.toStdString();
  EXPECT_TRUE(bens.contains("|    |Depreciacao Acumulada               |"));
  const QString lanc = DescricaoLayoutSinco("ALC");
  EXPECT_TRUE(lanc.contains("| 05 |Valor                               |     93|     17|   N   "
                            "|sem sinal, ponto ou virgula;|"))
      << lanc.toStdString();
  EXPECT_TRUE(lanc.contains("|       |       |       |2 decimais                  |"));
}

// The dump and description pages name their file after the title, and the description's rows
// reach the page whole.
TEST_F(SincoTest, DumpPagesNameTheirFileAndTableRowsStayWhole) {
  Livros();
  const TOpcoesSinco o = Opcoes(3, 3, manadsinco::TEncerramento::Mensais);
  TAvisosGeracao a;
  a.Mensagem = [this](const QString&, const QString& t) { mensagens << t; };
  const QString texto = saida.filePath("relatorio.txt");
  const TExecucaoSinco r =
      ExecutaSinco(o, Relatorio(TModoSinco::AMF), true, destino, a, {}, [&](TReport& rep) {
        TPageSet& p = rep.Prepare(TReportOutput::Export, tzrRptTextFilter::kFilterName);
        tzrRptTextFilter filtro(texto);
        ExportPageSet(p, filtro);
      });
  ASSERT_TRUE(r.Sucesso()) << mensagens.join('\n').toStdString();
  const QStringList linhas = Linhas(texto);
  const QString lc = "LC0001_03.TXT (AMF_0001_03_2025.ZIP)";
  // The first page's own lines ("Descrição detalhada do arquivo: 1 Página") count pages; the
  // titles are the lines that begin a page of their own.
  for (const char* titulo : {"DUMP dos 30 primeiros registros:", "DUMP dos 30 últimos registros:",
                             "Descrição detalhada do arquivo:"}) {
    const QString t = QString::fromUtf8(titulo);
    QStringList titulos;
    for (const QString& l : linhas)
      if (l.trimmed().startsWith(t) && !l.contains(QStringLiteral("Página"))) titulos << l.trimmed();
    ASSERT_FALSE(titulos.isEmpty()) << titulo;
    EXPECT_EQ(titulos.first(), t + lc) << titulo;
  }
  EXPECT_EQ(linhas.filter("Descrição detalhada do arquivo:PC0001_03.TXT").size(), 1);
  int linhasDeTabela = 0;
  for (const QString& l : linhas) {
    const QString t = l.trimmed();
    if (!t.startsWith('|')) continue;
    ++linhasDeTabela;
    EXPECT_TRUE(t.endsWith('|')) << t.toStdString();
  }
  EXPECT_GT(linhasDeTabela, 40);
  // a look at the pages: ORB_CAPTURA=<folder>
  if (const QString pasta = qEnvironmentVariable("ORB_CAPTURA"); !pasta.isEmpty()) {
    const QString outro = saida.filePath("outro");
    QDir().mkpath(outro);
    ExecutaSinco(o, Relatorio(TModoSinco::AMF), true, outro, a, {}, [&](TReport& rep) {
      TPageSet& p = rep.Prepare(TReportOutput::Export, TZRRptPDFFilter::kFilterName);
      TZRRptPDFFilter pdf(QDir(pasta).filePath("sinco_controle.pdf"));
      ExportPageSet(p, pdf);
    });
  }
}

TEST_F(SincoTest, FieldEncodings) {
  EXPECT_EQ(CampoNumeroSinco(29, 17), "00000000000000029");
  EXPECT_EQ(CampoNumeroSinco(-1500, 5), "01500");
  EXPECT_EQ(CampoNumeroSinco(123456, 5), "*****");
  EXPECT_EQ(CampoTextoSinco("A\r\nB\tC", 6), "ABC   ");
  EXPECT_EQ(CampoTextoSinco("ABCDEFG", 3), "ABC");
  EXPECT_EQ(NomeArquivoZipSinco(TModoSinco::AMF, "0001", 3, "2025"), "AMF_0001_03_2025.ZIP");
  const TResumoArquivoSinco vazio = ResumoArquivoSinco("/nao/existe");
  EXPECT_EQ(vazio.Linhas, 0);
}

}  // namespace

#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include "govfiles/sinco_form.h"
#include "platform/ui/scoped_responder.h"
#include "uikit/comboedit.h"

namespace {

namespace ui = platform::ui;

TEST_F(SincoTest, DialogGeneratesTheArchiveAndCaptures) {
  Livros();
  AtivaEmpresaDoLivro();
  qputenv("TEMP", trabalho.toLocal8Bit());
  ui::ScopedResponder r([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
  TfrmArqMagFer f(TModoSinco::AMF);
  f.show();
  QApplication::processEvents();
  EXPECT_EQ(f.windowTitle(), "SINCO - até 2001");
  QStringList meses;
  for (QLabel* l : f.findChildren<QLabel*>())
    if (l->buddy() == f.cmbMesInicial || l->buddy() == f.cmbMesFinal) meses << l->text();
  meses.sort();
  EXPECT_EQ(meses,
            QStringList({QString::fromUtf8("Mês &Final"), QString::fromUtf8("Mês &Inicial")}));
  EXPECT_FALSE(f.cmbMesFinal->isEnabled());
  EXPECT_TRUE(f.rbEncerramentoMensal->isChecked());
  f.cmbMesInicial->setCurrentIndex(2);
  EXPECT_EQ(f.cmbMesFinal->currentIndex(), 2);
  r.Expect(ui::mrOk).WithText("Sócio não cadastrado para essa empresa");
  f.cmbEdtSoc->setText("2");
  f.cmbEdtSocExit();
  f.cmbEdtSoc->setText("1");
  f.cmbEdtSocExit();
  EXPECT_EQ(f.cmbEdtSoc->text(), "0001");
  f.cmbEdtResp->setText("0002");
  f.cmbEdtRespExit();
  EXPECT_EQ(f.lblNomeResp->text(), "RESPONSAVEL|TESTE");
  f.chkRelAcomp->click();
  EXPECT_FALSE(f.chkDump->isEnabled());
  if (const QString pasta = qEnvironmentVariable("ORB_CAPTURA"); !pasta.isEmpty()) {
    QDir().mkpath(pasta);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_TRUE(f.grab().save(pasta + "/sinco.png"));
  }
  r.ExpectDialog([this](QDialog& dlg) {
    EXPECT_EQ(dlg.windowTitle(), "Selecione o diretório destino do arquivo: AMF_0001_03_2025.ZIP");
    static_cast<QFileDialog&>(dlg).setDirectory(destino);
    static_cast<QFileDialog&>(dlg).selectFile(destino);
    return int(QDialog::Accepted);
  });
  f.btnGerar->click();
  EXPECT_EQ(f.lblFinal->text(), "Geração do arquivo magnético federal concluída!");
  EXPECT_TRUE(QFile::exists(QDir(destino).filePath("AMF_0001_03_2025.ZIP")));
  if (const QString pasta = qEnvironmentVariable("ORB_CAPTURA"); !pasta.isEmpty()) {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_TRUE(f.grab().save(pasta + "/sinco_concluido.png"));
  }
  qunsetenv("TEMP");
}

// An unknown partner typed, then a click on Gerar: one box, the click does nothing, and the
// user stays on the code.
TEST_F(SincoTest, AClickOnGerarLeavingAnUnknownPartnerShowsOneBox) {
  Livros();
  AtivaEmpresaDoLivro();
  ui::ScopedResponder r([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
  TfrmArqMagFer f(TModoSinco::AMF);
  f.show();
  QApplication::setActiveWindow(&f);
  QApplication::processEvents();
  f.cmbEdtSoc->setFocus();
  QTest::keyClicks(f.cmbEdtSoc, "2");
  r.Expect(ui::mrOk).WithText("Sócio não cadastrado para essa empresa");
  QTest::mouseClick(f.btnGerar, Qt::LeftButton, {}, f.btnGerar->rect().center());
  QApplication::processEvents();
  EXPECT_EQ(r.Pending(), 0);
  EXPECT_EQ(QApplication::focusWidget(), f.cmbEdtSoc);
  EXPECT_EQ(f.pgcPaginas->currentIndex(), 0);
}

}  // namespace
