// The quick search: every table search against the shipped catalogue, and the dialog's
// typing, Enter, option and target rules driven as a user would.
#include "janelas/pesquisa.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include "platform/ui/scoped_responder.h"
#include "tests/core/dadostemp_shell.h"
#include "tests/core/registro_teste.h"
#include "uikit/kitdbgrid.h"

namespace {

using namespace platform::ui;

void PesquisaFalha(const QString& m) {
  ADD_FAILURE() << m.toStdString();
}

const arqstr* Entrada(const QString& arquivo) {
  for (const arqstr& e : Estruturas)
    if (e.file_name.compare(arquivo, Qt::CaseInsensitive) == 0) return &e;
  return nullptr;
}

bool TemCampo(const arqstr& e, const QString& campo) {
  for (const TCampoStr& c : e.Campos)
    if (c.field_name.compare(campo, Qt::CaseInsensitive) == 0) return true;
  return false;
}

bool TemTag(const arqstr& e, const QString& tag) {
  for (const QStringList& i : e.Indices)
    if (!i.isEmpty() && i.first().compare(tag, Qt::CaseInsensitive) == 0) return true;
  return false;
}

TEST(DescricaoPesquisa, EverySearchNamesTagsAndFieldsOfItsTable) {
  TDadosTemp d;
  ORB_REQUER_CATALOGO(d);
  const char* rotinas[] = {
      "PesquisaCidades",     "PesquisaUsuarios",       "PesquisaContasSPED",
      "PesquisaPerfis",      "PesquisaResponsaveis",   "PesquisaCNAE",
      "PesquisaHistoricos",  "PesquisaHistoricosDLPA", "PesquisaLancPadrao",
      "PesquisaLancamentos", "PesquisaEmpresas",       "PesquisaPlanoContas",
      "PesquisaLalurLancB",  "PesquisaLalurPlano",     "PesquisaLalurParteA",
      "PesquisaLalurParteB", "PesquisaCentroCusto",    "PesquisaDREMod2",
      "PesquisaDLPA",        "PesquisaIndices",        "PesquisaValoresIndices"};
  for (const char* r : rotinas) {
    for (bool lancamentos : {false, true}) {
      SCOPED_TRACE(std::string(r) + (lancamentos ? "+" : ""));
      const TDescricaoPesquisa* desc = DescricaoPesquisa(r, lancamentos);
      ASSERT_NE(desc, nullptr);
      const arqstr* e = Entrada(desc->arquivo);
      ASSERT_NE(e, nullptr) << desc->arquivo.toStdString();
      EXPECT_EQ(desc->camposGrade.size(), desc->titulosGrade.size());
      for (const QString& c : desc->camposGrade) EXPECT_TRUE(TemCampo(*e, c)) << c.toStdString();
      ASSERT_FALSE(desc->opcoes.empty());
      for (const CampoPesq& o : desc->opcoes) {
        EXPECT_TRUE(TemTag(*e, o.Indice)) << o.Indice.toStdString();
        EXPECT_EQ(o.Campos.size(), o.Rotulos.size()) << o.Titulo.toStdString();
        for (const QString& c : o.Campos) EXPECT_TRUE(TemCampo(*e, c)) << c.toStdString();
      }
    }
  }
  EXPECT_EQ(DescricaoPesquisa("PesquisaNada"), nullptr);
  EXPECT_EQ(DescricaoPesquisa("PesquisaLancPadrao", true)->camposGrade.first(), "CODIGO");
  EXPECT_EQ(DescricaoPesquisa("PesquisaLancPadrao", false)->camposGrade.first(), "GRUPO");
}

class PesquisaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!d.CatalogoPresente()) GTEST_SKIP() << "catalogue files missing";
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "CTUS", "", "", "", true, false, true));
    for (const char* c : {"003", "005", "007"}) {
      t.Append();
      t.FieldByName("CODIGO")->SetAsString(c);
      t.FieldByName("NOME")->SetAsString(QString("USUARIO ") + c);
      t.FieldByName("USUARIO")->SetAsString(QString("u") + c);
      t.Post();
    }
    anterior = SimulaEnter;
    SimulaEnter = [this] { ++enters; };
  }
  void TearDown() override { SimulaEnter = anterior; }

  // Opens the search panel, picks an option and types into edit k (1-based) then Enter.
  static void Procura(TfrmZRConsulta& dlg, int opcao, const QStringList& textos, bool enter) {
    dlg.mnuProcurar->trigger();
    dlg.cboOpcoes->setCurrentIndex(opcao);
    for (int k = 0; k < textos.size(); ++k) {
      QLineEdit* e = dlg.EditsPesquisa[size_t(k)];
      e->setFocus();
      QTest::keyClicks(e, textos[k]);
    }
    if (enter) QTest::keyClick(dlg.EditsPesquisa[size_t(textos.size() - 1)], Qt::Key_Return);
  }

  TDadosTemp d;
  std::function<void()> anterior;
  int enters = 0;
};

