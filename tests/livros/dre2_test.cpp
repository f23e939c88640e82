#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include "janelas/padroes.h"
#include "livros/custprevconfig.h"
#include "livros/dre2.h"
#include "livros/dre2config.h"
#include "platform/db/datasource.h"
#include "platform/ui/scoped_responder.h"
#include "reporting/xlsfilter.h"
#include "tests/common/captura.h"
#include "tests/livros/dre2_teste.h"
#include "uikit/dateedit.h"
#include "uikit/kitdbcombo.h"
#include "uikit/kitdbedits.h"
#include "uikit/kitmaskedits.h"
#include "uikit/modalminimiser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <QApplication>
#include <QTest>
#include <QRadioButton>
#include <functional>

namespace ui = platform::ui;

namespace {

// Shows the row dialog, types the group code and moves the type box with the key.
void DigitaGrupoETipo(TfrmDemResMod2Cad& cad, const char* grupo, Qt::Key tecla) {
  cad.show();
  QApplication::setActiveWindow(&cad);
  cad.dbedtCodigo->setFocus();
  QCoreApplication::processEvents();
  QTest::keyClicks(cad.dbedtCodigo, grupo);
  cad.dbCmbTipo->setFocus();
  QCoreApplication::processEvents();
  QTest::keyClick(cad.dbCmbTipo, tecla);
}

void FalhaDre2(const QString& m) {
  ADD_FAILURE() << m.toStdString();
}

}  // namespace

class Dre2Test : public TDemonstracaoTeste {
 protected:
  bool LivroCopiado() const override { return true; }
  // The quarter is posted and closed once per suite; each test starts from a copy of it.
  static void SetUpTestSuite() {
    modelo_.Constroi<Dre2Test>([](Dre2Test& c) {
      c.TDemonstracaoTeste::SetUp();
      if (!HasFatalFailure() && !IsSkipped()) c.Trimestre();
      c.TearDown();
    });
  }
  static void TearDownTestSuite() { modelo_.Descarta(); }

  void SetUp() override {
    ORB_REQUER_CATALOGO(d);
    ASSERT_TRUE(modelo_.Copia(d)) << "the quarter was not built";
    Prepara();
  }
  // Jan: sales 1000; Feb: sales 500, rent 300; Mar: credit sales 200, other revenue 50.
  void Trimestre() {
    Posta(1, "00001", livro::kCaixa, livro::kVendas, 100000);
    Posta(2, "00001", livro::kCaixa, livro::kVendas, 50000);
    Posta(2, "00002", livro::kAluguel, livro::kCaixa, 30000);
    Posta(3, "00001", livro::kClientes, livro::kVendasPrazo, 20000);
    Posta(3, "00002", livro::kCaixa, dre2t::kOutrasReceitas, 5000);
    for (int mes = 1; mes <= 3; ++mes) Encerra(mes, false);
    Cgdr("01", "1", "00", "RESULTADO OPERACIONAL");
    Cgdr("01", "2", "01", "3000000000 - RECEITAS");
    Cgdr("01", "2", "02", "4101010001 - ALUGUEL");
    Cgdr("01", "3", "00", "^RESULTADO^ DO PERIODO");
  }
  void Cgdr(const QString& g, const QString& t, const QString& i, const QString& d,
            const QString& empresa = livro::kEmpresa) {
    Grava("CGDR", empresa, {}, {"GRUPO", "TIPO", "ITEM", "DESCR"}, {g, t, i, d});
  }
  // OK in the dialog answers texto and prints nothing.
  void ExpectOkRefused(TfrmDemResMod2& dlg, const QString& texto) {
    ui::ScopedResponder r(FalhaDre2);
    r.Expect(ui::IDOK).WithText(texto);
    dlg.bbtnOKClick();
    EXPECT_EQ(r.Pending(), 0);
    EXPECT_EQ(Preview().previews, 0);
  }
  static TParametrosDre2 Parametros(bool acumulado, int ini, int fim) {
    TParametrosDre2 p;
    p.empresa = livro::kEmpresa;
    p.ano = livro::kAno;
    p.acumulado = acumulado;
    p.mesIni = ini;
    p.mesFim = fim;
    return p;
  }

  static inline TModeloSuite modelo_;
};

