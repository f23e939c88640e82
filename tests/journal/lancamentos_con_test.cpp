// The journal browse: choosing a month opens its files, the month lock, handing entries to the
// entry form, deletion through the posting engine, the closing documents, a year of another
// chart layout, and the sort order by column title.
#include "journal/lancamentos_con.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <ostream>

#include "core/empresaativa.h"
#include "core/situacaomes.h"
#include "journal/lancamentos_form.h"
#include "journal/rateio_form.h"
#include "platform/db/datasource.h"
#include "platform/ui/scoped_responder.h"
#include "tests/common/qstring_printer.h"
#include "tests/journal/livro_teste.h"
#include "uikit/kitdbgrid.h"

using namespace platform::ui;

namespace {

void LancamentosConFalhaMensagem(const QString& m) {
  ADD_FAILURE() << m.toStdString();
}

const QString kSelecioneMes = QStringLiteral("Selecione o mês antes de realizar esta operação!");

// The browse with the entry form replaced by a record of what it was asked to show.
class TBrowse : public TfrmLancamentosContabeisCon {
 public:
  std::vector<std::pair<int, QString>> cadastros;

 protected:
  void ExecutaCadastro(int tag, const QString& lanc) override { cadastros.push_back({tag, lanc}); }
};

TEST(TextosBrowse, ComplementReducedCodeAndSortTags) {
  const QString comBranco = QString(60, 'A') + ' ';
  EXPECT_EQ(TextoComplementoLanc(comBranco), comBranco);
  EXPECT_EQ(TextoComplementoLanc(QString(61, 'B')), QString(60, 'B') + "...");
  EXPECT_EQ(TextoComplementoLanc("CURTO"), "CURTO");
  EXPECT_EQ(TextoReduzido("001", "00012"), "- 001.00012");
  EXPECT_EQ(TextoReduzido("001", ""), "- 001");
  EXPECT_EQ(TextoReduzido("", "00012"), "");
  EXPECT_EQ(ItemMes(3), "03 - Marco");
  const std::pair<const char*, const char*> tags[] = {
      {"DOC", "CGLAE"},  {"LANC", "CGLAA"},  {"DATA", "CGLAF"},    {"LANC_PAD", "CGLAG"},
      {"DEB", "CGLAH"},  {"CRED", "CGLAI"},  {"VALOR", "CGLAJ"},   {"CODHIST", "CGLAL"},
      {"LANCRTB", ""},   {"HIST", ""}};
  for (const auto& [campo, tag] : tags) EXPECT_EQ(TagOrdemColuna(campo), tag) << campo;
}

class BrowseTeste : public TLivroTeste {
 protected:
  bool LivroCopiado() const override { return true; }
  void SetUp() override {
    TLivroTeste::SetUp();
    if (IsSkipped()) return;
    AtivaEmpresaDoLivro();
  }
  void TearDown() override {
    PostagemAntesDoPasso = nullptr;
    LimpaEmpresaAtiva();
  }

  // Posts an entry of March through the engine.
  void Posta(const QString& doc, const QString& lanc, const QString& deb, const QString& cred,
             double valor, const QString& codHist = "00000", const QString& hist = {}) {
    auto mes = AbreMes(3);
    GravaLancamento(*mes, Novo(doc, lanc, deb, cred, valor, 10, codHist, hist));
  }
  // Writes an entry row straight into the month's file (documents the form refuses).
  void Escreve(const QString& doc, const QString& lanc) {
    TLancamento l;
    l.LANC = lanc;
    l.DOC = doc;
    l.DATA = QDate(2025, 3, 31);
    l.DEB = livro::kCaixa;
    l.CRED = livro::kVendas;
    l.VALOR = 10;
    TZrTable t;
    ASSERT_TRUE(AbreLancamentosMes(t, livro::kEmpresa, livro::kAno, 3));
    t.Append();
    l.GravaNoRegistro(t);
    t.Post();
  }