TEST_F(PesquisaTest, TypingZeroFillsAndEnterFindsTheSameCode) {
  const struct {
    const char* digitado;
    bool selecionado;
    const char* codigo;  // the row the grid stands on
  } casos[] = {
      {"5", true, "005"},   // Enter searches zero-filled, as typing does
      {"4", false, "005"},  // nearest key while typing; Enter finds nothing
      {"007", true, "007"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.digitado);
    QLineEdit codigo, nome;
    bool achou = false;
    ScopedResponder answers(PesquisaFalha);
    answers.ExpectDialog([&](QDialog& dlgBase) {
      auto& dlg = dynamic_cast<TfrmZRConsulta&>(dlgBase);
      MostraAtivo(dlg);
      EXPECT_EQ(dlg.windowTitle(), "Pesquisa rápida");
      EXPECT_EQ(dlg.cboOpcoes->count(), 2);
      EXPECT_EQ(dlg.cboOpcoes->currentIndex(), -1);
      Procura(dlg, 0, {c.digitado}, true);
      EXPECT_EQ(dlg.Dados()->FieldByName("CODIGO")->AsString(), c.codigo);
      achou = !dlg.pnlProcura->isVisible();
      EXPECT_EQ(achou, c.selecionado);
      if (achou)
        QTest::keyClick(dlg.dbgrdConsulta, Qt::Key_Return);
      else
        dlg.reject();
      return dlg.result();
    });
    enters = 0;
    PesquisaUsuarios({&codigo, &nome}, {"CODIGO", "NOME"});
    EXPECT_EQ(codigo.text(), c.selecionado ? QString(c.codigo) : QString());
    EXPECT_EQ(nome.text(), c.selecionado ? "USUARIO " + QString(c.codigo) : QString());
    EXPECT_EQ(enters, c.selecionado ? 2 : 0);  // one Enter per target
  }
}

// A date key typed character by character: the search waits for the whole date (no box
// for "1", "15", "15/0"...) and then moves to it; Enter on a half-typed date finds nothing.
TEST_F(PesquisaTest, ADateKeyIsSearchedOnceWhole) {
  TZrTable t;
  ASSERT_TRUE(AbreArquivo(t, "CGMV", "", "", "", false, false, true));
  for (const char* data : {"10/01/2025", "15/01/2025", "20/01/2025"}) {
    t.Append();
    t.FieldByName("CODIGO")->SetAsString("001");
    t.FieldByName("DATA")->SetAsString(data);
    t.FieldByName("VALOR")->SetAsString("1");
    t.Post();
  }
  t.Close();
  const struct {
    const char* digitado;
    bool enter;
    const char* data;  // the row the grid stands on afterwards; empty: the first
  } casos[] = {
      {"15/01/2025", true, "15/01/2025"},
      {"15/0", false, "10/01/2025"},
      {"15/01", true, "10/01/2025"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.digitado);
    QLineEdit data;
    ScopedResponder answers(PesquisaFalha);  // no "Data inválida" box
    answers.ExpectDialog([&](QDialog& dlgBase) {
      auto& dlg = dynamic_cast<TfrmZRConsulta&>(dlgBase);
      MostraAtivo(dlg);
      dlg.Dados()->First();
      Procura(dlg, 0, {c.digitado}, c.enter);
      EXPECT_EQ(dlg.Dados()->FieldByName("DATA")->AsString(), c.data);
      dlg.reject();
      return dlg.result();
    });
    PesquisaValoresIndices({&data}, {"DATA"}, {});
  }
}

