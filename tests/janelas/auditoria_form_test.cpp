// The audit viewer: the purge on opening, rows shown as the events happened, the search by
// user and by module (a quote in it included), the date checks and the printed list.
#include "janelas/auditoria_form.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>

#include "core/criptografia.h"
#include "core/dmmain.h"
#include "core/relatorios.h"
#include "janelas/auditoria.h"
#include "janelas/login.h"
#include "janelas/mainwindow.h"
#include "janelas/menu.h"
#include "platform/dbe/query.h"
#include "platform/ui/scoped_responder.h"
#include "reporting/previewprovider.h"
#include "tests/core/dadostemp_shell.h"
#include "tests/core/preview_textos.h"
#include "tests/core/registro_teste.h"
#include "tests/janelas/acesso_teste.h"
#include "uikit/dateedit.h"
#include "uikit/kitdbgrid.h"
#include "uikit/kitmaskedits.h"

namespace {

using namespace platform::ui;

class AuditoriaFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ORB_REQUER_CATALOGO(d);
    LinhaUsuario("001", "ANA SOUZA", "ANA");
    LinhaUsuario("002", "JOAO D'AVILA", "JOAO");
    const QDate hoje = QDate::currentDate();
    Evento("001", "Cidades", hoje, "ESTACAO1");
    Evento("002", QString::fromUtf8("Relatório D'Ouro"), hoje.addDays(-kDiasAuditoria), "");
    Evento("001", "Antigo", hoje.addDays(-kDiasAuditoria - 1), "");
    Evento("001", "Oitenta e cinco dias", hoje.addDays(-85), "");  // past the 80 days kept
  }
  static void Evento(const QString& codigo, const QString& nome, const QDate& data,
                     const QString& estacao) {
    TZrTable t;
    AbreArquivo(t, "CTAD", "", "", "", true, false, true);
    t.Append();
    t.FieldByName("CODIGO")->SetAsString(codigo);
    t.FieldByName("NOME")->SetAsString(nome);
    t.FieldByName("ESTACAO")->SetAsString(estacao.isEmpty() ? QString()
                                                            : Criptografa("C", estacao));
    t.FieldByName("DATA")->SetAsDateTime(QDateTime(data.addDays(-kDeslocamentoAuditoria), {}));
    t.FieldByName("HORA")->SetAsString("10:20:30");
    t.Post();
  }
  // The grid's rows as shown: user|module|station|date.
  static QStringList Linhas(TfrmAuditoria& w) {
    QStringList r;
    dbe::TQuery& q = *w.qryAuditoria;
    for (q.First(); !q.Eof(); q.Next())
      r << q.FieldByName("USUARIO")->DisplayText().trimmed() + "|" +
               q.FieldByName("MODULO")->DisplayText().trimmed() + "|" +
               q.FieldByName("ESTACAO")->DisplayText() + "|" + q.FieldByName("DATA")->DisplayText();
    return r;
  }
  TDadosTemp d;
  TdmMain dm;
};

TEST_F(AuditoriaFormTest, OpeningPurgesAndShowsEventsAsTheyHappened) {
  TfrmAuditoria w;
  const QString hoje = QDate::currentDate().toString("dd/MM/yyyy");
  const QString limite = QDate::currentDate().addDays(-kDiasAuditoria).toString("dd/MM/yyyy");
  EXPECT_EQ(Linhas(w),
            QStringList({"ANA SOUZA|Cidades|ESTACAO1|" + hoje,
                         QString::fromUtf8("JOAO D'AVILA|Relatório D'Ouro||") + limite}));
  EXPECT_EQ(Tabela("CTAD").size(), 2);
  EXPECT_FALSE(w.btnConsulta->isEnabled());  // no dates yet
  EXPECT_TRUE(w.btnRelatorio->isEnabled());
}

TEST_F(AuditoriaFormTest, OpensOnceFromItsMenuItemWithAnAuditRow) {
  TfrmTorvik janela;
  InstalaAuditoria();
  UsuarioAtual = "ANA001";
  AuditoriaAtiva = true;
  RegistraFormulario("mnuPwsAuditoria", [] { return new TfrmAuditoria; });
  EXPECT_TRUE(ExecutaItemMenu("mnuPwsAuditoria"));
  EXPECT_TRUE(ExecutaItemMenu("mnuPwsAuditoria"));  // brought forward
  EXPECT_EQ(janela.mdiArea->subWindowList().size(), 1);
  int linhas = 0;
  for (const QString& linha : Tabela("CTAD")) linhas += linha.startsWith("001|Auditoria|");
  EXPECT_EQ(linhas, 1);
  LimpaComandos();
  DefineGravaAuditoria({});
  AuditoriaAtiva = false;
  UsuarioAtual.clear();
}