// Monthly closings zero the result accounts each month: a span must still show every month.
TEST_F(Dre2Test, ResultEqualsTheClosingEntriesForSpansAndAccumulated) {
  struct Caso {
    bool acumulado;
    int ini, fim;
  } casos[] = {{false, 1, 3}, {true, 1, 3}, {false, 2, 2}, {false, 1, 1}, {true, 1, 2}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(QString("%1 %2-%3").arg(c.acumulado).arg(c.ini).arg(c.fim).toStdString());
    const TResultadoDre2 r = CalculaDre2(Parametros(c.acumulado, c.acumulado ? 1 : c.ini, c.fim));
    const qint64 fechamento = EfeitoNosAcumulados(c.acumulado ? 1 : c.ini, c.fim, true);
    EXPECT_NE(fechamento, 0);
    EXPECT_EQ(r.resultado, fechamento);
    ASSERT_EQ(r.totais.size(), 1u);
    EXPECT_EQ(r.totais[0], fechamento);
  }
  EXPECT_EQ(CalculaDre2(Parametros(false, 1, 3)).resultado, 145000);
}

// Sub-accounts of the next level are listed whatever their type, once each, in code order.
TEST_F(Dre2Test, SubAccountsIncludeAnalyticIntermediateAccountsOnceWithTheirSubtotal) {
  const TResultadoDre2 r = CalculaDre2(Parametros(false, 1, 3));
  QStringList textos;
  for (const TLinhaDemonstracao& l : r.linhas) textos << l.texto.trimmed() + "|" + l.valor.trimmed();
  const QStringList esperado{"RECEITAS|", "RECEITAS OPERACIONAIS|1.700,00",
                             "OUTRAS RECEITAS|50,00", "|------------------", "|1.750,00",
                             "ALUGUEL|300,00"};
  ASSERT_GE(textos.size(), 7);
  // The chart's level-2 revenue account is named by the fixture; compare without it.
  EXPECT_EQ(textos[0], esperado[0]);
  EXPECT_TRUE(textos[1].endsWith("|1.700,00")) << textos[1].toStdString();
  EXPECT_EQ(textos[2], esperado[2]);
  EXPECT_EQ(textos[4], esperado[4]);
  EXPECT_EQ(textos[5], esperado[5]);
  EXPECT_TRUE(textos[6].startsWith("LUCRO DO PERIODO  ....")) << textos[6].toStdString();
  EXPECT_EQ(r.linhas[6].texto.size(), 90);  // dot leaders up to the amount
}

// April: an account worth 0 prints no line, nor does a higher account whose sub-accounts
// are all 0; a higher account whose sub-accounts cancel out prints its name and those
// sub-accounts, without a sub-total, on paper too.
TEST_F(Dre2Test, AccountsWorthZeroAndSubAccountsThatCancelOut) {
  Conta("4101010002", "ENERGIA", "A");
  Conta("4200000000", "FINANCEIRAS", "S");
  Conta("4201000000", "JUROS PAGOS", "A");
  Conta("4202000000", "DESCONTOS OBTIDOS", "A");
  Posta(4, "00001", "4201000000", livro::kCaixa, 12345);
  Posta(4, "00002", livro::kCaixa, "4202000000", 12345);
  Cgdr("02", "1", "00", "FINANCEIRO");
  Cgdr("02", "2", "01", "4200000000 - FINANCEIRAS");
  Cgdr("02", "2", "02", "4101010002 - ENERGIA");
  Cgdr("02", "3", "00", "^RESULTADO^ FINAL");
  const TResultadoDre2 r = CalculaDre2(Parametros(false, 4, 4));
  QStringList textos;
  for (const TLinhaDemonstracao& l : r.linhas)
    textos << l.texto.trimmed().section("  ", 0, 0) + "|" + l.valor.trimmed();
  EXPECT_EQ(textos, QStringList({"LUCRO DO PERIODO|", "FINANCEIRAS|", "JUROS PAGOS|123,45",
                                 "DESCONTOS OBTIDOS|(123,45)", "LUCRO FINAL|"}))
      << textos.join('\n').toStdString();
  EXPECT_EQ(r.resultado, 0);

  TfrmDemResMod2 dlg;
  dlg.FormShow();
  dlg.dtedtInicial->SetText("01/04/2025");
  dlg.dtedtFinal->SetText("30/04/2025");
  dlg.bbtnOKClick();
  ASSERT_EQ(Preview().previews, 1);
  const QString t = TextoDoRelatorio();
  EsperaTextos(t, {"FINANCEIRAS", "JUROS PAGOS", "DESCONTOS OBTIDOS", "(123,45)"});
  for (const char* fora : {"ENERGIA", "RECEITAS", "ALUGUEL"})
    EXPECT_FALSE(t.contains(fora)) << fora << "\n" << t.toStdString();
  // No sub-total rule: the only rule is the heading's.
  EXPECT_FALSE(t.contains(QRegularExpression("\\n\\s*-{1,89}\\s*\\n"))) << t.toStdString();
}

