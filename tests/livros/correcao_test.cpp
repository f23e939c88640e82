#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "core/assinatura.h"
#include "core/empresaativa.h"
#include "livros/correcao.h"
#include "tests/registers/arvore_cadastros.h"
#include "tests/livros/relatorio_teste.h"

using platform::ui::ScopedResponder;

namespace {

void FalhaCorrecao(const QString& m) {
  ADD_FAILURE() << m.toStdString();
}

class Correcao : public TRelatorioTeste {
 protected:
  static void Bem(const char* conta, const char* numero, QDate aquis, const char* tipo,
                  const char* ctadep, double qtind, double vraquis, double vrbal, double qtinddep,
                  double vrdep) {
    ::Linha("CGAC",
            {{"CONTA", conta}, {"NUMEROBEM", numero}, {"DATAAQUIS", aquis}, {"TIPOBEM", tipo},
             {"CTADEP", ctadep}, {"QTIND", qtind}, {"VRAQUIS", vraquis}, {"VRBALANCO", vrbal},
             {"QTINDDEP", qtinddep}, {"VRDEP", vrdep}},
            livro::kEmpresa, livro::kAno);
  }
  static void Saldo(const char* conta, const char* numero, QDate aquis, QDate data,
                    const char* bxseq, double corind, double corvr, double depind, double depvr,
                    double depsoma) {
    ::Linha("CGAS",
            {{"CONTA", conta}, {"NUMEROBEM", numero}, {"DATAAQUIS", aquis}, {"DATA", data},
             {"BXSEQ", bxseq}, {"CORINDSLD", corind}, {"CORVRSLD", corvr}, {"DEPINDSLD", depind},
             {"DEPVRSLD", depvr}, {"DEPVRSOMA", depsoma}},
            livro::kEmpresa, livro::kAno);
  }
  void SetUp() override {
    TRelatorioTeste::SetUp();
    if (IsSkipped()) return;
    const QDate a(2024, 1, 10);
    const char* imob = "1200000000";
    const char* dep = "2101010000";
    // 1: last event in March (a write-off after that day's depreciation), 2: no event in the
    // year, 3: acquired after the reference date, 4: property control only, 5: last event in
    // February, 6: without an accumulated-depreciation account.
    Bem(imob, "1", a, "0", dep, 0, 0, 0, 0, 0);
    Saldo(imob, "1", a, QDate(2025, 2, 28), "", 10, 100, 1, 10, 5);
    Saldo(imob, "1", a, QDate(2025, 3, 31), "", 11, 110, 2, 20, 10);
    Saldo(imob, "1", a, QDate(2025, 3, 31), "001", 5.5, 55, 1, 10, 10.01);
    Saldo(imob, "1", a, QDate(2025, 4, 30), "", 99, 990, 9, 90, 10);
    Bem(imob, "2", a, "0", dep, 3.0001, 300, 0, 0.5001, 50);
    Bem(imob, "3", QDate(2025, 4, 5), "0", dep, 7, 700, 0, 0, 0);
    Bem(imob, "4", a, "1", dep, 8, 800, 0, 0, 0);
    Bem(imob, "5", a, "0", dep, 0, 0, 0, 0, 0);
    Saldo(imob, "5", a, QDate(2025, 2, 28), "", 2, 20, 0.25, 2.5, 2.5);
    Bem(imob, "6", a, "0", "", 1, 10, 12.34, 0, 1);
  }
};

TEST_F(Correcao, SomaPorContaETipo) {
  const auto v = CalculaCorrecao(livro::kEmpresa, livro::kAno, QDate(2025, 3, 31));
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[0].tipo, "C");
  EXPECT_EQ(v[0].conta, "1200000000");
  EXPECT_EQ(v[0].descricao, "IMOBILIZADO");
  // 5.5 + 3.0001 + 2 + 1
  EXPECT_EQ(v[0].corSldInd, 55000 + 30001 + 20000 + 10000);
  // 55 + 300 (VRBALANCO 0: VRAQUIS) + 20 + 12.34 (VRBALANCO)
  EXPECT_EQ(v[0].corSldVr, 5500 + 30000 + 2000 + 1234);
  EXPECT_EQ(v[1].tipo, "D");
  EXPECT_EQ(v[1].conta, "");  // asset 6: summed but never printed
  EXPECT_EQ(v[2].tipo, "D");
  EXPECT_EQ(v[2].conta, "2101010000");
  EXPECT_EQ(v[2].depSldInd, 10000 + 5001 + 2500);
  EXPECT_EQ(v[2].depSldVr, 1000 + 5000 + 250);
  EXPECT_EQ(v[2].depReal, 1001);  // only asset 1's last event falls in March
}

