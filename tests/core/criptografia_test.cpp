// The password scrambler (known vectors, round trips, damaged input) and the registry copy of
// the users (in a temporary store), with the rebuild of missing CTUS rows.
#include <gtest/gtest.h>

#include <QDir>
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

  EXPECT_TRUE(GravaUsuarioRegistro("ANA", Criptografa("C", "segredo")));
  EXPECT_TRUE(GravaUsuarioRegistro("BETO2", Criptografa("C", "x")));
  EXPECT_TRUE(GravaUsuarioRegistro("ANA", Criptografa("C", "nova")));  // replaces
  EXPECT_TRUE(ExistemUsuariosRegistro());
  ASSERT_EQ(LeUsuariosRegistro(nomes), 2);
  QStringList logins;
  for (const QString& n : nomes) logins << CodificaNomeRegistro("D", n);
  logins.sort();
  EXPECT_EQ(logins, QStringList({"ANA", "BETO2"}));
  EXPECT_EQ(Criptografa("D", LeSenhaRegistro("ANA")), "nova");
  EXPECT_TRUE(LeSenhaRegistro("CARLA").isEmpty());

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
  // Three users in the copy; CTUS still holds code 002.
  const QString senhaBeto = Criptografa("C", "b");
  GravaUsuarioRegistro("ANA", Criptografa("C", "a"));
  GravaUsuarioRegistro("BETO", senhaBeto);
  GravaUsuarioRegistro("CIDA", Criptografa("C", "c"));
  {
    TZrTable ctus;
    ASSERT_TRUE(AbreArquivo(ctus, "CTUS", "", "", "", true, false, true));
    ctus.Append();
    ctus.FieldByName("CODIGO")->SetValue("002");
    ctus.FieldByName("USUARIO")->SetValue("OUTRO");
    ctus.Post();
  }
  MigraUsuariosRegistro();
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
      EXPECT_EQ(s("SENHA"), LeSenhaRegistro(login));  // copied unchanged
      EXPECT_EQ(CodificaNomeRegistro("D", nomes.at(s("CODIGO").toInt() - 1)), login);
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