TEST_F(PesquisaTest, EscWritesNothingAndTheEnterFlagCanBeOff) {
  QLabel rotulo("antes");
  {
    ScopedResponder answers(PesquisaFalha);
    answers.ExpectDialog([&](QDialog& dlg) {
      MostraAtivo(dlg);
      QTest::keyClick(&dlg, Qt::Key_Escape);
      return dlg.result();
    });
    PesquisaUsuarios({&rotulo}, {"NOME"});
  }
  EXPECT_EQ(rotulo.text(), "antes");
  EXPECT_EQ(enters, 0);
  {
    ScopedResponder answers(PesquisaFalha);
    answers.ExpectDialog([&](QDialog& dlg) {
      MostraAtivo(dlg);
      static_cast<TfrmZRConsulta&>(dlg).mnuSelecionaClick();
      return dlg.result();
    });
    PesquisaUsuarios({&rotulo}, {"NOME"}, false);
  }
  EXPECT_EQ(rotulo.text(), "USUARIO 003");
  EXPECT_EQ(enters, 0);
}

TEST_F(PesquisaTest, ProcurarFocusesTheOptionListUntilAnOptionIsChosen) {
  ScopedResponder answers(PesquisaFalha);
  answers.ExpectDialog([&](QDialog& dlgBase) {
    auto& dlg = dynamic_cast<TfrmZRConsulta&>(dlgBase);
    MostraAtivo(dlg);
    EXPECT_FALSE(dlg.pnlProcura->isVisible());
    dlg.mnuProcurar->trigger();
    EXPECT_TRUE(dlg.pnlProcura->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), dlg.cboOpcoes);
    QTest::keyClick(dlg.cboOpcoes, Qt::Key_Escape);
    EXPECT_FALSE(dlg.pnlProcura->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), dlg.dbgrdConsulta);
    dlg.cboOpcoes->setCurrentIndex(1);
    dlg.mnuProcurar->trigger();
    EXPECT_EQ(QApplication::focusWidget(), dlg.EditsPesquisa.front());
    EXPECT_EQ(dlg.LabelsPesquisa.front()->text(), "Nome :");
    EXPECT_EQ(dlg.tab->IndexName(), "CTUSB");
    dlg.reject();
    return dlg.result();
  });
  QLineEdit alvo;
  PesquisaUsuarios({&alvo}, {"CODIGO"});
}

TEST_F(PesquisaTest, SecondKeyCannotBeEnteredBeforeTheFirst) {
  d.Empresa("0001", "EMPRESA", "2024");
  {
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "CGPC", "0001", "2024", "", false, false, true));
    const char* linhas[][4] = {{"1", "001", "00001", "ATIVO"}, {"11", "002", "00010", "CAIXA"}};
    for (const auto& l : linhas) {
      t.Append();
      t.FieldByName("CODIGO")->SetAsString(l[0]);
      t.FieldByName("ACESSO")->SetAsString(l[1]);
      t.FieldByName("AUXILIAR")->SetAsString(l[2]);
      t.FieldByName("NOME")->SetAsString(l[3]);
      t.Post();
    }
  }
  QLineEdit conta;
  ScopedResponder answers(PesquisaFalha);
  answers.ExpectDialog([&](QDialog& dlgBase) {
    auto& dlg = dynamic_cast<TfrmZRConsulta&>(dlgBase);
    MostraAtivo(dlg);
    dlg.mnuProcurar->trigger();
    dlg.cboOpcoes->setCurrentIndex(2);
    EXPECT_EQ(dlg.LabelsPesquisa[1]->text(), "Auxiliar:");
    dlg.EditsPesquisa[1]->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), dlg.EditsPesquisa[0]);
    QTest::keyClicks(dlg.EditsPesquisa[0], "2");
    dlg.EditsPesquisa[1]->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), dlg.EditsPesquisa[1]);
    QTest::keyClicks(dlg.EditsPesquisa[1], "10");
    QTest::keyClick(dlg.EditsPesquisa[1], Qt::Key_Return);  // both keys zero-filled
    EXPECT_FALSE(dlg.pnlProcura->isVisible());
    dlg.mnuSelecionaClick();
    return dlg.result();
  });
  PesquisaPlanoContas({&conta}, {"CODIGO"}, "0001", "2024", {});
  EXPECT_EQ(conta.text(), "11");
}

