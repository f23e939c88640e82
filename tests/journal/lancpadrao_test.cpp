// Standard entries: the rules of their rows, the window's groups and entries views driven as a
// user, the group delete and the listing read back from its PDF.
#include "journal/lancpadrao.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <functional>

#include "core/relatorios.h"
#include "journal/lancpadrao_dados.h"
#include "journal/lancpadrao_rel.h"
#include "platform/report/exportfilter.h"
#include "platform/ui/scoped_responder.h"
#include "registers/editsaida.h"
#include "registers/planorel.h"
#include "reporting/pdffilter.h"
#include "reporting/previewprovider.h"
#include "tests/common/preview_pdf.h"
#include "tests/platform/dbe/otherstation.h"
#include "tests/registers/arvore_cadastros.h"
#include "uikit/kitdbgrid.h"

namespace {

using namespace platform::ui;

void LancpadraoFalha(const QString& m) {
  ADD_FAILURE() << m.toStdString();
}

void Mostra(QWidget& w) {
  w.show();
  QApplication::setActiveWindow(&w);
  QCoreApplication::processEvents();
}

// With ORB_CAPTURA naming a folder, saves how the window looks as <nome>.png there (run under
// a real display to look at it).
void LancpadraoCaptura(QWidget& w, const QString& nome) {
  const QString pasta = qEnvironmentVariable("ORB_CAPTURA");
  if (pasta.isEmpty()) return;
  QCoreApplication::processEvents();
  w.grab().save(QDir(pasta).filePath(nome + ".png"));
}

void Foca(QWidget* w) {
  w->setFocus();
  QCoreApplication::processEvents();
}

// Leaves the field as Tab does.
void Sai(QWidget* w) {
  QKeyEvent p(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  QApplication::sendEvent(w, &p);
  QCoreApplication::processEvents();
}

// Types the text as key presses into the focused edit.
void Digita(QLineEdit* e, const QString& texto) {
  Foca(e);
  e->selectAll();
  for (QChar c : texto) {
    const int tecla = c.isDigit() ? Qt::Key_0 + c.digitValue()
                      : c == QLatin1Char('.') ? Qt::Key_Period
                                              : Qt::Key_A + (c.toUpper().unicode() - 'A');
    QKeyEvent p(QEvent::KeyPress, tecla, Qt::NoModifier, QString(c));
    QApplication::sendEvent(e, &p);
    QKeyEvent r(QEvent::KeyRelease, tecla, Qt::NoModifier, QString(c));
    QApplication::sendEvent(e, &r);
  }
}

// ---- rules of the rows ---------------------------------------------------------------------

TEST(LancPadraoRegras, AccountFormShownAndOddValuesMarked) {
  const std::pair<const char*, const char*> casos[] = {
      {"N", "N - Código Principal"}, {"R", "R - Código Reduzido"}, {"X", "X??????"}, {"", "??????"}};
  for (auto [valor, texto] : casos) EXPECT_EQ(TipoContaLancPadrao(valor), QString(texto)) << valor;
}

TEST(LancPadraoRegras, ReducedCodeTypedShortIsZeroFilledPartByPart) {
  const std::pair<const char*, const char*> casos[] = {
      {"1.23", "00100023"},      {"1__.23___", "00100023"}, {"12 .5    ", "01200005"},
      {"00100023", "00100023"},  {"123.45678", "12345678"}, {"1  23   ", "00100023"},
      {"___._____", ""},         {"", ""},                  {"1234.5", ""},
      {"1.123456", ""}};
  for (auto [typed, stored] : casos)
    EXPECT_EQ(CodigoReduzidoLancPadrao(typed), QString(stored)) << typed;
}

TEST(LancPadraoRegras, ChartMaskBecomesAnEditMaskAndShowsCodes) {
  EXPECT_EQ(MascaraEdicaoConta("0.0.0.00.00000"), "9\\.9\\.9\\.99\\.99999;0;_");
  EXPECT_EQ(MascaraEdicaoConta("9\\.9\\.99;0;_"), "9\\.9\\.99;0;_");
  EXPECT_EQ(MascaraEdicaoConta("99999"), "99999;0;_");
  EXPECT_EQ(MascaraEdicaoConta(""), "");
  EXPECT_EQ(ExibeComMascara("11101", "9\\.9\\.9\\.99;0;_"), "1.1.1.01");
  EXPECT_EQ(ExibeComMascara("00100023", kMascaraReduzido), "001.00023");
  EXPECT_EQ(ExibeComMascara("1110100001", ""), "1110100001");
}

// ---- the window ----------------------------------------------------------------------------

// Group 0001 (main codes) is offered to ALFA, which keeps its own histories; group 0002
// (reduced codes) to no company; group 0003 holds an odd account form.
class LancPadraoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ORB_REQUER_CATALOGO(d);
    d.Empresa("0001", "ALFA", "2024", {}, {}, {}, "1");
    d.Empresa("0002", "BETA", "2024", {}, {}, {}, "0");
    GrupoDaEmpresa("0001", "0001");
    d.ConfigPlano("0001", "2024", "9\\.9\\.9\\.99\\.99999;0;_", {1, 1, 1, 2, 5});
    Linha("CGPC", {{"CODIGO", "1110100001"}, {"NOME", "CAIXA GERAL"}, {"TIPO", "A"},
                   {"ACESSO", "001"}, {"AUXILIAR", "00000"}}, "0001", "2024");
    Linha("CGPC", {{"CODIGO", "3110100001"}, {"NOME", "VENDAS A VISTA"}, {"TIPO", "A"},
                   {"ACESSO", "002"}, {"AUXILIAR", "00000"}}, "0001", "2024");
    Linha("CGHP", {{"CODIGO", "00007"}, {"NOME", "GERAL SETE"}});
    Linha("CGHP", {{"CODIGO", "00007"}, {"NOME", "DA ALFA SETE"}}, "0001");
    Grupo("0001", "VENDAS", "N");
    Entrada("0001", "00001", "1110100001", "3110100001", "00007");
    Grupo("0002", "COMPRAS", "R");
    Entrada("0002", "00001", "00100000", "00200000", "00007");
    Entrada("0002", "00002", "00200000", "00100000", "00007");
    Grupo("0003", "ESTRANHO", "X");
    SomenteCodigos = true;
    EmpresaLancPadrao.clear();
    AnoLancPadrao.clear();
  }