TEST_F(AuditoriaFormTest, SearchesByUserAndByModuleWithQuotes) {
  TfrmAuditoria w;
  MostraAtivo(w);
  w.dtpInicio->SetDate(QDate(1990, 1, 1));
  w.dtpFinal->SetDate(QDate(2099, 12, 31));
  w.DatasChange();
  ASSERT_TRUE(w.btnConsulta->isEnabled());
  w.edtPesquisa->SetText("JOAO D'");
  EXPECT_FALSE(w.btnRelatorio->isEnabled());  // until the next query
  w.btnConsultaClick();
  ASSERT_EQ(Linhas(w).size(), 1);
  EXPECT_TRUE(Linhas(w)[0].startsWith("JOAO D'AVILA|"));
  EXPECT_TRUE(w.btnRelatorio->isEnabled());

  w.cboFiltro->setCurrentIndex(1);
  EXPECT_EQ(w.lblPesquisa->text(), QString::fromUtf8("&Módulo"));
  EXPECT_EQ(w.CampoFiltroAuditoria, "AD.NOME");
  EXPECT_EQ(w.grdAuditoria->Columns(0)->FieldName(), "MODULO");
  EXPECT_TRUE(w.edtPesquisa->Text().isEmpty());
  EXPECT_EQ(Linhas(w).size(), 2);
  w.edtPesquisa->SetText(QString::fromUtf8("RELATÓRIO D'"));
  w.btnConsultaClick();
  ASSERT_EQ(Linhas(w).size(), 1);
  EXPECT_TRUE(Linhas(w)[0].startsWith("JOAO D'AVILA|"));
}

TEST_F(AuditoriaFormTest, EscapeInItsFieldsClosesTheViewer) {
  for (int campo = 0; campo < 4; ++campo) {
    TfrmAuditoria w;
    MostraAtivo(w);
    QWidget* alvos[] = {w.cboFiltro, w.dtpInicio, w.edtPesquisa, w.grdAuditoria};
    alvos[campo]->setFocus();
    QTest::keyClick(alvos[campo], Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible()) << campo;
  }
}

TEST_F(AuditoriaFormTest, StartAfterEndIsRefused) {
  TfrmAuditoria w;
  w.dtpInicio->SetDate(QDate(2024, 3, 21));
  w.dtpFinal->SetDate(QDate(2024, 3, 20));
  w.DatasChange();
  ScopedResponder answers(Falha);
  answers.ExpectButton("OK").WithText(
      QString::fromUtf8("Data inicial está maior que a data final. Proceda a correção !"));
  w.btnConsultaClick();
  EXPECT_EQ(Linhas(w).size(), 2);  // the query stays as it was
}

TEST_F(AuditoriaFormTest, PrintedListCarriesTheSearch) {
  TfrmAuditoria w;
  w.dtpInicio->SetDate(QDate(1990, 1, 1));
  w.dtpFinal->SetDate(QDate(2099, 12, 31));
  w.DatasChange();
  w.edtPesquisa->SetText("ANA");
  w.btnConsultaClick();
  // Dates typed after the query do not describe the rows it listed.
  w.dtpInicio->SetDate(QDate(2024, 1, 1));
  w.DatasChange();
  QStringList impresso;
  bool condensado = false;
  ContaImpressoras = [] { return 1; };
  AutoVisualizarRelatorios = true;
  RegisterPreviewInterface(std::make_unique<TPreviewTextos>(&impresso, &condensado));
  w.btnRelatorioClick();
  RegisterPreviewInterface(nullptr);
  ContaImpressoras = [] { return 0; };
  const QString texto = impresso.join("\n");
  EXPECT_TRUE(condensado);
  for (const char* esperado :
       {"RELATORIO DE AUDITORIA", "PESQUISA POR:      1 - Usuário",
        "INTERVALO:         01/01/1990 A 31/12/2099", "TEXTO PARA FILTRO: ANA", "COMPUTADOR",
        "ANA SOUZA", "ESTACAO1", "10:20"})
    EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado;
  EXPECT_FALSE(texto.contains("10:20:30"));
  EXPECT_FALSE(texto.contains("JOAO"));
}

}  // namespace