// Keys typed as the fields take them: a cost centre typed short is the centre its fields read
// ("5" is 0005), and in a chart without zeros on the right an account's first digits take the
// first code that begins with them in text order ("2" comes after "1999999999", before "21").
TEST_F(PesquisaTest, KeysTypedShortFindWhatTheFieldsRead) {
  d.Empresa("0001", "EMPRESA", "2024");
  d.ConfigPlano("0001", "2024", "9\\.9\\.9\\.99\\.99999;0;_", {1, 1, 1, 2, 5}, "N");
  for (const auto& [arquivo, linhas] :
       {std::pair{"CGCC", QList<QStringList>{{"0005", "CENTRO CINCO"}, {"0012", "CENTRO DOZE"}}},
        std::pair{"CGPC", QList<QStringList>{{"1", "ATIVO"},
                                             {"11", "CIRCULANTE"},
                                             {"11101", "CAIXA"},
                                             {"1110100001", "CAIXA GERAL"},
                                             {"1999999999", "ULTIMA DO UM"},
                                             {"2", "PASSIVO"},
                                             {"21", "FORNECEDORES"}}}}) {
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, arquivo, "0001", "2024", "", false, false, true));
    for (const QStringList& l : linhas) {
      t.Append();
      t.FieldByName("CODIGO")->SetAsString(l[0]);
      t.FieldByName("NOME")->SetAsString(l[1]);
      t.Post();
    }
  }
  const struct {
    bool centro;
    const char* digitado;
    const char* escolhido;  // empty: Enter finds nothing
  } casos[] = {
      {true, "5", "0005"},     {true, "12", "0012"},  {true, "0012", "0012"},
      {true, "7", ""},         {false, "2", "2"},     {false, "21", "21"},
      {false, "111", "11101"}, {false, "11101", "11101"}, {false, "1110100001", "1110100001"},
      {false, "3", ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.digitado);
    QLineEdit alvo;
    ScopedResponder answers(PesquisaFalha);
    answers.ExpectDialog([&](QDialog& dlgBase) {
      auto& dlg = dynamic_cast<TfrmZRConsulta&>(dlgBase);
      MostraAtivo(dlg);
      Procura(dlg, 0, {c.digitado}, true);
      if (dlg.pnlProcura->isVisible()) {
        EXPECT_EQ(dlg.lblInforma->text(), "- Não encontrado.");
        dlg.reject();
      } else {
        QTest::keyClick(dlg.dbgrdConsulta, Qt::Key_Return);
      }
      return dlg.result();
    });
    if (c.centro)
      PesquisaCentroCusto({&alvo}, {"CODIGO"}, "0001", "2024");
    else
      PesquisaPlanoContas({&alvo}, {"CODIGO"}, "0001", "2024", {});
    EXPECT_EQ(alvo.text(), QString(c.escolhido));
  }
}

TEST_F(PesquisaTest, CallersDatasetComesBackWithItsFilterAndOrderOnTheChosenRow) {
  TZrTable t;
  ASSERT_TRUE(AbreArquivo(t, "CTUS", "", "", "", true, false, true));
  t.SetIndexName("CTUSB");
  t.SetFilter("CODIGO <> '003'");
  t.SetFiltered(true);
  QLineEdit alvo;
  ScopedResponder answers(PesquisaFalha);
  answers.ExpectDialog([&](QDialog& dlgBase) {
    auto& dlg = dynamic_cast<TfrmZRConsulta&>(dlgBase);
    MostraAtivo(dlg);
    EXPECT_TRUE(dlg.TabelaExterna);
    EXPECT_EQ(dlg.dbgrdConsulta->RowsHeight(), 30);
    Procura(dlg, 0, {"7"}, true);
    dlg.mnuSelecionaClick();
    return dlg.result();
  });
  EXPECT_TRUE(AbrePesquisa({"CTUS"}, {}, {}, DescricaoPesquisa("PesquisaUsuarios")->opcoes,
                           {"CODIGO"}, {&alvo}, "CODIGO <> '005'", false, &t));
  EXPECT_EQ(alvo.text(), "007");
  EXPECT_EQ(t.IndexName(), "CTUSB");
  EXPECT_EQ(t.Filter(), "CODIGO <> '003'");
  EXPECT_EQ(t.FieldByName("CODIGO")->AsString(), "007");
  int linhas = 0;
  for (t.First(); !t.Eof(); t.Next()) ++linhas;
  EXPECT_EQ(linhas, 2);  // 005 and 007: the caller's own filter again
}

