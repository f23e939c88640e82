// The LALUR chart, part A and part B account registers driven through their windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include "core/campos.h"
#include "core/empresaativa.h"
#include "janelas/padroes.h"
#include "lalur/contasb.h"
#include "lalur/encerramentos_registro.h"
#include "lalur/partea.h"
#include "lalur/plano_lalur.h"
#include "lalur/tabelas.h"
#include "platform/db/datasource.h"
#include "registers/editsaida.h"
#include "tests/lalur/empresa_alfa.h"
#include "tests/registers/arvore_cadastros.h"
#include "tests/registers/janelas.h"
#include "tests/livros/relatorio_teste.h"
#include "uikit/kitdbedits.h"

namespace {

using namespace platform::ui;

class CadastrosLalurTest : public TEmpresaAlfaTeste {
 protected:
  void SetUp() override {
    TEmpresaAlfaTeste::SetUp();
    if (IsSkipped()) return;
    d.ConfigPlano(kEmpresaAlfa, kAnoAlfa, "9.9.99", {1, 1, 2});
  }

  static void Plano(const QString& cod, const QString& nome, const QString& emp = kEmpresaAlfa,
                    const QString& ano = kAnoAlfa) {
    Linha("LAPL", {{"CODIGO", cod}, {"NOME", nome}}, emp, ano);
  }
  static void Ajuste(const QString& cod, const QString& linha, const QDate& data, double valor) {
    Linha("LALA", {{"CODIGO", cod}, {"CTALALUR", linha}, {"DATA", data}, {"VALOR", valor},
                   {"HISTORICO", "AJUSTE " + cod}},
          kEmpresaAlfa, kAnoAlfa);
  }
  static void ContaB(const QString& cod, const QString& linha, const QDate& data,
                     const QString& automatico = "N") {
    Linha("LALI", {{"CODIGO", cod}, {"NOME", "CONTA " + cod}, {"TIPOCONTA", "D"},
                   {"DATA", data}, {"CTALALUR", linha}, {"AUTOMATICO", automatico}},
          kEmpresaAlfa, kAnoAlfa);
  }
  static void Emitido(const QDate& dt) {
    Linha("LALM", {{"TIPOLIVRO", "A"}, {"DATAENC", dt}, {"DATA", dt}, {"CONTALALUR", "11000"},
                   {"SALDO", 1.0}},
          kEmpresaAlfa, kAnoAlfa);
  }
  // "campo=valor" of every row of a company-year table, in its first tag's order.
  static QStringList Linhas(const QString& arquivo, const QStringList& campos) {
    TZrTable t;
    EXPECT_TRUE(AbreArquivo(t, arquivo, kEmpresaAlfa, kAnoAlfa, {}, false, false, true));
    QStringList r;
    for (t.First(); !t.Eof(); t.Next()) {
      QStringList l;
      for (const QString& c : campos) {
        const TField* f = t.FieldByName(c);
        l << (f->DataType() == ftDate ? f->AsDate().toString("dd/MM") : f->AsString().trimmed());
      }
      r << l.join('|');
    }
    return r;
  }
};

// ---- chart ---------------------------------------------------------------------------------

TEST_F(CadastrosLalurTest, ChartWindowCopiesTheStandardChartOnlyIntoAnEmptyChart) {
  Plano("11000", "LUCRO", {}, {});
  Plano("20000", "ADICOES", {}, {});
  {
    TfrmLalurPlanoCon w;
    EXPECT_EQ(Linhas("LAPL", {"CODIGO"}), QStringList({"11000", "20000"}));
  }
  Plano("21000", "SO NO PADRAO", {}, {});
  TfrmLalurPlanoCon w;
  EXPECT_EQ(Linhas("LAPL", {"CODIGO"}), QStringList({"11000", "20000"}));
}

TEST_F(CadastrosLalurTest, ChartDeletionRefusals) {
  Plano("11000", "LUCRO");
  Plano("20100", "GRUPO");
  Plano("20101", "MULTAS");
  Plano("30101", "LIVRE");
  Ajuste("00001", "20101", QDate(2025, 1, 5), 10);
  ContaB("00001", "20101", QDate(2025, 1, 1));
  TZrTable t;
  ASSERT_TRUE(AbrePlanoLalur(t, kEmpresaAlfa, kAnoAlfa));
  const QString pasta = t.DatabaseName();
  struct Caso {
    const char *codigo, *nome, *motivo;
  } casos[] = {
      {"11000", "LUCRO",
       "Contas com digito inicial igual a \"1\" são contas fixas do sistema e portanto, não é "
       "possível excluí-las."},
      {"20100", "GRUPO",
       "A conta 20100 - GRUPO não poderá ser excluída pois existem subcontas pertencentes a ela. "
       "Para excluí-la, apague antes todas as suas contas inferiores."},
      {"20101", "MULTAS",
       "A conta 20101 - MULTAS não pode ser excluída pois possui lançamentos na Parte A e Parte "
       "B do Lalur."},
      {"30101", "LIVRE", ""}};
  for (const Caso& c : casos)
    EXPECT_EQ(ImpedimentoExclusaoPlanoLalur(pasta, c.codigo, c.nome), QString::fromUtf8(c.motivo))
        << c.codigo;
}

TEST_F(CadastrosLalurTest, ChartRegisterInsertsRefusesADuplicateOnOkAndEscapeKeepsTheLine) {
  Plano("11000", "LUCRO");
  Plano("20000", "ADICOES");
  Plano("20100", "MULTAS");
  TfrmLalurPlanoCon w;
  Mostra(w);
  EXPECT_EQ(w.windowTitle(), "Plano de Contas do LALUR: 0001 - ALFA LTDA");
  ScopedResponder answers(Falha);
  NoCadastro<TfrmLalurPlanoCad>(answers, [&](TfrmLalurPlanoCad& cad) {
    TDataSet& dd = *DataSourceAtual->DataSet();
    // A fixed line the chart holds is refused once its code is whole.
    cad.dbedtCodigo->SetText("1");
    EXPECT_EQ(cad.lblTipoConta->text(), QString::fromUtf8("LUCRO / PREJUÍZO"));
    answers.Expect(mrOk).WithTextContaining("são contas fixas do sistema");
    cad.dbedtCodigo->SetText("1.10.00");
    EXPECT_TRUE(cad.dbedtCodigo->Text().remove(QRegularExpression("[^0-9]")).isEmpty());
    cad.dbedtCodigo->SetText("2.01.01");
    EXPECT_EQ(cad.lblTipoConta->text(), "ADIÇÕES");
    dd.FieldByName("CODIGO")->SetAsString("20101");
    dd.FieldByName("NOME")->SetAsString("DOACOES");
    cad.ckbCSBCN->setChecked(true);
    Captura(cad, "TfrmLalurPlanoCad");
    cad.bbtnOk->click();  // saved; the next line is under way
    EXPECT_EQ(dd.State(), dsInsert);
    // The same code confirmed straight from its edit: asked, No keeps the dialog.
    dd.FieldByName("CODIGO")->SetAsString("20100");
    dd.FieldByName("NOME")->SetAsString("OUTRA");
    answers.Expect(mrNo).WithText("Código já cadastrado. Deseja alterar ?");
    cad.bbtnOk->click();
    EXPECT_EQ(dd.State(), dsInsert);
    answers.Expect(mrYes).WithText("Deseja cancelar operação ?");
    cad.reject();
  });
  w.mnuIncluir->trigger();
  EXPECT_EQ(Linhas("LAPL", {"CODIGO", "NOME", "DELCSBCN"}),
            QStringList({"11000|LUCRO|", "20000|ADICOES|", "20100|MULTAS|", "20101|DOACOES|S"}));
  Captura(w, "TfrmLalurPlanoCon");
  // Esc on the confirmation changes nothing; Yes deletes.
  ASSERT_TRUE(LocalizaValor(*w.tab, "CODIGO", "20101"));
  answers.ExpectEscape().WithText("Confirma a exclusão ?");
  w.mnuExcluir->trigger();
  EXPECT_EQ(Linhas("LAPL", {"CODIGO"}).size(), 4);
  answers.Expect(mrYes).WithText("Confirma a exclusão ?");
  w.mnuExcluir->trigger();
  EXPECT_EQ(Linhas("LAPL", {"CODIGO"}), QStringList({"11000", "20000", "20100"}));
}

// The chart's listing heads its pages with the window's company (another may be active by
// now), the company's documents, the page and the date.
TEST_F(CadastrosLalurTest, ChartListingHeadNamesTheWindowsCompanyThePageAndTheDate) {
  Plano("11000", "LUCRO");
  Plano("20000", "ADICOES");
  relatorio::TPreviewNoLugar noLugar;
  noLugar.Instala();
  TfrmLalurPlanoCon w;
  Mostra(w);
  EmpresaAtual = "0002";
  NomeEmpresaAtual = "OUTRA LTDA";
  w.mnuRelatorioClick();
  ASSERT_GT(w.dbcboCodFim->count(), 0);
  w.dbcboCodIni->setCurrentIndex(0);
  w.dbcboCodFim->setCurrentIndex(w.dbcboCodFim->count() - 1);
  QTest::mouseClick(w.bbtnOkRel, Qt::LeftButton);
  const int previews = noLugar.Preview().previews;
  const QString t = previews ? relatorio::TextoPdf(noLugar.Preview().arquivo) : QString();
  noLugar.Restaura();
  ASSERT_EQ(previews, 1);
  for (const QString& texto : {QString("EMPRESA: 0001 - ALFA LTDA"), QString("FOLHA: 1"),
                               "DATA: " + QDate::currentDate().toString("dd/MM/yyyy"),
                               QString("RELATORIO DE PLANO DE CONTAS LALUR (PARTE A)")})
    EXPECT_TRUE(t.contains(texto)) << texto.toStdString() << "\n" << t.toStdString();
  EXPECT_FALSE(t.contains("OUTRA"));
}

// A new line's code is whole before it is left: empty or short, its own warning, once a key
// or click, and the focus stays in it.
TEST_F(CadastrosLalurTest, ANewLinesCodeLeftEmptyOrShortIsRefused) {
  TfrmLalurPlanoCon w;
  Mostra(w);
  const QStringList antes = Linhas("LAPL", {"CODIGO", "NOME"});
  ScopedResponder answers(Falha);
  NoCadastro<TfrmLalurPlanoCad>(answers, [&](TfrmLalurPlanoCad& cad) {
    cad.dbedtCodigo->setFocus();
    QCoreApplication::processEvents();
    answers.Expect(mrOk).WithText("Código da conta ainda não foi preenchido. Proceda a correção !");
    QTest::keyClick(cad.dbedtCodigo, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), cad.dbedtCodigo);
    QTest::keyClicks(cad.dbedtCodigo, "201");
    answers.Expect(mrOk).WithText(
        "Código da conta precisa possuir cinco digitos válidos. Proceda a correção !");
    QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), cad.dbedtCodigo);
    EXPECT_EQ(answers.Pending(), 0);
    answers.Expect(mrYes).WithText("Deseja cancelar operação ?");
    cad.reject();
  });
  w.mnuIncluir->trigger();
  EXPECT_EQ(answers.Pending(), 0);
  EXPECT_EQ(Linhas("LAPL", {"CODIGO", "NOME"}), antes);
}