  void GrupoDaEmpresa(const QString& empresa, const QString& grupo) {
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "GECE", {}, {}, {}, true, false, true));
    ASSERT_TRUE(t.LocalizaChave({empresa}));
    t.Edit();
    t.FieldByName("GRUPOLP")->SetAsString(grupo);
    t.Post();
  }
  void Grupo(const QString& g, const QString& descricao, const QString& forma) {
    Linha("CGLP", {{"GRUPO", g}, {"CODIGO", "00000"}, {"DEBITO", descricao}, {"CREDITO", forma}});
  }
  void Entrada(const QString& g, const QString& c, const QString& deb, const QString& cred,
               const QString& hist) {
    Linha("CGLP", {{"GRUPO", g}, {"CODIGO", c}, {"DEBITO", deb}, {"CREDITO", cred},
                   {"HISTORICO", hist}});
  }
  // GRUPO/CODIGO of every row, in key order.
  QStringList Chaves() {
    TZrTable t;
    EXPECT_TRUE(AbreArquivo(t, "CGLP", {}, {}, {}, false, false, true));
    QStringList r;
    for (t.First(); !t.Eof(); t.Next())
      r << t.FieldByName("GRUPO")->AsString() + "/" + t.FieldByName("CODIGO")->AsString();
    return r;
  }
  // Opens the entries of the group for the company's row of the company dialog (-1: none).
  void AbreLancamentos(TfrmLancamentoPadraoCon& w, const QString& grupo, int empresa,
                       ScopedResponder& answers) {
    ASSERT_TRUE(w.tabGrupoMaster->LocalizaChave({grupo, "00000"}));
    answers.ExpectDialog([&](QDialog& dlg) {
      auto& emp = dynamic_cast<TfrmLancamentoPadraoConEmp&>(dlg);
      Mostra(emp);
      if (empresa >= 0) emp.lstEmpresas->setCurrentRow(empresa);
      emp.bbtnOkClick();
      return emp.result();
    });
    w.mnuLancamentos->trigger();
  }

  // A new entry of the group (opened for the company's row, -1: none) typed in its dialog:
  // corpo drives it, then the dialog is cancelled.
  using TCorpo = std::function<void(TfrmLancamentoPadraoCad&, ScopedResponder&)>;
  void NovoLancamento(const QString& grupo, int empresa, const TCorpo& corpo) {
    TfrmLancamentoPadraoCon w;
    Mostra(w);
    ScopedResponder answers(LancpadraoFalha);
    AbreLancamentos(w, grupo, empresa, answers);
    EXPECT_FALSE(w.VisaoGrupos());
    answers.ExpectDialog([&](QDialog& dlg) {
      auto& cad = dynamic_cast<TfrmLancamentoPadraoCad&>(dlg);
      Mostra(cad);
      corpo(cad, answers);
      answers.Expect(mrYes).WithText("Deseja cancelar operação ?");
      cad.reject();
      return cad.result();
    });
    w.mnuIncluir->trigger();
  }
  // A field of the CGLP row of grupo/codigo, trimmed; "<none>" without the row.
  static QString CampoCGLP(const QString& grupo, const QString& codigo, const char* campo) {
    TZrTable t;
    EXPECT_TRUE(AbreArquivo(t, "CGLP", {}, {}, {}, false, false, true));
    if (!t.LocalizaChave({grupo, codigo})) return "<none>";
    return t.FieldByName(campo)->AsString().trimmed();
  }

  TDadosTemp d;
};