TEST_F(Dre2Test, TotalLineNamesLossAndNonProfitWords) {
  EXPECT_TRUE(LinhaTotalDre2("^RESULTADO^ LIQUIDO", -500, false).startsWith("PREJUIZO LIQUIDO  ."));
  EXPECT_TRUE(LinhaTotalDre2("^RESULTADO^", 500, true).startsWith("SUPERAVIT  ."));
  EXPECT_TRUE(LinhaTotalDre2("^RESULTADO^", -1, true).startsWith("DEFICIT  ."));
  EXPECT_TRUE(LinhaTotalDre2("TOTAL", 0, false).startsWith("TOTAL  ."));
  EXPECT_TRUE(LinhaTotalDre2("TOTAL", -12345, false).endsWith("  (123,45)"));
}

// The statement through its dialog, read back from the PDF; a span across years is refused.
TEST_F(Dre2Test, DialogPrintsTheStatementAndRefusesAStartOutsideTheYear) {
  TfrmDemResMod2 dlg;
  dlg.FormShow();
  EXPECT_TRUE(dlg.rdgEmpAti->isChecked());
  EXPECT_TRUE(dlg.rdbParcial->isChecked());
  EXPECT_EQ(dlg.windowTitle(), "Confirar Relatório");
  dlg.dtedtInicial->SetText("15/12/2024");
  dlg.dtedtFinal->SetText("31/03/2025");
  ExpectOkRefused(dlg, "Data inicial deve estar no mesmo ano da data final.");
  dlg.dtedtInicial->SetText("01/01/2025");
  dlg.edtNumPag->SetText("0005");
  dlg.bbtnOKClick();
  ASSERT_EQ(Preview().previews, 1);
  const QString t = TextoDoRelatorio();
  EsperaTextos(t, {"DEMONSTRAÇÃO DE RESULTADOS - 01/01/2025 A 31/03/2025", "RESULTADO PARCIAL",
                   "FOLHA: 0005", "OUTRAS RECEITAS", "1.450,00", "LUCRO DO PERIODO"});

  // Accumulated empties and disables the start date.
  dlg.rdbAcumulado->click();
  EXPECT_FALSE(dlg.dtedtInicial->isEnabled());
  EXPECT_TRUE(dlg.dtedtInicial->Text().trimmed().remove('/').trimmed().isEmpty());
}

// "2-Seq.diário" continues the journal: a page field that is not a sheet number is refused;
// past 9999 the sheet is 10000 and DIARIO_PAG holds "****", refused by the next run.
TEST_F(Dre2Test, JournalSequenceRefusesAFieldThatIsNoSheetNumber) {
  GravaCampoEmpresa("DIARIO_PAG", "0010");
  TfrmDemResMod2 dlg;
  dlg.FormShow();
  dlg.dtedtInicial->SetText("01/01/2025");
  dlg.dtedtFinal->SetText("31/03/2025");
  dlg.cmbTpNumPag->setCurrentIndex(1);
  dlg.cmbTpNumPagChange();
  EXPECT_EQ(dlg.edtNumPag->Text(), "0010");
  Preview().exporta = true;
  for (const char* pagina : {"12a", "", "****"}) {
    SCOPED_TRACE(pagina);
    dlg.edtNumPag->SetText(pagina);
    ExpectOkRefused(dlg, QString(pagina) == "****"
                             ? RecusaLimiteFolhas(pagina)
                             : QStringLiteral("Número da página do diário não foi informado."));
    EXPECT_EQ(CampoEmpresa("DIARIO_PAG"), "0010");
  }
  dlg.edtNumPag->SetText("9999");
  dlg.bbtnOKClick();
  ASSERT_EQ(Preview().previews, 1);
  EXPECT_TRUE(TextoDoRelatorio().contains("FOLHA: 10000")) << TextoDoRelatorio().toStdString();
  EXPECT_EQ(CampoEmpresa("DIARIO_PAG"), "****");
  EXPECT_EQ(dlg.edtNumPag->Text(), "****");
  ui::ScopedResponder r(FalhaDre2);
  r.Expect(ui::IDOK).WithText(RecusaLimiteFolhas("****"));  // says what to type
  dlg.bbtnOKClick();
  EXPECT_EQ(r.Pending(), 0);
  EXPECT_EQ(Preview().previews, 1);
}