// A chart without the loss line can be completed: the fixed lines it lacks are typed in like
// any other; a class-1 code that is no fixed line, or one the chart holds, stays refused.
TEST_F(CadastrosLalurTest, AFixedLineTheChartLacksMayBeAdded) {
  Plano("11000", "LUCRO");
  Plano("20000", "ADICOES");
  TfrmLalurPlanoCon w;
  Mostra(w);
  ASSERT_TRUE(LinhaFixaQueFaltaLalur(w.tab->DatabaseName(), "12000"));
  EXPECT_FALSE(LinhaFixaQueFaltaLalur(w.tab->DatabaseName(), "11000"));
  EXPECT_FALSE(LinhaFixaQueFaltaLalur(w.tab->DatabaseName(), "19000"));
  ScopedResponder answers(Falha);
  NoCadastro<TfrmLalurPlanoCad>(answers, [&](TfrmLalurPlanoCad& cad) {
    cad.dbedtCodigo->setFocus();
    answers.Expect(mrOk).WithTextContaining("são contas fixas do sistema");
    QTest::keyClicks(cad.dbedtCodigo, "19000");
    EXPECT_TRUE(cad.dbedtCodigo->Text().remove(QRegularExpression("[^0-9]")).isEmpty());
    cad.dbedtCodigo->setFocus();
    QTest::keyClick(cad.dbedtCodigo, Qt::Key_Home);
    QTest::keyClicks(cad.dbedtCodigo, "12000");
    EXPECT_EQ(cad.dbedtCodigo->Text().remove(QRegularExpression("[^0-9]")), "12000");
    EXPECT_EQ(cad.lblTipoConta->text(), QString::fromUtf8("LUCRO / PREJUÍZO"));
    cad.dbedtNome->setFocus();
    QTest::keyClicks(cad.dbedtNome, "PREJUIZO DO PERIODO");
    cad.bbtnOk->click();
    answers.Expect(mrYes).WithText("Deseja cancelar operação ?");
    cad.reject();
  });
  w.mnuIncluir->trigger();
  EXPECT_EQ(Linhas("LAPL", {"CODIGO", "NOME"}),
            QStringList({"11000|LUCRO", "12000|PREJUIZO DO PERIODO", "20000|ADICOES"}));
}

