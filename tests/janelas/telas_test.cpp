// Pictures of the base browse with its search panel and of the calculator, for a person to
// look at. Written only when ORB_SCREENSHOT_DIR names a folder (run under a virtual X server).
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "janelas/calculadora.h"
#include "tests/core/catalogue_fixture.h"
#include "tests/core/registro_teste.h"
#include "tests/janelas/janela_mdi_teste.h"
#include "uikit/kitdbgrid.h"

namespace {

using namespace catalogue_test;

QString PastaFotos() {
  return qEnvironmentVariable("ORB_SCREENSHOT_DIR");
}

void TelasEspera(int ms) {
  QTest::qWait(ms);
}

TEST(Telas, BrowseWithSearchPanelAndCalculator) {
  if (PastaFotos().isEmpty()) GTEST_SKIP() << "ORB_SCREENSHOT_DIR not set";
  ArvoreDados arvore;
  arvore.Catalogo(LinhasCGTS());
  {
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "CGTS", "", "", "", false, false, true));
    const char* nomes[] = {"CAMPINAS",       "SANTOS", "BAURU",   "SOROCABA",
                           "RIBEIRAO PRETO", "FRANCA", "MARILIA", "JUNDIAI"};
    int i = 1;
    for (const char* n : nomes) {
      t.Append();
      t.FieldByName("CODIGO")->SetAsString(QString("%1").arg(i * 3, 6, 10, QChar('0')));
      t.FieldByName("NOME")->SetAsString(n);
      t.FieldByName("VALOR")->SetAsFloat(i * 1250.5);
      ++i;
    }
  }
  QMdiArea area;
  auto* w = new TfrmTesteCon;
  MostraNaArea(area, w, {900, 560}, {760, 420});
  w->mnuProcurar->trigger();
  QTest::mouseClick(w->rbtnDesc, Qt::LeftButton);
  QTest::keyClicks(w->medtProc, "sa");
  QTest::keyClicks(w->medtProc, "ntos");
  QTest::keyClick(w->medtProc, Qt::Key_Return);
  TelasEspera(500);
  EXPECT_TRUE(area.grab().save(QDir(PastaFotos()).filePath("browse_procura.png")));

  TfrmCalculadora* c = AbreCalculadora();
  for (QPushButton* b :
       {c->Btn[1], c->Btn[2], c->BtnAdic, c->Btn[3], c->Btn[0], c->BtnMult, c->Btn[2], c->BtnIgual})
    QTest::mouseClick(b, Qt::LeftButton);
  TelasEspera(500);
  EXPECT_TRUE(c->grab().save(QDir(PastaFotos()).filePath("calculadora.png")));
  c->close();
}

}  // namespace
