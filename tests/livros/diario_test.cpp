#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include "platform/dbe/query.h"
#include "livros/custprevconfig.h"
#include "livros/diario.h"
#include "livros/diario_layout.h"
#include "tests/livros/falha_teste.h"
#include "tests/common/pagina_a_pagina.h"
#include "tests/livros/relatorio_teste.h"
#include "uikit/dateedit.h"
#include "uikit/kitmaskedits.h"

using platform::ui::mrOk;
using platform::ui::ScopedResponder;
using relatorio::Espacado;

namespace {

int Ocorrencias(const QString& texto, const QRegularExpression& re) {
  int n = 0;
  for (auto it = re.globalMatch(texto); it.hasNext(); it.next()) ++n;
  return n;
}

TEST(QuebraHistorico, CorteDuroACadaWMenosUmCaracteres) {
  const struct {
    const char* texto;
    int w;
    const char* esperado;
  } casos[] = {
      {"abcdef", 3, "ab\ncd\nef"},
      {"abcd", 3, "ab\ncd"},
      {"abcdefghijk", 10, "abcdefghi\njk"},
      {"  abc  ", 10, "abc"},
      {"", 5, ""},
  };
  for (const auto& c : casos) EXPECT_EQ(QuebraHistorico(c.texto, c.w), c.esperado) << c.texto;
}

TEST(LinhasZ, DiagonalEntreAsBarras) {
  EXPECT_EQ(LinhasZ(5, 1), QStringList({"*****"}));
  EXPECT_EQ(LinhasZ(6, 2), QStringList({"***", "   **"}));
  EXPECT_EQ(LinhasZ(7, 3), QStringList({"***", "   *", "    ***"}));
  EXPECT_TRUE(LinhasZ(10, 0).isEmpty());
  // wide: the bottom bar ends at or one column short of the right edge
  for (const QString& l : LinhasZ(60, 20)) EXPECT_LE(l.size(), 60);
  EXPECT_GE(LinhasZ(60, 20).last().size(), 59);
}

class Diario : public TRelatorioTeste {
 protected:
  bool LivroCopiado() const override { return true; }
  void SetUp() override {
    TRelatorioTeste::SetUp();
    if (IsSkipped()) return;
    RegistraPaginaDiario();
    GravaCampoEmpresa("DIARIO_PAG", "0010");
    // January: two identical entries (one imported twice) and one more; February: nothing;
    // March: one entry with a long history and one with a credit account only.
    Movimento(1, "00001", 5, livro::kCaixa, livro::kVendas, 100.50, "VENDA A VISTA");
    Movimento(1, "00001", 5, livro::kCaixa, livro::kVendas, 100.50, "VENDA A VISTA");
    Movimento(1, "00002", 20, livro::kAluguel, livro::kBanco, 1234.56, "ALUGUEL DE JANEIRO");
    Movimento(3, "00001", 2, livro::kBanco, livro::kCaixa, 10.00,
              QString("DEPOSITO ").repeated(12));
    Movimento(3, "00002", 3, {}, livro::kVendas, 7.25, "SO CREDITO");
    dlg.reset(TfrmCustPrevConfig::Cria(nullptr));
    ASSERT_TRUE(dlg);
    dlg->MostraPagina(pgDiario, "LIVRO DIÁRIO", 330, 343, 1030);
    p = static_cast<TPaginaDiario*>(dlg->PaginaNumero(pgDiario));
  }
  void Datas(const QDate& ini, const QDate& fim) {
    p->LDDataIni->SetDate(ini);
    p->LDDataFim->SetDate(fim);
  }
  static int LinhasCGMM00() {
    TZrTable t;
    if (!AbreArquivo(t, "CGMM", livro::kEmpresa, livro::kAno, "00", false, false, true)) return -1;
    int n = 0;
    for (t.First(); !t.Eof(); t.Next()) ++n;
    return n;
  }