TEST_F(PesquisaTest, NarrowColumnsShrinkTheDialog) {
  ScopedResponder answers(PesquisaFalha);
  int largura = 0, soma = 0;
  answers.ExpectDialog([&](QDialog& dlgBase) {
    auto& dlg = dynamic_cast<TfrmZRConsulta&>(dlgBase);
    MostraAtivo(dlg);
    for (int c = 0; c < dlg.dbgrdConsulta->ColumnCount(); ++c)
      soma += dlg.dbgrdConsulta->Columns(c)->Width();
    largura = dlg.width();
    dlg.reject();
    return dlg.result();
  });
  QLineEdit alvo;
  PesquisaPerfis({&alvo}, {"CODIGO"});
  EXPECT_EQ(largura, soma + 50);
}

TEST_F(PesquisaTest, FilterTextLimitsTheRowsOfALookUp) {
  TZrTable g;
  ASSERT_TRUE(AbreArquivo(g, "GESR", "", "", "", true, false, true));
  const struct {
    const char *codigo, *contador;
  } pessoas[] = {{"0001", "1"}, {"0002", "0"}, {"0003", "1"}, {"0004", ""}};
  for (const auto& p : pessoas) {
    g.Append();
    g.FieldByName("CODIGO")->SetAsString(p.codigo);
    g.FieldByName("NOME")->SetAsString(QString("PESSOA ") + p.codigo);
    g.FieldByName("CONTADOR")->SetAsString(p.contador);
    g.Post();
  }
  g.Close();
  QStringList vistos;
  ScopedResponder answers(PesquisaFalha);
  answers.ExpectDialog([&](QDialog& dlgBase) {
    auto& dlg = dynamic_cast<TfrmZRConsulta&>(dlgBase);
    MostraAtivo(dlg);
    TDataSet* d = dlg.Dados();
    for (d->First(); !d->Eof(); d->Next()) vistos << d->FieldByName("CODIGO")->AsString();
    dlg.reject();
    return dlg.result();
  });
  QLineEdit alvo;
  PesquisaResponsaveis({&alvo}, {"CODIGO"}, "CONTADOR = '1'");
  EXPECT_EQ(vistos, QStringList({"0001", "0003"}));
}

}  // namespace

