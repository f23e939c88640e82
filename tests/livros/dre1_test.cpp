#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>

#include "livros/dre1.h"
#include "platform/ui/scoped_responder.h"
#include "tests/livros/demonstracoes_teste.h"
#include "uikit/dateedit.h"
#include "uikit/kitmaskedits.h"

using platform::ui::ScopedResponder;

namespace {

void FalhaDre1(const QString& m) {
  ADD_FAILURE() << m.toStdString();
}

class Dre1 : public TDemonstracoesTeste {
 protected:
  bool LivroCopiado() const override { return true; }
  static TOpcoesDre1 Opcoes(const QDate& ini, const QDate& fim, bool parcial) {
    TOpcoesDre1 o;
    o.empresa = livro::kEmpresa;
    o.parcial = parcial;
    o.dataIni = ini;
    o.dataFim = fim;
    return o;
  }
  // The net result the month's closing carried into accumulated profit (+) or loss (-).
  static qint64 ResultadoDoEncerramento(int mes) {
    qint64 r = 0;
    for (const TLancamento& l : livro::LeLancamentos(mes)) {
      if (l.DOC != "99998" && l.DOC != "99999") continue;
      const qint64 v = Centavos(l.VALOR);
      if (l.CRED == demt::kLucros || l.CRED == demt::kPrejuizos) r += v;
      if (l.DEB == demt::kLucros || l.DEB == demt::kPrejuizos) r -= v;
    }
    return r;
  }
};

// Closed month by month, every partial month gives the result its closing carried, and the
// accumulated statement the year so far: the closings' rows do not wipe earlier months.
TEST_F(Dre1, ResultadoIgualAoDosEncerramentosMensais) {
  qint64 acumulado = 0;
  for (int m = 1; m <= 4; ++m) {
    PostaMes(m);
    ASSERT_NO_FATAL_FAILURE(Encerra(m, false));
    const qint64 esperado = ResultadoDoEncerramento(m);
    EXPECT_EQ(esperado, Venda(m) - Aluguel(m)) << m;
    acumulado += esperado;
    const QDate ini(2025, m, 1), fim = ini.addMonths(1).addDays(-1);
    const TDre1Montada parcial = MontaDre1(Opcoes(ini, fim, true));
    EXPECT_EQ(parcial.receitas, Venda(m)) << m;
    EXPECT_EQ(parcial.custos, Aluguel(m)) << m;
    EXPECT_EQ(parcial.Resultado(), esperado) << m;
    EXPECT_EQ(MontaDre1(Opcoes({}, fim, false)).Resultado(), acumulado) << m;
  }
  // two months at once after both were closed
  const TDre1Montada doisMeses = MontaDre1(Opcoes(QDate(2025, 2, 1), QDate(2025, 3, 31), true));
  EXPECT_EQ(doisMeses.Resultado(), ResultadoDoEncerramento(2) + ResultadoDoEncerramento(3));
}

TEST_F(Dre1, AnualIgualAoEncerramentoDoAno) {
  for (int m = 1; m <= 12; ++m) PostaMes(m);
  ASSERT_NO_FATAL_FAILURE(Encerra(12, true));
  const TDre1Montada ano = MontaDre1(Opcoes({}, QDate(2025, 12, 31), false));
  EXPECT_EQ(ano.Resultado(), ResultadoDoEncerramento(12));
}

TEST(Dre1Periodo, Recusas) {
  struct Caso {
    QDate ini, fim;
    bool parcial;
    const char* msg;
  } casos[] = {
      {{}, {}, false, "Data do encerramento não foi informada."},
      {{}, QDate(2025, 3, 31), false, ""},
      {{}, QDate(2025, 3, 31), true, "Data de início do período não foi informada."},
      {QDate(2024, 12, 1), QDate(2025, 3, 31), true, "A data inicial deve pertencer ao exercício da data final."},
      {QDate(2025, 4, 1), QDate(2025, 3, 31), true, "A data inicial não pode ser posterior à data final."},
      {QDate(2025, 2, 1), QDate(2025, 3, 31), true, ""},
  };
  for (const Caso& c : casos) {
    TOpcoesDre1 o;
    o.parcial = c.parcial;
    o.dataIni = c.ini;
    o.dataFim = c.fim;
    EXPECT_EQ(ValidaPeriodoDre1(o), QString::fromUtf8(c.msg));
  }
}

TEST_F(Dre1, DialogoSeqDiarioPdfEContador) {
  PostaMes(3);
  GravaCampoEmpresa("DIARIO_PAG", "0120");
  TfrmDemoResultConfRel dlg;
  dlg.show();
  QApplication::processEvents();
  EXPECT_TRUE(dlg.pnlOpcoes->isEnabled());
  EXPECT_EQ(dlg.EdtNumPag->Text(), "0001");
  dlg.cmbTpNumPag->setCurrentIndex(1);
  EXPECT_EQ(dlg.EdtNumPag->Text(), "0120");
  dlg.cmbTpResult->setCurrentIndex(1);
  EXPECT_TRUE(dlg.dtini->isEnabled());
  dlg.dtini->SetText("01/03/2025");
  dlg.dtfim->SetText("31/03/2025");
  dlg.ChkSoc->click();
  EXPECT_TRUE(dlg.ChkAssin->isEnabled());
  Preview().exportaPaginas = true;
  {
    ScopedResponder r(FalhaDre1);
    dlg.bbtnOKClick();
  }
  const QString texto = TextoDoRelatorio().simplified();
  EXPECT_TRUE(texto.contains("DEMONSTRACAO DE RESULTADOS - 01/03/2025 A 31/03/2025")) << texto.toStdString();
  EXPECT_TRUE(texto.contains("FOLHA : 121"));
  EXPECT_TRUE(texto.contains("* PARCIAL *"));
  EXPECT_TRUE(texto.contains("R E C E I T A S"));
  EXPECT_TRUE(texto.contains("T O T A L C U S T O S / D E S P E S A S"));
  EXPECT_TRUE(texto.contains("RESULTADO DO PERIODO"));
  EXPECT_TRUE(texto.contains(ValorDemonstracao(Venda(3) - Aluguel(3)).trimmed()));
  EXPECT_TRUE(texto.contains("SOCIO DE TESTE"));
  EXPECT_FALSE(texto.contains("CONTADOR DE TESTE"));
  // revenues, costs, signatures on their own page
  EXPECT_EQ(CampoEmpresa("DIARIO_PAG"), "0123");
  EXPECT_EQ(dlg.EdtNumPag->Text(), "0123");
  EXPECT_TRUE(dlg.bbtnOK->isEnabled());
}

TEST_F(Dre1, DialogoRecusaInicioForaDoExercicio) {
  TfrmDemoResultConfRel dlg;
  dlg.show();
  QApplication::processEvents();
  dlg.cmbTpResult->setCurrentIndex(1);
  dlg.dtini->SetText("01/12/2024");
  dlg.dtfim->SetText("31/03/2025");
  {
    ScopedResponder r(FalhaDre1);
    r.ExpectButton("OK").WithCaption("Atenção !").WithText("A data inicial deve pertencer ao exercício da data final.");
    dlg.bbtnOKClick();
  }
  EXPECT_EQ(Preview().previews, 0);
}

// A year without a chart configuration is told, not shown as an empty statement.
// Leaving a date before the books' calendar refuses it; a text that is no date only goes back.
TEST_F(Dre1, DataForaDoCalendarioRecusadaAoSair) {
  platform::ui::ScopedResponder r([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
  TfrmDemoResultConfRel dlg;
  r.Expect(platform::ui::mrOk)
      .WithCaption("ATENÇÃO !")
      .WithText("Data inválida !")
      .WithIcon(platform::ui::MsgIcon::Warning);
  dlg.dtfim->SetText("31/12/1800");
  dlg.DataExit(dlg.dtfim);
  dlg.dtfim->SetText("31/02/2025");
  dlg.DataExit(dlg.dtfim);  // no message
  dlg.dtfim->SetText("31/03/2025");
  dlg.DataExit(dlg.dtfim);
  EXPECT_EQ(r.Pending(), 0);
}

TEST_F(Dre1, FalhaEAvisadaNuncaRelatorioVazio) {
  TfrmDemoResultConfRel dlg;
  dlg.show();
  QApplication::processEvents();
  dlg.dtfim->SetText("31/03/2031");
  {
    ScopedResponder r(FalhaDre1);
    r.ExpectButton("OK").WithCaption("Erro").WithText("Arquivo CGPC danificado, refaça a configuração da empresa.");
    dlg.bbtnOKClick();
  }
  EXPECT_EQ(Preview().previews, 0);
  EXPECT_TRUE(dlg.bbtnOK->isEnabled());
}

TEST_F(Dre1, Captura) {
  const QString pasta = qEnvironmentVariable("ORB_CAPTURA");
  if (pasta.isEmpty()) GTEST_SKIP() << "ORB_CAPTURA not set";
  TfrmDemoResultConfRel dlg;
  dlg.show();
  dlg.dtfim->SetText("31/03/2025");
  QApplication::processEvents();
  dlg.grab().save(QDir(pasta).filePath("dre1.png"));
}

}  // namespace