TEST_F(CadastrosLalurTest, EditingAGroupLineKeepsItsCodeAndLocksItsName) {
  Plano("11000", "LUCRO");
  Plano("30000", "EXCLUSOES");
  TfrmLalurPlanoCon w;
  Mostra(w);
  ScopedResponder answers(Falha);
  for (const char* codigo : {"11000", "30000"}) {
    ASSERT_TRUE(LocalizaValor(*w.tab, "CODIGO", codigo));
    NoCadastro<TfrmLalurPlanoCad>(answers, [&](TfrmLalurPlanoCad& cad) {
      EXPECT_FALSE(cad.dbedtCodigo->isEnabled());
      EXPECT_FALSE(cad.kitdbedtConta->isVisible());
      EXPECT_EQ(cad.dbedtNome->isEnabled(), QString(codigo) == "11000") << codigo;
      cad.bbtnOk->click();
    });
    w.mnuAlterar->trigger();
  }
  EXPECT_EQ(Linhas("LAPL", {"CODIGO", "NOME"}), QStringList({"11000|LUCRO", "30000|EXCLUSOES"}));
}

// ---- part A --------------------------------------------------------------------------------

class ParteALalurTest : public CadastrosLalurTest {
 protected:
  void SetUp() override {
    CadastrosLalurTest::SetUp();
    if (IsSkipped()) return;
    Plano("11000", "LUCRO");
    Plano("21000", "MULTAS INDEDUTIVEIS");
    Plano("40000", "PREJUIZOS");
  }
  // A posting typed into the dialog's record.
  static void Digita(TDataSet& d, const QString& codigo, const QString& conta, const QDate& data,
                     double valor) {
    d.FieldByName("CODIGO")->SetAsString(codigo);
    d.FieldByName("CTALALUR")->SetAsString(conta);
    d.FieldByName("DATA")->SetAsDate(data);
    d.FieldByName("VALOR")->SetAsFloat(valor);
  }
};