TEST_F(LancPadraoTest, GroupsViewShowsTheFormAndOddValues) {
  TfrmLancamentoPadraoCon w;
  Mostra(w);
  EXPECT_TRUE(w.VisaoGrupos());
  EXPECT_EQ(w.windowTitle(), "Lançamento Padrão - GRUPOS");
  QStringList tipos;
  for (w.tabGrupoMaster->First(); !w.tabGrupoMaster->Eof(); w.tabGrupoMaster->Next())
    tipos << w.tabGrupoMaster->FieldByName("TipoConta")->AsString();
  EXPECT_EQ(tipos, QStringList({"N - Código Principal", "R - Código Reduzido", "X??????"}));
  LancpadraoCaptura(w, "TfrmLancamentoPadraoCon_grupos");

  // The edit of the odd group shows the stored value as a third, locked choice.
  ScopedResponder answers(LancpadraoFalha);
  answers.ExpectDialog([&](QDialog& dlg) {
    auto& cad = dynamic_cast<TfrmLancamentoPadraoCadGrupo&>(dlg);
    Mostra(cad);
    EXPECT_TRUE(cad.rbtnOutro->isVisible());
    EXPECT_TRUE(cad.rbtnOutro->isChecked());
    EXPECT_EQ(cad.rbtnOutro->text(), "X????????");
    EXPECT_FALSE(cad.rbtnPrincipal->isEnabled());
    EXPECT_FALSE(cad.dbedtCodigo->isEnabled());
    LancpadraoCaptura(cad, "TfrmLancamentoPadraoCadGrupo");
    return int(QDialog::Rejected);
  });
  ASSERT_TRUE(w.tabGrupoMaster->LocalizaChave({"0003", "00000"}));
  w.mnuAlterar->trigger();
}

TEST_F(LancPadraoTest, GroupInsertChecksItsFieldsAndStoresAGroupRow) {
  TfrmLancamentoPadraoCon w;
  Mostra(w);
  ScopedResponder answers(LancpadraoFalha);
  answers.ExpectDialog([&](QDialog& dlg) {
    auto& cad = dynamic_cast<TfrmLancamentoPadraoCadGrupo&>(dlg);
    Mostra(cad);
    answers.Expect(mrOk).WithText("O código do grupo está em branco.").WithCaption("Atenção!");
    cad.bbtnOk->click();
    Digita(cad.dbedtCodigo, "5");
    Foca(cad.dbedtNome);
    EXPECT_EQ(cad.dbedtCodigo->Text(), "0005");
    answers.Expect(mrOk).WithText("A descrição do grupo está em branco.");
    cad.bbtnOk->click();
    Digita(cad.dbedtNome, "folha");
    answers.Expect(mrOk).WithText("Selecione o tipo da conta.");
    cad.bbtnOk->click();
    cad.rbtnReduzido->setChecked(true);
    cad.bbtnOk->click();
    // The next new group: an existing code offers its edit.
    Digita(cad.dbedtCodigo, "1");
    answers.Expect(mrNo).WithText("Este grupo já existe. Deseja alterar?").WithDefault(mrNo);
    Foca(cad.dbedtNome);
    answers.Expect(mrYes).WithText("Deseja cancelar operação ?");
    cad.reject();
    return cad.result();
  });
  w.mnuIncluir->trigger();
  EXPECT_EQ(CampoCGLP("0005", "00000", "DEBITO"), "FOLHA");
  EXPECT_EQ(CampoCGLP("0005", "00000", "CREDITO"), "R");
  EXPECT_EQ(Chaves().size(), 7);
}