  std::unique_ptr<TBrowse> Abre() {
    auto w = std::make_unique<TBrowse>();
    w->show();
    QApplication::setActiveWindow(w.get());
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return w;
  }
  static void EscolheMes(TBrowse& w, int mes) {
    if (w.cbxMes->view()->isVisible()) w.cbxMes->hidePopup();
    w.cbxMes->setCurrentIndex(mes - 1);
  }
  static int Linhas(TBrowse& w) {
    TZrTable& t = w.Mes()->Lancamentos();
    int n = 0;
    for (t.First(); !t.Eof(); t.Next()) ++n;
    t.First();
    return n;
  }
};

// A data folder from a DOS-era tree spells its picture in capitals.
TEST_F(BrowseTeste, TheDataFoldersPictureInAnySpellingIsShown) {
  QImage figura(8, 8, QImage::Format_RGB32);
  figura.fill(Qt::red);
  ASSERT_TRUE(figura.save(DiretorioDados + "LOGOCON.BMP", "BMP"));
  auto w = Abre();
  EXPECT_FALSE(w->pnlImagem->pixmap().isNull());
  QFile::remove(DiretorioDados + "LOGOCON.BMP");
}

TEST_F(BrowseTeste, ChoosingAMonthOpensItsFilesAndFillsTheGrid) {
  Posta("00001", "00001", livro::kCaixa, livro::kVendas, 150.25, "00002", "NF 123");
  Posta("00001", "00002", livro::kAluguel, livro::kCaixa, 40);
  auto w = Abre();
  EXPECT_EQ(w->windowTitle(), "Lançamentos Contábeis: 0001 - EMPRESA TESTE LTDA");
  EXPECT_EQ(w->cbxAno->currentText(), "2025");
  EXPECT_EQ(w->cbxMes->count(), 12);
  EXPECT_EQ(w->Mes(), nullptr);
  EXPECT_TRUE(w->kitdbgrdConsulta->isHidden());
  {
    ScopedResponder r(LancamentosConFalhaMensagem);
    r.Expect(mrOk).WithText(kSelecioneMes).WithCaption("Atenção!").WithIcon(MsgIcon::Warning);
    w->mnuIncluirClick();
  }
  EXPECT_TRUE(w->cadastros.empty());
  EscolheMes(*w, 3);
  ASSERT_NE(w->Mes(), nullptr);
  EXPECT_EQ(w->Contexto().Mes, "03");
  EXPECT_EQ(w->Mes()->Contexto().Ano, "2025");
  EXPECT_TRUE(QFile::exists(d.dados + "/0001/2025/CGLA03.DBF"));
  EXPECT_EQ(w->dsLancamentos->DataSet(), &w->Mes()->Lancamentos());
  EXPECT_EQ(Linhas(*w), 2);
  EXPECT_FALSE(w->kitdbgrdConsulta->isHidden());
  EXPECT_TRUE(w->pnlImagem->isHidden());
  EXPECT_FALSE(w->pnlDescricoes->isHidden());
  EXPECT_TRUE(w->lblReprocessar->isHidden());
  // The first entry's descriptions; accounts shown by the year's mask.
  EXPECT_EQ(w->lblConDeb->text(), "CAIXA GERAL");
  EXPECT_EQ(w->lblConCre->text(), "VENDAS A VISTA");
  EXPECT_EQ(w->lblHistPad->text(), "RECEBIMENTO DE");
  EXPECT_EQ(w->lblComplemento->text(), "NF 123");
  TZrTable& lanc = w->Mes()->Lancamentos();
  EXPECT_EQ(lanc.FieldByName("DEB")->DisplayText(), "1.1.01.01.0001");
  EXPECT_EQ(lanc.FieldByName("VALOR")->DisplayText(), "150,25");
  lanc.Next();
  EXPECT_EQ(w->lblConDeb->text(), "ALUGUEL");
  EXPECT_EQ(w->lblHistPad->text(), "");
  // An empty month clears them.
  EscolheMes(*w, 4);
  EXPECT_EQ(Linhas(*w), 0);
  EXPECT_EQ(w->lblConDeb->text(), "");
  EXPECT_EQ(w->Mes()->Contexto().Mes, "04");
}

TEST_F(BrowseTeste, LockRefusesIncluirAndUnlockAllowsIt) {
  Posta("00001", "00001", livro::kCaixa, livro::kVendas, 10);
  auto w = Abre();
  EscolheMes(*w, 3);
  EXPECT_TRUE(w->MesAberto());
  EXPECT_TRUE(w->mnuIncluir->isEnabled());
  {
    ScopedResponder r(LancamentosConFalhaMensagem);
    r.Expect(mrOk).WithText("Lançamentos do mês 03 Bloqueados!!");
    w->mnuBloquearMesClick();
  }
  EXPECT_TRUE(MesBloqueado(livro::kEmpresa, livro::kAno, "03"));
  EXPECT_FALSE(MesBloqueado(livro::kEmpresa, livro::kAno, "04"));
  EXPECT_FALSE(w->MesAberto());
  for (QAction* a : {w->mnuIncluir, w->mnuAlterar, w->mnuExcluir}) EXPECT_FALSE(a->isEnabled());
  {
    ScopedResponder r(LancamentosConFalhaMensagem);  // nothing happens, no box
    w->mnuIncluirClick();
    w->mnuAlterarClick();
    w->mnuExluirLancClick();
  }
  EXPECT_TRUE(w->cadastros.empty());
  EXPECT_EQ(livro::LeLancamentos(3).size(), 1u);
  // Another month is open; coming back finds the lock.
  EscolheMes(*w, 4);
  EXPECT_TRUE(w->mnuIncluir->isEnabled());
  EscolheMes(*w, 3);
  EXPECT_FALSE(w->mnuIncluir->isEnabled());
  {
    ScopedResponder r(LancamentosConFalhaMensagem);
    r.Expect(mrOk).WithText("Lançamentos do mês 03 Abertos!!");
    w->mnuAbrirMesClick();
  }
  EXPECT_TRUE(w->mnuIncluir->isEnabled());
  w->mnuIncluirClick();
  w->mnuAlterarClick();
  ASSERT_EQ(w->cadastros.size(), 2u);
  EXPECT_EQ(w->cadastros[0], std::make_pair(0, QString()));
  EXPECT_EQ(w->cadastros[1], std::make_pair(1, QString("00001")));
}

TEST_F(BrowseTeste, IncluirAndAlterarHandTheMonthToTheEntryForm) {
  Posta("00001", "00001", livro::kCaixa, livro::kVendas, 10);
  auto w = std::make_unique<TfrmLancamentosContabeisCon>();
  w->show();
  QCoreApplication::processEvents();
  w->cbxMes->hidePopup();
  w->cbxMes->setCurrentIndex(2);
  ASSERT_NE(w->Mes(), nullptr);
  for (int tag : {0, 1}) {
    SCOPED_TRACE(tag);
    ScopedResponder r(LancamentosConFalhaMensagem);
    r.ExpectDialog([&](QDialog& d) {
      auto* f = dynamic_cast<TfrmLancamentosContabeisCad*>(&d);
      EXPECT_NE(f, nullptr);
      if (f) {
        EXPECT_EQ(f->Tag, tag);
        EXPECT_EQ(f->RateioAutomatico, w->Contexto().RateioAutomatico);
      }
      return int(QDialog::Rejected);
    });
    if (tag == 0)
      w->mnuIncluirClick();
    else
      w->mnuAlterarClick();
  }
}

TEST_F(BrowseTeste, CostCentresShowTheSidesOfTheCurrentEntry) {
  Rateio(livro::kCaixa, {{"0001", 100}});
  Posta("00001", "00001", livro::kCaixa, livro::kVendas, 10);
  auto mes = AbreMes(3);
  GravaLancamento(*mes, Novo("00002", "00002", livro::kAluguel, {}, 5));
  mes.reset();
  auto w = Abre();
  EscolheMes(*w, 3);
  const struct {
    const char* lanc;
    bool debito, credito;
  } casos[] = {{"00001", true, true}, {"00002", true, false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.lanc);
    ASSERT_TRUE(w->Mes()->Lancamentos().Locate("LANC", c.lanc, {}));
    ScopedResponder r(LancamentosConFalhaMensagem);
    r.ExpectDialog([&](QDialog& d) {
      auto* f = dynamic_cast<TfrmLancamentosContabeisCC*>(&d);
      EXPECT_NE(f, nullptr);
      if (f) {
        EXPECT_EQ(f->PaginaVisivel(true), c.debito);
        EXPECT_EQ(f->PaginaVisivel(false), c.credito);
      }
      return int(QDialog::Accepted);
    });
    w->mnuCentroCustosClick();
  }
}

TEST_F(BrowseTeste, UnlockingAMonthWithoutARowWritesAnOpenRow) {
  auto w = Abre();
  EscolheMes(*w, 5);
  {
    ScopedResponder r(LancamentosConFalhaMensagem);
    r.Expect(mrOk).WithText("Lançamentos do mês 05 Abertos!!");
    w->mnuAbrirMesClick();
  }
  TZrTable cglm;
  ASSERT_TRUE(AbreArquivo(cglm, "CGLM", livro::kEmpresa, livro::kAno, {}, false, false, true));
  cglm.SetIndexName("CGLMA");
  ASSERT_TRUE(cglm.FindKey({"05"}));
  EXPECT_EQ(cglm.FieldByName("SITUACAO")->AsString().trimmed(), "");
  EXPECT_EQ(cglm.RecordCount(), 1);
}

TEST_F(BrowseTeste, DeleteAsksAndTakesBackTheEntryWithItsBalances) {
  Posta("00001", "00001", livro::kCaixa, livro::kVendas, 100);
  Posta("00001", "00002", livro::kAluguel, livro::kCaixa, 30);
  Posta("00002", "00003", livro::kBanco, livro::kVendas, 7.5);
  auto w = Abre();
  EscolheMes(*w, 3);
  TZrTable& lanc = w->Mes()->Lancamentos();
  {
    ScopedResponder r(LancamentosConFalhaMensagem);
    r.Expect(mrNo).WithText("Deseja excluir lançamento?").WithCaption("Atenção!").WithDefault(mrNo);
    w->mnuExluirLancClick();
  }
  EXPECT_EQ(livro::LeLancamentos(3).size(), 3u);
  {
    ScopedResponder r(LancamentosConFalhaMensagem);
    r.Expect(mrYes).WithText("Deseja excluir lançamento?");
    w->mnuExluirLancClick();
  }
  EXPECT_EQ(livro::LeLancamentos(3).size(), 2u);
  EXPECT_EQ(Linhas(*w), 2);
  EXPECT_EQ(livro::LeDerivados(3), livro::RecalculaDerivados(*w->Mes()));
  // The last entry of document 00002 takes its totals row with it.
  ASSERT_TRUE(lanc.Locate("LANC", "00003", {}));
  {
    ScopedResponder r(LancamentosConFalhaMensagem);
    r.Expect(mrYes);
    w->mnuExluirLancClick();
  }
  const livro::TDerivados depois = livro::LeDerivados(3);
  EXPECT_EQ(depois, livro::RecalculaDerivados(*w->Mes()));
  EXPECT_EQ(depois.totais.count("00002"), 0u);
  TZrTable cgls;
  ASSERT_TRUE(AbreDocumentosMes(cgls, livro::kEmpresa, livro::kAno, 3));
  EXPECT_FALSE(cgls.LocalizaChave({"00002"}));
}

TEST_F(BrowseTeste, AFailedDeletionIsReportedAndLeavesTheEntry) {
  Posta("00001", "00001", livro::kCaixa, livro::kVendas, 100);
  const livro::TDerivados antes = livro::LeDerivados(3);
  auto w = Abre();
  EscolheMes(*w, 3);
  PostagemAntesDoPasso = [](int passo) {
    if (passo > 11) throw std::runtime_error("disco cheio");
  };
  {
    ScopedResponder r(LancamentosConFalhaMensagem);
    r.Expect(mrYes).WithText("Deseja excluir lançamento?");
    r.Expect(mrOk).WithCaption("Atenção !").WithIcon(MsgIcon::Warning);
    w->mnuExluirLancClick();
  }
  PostagemAntesDoPasso = nullptr;
  EXPECT_EQ(livro::LeLancamentos(3).size(), 1u);
  EXPECT_EQ(livro::LeDerivados(3), antes);
  EXPECT_EQ(Linhas(*w), 1);
}

TEST_F(BrowseTeste, EmptyMonthAnswersChangeAndDelete) {
  auto w = Abre();
  EscolheMes(*w, 6);
  ScopedResponder r(LancamentosConFalhaMensagem);
  r.Expect(mrOk).WithText("Não existe lançamento para ser alterado.").WithCaption("Atenção!");
  w->mnuAlterarClick();
  r.Expect(mrOk)
      .WithText("Não existe lançamentos para serem excluídos.")
      .WithCaption("Confirmação!")
      .WithIcon(MsgIcon::Information);
  w->mnuExluirLancClick();
}

TEST_F(BrowseTeste, OnlyTheClosingDocumentsAreRefusedOneAtATime) {
  struct Caso {
    const char* doc;
    bool recusado;
  };
  const Caso casos[] = {{"99999", true}, {"99998", true}, {"99989", false}, {"99988", false}};
  int n = 0;
  for (const Caso& c : casos) Escreve(c.doc, QString("%1").arg(++n, 5, 10, QChar('0')));
  auto w = Abre();
  EscolheMes(*w, 3);
  TZrTable& lanc = w->Mes()->Lancamentos();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.doc);
    ASSERT_TRUE(lanc.Locate("DOC", c.doc, {}));
    const QString numero = lanc.FieldByName("LANC")->AsString();
    w->cadastros.clear();
    ScopedResponder r(LancamentosConFalhaMensagem);
    if (c.recusado) {
      r.Expect(mrOk)
          .WithText("Este lançamento foi gerado pelo sistema e não pode ser alterado.")
          .WithCaption("Atenção!");
      r.Expect(mrOk)
          .WithText("Estes lançamentos foram gerados pelo sistema e não podem ser excluídos.")
          .WithCaption("Informação !");
    } else {
      r.Expect(mrNo).WithText("Deseja excluir lançamento?");
    }
    w->mnuAlterarClick();
    w->mnuExluirLancClick();
    EXPECT_EQ(w->cadastros.size(), c.recusado ? 0u : 1u);
    if (!c.recusado && w->cadastros.size() == 1u) {
      EXPECT_EQ(w->cadastros[0], std::make_pair(1, numero));
    }
  }
  EXPECT_EQ(livro::LeLancamentos(3).size(), 4u);
}

