// The password scrambler (known vectors, round trips, damaged input) and the registry copy of
// the users (in a temporary store), with the rebuild of missing CTUS rows.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include "core/criptografia.h"
#include "core/estruturas.h"
#include "core/zrtable.h"
#include "platform/db/field.h"
#include "platform/os/registry.h"
#include "uikit/dateutil.h"

namespace {

using platform::os::Registry;

TEST(Criptografa, KnownVectors) {
  // Worked out by hand from the algorithm: a := ((a + b) mod 255) xor key[i].
  EXPECT_EQ(CriptografaComInicio(0, "abc"), "0054E61F");
  EXPECT_EQ(CriptografaComInicio(255, "A"), "FF74");
  EXPECT_EQ(CriptografaComInicio(0x7F, QStringLiteral("Senha çá")), "7FE71DDE7093E59D2C");
  EXPECT_EQ(Criptografa("D", "0054E61F"), "abc");
  // After a start value of 255 the c <= a branch decodes.
  EXPECT_EQ(Criptografa("D", "FF74"), "A");
  EXPECT_EQ(Criptografa("D", "7FE71DDE7093E59D2C"), QStringLiteral("Senha çá"));
  // Lower-case digits read as well; a trailing odd character is ignored.
  EXPECT_EQ(Criptografa("D", "0054e61f"), "abc");
  EXPECT_EQ(Criptografa("D", "0054E61F7"), "abc");
}

TEST(Criptografa, RoundTripsAndDiffersFromCallToCall) {
  const QString abc = Criptografa("C", "abc");
  EXPECT_EQ(abc.size(), 8);
  EXPECT_EQ(Criptografa("D", abc), "abc");
  // Two calls rarely draw the same start value; 20 tries make a clash all but impossible.
  bool diferiu = false;
  for (int i = 0; i < 20 && !diferiu; ++i) diferiu = Criptografa("C", "abc") != abc;
  EXPECT_TRUE(diferiu);
  for (int inicio = 0; inicio < 256; ++inicio) {
    const QString s = CriptografaComInicio(inicio, "Zz9 ~");
    ASSERT_EQ(Criptografa("D", s), "Zz9 ~") << inicio;
    ASSERT_TRUE(QRegularExpression("^[0-9A-F]+$").match(s).hasMatch());
  }
  // 29 characters fit the 60 of CTUS.SENHA, 30 do not.
  EXPECT_EQ(Criptografa("C", QString(29, 'x')).size(), 60);
  EXPECT_EQ(Criptografa("C", QString(30, 'x')).size(), 62);
  // A password longer than the key wraps round it.
  const QString longa = QString("0123456789").repeated(12);
  EXPECT_EQ(Criptografa("D", Criptografa("C", longa)), longa);
  // Code 0 comes back as 255 (the modulus is 255).
  EXPECT_EQ(Criptografa("D", CriptografaComInicio(10, QString(QChar(0)))), QStringLiteral("ÿ"));
}

TEST(Criptografa, EmptyTextsAndOtherModes) {
  for (const char* modo : {"C", "D", "c", "d", "X", ""}) {
    EXPECT_TRUE(Criptografa(modo, "").isEmpty()) << modo;
  }
  for (const char* modo : {"c", "d", "X", "", "CD"}) {
    EXPECT_TRUE(Criptografa(modo, "0054E61F").isEmpty()) << modo;
  }
}

TEST(Criptografa, DamagedTextRaisesTheConversionError) {
  for (const char* texto : {"0", "00", "005", "ZZ54", "00G4", "00 4", "0054E6\xC3\xA7\xC3\xA7"}) {
    EXPECT_THROW(Criptografa("D", QString::fromUtf8(texto)), EKitConvertError) << texto;
  }
}

TEST(CodificaNomeRegistro, DisguisesLettersOnlyAndTurnsBack) {
  const QString alfabeto = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const QString c = CodificaNomeRegistro("C", alfabeto);
  EXPECT_EQ(QSet<QChar>(c.begin(), c.end()).size(), 26);  // distinct symbols
  for (QChar s : c) {
    EXPECT_FALSE(s.isLetterOrNumber() || s.isSpace()) << int(s.unicode());
    EXPECT_TRUE(s != '/' && s != '\\');
  }
  EXPECT_EQ(CodificaNomeRegistro("D", c), alfabeto);
  EXPECT_EQ(CodificaNomeRegistro("C", "ANA07"), CodificaNomeRegistro("C", "ANA") + "07");
  EXPECT_EQ(CodificaNomeRegistro("C", "ana"), "ana");  // lower case has no pair
  EXPECT_EQ(CodificaNomeRegistro("x", "ANA"), "ANA");
}

class RegistroUsuariosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    Registry::SetStoreFolder(dir.filePath("registro"));
  }
  void TearDown() override { Registry::SetStoreFolder(QString()); }
  QTemporaryDir dir;
};