TEST_F(Dre2Test, EmptyConfigurationIsReportedNotPrinted) {
  QFile::remove(QDir(DiretorioDados).filePath(livro::kEmpresa + "/CGDR.DBF"));
  QFile::remove(QDir(DiretorioDados).filePath(livro::kEmpresa + "/CGDR.MDX"));
  TfrmDemResMod2 dlg;
  dlg.FormShow();
  dlg.dtedtInicial->SetText("01/01/2025");
  dlg.dtedtFinal->SetText("31/03/2025");
  ExpectOkRefused(dlg, "Tabela de configuração do relatório vazia.");
  EXPECT_TRUE(dlg.bbtnOK->isEnabled());
}

// The statement exported to a spreadsheet and read back by xlrd.
TEST_F(Dre2Test, StatementExportsToASpreadsheet) {
  TResultadoDre2 r = CalculaDre2(Parametros(true, 1, 3));
  TLayoutDemonstracao layout("DRE", {{"DEMONSTRAÇÃO DE RESULTADOS", {}, "FOLHA: %P"}},
                             std::move(r.linhas), 0);
  const QString xls = QDir(DiretorioDados).filePath("dre2.xls");
  {
    TRptXLSFilter filtro(xls);
    ExportPageSet(layout.Relatorio().Prepare(TReportOutput::Export, TRptXLSFilter::kFilterName),
                  filtro);
  }
  QProcess p;
  p.start("/usr/bin/python3",
          {"-c",
           "import sys,xlrd\nb=xlrd.open_workbook(sys.argv[1])\ns=b.sheet_by_index(0)\n"
           "print('\\n'.join(' '.join(str(c.value) for c in s.row(i)) for i in range(s.nrows)))",
           xls});
  ASSERT_TRUE(p.waitForFinished(20000));
  const QString texto = QString::fromUtf8(p.readAllStandardOutput());
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  EXPECT_TRUE(texto.contains("OUTRAS RECEITAS")) << texto.toStdString();
  EXPECT_TRUE(texto.contains("1.450,00")) << texto.toStdString();
}

// ---- configuration copy -------------------------------------------------------------------

class Dre2CopiaTest : public TDemonstracaoTeste {
 protected:
  static QStringList Linhas(const QString& empresa) {
    QStringList v;
    TZrTable t;
    if (!AbreArquivo(t, "CGDR", empresa, {}, {}, false, false, true)) return v;
    for (t.First(); !t.Eof(); t.Next())
      v << t.FieldByName("GRUPO")->AsString() + "|" + t.FieldByName("TIPO")->AsString() + "|" +
               t.FieldByName("ITEM")->AsString() + "|" + t.FieldByName("DESCR")->AsString().trimmed();
    return v;
  }
  void SetUp() override {
    TDemonstracaoTeste::SetUp();
    if (IsSkipped()) return;
    for (const auto& [g, t, i, d] : std::vector<std::tuple<QString, QString, QString, QString>>{
             {"02", "3", "00", "TOTAL"}, {"01", "1", "00", "RECEITAS"}, {"01", "2", "01", "3 - RECEITAS"}})
      Grava("CGDR", livro::kEmpresa, {}, {"GRUPO", "TIPO", "ITEM", "DESCR"}, {g, t, i, d});
    Grava("CGDR", "0002", {}, {"GRUPO", "TIPO", "ITEM", "DESCR"}, {"09", "1", "00", "ANTIGA"});
  }
  void TearDown() override {
    CopiaDre2AntesDaLinha = nullptr;
    TDemonstracaoTeste::TearDown();
  }
  // A new line of the configuration: its dialog, group and type typed, goes to corpo and is
  // cancelled after; every question expected was asked.
  using TCorpo = std::function<void(TfrmDemResMod2Cad&, ui::ScopedResponder&)>;
  static void NovaLinha(const char* grupo, Qt::Key tipo, const TCorpo& corpo) {
    TfrmDemResultMod2 con;
    ui::ScopedResponder r(FalhaDre2);
    r.ExpectDialog([&](QDialog& d) {
      auto& cad = dynamic_cast<TfrmDemResMod2Cad&>(d);
      DigitaGrupoETipo(cad, grupo, tipo);
      corpo(cad, r);
      r.Expect(ui::mrYes).WithText("Deseja cancelar operação ?");
      cad.reject();
      QCoreApplication::processEvents();
      return cad.result();
    });
    con.mnuIncluir->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(r.Pending(), 0);
  }
};