TEST_F(BrowseTeste, AYearOfAnotherLayoutPostsSuperiorsToItsOwnCodes) {
  // 2024: four levels of 2, 2, 2 and 4 digits; 2023 has no mask.
  d.ConfigPlano(livro::kEmpresa, "2024", "99\\.99\\.99\\.9999;0;_", {2, 2, 2, 4});
  d.ConfigPlano(livro::kEmpresa, "2023", QString(), {});
  auto w = Abre();
  ASSERT_EQ(w->cbxAno->count(), 3);
  EscolheMes(*w, 3);
  {
    ScopedResponder r(LancamentosConFalhaMensagem);
    r.Expect(mrOk)
        .WithTextContaining("O ano selecionado não possui plano de contas configurado corretamente.")
        .WithCaption("Atenção !")
        .WithIcon(MsgIcon::Information);
    w->cbxAno->setCurrentIndex(w->cbxAno->findText("2023"));
  }
  EXPECT_EQ(w->cbxAno->currentText(), "2025");
  EXPECT_EQ(w->Contexto().Ano, "2025");
  EXPECT_TRUE(w->isEnabled());
  EXPECT_TRUE(w->cbxAno->isEnabled());
  EXPECT_FALSE(w->Ocupado());

  w->cbxAno->setCurrentIndex(w->cbxAno->findText("2024"));
  ASSERT_NE(w->Mes(), nullptr);
  const TContextoMes& c = w->Mes()->Contexto();
  EXPECT_EQ(c.Ano, "2024");
  EXPECT_EQ(c.Mes, "03");
  EXPECT_EQ(c.NumGraus, 4);
  EXPECT_EQ(c.Digitos[1], 2);
  EXPECT_EQ(c.Digitos[5], 0);
  EXPECT_EQ(w->Contexto().Mascara, c.Mascara);
  TGravacaoLancamento g = Novo("00001", "00001", "1112130001", livro::kVendas, 50);
  g.Lancamento.DATA = QDate(2024, 3, 10);
  g.Lancamento.CRED.clear();
  g.PartidaDobrada = true;
  GravaLancamento(*w->Mes(), g);
  TZrTable s;
  ASSERT_TRUE(AbreSaldos(s, livro::kEmpresa, "2024"));
  s.SetIndexName(CGSC::TagConta);
  for (const char* conta : {"1112130001", "1112130000", "1112000000", "1100000000"})
    EXPECT_TRUE(s.LocalizaChave({conta, "03", "1"})) << conta;
  // The 2025 layout would have made a level-1 row of its own.
  EXPECT_FALSE(s.LocalizaChave({"1000000000", "03", "1"}));
  w->AtualizaGrade();
  EXPECT_EQ(w->Mes()->Lancamentos().FieldByName("DEB")->DisplayText(), "11.12.13.0001");
  // Back to 2025: its own layout again.
  w->cbxAno->setCurrentIndex(w->cbxAno->findText("2025"));
  EXPECT_EQ(w->Mes()->Contexto().NumGraus, 5);
  EXPECT_EQ(w->Mes()->Contexto().Digitos[1], 1);
}