TEST_F(LancPadraoTest, AGroupACompanyNamesIsNotDeleted) {
  TfrmLancamentoPadraoCon w;
  Mostra(w);
  const QStringList antes = Chaves();
  ASSERT_TRUE(w.tabGrupoMaster->LocalizaChave({"0001", "00000"}));
  ScopedResponder answers(LancpadraoFalha);
  answers.Expect(mrOk).WithTextContaining("empresa 0001 - ALFA");
  w.mnuExcluir->trigger();
  EXPECT_EQ(answers.Pending(), 0);
  EXPECT_EQ(Chaves(), antes);
}

TEST_F(LancPadraoTest, GroupDeleteTakesItsEntriesAlongOrNothing) {
  TfrmLancamentoPadraoCon w;
  Mostra(w);
  const QStringList antes = Chaves();
  const char* pergunta =
      "Este procedimento irá excluir o grupo e todos os seus lançamentos.\r"
      "Deseja mesmo assim continuar operação?";
  ScopedResponder answers(LancpadraoFalha);
  {
    // Another station holds one of the group's entries: nothing at all goes.
    dbe::TOtherStation outra(d.dados, "CGLP.DBF", 4);
    ASSERT_TRUE(outra.Ok());
    ASSERT_TRUE(w.tabGrupoMaster->LocalizaChave({"0002", "00000"}));
    answers.Expect(mrYes).WithText(pergunta);
    answers.Expect(mrOk).WithTextContaining("O grupo não foi excluído");
    w.mnuExcluir->trigger();
    EXPECT_EQ(Chaves(), antes);
  }
  ASSERT_TRUE(w.tabGrupoMaster->LocalizaChave({"0002", "00000"}));
  answers.Expect(mrNo).WithText(pergunta);
  w.mnuExcluir->trigger();
  EXPECT_EQ(Chaves(), antes);
  answers.Expect(mrYes).WithText(pergunta);
  w.mnuExcluir->trigger();
  EXPECT_EQ(Chaves(), QStringList({"0001/00000", "0001/00001", "0003/00000"}));
  EXPECT_EQ(w.cboGrupoRel->count(), 2);
}

TEST_F(LancPadraoTest, AGroupWithoutCompanyShowsCodesOnlyAndGeneralHistories) {
  TfrmLancamentoPadraoCon w;
  Mostra(w);
  ScopedResponder answers(LancpadraoFalha);
  ASSERT_TRUE(w.tabGrupoMaster->LocalizaChave({"0002", "00000"}));
  answers.ExpectDialog([&](QDialog& dlg) {
    auto& emp = dynamic_cast<TfrmLancamentoPadraoConEmp&>(dlg);
    Mostra(emp);
    EXPECT_FALSE(emp.lstEmpresas->isVisible());
    EXPECT_EQ(emp.lblTexto->text(),
              "Este grupo não foi associado a nenhuma empresa.\nSerá mostrado o Histórico Padrão "
              "e o Plano de Contas ficará sem máscara.");
    emp.bbtnOkClick();
    return emp.result();
  });
  w.mnuLancamentos->trigger();
  EXPECT_FALSE(w.VisaoGrupos());
  EXPECT_TRUE(SomenteCodigos);
  EXPECT_EQ(w.windowTitle(), "Lançamento Padrão - LANÇAMENTOS");
  ASSERT_FALSE(w.tab->IsEmpty());
  w.tab->First();
  EXPECT_EQ(w.tab->FieldByName("Udebito")->AsString(), "001.00000");
  EXPECT_EQ(w.tab->FieldByName("Uhistorico")->AsString(), "00007\r\nGERAL SETE");
  int linhas = 0;
  for (w.tab->First(); !w.tab->Eof(); w.tab->Next()) ++linhas;
  EXPECT_EQ(linhas, 2);
  w.mnuGrupos->trigger();
  EXPECT_TRUE(w.VisaoGrupos());
}

