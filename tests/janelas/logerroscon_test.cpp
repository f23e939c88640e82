// The error-log viewer: period filter, deleting one or all of the rows shown, the e-mail
// body and the listing through the report entry.
#include "janelas/logerroscon.h"

#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolButton>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTest>

#include "core/relatorios.h"
#include "platform/dbe/dbetable.h"
#include "platform/ui/scoped_responder.h"
#include "tests/core/dadostemp_shell.h"
#include "tests/core/preview_textos.h"
#include "tests/core/registro_teste.h"
#include "uikit/dateedit.h"

namespace {

using namespace platform::ui;

void LogerrosconFalha(const QString& m) {
  ADD_FAILURE() << m.toStdString();
}

TRegistroErro Erro(const QString& nome, const QDate& data, const QString& mensagem) {
  return {nome, data, "10:20:30", "edtValor", mensagem};
}

TEST(TextoEmailLogErros, RowsWithoutAWindowAreLeftOut) {
  const QString texto = TextoEmailLogErros(
      {Erro("Lançamentos", QDate(2024, 3, 5), "Valor inválido"), Erro("", QDate(2024, 3, 6), "x"),
       Erro("Empresas", QDate(2024, 4, 1), "Falha")});
  EXPECT_EQ(texto, "Log de erros ocorridos no sistema Contábil:\n" + QString(60, '-') +
                       "\n\nData & Hora: 05/03/2024 10:20:30\nMódulo: Lançamentos\n"
                       "Componente: edtValor\nMensagem: Valor inválido"
                       "\n\nData & Hora: 01/04/2024 10:20:30\nMódulo: Empresas\n"
                       "Componente: edtValor\nMensagem: Falha");
}

TEST(RegistroNoPeriodo, Bounds) {
  const QDate a(2024, 3, 1), b(2024, 3, 31);
  EXPECT_TRUE(RegistroNoPeriodo(QDate(2024, 3, 1), a, b));
  EXPECT_TRUE(RegistroNoPeriodo(QDate(2024, 3, 31), a, b));
  EXPECT_FALSE(RegistroNoPeriodo(QDate(2024, 4, 1), a, b));
  EXPECT_FALSE(RegistroNoPeriodo(QDate(2024, 3, 10), b, a));  // a reversed period is empty
  EXPECT_TRUE(RegistroNoPeriodo(QDate(2024, 3, 10), {}, {}));
}

class LogErrosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const TRegistroErro& r :
         {Erro("Lançamentos", QDate(2024, 3, 5), "um"), Erro("", QDate(2024, 3, 20), "dois"),
          Erro("Empresas", QDate(2024, 4, 2), "tres")})
      ASSERT_TRUE(GravaLogErros(r));
  }
  static int Linhas(TfrmLogErrosCon& w) { return w.RegistrosVisiveis().size(); }
  static void Periodo(TfrmLogErrosCon& w, const QString& ini, const QString& fim) {
    w.dtedtInicio->SetText(ini);
    w.dtedtFim->SetText(fim);
    w.Filtrar();
  }
  TDadosTemp d;
};

TEST(LogErrosSemArquivo, OpeningCreatesAnEmptyLog) {
  TDadosTemp d;
  ASSERT_FALSE(QFile::exists(ArquivoLogErros()));
  TfrmLogErrosCon w;
  EXPECT_TRUE(QFile::exists(ArquivoLogErros()));
  EXPECT_TRUE(w.tabLog->Active());
  EXPECT_EQ(w.RegistrosVisiveis().size(), 0);
}

TEST_F(LogErrosTest, PeriodFilterAndItsMessages) {
  TfrmLogErrosCon w;
  EXPECT_EQ(Linhas(w), 3);
  const struct {
    const char *ini, *fim;
    int linhas;
    const char* mensagem;
  } casos[] = {
      {"01/03/2024", "31/03/2024", 2, ""},
      {"01/04/2024", "30/04/2024", 1, ""},
      {"31/03/2024", "01/03/2024", 0, ""},  // accepted, lists nothing
      {"  /  /    ", "31/03/2024", 0, "Data inicial inválida."},
      {"01/03/2024", "32/03/2024", 0, "Data final inválida."},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.ini) + ".." + c.fim);
    ScopedResponder answers(LogerrosconFalha);
    if (*c.mensagem) {
      answers.Expect(mrOk).WithCaption("Atenção!").WithText(c.mensagem);
    }
    Periodo(w, c.ini, c.fim);
    if (!*c.mensagem) {
      EXPECT_EQ(Linhas(w), c.linhas);
    }
  }
}