TEST_F(BrowseTeste, LockFollowsTheBrowsedYear) {
  d.ConfigPlano(livro::kEmpresa, "2024", livro::kMascara, {1, 1, 2, 2, 4});
  auto w = Abre();
  EscolheMes(*w, 3);
  w->cbxAno->setCurrentIndex(w->cbxAno->findText("2024"));
  {
    ScopedResponder r(LancamentosConFalhaMensagem);
    r.Expect(mrOk).WithText("Lançamentos do mês 03 Bloqueados!!");
    w->mnuBloquearMesClick();
  }
  EXPECT_TRUE(MesBloqueado(livro::kEmpresa, "2024", "03"));
  EXPECT_FALSE(MesBloqueado(livro::kEmpresa, "2025", "03"));
  w->cbxAno->setCurrentIndex(w->cbxAno->findText("2025"));
  EXPECT_TRUE(w->mnuIncluir->isEnabled());
}

TEST_F(BrowseTeste, ColumnTitlesChooseTheSortOrder) {
  Posta("00002", "00001", livro::kCaixa, livro::kVendas, 30);
  Posta("00001", "00002", livro::kAluguel, livro::kCaixa, 10);
  auto w = Abre();
  TKitDBGrid* g = w->kitdbgrdConsulta;
  ASSERT_EQ(g->ColumnCount(), 9);
  // The entry number is the sort column from the start.
  EXPECT_EQ(g->Columns(1)->Title()->Font.Color, 0x000000FFu);
  EscolheMes(*w, 3);
  TZrTable& lanc = w->Mes()->Lancamentos();
  const struct {
    int coluna;
    const char* titulo;
    const char* tag;
  } casos[] = {{0, "Nº Doc.", "CGLAE"},       {2, "Data", "CGLAF"},
               {3, "L. Pad.", "CGLAG"},       {4, "Conta Débito", "CGLAH"},
               {5, "Conta Crédito", "CGLAI"}, {6, "Valor", "CGLAJ"},
               {7, "Cod. Hist.", "CGLAL"},    {1, "Nº Lanc.", "CGLAA"},
               {8, "Lanc.Fiscal", ""}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.titulo);
    EXPECT_EQ(g->Columns(c.coluna)->TitleCaption(), c.titulo);
    w->TituloClick(c.coluna);
    EXPECT_EQ(lanc.IndexName(), c.tag);
    EXPECT_EQ(w->IndiceLanc, c.tag);
    for (int i = 0; i < g->ColumnCount(); ++i) {
      const TColumnTitle* t = g->Columns(i)->Title();
      EXPECT_EQ(t->Font.Color == 0x000000FFu, i == c.coluna) << i;
      EXPECT_EQ(t->Font.Font.bold(), i == c.coluna) << i;
      EXPECT_EQ(t->Color == 0x00E2E2E2u, i == c.coluna) << i;
    }
  }
  w->TituloClick(0);
  lanc.First();
  EXPECT_EQ(lanc.FieldByName("DOC")->AsString(), "00001");
  // Clicking the sort column again changes nothing; the order stays with the next month.
  lanc.SetIndexName("CGLAA");
  w->TituloClick(0);
  EXPECT_EQ(lanc.IndexName(), "CGLAA");
  EscolheMes(*w, 4);
  EXPECT_EQ(w->Mes()->Lancamentos().IndexName(), "CGLAE");
}