TEST_F(RegistroUsuariosTest, WritesReadsAndDeletesUsers) {
  QStringList nomes;
  EXPECT_FALSE(ExistemUsuariosRegistro());
  EXPECT_EQ(LeUsuariosRegistro(nomes), 0);
  EXPECT_TRUE(LeSenhaRegistro("ANA").isEmpty());
  EXPECT_TRUE(ApagaChaveUsuarios());  // a station that never had the key

  EXPECT_TRUE(GravaUsuarioRegistro("ANA", "segredo"));
  EXPECT_TRUE(GravaUsuarioRegistro("BETO2", "x"));
  EXPECT_TRUE(GravaUsuarioRegistro("ANA", "nova"));  // replaces
  EXPECT_TRUE(ExistemUsuariosRegistro());
  ASSERT_EQ(LeUsuariosRegistro(nomes), 2);
  QStringList logins;
  for (const QString& n : nomes) logins << CodificaNomeRegistro("D", n);
  logins.sort();
  EXPECT_EQ(logins, QStringList({"ANA", "BETO2"}));
  EXPECT_TRUE(ConfereSenhaRegistro("ANA", "nova"));
  EXPECT_FALSE(ConfereSenhaRegistro("ANA", "segredo"));
  EXPECT_FALSE(ConfereSenhaRegistro("ANA", "NOVA"));
  EXPECT_FALSE(ConfereSenhaRegistro("ANA", ""));
  EXPECT_FALSE(ConfereSenhaRegistro("CARLA", ""));
  EXPECT_TRUE(LeSenhaRegistro("CARLA").isEmpty());
  // An empty password takes the login out of the copy: an old one no longer lets it in.
  EXPECT_TRUE(GravaUsuarioRegistro("BETO2", ""));
  EXPECT_FALSE(ConfereSenhaRegistro("BETO2", "x"));
  EXPECT_TRUE(GravaUsuarioRegistro("BETO2", "x"));

  // The names in the store are disguised, not readable logins.
  Registry reg(platform::os::HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKeyReadOnly(kChaveUsuariosRegistro));
  EXPECT_FALSE(reg.GetValueNames().contains("ANA"));

  EXPECT_TRUE(ApagaUsuarioRegistro("ANA"));
  EXPECT_EQ(LeUsuariosRegistro(nomes), 1);
  EXPECT_TRUE(ApagaChaveUsuarios());
  EXPECT_FALSE(ExistemUsuariosRegistro());
  EXPECT_TRUE(ApagaUsuarioRegistro("BETO2"));  // no key: nothing to do, still true
}

// The copy only has to tell a right password from a wrong one: it keeps a salted one-way
// check, never a text the password reads back from, and an entry an earlier version kept
// scrambled is turned into a check at the first use.
TEST_F(RegistroUsuariosTest, TheCopyKeepsNoPasswordThatReadsBack) {
  GravaUsuarioRegistro("ANA", "segredo");
  GravaUsuarioRegistro("BIA", "segredo");
  const QString ana = LeSenhaRegistro("ANA"), bia = LeSenhaRegistro("BIA");
  EXPECT_TRUE(ana.startsWith("$1$")) << ana.toStdString();
  EXPECT_NE(ana, bia);  // salted
  EXPECT_ANY_THROW(Criptografa("D", ana));
  QFile f(Registry::StoreFile(platform::os::HKEY_LOCAL_MACHINE));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray conteudo = f.readAll();
  EXPECT_FALSE(conteudo.contains("segredo"));
  f.close();

  // As an earlier version left it: the scrambled password, and one that reads as nothing.
  {
    Registry reg(platform::os::HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(kChaveUsuariosRegistro, true));
    reg.WriteString(CodificaNomeRegistro("C", "CIDA"), Criptografa("C", "antiga"));
    reg.WriteString(CodificaNomeRegistro("C", "DUDA"), "zz");
  }
  EXPECT_TRUE(ExistemUsuariosRegistro());
  EXPECT_TRUE(LeSenhaRegistro("CIDA").startsWith("$1$"));
  EXPECT_TRUE(ConfereSenhaRegistro("CIDA", "antiga"));
  EXPECT_FALSE(ConfereSenhaRegistro("CIDA", ""));
  EXPECT_TRUE(LeSenhaRegistro("DUDA").isEmpty());
  QStringList nomes;
  EXPECT_EQ(LeUsuariosRegistro(nomes), 3);
}

