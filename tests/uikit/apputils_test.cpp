#include "uikit/apputils.h"

#include "platform/os/registry.h"
#include "platform/os/treepath.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QWidget>

namespace {
class TfrmBens : public QWidget {
  Q_OBJECT
};
}  // namespace

TEST(AppUtils, DefaultSectionNames) {
  EXPECT_EQ(DefaultSectionName(nullptr), "");
  TfrmBens form;
  form.setObjectName("frmBens");
  auto* panel = new QWidget(&form);
  panel->setObjectName("pnlTopo");
  auto* grid = new QLabel(panel);
  grid->setObjectName("kitdbgrdBens");
  auto* data = new QObject(&form);
  data->setObjectName("mdBens");
  EXPECT_EQ(DefaultSectionName(&form), "TfrmBens");
  EXPECT_EQ(DefaultSectionName(grid), "TfrmBenskitdbgrdBens");
  EXPECT_EQ(DefaultSectionName(data), "TfrmBens.mdBens");
  QObject loose;
  loose.setObjectName("solto");
  EXPECT_EQ(DefaultSectionName(&loose), "solto");

  // The content of an MDI child is a form of its own.
  QMdiArea area;
  auto* child = new TfrmBens;
  area.addSubWindow(child);
  EXPECT_TRUE(IsKitForm(child));
  EXPECT_EQ(KitFormOf(grid), &form);
}

TEST(AppUtils, IniAndRegistryStoresReadAndWriteTheSame) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  SetKitIniFolder(dir.path());
  platform::os::Registry::SetStoreFolder(dir.filePath("reg"));
  const QString quoted = "\"entre aspas\"";
  const QString single = "'simples'";
  {
    TKitIniFile ini("teste.ini");
    EXPECT_EQ(ini.FileName(), dir.filePath("teste.ini"));
    TKitRegIniFile reg("Software\\ORBALISTRA\\Teste", TKitRegIniFile::CurrentUser, false);
    for (TKitCustomIniFile* s :
         {static_cast<TKitCustomIniFile*>(&ini), static_cast<TKitCustomIniFile*>(&reg)}) {
      StorageWriteString(s, "Secao", "Aspas", quoted);
      StorageWriteString(s, "Secao", "Simples", single);
      StorageWriteString(s, "Secao", "Lista", "1,2, 3");
      StorageWriteInteger(s, "Secao", "Numero", -12);
      StorageWriteString(s, "Apagar", "x", "y");
      StorageEraseSection(s, "Apagar");
      s->UpdateFile();
    }
  }
  TKitIniFile ini("teste.ini");
  TKitRegIniFile reg("Software\\ORBALISTRA\\Teste", TKitRegIniFile::CurrentUser, true);
  for (TKitCustomIniFile* s :
       {static_cast<TKitCustomIniFile*>(&ini), static_cast<TKitCustomIniFile*>(&reg)}) {
    EXPECT_EQ(StorageReadString(s, "Secao", "Aspas", ""), quoted);
    EXPECT_EQ(StorageReadString(s, "Secao", "Simples", ""), single);
    EXPECT_EQ(StorageReadString(s, "Secao", "Lista", ""), "1,2, 3");
    EXPECT_EQ(StorageReadInteger(s, "Secao", "Numero", 0), -12);
    EXPECT_EQ(StorageReadInteger(s, "Secao", "Aspas", 7), 7);
    EXPECT_EQ(StorageReadString(s, "Apagar", "x", "nada"), "nada");
    EXPECT_EQ(StorageReadString(s, "Outra", "x", "nada"), "nada");
  }
  EXPECT_THROW(reg.WriteString("Secao", "x", "y"), std::runtime_error);
  EXPECT_EQ(StorageReadString(nullptr, "Secao", "Aspas", "padrão"), "padrão");
  SetKitIniFolder(QString());
  platform::os::Registry::SetStoreFolder(QString());
}

// The forms' INI file lies in the program's folder, which may be the office's tree: a link a
// member planted at its name is neither read through nor written through; the file written in
// its place holds what was stored.
TEST(AppUtils, IniFileInTheTreeIsNeverReachedThroughALink) {
  QTemporaryDir arvore, fora;
  ASSERT_TRUE(QDir(arvore.path()).mkdir("Dados"));
  const QString alheio = QDir(fora.path()).filePath("alheio.ini");
  {
    QFile f(alheio);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Secao]\nSegredo=de outro usuario\n");
  }
  const QString ini = QDir(arvore.path()).filePath("ORBALISTRA.INI");
  ASSERT_TRUE(QFile::link(alheio, ini));
  platform::os::TTreeRootsForTest raizes(QDir(arvore.path()).filePath("Dados"), arvore.path());
  {
    TKitIniFile f(ini);
    EXPECT_EQ(f.ReadString("Secao", "Segredo", "nada"), "nada");
    f.WriteString("Secao", "Largura", "640");
    f.UpdateFile();
  }
  EXPECT_FALSE(QFileInfo(ini).isSymLink());
  QFile alvo(alheio);
  ASSERT_TRUE(alvo.open(QIODevice::ReadOnly));
  EXPECT_EQ(alvo.readAll(), "[Secao]\nSegredo=de outro usuario\n");
  TKitIniFile lido(ini);
  EXPECT_EQ(lido.ReadString("Secao", "Largura", ""), "640");
  EXPECT_EQ(lido.ReadString("Secao", "Segredo", "nada"), "nada");
}

TEST(AppUtils, DefaultStorageNames) {
  EXPECT_TRUE(DefaultIniFileName().endsWith(".INI"));
  EXPECT_FALSE(DefaultIniFileName().contains('/'));
  DefaultIniNameHook = [] { return QString("OUTRO.INI"); };
  EXPECT_EQ(DefaultIniFileName(), "OUTRO.INI");
  DefaultIniNameHook = nullptr;
  RegistryCompanyName = "ORBALISTRA";
  EXPECT_TRUE(DefaultRegistryKey().startsWith("Software\\ORBALISTRA\\"));
  RegistryCompanyName.clear();
  EXPECT_TRUE(ScreenSizeSuffix().startsWith('('));
}

#include "apputils_test.moc"