TEST_F(LancPadraoTest, ACompanyNamesTheAccountsAndHistories) {
  TfrmLancamentoPadraoCon w;
  Mostra(w);
  ScopedResponder answers(LancpadraoFalha);
  // OK without choosing the company is refused.
  ASSERT_TRUE(w.tabGrupoMaster->LocalizaChave({"0001", "00000"}));
  answers.ExpectDialog([&](QDialog& dlg) {
    auto& emp = dynamic_cast<TfrmLancamentoPadraoConEmp&>(dlg);
    Mostra(emp);
    EXPECT_EQ(emp.lstEmpresas->count(), 1);
    LancpadraoCaptura(emp, "TfrmLancamentoPadraoConEmp");
    answers.Expect(mrOk).WithText("Selecione uma empresa antes de visualizar os lançamentos.");
    emp.bbtnOkClick();
    EXPECT_EQ(emp.result(), int(QDialog::Rejected));
    return int(QDialog::Rejected);
  });
  w.mnuLancamentos->trigger();
  EXPECT_TRUE(w.VisaoGrupos());
  AbreLancamentos(w, "0001", 0, answers);
  ASSERT_FALSE(w.VisaoGrupos());
  EXPECT_FALSE(SomenteCodigos);
  EXPECT_EQ(EmpresaLancPadrao, "0001");
  EXPECT_EQ(AnoLancPadrao, "2024");
  EXPECT_TRUE(w.lblEmpresaStrip->text().contains("0001 - ALFA - 2024"));
  EXPECT_EQ(w.tab->FieldByName("Udebito")->AsString(), "1.1.1.01.00001\r\nCAIXA GERAL");
  EXPECT_EQ(w.tab->FieldByName("Ucredito")->AsString(), "3.1.1.01.00001\r\nVENDAS A VISTA");
  EXPECT_EQ(w.tab->FieldByName("Uhistorico")->AsString(), "00007\r\nDA ALFA SETE");
  LancpadraoCaptura(w, "TfrmLancamentoPadraoCon_lancamentos");
}

TEST_F(LancPadraoTest, ReducedCodesTypedShortAreStoredZeroFilled) {
  NovoLancamento("0002", -1, [](TfrmLancamentoPadraoCad& cad, ScopedResponder&) {
    EXPECT_EQ(cad.lblGrupo->text(), "0002 - COMPRAS - Código Reduzido.");
    Digita(cad.dbedtCodigo, "9");
    Digita(cad.dbedtDebito, "1.23");
    Digita(cad.dbedtCredito, "12.5");
    Digita(cad.dbedtHistorico, "7");
    Foca(cad.bbtnOk);
    EXPECT_EQ(cad.lblHistorico->text(), "GERAL SETE");
    cad.bbtnOk->click();
  });
  EXPECT_EQ(CampoCGLP("0002", "00009", "DEBITO"), "00100023");
  EXPECT_EQ(CampoCGLP("0002", "00009", "CREDITO"), "01200005");
  EXPECT_EQ(CampoCGLP("0002", "00009", "HISTORICO"), "00007");
}

TEST_F(LancPadraoTest, AnEmptyHistoryIsZeroesAndKeepsOkDisabledUnlessItExists) {
  NovoLancamento("0002", -1, [](TfrmLancamentoPadraoCad& cad, ScopedResponder& answers) {
    Digita(cad.dbedtCodigo, "8");
    Digita(cad.dbedtDebito, "1.1");
    Digita(cad.dbedtCredito, "1.1");
    answers.Expect(mrOk).WithText("Contas débito e crédito NAO PODEM SER IGUAIS. Verifique");
    Sai(cad.dbedtCredito);
    EXPECT_TRUE(cad.dbedtCredito->hasFocus());
    Digita(cad.dbedtCredito, "2.1");
    Foca(cad.dbedtHistorico);
    Foca(cad.bbtnOk);
    EXPECT_EQ(cad.lblHistorico->text(), "00000 - INEXISTENTE!");
    EXPECT_FALSE(cad.bbtnOk->isEnabled());
    EXPECT_TRUE(cad.dbedtHistorico->hasFocus());
    EXPECT_EQ(cad.dbedtHistorico->Text(), "");
  });
  EXPECT_EQ(Chaves().size(), 6);
}

