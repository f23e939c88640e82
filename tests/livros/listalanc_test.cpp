// The entries listing of a month: documents, entries and totals as the PDF export reads back,
// a document whose month waits for its reprocessing, the reduced codes, the DLPA option, the
// heading repeated over a page break, and the journal browse's command.
#include "livros/listalanc.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QDir>
#include <QRegularExpression>

#include "journal/lancamentos_con.h"
#include "journal/postagem.h"
#include "platform/ui/scoped_responder.h"
#include "tests/common/qstring_printer.h"
#include "tests/livros/relatorio_teste.h"
#include "uikit/kitmaskedits.h"

using namespace platform::ui;

namespace {

void ListaLancFalha(const QString& m) {
  ADD_FAILURE() << m.toStdString();
}

class ListaLanc : public TRelatorioTeste {
 protected:
  bool LivroCopiado() const override { return true; }
  void Posta(const QString& doc, const QString& lanc, const QString& deb, const QString& cred,
             double valor, const QString& codHist = "00000", const QString& hist = {},
             bool atualiza = true, int dia = 10) {
    TContextoMes c = Contexto(3);
    c.AtualizaDerivados = atualiza;
    auto mes = AbreMes(c);
    GravaLancamento(*mes, Novo(doc, lanc, deb, cred, valor, dia, codHist, hist));
  }
  TOrigemListagemLanc Origem(const QString& indice = {}) {
    auto mes = AbreMes(3);
    if (!indice.isEmpty()) mes->Lancamentos().SetIndexName(indice);
    return OrigemDoMes(*mes, indice, "03 - Março", "2025");
  }
  // Runs the dialog's OK with the options given and answers the listing's text.
  QString Lista(const TOpcoesListagemLanc& o, const TOrigemListagemLanc& origem) {
    TfrmLancamentosContabeisRelOpc dlg(origem);
    dlg.docIni->SetText(o.DocIni);
    dlg.docFim->SetText(o.DocFim);
    dlg.ckbCodRed->setChecked(o.CodigoReduzido);
    dlg.ckbDLPA->setChecked(o.SomenteDLPA);
    dlg.ckbSaltaPag->setChecked(o.SaltaPagina);
    dlg.bbtnOKClick();
    EXPECT_TRUE(dlg.bbtnOK->isEnabled());
    return TextoDoRelatorio();
  }
  QString Lista(const TOpcoesListagemLanc& o = {}) { return Lista(o, Origem()); }
  static std::string Linha(const QString& texto, const QString& comeco) {
    for (const QString& l : texto.split('\n'))
      if (l.trimmed().startsWith(comeco)) return l.simplified().toStdString();
    return {};
  }
  // Lines that begin with the text (a document's heading, not its totals).
  static int Conta(const QString& texto, const QString& comeco) {
    int n = 0;
    for (const QString& l : texto.split('\n')) n += l.trimmed().startsWith(comeco);
    return n;
  }
};

TEST(ListaLancTextos, TitleHistoryAndAccounts) {
  EXPECT_EQ(TituloListagemLanc("03 - Março", "2025"), "LISTAGEM DE LANCAMENTOS  -  REF.:  MARçO/2025");
  EXPECT_EQ(TituloListagemLanc("01 - Janeiro", "2024"),
            "LISTAGEM DE LANCAMENTOS  -  REF.:  JANEIRO/2024");
  TDadosListagemLanc d;
  d.NomesHistoricos["00001"] = "PAGTO CONFORME NF";
  TLancListagem l;
  l.CODHIST = "00001";
  l.HIST = "NF 1";
  EXPECT_EQ(HistoricoListagemLanc(d, l), "00001-PAGTO CONFORME NF NF 1");
  l.CODHIST = "00009";
  EXPECT_EQ(HistoricoListagemLanc(d, l), "00009 NF 1");
  l.DEB = "1101010001";
  l.CRE_ACE = "012";
  l.CRE_AUX = "00003";
  EXPECT_EQ(ContaListagemLanc(l, false, false), "1101010001");
  EXPECT_EQ(ContaListagemLanc(l, false, true), ".");  // no reduced code
  EXPECT_EQ(ContaListagemLanc(l, true, true), "012.00003");
}

TEST_F(ListaLanc, DocumentsEntriesAndTotals) {
  Posta("00001", "00001", livro::kCaixa, livro::kVendas, 1234.56, "00001", "NF 1", true, 5);
  Posta("00001", "00002", livro::kBanco, livro::kVendas, 0.44, "00002", "CLIENTE X", true, 7);
  Posta("00002", "00003", livro::kAluguel, {}, 300);
  Posta("00003", "00004", livro::kAluguel, livro::kCaixa, 10);  // outside the range
  TOpcoesListagemLanc o;
  o.DocFim = "00002";
  const QString t = Lista(o);
  EXPECT_TRUE(t.contains("LISTAGEM DE LANCAMENTOS - REF.: MARçO/2025") ||
              t.simplified().contains("LISTAGEM DE LANCAMENTOS - REF.: MARçO/2025"))
      << t.toStdString();
  EXPECT_TRUE(t.contains("PAG.:1")) << t.toStdString();
  EXPECT_EQ(Linha(t, "EMPRESA:").substr(0, 30), "EMPRESA: 0001 - EMPRESA TESTE ");
  EXPECT_EQ(Linha(t, "DOCUMENTO : 00001"), "DOCUMENTO : 00001");
  EXPECT_EQ(Linha(t, "LANC."),
            "LANC. DIA DEBITO CREDITO VALOR HISTORICO E COMPLEMENTO");
  EXPECT_EQ(Linha(t, "00001"), "00001 05 1101010001 3101010001 1.234,56 00001-PAGTO CONFORME NF NF 1");
  EXPECT_EQ(Linha(t, "00002 07"), "00002 07 1101020001 3101010001 0,44 00002-RECEBIMENTO DE CLIENTE X");
  EXPECT_EQ(Linha(t, "00003 10"), "00003 10 4101010001 300,00 00000");
  EXPECT_FALSE(t.contains("DOCUMENTO : 00003"));
  // The totals of each document: informed, debit, credit, calculated, kind.
  const QStringList linhas = t.split('\n');
  QStringList totais;
  for (int i = 0; i < linhas.size(); ++i)
    if (linhas[i].contains("TOTAIS DO DOCUMENTO :")) {
      EXPECT_TRUE(linhas[i + 1].simplified().startsWith("VLR INFORMADO VLR A DEBITO VLR A CREDITO"))
          << linhas[i + 1].toStdString();
      totais << linhas[i].simplified() + " | " + linhas[i + 2].simplified();
    }
  EXPECT_EQ(totais, QStringList({"TOTAIS DO DOCUMENTO : 00001 | 0,00 1.235,00 1.235,00 1.235,00 SIMPLES",
                                 "TOTAIS DO DOCUMENTO : 00002 | 0,00 300,00 0,00 300,00 DOBRADA"}));
}

// The month's derived tables wait for the reprocessing (layout.ini Atualizacao not "0"): the
// entries are in CGLA only, and the listing still shows them with their sums.
TEST_F(ListaLanc, DocumentWaitingForReprocessingIsListed) {
  Posta("00001", "00001", livro::kCaixa, livro::kVendas, 50);
  Posta("00007", "00002", livro::kCaixa, livro::kVendas, 20.10, "00000", "PENDENTE", false);
  Posta("00007", "00003", livro::kBanco, livro::kVendas, 0.20, "00000", "PENDENTE", false);
  ASSERT_EQ(livro::LeDerivados(3).totais.count("00007"), 0u);  // no totals row yet
  const QString t = Lista();
  EXPECT_EQ(Linha(t, "DOCUMENTO : 00007"), "DOCUMENTO : 00007");
  EXPECT_EQ(Linha(t, "00002 10"), "00002 10 1101010001 3101010001 20,10 00000 PENDENTE");
  EXPECT_EQ(Linha(t, "TOTAIS DO DOCUMENTO : 00007"), "TOTAIS DO DOCUMENTO : 00007");
  const TDadosListagemLanc d = LeListagemLancamentos(Origem(), {});
  ASSERT_EQ(d.Documentos.size(), 2u);
  EXPECT_EQ(d.Documentos[1].SOMAVALCAL, 2030);
  EXPECT_EQ(d.Documentos[1].SOMAVALDEB, 2030);
  EXPECT_EQ(d.Documentos[1].PARTIDA, "S");
}

TEST_F(ListaLanc, ReducedCodesAndGridOrder) {
  TGravacaoLancamento g = Novo("00001", "00001", livro::kCaixa, livro::kVendas, 10, 20);
  g.Lancamento.DEB_ACE = "012";
  g.Lancamento.DEB_AUX = "00034";
  auto mes = AbreMes(3);
  GravaLancamento(*mes, g);
  GravaLancamento(*mes, Novo("00001", "00002", livro::kBanco, livro::kVendas, 20, 3));
  TOpcoesListagemLanc o;
  o.CodigoReduzido = true;
  const QString t = Lista(o);
  EXPECT_EQ(Linha(t, "00001 20"), "00001 20 012.00034 . 10,00 00000");
  EXPECT_EQ(Linha(t, "00002 03"), "00002 03 . . 20,00 00000");
  // Sorted by date in the grid: within the document the entries follow the date.
  const TDadosListagemLanc d = LeListagemLancamentos(Origem("CGLAF"), {});
  ASSERT_EQ(d.Documentos.size(), 1u);
  ASSERT_EQ(d.Documentos[0].Lancamentos.size(), 2u);
  EXPECT_EQ(d.Documentos[0].Lancamentos[0].LANC, "00002");
  EXPECT_EQ(LeListagemLancamentos(Origem(), {}).Documentos[0].Lancamentos[0].LANC, "00001");
}

TEST_F(ListaLanc, DlpaOptionListsOnlyTiedEntriesWithoutTotals) {
  {
    TZrTable hl;
    ASSERT_TRUE(AbreArquivo(hl, "CGHL", {}, {}, {}, false, false, true));
    hl.Append();
    hl.FieldByName("CODIGO")->SetAsString("007");
    hl.FieldByName("DESCRICAO")->SetAsString("DIVIDENDOS PROPOSTOS");
    hl.Post();
    TZrTable hp;
    ASSERT_TRUE(AbreArquivo(hp, "CGHP", livro::kEmpresa, {}, {}, false, false, true));
    ASSERT_TRUE(hp.LocalizaChave({"00002"}));
    hp.Edit();
    hp.FieldByName("HISTDLPA")->SetAsString("007");
    hp.Post();
  }
  Posta("00001", "00001", livro::kCaixa, livro::kVendas, 10, "00001", "SEM DLPA");
  Posta("00001", "00002", livro::kResultado, livro::kCaixa, 25, "00002", "COM DLPA");
  Posta("00002", "00003", livro::kCaixa, livro::kVendas, 30, "00001", "OUTRO");
  TOpcoesListagemLanc o;
  o.SomenteDLPA = true;
  const QString t = Lista(o);
  EXPECT_TRUE(t.contains("CODIGO E HISTORICO DLPA"));
  EXPECT_EQ(Linha(t, "00002 10"), "00002 10 5000000000 1101010001 25,00 00002-RECEBIMENTO DE COM DLPA");
  EXPECT_EQ(Linha(t, "007"), "007 DIVIDENDOS PROPOSTOS");
  EXPECT_FALSE(t.contains("SEM DLPA"));
  EXPECT_FALSE(t.contains("DOCUMENTO : 00002"));  // nothing of it is tied to the DLPA
  EXPECT_FALSE(t.contains("TOTAIS DO DOCUMENTO"));
}

TEST_F(ListaLanc, LongDocumentRepeatsItsHeadingOnTheNextPage) {
  for (int i = 1; i <= 90; ++i)
    Posta("00001", QString::number(i).rightJustified(5, '0'), livro::kCaixa, livro::kVendas, i);
  Posta("00002", "00091", livro::kCaixa, livro::kVendas, 1);
  const QString t = Lista();
  const QStringList paginas = t.split('\f', Qt::SkipEmptyParts);
  ASSERT_GE(paginas.size(), 2);
  EXPECT_TRUE(paginas[1].contains("PAG.:2"));
  // The first page brings the document's own heading, the second repeats it above the rest.
  EXPECT_EQ(Conta(paginas[0], "DOCUMENTO : 00001"), 1);
  EXPECT_EQ(Conta(paginas[1], "DOCUMENTO : 00001"), 1);
  EXPECT_LT(paginas[1].indexOf("DOCUMENTO : 00001"), paginas[1].indexOf("00090"));
  EXPECT_EQ(Conta(t, "DOCUMENTO : 00002"), 1);
  EXPECT_EQ(t.count("TOTAIS DO DOCUMENTO : 00001"), 1);
}

TEST_F(ListaLanc, PageBreakPerDocument) {
  for (const char* doc : {"00001", "00002", "00003"})
    Posta(doc, doc, livro::kCaixa, livro::kVendas, 5);
  TOpcoesListagemLanc o;
  o.SaltaPagina = true;
  const QStringList paginas = Lista(o).split('\f', Qt::SkipEmptyParts);
  ASSERT_EQ(paginas.size(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Conta(paginas[i], "DOCUMENTO :"), 1) << i;
    EXPECT_TRUE(paginas[i].contains(QStringLiteral("DOCUMENTO : 0000%1").arg(i + 1)));
  }
  EXPECT_EQ(Preview().paginas, 3);
}

// The document range is bound as parameters: a quote in it is only text.
TEST_F(ListaLanc, RangeWithAQuoteIsOnlyAValue) {
  Posta("00001", "00001", livro::kCaixa, livro::kVendas, 5);
  TOpcoesListagemLanc o;
  o.DocIni = "0' OR '1'='1";
  o.DocFim = "00000";
  EXPECT_TRUE(LeListagemLancamentos(Origem(), o).Documentos.empty());
  o.DocIni = "00001";
  o.DocFim = "00001'";
  EXPECT_EQ(LeListagemLancamentos(Origem(), o).Documentos.size(), 1u);
}

TEST_F(ListaLanc, DocumentFieldsAreZeroFilled) {
  TfrmLancamentosContabeisRelOpc dlg(Origem());
  EXPECT_EQ(dlg.windowTitle(), "Listagem de Lançamentos");
  EXPECT_EQ(dlg.docIni->Text(), "00001");
  EXPECT_EQ(dlg.docFim->Text(), "99999");
  dlg.docIni->SetText("12");
  dlg.docExit(dlg.docIni);
  EXPECT_EQ(dlg.docIni->Text(), "00012");
  dlg.docFim->SetText("345");
  EXPECT_EQ(dlg.Opcoes().DocFim, "00345");
}

TEST_F(ListaLanc, BrowseCommandChecksTheMonthThenOpensTheListing) {
  Posta("00001", "00001", livro::kCaixa, livro::kVendas, 5);
  int chamadas = 0;
  const auto anterior = AbreListagemLancamentos;
  AbreListagemLancamentos = [&](TfrmLancamentosContabeisCon& b) {
    ++chamadas;
    EXPECT_EQ(OrigemDoBrowse(b).TextoMes, b.cbxMes->currentText());
  };
  {
    TfrmLancamentosContabeisCon w;
    EXPECT_TRUE(w.mnuRelatorio->isEnabled());
    {
      ScopedResponder r(ListaLancFalha);
      r.Expect(mrOk)
          .WithText("Selecione o mês antes de realizar esta operação !")
          .WithCaption("Atenção !");
      w.mnuRelatorio->trigger();
    }
    w.cbxMes->setCurrentIndex(1);  // February: no entries
    ASSERT_NE(w.Mes(), nullptr);
    {
      ScopedResponder r(ListaLancFalha);
      r.Expect(mrOk)
          .WithText("Não existem lançamentos para serem listados.")
          .WithCaption("Informação!");
      w.mnuRelatorio->trigger();
    }
    EXPECT_EQ(chamadas, 0);
    w.cbxMes->setCurrentIndex(2);
    w.mnuRelatorio->trigger();
    EXPECT_EQ(chamadas, 1);
  }
  AbreListagemLancamentos = anterior;
}

TEST_F(ListaLanc, Captura) {
  const QString pasta = qEnvironmentVariable("ORB_CAPTURA");
  if (pasta.isEmpty()) GTEST_SKIP() << "ORB_CAPTURA not set";
  TfrmLancamentosContabeisRelOpc dlg(Origem());
  dlg.show();
  QApplication::processEvents();
  dlg.grab().save(QDir(pasta).filePath("listagem_lancamentos.png"));
  // The listing itself, to be looked at as a page.
  Posta("00001", "00001", livro::kCaixa, livro::kVendas, 1234.56, "00001", "NF 1", true, 5);
  Posta("00001", "00002", livro::kBanco, livro::kVendas, 0.44, "00002", "CLIENTE X", true, 7);
  Posta("00002", "00003", livro::kAluguel, {}, 300);
  Lista();
  QFile::remove(QDir(pasta).filePath("listagem_lancamentos.pdf"));
  QFile::copy(Preview().arquivo, QDir(pasta).filePath("listagem_lancamentos.pdf"));
}

}  // namespace
