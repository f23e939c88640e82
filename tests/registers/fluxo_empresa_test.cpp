// A new user's first steps from an empty data tree, through the menu commands: register a
// company, configure its chart from the standard chart, choose it as the active company.
// With ORB_SCREENSHOT_DIR set (under a virtual X server) the company dialog and the
// configuration window are also saved as pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "core/dmmain.h"
#include "core/empresaativa.h"
#include "janelas/empresaativa_form.h"
#include "janelas/menu.h"
#include "platform/ui/scoped_responder.h"
#include "registers/comandos.h"
#include "registers/configuracao_form.h"
#include "registers/empresas.h"
#include "registers/empresas_form.h"
#include "registers/socios_form.h"
#include "tests/core/dadostemp_shell.h"
#include "tests/core/registro_teste.h"
#include "tests/registers/empresas_fixture.h"
#include "uikit/kitmaskedits.h"

namespace {

using namespace platform::ui;

template <class T>
T* Janela() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) return t;
  return nullptr;
}

void Foto(QWidget* w, const char* nome) {
  const QString pasta = qEnvironmentVariable("ORB_SCREENSHOT_DIR");
  if (pasta.isEmpty()) return;
  QTest::qWait(300);
  EXPECT_TRUE(w->grab().save(QDir(pasta).filePath(nome)));
}

TEST(FluxoEmpresa, RegisterConfigureAndChooseACompany) {
  TDadosTemp d;
  ORB_REQUER_CATALOGO(d);
  TdmMain dm;
  LimpaEmpresaAtiva();
  LimpaComandos();
  RegistraComandosCadastros();
  ASSERT_TRUE(TemComando("mnuGeralEmp"));
  ASSERT_TRUE(TemComando("mnuConfiguracoes"));
  PlanoPadrao("001", "PLANO COMERCIAL", "5", {"2", "2", "3"});
  ContasPadrao("001", {"1 O S ATIVO", "2 O S PASSIVO", "3 O S RECEITAS"});

  ASSERT_TRUE(ExecutaItemMenu("mnuGeralEmp"));
  QPointer<TfrmEmpresasCon> con = Janela<TfrmEmpresasCon>();
  ASSERT_TRUE(con);
  MostraAtivo(*con);
  ScopedResponder answers(FalhaCaixa);
  NoCadastroEmpresa(answers, [&](TfrmEmpresasCad& cad) {
    cad.dbedtCodigo->setFocus();
    QTest::keyClicks(cad.dbedtCodigo, "12");
    cad.dbedtNome->setFocus();
    QTest::keyClicks(cad.dbedtNome, "Padaria Pao Quente Ltda");
    cad.cboAno->setFocus();
    cad.cboAno->setCurrentText("2025");
    cad.dbedtEndereco->setFocus();
    QTest::keyClicks(cad.dbedtEndereco, "Rua das Flores");
    cad.dbedtEmail->setFocus();
    QTest::keyClicks(cad.dbedtEmail, "contato@paoquente.com.br");
    cad.pgcEmpresa->setCurrentWidget(cad.shtComplementos);
    cad.medtNumDoc->setFocus();
    QTest::keyClicks(cad.medtNumDoc, "11222333000181");
    cad.dbedtInscEst->setFocus();
    cad.pgcEmpresa->setCurrentWidget(cad.shtCadastrais);
    Foto(&cad, "empresa_cadastro.png");
    answers.Expect(mrOk).WithTextContaining("Lembre-se de fazer");
    answers.Expect(mrYes).WithCaption("Importante !");
    // The configuration window of the new company opens at once.
    answers.Expect(mrYes).WithTextContaining("criação automática do plano de contas");
    answers.Expect(mrOk).WithText("Cópia do plano foi efetuado com sucesso !");
    QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
  });
  con->mnuIncluir->trigger();
  ASSERT_TRUE(QDir(PastaEmpresa(DiretorioDados, "0012") + "2025").exists());
  EXPECT_EQ(EmpresaAtual, "0012");
  EXPECT_TRUE(MascaraConta.isEmpty());  // not configured yet
  QPointer<TfrmEmpresaConfiguracoes> cfg = Janela<TfrmEmpresaConfiguracoes>();
  ASSERT_TRUE(cfg);
  EXPECT_EQ(cfg->windowTitle(), "Configurações: 0012 - PADARIA PAO QUENTE LTDA");
  Foto(cfg, "empresa_configuracao.png");
  QTest::mouseClick(cfg->bbtnOk, Qt::LeftButton);
  EXPECT_EQ(answers.Pending(), 0);
  EXPECT_EQ(ContasEmpresa("0012", "2025").size(), 3);

  // Choosing it again as the active company reads its configuration.
  LimpaEmpresaAtiva();
  TfrmAtivaEmpresa ativa(nullptr, QString());
  ativa.show();
  ASSERT_TRUE(ativa.Pesquisa("padaria"));
  ativa.Escolhe();
  EXPECT_EQ(EmpresaAtual, "0012");
  EXPECT_EQ(AnoAtual, "2025");
  EXPECT_EQ(PlanoGeralAtual, "001");
  EXPECT_EQ(MascaraConta, "9\\.9\\.99\\.99\\.999;0;_");
  EXPECT_EQ(DigitosGrau[5], 3);
  // The partners of the new company, and the delete confirmation.
  {
    TZrTable gesr;
    ASSERT_TRUE(AbreArquivo(gesr, "GESR", "", "", "", true, false, true));
    gesr.Append();
    gesr.FieldByName("CODIGO")->SetAsString("0001");
    gesr.FieldByName("NOME")->SetAsString("ANA PADEIRA");
    gesr.FieldByName("SOCIO")->SetAsString("1");
    gesr.Post();
  }
  ASSERT_TRUE(con);
  Foto(con, "empresa_consulta.png");
  NoCadastroEmpresa(answers, [&](TfrmEmpresasCad& cad) {
    cad.pgcEmpresa->setCurrentWidget(cad.shtSocios);
    answers.ExpectDialog([&](QDialog& d2) {
      auto& soc = dynamic_cast<TfrmEmpresaCadSoc&>(d2);
      MostraAtivo(soc);
      QTest::keyClicks(soc.dbedtCodigo, "1");
      soc.cboQualificacao->setFocus();
      soc.cboQualificacao->setCurrentIndex(8);
      soc.cboTipoResp->setCurrentIndex(1);
      soc.cboQualResp->setCurrentIndex(5);
      soc.cboQualSped->setCurrentText("999 - OUTROS");
      QTest::keyClicks(soc.edtOutros, "socia fundadora");
      Foto(&soc, "empresa_socio.png");
      QTest::mouseClick(soc.bbtnOk, Qt::LeftButton);
      answers.Expect(mrYes).WithText("Deseja cancelar operação ?");
      soc.reject();
      return soc.result();
    });
    QTest::mouseClick(cad.pagSocios->bbtnInserir, Qt::LeftButton);
    Foto(&cad, "empresa_pagina_socios.png");
    answers.Expect(mrYes).WithText("Deseja cancelar operação ?");
    cad.reject();
  });
  con->mnuAlterar->trigger();
  answers.ExpectDialog([&](QDialog& dlg) {
    Foto(&dlg, "empresa_exclusao.png");
    return int(QDialog::Rejected);
  });
  con->mnuExcluirClick();
  EXPECT_EQ(answers.Pending(), 0);
  con->close();
  delete con;
  LimpaComandos();
  LimpaEmpresaAtiva();
}

}  // namespace
