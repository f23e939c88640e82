// The cost-centre entries report on a small month of CGLC: its lines and totals in cents,
// printed through the options dialog to PDF and read back with pdftotext; the page's message
// for a month without a file. The DLPA page: not offered without its layout, its history
// file rule and its configuration messages.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <iostream>

#include "platform/ui/scoped_responder.h"
#include "livros/centrocusto_pagina.h"
#include "livros/centrocusto_rel.h"
#include "livros/dlpa_pagina.h"
#include "tests/common/qstring_printer.h"
#include "tests/livros/falha_teste.h"
#include "tests/livros/relatorio_teste.h"
#include "uikit/dateedit.h"

namespace ui = platform::ui;
using namespace livro;

namespace {

QStringList LinhasPdf(const QString& texto) {
  QStringList l;
  for (const QString& s : texto.split(QLatin1Char('\n')))
    if (!s.trimmed().isEmpty()) l << s.simplified();
  return l;
}

}  // namespace

class CentroCustoTest : public TRelatorioTeste {
 protected:
  void SetUp() override {
    TRelatorioTeste::SetUp();
    if (IsSkipped()) return;
    ui::SetFailureHandler(Falha);
    Rateio(kCaixa, {{"0001", 50}, {"0002", 50}});
    Lanc("00001", kCaixa, "0001", 100.10, 0);
    Lanc("00001", kCaixa, "0002", 50.05, 0);
    Lanc("00002", kAluguel, "0001", 30.00, 0);
    Lanc("00002", kVendas, "0002", 0, 80.00);
    Lanc("00003", kCaixa, "0001", 0.10, 0);
    Lanc("00004", "9999999999", "0002", 0, 0.07);  // an account the chart does not know
    RegistraPaginaRelatorio(pgCentroCusto, CriaPaginaCentroCusto);
  }

  static void Lanc(const QString& lanc, const QString& conta, const QString& centro, double deb,
                   double cre, int mes = 3) {
    TZrTable t;
    ASSERT_TRUE(AbreCentroCustoMes(t, kEmpresa, kAno, mes));
    t.Append();
    t.FieldByName("NUMLANC")->SetAsString(lanc);
    t.FieldByName("CONTA")->SetAsString(conta);
    t.FieldByName("CENTCUSTO")->SetAsString(centro);
    t.FieldByName("VALDEB")->SetAsFloat(deb);
    t.FieldByName("VALCRE")->SetAsFloat(cre);
    t.Post();
  }

  TPaginaCentroCusto* AbreDialogo() {
    dlg.reset(TfrmCustPrevConfig::Cria(nullptr));
    if (!dlg) return nullptr;
    dlg->MostraPagina(pgCentroCusto, QStringLiteral("CENTRO DE CUSTOS"), 330, 300, 1036);
    return dynamic_cast<TPaginaCentroCusto*>(dlg->PaginaAtual());
  }

  std::unique_ptr<TfrmCustPrevConfig> dlg;
};

TEST_F(CentroCustoTest, ByAccountAnalyticLinesAndTotalsInCents) {
  const TDadosCentroCusto d = LeCentroCusto(kEmpresa, kAno, 3, true, true, kMascara);
  std::vector<std::tuple<TLinhaCC::TTipo, QString, QString, qint64, qint64>> obtido;
  for (const TLinhaCC& l : LinhasCentroCusto(d))
    obtido.emplace_back(l.tipo, l.lanc, l.item, l.debito, l.credito);
  using L = TLinhaCC;
  const decltype(obtido) esperado = {
      {L::Grupo, "", "1.1.01.01.0001 - CAIXA GERAL", 0, 0},
      {L::Detalhe, "00001", "0001 - CENTRO 0001", 10010, 0},
      {L::Detalhe, "00003", "0001 - CENTRO 0001", 10, 0},
      {L::Detalhe, "00001", "0002 - CENTRO 0002", 5005, 0},
      {L::Totais, "", "", 15025, 0},
      {L::Grupo, "", "3.1.01.01.0001 - VENDAS A VISTA", 0, 0},
      {L::Detalhe, "00002", "0002 - CENTRO 0002", 0, 8000},
      {L::Totais, "", "", 0, 8000},
      {L::Grupo, "", "4.1.01.01.0001 - ALUGUEL", 0, 0},
      {L::Detalhe, "00002", "0001 - CENTRO 0001", 3000, 0},
      {L::Totais, "", "", 3000, 0},
      {L::Grupo, "", "9.9.99.99.9999 - ", 0, 0},
      {L::Detalhe, "00004", "0002 - CENTRO 0002", 0, 7},
      {L::Totais, "", "", 0, 7},
  };
  EXPECT_EQ(obtido, esperado);
  EXPECT_EQ(d.lblTitulo, "LANCAMENTOS DE CENTRO DE CUSTOS - MARÇO");
}