TEST_F(ParteALalurTest, InsertsEditsAndRefusesDuplicatesAndOtherClasses) {
  Ajuste("00001", "21000", QDate(2025, 1, 10), 50);
  TfrmLalurParteACon w;
  w.enc.CarregaDatas(kEmpresaAlfa, kAnoAlfa, {QDate(2025, 1, 31), QDate(2025, 2, 28)});
  Mostra(w);
  ScopedResponder answers(Falha);
  NoCadastro<TfrmLalurParteACad>(answers, [&](TfrmLalurParteACad& cad) {
    TDataSet& dd = *DataSourceAtual->DataSet();
    Digita(dd, "00002", "40000", QDate(2025, 3, 5), 120.5);
    answers.Expect(mrOk).WithText("A conta LALUR deve ser de adição ou exclusão!");
    cad.bbtnOk->click();
    dd.FieldByName("CTALALUR")->SetAsString("21000");
    Captura(cad, "TfrmLalurParteACad");
    cad.bbtnOk->click();  // March is after every closing: saved without a question
    EXPECT_EQ(dd.State(), dsInsert);
    // An existing code confirmed on OK is asked about; No keeps the new posting unsaved.
    Digita(dd, "00001", "21000", QDate(2025, 3, 6), 1);
    answers.Expect(mrNo).WithText("Código já cadastrado. Deseja alterar ?");
    cad.bbtnOk->click();
    EXPECT_EQ(dd.State(), dsInsert);
    answers.Expect(mrYes).WithText("Deseja cancelar operação ?");
    cad.reject();
  });
  w.mnuIncluir->trigger();
  EXPECT_EQ(Linhas("LALA", {"CODIGO", "CTALALUR", "DATA", "VALOR", "HISTORICO"}),
            QStringList({"00001|21000|10/01|50|AJUSTE 00001",
                         "00002|21000|05/03|120,5|MULTAS INDEDUTIVEIS"}));
  Captura(w, "TfrmLalurParteACon");
}

