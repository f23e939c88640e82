#include "platform/os/registry.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform::os;

namespace {

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    Registry::SetStoreFolder(dir_.path());
  }
  void TearDown() override { Registry::SetStoreFolder({}); }
  QTemporaryDir dir_;
};

TEST_F(RegistryTest, ValuesSurviveAnotherObjectAndStayInTheRedirectedFolder) {
  {
    Registry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey("\\Software\\ORBALISTRA", true));
    reg.WriteInteger("PrintOption", 2);
    reg.WriteString("Nome", "Usuário: JOÃO; caminho C:\\dados/ano");
    reg.WriteBool("Ativo", true);
    reg.WriteBool("Inativo", false);
    reg.CloseKey();
  }
  Registry reg(HKEY_CURRENT_USER);
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\ORBALISTRA"));
  EXPECT_EQ(reg.ReadInteger("PrintOption"), 2);
  EXPECT_EQ(reg.ReadString("Nome").toStdString(), "Usuário: JOÃO; caminho C:\\dados/ano");
  EXPECT_TRUE(reg.ReadBool("Ativo"));
  EXPECT_FALSE(reg.ReadBool("Inativo"));
  EXPECT_EQ(reg.GetValueNames(), (QStringList{"Ativo", "Inativo", "Nome", "PrintOption"}));
  EXPECT_TRUE(QFileInfo(Registry::StoreFile(HKEY_CURRENT_USER))
                  .absoluteFilePath()
                  .startsWith(QFileInfo(dir_.path()).absoluteFilePath()));
}

TEST_F(RegistryTest, NamesMatchWithoutRegardToCaseAndKeepTheirFirstSpelling) {
  Registry reg(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKey("Software\\ORBALISTRA\\MotorDados", true));
  reg.WriteString("LIBPATH", "/opt/motor");
  reg.CloseKey();
  ASSERT_TRUE(reg.OpenKeyReadOnly("SOFTWARE\\orbalistra\\motordados"));
  EXPECT_EQ(reg.ReadString("libpath"), "/opt/motor");
  EXPECT_EQ(reg.CurrentPath(), "Software\\ORBALISTRA\\MotorDados");
  reg.CloseKey();
  ASSERT_TRUE(reg.OpenKey("software\\Orbalistra\\MOTORDADOS", true));
  reg.WriteString("LibPath", "/opt/outro");
  EXPECT_EQ(reg.GetValueNames(), QStringList{"LIBPATH"});
  EXPECT_EQ(reg.ReadString("LIBPATH"), "/opt/outro");
}