TEST_F(Dre2CopiaTest, CopyReplacesTheDestinationRowsThroughTheEngine) {
  ASSERT_TRUE(CopiaConfiguracaoDre2(livro::kEmpresa, "0002"));
  EXPECT_EQ(Linhas("0002"), Linhas(livro::kEmpresa));
  EXPECT_EQ(Linhas("0002").size(), 3);
  EXPECT_EQ(Linhas("0002").front(), "01|1|00|RECEITAS");  // the index was kept by the engine
  EXPECT_FALSE(CopiaConfiguracaoDre2("0003", "0002"));    // no source: nothing done
  EXPECT_EQ(Linhas("0002").size(), 3);
}

TEST_F(Dre2CopiaTest, FailedCopyLeavesTheDestinationAsItWas) {
  const QStringList antes = Linhas("0002");
  CopiaDre2AntesDaLinha = [](int i) {
    if (i == 2) throw std::runtime_error("disco cheio");
  };
  EXPECT_THROW(CopiaConfiguracaoDre2(livro::kEmpresa, "0002"), std::runtime_error);
  EXPECT_EQ(Linhas("0002"), antes);
}

TEST_F(Dre2CopiaTest, DialogAsksBeforeOverwritingAndReportsSuccess) {
  TfrmDemResMod2Exp dlg(livro::kEmpresa, "0001 - TESTE   ANO: 2025");
  // minimised, the modal dialog takes the program down with it
  EXPECT_NE(dlg.findChild<TModalMinimiser*>("ModalMinimiser"), nullptr);
  const QStringList antes = Linhas("0002");
  {
    ui::ScopedResponder r(FalhaDre2);
    r.Expect(ui::IDOK).WithText("Empresa \"destino\" não foi selecionada.");
    dlg.bbtnOkClick();
  }
  dlg.cmbDestino->addItem("0002 - OUTRA");
  dlg.cmbDestino->setCurrentIndex(dlg.cmbDestino->count() - 1);
  {
    ui::ScopedResponder r(FalhaDre2);
    r.Expect(ui::IDNO).WithText("Empresa destino já possui arquivo de configurações, deseja sobrepor?");
    dlg.bbtnOkClick();
  }
  EXPECT_EQ(Linhas("0002"), antes);
  {
    ui::ScopedResponder r(FalhaDre2);
    r.Expect(ui::IDYES).WithCaption("Confirmação!");
    r.Expect(ui::IDOK).WithText("Arquivo de configurações exportado com sucesso!");
    dlg.bbtnOkClick();
  }
  EXPECT_EQ(Linhas("0002"), Linhas(livro::kEmpresa));
}

// After a row is saved the cursor waits in the group field; cancelling from there shows the
// browsed row in it as the dialog closes, and that must not be written back.
TEST_F(Dre2CopiaTest, CancelFromTheGroupFieldAfterARowClosesWithoutAnError) {
  // The type "1 - Grupo".
  NovaLinha("5", Qt::Key_Down, [](TfrmDemResMod2Cad& cad, ui::ScopedResponder&) {
    cad.dbedtNome->setFocus();
    QCoreApplication::processEvents();
    QTest::keyClicks(cad.dbedtNome, "DESPESAS");
    QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), cad.dbedtCodigo);
  });
  EXPECT_TRUE(Linhas(livro::kEmpresa).contains("05|1|00|DESPESAS"))
      << Linhas(livro::kEmpresa).join(",").toStdString();
}