// A code typed short is the code typed full: it finds the posting stored under it, and a new
// posting is stored under the full code.
TEST_F(ParteALalurTest, ACodeTypedShortOrFullIsTheSameCode) {
  Ajuste("00007", "21000", QDate(2025, 1, 10), 50);
  const struct {
    const char *digitado, *codigo;
    bool existe;
  } casos[] = {
      {"7", "00007", true},
      {"00007", "00007", true},
      {"8", "00008", false},
      {"00009", "00009", false},
  };
  TfrmLalurParteACon w;
  w.enc.CarregaDatas(kEmpresaAlfa, kAnoAlfa, {QDate(2025, 1, 31), QDate(2025, 2, 28)});
  Mostra(w);
  ScopedResponder answers(Falha);
  for (const auto& c : casos) {
    SCOPED_TRACE(c.digitado);
    NoCadastro<TfrmLalurParteACad>(answers, [&](TfrmLalurParteACad& cad) {
      TDataSet& dd = *DataSourceAtual->DataSet();
      cad.dbedtCodigo->setFocus();
      QTest::keyClicks(cad.dbedtCodigo, c.digitado);
      if (c.existe) {
        answers.Expect(mrNo).WithText("Código já cadastrado. Deseja alterar ?");
        QTest::keyClick(cad.dbedtCodigo, Qt::Key_Tab);
        EXPECT_EQ(answers.Pending(), 0);
        EXPECT_EQ(dd.FieldByName("CODIGO")->AsString(), c.codigo);
        answers.Expect(mrYes).WithText("Deseja cancelar operação ?");
        cad.reject();
        return;
      }
      QTest::keyClick(cad.dbedtCodigo, Qt::Key_Tab);
      EXPECT_EQ(dd.FieldByName("CODIGO")->AsString(), c.codigo);
      cad.dbedtConta->setFocus();
      QTest::keyClicks(cad.dbedtConta, "21000");
      QTest::keyClick(cad.dbedtConta, Qt::Key_Tab);
      dd.FieldByName("DATA")->SetAsDate(QDate(2025, 3, 5));
      dd.FieldByName("VALOR")->SetAsFloat(10);
      cad.bbtnOk->click();
      answers.Expect(mrYes).WithText("Deseja cancelar operação ?");
      cad.reject();
    });
    w.mnuIncluir->trigger();
    EXPECT_EQ(answers.Pending(), 0);
  }
  EXPECT_EQ(Linhas("LALA", {"CODIGO", "CTALALUR"}),
            QStringList({"00007|21000", "00008|21000", "00009|21000"}));
}

// The posting asked about is deleted by another station before Sim is answered: no other
// posting is edited in its place, the user is told and the insert goes on with what was typed.
TEST_F(ParteALalurTest, APostingDeletedWhileAskedIsNotEditedInItsPlace) {
  Ajuste("00001", "21000", QDate(2025, 1, 10), 50);
  Ajuste("00003", "21000", QDate(2025, 1, 12), 30);
  TfrmLalurParteACon w;
  w.enc.CarregaDatas(kEmpresaAlfa, kAnoAlfa, {QDate(2025, 1, 31), QDate(2025, 2, 28)});
  Mostra(w);
  ScopedResponder answers(Falha);
  NoCadastro<TfrmLalurParteACad>(answers, [&](TfrmLalurParteACad& cad) {
    TDataSet& dd = *DataSourceAtual->DataSet();
    Digita(dd, "00001", "21000", QDate(2025, 3, 6), 7);
    answers.Expect(mrYes)
        .WithText("Código já cadastrado. Deseja alterar ?")
        .Meanwhile([] {
          TZrTable outra;
          ASSERT_TRUE(AbreAjustesParteA(outra, kEmpresaAlfa, kAnoAlfa));
          ASSERT_TRUE(LocalizaValor(outra, "CODIGO", "00001"));
          outra.Delete();
        });
    answers.Expect(mrOk).WithText(QString::fromUtf8(
        "Este lançamento foi excluído em outra estação. A inclusão continua."));
    cad.bbtnOk->click();
    EXPECT_EQ(answers.Pending(), 0);
    EXPECT_EQ(dd.State(), dsInsert);
    EXPECT_EQ(dd.FieldByName("CODIGO")->AsString().trimmed(), "00001");
    EXPECT_EQ(dd.FieldByName("VALOR")->AsFloat(), 7);
    EXPECT_TRUE(cad.dbedtCodigo->isEnabled());
    answers.Expect(mrYes).WithText("Deseja cancelar operação ?");
    cad.reject();
  });
  w.mnuIncluir->trigger();
  EXPECT_EQ(Linhas("LALA", {"CODIGO", "DATA", "VALOR"}), QStringList({"00003|12/01|30"}));
}