TEST(UnidadeDeRede, LocalFoldersAndUncPaths) {
  QTemporaryDir dir;
  EXPECT_FALSE(UnidadeDeRede(dir.path()));
  EXPECT_FALSE(UnidadeDeRede(QString()));
  EXPECT_TRUE(UnidadeDeRede("\\\\servidor\\dados\\ORBALISTRA"));
}

#ifdef ORB_CATALOGUE_DIR
class MigraUsuariosTest : public RegistroUsuariosTest {
 protected:
  void SetUp() override {
    RegistroUsuariosTest::SetUp();
    antigo = QDir::currentPath();
    geral = dir.filePath("ORBALISTRA");
    ASSERT_TRUE(QDir().mkpath(geral + "/Dados"));
    DiretorioDados = geral + "/Dados/";
    DiretorioGeral = geral + "/";
    QDir::setCurrent(geral + "/Dados");
    bool ok = false;
    Estruturas.clear();
    LeEstrutura(QStringLiteral(ORB_CATALOGUE_DIR) + "/GERAL.STR", ok, 'G', Estruturas);
    if (!ok) GTEST_SKIP() << "catalogue GERAL.STR not built";
  }
  void TearDown() override {
    QDir::setCurrent(antigo);
    Estruturas.clear();
    RegistroUsuariosTest::TearDown();
  }
  QString antigo, geral;
};

TEST_F(MigraUsuariosTest, AppendsOnlyTheCodesCtusLacks) {
  // Three users in the copy; CTUS still holds code 002; CIDA logged in from the copy.
  GravaUsuarioRegistro("ANA", "a");
  GravaUsuarioRegistro("BETO", "b");
  GravaUsuarioRegistro("CIDA", "c");
  {
    TZrTable ctus;
    ASSERT_TRUE(AbreArquivo(ctus, "CTUS", "", "", "", true, false, true));
    ctus.Append();
    ctus.FieldByName("CODIGO")->SetValue("002");
    ctus.FieldByName("USUARIO")->SetValue("OUTRO");
    ctus.Post();
  }
  MigraUsuariosRegistro("CIDA", Criptografa("C", "c"));
  EXPECT_TRUE(QFileInfo::exists(geral + "/CTUA.DBF"));
  QStringList nomes;
  LeUsuariosRegistro(nomes);
  TZrTable ctus;
  ASSERT_TRUE(AbreArquivo(ctus, "CTUS", "", "", "", true, false, true));
  QStringList linhas;
  for (ctus.First(); !ctus.Eof(); ctus.Next()) {
    auto s = [&](const char* f) { return ctus.FieldByName(f)->AsString().trimmed(); };
    linhas << s("CODIGO") + "|" + s("NOME") + "|" + s("USUARIO") + "|" + s("CODPERFIL") + "|" +
                  s("AUDITORIA");
    if (s("CODIGO") != "002") {
      const QString login = s("USUARIO");
      EXPECT_EQ(CodificaNomeRegistro("D", nomes.at(s("CODIGO").toInt() - 1)), login);
      // The login accepted brings its password; the copy holds no other, so the rest get one
      // nobody knows (never an empty one).
      const QString senha = Criptografa("D", s("SENHA"));
      if (login == "CIDA")
        EXPECT_EQ(senha, "c");
      else
        EXPECT_TRUE(senha.size() >= 16 && senha != "a" && senha != "b") << senha.toStdString();
    }
  }
  ASSERT_EQ(linhas.size(), 3);
  EXPECT_TRUE(linhas.at(0).startsWith("001|"));
  EXPECT_TRUE(linhas.at(0).endsWith("|000|0"));
  EXPECT_EQ(linhas.at(1), "002||OUTRO||");
  EXPECT_TRUE(linhas.at(2).startsWith("003|"));
}
#endif

}  // namespace