// A group's total line exists: choosing "3 - Total" for the same group is checked as the type
// is left and again on OK, so the statement never holds two total lines of one group.
TEST_F(Dre2CopiaTest, ASecondTotalLineOfAGroupIsCaughtLeavingTheTypeAndOnOk) {
  // The type "3 - Total": item "00".
  NovaLinha("2", Qt::Key_End, [](TfrmDemResMod2Cad& cad, ui::ScopedResponder& r) {
    EXPECT_EQ(cad.dbCmbTipo->currentText(), "3 - Total");
    r.Expect(ui::IDNO).WithText(
        QString::fromUtf8("Esta combinação de grupo+tipo+item já existe. Deseja alterá-lo ?"));
    cad.dbedtNome->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(r.Pending(), 0);
    EXPECT_EQ(QApplication::focusWidget(), cad.dbedtCodigo);
    // a name given and confirmed from there: asked again, and nothing is written
    DataSourceAtual->DataSet()->FieldByName("DESCR")->SetAsString("OUTRO TOTAL");
    r.Expect(ui::IDNO).WithTextContaining(QString::fromUtf8("já existe"));
    cad.bbtnOk->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(r.Pending(), 0);
  });
  EXPECT_EQ(Linhas(livro::kEmpresa).filter("02|3|").size(), 1)
      << Linhas(livro::kEmpresa).join(",").toStdString();
}

// The row asked about is deleted by another station before Sim is answered: nothing else is
// edited in its place, the user is told and the insert goes on with what was typed.
TEST_F(Dre2CopiaTest, ARowDeletedWhileAskedIsNotEditedInItsPlace) {
  NovaLinha("2", Qt::Key_End, [](TfrmDemResMod2Cad& cad, ui::ScopedResponder& r) {
    r.Expect(ui::IDYES)
        .WithTextContaining(QString::fromUtf8("já existe"))
        .Meanwhile([] {
          TZrTable outra;
          ASSERT_TRUE(AbreArquivo(outra, "CGDR", livro::kEmpresa, {}, {}, false, false, true));
          ASSERT_TRUE(outra.LocalizaChave({"02", "3", "00"}));
          outra.Delete();
        });
    r.Expect(ui::IDOK).WithText(QString::fromUtf8(
        "Esta combinação de grupo+tipo+item foi excluída em outra estação. A inclusão continua."));
    cad.dbedtNome->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(r.Pending(), 0);
    TDataSet& d = *DataSourceAtual->DataSet();
    EXPECT_EQ(d.State(), dsInsert);
    EXPECT_EQ(d.FieldByName("GRUPO")->AsString() + d.FieldByName("TIPO")->AsString() +
                  d.FieldByName("ITEM")->AsString(),
              "02300");
  });
  EXPECT_EQ(Linhas(livro::kEmpresa), QStringList({"01|1|00|RECEITAS", "01|2|01|3 - RECEITAS"}));
}

// With ORB_CAPTURA naming a folder, the dialogs are saved there (run under a real display).
TEST_F(Dre2CopiaTest, CapturaDre2) {
  if (qEnvironmentVariable("ORB_CAPTURA").isEmpty()) GTEST_SKIP() << "ORB_CAPTURA not set";
  auto salva = [](QWidget& w, const char* nome) {
    CapturaJanelaTeste(w, nome);
    w.hide();
  };
  TfrmDemResMod2 dlg;
  dlg.dtedtInicial->SetText("01/01/2025");
  dlg.dtedtFinal->SetText("31/03/2025");
  salva(dlg, "dre2_opcoes");
  TfrmDemResMod2Exp exp(livro::kEmpresa, "0001 - EMPRESA TESTE   ANO: 2025");
  salva(exp, "dre2_exportar");
  auto* con = new TfrmDemResultMod2;
  con->resize(560, 360);
  salva(*con, "dre2_config");
  con->close();
}