TEST_F(ParteALalurTest, MovingAPostingOutOfAnIssuedClosingAsksAboutThatClosing) {
  Ajuste("00001", "21000", QDate(2025, 1, 10), 50);
  Emitido(QDate(2025, 1, 31));
  TfrmLalurParteACon w;
  w.enc.CarregaDatas(kEmpresaAlfa, kAnoAlfa, {QDate(2025, 1, 31), QDate(2025, 2, 28)});
  Mostra(w);
  const QString pergunta =
      "Atenção, A emissão do LALUR em 31/01/2025 será cancelada!\rDeseja continuar ?";
  ScopedResponder answers(Falha);
  NoCadastro<TfrmLalurParteACad>(answers, [&](TfrmLalurParteACad& cad) {
    TDataSet& dd = *DataSourceAtual->DataSet();
    dd.FieldByName("DATA")->SetAsDate(QDate(2025, 2, 10));  // February's book is not issued
    answers.ExpectEscape().WithText(pergunta);
    cad.bbtnOk->click();
    EXPECT_EQ(dd.State(), dsEdit);
    answers.ExpectButton("&continuar").WithText(pergunta);
    cad.bbtnOk->click();
  });
  w.mnuAlterar->trigger();
  EXPECT_EQ(Linhas("LALA", {"DATA"}), QStringList({"10/02"}));
  EXPECT_TRUE(Linhas("LALM", {"DATAENC"}).isEmpty());
}

TEST_F(ParteALalurTest, DeletionEscapesKeepThePostingAndTheIssue) {
  Ajuste("00001", "21000", QDate(2025, 1, 10), 50);
  Emitido(QDate(2025, 1, 31));
  TfrmLalurParteACon w;
  w.enc.CarregaDatas(kEmpresaAlfa, kAnoAlfa, {QDate(2025, 1, 31), QDate(2025, 2, 28)});
  Mostra(w);
  ScopedResponder answers(Falha);
  answers.ExpectEscape().WithText("Confirma a exclusão ?");
  w.mnuExcluir->trigger();
  answers.Expect(mrYes).WithText("Confirma a exclusão ?");
  answers.ExpectEscape().WithTextContaining("será cancelada!");
  w.mnuExcluir->trigger();
  EXPECT_EQ(Linhas("LALA", {"CODIGO"}), QStringList({"00001"}));
  EXPECT_EQ(Linhas("LALM", {"DATAENC"}), QStringList({"31/01"}));
  answers.Expect(mrYes).WithText("Confirma a exclusão ?");
  answers.ExpectButton("&continuar").WithTextContaining("será cancelada!");
  w.mnuExcluir->trigger();
  EXPECT_TRUE(Linhas("LALA", {"CODIGO"}).isEmpty());
  EXPECT_TRUE(Linhas("LALM", {"DATAENC"}).isEmpty());
}

// January's book issued while the window stays open (the book dialog, another station): the
// delete asks about that issue all the same, and the part B date rule sees it too.
TEST_F(ParteALalurTest, ABookIssuedWhileTheWindowIsOpenIsSeenByTheDelete) {
  Ajuste("00001", "21000", QDate(2025, 1, 10), 50);
  TfrmLalurParteACon w;
  w.enc.CarregaDatas(kEmpresaAlfa, kAnoAlfa, {QDate(2025, 1, 31), QDate(2025, 2, 28)});
  Mostra(w);
  Emitido(QDate(2025, 1, 31));
  ScopedResponder answers(Falha);
  answers.Expect(mrYes).WithText("Confirma a exclusão ?");
  answers.ExpectEscape().WithTextContaining("será cancelada!");
  w.mnuExcluir->trigger();
  EXPECT_EQ(answers.Pending(), 0);
  EXPECT_EQ(Linhas("LALA", {"CODIGO"}), QStringList({"00001"}));
  EXPECT_EQ(Linhas("LALM", {"DATAENC"}), QStringList({"31/01"}));
  QString cauda;
  EXPECT_TRUE(DataValidaLalurB(w.enc, QDate(2025, 2, 5), cauda)) << cauda.toStdString();
}

