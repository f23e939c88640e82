#include "uikit/placemnt.h"

#include "platform/os/registry.h"
#include "uikit/apputils.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <memory>

namespace {

// The main window with its one stored menu check mark.
class TfrmTorvik : public QMainWindow {
  Q_OBJECT
 public:
  TfrmTorvik() {
    QMenu* menu = menuBar()->addMenu("Relatórios");
    mnuAutoVisualizarRelatrios = menu->addAction("Auto-Visualizar Relatórios");
    mnuAutoVisualizarRelatrios->setObjectName("mnuAutoVisualizarRelatrios");
    mnuAutoVisualizarRelatrios->setCheckable(true);
    FormStorage = new TFormStorage(this);
    FormStorage->SetIniFileName("ORBALISTRA.INI");
    FormStorage->SetOptions({});
    FormStorage->SetStoredProps({"mnuAutoVisualizarRelatrios.Checked"});
  }
  QAction* mnuAutoVisualizarRelatrios;
  TFormStorage* FormStorage;
};

class TfrmCadastro : public QWidget {
  Q_OBJECT
};

class PlacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    SetKitIniFolder(dir_.path());
    platform::os::Registry::SetStoreFolder(dir_.filePath("registry"));
  }
  void TearDown() override {
    SetKitIniFolder(QString());
    platform::os::Registry::SetStoreFolder(QString());
  }
  QString Ini(const QString& name) const { return dir_.filePath(name); }
  // A form placed from cad.ini (of the version given, when one is), at start until the
  // placement moves it; check looks at it shown, and the file is left as it is.
  using Check = std::function<void(TfrmCadastro&, TFormPlacement&)>;
  static void ShowPlaced(const QRect& start, int version, const Check& check) {
    TfrmCadastro form;
    auto* placement = new TFormPlacement(&form);
    placement->SetIniFileName("cad.ini");
    if (version) placement->SetVersion(version);
    form.setGeometry(start);
    form.show();
    check(form, *placement);
    placement->SetActive(false);
  }
  QString FileText(const QString& name) const {
    QFile f(Ini(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  QTemporaryDir dir_;
};

}  // namespace

TEST_F(PlacementTest, MainWindowKeepsAutoPreviewCheckMarkOnly) {
  {
    TfrmTorvik form;
    form.show();  // restores: nothing stored yet
    EXPECT_FALSE(form.mnuAutoVisualizarRelatrios->isChecked());
    form.mnuAutoVisualizarRelatrios->setChecked(true);
    EXPECT_TRUE(form.close());
  }
  QSettings ini(Ini("ORBALISTRA.INI"), QSettings::IniFormat);
  EXPECT_EQ(ini.value("TfrmTorvik/mnuAutoVisualizarRelatrios_Checked").toString(), "True");
  EXPECT_EQ(ini.value("TfrmTorvik/FormVersion").toString(), "0");
  EXPECT_FALSE(ini.contains("TfrmTorvik/NormPos"));
  EXPECT_EQ(ini.allKeys().size(), 2);

  TfrmTorvik again;
  again.show();
  EXPECT_TRUE(again.mnuAutoVisualizarRelatrios->isChecked());
}

TEST_F(PlacementTest, StoredCheckMarkTextsTable) {
  const struct {
    const char* stored;
    bool designed;
    bool expected;
  } cases[] = {
      {"False", true, false}, {"true", false, true}, {"Talvez", true, true}, {"", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    {
      QSettings ini(Ini("ORBALISTRA.INI"), QSettings::IniFormat);
      ini.setValue("TfrmTorvik/mnuAutoVisualizarRelatrios_Checked", c.stored);
    }
    TfrmTorvik form;
    form.mnuAutoVisualizarRelatrios->setChecked(c.designed);
    form.show();
    EXPECT_EQ(form.mnuAutoVisualizarRelatrios->isChecked(), c.expected);
    form.FormStorage->SetActive(false);  // leave the file as the case wrote it
  }
}

TEST_F(PlacementTest, ProgramEndWithoutCloseStillSaves) {
  auto form = std::make_unique<TfrmTorvik>();
  form->show();
  form->mnuAutoVisualizarRelatrios->setChecked(true);
  form.reset();  // destroyed without a close event
  QSettings ini(Ini("ORBALISTRA.INI"), QSettings::IniFormat);
  EXPECT_EQ(ini.value("TfrmTorvik/mnuAutoVisualizarRelatrios_Checked").toString(), "True");
}

TEST_F(PlacementTest, RefusedCloseSavesNothing) {
  class Stubborn : public TfrmTorvik {
   protected:
    void closeEvent(QCloseEvent* e) override { e->ignore(); }
  };
  {
    Stubborn form;
    form.show();
    form.mnuAutoVisualizarRelatrios->setChecked(true);
    EXPECT_FALSE(form.close());
    EXPECT_FALSE(QFile::exists(Ini("ORBALISTRA.INI")));
    EXPECT_FALSE(form.FormStorage->Saved());
  }
}

TEST_F(PlacementTest, WindowPlacementWrittenReadAndApplied) {
  {
    TfrmCadastro form;
    auto* placement = new TFormPlacement(&form);
    placement->SetIniFileName("cad.ini");
    form.show();
    form.setGeometry(40, 50, 300, 200);
    EXPECT_TRUE(form.close());
  }
  QSettings ini(Ini("cad.ini"), QSettings::IniFormat);
  EXPECT_EQ(ini.value("TfrmCadastro/NormPos").toString(), "40,50,340,250");
  EXPECT_EQ(ini.value("TfrmCadastro/NormPos" + ScreenSizeSuffix()).toString(), "40,50,340,250");
  EXPECT_EQ(ini.value("TfrmCadastro/ShowCmd").toString(), "1");
  EXPECT_EQ(ini.value("TfrmCadastro/Visible").toString(), "0");

  // Another resolution: only the plain key is there, and it is used.
  ini.remove("TfrmCadastro/NormPos" + ScreenSizeSuffix());
  ini.setValue("TfrmCadastro/NormPos", "60,70,260,170");
  ini.setValue("TfrmCadastro/ShowCmd", "3");
  ini.sync();
  ShowPlaced({0, 0, 100, 100}, 0, [](TfrmCadastro& form, TFormPlacement&) {
    EXPECT_EQ(form.normalGeometry(), QRect(60, 70, 200, 100));
    EXPECT_TRUE(form.isMaximized());
  });

  // A layout stored at another pixel density is not applied.
  ini.setValue("TfrmCadastro/PixelsPerInch", "1234");
  ini.setValue("TfrmCadastro/ShowCmd", "1");
  ini.sync();
  ShowPlaced({5, 6, 100, 100}, 0, [](TfrmCadastro& form, TFormPlacement&) {
    EXPECT_EQ(form.geometry(), QRect(5, 6, 100, 100));
  });
}

TEST_F(PlacementTest, OlderFormVersionIsIgnored) {
  {
    QSettings ini(Ini("cad.ini"), QSettings::IniFormat);
    ini.setValue("TfrmCadastro/FormVersion", "1");
    ini.setValue("TfrmCadastro/NormPos", "60,70,260,170");
  }
  ShowPlaced({5, 6, 100, 100}, 2, [](TfrmCadastro& form, TFormPlacement& placement) {
    EXPECT_EQ(form.geometry(), QRect(5, 6, 100, 100));
    EXPECT_TRUE(placement.Restored());
  });
}

TEST_F(PlacementTest, StoredValuesAndLinksThroughTheRegistry) {
  int saves = 0, loads = 0;
  TIniLink link;
  {
    TfrmCadastro form;
    auto* storage = new TFormStorage(&form);
    storage->SetUseRegistry(true);
    storage->SetIniFileName("Software\\ORBALISTRA\\Teste");
    storage->SetOptions({});
    link.SetStorage(storage);
    link.OnSave = [&](TIniLink& l) {
      ++saves;
      EXPECT_NE(l.LinkStorageObject(), nullptr);
    };
    link.OnLoad = [&](TIniLink&) { ++loads; };
    TStoredValue& senha = storage->StoredValues().Add("Senha");
    senha.KeyString = "k";
    senha.Value = "\"segredo\"";
    storage->StoredValues().Add("Quantos").Value = 42;
    EXPECT_THROW(storage->StoredValues().Add("SENHA"), std::runtime_error);
    form.show();
    senha.Value = "\"segredo\"";
    EXPECT_TRUE(form.close());
    EXPECT_EQ(link.LinkStorageObject(), nullptr);
  }
  EXPECT_EQ(link.Storage(), nullptr);  // the placement went away
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(loads, 1);

  platform::os::Registry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\ORBALISTRA\\Teste\\TfrmCadastro"));
  EXPECT_EQ(reg.ReadString("Quantos"), "42");
  EXPECT_EQ(reg.ReadString("Senha").size(), 2 * 9);
  EXPECT_FALSE(reg.ReadString("Senha").contains("segredo"));

  TfrmCadastro form;
  auto* storage = new TFormStorage(&form);
  storage->SetUseRegistry(true);
  storage->SetIniFileName("Software\\ORBALISTRA\\Teste");
  TStoredValue& senha = storage->StoredValues().Add("Senha");
  senha.KeyString = "k";
  TStoredValue& quantos = storage->StoredValues().Add("Quantos");
  quantos.OnRestore = [](TStoredValue&, QVariant& v) { v = v.toInt() + 1; };
  form.show();
  EXPECT_EQ(senha.Value.toString(), "\"segredo\"");
  EXPECT_EQ(quantos.Value.toInt(), 43);
  storage->SetActive(false);
}

TEST_F(PlacementTest, DialogEndedByAcceptSaves) {
  QDialog dialog;
  dialog.setObjectName("dlgOpcoes");
  auto* storage = new TFormStorage(&dialog);
  storage->SetIniFileName("dlg.ini");
  storage->StoredValues().Add("Ultimo").Value = "abc";
  dialog.show();
  storage->StoredValues().Items(0).Value = "xyz";
  dialog.accept();
  EXPECT_TRUE(storage->Saved());
  QSettings ini(Ini("dlg.ini"), QSettings::IniFormat);
  EXPECT_EQ(ini.value("QDialog/Ultimo").toString(), "xyz");
}

TEST_F(PlacementTest, PreventResizeAndLimits) {
  TfrmCadastro form;
  auto* placement = new TFormPlacement(&form);
  placement->SetActive(false);
  form.resize(300, 200);
  placement->MinMaxInfo()->SetMinTrackWidth(250);
  EXPECT_EQ(form.minimumWidth(), 250);
  placement->SetPreventResize(true);
  EXPECT_EQ(form.minimumSize(), QSize(300, 200));
  EXPECT_EQ(form.maximumSize(), QSize(300, 200));
  placement->SetPreventResize(false);
  EXPECT_EQ(form.minimumWidth(), 250);
  EXPECT_EQ(form.maximumWidth(), QWIDGETSIZE_MAX);
}

#include "placemnt_test.moc"