TEST_F(CentroCustoTest, ByCentreSyntheticPrintedThroughTheDialog) {
  TPaginaCentroCusto* p = AbreDialogo();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->CCcmbMes->itemText(2), "03 - Março");
  p->CCcmbMes->setCurrentIndex(2);
  p->CCcmbOrdem->setCurrentIndex(0);
  p->CCrdbSintetico->setChecked(true);
  p->bbtnOK->click();
  ASSERT_EQ(Preview().previews, 1);
  const QString texto = TextoDoRelatorio();
  if (qEnvironmentVariableIsSet("ORB_MOSTRA")) std::cout << texto.toStdString();
  const QStringList l = LinhasPdf(texto);
  const QStringList esperado = {
      "LANCAMENTOS DE CENTRO DE CUSTOS - MARÇO PAGINA: 1",
      "EMPRESA: 0001 - EMPRESA TESTE LTDA",
      "CENTRO DE CUSTO",
      "LANC. CONTA DEBITO CREDITO",
      "0001 - CENTRO 0001",
      "1.1.01.01.0001 - CAIXA GERAL 100,20 0,00",
      "4.1.01.01.0001 - ALUGUEL 30,00 0,00",
      "TOTAIS: 130,20 0,00",
      "0002 - CENTRO 0002",
      "1.1.01.01.0001 - CAIXA GERAL 50,05 0,00",
      "3.1.01.01.0001 - VENDAS A VISTA 0,00 80,00",
      "9.9.99.99.9999 - 0,00 0,07",
      "TOTAIS: 50,05 80,07",
  };
  QStringList semReguas;
  for (const QString& s : l)
    if (!s.startsWith(QLatin1String("---"))) semReguas << s;
  // The document line of a company without documents is "ISENTA" only; skip to the body.
  semReguas.removeIf([](const QString& s) { return s.contains(QLatin1String("ISENTA")); });
  EXPECT_EQ(semReguas, esperado) << texto.toStdString();
  EXPECT_EQ(p->bbtnOK->text(), "&OK");
}

TEST_F(CentroCustoTest, AMonthWithoutItsFileIsRefused) {
  TPaginaCentroCusto* p = AbreDialogo();
  ASSERT_NE(p, nullptr);
  p->CCcmbMes->setCurrentIndex(4);
  ASSERT_FALSE(QFile::exists(ArquivoCentroCustoMes(kEmpresa, kAno, 5)));
  ui::ScopedResponder r(Falha);
  r.Expect(ui::IDOK)
      .WithCaption("Atenção!")
      .WithText("Não existe lançamentos neste mês, relatório não pode ser impresso!");
  p->bbtnOK->click();
  EXPECT_EQ(Preview().previews, 0);
}

// ---- DLPA page ----------------------------------------------------------------------------

TEST_F(CentroCustoTest, DlpaPageIsNotOfferedWithoutItsLayout) {
  ASSERT_FALSE(ExisteLayoutDLPA());
  EXPECT_FALSE(ExistePaginaRelatorio(pgDLPA));
  dlg.reset(TfrmCustPrevConfig::Cria(nullptr));
  ASSERT_TRUE(dlg);
  EXPECT_EQ(dlg->PaginaNumero(pgDLPA), nullptr);
}

TEST_F(CentroCustoTest, DlpaHistoryFileFollowsTheCompanysMode) {
  d.Empresa("0002", "MATRIZ", kAno, {}, {}, {}, "1");
  d.Empresa("0003", "FILIAL", kAno, {}, {}, "0002", "2");
  d.Empresa("0004", "FILIAL DE MATRIZ GERAL", kAno, {}, {}, "0001", "2");
  const QDir dados(DiretorioDados);
  EXPECT_EQ(ArquivoHistoricosDLPA("0003", 0), dados.filePath("CGHP.DBF"));
  EXPECT_EQ(ArquivoHistoricosDLPA("0003", 1), dados.filePath("0003/CGHP.DBF"));
  EXPECT_EQ(ArquivoHistoricosDLPA("0003", 2), dados.filePath("0002/CGHP.DBF"));
  // The fixture's 0001 keeps its own histories; 0003 as a head office does not.
  EXPECT_EQ(ArquivoHistoricosDLPA("0004", 2), dados.filePath("0001/CGHP.DBF"));
  d.Empresa("0005", "FILIAL DA FILIAL", kAno, {}, {}, "0003", "2");
  EXPECT_EQ(ArquivoHistoricosDLPA("0005", 2), dados.filePath("CGHP.DBF"));
}

TEST_F(CentroCustoTest, DlpaChecksTellWhatIsMissing) {
  dlg.reset(TfrmCustPrevConfig::Cria(nullptr));
  ASSERT_TRUE(dlg);
  TPaginaDLPA p(*dlg);
  p.Reinicia();
  p.LPdteMesIni->SetText("01/03/2025");
  p.LPdteMesFim->SetText("31/12/2025");
  EXPECT_TRUE(p.cbDLPAconsolidado->isEnabled());
  p.LPdteMesFim->SetText("30/11/2025");
  EXPECT_FALSE(p.cbDLPAconsolidado->isEnabled());
  TDadosDLPA dados;
  {
    ui::ScopedResponder r(Falha);
    r.Expect(ui::IDOK).WithCaption("Atenção !").WithText(
        "Os grupos de D.L.P.A. não foram configurados. O relatório não poderá ser impresso.");
    EXPECT_FALSE(p.PreparaDLPA(dados));
  }
  TZrTable t;
  ASSERT_TRUE(AbreArquivo(t, "CGDL", "", "", "", false, false, true));
  {
    ui::ScopedResponder r(Falha);
    r.Expect(ui::IDOK).WithText(
        "Os históricos de D.L.P.A. não foram configurados. O relatório não poderá ser impresso.");
    EXPECT_FALSE(p.PreparaDLPA(dados));
  }
}