TEST_F(ParteALalurTest, SelectingAClosingShowsItsPeriodOnly) {
  Ajuste("00001", "21000", QDate(2025, 1, 31), 1);
  Ajuste("00002", "21000", QDate(2025, 2, 1), 2);
  Ajuste("00003", "21000", QDate(2025, 3, 1), 3);
  TfrmLalurParteACon w;
  w.enc.CarregaDatas(kEmpresaAlfa, kAnoAlfa, {QDate(2025, 1, 31), QDate(2025, 2, 28)});
  w.SelecionaEncerramento(2);
  QStringList vistos;
  for (w.tab->First(); !w.tab->Eof(); w.tab->Next())
    vistos << w.tab->FieldByName("CODIGO")->AsString().trimmed();
  // The previous closing's own date belongs to that closing only.
  EXPECT_EQ(vistos, QStringList({"00002"}));

  // The closing choice: "all" on top with the list locked; "only" opens the list.
  EXPECT_TRUE(w.rdbTodos->isChecked());
  EXPECT_FALSE(w.cmbDescEnc->isEnabled());
  w.rdbEncerramento->click();
  EXPECT_TRUE(w.cmbDescEnc->isEnabled());
  w.rdbTodos->click();
  EXPECT_FALSE(w.cmbDescEnc->isEnabled());
  EXPECT_EQ(w.enc.selecionado, 0);
  Captura(w, "TfrmLalurParteACon_encerramentos");
}

// ---- part B accounts -----------------------------------------------------------------------

class ContasBLalurTest : public CadastrosLalurTest {
 protected:
  void SetUp() override {
    CadastrosLalurTest::SetUp();
    if (IsSkipped()) return;
    Plano("21000", "MULTAS INDEDUTIVEIS");
    Plano("31000", "RECEITAS");
    Plano("40000", "PREJUIZOS");
  }
};

TEST_F(ContasBLalurTest, InsertsRefusesDuplicatesAndRenamesACarriedOverAccount) {
  ContaB("00001", "21000", QDate(2024, 6, 1));  // carried over from 2024
  TfrmLalurParteBCon w;
  Mostra(w);
  EXPECT_EQ(w.windowTitle(), "Cadastro de Contas(B) LALUR (Parte B): 0001 - ALFA LTDA");
  ScopedResponder answers(Falha);
  NoCadastro<TfrmLalurParteBCad>(answers, [&](TfrmLalurParteBCad& cad) {
    TDataSet& dd = *DataSourceAtual->DataSet();
    dd.FieldByName("CODIGO")->SetAsString("00002");
    dd.FieldByName("NOME")->SetAsString("PREJUIZO 2024");
    dd.FieldByName("CTALALUR")->SetAsString("40000");
    dd.FieldByName("DATA")->SetAsDate(QDate(2024, 12, 31));
    answers.Expect(mrOk).WithText(
        "A data \"31/12/2024\" não corresponde ao ano corrente da empresa que é \"2025\".");
    cad.bbtnOk->click();
    dd.FieldByName("DATA")->SetAsDate(QDate(2025, 1, 1));
    cad.AplicaHabilitacao();
    EXPECT_FALSE(cad.dbEdtPercUso->isEnabled());  // class 4 accounts use no percentage
    Captura(cad, "TfrmLalurParteBCad");
    cad.bbtnOk->click();
    EXPECT_EQ(dd.State(), dsInsert);
    dd.FieldByName("CODIGO")->SetAsString("00001");
    dd.FieldByName("NOME")->SetAsString("OUTRA");
    dd.FieldByName("CTALALUR")->SetAsString("21000");
    dd.FieldByName("DATA")->SetAsDate(QDate(2025, 1, 2));
    answers.Expect(mrNo).WithText("Código já cadastrado. Deseja alterar ?");
    cad.bbtnOk->click();
    EXPECT_EQ(dd.State(), dsInsert);
    answers.Expect(mrYes).WithText("Deseja cancelar operação ?");
    cad.reject();
  });
  w.mnuIncluir->trigger();
  // Renaming the carried-over account keeps its date of 2024.
  ASSERT_TRUE(LocalizaValor(*w.tab, "CODIGO", "00001"));
  NoCadastro<TfrmLalurParteBCad>(answers, [&](TfrmLalurParteBCad& cad) {
    DataSourceAtual->DataSet()->FieldByName("NOME")->SetAsString("MULTAS RENOMEADA");
    cad.bbtnOk->click();
  });
  w.mnuAlterar->trigger();
  EXPECT_EQ(Linhas("LALI", {"CODIGO", "NOME", "TIPOCONTA", "DATA", "CTALALUR", "PERUSOSLD"}),
            QStringList({"00001|MULTAS RENOMEADA|D|01/06|21000|",
                         "00002|PREJUIZO 2024|D|01/01|40000|"}));
  Captura(w, "TfrmLalurParteBCon");
}

