// The document consult: up-to-date and pending documents compared in cents, the sort order of
// its titles, Del refused while the document has entries, and the document chosen in each mode
// (the entry form's document button among them).
#include "journal/documentos_con.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <ostream>
#include <set>

#include "core/empresaativa.h"
#include "journal/lancamentos_con.h"
#include "journal/lancamentos_form.h"
#include "platform/dbe/query.h"
#include "platform/ui/scoped_responder.h"
#include "tests/common/qstring_printer.h"
#include "tests/journal/livro_teste.h"
#include "uikit/comboedit.h"
#include "uikit/kitdbgrid.h"
#include "uikit/modalminimiser.h"

using namespace platform::ui;

namespace {

void FalhaMensagem(const QString& m) {
  ADD_FAILURE() << m.toStdString();
}

TEST(DocumentosConsulta, UpToDateComparesTotalsInCents) {
  const struct {
    double deb, cre;
    bool atualizado;
  } casos[] = {
      {100.001, 100, true},    // texts differ, cents equal
      {0.1 + 0.2, 0.3, true},  // a sum's binary error
      {100.01, 100, false},   {0, 0, true}, {1234.5, 1234.50, true}, {-5, 5, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(testing::Message() << c.deb << " / " << c.cre);
    EXPECT_EQ(DocumentoAtualizado(c.deb, c.cre), c.atualizado);
    EXPECT_EQ(AceitaDocumento(TFiltroDocumentos::Atualizados, c.deb, c.cre), c.atualizado);
    EXPECT_EQ(AceitaDocumento(TFiltroDocumentos::Pendentes, c.deb, c.cre), !c.atualizado);
    EXPECT_TRUE(AceitaDocumento(TFiltroDocumentos::Todos, c.deb, c.cre));
  }
  EXPECT_EQ(TextoPartida("S"), "Simples");
  EXPECT_EQ(TextoPartida("D"), "Dobrada");
  EXPECT_EQ(TextoPartida(""), "");
}

TEST(DocumentosConsulta, TitleClicksBuildTheSortList) {
  TOrdemDocumentos o;
  EXPECT_EQ(o.OrderBy(), "CODIGO");
  EXPECT_FALSE(o.Clica("CODIGO", false, false));  // the marked column, without Ctrl
  EXPECT_FALSE(o.Clica("DIFERENCA", true, false));
  // A Ctrl+click on the first title clicked starts the list with that field alone.
  EXPECT_TRUE(o.Clica("SOMAVALDEB", true, false));
  EXPECT_EQ(o.Lista, "SOMAVALDEB");
  EXPECT_TRUE(o.Clica("CODIGO", true, true));
  EXPECT_EQ(o.Lista, "SOMAVALDEB, CODIGO DESC");
  EXPECT_TRUE(o.Clica("CODIGO", true, false));  // appended again, even when already there
  EXPECT_EQ(o.Lista, "SOMAVALDEB, CODIGO DESC, CODIGO");
  EXPECT_EQ(o.Marcados, (QStringList{"CODIGO", "SOMAVALDEB"}));
  EXPECT_FALSE(o.Clica("SOMAVALDEB", false, true));
  EXPECT_TRUE(o.Clica("PARTIDA", false, true));
  EXPECT_EQ(o.Lista, "PARTIDA DESC");
  EXPECT_EQ(o.Marcados, QStringList{"PARTIDA"});
  EXPECT_EQ(o.OrderBy(), "PARTIDA DESC");
}

class ConsultaDocTeste : public TLivroTeste {
 protected:
  void SetUp() override {
    TLivroTeste::SetUp();
    if (IsSkipped()) return;
    auto mes = AbreMes(3);
    // 00001 balanced; 00002 pending (a debit without its credit); 00003 balanced.
    GravaLancamento(*mes, Novo("00001", "00001", livro::kCaixa, livro::kVendas, 100));
    GravaLancamento(*mes, Novo("00002", "00002", livro::kAluguel, {}, 40));
    GravaLancamento(*mes, Novo("00003", "00003", livro::kBanco, livro::kCaixa, 10.5));
  }
  // A totals row written straight into CGLSmm (no entries behind it).
  void Totais(const QString& doc, double deb, double cre, const QString& partida = "S") {
    TZrTable t;
    ASSERT_TRUE(AbreDocumentosMes(t, livro::kEmpresa, livro::kAno, 3));
    t.Append();
    t.FieldByName("CODIGO")->SetAsString(doc);
    t.FieldByName("SOMAVALCAL")->SetAsFloat(deb);
    t.FieldByName("SOMAVALDEB")->SetAsFloat(deb);
    t.FieldByName("SOMAVALCRE")->SetAsFloat(cre);
    t.FieldByName("PARTIDA")->SetAsString(partida);
    t.Post();
  }
  static QStringList Codigos(TfrmLancamentosContabeisConDoc& c) {
    QStringList l;
    dbe::TQuery& q = *c.qryDocs;
    for (q.First(); !q.Eof(); q.Next()) l << q.FieldByName("CODIGO")->AsString().trimmed();
    q.First();
    return l;
  }
  static bool Vai(TfrmLancamentosContabeisConDoc& c, const QString& doc) {
    dbe::TQuery& q = *c.qryDocs;
    for (q.First(); !q.Eof(); q.Next())
      if (q.FieldByName("CODIGO")->AsString().trimmed() == doc) return true;
    return false;
  }
};

TEST_F(ConsultaDocTeste, DelIsRefusedWhileTheDocumentHasEntries) {
  const TContextoMes c = Contexto(3);
  EXPECT_EQ(ExcluiControleDocumento(c, "00002"), TExclusaoControleDoc::TemLancamentos);
  Totais("00009", 5, 5);  // a row left without entries
  EXPECT_EQ(ExcluiControleDocumento(c, "00009"), TExclusaoControleDoc::Excluido);
  EXPECT_EQ(ExcluiControleDocumento(c, "00009"), TExclusaoControleDoc::NaoExiste);
  EXPECT_EQ(livro::LeDerivados(3).totais.count("00002"), 1u);

  TfrmLancamentosContabeisConDoc w(c, "CON");
  // minimised, the modal dialog takes the program down with it
  EXPECT_NE(w.findChild<TModalMinimiser*>("ModalMinimiser"), nullptr);
  Totais("00008", 7, 7);
  w.Atualiza();
  ASSERT_TRUE(Vai(w, "00002"));
  {
    ScopedResponder r(FalhaMensagem);
    r.Expect(mrYes)
        .WithText("Deseja realmente excluir controle deste documento ?")
        .WithCaption("Confirmação !")
        .WithDefault(mrNo);
    r.Expect(mrOk).WithTextContaining("O documento 00002 tem lançamentos").WithCaption("Atenção !");
    w.ExcluiClick();
  }
  EXPECT_EQ(Codigos(w), (QStringList{"00001", "00002", "00003", "00008"}));
  ASSERT_TRUE(Vai(w, "00008"));
  {
    ScopedResponder r(FalhaMensagem);
    r.Expect(mrNo).WithText("Deseja realmente excluir controle deste documento ?");
    w.ExcluiClick();
  }
  EXPECT_EQ(Codigos(w).size(), 4);
  ASSERT_TRUE(Vai(w, "00008"));
  {
    ScopedResponder r(FalhaMensagem);
    r.Expect(mrYes);
    w.ExcluiClick();
  }
  EXPECT_EQ(Codigos(w), (QStringList{"00001", "00002", "00003"}));
  // The entries are never touched.
  EXPECT_EQ(livro::LeLancamentos(3).size(), 3u);
}

TEST_F(ConsultaDocTeste, FilterKindsAndTheRedRows) {
  Totais("00010", 100.001, 100);  // equal in cents: up to date, not red
  TfrmLancamentosContabeisConDoc w(Contexto(3), "CON");
  EXPECT_EQ(w.Filtro(), TFiltroDocumentos::Todos);
  EXPECT_TRUE(w.mnuTodos->isChecked());
  EXPECT_FALSE(w.mnuSelecionar->isVisible());
  EXPECT_EQ(Codigos(w), (QStringList{"00001", "00002", "00003", "00010"}));
  w.DefineFiltro(TFiltroDocumentos::Atualizados);
  EXPECT_EQ(Codigos(w), (QStringList{"00001", "00003", "00010"}));
  EXPECT_TRUE(w.mnuAtualizados->isChecked());
  EXPECT_FALSE(w.mnuTodos->isChecked());
  w.DefineFiltro(TFiltroDocumentos::Pendentes);
  EXPECT_EQ(Codigos(w), QStringList{"00002"});
  EXPECT_TRUE(w.LinhaEmVermelho());
  EXPECT_EQ(w.qryDocs->FieldByName("DIFERENCA")->AsFloat(), 40.0);
  EXPECT_EQ(w.qryDocs->FieldByName("PARTIDA")->DisplayText(), "Dobrada");
  w.mnuTodos->trigger();
  EXPECT_EQ(Codigos(w).size(), 4);
  ASSERT_TRUE(Vai(w, "00010"));
  EXPECT_FALSE(w.LinhaEmVermelho());
  EXPECT_EQ(w.qryDocs->FieldByName("DIFERENCA")->AsFloat(), 0.0);
  ASSERT_TRUE(Vai(w, "00001"));
  EXPECT_FALSE(w.LinhaEmVermelho());
  EXPECT_EQ(w.qryDocs->FieldByName("PARTIDA")->DisplayText(), "Simples");
  EXPECT_EQ(w.qryDocs->FieldByName("SOMAVALDEB")->DisplayText(), "100,00");
}

TEST_F(ConsultaDocTeste, TitlesSortTheQuery) {
  TfrmLancamentosContabeisConDoc w(Contexto(3), "CON");
  TKitDBGrid* g = w.dbgrdDocs;
  ASSERT_EQ(g->ColumnCount(), 7);
  const char* titulos[] = {"Nº Doc.",        "Valor Inf.", "Valor Calc.", "Tot. a Débito",
                           "Tot. a Crédito", "Diferença",  "Partida"};
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(g->Columns(i)->TitleCaption(), QString::fromUtf8(titulos[i]));
  EXPECT_EQ(g->Columns(0)->Title()->Font.Color, 0x000000FFu);  // sorted by document at first
  w.TituloClick(3, Qt::ShiftModifier);                         // debit total, descending
  EXPECT_EQ(w.Ordem().Lista, "SOMAVALDEB DESC");
  EXPECT_EQ(Codigos(w), (QStringList{"00001", "00002", "00003"}));
  EXPECT_EQ(g->Columns(3)->Title()->Color, 0x00E2E2E2u);
  EXPECT_NE(g->Columns(0)->Title()->Font.Color, 0x000000FFu);
  w.TituloClick(3, Qt::NoModifier);  // the sort column again: nothing
  EXPECT_EQ(w.Ordem().Lista, "SOMAVALDEB DESC");
  w.TituloClick(5, Qt::NoModifier);  // the difference cannot be sorted
  EXPECT_EQ(w.Ordem().Lista, "SOMAVALDEB DESC");
  w.TituloClick(2, Qt::NoModifier);
  EXPECT_EQ(Codigos(w), (QStringList{"00003", "00002", "00001"}));
  w.TituloClick(0, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(w.Ordem().Lista, "SOMAVALCAL, CODIGO DESC");
  // Closing clears the list.
  w.reject();
  EXPECT_EQ(w.Ordem().Lista, "");
}

TEST_F(ConsultaDocTeste, EveryModeHandsTheChosenDocumentBack) {
  for (const char* modo : {"CAD", "CF1", "CF2", "CON", "XYZ"}) {
    SCOPED_TRACE(modo);
    ScopedResponder r(FalhaMensagem);
    r.ExpectDialog([&](QDialog& d) {
      auto* c = dynamic_cast<TfrmLancamentosContabeisConDoc*>(&d);
      EXPECT_NE(c, nullptr);
      if (!c) return int(QDialog::Rejected);
      EXPECT_EQ(c->ModoConsultaDoc, modo);
      EXPECT_TRUE(c->mnuSelecionar->isVisible());
      EXPECT_TRUE(Vai(*c, "00002"));
      c->SelecionaClick();
      return c->result();
    });
    EXPECT_EQ(EscolheDocumento(nullptr, Contexto(3), modo), QString(modo) == "XYZ" ? "" : "00002");
  }
  ScopedResponder r(FalhaMensagem);
  r.ExpectDialog([](QDialog& d) {
    d.reject();  // Esc: nothing chosen
    return int(QDialog::Rejected);
  });
  EXPECT_EQ(EscolheDocumento(nullptr, Contexto(3), "CON"), "");
}

TEST_F(ConsultaDocTeste, TheEntryFormsDocumentButtonOpensTheConsultInModeCAD) {
  InstalaConsultaDocumentos();
  auto mes = AbreMes(3);
  TfrmLancamentosContabeisCad cad(*mes, 0);
  ScopedResponder r(FalhaMensagem);
  r.ExpectDialog([&](QDialog& d) {
    auto* c = dynamic_cast<TfrmLancamentosContabeisConDoc*>(&d);
    EXPECT_NE(c, nullptr);
    if (!c) return int(QDialog::Rejected);
    EXPECT_EQ(c->ModoConsultaDoc, "CAD");
    EXPECT_TRUE(Vai(*c, "00003"));
    c->SelecionaClick();
    return c->result();
  });
  cad.cmbedtNumDoc->OnButtonClick();
  EXPECT_EQ(cad.cmbedtNumDoc->Text().trimmed(), "00003");
  DefineConsultaDocumentos(nullptr);
}

TEST_F(ConsultaDocTeste, TheBrowsesConsultLivesBesideItAndOutlivesAMonthChange) {
  AtivaEmpresaDoLivro();
  {
    auto browse = std::make_unique<TfrmLancamentosContabeisCon>();
    browse->show();
    QCoreApplication::processEvents();
    {
      ScopedResponder r(FalhaMensagem);
      r.Expect(mrOk).WithText("Selecione o mês antes de realizar esta operação!");
      EXPECT_EQ(AbreConsultaDocumentos(*browse), nullptr);
    }
    browse->cbxMes->setCurrentIndex(2);
    QPointer<TfrmLancamentosContabeisConDoc> c = AbreConsultaDocumentos(*browse);
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->isVisible());
    EXPECT_FALSE(c->isModal());
    EXPECT_EQ(c->ModoConsultaDoc, "CON");
    browse->cbxMes->setCurrentIndex(3);  // the browse opens April; the consult stays on March
    c->Atualiza();
    EXPECT_EQ(Codigos(*c).size(), 3);
    EXPECT_TRUE(Vai(*c, "00001"));
    c->SelecionaClick();
    EXPECT_EQ(c->DocumentoSelecionado, "00001");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(c);  // it freed itself when it closed
  }
  LimpaEmpresaAtiva();
}

}  // namespace

namespace {

// With ORB_CAPTURA naming a folder, saves how the consult looks.
TEST_F(ConsultaDocTeste, Captura) {
  const QString pasta = qEnvironmentVariable("ORB_CAPTURA");
  if (pasta.isEmpty()) GTEST_SKIP() << "ORB_CAPTURA not set";
  TfrmLancamentosContabeisConDoc w(Contexto(3), "CON");
  w.show();
  w.TituloClick(3, Qt::ShiftModifier);
  QCoreApplication::processEvents();
  w.grab().save(pasta + "/documentos_con.png");
}

}  // namespace