TEST_F(BrowseTeste, AMonthLeftHalfPostedIsShownWhenItOpens) {
  ASSERT_TRUE(MarcaMesReprocessar(livro::kEmpresa, livro::kAno, 3));
  auto w = Abre();
  EscolheMes(*w, 3);
  EXPECT_FALSE(w->lblReprocessar->isHidden());
  EXPECT_EQ(w->lblReprocessar->text(), AvisoMesReprocessar(3));
  EscolheMes(*w, 4);
  EXPECT_TRUE(w->lblReprocessar->isHidden());
}

// With ORB_CAPTURA naming a folder (and a real display), saves how the browse looks.
TEST_F(BrowseTeste, Captura) {
  const QString pasta = qEnvironmentVariable("ORB_CAPTURA");
  if (pasta.isEmpty()) GTEST_SKIP() << "ORB_CAPTURA not set";
  Posta("00001", "00001", livro::kCaixa, livro::kVendas, 1500.75, "00002", "VENDA CONFORME NF 4711");
  Posta("00001", "00002", livro::kAluguel, livro::kCaixa, 800, "00001", "ALUGUEL DE MARCO");
  Posta("00002", "00003", livro::kBanco, livro::kCaixa, 250.1);
  Posta("00003", "00004", livro::kFornecedores, livro::kBanco, 12345.67, "00000",
        QString(70, 'X'));
  auto w = Abre();
  w->resize(900, 560);
  EscolheMes(*w, 4);  // reached from another month of the year, as a user goes back to it
  QCoreApplication::processEvents();
  EscolheMes(*w, 3);
  QCoreApplication::processEvents();
  w->grab().save(QDir(pasta).filePath("lancamentos_con.png"));
}

}  // namespace
