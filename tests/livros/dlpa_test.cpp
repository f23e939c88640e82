#include "journal/saldos.h"
#include "platform/ui/scoped_responder.h"
#include "livros/custprevconfig.h"
#include "livros/dlpa_layout.h"
#include "livros/dlpaconfig.h"
#include "tests/common/avisos.h"
#include "tests/common/captura.h"
#include "tests/livros/dre2_teste.h"
#include "tests/livros/falha_teste.h"
#include "uikit/dateedit.h"
#include "uikit/kitmaskedits.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

namespace ui = platform::ui;


class DlpaTest : public TDemonstracaoTeste {
 protected:
  bool LivroCopiado() const override { return true; }
  void SetUp() override {
    TDemonstracaoTeste::SetUp();
    if (IsSkipped()) return;
    RegistraLayoutDLPA(CriaLayoutDLPA);
    Grava("CGDL", {}, {}, {"CODIGO", "DESCRICAO"}, {"001", "DESTINACOES DO LUCRO"});
    Grava("CGHL", {}, {}, {"CODGRUPO", "CODIGO", "DESCRICAO"}, {"001", "001", "DIVIDENDOS PAGOS"});
    // A history under a group that does not exist.
    Grava("CGHL", {}, {}, {"CODGRUPO", "CODIGO", "DESCRICAO"}, {"009", "002", "RESERVA LEGAL"});
    Grava("CGHP", livro::kEmpresa, {}, {"CODIGO", "NOME", "TPCOMPL", "HISTDLPA"},
          {"00010", "DIVIDENDOS", "2", "001"});
    Grava("CGHP", livro::kEmpresa, {}, {"CODIGO", "NOME", "TPCOMPL", "HISTDLPA"},
          {"00011", "RESERVA", "2", "002"});
    // Jan: a sale closed into the accumulated profits (closing history, not mapped).
    Posta(1, "00001", livro::kCaixa, livro::kVendas, 100000);
    Encerra(1, false);
    // Feb: dividends under a mapped history, a reserve under the orphan one.
    Posta(2, "00001", livro::kLucros, livro::kCaixa, 30000, "00010");
    Posta(2, "00002", livro::kLucros, livro::kCaixa, 4000, "00011");
  }
  // The dialog on the DLPA page, January to February.
  TPaginaDLPA* AbrePagina() {
    dialogo_.reset(TfrmCustPrevConfig::Cria(nullptr));
    if (!dialogo_) return nullptr;
    dialogo_->MostraPagina(pgDLPA, "LUCROS / PREJUÍZOS ACUM.", 330, 375, 1039);
    auto* p = dynamic_cast<TPaginaDLPA*>(dialogo_->PaginaAtual());
    if (!p) return nullptr;
    p->LPdteMesIni->SetText("01/01/2025");
    p->LPdteMesFim->SetText("28/02/2025");
    return p;
  }
  void TearDown() override {
    dialogo_.reset();
    TDemonstracaoTeste::TearDown();
  }
  std::unique_ptr<TfrmCustPrevConfig> dialogo_;

  static TDadosDLPA Dados(int ini, int fim) {
    TDadosDLPA d;
    d.empresa = livro::kEmpresa;
    d.ano = livro::kAno;
    d.mesIni = ini;
    d.mesFim = fim;
    d.arquivoHistoricos = ArquivoHistoricosDLPA(livro::kEmpresa, 1);
    d.saldoInicial = SaldoInicialDLPA(livro::kEmpresa, livro::kAno, ini);
    return d;
  }
  // The ledger of the accumulated-results accounts at the end of the month (ordinary
  // movement and monthly closings).
  static qint64 Razao(int mes) {
    TGruposConta g;
    CarregaGruposConta(livro::kEmpresa, livro::kAno, g);
    TZrTable s;
    EXPECT_TRUE(AbreSaldos(s, livro::kEmpresa, livro::kAno));
    qint64 total = 0;
    for (const QString& c : {livro::kLucros, livro::kPrejuizos}) {
      TSaldoMes m;
      SaldoContaMes(c, mes, msSemAnual, m, g, s);
      total += Centavos(m.SaldoAtual);
    }
    return total;
  }
};

TEST_F(DlpaTest, FinalBalanceEqualsTheLedgerWithUnmappedMovementOnTheResidualLine) {
  struct Caso {
    int ini, fim;
  } casos[] = {{1, 2}, {2, 2}, {1, 1}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(QString("%1-%2").arg(c.ini).arg(c.fim).toStdString());
    const TDadosDLPA d = Dados(c.ini, c.fim);
    const TApuracaoDLPA a = ApuraDLPA(d);
    EXPECT_EQ(a.saldoFinal, Razao(c.fim));
    EXPECT_EQ(d.saldoInicial, c.ini == 1 ? 0 : Razao(c.ini - 1));
  }
  const TApuracaoDLPA a = ApuraDLPA(Dados(1, 2));
  ASSERT_EQ(a.grupos.size(), 1u);
  ASSERT_EQ(a.grupos[0].historicos.size(), 1u);
  EXPECT_EQ(a.grupos[0].historicos[0].valor, -30000);
  // The January closing (100000) and the orphan reserve (-4000) are not mapped.
  EXPECT_EQ(a.residual, 100000 - 4000);
  EXPECT_EQ(a.saldoFinal, 66000);
  EXPECT_EQ(HistoricosSemGrupoDLPA(), QStringList{"002 - RESERVA LEGAL (GRUPO 009)"});
}