TEST_F(LogErrosTest, DeleteOneAndAllOfTheRowsShown) {
  TfrmLogErrosCon w;
  Periodo(w, "01/03/2024", "31/03/2024");
  {
    ScopedResponder answers(LogerrosconFalha);
    answers.Expect(mrNo)
        .WithCaption("Confirmação!")
        .WithText("Deseja apagar registro selecionado?");
    w.mnuExcluirUm->trigger();
    EXPECT_EQ(Linhas(w), 2);
    answers.Expect(mrYes).WithText("Deseja apagar registro selecionado?");
    w.mnuExcluirUm->trigger();
    EXPECT_EQ(Linhas(w), 1);
    answers.Expect(mrYes)
        .WithCaption("Atenção!")
        .WithTextContaining("apagará todas as ocorrências");
    w.mnuExcluirTudoBarra->trigger();  // the drop-down's item does the same
    EXPECT_EQ(Linhas(w), 0);
    w.mnuExcluirTudo->trigger();  // nothing shown: no question
  }
  // The row outside the period is still there.
  const QList<TRegistroErro> resto = LeLogErros();
  ASSERT_EQ(resto.size(), 1);
  EXPECT_EQ(resto.first().Mensagem, "tres");
}

// The captions of the two menus: the drop-down's "E&xcluir tudo" without dots, the pop-up's
// "E&xcluir tudo..." with them.
TEST_F(LogErrosTest, TheDeleteMenusCaptions) {
  TfrmLogErrosCon w;
  QStringList barra;
  for (QAction* a : w.tlbtnExcluir->menu()->actions()) barra << a->text();
  EXPECT_EQ(barra, QStringList({"&Excluir", "E&xcluir tudo"}));
  EXPECT_EQ(w.mnuExcluirTudo->text(), "E&xcluir tudo...");
  EXPECT_EQ(w.mnuExcluirTudoBarra->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Delete));
}

TEST_F(LogErrosTest, EmailCarriesTheRowsShown) {
  TfrmLogErrosCon w;
  QList<TEmailSuporte> enviados;
  AbreEmailSuporte = [&](const TEmailSuporte& e) { enviados << e; };
  Periodo(w, "01/03/2024", "31/03/2024");
  w.mnuEmail->trigger();
  AbreEmailSuporte = nullptr;
  ASSERT_EQ(enviados.size(), 1);
  EXPECT_EQ(enviados[0].para, EnderecoSuporte);
  EXPECT_EQ(enviados[0].assunto, "Relatório periódico de erros - Contábil");
  EXPECT_TRUE(enviados[0].corpo.contains("Mensagem: um"));
  EXPECT_FALSE(enviados[0].corpo.contains("dois"));  // no window name
  EXPECT_FALSE(enviados[0].corpo.contains("tres"));  // outside the period
}

TEST_F(LogErrosTest, ListingIsCondensedAndShowsTheRowsOfThePeriod) {
  QStringList textos;
  bool condensado = false;
  ContaImpressoras = [] { return 1; };
  AutoVisualizarRelatorios = true;
  RegisterPreviewInterface(std::make_unique<TPreviewTextos>(&textos, &condensado));
  {
    TfrmLogErrosCon w;
    Periodo(w, "01/04/2024", "30/04/2024");
    ScopedResponder answers(LogerrosconFalha);
    w.mnuRelatorioLog->trigger();
  }
  RegisterPreviewInterface(nullptr);
  ContaImpressoras = [] { return 0; };
  EXPECT_TRUE(condensado);
  EXPECT_FALSE(ImprimeCondensado);
  EXPECT_TRUE(textos.contains("OCORRENCIAS DE ERROS - CONTABILIDADE GERAL"));
  EXPECT_TRUE(textos.contains(" Módulo"));
  EXPECT_TRUE(textos.contains("tres"));
  EXPECT_FALSE(textos.contains("um"));
}

}  // namespace

namespace {

// A wrong start date left for the end date is told once; closing the window with it asks
// nothing (the window sits in the main window's area, which stays shown).
TEST_F(LogErrosTest, AWrongDateIsToldOnceAndNotWhenTheWindowCloses) {
  QMdiArea area;
  auto* w = new TfrmLogErrosCon;
  QMdiSubWindow* sub = area.addSubWindow(w);
  area.show();
  sub->show();
  QApplication::setActiveWindow(&area);
  area.setActiveSubWindow(sub);
  QCoreApplication::processEvents();
  QTest::mouseClick(w->dtedtInicio, Qt::LeftButton);
  QTest::keyClick(w->dtedtInicio, Qt::Key_End);
  QTest::keyClick(w->dtedtInicio, Qt::Key_Home, Qt::ShiftModifier);
  QTest::keyClick(w->dtedtInicio, Qt::Key_Delete);
  QTest::keyClicks(w->dtedtInicio, "99");
  {
    ScopedResponder answers(LogerrosconFalha);
    answers.Expect(mrOk).WithText("Data inválida!");
    QTest::mouseClick(w->dtedtFim, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), w->dtedtInicio);
  }
  ScopedResponder nenhuma(LogerrosconFalha);
  sub->close();
  QCoreApplication::processEvents();
}

}  // namespace