TEST_F(ContasBLalurTest, DeletionAndEditRefusals) {
  ContaB("00001", "21000", QDate(2025, 1, 1));
  ContaB("00002", "40000", QDate(2025, 1, 1), "S");
  ContaB("00003", "31000", QDate(2025, 1, 1));
  Linha("LALB", {{"CODIGO", "00001"}, {"DATA", QDate(2025, 1, 5)}, {"SEQUENCIA", "00"},
                 {"VRDEBITO", 1.0}, {"HISTORICO", "H"}, {"AUTOMATICO", "N"}, {"AJUSTE", "N"}},
        kEmpresaAlfa, kAnoAlfa);
  TfrmLalurParteBCon w;
  Mostra(w);
  ScopedResponder answers(Falha);
  ASSERT_TRUE(LocalizaValor(*w.tab, "CODIGO", "00001"));
  answers.Expect(mrOk).WithText("A conta(B) \"00001\" não pode ser excluída pois possui lançamentos.");
  w.mnuExcluir->trigger();
  ASSERT_TRUE(LocalizaValor(*w.tab, "CODIGO", "00002"));
  answers.Expect(mrOk).WithText(
      "A conta(B) \"00002\" foi gerada pelo sistema e portanto não pode ser alterada.");
  w.mnuAlterar->trigger();
  EXPECT_EQ(w.tab->State(), dsBrowse);
  answers.Expect(mrOk).WithText("A conta(B) \"00002\" foi gerada pelo sistema e não poderá ser excluída.");
  w.mnuExcluir->trigger();
  ASSERT_TRUE(LocalizaValor(*w.tab, "CODIGO", "00003"));
  answers.ExpectEscape().WithText("Confirma a exclusão ?");
  w.mnuExcluir->trigger();
  EXPECT_EQ(Linhas("LALI", {"CODIGO"}), QStringList({"00001", "00002", "00003"}));
  answers.Expect(mrYes).WithText("Confirma a exclusão ?");
  w.mnuExcluir->trigger();
  EXPECT_EQ(Linhas("LALI", {"CODIGO"}), QStringList({"00001", "00002"}));
}

TEST_F(ContasBLalurTest, LossMarkNeedsGroupFourAndMovesOnlyWhenConfirmed) {
  ContaB("00001", "31000", QDate(2025, 1, 1));
  ContaB("00002", "40000", QDate(2025, 1, 1));
  ContaB("00003", "40000", QDate(2025, 1, 1));
  TfrmLalurParteBCon w;
  Mostra(w);
  ScopedResponder answers(Falha);
  ASSERT_TRUE(LocalizaValor(*w.tab, "CODIGO", "00001"));
  answers.Expect(mrOk).WithTextContaining("pertencente ao grupo \"4\".");
  w.mnuItemTotPrejuizo->trigger();
  ASSERT_TRUE(LocalizaValor(*w.tab, "CODIGO", "00002"));
  answers.Expect(mrYes).WithText(
      "Quer realmente marcar a conta(B) \"00002 - CONTA 00002\" para \"TOTALIZADORA DE "
      "PREJUÍZOS\"?");
  w.mnuItemTotPrejuizo->trigger();
  EXPECT_EQ(w.ccPrej, "00002");
  w.AtualizaCaptionsMarcas();
  EXPECT_EQ(w.mnuItemTotPrejuizo->text(),
            "Desmarcar conta(B) selecionada como \"Totalizadora de Prejuízo\"");
  // The CSLL mark can't go to the loss total.
  answers.Expect(mrOk).WithTextContaining("Selecione outra conta(B).");
  w.mnuItemCSBCN->trigger();
  ASSERT_TRUE(LocalizaValor(*w.tab, "CODIGO", "00003"));
  answers.Expect(mrNo).WithTextContaining("A conta(B) de código \"00002\" já está configurada");
  w.mnuItemTotPrejuizo->trigger();
  EXPECT_EQ(w.ccPrej, "00002");
  QString cont, prej;
  ASSERT_TRUE(w.LeMarcas(cont, prej));
  EXPECT_EQ(prej, "00002");
  EXPECT_TRUE(cont.isEmpty());
}

}  // namespace
