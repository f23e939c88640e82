#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "livros/balanco.h"
#include "reporting/xlsfilter.h"
#include "tests/livros/demonstracoes_teste.h"
#include "uikit/dateedit.h"
#include "uikit/kitmaskedits.h"

using platform::ui::ScopedResponder;

namespace {

void FalhaBalanco(const QString& m) {
  ADD_FAILURE() << m.toStdString();
}

class Balanco : public TDemonstracoesTeste {
 protected:
  bool LivroCopiado() const override { return true; }
  static TOpcoesBalanco Opcoes(const QDate& data, bool consolidado = false) {
    TOpcoesBalanco o;
    o.empresa = livro::kEmpresa;
    o.data = data;
    o.consolidado = consolidado;
    o.ultimaPagina = 120;
    return o;
  }
  static QStringList Textos(const TBalancoMontado& m) {
    QStringList v;
    for (const auto& l : m.linhas) v << l.texto + QLatin1Char('|') + l.valor;
    return v;
  }
};

// Assets equal liabilities plus equity at every closing of a year closed month by month and
// then annually; the amounts are the cash and bank movement summed in cents.
TEST_F(Balanco, FechaEmCadaEncerramentoDoAno) {
  qint64 caixa = 0;
  for (int m = 1; m <= 12; ++m) {
    PostaMes(m);
    caixa += Venda(m) - Aluguel(m);
    const bool anual = m == 12;
    ASSERT_NO_FATAL_FAILURE(Encerra(m, anual));
    const TBalancoMontado b = MontaBalanco(Opcoes(QDate(2025, m, 28), anual));
    EXPECT_EQ(b.ativo, caixa) << m;
    EXPECT_EQ(b.passivo, caixa) << m;
    EXPECT_TRUE(b.Fecha()) << m;
  }
}

TEST_F(Balanco, SemEncerramentoNaoDeclaraExatidaoEAvisa) {
  PostaMes(3);
  const TBalancoMontado b = MontaBalanco(Opcoes(QDate(2025, 3, 31)));
  EXPECT_FALSE(b.Fecha());
  const QString tudo = Textos(b).join('\n');
  EXPECT_FALSE(tudo.contains("RECONHECEMOS")) << tudo.toStdString();
  const QString aviso = "ATENCAO: O ATIVO (R$ " + ValorDemonstracao(Venda(3) - Aluguel(3)).trimmed() +
                        ") DIFERE DO PASSIVO (R$ " + ValorDemonstracao(0).trimmed() + ")";
  EXPECT_TRUE(tudo.contains(aviso)) << tudo.toStdString();
}

// Accounts in code order inside each part; zero accounts and groups left out; level totals
// only for groups with a printed account.
TEST_F(Balanco, LinhasEmOrdemDeGrupoECodigo) {
  Posta(3, "00001", livro::kBanco, demt::kLucros, 50000);
  Posta(3, "00002", livro::kCaixa, demt::kLucros, 25000);
  const TBalancoMontado b = MontaBalanco(Opcoes(QDate(2025, 3, 31)));
  QStringList v;
  for (const auto& l : b.linhas)
    if (l.tipo != TLinhaDemonstracao::Texto) v << l.texto.trimmed() + "|" + l.valor.trimmed();
  const QStringList esperado = {
      "*****  A T I V O  *****|", "CIRCULANTE|", "CAIXA GERAL|250,00", "*    TOTAL  CAIXA|250,00",
      "BANCO A|500,00", "*    TOTAL  BANCOS|500,00", "**   TOTAL  DISPONIVEL|750,00", "|----------------",
      "***  TOTAL  CIRCULANTE|750,00", "|================", "**** TOTAL    A  T  I  V  O|750,00",
      "*****  P A S S I V O  *****|", "PATRIMONIO LIQUIDO|", "LUCROS ACUMULADOS|750,00",
      "|----------------",
      "***  TOTAL  PATRIMONIO LIQUIDO|750,00", "|================", "**** TOTAL P A S S I V O|750,00"};
  // amounts carry the locale's separators: compare with "," as the decimal one
  QStringList limpo;
  for (QString s : v) limpo << s.remove('.').replace(ValorDemonstracao(0).at(1), ',');
  EXPECT_EQ(limpo.join("\n").toStdString(), esperado.join("\n").toStdString());
}

class DialogoBalanco : public Balanco {
 protected:
  void SetUp() override {
    Balanco::SetUp();
    if (IsSkipped()) return;
    d.Empresa("0002", "SEGUNDA EMPRESA SA", livro::kAno);
    GravaCampoEmpresa("DIARIO_PAG", "0500", "0002");
    GravaCampoEmpresa("DIARIO_PAG", "0120");
  }
};

TEST_F(DialogoBalanco, PaginaSegueAEmpresaEscolhida) {
  TfrmRelBalancoPat dlg;
  dlg.show();
  QApplication::processEvents();
  EXPECT_TRUE(dlg.rdgEmpAti->isChecked());
  EXPECT_EQ(dlg.MEdtNumPag->Text(), "0120");
  dlg.rdgSelEmp->click();
  EXPECT_EQ(dlg.MEdtNumPag->Text(), "");
  EXPECT_FALSE(dlg.DataBal->isEnabled());
  dlg.cmbEmp->setCurrentIndex(1);
  dlg.cmbEmpChange();
  EXPECT_EQ(dlg.EmpresaEscolhida(), "0002");
  EXPECT_EQ(dlg.MEdtNumPag->Text(), "0500");
  dlg.rdgEmpAti->click();
  EXPECT_EQ(dlg.cmbEmp->currentIndex(), -1);
  EXPECT_EQ(dlg.MEdtNumPag->Text(), "0120");
}

// A preview alone uses no sheets; exporting its pages writes the last sheet into the company
// reported, never into another one, and the page field shows it afterwards.
TEST_F(DialogoBalanco, ContadorVaiParaAEmpresaDoRelatorio) {
  PostaMes(3);
  ASSERT_NO_FATAL_FAILURE(Encerra(3, false));
  TfrmRelBalancoPat dlg;
  dlg.show();
  QApplication::processEvents();
  dlg.DataBal->SetText("31/03/2025");
  dlg.chkCont->setChecked(true);
  dlg.chkSoc->setChecked(false);
  {
    ScopedResponder r(FalhaBalanco);
    dlg.bbtnOK->click();
  }
  EXPECT_EQ(CampoEmpresa("DIARIO_PAG"), "0120");  // preview only
  // pdftotext lays words out again: runs of blanks are compared as one
  const QString texto = TextoDoRelatorio().simplified();
  EXPECT_TRUE(texto.contains("BALANCO PATRIMONIAL")) << texto.toStdString();
  EXPECT_TRUE(texto.contains("FOLHA: 121"));
  EXPECT_TRUE(texto.contains("FOLHA: 123"));  // assets, liabilities, closing page
  EXPECT_TRUE(texto.contains("RECONHECEMOS A EXATIDAO DO PRESENTE BALANCO PATRIMONIAL,"));
  EXPECT_TRUE(texto.contains("RENCIA E SOB SUA TOTAL E EXCLUSIVA RESPONSABILIDADE."));
  EXPECT_TRUE(texto.contains("DE MARCO DE 2025"));
  EXPECT_TRUE(texto.contains("CONTADOR DE TESTE"));  // "Contabilista" ticked
  EXPECT_FALSE(texto.contains("SOCIO DE TESTE"));    // "Sócios" not

  Preview().exportaPaginas = true;
  {
    ScopedResponder r(FalhaBalanco);
    dlg.bbtnOK->click();
  }
  EXPECT_EQ(CampoEmpresa("DIARIO_PAG"), "0123");
  EXPECT_EQ(CampoEmpresa("DIARIO_PAG", "0002"), "0500");
  EXPECT_EQ(dlg.MEdtNumPag->Text(), "0123");
  EXPECT_EQ(dlg.bbtnOK->text(), "&OK");
  EXPECT_TRUE(dlg.bbtnOK->isEnabled());
}

TEST_F(DialogoBalanco, DiferencaEntreAtivoEPassivoEAvisada) {
  PostaMes(3);
  TfrmRelBalancoPat dlg;
  dlg.show();
  QApplication::processEvents();
  dlg.DataBal->SetText("31/03/2025");
  {
    ScopedResponder r(FalhaBalanco);
    r.ExpectButton("OK").WithCaption("Atenção !").WithTextContaining("difere do total do Passivo");
    dlg.bbtnOK->click();
  }
  const QString texto = TextoDoRelatorio();
  EXPECT_FALSE(texto.contains("RECONHECEMOS"));
  EXPECT_TRUE(texto.contains("DIFERE DO PASSIVO"));
}

TEST_F(DialogoBalanco, RecusasDoOk) {
  TfrmRelBalancoPat dlg;
  dlg.show();
  QApplication::processEvents();
  {
    ScopedResponder r(FalhaBalanco);
    r.ExpectButton("OK").WithCaption("Atenção !").WithText("Data do balanço não foi informada corretamente.");
    dlg.bbtnOK->click();
  }
  dlg.DataBal->SetText("31/12/2025");
  dlg.DataBalExit();
  EXPECT_TRUE(dlg.chbConsolidado->isEnabled());
  dlg.MEdtNumPag->SetText("");
  {
    ScopedResponder r(FalhaBalanco);
    r.ExpectButton("OK").WithCaption("Atenção!").WithText("Informe o número da ultima página do diário.");
    dlg.bbtnOK->click();
  }
  dlg.rdgSelEmp->click();
  {
    ScopedResponder r(FalhaBalanco);
    r.ExpectButton("OK").WithCaption("Atenção !").WithText("Empresa não foi informada!");
    dlg.bbtnOK->click();
  }
  EXPECT_EQ(Preview().previews, 0);
}

// After "Empresa não foi informada!" the user is on the company, its list closed, and Esc
// closes the window.
TEST_F(DialogoBalanco, EscAfterTheCompanyRefusalClosesTheWindow) {
  TfrmRelBalancoPat dlg;
  dlg.show();
  QApplication::setActiveWindow(&dlg);
  QApplication::processEvents();
  dlg.rdgSelEmp->click();
  {
    ScopedResponder r(FalhaBalanco);
    r.ExpectButton("OK").WithCaption("Atenção !").WithText("Empresa não foi informada!");
    dlg.bbtnOK->click();
  }
  QApplication::processEvents();
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  ASSERT_EQ(QApplication::focusWidget(), dlg.cmbEmp);
  if (const QString pasta = qEnvironmentVariable("ORB_CAPTURA"); !pasta.isEmpty()) {
    QDir().mkpath(pasta);
    EXPECT_TRUE(dlg.grab().save(pasta + "/balanco_empresa_recusada.png"));
  }
  QTest::keyClick(dlg.cmbEmp, Qt::Key_Escape);
  EXPECT_FALSE(dlg.isVisible());
}

// The balance sheet exported to a spreadsheet, read back by xlrd.
TEST_F(Balanco, ExportadoParaPlanilha) {
  PostaMes(3);
  ASSERT_NO_FATAL_FAILURE(Encerra(3, false));
  TOpcoesBalanco o = Opcoes(QDate(2025, 3, 31));
  auto lay = CriaLayoutBalanco(o, MontaBalanco(o));
  QTemporaryDir pasta;
  const QString arquivo = pasta.filePath("balanco.xls");
  {
    TRptXLSFilter filtro(arquivo);
    ExportPageSet(lay->Relatorio().Prepare(TReportOutput::Export, TRptXLSFilter::kFilterName), filtro);
  }
  EXPECT_EQ(CampoEmpresa("DIARIO_PAG"), "0123");
  QProcess p;
  p.start("/usr/bin/python3",
          {"-c",
           "import sys,xlrd\nb=xlrd.open_workbook(sys.argv[1])\n"
           "for s in b.sheets():\n for r in range(s.nrows):\n  print(' '.join(str(c.value) for c in s.row(r) if c.value!=''))",
           arquivo});
  ASSERT_TRUE(p.waitForFinished(30000));
  const QString saida = QString::fromUtf8(p.readAllStandardOutput());
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  EXPECT_TRUE(saida.contains("BALANCO PATRIMONIAL")) << saida.toStdString();
  EXPECT_TRUE(saida.contains("TOTAL    A  T  I  V  O"));
  EXPECT_TRUE(saida.contains("RECONHECEMOS A  EXATIDAO"));
}

TEST_F(DialogoBalanco, Captura) {
  const QString pasta = qEnvironmentVariable("ORB_CAPTURA");
  if (pasta.isEmpty()) GTEST_SKIP() << "ORB_CAPTURA not set";
  PostaMes(3);
  ASSERT_NO_FATAL_FAILURE(Encerra(3, false));
  TfrmRelBalancoPat dlg;
  dlg.show();
  dlg.DataBal->SetText("31/03/2025");
  QApplication::processEvents();
  dlg.grab().save(QDir(pasta).filePath("balanco.png"));
  TOpcoesBalanco o = Opcoes(QDate(2025, 3, 31));
  o.contabilista = o.socios = true;
  auto lay = CriaLayoutBalanco(o, MontaBalanco(o));
  TZRRptPDFFilter filtro(QDir(pasta).filePath("balanco.pdf"));
  ExportPageSet(lay->Relatorio().Prepare(TReportOutput::Export, TZRRptPDFFilter::kFilterName), filtro);
}

}  // namespace