TEST_F(DlpaTest, ConsolidatedCountsOnlyTheAnnualClosing) {
  TDadosDLPA d = Dados(1, 2);
  d.consolidado = true;
  const TApuracaoDLPA a = ApuraDLPA(d);
  EXPECT_TRUE(a.grupos.empty());
  EXPECT_EQ(a.residual, 0);
  EXPECT_EQ(a.saldoFinal, d.saldoInicial);
}

TEST_F(DlpaTest, PageIssuesTheStatementReadBackFromThePdf) {
  TPaginaDLPA* p = AbrePagina();
  ASSERT_NE(p, nullptr);
  p->LPedtNumPag->SetText("0007");
  p->Ok();
  ASSERT_EQ(Preview().previews, 1);
  const QString t = TextoDoRelatorio();
  EsperaTextos(t, {"DEMONSTRACAO DE LUCROS / PREJUIZOS ACUMULADOS - 28/02/2025", "FOLHA: 0007",
                   "SALDO ANTERIOR DE LUCROS ACUMULADOS", "DESTINACOES DO LUCRO", "DIVIDENDOS PAGOS",
                   "(300,00)"});
  EXPECT_TRUE(t.contains(TextoResidualDLPA()));
  EXPECT_TRUE(t.contains("960,00"));
  EXPECT_TRUE(t.contains("LUCROS ACUMULADOS"));
  EXPECT_TRUE(t.contains("660,00"));
  EXPECT_FALSE(t.contains("RESERVA LEGAL"));
}

// Without its accounts the statement would print every balance as zero while the balance
// sheet shows the accumulated profits: it says what is missing and prints nothing.
TEST_F(DlpaTest, NoAccountsOfTheStatementRefusesToPrint) {
  const QDir ano(DiretorioDados + livro::kEmpresa + "/" + livro::kAno);
  for (const QString& f : ano.entryList({"CGDX.*", "cgdx.*"}, QDir::Files))
    ASSERT_TRUE(QFile::remove(ano.filePath(f))) << f.toStdString();
  EXPECT_EQ(ContasDLPA(livro::kEmpresa, livro::kAno), 0);
  TPaginaDLPA* p = AbrePagina();
  ASSERT_NE(p, nullptr);
  ui::ScopedResponder r(Falha);
  r.Expect(ui::mrOk).WithCaption("Atenção !").WithTextContaining(
      QString::fromUtf8("Nenhuma conta de lucros ou prejuízos acumulados foi associada à D.L.P.A."));
  p->Ok();
  EXPECT_EQ(r.Pending(), 0);
  EXPECT_EQ(Preview().previews, 0);
}

// "Sequência do Diário" continues the journal: a page field that is not a sheet number is
// refused; past 9999 the sheet is 10000 and DIARIO_PAG holds "****", refused by the next run.
TEST_F(DlpaTest, JournalSequenceRefusesAFieldThatIsNoSheetNumber) {
  GravaCampoEmpresa("DIARIO_PAG", "0010");
  TPaginaDLPA* p = AbrePagina();
  ASSERT_NE(p, nullptr);
  p->LPcmbPag->setCurrentIndex(1);
  p->LPcmbPagChange();
  EXPECT_EQ(p->LPedtNumPag->Text(), "0010");
  Preview().exporta = true;
  for (const char* pagina : {"12a", "", "****"}) {
    p->LPedtNumPag->SetText(pagina);
    ui::ScopedResponder r(Falha);
    r.Expect(ui::mrOk).WithText(QString(pagina) == "****"
                                    ? RecusaLimiteFolhas(pagina)
                                    : QStringLiteral("Informe o número da página corretamente."));
    p->Ok();
    EXPECT_EQ(r.Pending(), 0) << pagina;
    EXPECT_EQ(Preview().previews, 0) << pagina;
    EXPECT_EQ(CampoEmpresa("DIARIO_PAG"), "0010") << pagina;
  }
  p->LPedtNumPag->SetText("9999");
  p->Ok();
  ASSERT_EQ(Preview().previews, 1);
  EXPECT_TRUE(TextoDoRelatorio().contains("FOLHA: 10000")) << TextoDoRelatorio().toStdString();
  EXPECT_EQ(CampoEmpresa("DIARIO_PAG"), "****");
  ui::ScopedResponder r(Falha);
  r.Expect(ui::mrOk).WithText(RecusaLimiteFolhas("****"));  // says what to type
  p->LPedtNumPag->SetText(CampoEmpresa("DIARIO_PAG"));
  p->Ok();
  EXPECT_EQ(r.Pending(), 0);
  EXPECT_EQ(Preview().previews, 1);
}

