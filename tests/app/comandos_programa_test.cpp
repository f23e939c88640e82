// The program's wiring: every hook through which a window of one subsystem opens a form of
// another is set once the commands are registered, and the general settings' "Lalur" page,
// reached through the main menu, edits the percentages in the LALUR form.
#include "app/comandos_programa.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTabWidget>

#include "core/dmmain.h"
#include "janelas/config.h"
#include "janelas/mainwindow.h"
#include "janelas/menu.h"
#include "janelas/padroes.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/ui/scoped_responder.h"
#include "registers/centros_form.h"
#include "registers/copiaplano.h"
#include "registers/plano_janelas.h"
#include "tests/core/dadostemp_shell.h"

namespace {

void ComandosFalha(const QString& m) {
  ADD_FAILURE() << m.toStdString();
}

TEST(ComandosPrograma, EveryFormMakerHookIsSet) {
  RegistraComandosDoPrograma();
  const QList<TfrmConfig::TGanchoFormulario> ganchos = TfrmConfig::GanchosFormularios();
  EXPECT_FALSE(ganchos.isEmpty());
  for (const TfrmConfig::TGanchoFormulario& g : ganchos)
    EXPECT_TRUE(g.gancho && bool(*g.gancho)) << "TfrmConfig::" << g.nome << " left unset";
  EXPECT_TRUE(bool(AbreListaCentrosCusto));
  EXPECT_TRUE(bool(AbreListaPlanoContas));
  EXPECT_TRUE(ReconstrucaoMesDisponivel());  // the chart copy's monthly movement
}

TEST(ComandosPrograma, LalurPageOfTheSettingsOpensThePercentageForm) {
  TDadosTemp d;
  ORB_REQUER_CATALOGO(d);
  TdmMain dm;
  TfrmTorvik janela;
  RegistraComandosDoPrograma();
  QAction* item = AcaoMenu(janela.MainMenu, "mnuConfigura");
  ASSERT_NE(item, nullptr);
  const QString fotos = qEnvironmentVariable("ORB_SCREENSHOT_DIR");
  int abertos = 0;
  platform::ui::ScopedResponder r(ComandosFalha);
  r.ExpectDialog([&](QDialog& dlg) {
    auto& config = dynamic_cast<TfrmConfig&>(dlg);
    config.show();
    config.pgcConfig->setCurrentWidget(config.shtLalur);
    EXPECT_TRUE(config.mnuIncluir->isEnabled());
    EXPECT_TRUE(config.mnuAlterar->isEnabled());
    config.mnuIncluir->trigger();
    return int(QDialog::Rejected);
  });
  r.ExpectDialog([&](QDialog& dlg) {
    ++abertos;
    EXPECT_EQ(dlg.objectName(), "frmPercLalur");
    EXPECT_EQ(DataSourceAtual->DataSet()->State(), dsInsert);
    if (!fotos.isEmpty()) {
      dlg.show();
      QApplication::processEvents();
      dlg.grab().save(QDir(fotos).filePath("percentuais_lalur_das_configuracoes.png"));
    }
    return int(QDialog::Rejected);
  });
  item->trigger();
  EXPECT_EQ(abertos, 1);
}

}  // namespace