TEST_F(RegistryTest, RootsAreSeparateStores) {
  Registry user(HKEY_CURRENT_USER), machine(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(user.OpenKey("\\Software\\ORBALISTRA\\Contabilidade", true));
  user.WriteString("BAKLASTDIR", "/home/backup");
  EXPECT_FALSE(machine.KeyExists("\\Software\\ORBALISTRA\\Contabilidade"));
  EXPECT_FALSE(machine.OpenKeyReadOnly("\\Software\\ORBALISTRA\\Contabilidade"));
}

TEST_F(RegistryTest, KeysExistWithoutValuesAndAreNotCreatedByReading) {
  Registry reg;
  EXPECT_FALSE(reg.OpenKey("\\Software\\ORBALISTRA", false));
  EXPECT_FALSE(reg.KeyExists("\\Software"));
  ASSERT_TRUE(reg.OpenKey("\\Software\\ORBALISTRA", true));
  EXPECT_TRUE(reg.GetValueNames().isEmpty());
  reg.CloseKey();
  EXPECT_TRUE(reg.KeyExists("\\Software"));
  EXPECT_TRUE(reg.KeyExists("\\Software\\ORBALISTRA"));
  EXPECT_FALSE(reg.KeyExists("\\Software\\ORBALISTRA\\Contabilidade"));
  // Relative paths start at the open key.
  ASSERT_TRUE(reg.OpenKey("\\Software", false));
  EXPECT_TRUE(reg.KeyExists("ORBALISTRA"));
  ASSERT_TRUE(reg.OpenKey("ORBALISTRA\\Contabilidade", true));
  EXPECT_EQ(reg.CurrentPath(), "Software\\ORBALISTRA\\Contabilidade");
  EXPECT_TRUE(reg.KeyExists("\\Software\\ORBALISTRA\\Contabilidade"));
}

TEST_F(RegistryTest, DeletingValuesAndKeys) {
  Registry reg;
  ASSERT_TRUE(reg.OpenKey("\\Software\\ORBALISTRA\\Usuarios", true));
  reg.WriteString("a/b", "1");
  reg.WriteString("c\\d", "2");
  reg.WriteString("100%", "3");
  EXPECT_EQ(reg.GetValueNames(), (QStringList{"100%", "a/b", "c\\d"}));
  EXPECT_EQ(reg.ReadString("c\\d"), "2");
  EXPECT_TRUE(reg.DeleteValue("A/B"));
  EXPECT_FALSE(reg.DeleteValue("a/b"));
  EXPECT_FALSE(reg.ValueExists("a/b"));
  EXPECT_TRUE(reg.ValueExists("100%"));
  ASSERT_TRUE(reg.OpenKey("\\Software\\ORBALISTRA\\Usuarios\\Sub", true));
  reg.WriteInteger("n", 1);
  reg.CloseKey();
  EXPECT_TRUE(reg.DeleteKey("\\Software\\ORBALISTRA\\Usuarios"));
  EXPECT_FALSE(reg.KeyExists("\\Software\\ORBALISTRA\\Usuarios\\Sub"));
  EXPECT_FALSE(reg.KeyExists("\\Software\\ORBALISTRA\\Usuarios"));
  EXPECT_TRUE(reg.KeyExists("\\Software\\ORBALISTRA"));
  EXPECT_FALSE(reg.DeleteKey("\\Software\\ORBALISTRA\\Usuarios"));
  ASSERT_TRUE(reg.OpenKey("\\Software\\ORBALISTRA", false));
  EXPECT_EQ(reg.GetKeyNames(), QStringList{});
}

TEST_F(RegistryTest, TypedReadsOfMissingOrMistypedValuesFail) {
  Registry reg;
  ASSERT_TRUE(reg.OpenKey("\\Software\\ORBALISTRA", true));
  reg.WriteString("texto", "abc");
  EXPECT_THROW(reg.ReadInteger("PrintOption"), RegistryError);
  EXPECT_THROW(reg.ReadInteger("texto"), RegistryError);
  EXPECT_THROW(reg.ReadBool("texto"), RegistryError);
  EXPECT_EQ(reg.ReadInteger("PrintOption", 0), 0);
  EXPECT_EQ(reg.ReadString("ausente"), "");
}

TEST_F(RegistryTest, WritesNeedAWritableOpenKey) {
  Registry reg;
  EXPECT_THROW(reg.WriteString("x", "1"), RegistryError);
  ASSERT_TRUE(reg.OpenKey("\\Software\\ORBALISTRA", true));
  reg.CloseKey();
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\ORBALISTRA"));
  EXPECT_THROW(reg.WriteInteger("x", 1), RegistryError);
  EXPECT_FALSE(reg.DeleteKey("\\Software\\ORBALISTRA"));
  EXPECT_TRUE(reg.KeyExists("\\Software\\ORBALISTRA"));
}

TEST_F(RegistryTest, TheDefaultValueHasAnEmptyName) {
  Registry reg;
  ASSERT_TRUE(reg.OpenKey("\\Software\\ORBALISTRA", true));
  reg.WriteString("", "padrão");
  EXPECT_EQ(reg.ReadString(""), "padrão");
  EXPECT_EQ(reg.GetValueNames(), QStringList{QString()});
}

TEST_F(RegistryTest, AccentedNamesMatchWithoutRegardToCase) {
  Registry reg;
  ASSERT_TRUE(reg.OpenKey("\\Software\\Configuração", true));
  reg.WriteString("Opção", "1");
  reg.CloseKey();
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\SOFTWARE\\CONFIGURAÇÃO"));
  EXPECT_EQ(reg.ReadString("OPÇÃO"), "1");
  EXPECT_EQ(reg.GetValueNames(), QStringList{"Opção"});
}

TEST_F(RegistryTest, AStoreThatCannotBeWrittenRefusesNewKeys) {
  // The store's folder is taken by a file, so nothing can be saved there.
  QFile blocker(dir_.filePath("bloqueio"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  Registry::SetStoreFolder(blocker.fileName());
  Registry reg;
  EXPECT_FALSE(reg.OpenKey("\\Software\\ORBALISTRA", true));
  EXPECT_FALSE(reg.HasOpenKey());
  EXPECT_THROW(reg.WriteString("x", "1"), RegistryError);
  EXPECT_EQ(reg.ReadString("x"), "");
}

// The machine-wide store holds what users typed at this station: no other account of the
// machine may read it, also when an older version left its folder and files open to all.
TEST_F(RegistryTest, TheStoreIsReadableByItsOwnerOnly) {
  const QString pasta = dir_.filePath("config/ORBALISTRA/registry");
  const mode_t antes = ::umask(022);
  ASSERT_TRUE(QDir().mkpath(pasta));
  QFile velho(pasta + "/HKEY_LOCAL_MACHINE.ini");
  ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
  velho.write("[Software]\n");
  velho.close();
  ::chmod(QFile::encodeName(pasta).constData(), 0755);
  ::chmod(QFile::encodeName(velho.fileName()).constData(), 0644);
  Registry::SetStoreFolder(pasta);
  auto modo = [](const QString& caminho) {
    struct stat st {};
    return ::stat(QFile::encodeName(caminho).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
  };
  {
    Registry leitura(HKEY_LOCAL_MACHINE);  // closed at the first use, before any write
    EXPECT_EQ(modo(pasta), 0700);
    EXPECT_EQ(modo(velho.fileName()), 0600);
  }
  ::chmod(QFile::encodeName(pasta).constData(), 0755);
  ::chmod(QFile::encodeName(velho.fileName()).constData(), 0644);
  for (RootKey raiz : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    Registry reg(raiz);
    ASSERT_TRUE(reg.OpenKey("\\Software\\ORBALISTRA", true));
    reg.WriteString("Segredo", "abc");
  }
  ::umask(antes);
  EXPECT_EQ(modo(pasta), 0700);
  EXPECT_EQ(modo(Registry::StoreFile(HKEY_LOCAL_MACHINE)), 0600);
  EXPECT_EQ(modo(Registry::StoreFile(HKEY_CURRENT_USER)), 0600);

  // Another system user of the machine, even with the folders above open to all.
  if (::geteuid() != 0) return;
  for (const QString& p : {dir_.path(), dir_.filePath("config"), dir_.filePath("config/ORBALISTRA")})
    ::chmod(QFile::encodeName(p).constData(), 0755);
  const pid_t filho = ::fork();
  ASSERT_GE(filho, 0);
  if (filho == 0) {
    if (::setgid(6001) != 0 || ::setuid(6001) != 0) ::_exit(3);
    QFile f(Registry::StoreFile(HKEY_LOCAL_MACHINE));
    ::_exit(f.open(QIODevice::ReadOnly) ? 1 : 0);
  }
  int estado = 0;
  ASSERT_EQ(::waitpid(filho, &estado, 0), filho);
  ASSERT_TRUE(WIFEXITED(estado));
  EXPECT_EQ(WEXITSTATUS(estado), 0);
}

}  // namespace