  std::unique_ptr<TfrmCustPrevConfig> dlg;
  TPaginaDiario* p = nullptr;
};

TEST_F(Diario, TrimestreNoPdfComMesSemMovimentoTotaisEFolhas) {
  Datas(QDate(2025, 1, 1), QDate(2025, 3, 31));
  p->bbtnOK->click();
  ASSERT_EQ(Preview().previews, 1);
  const QString texto = TextoDoRelatorio();
  // one month a page (the history of March fits on one page): sheets 11, 12, 13
  EXPECT_EQ(Preview().paginas, 3) << texto.toStdString();
  for (int f : {11, 12, 13})
    EXPECT_TRUE(texto.contains(QRegularExpression(QString("FOLHA:\\s+%1\\b").arg(f)))) << f;
  EXPECT_FALSE(texto.contains(QRegularExpression("FOLHA:\\s+14\\b")));
  const QStringList paginas = texto.split('\f');
  ASSERT_GE(paginas.size(), 3);
  EXPECT_TRUE(paginas[0].contains(Espacado("D I A R I O G E R A L - JANEIRO DE 2025")));
  EXPECT_TRUE(paginas[1].contains(Espacado("D I A R I O G E R A L - FEVEREIRO DE 2025")));
  EXPECT_TRUE(paginas[2].contains(Espacado("D I A R I O G E R A L - MARCO DE 2025")));
  EXPECT_TRUE(paginas[0].contains("EMPRESA: 0001 - EMPRESA TESTE LTDA"));
  EXPECT_TRUE(paginas[1].contains(Espacado("S E M M O V I M E N T O")));
  EXPECT_FALSE(paginas[0].contains(Espacado("S E M M O V I M E N T O")));
  // both copies of the entry imported twice are in the book
  EXPECT_EQ(Ocorrencias(paginas[0], QRegularExpression("VENDA A VISTA")), 2);
  EXPECT_TRUE(paginas[0].contains("1.1.01.01.0001"));  // masked account
  // month totals: January 100,50 + 100,50 + 1.234,56 on both sides; February zero; March
  // 10,00 debit and 17,25 credit (the entry without a debit account counts once)
  auto totais = [&](const QString& pag) {
    const auto deb = Espacado("T O T A L A D E B I T O").match(pag);
    const auto cre = Espacado("T O T A L A C R E D I T O").match(pag);
    const QRegularExpression valor("([0-9.]+,[0-9]{2})");
    auto depois = [&](const QRegularExpressionMatch& m) {
      return m.hasMatch() ? valor.match(pag, m.capturedEnd()).captured(1) : QString();
    };
    return std::pair{depois(deb), depois(cre)};
  };
  EXPECT_EQ(totais(paginas[0]), std::pair(QString("1.435,56"), QString("1.435,56")));
  EXPECT_EQ(totais(paginas[1]), std::pair(QString("0,00"), QString("0,00")));
  EXPECT_EQ(totais(paginas[2]), std::pair(QString("10,00"), QString("17,25")));
  // the "Z" strikes out the blank space of each month
  for (const QString& pag : paginas.mid(0, 3)) EXPECT_TRUE(pag.contains("*****"));
  // a screen preview does not use up sheets
  EXPECT_EQ(CampoEmpresa("DIARIO_PAG"), "0010");
  EXPECT_EQ(p->LDedtPag->Text(), "0010");
  EXPECT_EQ(p->bbtnOK->text(), "&OK");
  EXPECT_TRUE(p->bbtnOK->isEnabled());
}

// Written page by page the journal is the file its whole page set made.
TEST_F(Diario, PaginaAPaginaOMesmoArquivoQueOConjuntoInteiro) {
  Datas(QDate(2025, 1, 1), QDate(2025, 3, 31));
  std::unique_ptr<TfrmLivroDiario> l = p->MontaLayout();
  ASSERT_TRUE(l);
  QTemporaryDir pasta;
  EXPECT_EQ(pagina_a_pagina::ComparaPdf(l->Relatorio(), pasta.path()), 3);
}

// Printed directly from the print dialog the journal goes out page by page, the same bytes.
TEST_F(Diario, ImpressaoDiretaPaginaAPaginaOsMesmosBytes) {
  Datas(QDate(2025, 1, 1), QDate(2025, 3, 31));
  std::unique_ptr<TfrmLivroDiario> l = p->MontaLayout();
  ASSERT_TRUE(l);
  QTemporaryDir pasta;
  EXPECT_EQ(pagina_a_pagina::ComparaImpressaoDireta(l->Relatorio(), pasta.path()), 3);
}

TEST_F(Diario, ExportarAvancaOContadorEAProximaEmissaoContinua) {
  Datas(QDate(2025, 1, 1), QDate(2025, 3, 31));
  Preview().exporta = true;
  p->bbtnOK->click();
  EXPECT_EQ(CampoEmpresa("DIARIO_PAG"), "0013");
  EXPECT_EQ(p->LDedtPag->Text(), "0013");
  p->bbtnOK->click();
  EXPECT_EQ(CampoEmpresa("DIARIO_PAG"), "0016");
  const QString texto = TextoDoRelatorio();
  EXPECT_TRUE(texto.contains(QRegularExpression("FOLHA:\\s+14\\b")));
  // CGMM00 keeps its one placeholder row
  EXPECT_EQ(LinhasCGMM00(), 1);
}

// The preview exports the pages it shows without a new run: the sheets are used up then.
TEST_F(Diario, ExportarDaPreviaAvancaOContador) {
  Datas(QDate(2025, 1, 1), QDate(2025, 3, 31));
  Preview().exportaPaginas = true;
  p->bbtnOK->click();
  EXPECT_EQ(CampoEmpresa("DIARIO_PAG"), "0013");
  EXPECT_EQ(p->LDedtPag->Text(), "0013");
}

TEST_F(Diario, SegundaExecucaoImprimeOsMesmosTotaisEFolhas) {
  Datas(QDate(2025, 1, 1), QDate(2025, 3, 31));
  std::unique_ptr<TfrmLivroDiario> l = p->MontaLayout();
  ASSERT_TRUE(l);
  auto itens = [&](const TPageSet& s) {
    QStringList v;
    for (const TPage& pg : s.Pages())
      for (const TPageItem& i : pg.Items)
        if (i.Source == "soma_deb" || i.Source == "soma_cred" || i.Source == "lblPagina")
          v << i.Text.trimmed();
    return v;
  };
  const QStringList primeira = itens(l->Relatorio().Prepare(TReportOutput::Screen));
  const QStringList segunda = itens(l->Relatorio().Prepare(TReportOutput::Screen));
  EXPECT_EQ(primeira, segunda);
  EXPECT_TRUE(primeira.contains("1.435,56")) << primeira.join('|').toStdString();
  EXPECT_EQ(l->TotalDebito(), 0);
}

TEST_F(Diario, MesesSemMovimentoUmaPaginaCadaEArquivoCriado) {
  Datas(QDate(2025, 4, 1), QDate(2025, 6, 30));
  p->bbtnOK->click();
  EXPECT_EQ(Preview().paginas, 3);
  const QString texto = TextoDoRelatorio();
  EXPECT_EQ(Ocorrencias(texto, Espacado("S E M M O V I M E N T O")), 3);
  EXPECT_TRUE(QFile::exists(d.dados + "/0001/2025/CGMM05.DBF"));
  EXPECT_EQ(LinhasCGMM00(), 1);
}

TEST_F(Diario, ChecagensDoOk) {
  struct Caso {
    QDate ini, fim;
    const char* mensagem;
  };
  const Caso casos[] = {
      {QDate(2024, 12, 1), QDate(2025, 1, 31), "Data deve estar no mesmo ano da empresa (2025)."},
      {QDate(2025, 1, 1), QDate(2026, 1, 31), "Data deve estar no mesmo ano da empresa (2025)."},
      {QDate(2025, 3, 1), QDate(2025, 1, 31), "Data inicial esta maior que data final."},
      // entries only outside the range of its one month
      {QDate(2025, 1, 6), QDate(2025, 1, 19), "Não há lançamentos no intervalo informado!"},
  };
  for (const Caso& c : casos) {
    Datas(c.ini, c.fim);
    ScopedResponder r(Falha);
    r.Expect(mrOk).WithCaption("Atenção!").WithText(c.mensagem);
    p->Ok();
    EXPECT_EQ(Preview().previews, 0) << c.mensagem;
    EXPECT_TRUE(p->bbtnOK->isEnabled());
  }
  // a blank last page is refused
  Datas(QDate(2025, 1, 1), QDate(2025, 1, 31));
  p->LDedtPag->SetText("");
  {
    ScopedResponder r(Falha);
    r.Expect(mrOk).WithCaption("Atenção!").WithText(
        "Informe o número da última página impressa do Livro Diário.");
    p->Ok();
  }
  // "Selecionar empresa" without a company
  p->LDedtPag->SetText("0010");
  p->rdgSelectEmp->click();
  p->LDDataIni->setEnabled(true);
  Datas(QDate(2025, 1, 1), QDate(2025, 1, 31));
  p->LDedtPag->SetText("0010");
  ScopedResponder r(Falha);
  r.Expect(mrOk).WithText("Selecione uma empresa antes de visualizar o relatorio.");
  p->Ok();
  EXPECT_EQ(Preview().previews, 0);
}

// A page field that is not a sheet number ("****" is what the counter holds past 9999) is
// refused: read as 0 it would restart the book at sheet 1 and rewrite DIARIO_PAG.
TEST_F(Diario, CampoDePaginaQueNaoEFolhaERecusado) {
  Datas(QDate(2025, 1, 1), QDate(2025, 1, 31));
  Preview().exporta = true;
  for (const char* pagina : {"12a", "", "****"}) {
    p->LDedtPag->SetText(pagina);
    ScopedResponder r(Falha);
    r.Expect(mrOk)
        .WithCaption("Atenção!")
        .WithText(QString(pagina) == "****"
                      ? RecusaLimiteFolhas(pagina)
                      : "Informe o número da última página impressa do Livro Diário.");
    p->Ok();
    EXPECT_EQ(r.Pending(), 0) << pagina;
    EXPECT_EQ(Preview().previews, 0) << pagina;
    EXPECT_EQ(CampoEmpresa("DIARIO_PAG"), "0010") << pagina;
  }
}

// Past 9999 the sheets keep their numbers: 10000 is printed, the counter is stored as "****"
// and the next run is refused instead of starting again at sheet 1.
TEST_F(Diario, AposAFolha9999VemA10000) {
  Datas(QDate(2025, 1, 1), QDate(2025, 1, 31));
  Preview().exporta = true;
  p->LDedtPag->SetText("9999");
  p->bbtnOK->click();
  ASSERT_EQ(Preview().previews, 1);
  EXPECT_TRUE(TextoDoRelatorio().contains(QRegularExpression("FOLHA:\\s+10000\\b")))
      << TextoDoRelatorio().toStdString();
  EXPECT_EQ(CampoEmpresa("DIARIO_PAG"), "****");
  EXPECT_EQ(p->LDedtPag->Text(), "****");
  {
    ScopedResponder r(Falha);
    r.Expect(mrOk).WithText(RecusaLimiteFolhas("****"));  // says what to type
    p->bbtnOK->click();
    EXPECT_EQ(r.Pending(), 0);
  }
  EXPECT_EQ(Preview().previews, 1);
  EXPECT_EQ(CampoEmpresa("DIARIO_PAG"), "****");
  // the last sheet typed in full continues the book: 10001 and on, no duplicate sheet
  p->LDedtPag->SetText("10000");
  p->bbtnOK->click();
  ASSERT_EQ(Preview().previews, 2);
  EXPECT_TRUE(TextoDoRelatorio().contains(QRegularExpression("FOLHA:\\s+10001\\b")))
      << TextoDoRelatorio().toStdString();
}

TEST_F(Diario, ClassificacaoENumeroDoLancamento) {
  EXPECT_FALSE(p->LDrdgNumLanc->isEnabled());
  p->LDcmbClassi->setCurrentIndex(1);
  EXPECT_TRUE(p->LDrdgNumLanc->isEnabled());
  EXPECT_TRUE(p->LDrdbSim->isChecked());
  p->LDrdbNao->setChecked(true);
  p->LDcmbClassi->setCurrentIndex(0);
  EXPECT_FALSE(p->LDrdgNumLanc->isEnabled());
  EXPECT_TRUE(p->LDrdbNao->isChecked());
  // the entry-number column stays out
  Datas(QDate(2025, 1, 1), QDate(2025, 1, 31));
  p->LDrdbReduzido->setChecked(true);
  std::unique_ptr<TfrmLivroDiario> l = p->MontaLayout();
  ASSERT_TRUE(l);
  const TPageSet& s = l->Relatorio().Prepare(TReportOutput::Screen);
  bool lanc = false;
  for (const TPageItem& i : s.Page(0).Items) lanc |= i.Source == "rpdbLanc" || i.Text == "LANC.";
  EXPECT_FALSE(lanc);
  EXPECT_EQ(l->qryLD().RecordCount(), 3);
}

// The months are read as the book reaches them: the layout opens with January's rows alone,
// and a range whose first month has entries but none inside it starts at the next month.
TEST_F(Diario, MesesLidosQuandoOLivroChegaAEles) {
  Datas(QDate(2025, 1, 1), QDate(2025, 3, 31));
  std::unique_ptr<TfrmLivroDiario> l = p->MontaLayout();
  ASSERT_TRUE(l);
  EXPECT_EQ(l->qryLD().PartesLidas(), 1);
  l->Relatorio().Prepare(TReportOutput::Screen);
  EXPECT_EQ(l->qryLD().PartesLidas(), 3);
  EXPECT_EQ(l->qryLD().RecordCount(), 6);  // February's placeholder row included

  Datas(QDate(2025, 1, 21), QDate(2025, 3, 31));
  p->bbtnOK->click();
  ASSERT_EQ(Preview().previews, 1);
  const QStringList paginas = TextoDoRelatorio().split('\f');
  ASSERT_GE(paginas.size(), 2);
  EXPECT_EQ(Preview().paginas, 2);
  EXPECT_TRUE(paginas[0].contains(Espacado("S E M M O V I M E N T O")));
  EXPECT_TRUE(paginas[1].contains(Espacado("D I A R I O G E R A L - MARCO DE 2025")));
  EXPECT_TRUE(paginas[1].contains("SO CREDITO"));
}

// The book's months are held while it is built and shown: a closing of one of them is refused
// naming the file in use (it changed the figures under the preview before); a month a closing
// holds refuses the book, saying why.
TEST_F(Diario, APreviewedBookHoldsItsMonthsAgainstAClosing) {
  TParametrosEncerramento fechamento;
  fechamento.Empresa = livro::kEmpresa;
  fechamento.Ano = livro::kAno;
  fechamento.Data = QDate(2025, 3, 31);
  Datas(QDate(2025, 1, 1), QDate(2025, 3, 31));
  QString recusa;
  Preview().enquantoAberta = [&] {
    TEncerramento outra(fechamento);
    try {
      outra.AbreExclusivo();
      ADD_FAILURE() << "a closing took the month under the preview";
    } catch (const EEncerramento& e) {
      recusa = e.Mensagem();
    }
  };
  p->bbtnOK->click();
  Preview().enquantoAberta = nullptr;
  ASSERT_EQ(Preview().previews, 1);
  EXPECT_TRUE(recusa.contains("CGMM03")) << recusa.toStdString();

  TEncerramento fechando(fechamento);
  fechando.AbreExclusivo();
  ScopedResponder r(Falha);
  r.Expect(mrOk).WithTextContaining(
      QString::fromUtf8("Os arquivos do mês de MARÇO estão em uso exclusivo em outra janela ou "
                        "estação"));
  p->bbtnOK->click();
  EXPECT_EQ(r.Pending(), 0);
  EXPECT_EQ(Preview().previews, 1);
}

TEST_F(Diario, CapturaDaJanela) {
  if (const QString pasta = qEnvironmentVariable("ORB_CAPTURA"); !pasta.isEmpty()) {
    Datas(QDate(2025, 1, 1), QDate(2025, 3, 31));
    p->LDedtPag->SetText("10012");  // a book past sheet 9999
    dlg->show();
    QTest::qWait(300);
    dlg->grab().save(pasta + "/diario.png");
  }
}

}  // namespace