// The signature block: the accountant's and the partners' lines each only when ticked.
TEST_F(DlpaTest, SignaturesPrintOnlyWhenTicked) {
  {
    TZrTable gesr;  // the people register, at the root of the data tree
    ASSERT_TRUE(AbreArquivo(gesr, "GESR", "", "", "", true, false, true));
    for (const auto& [codigo, nome] :
         {std::pair{"C01", "CONTADOR DE TESTE"}, std::pair{"S01", "SOCIO DE TESTE"}}) {
      gesr.Append();
      gesr.FieldByName("CODIGO")->SetAsString(codigo);
      gesr.FieldByName("NOME")->SetAsString(nome);
      gesr.Post();
    }
  }
  Grava("CGSO", livro::kEmpresa, {}, {"CODIGO"}, {"S01"});
  GravaCampoEmpresa("CONTADOR", "C01");
  for (const auto& [contador, socios] : {std::pair{true, false}, std::pair{false, true}}) {
    TPaginaDLPA* p = AbrePagina();
    ASSERT_NE(p, nullptr);
    p->LPckbCont->setChecked(contador);
    p->LPckbSoc->setChecked(socios);
    p->Ok();
    const QString t = TextoDoRelatorio();
    EXPECT_EQ(t.contains("CONTADOR DE TESTE"), contador) << t.toStdString();
    EXPECT_EQ(t.contains("SOCIO DE TESTE"), socios) << t.toStdString();
  }
}

TEST_F(DlpaTest, GroupsListingShowsHistoriesUnderAMissingGroup) {
  auto r = CriaListagemGruposDLPA("001", "999", true, livro::kEmpresa);
  ProcessaPreview(*r);
  const QString t = TextoDoRelatorio();
  EXPECT_TRUE(t.contains("PELMARO SISTEMAS"));
  EXPECT_TRUE(t.contains("CONFIGURACAO DA DEMONSTRACAO DE LUCROS / PREJUIZOS ACUMULADOS"));
  EXPECT_TRUE(t.contains("DIVIDENDOS PAGOS"));
  EXPECT_TRUE(t.contains("2 - OPCIONAL"));
  EXPECT_TRUE(t.contains("002 - RESERVA LEGAL (GRUPO 009)"));
}

// A typed group or history code that exists asks the DLPA configuration's own question; No
// keeps the focus in the code.
TEST_F(DlpaTest, CodigoExistentePerguntaSeAltera) {
  TfrmDLPAConfigCon grupos;
  TfrmDLPAHistCon hists;
  for (TfrmPadraoManut* browse : std::initializer_list<TfrmPadraoManut*>{&grupos, &hists}) {
    ui::ScopedResponder r([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    r.ExpectDialog([&](QDialog& dlg) {
      auto& cad = dynamic_cast<TfrmPadraoCad&>(dlg);
      cad.show();
      QCoreApplication::processEvents();
      cad.dbedtCodigo->setFocus();
      QTest::keyClicks(cad.dbedtCodigo, "1");
      r.Expect(ui::mrNo)
          .WithCaption("Atenção !")
          .WithText("Este código já existe. Deseja alterá-lo ?");
      EXPECT_FALSE(cad.dbedtCodigoExit());
      return int(QDialog::Rejected);
    });
    browse->mnuIncluir->trigger();
  }
}

// A reversed range clicked through the groups listing's OK: its own box, once.
TEST_F(DlpaTest, AReversedGroupRangeIsRefusedOnceInTheListingsOwnWords) {
  TfrmDLPAConfigCon grupos;
  grupos.show();
  QApplication::setActiveWindow(&grupos);
  grupos.mnuRelatorioClick();
  grupos.dbcboCodIni->setCurrentText("009");
  grupos.dbcboCodFim->setCurrentText("001");
  teste::TAvisos avisos;
  QTest::mouseClick(grupos.bbtnOkRel, Qt::LeftButton);
  EXPECT_EQ(avisos.textos, QStringList{"Intervalo inválido !"});
}

TEST_F(DlpaTest, CapturaDlpa) {
  if (qEnvironmentVariable("ORB_CAPTURA").isEmpty()) GTEST_SKIP() << "ORB_CAPTURA not set";
  auto salva = [](QWidget& w, const char* nome) {
    CapturaJanelaTeste(w, nome);
    w.hide();
  };
  auto* grupos = new TfrmDLPAConfigCon;
  grupos->resize(560, 360);
  salva(*grupos, "dlpa_grupos");
  grupos->close();
  auto* hist = new TfrmDLPAHistCon;
  hist->resize(560, 360);
  salva(*hist, "dlpa_historicos");
  hist->close();
  std::unique_ptr<TfrmCustPrevConfig> dlg(TfrmCustPrevConfig::Cria(nullptr));
  ASSERT_NE(dlg, nullptr);
  dlg->MostraPagina(pgDLPA, "LUCROS / PREJUÍZOS ACUM.", 330, 375, 1039);
  salva(*dlg, "dlpa_pagina");
}