TEST_F(LancPadraoTest, AccountsOfTheCompanyChartAreChecked) {
  NovoLancamento("0001", 0, [](TfrmLancamentoPadraoCad& cad, ScopedResponder&) {
    Digita(cad.dbedtCodigo, "2");
    Digita(cad.dbedtDebito, "9999");
    Foca(cad.dbedtCredito);
    EXPECT_TRUE(cad.lblContaInexistente->isVisible());
    EXPECT_TRUE(cad.dbedtDebito->hasFocus());
    Digita(cad.dbedtDebito, "1110100001");
    Digita(cad.dbedtCredito, "3110100001");
    EXPECT_FALSE(cad.lblContaInexistente->isVisible());
    Digita(cad.dbedtHistorico, "7");
    Foca(cad.bbtnOk);
    EXPECT_EQ(cad.lblHistorico->text(), "DA ALFA SETE");
    LancpadraoCaptura(cad, "TfrmLancamentoPadraoCad");
    cad.bbtnOk->click();
  });
  EXPECT_EQ(CampoCGLP("0001", "00002", "DEBITO"), "1110100001");
}

// A code typed short is the account of the chart, as the journal entry form reads it.
TEST_F(LancPadraoTest, ACodeTypedShortIsTheChartsAccount) {
  Linha("CGPC", {{"CODIGO", "1110100000"}, {"NOME", "CAIXA"}, {"TIPO", "A"}}, "0001", "2024");
  NovoLancamento("0001", 0, [](TfrmLancamentoPadraoCad& cad, ScopedResponder&) {
    Digita(cad.dbedtCodigo, "3");
    Digita(cad.dbedtDebito, "11101");
    Digita(cad.dbedtCredito, "3110100001");
    EXPECT_FALSE(cad.lblContaInexistente->isVisible());
    Digita(cad.dbedtHistorico, "7");
    Foca(cad.bbtnOk);
    cad.bbtnOk->click();
  });
  EXPECT_EQ(CampoCGLP("0001", "00003", "DEBITO"), "1110100000");
}

// ---- listing -------------------------------------------------------------------------------

TEST_F(LancPadraoTest, ListingOfAGroupReadBackFromItsPdf) {
  if (!QFile::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftotext missing";
  const QString pdf = d.estacao + "/lancpadrao.pdf";
  auto anterior = RegisterPreviewInterface(std::make_unique<TPreviewPdf>(pdf));
  auto impressoras = ContaImpressoras;
  ContaImpressoras = [] { return 1; };
  AutoVisualizarRelatorios = true;

  TfrmLancamentoPadraoCon w;
  Mostra(w);
  ScopedResponder answers(LancpadraoFalha);
  w.mnuRelatorio->trigger();
  ASSERT_EQ(w.cboGrupoRel->count(), 3);
  EXPECT_EQ(w.cboGrupoRel->currentText(), "0001 - VENDAS");
  ASSERT_EQ(w.cboEmpresaRel->count(), 2);
  EXPECT_EQ(w.cboEmpresaRel->currentText(), "0001 - ALFA - 2024");
  w.bbtnOkRel->click();
  const QString texto = PdfTexto(pdf);
  for (const char* t : {"LANCAMENTO PADRAO", "0001 - VENDAS - CODIGO PRINCIPAL", "HISTORICO PADRAO",
                        "1.1.1.01.00001", "CAIXA GERAL", "3.1.1.01.00001", "VENDAS A VISTA",
                        "DA ALFA SETE", "-----"})
    EXPECT_TRUE(texto.contains(t)) << t << "\n" << texto.toStdString();
  EXPECT_FALSE(SomenteCodigos);

  // A group without entries prints nothing; "Nenhuma empresa" prints codes only.
  w.cboGrupoRel->setCurrentIndex(2);
  answers.Expect(mrOk).WithText("Este Grupo não tem lançamentos cadastrados.");
  w.bbtnOkRel->click();
  w.cboGrupoRel->setCurrentIndex(1);
  EXPECT_EQ(w.cboEmpresaRel->currentText(), "Nenhuma empresa");
  QFile::remove(pdf);
  w.bbtnOkRel->click();
  const QString codigos = PdfTexto(pdf);
  EXPECT_TRUE(codigos.contains("0002 - COMPRAS - CODIGO REDUZIDO")) << codigos.toStdString();
  EXPECT_TRUE(codigos.contains("002.00000"));
  EXPECT_TRUE(codigos.contains("GERAL SETE"));
  EXPECT_TRUE(SomenteCodigos);

  w.bbtnCancelRel->click();
  EXPECT_TRUE(w.VisaoGrupos());
  RegisterPreviewInterface(std::move(anterior));
  ContaImpressoras = impressoras;
}

}  // namespace
