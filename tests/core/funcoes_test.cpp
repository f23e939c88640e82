#include "core/funcoes.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>

#include "platform/db/field.h"
#include "platform/dbe/dbetable.h"
#include "platform/os/treepath.h"
#include "platform/ui/scoped_responder.h"
#include "uikit/dateedit.h"

namespace {

TEST(PreencheZeros, FillsAndNeverCuts) {
  EXPECT_EQ(PreencheZeros(123, 5, true), "00123");
  EXPECT_EQ(PreencheZeros(123, 5, false), "12300");
  EXPECT_EQ(PreencheZeros(123, 2, true), "**");
  EXPECT_EQ(PreencheZeros(123, 3, true), "123");
  EXPECT_EQ(PreencheZeros(int64_t(9007199254740993), 16, true), "9007199254740993");
  EXPECT_EQ(PreencheZeros(int64_t(9007199254740993), 15, true), "***************");
  EXPECT_EQ(PreencheZeros(QString("AB"), 4, true), "00AB");
  EXPECT_EQ(PreencheZeros(QString("AB"), 4, false), "AB00");
  EXPECT_EQ(PreencheZeros(QString("ABCDE"), 4, false), "****");
  EXPECT_EQ(PreencheZeros(QString(), 3, true), "000");
  EXPECT_EQ(PreencheZeros(QString("1"), 0, true), "");
}

TEST(TextLayout, FillCentreAndRepeat) {
  EXPECT_EQ(Centraliza("ABC", 8, '-'), "--ABC---");
  EXPECT_EQ(Centraliza("ABCDEFGHIJ", 4, '-'), "ABCD");
  EXPECT_EQ(Centraliza("AB", 300, ' ').size(), 255);
  EXPECT_EQ(PreencheEsquerda("ABCDEF", 4, ' '), "CDEF");
  EXPECT_EQ(PreencheDireita("ABCDEF", 4, ' '), "ABCD");
  EXPECT_EQ(PreencheEsquerda("AB", 4, '.'), "..AB");
  EXPECT_EQ(PreencheDireita("AB", 4, '.'), "AB..");
  EXPECT_EQ(Replica('=', 3), "===");
  EXPECT_EQ(Replica('=', -1), "");
  EXPECT_EQ(Espacos(0), "");
  EXPECT_EQ(Espacos(2), "  ");
}

TEST(TextCleaning, MasksDigitsBlanksOccurrences) {
  EXPECT_EQ(TiraMascara("1.2-3/4"), "1234");
  EXPECT_EQ(TiraMascara("10,5%"), "10,5");
  EXPECT_EQ(SoDigitos("11.222.333/0001-81 x"), "11222333000181");
  EXPECT_TRUE(EmBranco(""));
  EXPECT_TRUE(EmBranco("   "));
  EXPECT_FALSE(EmBranco(" a "));
  EXPECT_EQ(ContaOcorrencias("aa", "aaaa"), 2);
  EXPECT_EQ(ContaOcorrencias("aa", "aaa"), 1);
  EXPECT_EQ(ContaOcorrencias("", "aaa"), 0);
  EXPECT_EQ(SubstituiTexto("banana", "a", "aa"), "baanaanaa");
  EXPECT_EQ(SubstituiTexto("banana", "", "x"), "banana");
  EXPECT_EQ(SubstituiTexto("aaa", "aa", "a"), "aa");
  EXPECT_EQ(Capitaliza("éDSON aRANTES"), "Édson arantes");
  EXPECT_EQ(Capitaliza(""), "");
  EXPECT_EQ(EscolheVariant(true, QString("A"), QString("B")), "A");
  EXPECT_EQ(EscolheVariant(false, 1, 2), 2);
}

TEST(Datas, ValidDatesAndMonthNames) {
  EXPECT_TRUE(DataValida("29/02/2004"));
  EXPECT_FALSE(DataValida("29/02/2005"));
  EXPECT_FALSE(DataValida("31/04/2005"));
  EXPECT_FALSE(DataValida("  /  /    "));
  EXPECT_FALSE(DataValida(""));
  EXPECT_FALSE(DataValida("01/01"));
  EXPECT_FALSE(DataValida("01/01/2004/1"));
  EXPECT_FALSE(DataValida("aa/01/2004"));
  EXPECT_TRUE(DataValida("1/2/2004"));
  QDate d;
  ASSERT_TRUE(TextoParaData("01/01/04", d));
  EXPECT_EQ(d.year() % 100, 4);
  EXPECT_EQ(d.year() / 100, QDate::currentDate().year() / 100);

  EXPECT_EQ(NomeMes(3), "Marco");
  EXPECT_EQ(NomeMes(3, true), "Mar");
  EXPECT_EQ(NomeMes(2, true), "Fev");
  EXPECT_EQ(NomeMes(12), "Dezembro");
  EXPECT_EQ(NomeMes(13), "");
  EXPECT_EQ(NomeMes(0, true), "");
}

TEST(Datas, FirstAndLastWorkingDays) {
  for (int dia : {1, 15, 29})
    EXPECT_EQ(UltimoDiaUtil(QDate(2004, 2, dia), false), QDate(2004, 2, 29));
  for (int dia : {1, 31}) {
    EXPECT_EQ(UltimoDiaUtil(QDate(2005, 1, dia), true), QDate(2005, 1, 31));  // a Monday
    EXPECT_EQ(UltimoDiaUtil(QDate(2005, 7, dia), true), QDate(2005, 7, 29));  // 31st a Sunday
  }
  EXPECT_EQ(UltimoDiaUtil(QDate(2005, 4, 3), true), QDate(2005, 4, 29));  // 30th a Saturday
  EXPECT_EQ(UltimoDiaUtil(QDate(2005, 7, 3), false), QDate(2005, 7, 31));
  EXPECT_EQ(PrimeiroDiaUtil(QDate(2005, 5, 20), true), QDate(2005, 5, 2));    // 1st a Sunday
  EXPECT_EQ(PrimeiroDiaUtil(QDate(2005, 10, 20), true), QDate(2005, 10, 3));  // 1st a Saturday
  EXPECT_EQ(PrimeiroDiaUtil(QDate(2005, 10, 20), false), QDate(2005, 10, 1));
  EXPECT_EQ(PrimeiroDiaUtil(QDate(2005, 6, 20), true), QDate(2005, 6, 1));  // a Wednesday
  EXPECT_FALSE(UltimoDiaUtil(QDate(), true).isValid());
}

TEST(Datas, DateEditCheckTellsTheUser) {
  TDateEdit edit;
  edit.SetDate(QDate(2005, 3, 1));
  EXPECT_TRUE(ValidaDataEdit(&edit, true));
  edit.SetText("31/02/2005");
  {
    platform::ui::ScopedResponder respostas(
        [](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    respostas.Expect(platform::ui::mrOk)
        .WithCaption("Atenção !")
        .WithText("Data inválida! Proceda a correção.")
        .WithIcon(platform::ui::MsgIcon::Information);
    EXPECT_FALSE(ValidaDataEdit(&edit, true));
  }
  {
    platform::ui::ScopedResponder nenhuma(
        [](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    EXPECT_FALSE(ValidaDataEdit(&edit, false));
  }
}

TEST(Documentos, CnpjAndCpfCheckDigits) {
  struct {
    const char* numero;
    bool valido;
  } casos[] = {
      {"111.444.777-35", true},      {"11144477735", true},
      {"111.444.777-36", false},     {"111.444.777-45", false},
      {"000.000.000-00", true},      {"11.222.333/0001-81", true},
      {"11222333000181", true},      {"11.222.333/0001-82", false},
      {"11.222.333/0001-91", false}, {"00.000.000/0000-00", true},
      {"1234567890", false},         {"", false},
      {"123456789012", false},       {"abc", false},
      {"529.982.247-25", true},      {"45.997.418/0001-53", true},
      {"45.997.418/0001-54", false},
  };
  for (const auto& c : casos) EXPECT_EQ(ValidaCNPJCPF(c.numero), c.valido) << c.numero;
}

TEST(Documentos, Pictures) {
  EXPECT_EQ(FormataDocumento("11222333000181", false), "11.222.333/0001-81");
  EXPECT_EQ(FormataDocumento(" 11222333000181 ", true), "CNPJ: 11.222.333/0001-81");
  EXPECT_EQ(FormataDocumento("11144477735", true), "CPF: 111.444.777-35");
  EXPECT_EQ(FormataDocumento("11144477735", false), "111.444.777-35");
  EXPECT_EQ(FormataDocumento("111", false), "111..-");
  EXPECT_EQ(FormataDocumento(" ", true), "");
}

TEST(LALUR, LevelsAndPrefixes) {
  EXPECT_EQ(GrauContaLalur("10000"), 1);
  EXPECT_EQ(GrauContaLalur("12300"), 2);
  EXPECT_EQ(GrauContaLalur("12345"), 3);
  EXPECT_EQ(GrauContaLalur("10045"), 3);
  EXPECT_EQ(PrefixoContaLalur("10000"), "1");
  EXPECT_EQ(PrefixoContaLalur("12300"), "123");
  EXPECT_EQ(PrefixoContaLalur("12345"), "");
}

TEST(Pastas, ListsSubFoldersAndYears) {
  QTemporaryDir tmp;
  QDir dir(tmp.path());
  for (const char* nome : {"2005", "2004", "1950", "2050", "BACKUP", "0001", "com espaco"})
    dir.mkdir(nome);
  QFile(dir.filePath("2006")).open(QIODevice::WriteOnly);  // a file, not a folder
  EXPECT_EQ(ListaPastas(tmp.path(), true), "2004,2005");
  EXPECT_EQ(ListaPastas(tmp.path(), false), "0001,1950,2004,2005,2050,BACKUP,\"com espaco\"");
  EXPECT_EQ(ListaPastas(dir.filePath("nada"), false), "");
  EXPECT_EQ(ListaPastas(QString(), true), "");
}

// A link planted in the tree, to target.
void Planta(const QString& alvo, const QString& em) {
  ASSERT_EQ(::symlink(QFile::encodeName(alvo).constData(), QFile::encodeName(em).constData()), 0)
      << em.toStdString();
}

TEST(Pastas, ALinkIsNoFolderOfTheTree) {
  QTemporaryDir tmp;
  QDir dir(tmp.path());
  for (const char* nome : {"fora", "dados/2004", "dados/0001/2008"}) dir.mkpath(nome);
  Planta(dir.filePath("fora"), dir.filePath("dados/2007"));
  Planta(dir.filePath("dados/2004"), dir.filePath("dados/2009"));
  Planta(dir.filePath("dados/0001"), dir.filePath("dados/liga"));
  const platform::os::TTreeRootsForTest raizes(dir.filePath("dados"), tmp.path());
  // A link to a folder is no year, inside the tree or out of it.
  EXPECT_EQ(ListaPastas(dir.filePath("dados"), true), "2004");
  EXPECT_EQ(ListaPastas(dir.filePath("dados"), false), "0001,2004");
  // Nor is what lies beyond one.
  EXPECT_EQ(ListaPastas(dir.filePath("dados/0001"), true), "2008");
  EXPECT_EQ(ListaPastas(dir.filePath("dados/liga"), true), "");
}

TEST(Pastas, SameFolderAndATablesFiles) {
  QTemporaryDir tmp;
  QDir dir(tmp.path());
  for (const char* nome : {"dados/0001/2008/CGLC01.DBF", "fora"}) dir.mkpath(nome);
  for (const char* nome : {"dados/0001/2008/cglc01.dbf", "dados/0001/2008/CGLC01.Mdx",
                           "dados/0001/2008/CGLC011.DBF", "dados/0001/2008/CGLC01.bk1"})
    QFile(dir.filePath(nome)).open(QIODevice::WriteOnly);
  Planta(dir.filePath("fora"), dir.filePath("dados/0001/2008/CGLC01.DBT"));
  Planta(dir.filePath("dados/0001"), dir.filePath("dados/liga"));
  Planta(dir.filePath("dados"), dir.filePath("raiz"));
  const platform::os::TTreeRootsForTest raizes(dir.filePath("raiz"), tmp.path());

  struct {
    const char* a;
    const char* b;
    bool mesma;
  } const casos[] = {
      {"raiz/0001/2008", "raiz/0001/./2008/", true},
      {"raiz/0001/2008", "dados/0001/2008", true},  // the root is a link, as an office may make
      {"raiz", "dados", true},
      {"raiz/0001", "raiz/0001/2008", false},
      {"raiz/liga", "raiz/0001", false},  // a link below the root is never followed
      {"raiz/liga/2008", "raiz/0001/2008", false},
      {"raiz/0001/2009", "raiz/0001/2009", false},  // nothing there
  };
  for (const auto& c : casos)
    EXPECT_EQ(MesmaPasta(dir.filePath(c.a), dir.filePath(c.b)), c.mesma) << c.a << " " << c.b;

  QStringList arquivos;
  ASSERT_TRUE(ArquivosDaTabela(dir.filePath("raiz/0001/2008"), "CGLC01", arquivos));
  QStringList nomes;
  for (const QString& a : arquivos) nomes << QFileInfo(a).fileName();
  // Any case; the link too, for the act on it to refuse; never the folder at a table's name.
  EXPECT_EQ(nomes, QStringList({"CGLC01.DBT", "CGLC01.Mdx", "cglc01.dbf"}));
  EXPECT_FALSE(ArquivosDaTabela(dir.filePath("raiz/liga/2008"), "CGLC01", arquivos));
  EXPECT_EQ(errno, ELOOP);
  EXPECT_TRUE(arquivos.isEmpty());
}

// The trash of a home inside the test folder while it lives: the user's own is never touched.
struct TLixeiraDeTeste {
  QTemporaryDir tmp;
  const QByteArray xdgAntes = qgetenv("XDG_DATA_HOME");
  const QByteArray homeAntes = qgetenv("HOME");
  TLixeiraDeTeste() {
    qputenv("XDG_DATA_HOME", QDir(tmp.path()).filePath("share").toUtf8());
    qputenv("HOME", tmp.path().toUtf8());
  }
  ~TLixeiraDeTeste() { Devolve(); }
  void Devolve() {
    qputenv("XDG_DATA_HOME", xdgAntes);
    qputenv("HOME", homeAntes);
  }
};

TEST(Pastas, DeleteGoesToTheTrash) {
  TLixeiraDeTeste lixeira;
  QTemporaryDir& tmp = lixeira.tmp;
  QDir dir(tmp.path());
  dir.mkpath("share");
  dir.mkpath("dados/0001/2008");
  QFile f(dir.filePath("dados/0001/2008/CGCF.DBF"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("x");
  f.close();
  const bool apagou = ApagaPasta(dir.filePath("dados/0001"));
  lixeira.Devolve();
  ASSERT_TRUE(apagou);
  EXPECT_FALSE(dir.exists("dados/0001"));
  EXPECT_TRUE(dir.exists("share/Trash/files/0001/2008/CGCF.DBF"));
  EXPECT_FALSE(ApagaPasta(dir.filePath("dados/0001")));  // gone: a failure
  EXPECT_FALSE(ApagaPasta(QString()));
}

TEST(Pastas, ALinkIsNeverSentToTheTrash) {
  TLixeiraDeTeste lixeira;
  QTemporaryDir& tmp = lixeira.tmp;
  QDir dir(tmp.path());
  for (const char* nome : {"share", "dados/0001/2008", "fora/2008"}) dir.mkpath(nome);
  Planta(dir.filePath("fora"), dir.filePath("dados/0002"));
  Planta(dir.filePath("dados/0001"), dir.filePath("dados/liga"));
  bool apagou = false;
  {
    const platform::os::TTreeRootsForTest raizes(dir.filePath("dados"), tmp.path());
    // At the company's name, on the way to it; and a folder deeper than a company's, which
    // the trash would reach by a path the tree's module never checked.
    for (const char* nome : {"dados/0002", "dados/liga/2008", "dados/0001/2008"})
      apagou = ApagaPasta(dir.filePath(nome)) || apagou;
  }
  lixeira.Devolve();
  EXPECT_FALSE(apagou);
  EXPECT_TRUE(QFileInfo(dir.filePath("dados/0002")).isSymLink());
  EXPECT_TRUE(dir.exists("fora/2008"));
  EXPECT_TRUE(dir.exists("dados/0001/2008"));
  EXPECT_FALSE(dir.exists("share/Trash/files"));
}

class Ini : public ::testing::Test {
 protected:
  void SetUp() override { DefinePastaPrograma(tmp.path()); }
  void TearDown() override { DefinePastaPrograma(QString()); }
  QByteArray Conteudo(const QString& nome) {
    QFile f(QDir(tmp.path()).filePath(nome));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QTemporaryDir tmp;
};

TEST_F(Ini, RoundTripInTheProgramFolder) {
  EXPECT_EQ(CaminhoIni("layout.ini"), QDir(tmp.path()).filePath("layout.ini"));
  EXPECT_EQ(LeIni("layout.ini", "SISTEMA", "Dados"), "");  // no file
  ASSERT_TRUE(GravaIni("layout.ini", "SISTEMA", "Dados", "/srv/dados"));
  ASSERT_TRUE(GravaIni("layout.ini", "SISTEMA", "Estação", "Server"));
  ASSERT_TRUE(GravaIni("layout.ini", "Principal", "BarraPadrao", "1"));
  ASSERT_TRUE(GravaIni("layout.ini", "sistema", "DADOS", "/srv/outros"));  // same key
  EXPECT_EQ(LeIni("layout.ini", "SISTEMA", "Dados"), "/srv/outros");
  EXPECT_EQ(LeIni("layout.ini", "Sistema", "estação"), "Server");
  EXPECT_EQ(LeIni("layout.ini", "Principal", "BarraPadrao"), "1");
  EXPECT_EQ(LeIni("layout.ini", "Principal", "Nada"), "");
  EXPECT_EQ(LeIni("layout.ini", "Nada", "Dados"), "");
  EXPECT_EQ(Conteudo("layout.ini"),
            QString("[SISTEMA]\nDados=/srv/outros\nEstação=Server\n\n[Principal]\n"
                    "BarraPadrao=1\n")
                .toUtf8());
  // A full path is used as it stands.
  const QString outro = QDir(tmp.path()).filePath("sub/ORBALISTRA.INI");
  QDir().mkpath(QFileInfo(outro).path());
  ASSERT_TRUE(GravaIni(outro, "A", "B", "C"));
  EXPECT_EQ(LeIni(outro, "a", "b"), "C");
}

TEST_F(Ini, NeverThroughALinkInTheTree) {
  QDir dir(tmp.path());
  dir.mkpath("dados/real");
  {
    QFile f(dir.filePath("dados/real/x.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[A]\nB=C\n");
  }
  Planta(dir.filePath("dados/real"), dir.filePath("dados/liga"));
  Planta(dir.filePath("dados/real/x.ini"), dir.filePath("dados/y.ini"));
  const platform::os::TTreeRootsForTest raizes(dir.filePath("dados"), tmp.path());
  EXPECT_EQ(LeIni(dir.filePath("dados/real/x.ini"), "A", "B"), "C");
  for (const char* nome : {"dados/liga/x.ini", "dados/y.ini"})
    EXPECT_EQ(LeIni(dir.filePath(nome), "A", "B"), "") << nome;
  // Refused, not taken for a missing file to be made anew.
  EXPECT_FALSE(GravaIni(dir.filePath("dados/liga/x.ini"), "A", "B", "D"));
  EXPECT_EQ(Conteudo("dados/real/x.ini"), "[A]\nB=C\n");
}

TEST_F(Ini, KeepsForeignLinesAndReadsWindowsFiles) {
  QFile f(QDir(tmp.path()).filePath("layout.ini"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Written on a station in the Windows code page, with CR LF line ends.
  f.write(
      "; comentario\r\n[SISTEMA]\r\n  Esta\xe7\xe3o = Client \r\nHora=\"4\"\r\n\r\n"
      "[LANCAMENTOS]\r\nAtualizacao=1\r\n");
  f.close();
  EXPECT_EQ(LeIni("layout.ini", "SISTEMA", "Estação"), "Client");
  EXPECT_EQ(LeIni("layout.ini", "SISTEMA", "Hora"), "4");
  ASSERT_TRUE(GravaIni("layout.ini", "SISTEMA", "Dados", "C:\\DADOS\\"));
  ASSERT_TRUE(GravaIni("layout.ini", "LANCAMENTOS", "Atualizacao", "linha\r\nquebrada=1"));
  EXPECT_EQ(Conteudo("layout.ini"),
            QString("; comentario\r\n[SISTEMA]\r\n  Estação = Client \r\nHora=\"4\"\r\n"
                    "Dados=C:\\DADOS\\\r\n\r\n[LANCAMENTOS]\r\nAtualizacao=linha  quebrada=1\r\n")
                .toUtf8());
  EXPECT_EQ(LeIni("layout.ini", "LANCAMENTOS", "Atualizacao"), "linha  quebrada=1");
  EXPECT_FALSE(GravaIni("layout.ini", "", "x", "y"));
  EXPECT_FALSE(GravaIni(QDir(tmp.path()).filePath("nao/existe/x.ini"), "A", "B", "C"));
}

// Names that would not read back are refused, and a key given with a trailing '=' updates the
// line it reads from instead of adding a second one.
TEST_F(Ini, KeysThatWouldNotReadBack) {
  ASSERT_TRUE(GravaIni("layout.ini", "SISTEMA", "Dados", "a"));
  ASSERT_TRUE(GravaIni("layout.ini", "SISTEMA", "Dados =", "b"));
  EXPECT_EQ(LeIni("layout.ini", "SISTEMA", "Dados"), "b");
  EXPECT_EQ(Conteudo("layout.ini"), QByteArray("[SISTEMA]\nDados=b\n"));
  for (const char* chave : {"[x", "; nota", " [y"}) {
    EXPECT_FALSE(GravaIni("layout.ini", "SISTEMA", chave, "z]")) << chave;
  }
  EXPECT_EQ(Conteudo("layout.ini"), QByteArray("[SISTEMA]\nDados=b\n"));
}

TEST(Sistema, VersionTexts) {
  EXPECT_TRUE(VersaoWindows().contains(" (version "));
  EXPECT_EQ(VersaoExe().count('.'), 3);
}

// Two cursors on one shared table: a record in edit on one is locked for the other.
class Bloqueio : public ::testing::Test {
 protected:
  void SetUp() override {
    Prepara(a);
    a.DBFFieldDefs().Add("CODIGO", 'C', 4);
    a.CreateTable();
    a.Open();
    a.AppendRecord({"0001"});
    a.AppendRecord({"0002"});
    Prepara(b);
    b.Open();
  }
  void Prepara(dbe::TTable& t) {
    t.SetDatabaseName(tmp.path());
    t.SetTableName("GECE.DBF");
  }
  QTemporaryDir tmp;
  dbe::TTable a, b;
};

TEST_F(Bloqueio, OwnEditAndOtherCursors) {
  a.First();
  b.First();
  EXPECT_FALSE(RegistroBloqueado(a, true));
  EXPECT_FALSE(RegistroBloqueado(b, true));
  a.Edit();
  EXPECT_TRUE(RegistroBloqueado(a, false));  // its own lock
  EXPECT_TRUE(RegistroBloqueado(b, true));
  EXPECT_FALSE(RegistroBloqueado(b, false));
  b.Next();
  EXPECT_FALSE(RegistroBloqueado(b, true));  // the other record is free
  a.Cancel();
  b.First();
  EXPECT_FALSE(RegistroBloqueado(b, true));
  // The probe leaves no lock behind.
  b.Edit();
  b.Cancel();
  a.Edit();
  a.FieldByName("CODIGO")->SetAsString("0009");
  a.Post();
  EXPECT_FALSE(RegistroBloqueado(a, true));
}

TEST_F(Bloqueio, StepsBackAndClearsTheText) {
  a.Last();
  QString texto = "busca";
  RecuaRegistro(a, texto);
  EXPECT_EQ(a.RecNo(), 1);
  EXPECT_TRUE(texto.isEmpty());
}

}  // namespace