namespace {

// The search as the look-ups use it, with the keys a user presses: the code and name columns
// fit their widest text, a column the user widened keeps its width the next time, a
// character typed on the grid starts the search, and Enter in the search box searches and
// takes the user to the grid, where only Enter chooses.
class PesquisaTecladoTest : public PesquisaTest {};

int LarguraTexto(TfrmZRConsulta& dlg, int letras) {
  return QFontMetrics(dlg.dbgrdConsulta->font()).horizontalAdvance(QString(letras, 'N'));
}

TEST_F(PesquisaTecladoTest, ColumnsFitTheirFieldsAndAWidenedOneIsKept) {
  int codigo = 0, nome = 0, cabe = 0;
  auto mede = [&](int alargar) {
    ScopedResponder answers(PesquisaFalha);
    answers.ExpectDialog([&](QDialog& base) {
      auto& dlg = dynamic_cast<TfrmZRConsulta&>(base);
      MostraAtivo(dlg);
      codigo = dlg.dbgrdConsulta->Columns(0)->Width();
      nome = dlg.dbgrdConsulta->Columns(1)->Width();
      cabe = LarguraTexto(dlg, dlg.Dados()->FieldByName("NOME")->DisplayWidth());
      if (alargar > 0) {
        // The title's right border dragged to the right, as with the mouse.
        TKitDBGrid& g = *dlg.dbgrdConsulta;
        const QRect titulo = g.TitleRect(1);
        const QPoint borda(titulo.right(), titulo.center().y());
        QTest::mousePress(g.viewport(), Qt::LeftButton, {}, borda);
        QMouseEvent move(QEvent::MouseMove, QPointF(borda + QPoint(alargar, 0)),
                         g.viewport()->mapToGlobal(QPointF(borda + QPoint(alargar, 0))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(g.viewport(), &move);
        QTest::mouseRelease(g.viewport(), Qt::LeftButton, {}, borda + QPoint(alargar, 0));
      }
      dlg.reject();
      return dlg.result();
    });
    QLineEdit alvo;
    PesquisaUsuarios({&alvo}, {"CODIGO"});
  };
  mede(60);
  EXPECT_GE(codigo, QFontMetrics(QApplication::font()).horizontalAdvance("Código"));
  EXPECT_GE(nome, cabe);
  const int antes = nome;
  mede(0);
  EXPECT_GE(nome, antes + 50);  // widened by the drag, and kept
}

TEST_F(PesquisaTecladoTest, TypingOnTheGridSearchesAndOnlyTheGridChooses) {
  QLineEdit codigo;
  bool aberta = false;
  ScopedResponder answers(PesquisaFalha);
  answers.ExpectDialog([&](QDialog& base) {
    auto& dlg = dynamic_cast<TfrmZRConsulta&>(base);
    MostraAtivo(dlg);
    aberta = true;
    EXPECT_EQ(QApplication::focusWidget(), dlg.dbgrdConsulta);
    QTest::keyClick(dlg.dbgrdConsulta, '5');
    EXPECT_TRUE(dlg.pnlProcura->isVisible());
    EXPECT_EQ(dlg.EditsPesquisa.front()->text(), "5");
    EXPECT_EQ(dlg.Dados()->FieldByName("CODIGO")->AsString(), "005");
    QTest::keyClick(dlg.EditsPesquisa.front(), '0');  // "50": nearest is 007
    EXPECT_EQ(dlg.Dados()->FieldByName("CODIGO")->AsString(), "007");
    QTest::keyClick(dlg.EditsPesquisa.front(), Qt::Key_Return);  // no code 50: still open
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.lblInforma->text(), "- Não encontrado.");
    // The box keeps the focus: the next Enter is no choice of the row typing stopped on.
    EXPECT_EQ(QApplication::focusWidget(), dlg.EditsPesquisa.front());
    QTest::keyClick(dlg.EditsPesquisa.front(), Qt::Key_Return);
    EXPECT_TRUE(dlg.isVisible());
    // Down takes the user to the grid, where Enter chooses the row looked at.
    QTest::keyClick(dlg.EditsPesquisa.front(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), dlg.dbgrdConsulta);
    QTest::keyClick(dlg.dbgrdConsulta, Qt::Key_Return);
    return dlg.result();
  });
  PesquisaUsuarios({&codigo}, {"CODIGO"});
  EXPECT_TRUE(aberta);
  EXPECT_EQ(codigo.text(), "007");
}

TEST_F(PesquisaTecladoTest, TheSearchStartsFromWhatTheFieldHolds) {
  QLineEdit codigo("5");
  ScopedResponder answers(PesquisaFalha);
  answers.ExpectDialog([&](QDialog& base) {
    auto& dlg = dynamic_cast<TfrmZRConsulta&>(base);
    MostraAtivo(dlg);
    EXPECT_TRUE(dlg.pnlProcura->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), dlg.EditsPesquisa.front());
    EXPECT_EQ(dlg.EditsPesquisa.front()->text(), "5");
    EXPECT_EQ(dlg.Dados()->FieldByName("CODIGO")->AsString(), "005");
    dlg.reject();
    return dlg.result();
  });
  PesquisaUsuarios({&codigo}, {"CODIGO"});
  EXPECT_EQ(codigo.text(), "5");  // Esc writes nothing
}

// Typed on the grid, a search starts on the first option (the code), whatever was searched
// the time before: a name typed there, or a key no row begins with, finds nothing, says so,
// and Enter, Enter takes nothing; the first letters of a key take the row they begin. (The
// users' second option searches their logins, "u003".)
TEST_F(PesquisaTecladoTest, ASearchThatFindsNothingTakesNothing) {
  const struct {
    const char* como;
    int opcao;  // -1: typed on the grid (the code option)
    const char* digitado;
    const char* escolhido;
  } casos[] = {
      {"a name typed on the grid", -1, "USUARIO 7", ""},
      {"a login no row begins with", 1, "ZE", ""},
      {"the start of a login", 1, "U00", "003"},
      {"a whole login", 1, "u005", "005"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.como);
    QLineEdit codigo;
    QString resposta;
    ScopedResponder answers(PesquisaFalha);
    answers.ExpectDialog([&](QDialog& base) {
      auto& dlg = dynamic_cast<TfrmZRConsulta&>(base);
      MostraAtivo(dlg);
      if (c.opcao < 0) {
        for (const char* p = c.digitado; *p; ++p)
          QTest::keyClick(QApplication::focusWidget(), *p);
        EXPECT_EQ(dlg.cboOpcoes->currentIndex(), 0);
        EXPECT_TRUE(QString(c.digitado).startsWith(dlg.EditsPesquisa.front()->text()));
      } else {
        Procura(dlg, c.opcao, {c.digitado}, false);
      }
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      resposta = dlg.lblInforma->text();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      for (int i = 0; i < 2 && dlg.isVisible(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      return dlg.result();
    });
    PesquisaUsuarios({&codigo}, {"CODIGO"});
    EXPECT_EQ(codigo.text(), c.escolhido);
    EXPECT_EQ(resposta, *c.escolhido ? "" : "- Não encontrado.");
  }
}

// A search that found nothing, given up with Esc, leaves no row to take: the grid goes back to
// where it stood before the typing and Enter there chooses nothing; Esc then closes the look-up
// choosing nothing. The row the user moves to after that is a choice again.
TEST_F(PesquisaTecladoTest, ASearchGivenUpWithEscLeavesNoRowToTake) {
  const struct {
    const char* como;
    std::vector<Qt::Key> depois;  // after Esc on the search that found nothing
    const char* escolhido;
  } casos[] = {
      {"Enter, then Esc", {Qt::Key_Return, Qt::Key_Escape}, ""},
      {"Down, then Enter", {Qt::Key_Down, Qt::Key_Return}, "005"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.como);
    QLineEdit codigo;
    ScopedResponder answers(PesquisaFalha);
    answers.ExpectDialog([&](QDialog& base) {
      auto& dlg = dynamic_cast<TfrmZRConsulta&>(base);
      MostraAtivo(dlg);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_P);
      EXPECT_EQ(QApplication::focusWidget(), dlg.cboOpcoes);
      QTest::keyClick(dlg.cboOpcoes, Qt::Key_Down);
      QTest::keyClick(dlg.cboOpcoes, Qt::Key_Down);
      QTest::keyClick(dlg.cboOpcoes, Qt::Key_Tab);
      QTest::keyClicks(QApplication::focusWidget(), "USUARIO ZZZ");
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      EXPECT_EQ(dlg.lblInforma->text(), "- Não encontrado.");
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      EXPECT_TRUE(dlg.isVisible());
      EXPECT_EQ(QApplication::focusWidget(), dlg.dbgrdConsulta);
      EXPECT_EQ(dlg.Dados()->FieldByName("CODIGO")->AsString(), "003");
      for (Qt::Key k : c.depois)
        if (dlg.isVisible()) QTest::keyClick(QApplication::focusWidget(), k);
      EXPECT_FALSE(dlg.isVisible());
      return dlg.result();
    });
    PesquisaUsuarios({&codigo}, {"CODIGO"});
    EXPECT_EQ(answers.Pending(), 0);
    EXPECT_EQ(codigo.text(), c.escolhido);
  }
}

// An Alt+letter no caption of the look-up has types nothing: no search starts for the letter,
// and the row the user then moves to is the one taken.
TEST_F(PesquisaTecladoTest, AnAltLetterOfNoCaptionTypesNothing) {
  QLineEdit codigo;
  ScopedResponder answers(PesquisaFalha);
  answers.ExpectDialog([&](QDialog& base) {
    auto& dlg = dynamic_cast<TfrmZRConsulta&>(base);
    MostraAtivo(dlg);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::AltModifier);
    EXPECT_FALSE(dlg.pnlProcura->isVisible());
    for (QLineEdit* e : dlg.EditsPesquisa) EXPECT_EQ(e->text(), "");
    EXPECT_EQ(QApplication::focusWidget(), dlg.dbgrdConsulta);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    return dlg.result();
  });
  PesquisaUsuarios({&codigo}, {"CODIGO"});
  EXPECT_EQ(codigo.text(), "005");
}

}  // namespace
