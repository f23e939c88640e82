// Pictures of the chart windows for a person to look at: the chart browse as a tree and as a
// grid, the account edit, the cost-centre shares, the referential association, the standard
// charts, the account lists and the chart copy. Written only when ORB_SCREENSHOT_DIR names a
// folder (run under a virtual X server).
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeWidget>

#include "core/empresaativa.h"
#include "janelas/padroes.h"
#include "platform/ui/scoped_responder.h"
#include "registers/centros_form.h"
#include "registers/configuracao.h"
#include "registers/contas_form.h"
#include "registers/copiaplano_form.h"
#include "registers/listascontas_form.h"
#include "registers/plano_form.h"
#include "registers/planopadrao.h"
#include "registers/planopadrao_form.h"
#include "registers/referencial.h"
#include "registers/referencial_form.h"
#include "tests/janelas/janela_mdi_teste.h"
#include "tests/registers/plano_fixture.h"
#include "uikit/kitmaskedits.h"

namespace {

QString Pasta() {
  return qEnvironmentVariable("ORB_SCREENSHOT_DIR");
}

void Espera(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void TelasFoto(QWidget* w, const char* nome) {
  w->show();
  w->raise();
  Espera(400);
  EXPECT_TRUE(w->grab().save(QDir(Pasta()).filePath(QString(nome) + ".png")));
}

TEST_F(PlanoTeste, ScreenshotsOfTheChartWindows) {
  if (Pasta().isEmpty()) GTEST_SKIP() << "ORB_SCREENSHOT_DIR not set";
  if (!InstalaTabelasEntregues()) GTEST_SKIP() << "shipped tables not built";
  ASSERT_TRUE(ImportaPlanoPadrao("001", "0001", "2024").ok);
  plano.Refresh();
  AssociaReferencial(plano, {"1110100001"}, "1.01.01.01.00");
  AssociaReferencial(plano, {"1110200001"}, "1.01.01.02.00");
  AtivaEmpresaTeste();
  {
    TZrTable cgcc;
    ASSERT_TRUE(AbreArquivo(cgcc, "CGCC", "0001", "2024", "", false, false, true));
    cgcc.AppendRecord({"0001", "ADMINISTRACAO"});
    cgcc.AppendRecord({"0002", "COMERCIAL"});
    cgcc.AppendRecord({"0003", "PRODUCAO"});
    TZrTable cgrc;
    ASSERT_TRUE(AbreArquivo(cgrc, "CGRC", "0001", "2024", "", false, false, true));
    cgrc.AppendRecord({"0001", "4220200001", 60.0});
    cgrc.AppendRecord({"0002", "4220200001", 40.0});
  }

  platform::ui::ScopedResponder r;
  r.Expect(platform::ui::mrYes);
  QMdiArea area;
  auto* w = new TfrmPlanoCECon;
  MostraNaArea(area, w, {1000, 640}, {940, 580});
  ASSERT_TRUE(w->CarregaArvorePlano());
  w->tvPlano->expandAll();
  w->tvPlano->setCurrentItem(w->tvPlano->topLevelItem(0)->child(0)->child(0)->child(0));
  TelasFoto(&area, "plano_arvore");
  w->AlternaArvoreGrade();
  TelasFoto(&area, "plano_grade");

  r.ExpectDialog([&](QDialog& d) {
    auto& f = static_cast<TfrmPlanoCECad&>(d);
    f.show();
    Espera(200);
    f.dbedtCodigo->SetText("1110100002");
    f.VerificaCodigo();
    w->tab->FieldByName("NOME")->SetAsString("CAIXA FILIAL");
    w->tab->FieldByName("ACESSO")->SetAsString("002");
    w->tab->FieldByName("CONTA_SPED")->SetAsString("1.01.01.01.00");
    TelasFoto(&f, "conta_edicao");
    f.hide();
    return int(QDialog::Rejected);
  });
  w->mnuIncluirClick();
  ASSERT_TRUE(w->tab->LocalizaChave({"4220200001"}));
  {
    TfrmCentroCustoAssociacoes f(w->Contexto, true, w->tab);
    TelasFoto(&f, "centros_conta");
  }
  {
    TfrmPlanoContaSPEDAssociacoes f(w->Contexto, w->tab);
    f.DefineContaSped("1.01.01.02.00");
    f.MoveFaixa(true, "1110200001", "1110300001", true);
    TelasFoto(&f, "associacao_sped");
  }
  {
    TfrmPlanoCELvrCx f(w->Contexto, w->tab);
    f.medtConta->SetText("1110100000");
    f.bbtnOkClick();
    TelasFoto(&f, "livro_caixa");
  }
  {
    TfrmPlanoCGCon g;
    g.resize(900, 560);
    g.tvPlano->expandAll();
    TelasFoto(&g, "planos_padrao");
  }
  {
    TfrmCopiaPlanoCon f;
    f.cboEmpOrigem->setCurrentIndex(0);
    f.cboAnoOrigem->setCurrentText("2024");
    TelasFoto(&f, "copia_plano");
  }
  {
    TZrTable cgcc;
    ASSERT_TRUE(AbreArquivo(cgcc, "CGCC", "0001", "2024", "", false, false, true));
    TfrmCentroCustoAssociacoes f(w->Contexto, false, &cgcc);
    TelasFoto(&f, "centros_centro");
  }
  LimpaEmpresaAtiva();
}

}  // namespace