TEST_F(Correcao, RelatorioMostraOIndiceDaDataEOsTotais) {
  const QDate ref(2025, 3, 31);
  auto lay = CriaLayoutCorrecao(livro::kEmpresa, livro::kAno, ref, true, ValorPadraoUFIR(),
                                CalculaCorrecao(livro::kEmpresa, livro::kAno, ref));
  ProcessaPreview(lay->Relatorio());
  const QString texto = TextoDoRelatorio().simplified();
  for (const char* linha :
       {"*** RESULTADO DA APURACAO DOS BENS ***", "DATA DO BALANCO : 31/03/2025",
        // No index table in the fixture: the default index, with the
        // decimal comma of every figure.
        "UFIR : 0,8287", "INSC.EST. : ISENTO", "** IMOBILIZADOS **", "** DEPRECIACAO **",
        "001 1.2.00.00.0000 IMOBILIZADO", "002 2.1.01.01.0000 FORNECEDORES"})
    EXPECT_TRUE(texto.contains(linha)) << linha << "\n" << texto.toStdString();
  EXPECT_FALSE(texto.contains("003 "));
  EXPECT_EQ(Preview().paginas, 2);  // "Separar": the depreciation on its own page
}

TEST_F(Correcao, OkSemEmpresaAvisa) {
  EmpresaAtual.clear();
  TfrmResultCorMonet dlg;
  dlg.show();
  QApplication::processEvents();
  EXPECT_TRUE(dlg.rdgSelEmp->isChecked());
  EXPECT_FALSE(dlg.rdgEmpAti->isEnabled());
  EXPECT_EQ(dlg.lblTitRel->text(), "RESULTADO DA APURAÇÃO");
  {
    ScopedResponder r(FalhaCorrecao);
    r.ExpectButton("OK").WithCaption("Atenção !").WithText("Empresa não foi informada!");
    dlg.bbtnOK->click();
  }
  EXPECT_EQ(Preview().previews, 0);
  dlg.cmbEmp->setCurrentIndex(0);
  EXPECT_EQ(dlg.EmpresaEscolhida(), livro::kEmpresa);
  EXPECT_EQ(dlg.AnoRelatorio(), livro::kAno);
  dlg.edtMes->setCurrentIndex(2);
  {
    ScopedResponder r(FalhaCorrecao);
    dlg.bbtnOK->click();
  }
  EXPECT_EQ(Preview().previews, 1);
  EXPECT_TRUE(TextoDoRelatorio().contains("31/03/2025"));
}

// The heading's "UFIR :" is the settings' default value, even where the index table holds
// another value in force at the reference date.
TEST_F(Correcao, CabecalhoMostraOValorPadraoDaUfir) {
  ::Linha("CGCG", {{"CODUFIR", "001"}, {"VALPADUFIR", 1.5}});
  ::Linha("CGMV", {{"CODIGO", "001"}, {"DATA", QDate(2025, 1, 1)}, {"VALOR", 2.25}});
  ASSERT_DOUBLE_EQ(ValorUFIR(QDate(2025, 3, 31)), 2.25);
  TfrmResultCorMonet dlg;
  dlg.show();
  QApplication::processEvents();
  dlg.edtMes->setCurrentIndex(2);
  {
    ScopedResponder r(FalhaCorrecao);
    dlg.bbtnOK->click();
  }
  ASSERT_EQ(Preview().previews, 1);
  const QString texto = TextoDoRelatorio().simplified();
  EXPECT_TRUE(texto.contains("UFIR : 1,5")) << texto.toStdString();
  EXPECT_FALSE(texto.contains("2,25")) << texto.toStdString();
}

TEST_F(Correcao, Captura) {
  const QString pasta = qEnvironmentVariable("ORB_CAPTURA");
  if (pasta.isEmpty()) GTEST_SKIP() << "ORB_CAPTURA not set";
  TfrmResultCorMonet dlg;
  dlg.show();
  QApplication::processEvents();
  dlg.grab().save(QDir(pasta).filePath("correcao.png"));
  const QDate ref(2025, 3, 31);
  auto lay = CriaLayoutCorrecao(livro::kEmpresa, livro::kAno, ref, false, ValorPadraoUFIR(),
                                CalculaCorrecao(livro::kEmpresa, livro::kAno, ref));
  TZRRptPDFFilter filtro(QDir(pasta).filePath("correcao.pdf"));
  ExportPageSet(lay->Relatorio().Prepare(TReportOutput::Export, TZRRptPDFFilter::kFilterName), filtro);
}

}  // namespace
