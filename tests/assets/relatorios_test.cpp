// The asset reports run on a small register, exported to PDF and read back with pdftotext:
// the register listing with its account totals, the write-off report with each write-off's
// own lines, the movement report and the auxiliary ledger in index units, against values
// worked out by hand below. Balance rows are written straight into CGAS, as the calculations
// would leave them.
//
// Register (company 0001, 2025), accounts A < B < C:
//   A/0000000001  aquis 15/06/2020  VRAQUIS 1000  VRBALANCO 900  QTIND 900  VRDEP 100  QTINDDEP 100  VRIND 1
//       CGAS 31/01 dep 7.5 -> DEPINDSLD 107.5 (DEPVRSLD 107.50); 28/02 dep 7.5 -> 115 (115.00)
//   A/0000000007  aquis 10/01/2021  VRAQUIS 2000  VRBALANCO 1800 QTIND 1800 VRDEP 200  QTINDDEP 200  no rows
//   B/0000000009  aquis 01/03/2019  VRAQUIS 5000  VRBALANCO 4000 QTIND 4000 VRDEP 1000 QTINDDEP 1000 VRIND 2.5
//       CGAS 31/01 dep 41.6667 -> 1041.6667 (DEPVRSLD 1041.67)
//            10/03 write-off 001 with depreciation 83.3333, DEPINDDIM 1125, DEPVRDIM 2812.50, all to 0
//   C/0000000002  aquis 02/02/2022  VRAQUIS 300   VRBALANCO 300  QTIND 300  no rows
//   C/0000000004  aquis 20/01/2025  VRAQUIS 700   VRBALANCO 0    QTIND 700  no rows
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QCoreApplication>
#include <QDir>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include "assets/baixas_con.h"
#include "assets/bens_con.h"
#include "assets/comandos.h"
#include "assets/rel_baixas.h"
#include "assets/rel_bens.h"
#include "assets/rel_movimento.h"
#include "assets/rel_razaoaux.h"
#include "core/dmmain.h"
#include "platform/dbe/query.h"
#include "platform/report/exportfilter.h"
#include "platform/report/report.h"
#include "platform/ui/field_navigation.h"
#include "platform/ui/scoped_responder.h"
#include "reporting/pdffilter.h"
#include "tests/assets/ativo_teste.h"
#include "tests/common/qstring_printer.h"
#include "tests/common/teclas_duplas.h"
#include "tests/livros/relatorio_teste.h"
#include "uikit/comboedit.h"
#include "uikit/dateedit.h"
#include "uikit/kitmaskedits.h"

using namespace platform::ui;

namespace {

const QString kA = livro::kCaixa;         // 1101010001
const QString kB = livro::kImobilizado;   // 1200000000
const QString kC = livro::kFornecedores;  // 2101010000

void FalhaRel(const QString& m) { ADD_FAILURE() << m.toStdString(); }

void CapturaRel(QWidget& w, const QString& nome) {
  const QString pasta = qEnvironmentVariable("ORB_CAPTURA");
  if (pasta.isEmpty()) return;
  QDir().mkpath(pasta);
  QCoreApplication::processEvents();
  w.grab().save(QDir(pasta).filePath(nome + ".png"));
}

// Every match of the pattern's first group, in order.
QStringList Capturas(const QString& texto, const QString& padrao) {
  QStringList v;
  auto it = QRegularExpression(padrao).globalMatch(texto);
  while (it.hasNext()) v << it.next().captured(1);
  return v;
}

// A report's options for the test company and year.
template <class TOpcoes>
TOpcoes DaEmpresaTeste() {
  TOpcoes o;
  o.empresa = livro::kEmpresa;
  o.ano = livro::kAno;
  return o;
}

// The movement report's, from inicio to fim.
TOpcoesMovimentoBens Movimento(const QDate& inicio = {}, const QDate& fim = {}) {
  auto o = DaEmpresaTeste<TOpcoesMovimentoBens>();
  o.inicio = inicio;
  o.fim = fim;
  return o;
}

// The ledger's, for the period after ultimoBalanco.
TOpcoesRazaoAux Razao(const QDate& ultimoBalanco, const QDate& balancoAtual) {
  auto o = DaEmpresaTeste<TOpcoesRazaoAux>();
  o.ultimoBalanco = ultimoBalanco;
  o.balancoAtual = balancoAtual;
  return o;
}

// The options of any of the reports cover the key range from one asset to another.
template <class TOpcoes>
void Intervalo(TOpcoes& o, const QString& contaIni, const QString& numeroIni,
               const QString& contaFim, const QString& numeroFim) {
  o.intervalo = true;
  o.contaIni = contaIni;
  o.numeroIni = numeroIni;
  o.contaFim = contaFim;
  o.numeroFim = numeroFim;
}

}  // namespace

class RelatoriosAtivo : public TAtivoTeste {
 protected:
  bool LivroCopiado() const override { return true; }
  void SetUp() override {
    TAtivoTeste::SetUp();
    if (IsSkipped()) return;
    AtivaEmpresaDoLivro();
    if (!dmMain) dm_ = std::make_unique<TdmMain>();
    noLugar_.Instala();

    BemRel(kA, "0000000001", {2020, 6, 15}, 1000, 900, 900, 100, 100, 1.0, 2);
    BemRel(kA, "0000000007", {2021, 1, 10}, 2000, 1800, 1800, 200, 200, 1.0, 1);
    BemRel(kB, "0000000009", {2019, 3, 1}, 5000, 4000, 4000, 1000, 1000, 2.5, 1);
    BemRel(kC, "0000000002", {2022, 2, 2}, 300, 300, 300, 0, 0, 1.0, 3);
    BemRel(kC, "0000000004", {2025, 1, 20}, 700, 0, 700, 0, 0, 1.0, 1);
    // A/1: two months of depreciation.
    Saldo(kA, "0000000001", {2020, 6, 15}, {2025, 1, 31}, "1", "",
          {{"CORINDSLD", 900}, {"CORVRSLD", 900}, {"DEPINDSOMA", 7.5}, {"DEPVRSOMA", 7.5},
           {"DEPINDSLD", 107.5}, {"DEPVRSLD", 107.5}, {"BENSSLD", 2}});
    Saldo(kA, "0000000001", {2020, 6, 15}, {2025, 2, 28}, "1", "",
          {{"CORINDSLD", 900}, {"CORVRSLD", 900}, {"DEPINDSOMA", 7.5}, {"DEPVRSOMA", 7.5},
           {"DEPINDSLD", 115}, {"DEPVRSLD", 115}, {"BENSSLD", 2}});
    // B/9: January's depreciation, then written off whole in March with its depreciation.
    Saldo(kB, "0000000009", {2019, 3, 1}, {2025, 1, 31}, "1", "",
          {{"CORINDSLD", 4000}, {"CORVRSLD", 4000}, {"DEPINDSOMA", 41.6667}, {"DEPVRSOMA", 104.17},
           {"DEPINDSLD", 1041.6667}, {"DEPVRSLD", 1041.67}, {"BENSSLD", 1}});
    Saldo(kB, "0000000009", {2019, 3, 1}, {2025, 3, 10}, "0", "001",
          {{"CORINDDIM", 4000}, {"CORVRDIM", 10000}, {"CORINDSLD", 0}, {"CORVRSLD", 0},
           {"DEPINDSOMA", 83.3333}, {"DEPVRSOMA", 208.33}, {"DEPINDDIM", 1125}, {"DEPVRDIM", 2812.5},
           {"DEPINDSLD", 0}, {"DEPVRSLD", 0}, {"BENSDIM", 1}, {"BENSSLD", 0}});
  }
  void TearDown() override {
    dm_.reset();
    noLugar_.Restaura();
    EmpresaAtual.clear();
    TAtivoTeste::TearDown();
  }

  // A new row of t with the asset's key (account, number, acquisition date).
  static void NovaLinhaBem(TZrTable& t, const QString& conta, const QString& numero,
                           const QDate& aquis) {
    t.Append();
    t.FieldByName(CGAC::CONTA)->SetAsString(conta);
    t.FieldByName(CGAC::NUMEROBEM)->SetAsString(numero);
    t.FieldByName(CGAC::DATAAQUIS)->SetAsDate(aquis);
  }
  void BemRel(const QString& conta, const QString& numero, const QDate& aquis, double vrAquis,
              double vrBal, double qtInd, double vrDep, double qtIndDep, double vrInd, double qt) {
    NovaLinhaBem(bens, conta, numero, aquis);
    bens.FieldByName(CGAC::DESCRICAO)->SetAsString("BEM " + numero.right(2));
    bens.FieldByName("TIPOBEM")->SetAsString("0");
    bens.FieldByName("NATUBEM")->SetAsString("2");
    bens.FieldByName(CGAC::QTINICIAL)->SetAsFloat(qt);
    bens.FieldByName(CGAC::VRAQUIS)->SetAsFloat(vrAquis);
    bens.FieldByName(CGAC::DATABAL)->SetAsDate({2024, 12, 31});
    bens.FieldByName(CGAC::VRBALANCO)->SetAsFloat(vrBal);
    bens.FieldByName(CGAC::VRIND)->SetAsFloat(vrInd);
    bens.FieldByName(CGAC::QTIND)->SetAsFloat(qtInd);
    bens.FieldByName(CGAC::TAXADEP)->SetAsFloat(10);
    bens.FieldByName(CGAC::CTADEP)->SetAsString(ativo::kDepAcum);
    bens.FieldByName(CGAC::CTADEPDESP)->SetAsString(ativo::kDespesa);
    bens.FieldByName(CGAC::VRDEP)->SetAsFloat(vrDep);
    bens.FieldByName(CGAC::QTINDDEP)->SetAsFloat(qtIndDep);
    bens.Post();
  }
  void Saldo(const QString& conta, const QString& numero, const QDate& aquis, const QDate& data,
             const QString& flag, const QString& seq, const std::vector<std::pair<const char*, double>>& v) {
    NovaLinhaBem(saldos, conta, numero, aquis);
    saldos.FieldByName(CGAS::DATA)->SetAsDate(data);
    saldos.FieldByName(CGAS::FLAG)->SetAsString(flag);
    saldos.FieldByName(CGAS::BXSEQ)->SetAsString(seq);
    for (const auto& [campo, valor] : v) saldos.FieldByName(campo)->SetAsFloat(valor);
    saldos.Post();
  }
  void BaixaRel(const QDate& data, const QString& seq, const QString& tipo, double vrInf) {
    NovaLinhaBem(baixas, kA, "0000000001", {2020, 6, 15});
    baixas.FieldByName(CGAB::BXDATA)->SetAsDate(data);
    baixas.FieldByName(CGAB::BXSEQ)->SetAsString(seq);
    baixas.FieldByName(CGAB::BXINDICE)->SetAsFloat(1.25);
    baixas.FieldByName(CGAB::TIPOBAIXA)->SetAsString(tipo);
    baixas.FieldByName(CGAB::BXVRINF)->SetAsFloat(vrInf);
    baixas.FieldByName(CGAB::VALORVENDA)->SetAsFloat(600);
    baixas.FieldByName(CGAB::BXQTINDICE)->SetAsFloat(450);
    baixas.FieldByName(CGAB::CALCDEPR)->SetAsString("T");
    baixas.Post();
  }
  void LinhaBaixaRel(const QDate& data, const QString& seq, const QString& seqLanc, double valor) {
    NovaLinhaBem(lucroPrej, kA, "0000000001", {2020, 6, 15});
    lucroPrej.FieldByName(CGAL::BXDATA)->SetAsDate(data);
    lucroPrej.FieldByName(CGAL::BXSEQ)->SetAsString(seq);
    lucroPrej.FieldByName(CGAL::SEQLANC)->SetAsString(seqLanc);
    lucroPrej.FieldByName(CGAL::CONTADEB)->SetAsString(ativo::kDepAcum);
    lucroPrej.FieldByName(CGAL::CONTACRE)->SetAsString(kA);
    lucroPrej.FieldByName(CGAL::VALOR)->SetAsFloat(valor);
    lucroPrej.FieldByName(CGAL::CODHIST)->SetAsString("00004");
    lucroPrej.Post();
  }
  // The tables as the dialogs find them: closed by the fixture.
  void FechaTabelas() {
    for (TZrTable* t : {&bens, &saldos, &baixas, &lucroPrej, &config}) t->Close();
  }

  static TSelecaoBensRel SelecaoJaneiro(TSituacaoBens situacao) {
    TSelecaoBensRel s;
    s.empresa = livro::kEmpresa;
    s.ano = livro::kAno;
    s.situacao = situacao;
    s.periodoInicial = {2025, 1, 1};
    s.periodoFinal = {2025, 1, 31};
    return s;
  }
  // Runs a layout through the preview and answers its text.
  QString Executa(TReport& r) {
    ProcessaPreview(r);
    return relatorio::TextoPdf(Preview().arquivo);
  }
  relatorio::TPreviewTeste& Preview() { return noLugar_.Preview(); }

 private:
  std::unique_ptr<TdmMain> dm_;
  relatorio::TPreviewNoLugar noLugar_;
};

// ---- register listing ----

TEST_F(RelatoriosAtivo, RegisterSyntheticTotalsPerAccountMatchTheTables) {
  TrelBensRel rel;
  TipoRelBens = 1;
  TipoBemRel = 0;
  ASSERT_TRUE(rel.Seleciona(SelecaoJaneiro(TSituacaoBens::Cadastro)));
  rel.MascaraConta = livro::kMascara;
  rel.DefineTitulos("LISTAGEM GERAL DOS BENS", "ATIVO EM CADASTRO  - BALANÇO:31/01/2025 - SINTÉTICO",
                    "EMPRESA: 0001 - EMPRESA TESTE LTDA", "CNPJ");
  const QString t = Executa(rel.Relatorio());
  EXPECT_TRUE(t.contains("LISTAGEM GERAL DOS BENS")) << t.toStdString();
  // A: A/1 at its January row, A/7 at its register values; B at its January row; C/2 at its
  // register values; C/4 was acquired in the period and is no "Cadastro" asset.
  EXPECT_EQ(Capturas(t, "VR\\.AQUIS\\.:\\s+([\\d.,]+)"), QStringList({"3.000,00", "5.000,00", "300,00"}));
  EXPECT_EQ(Capturas(t, "VR\\.BALAN\\.:\\s+([\\d.,]+)"), QStringList({"2.700,00", "4.000,00", "300,00"}));
  EXPECT_EQ(Capturas(t, "QTD\\. INDICE:\\s+([\\d.,]+)"),
            QStringList({"2.700,0000", "4.000,0000", "300,0000"}));
  EXPECT_EQ(Capturas(t, "VR\\.DEPR\\. :\\s+([\\d.,]+)"), QStringList({"307,50", "1.041,67", "0,00"}));
  EXPECT_EQ(Capturas(t, "QTD\\.IND\\.DEPR\\.:\\s+([\\d.,]+)"),
            QStringList({"307,5000", "1.041,6667", "0,0000"}));
  EXPECT_EQ(Capturas(t, "CONTA:\\s+([\\d.]+)\\s+- [A-Z]"), QStringList({"1.1.01.01.0001", "1.2.00.00.0000", "2.1.01.01.0000"}));
  EXPECT_TRUE(t.contains(QRegularExpression("Total de registros:\\s+4\\n"))) << t.toStdString();
  EXPECT_EQ(rel.ContadorBensRel(), 4);
}

TEST_F(RelatoriosAtivo, RegisterAnalyticShowsThePositionOfTheLastRowOfThePeriod) {
  TrelBensRel rel;
  TipoRelBens = 0;
  TipoBemRel = 0;
  TSelecaoBensRel s = SelecaoJaneiro(TSituacaoBens::Cadastro);
  s.periodoInicial = {2025, 2, 1};
  s.periodoFinal = {2025, 2, 28};
  ASSERT_TRUE(rel.Seleciona(s));
  const QString t = Executa(rel.Relatorio());
  // February: only A/1 was depreciated then; the others carried in before the period.
  EXPECT_TRUE(t.contains(QRegularExpression("BAL\\.:\\s+28/02/2025\\s+VR\\.BAL\\.:\\s+900,00"))) << t.toStdString();
  EXPECT_TRUE(t.contains(QRegularExpression("VR\\.DEPR\\. :\\s+115,00\\s+QTD\\.IND\\.DEPR\\.:\\s+115,0000")));
  EXPECT_TRUE(t.contains("Outros Acrecrecimos"));
  EXPECT_TRUE(t.contains("R E S U M O"));
  // Analytic: each account starts a page.
  EXPECT_EQ(Preview().paginas, 3);
}

TEST_F(RelatoriosAtivo, RegisterSituationsSelectTheirAssets) {
  // A complete write-off of C/2 in January takes it out of "Cadastro".
  Saldo(kC, "0000000002", {2022, 2, 2}, {2025, 1, 15}, "0", "001", {{"BENSDIM", 3}, {"BENSSLD", 0}});
  const struct {
    TSituacaoBens situacao;
    int bens;
  } casos[] = {{TSituacaoBens::Cadastro, 3}, {TSituacaoBens::Aquisicao, 1}, {TSituacaoBens::Qualquer, 5}};
  for (const auto& c : casos) {
    TrelBensRel rel;
    TipoRelBens = 1;
    ASSERT_TRUE(rel.Seleciona(SelecaoJaneiro(c.situacao)));
    rel.Relatorio().Prepare();
    EXPECT_EQ(rel.ContadorBensRel(), c.bens) << int(c.situacao);
  }
}

TEST_F(RelatoriosAtivo, AnIntervalIsAKeyRangeSoAccountsInTheMiddleComeWhole) {
  // From A/0000000005 to C/0000000002: A/7, all of B (its number 9 lies above the end's),
  // C/2. As a box (number >= 5 and <= 2) it would hold nothing at all.
  TSelecaoBensRel s = SelecaoJaneiro(TSituacaoBens::Qualquer);
  Intervalo(s, kA, "0000000005", kC, "0000000002");
  TrelBensRel rel;
  TipoRelBens = 0;
  ASSERT_TRUE(rel.Seleciona(s));
  const QString t = Executa(rel.Relatorio());
  EXPECT_EQ(Capturas(t, "BEM:\\s*([\\d.]+)"), QStringList({"000.00.00007", "000.00.00009", "000.00.00002"}))
      << t.toStdString();

  TOpcoesMovimentoBens o = Movimento();
  Intervalo(o, kA, "0000000005", kC, "0000000002");
  TrelBensMovRel mov;
  ASSERT_TRUE(mov.Abre(o));
  QStringList numeros;
  for (mov.tabBens().First(); !mov.tabBens().Eof(); mov.tabBens().Next())
    numeros << mov.tabBens().FieldByName(CGAC::NUMEROBEM)->AsString().trimmed();
  EXPECT_EQ(numeros, QStringList({"0000000007", "0000000009", "0000000002"}));

  // The ledger: accounts whose assets in the range have depreciation rows. With the end
  // number 2 as a box, B (number 9) would be dropped.
  TOpcoesRazaoAux r = Razao({2024, 12, 31}, {2025, 3, 31});
  Intervalo(r, kA, "0000000001", kC, "0000000002");
  TrelBensRazaoRel razao;
  ASSERT_TRUE(razao.Abre(r));
  EXPECT_EQ(razao.Contas(), QStringList({kA, kB}));
  r.numeroIni = "0000000005";  // A/7 has no rows: A drops out
  TrelBensRazaoRel razao2;
  ASSERT_TRUE(razao2.Abre(r));
  EXPECT_EQ(razao2.Contas(), QStringList({kB}));
}

// The listing by number prints each listed asset from its own record: a second asset of one
// key (two stations' registers, an older tree) is printed, not the first twice, and one deleted
// by another station after the listing was made is left out, not printed with another's values.
TEST_F(RelatoriosAtivo, ListingByNumberPrintsEachListedAssetFromItsOwnRecord) {
  BemRel(kA, "0000000001", {2020, 6, 15}, 1000, 900, 900, 100, 100, 1.0, 2);
  bens.Edit();
  bens.FieldByName(CGAC::DESCRICAO)->SetAsString("GEMEO DO 01");
  bens.Post();
  TrelBensRel rel;
  TipoRelBens = 0;
  TipoBemRel = 0;
  TSelecaoBensRel s = SelecaoJaneiro(TSituacaoBens::Qualquer);
  s.porNumero = true;
  ASSERT_TRUE(rel.Seleciona(s));
  bool apagado = false;
  for (bens.First(); !bens.Eof() && !apagado; bens.Next()) {
    if (bens.FieldByName(CGAC::DESCRICAO)->AsString().trimmed() != "BEM 04") continue;
    bens.Delete();
    apagado = true;
  }
  ASSERT_TRUE(apagado);
  const QString t = Executa(rel.Relatorio());
  QStringList descricoes = Capturas(t, "(BEM \\d\\d|GEMEO DO 01)");
  descricoes.sort();
  EXPECT_EQ(descricoes, QStringList({"BEM 01", "BEM 02", "BEM 07", "BEM 09", "GEMEO DO 01"}))
      << t.toStdString();
  EXPECT_EQ(rel.ContadorBensRel(), 5);
}

TEST(ChavesRelatorioAtivo, AccountsOfDifferentLengthsCompareAsTheRegisterOrdersThem) {
  // "12" < "1201" as padded codes; the bare texts "12" + "0000000009" would sort after
  // "1201" + "0000000001".
  auto invertido = [](const char* ci, const char* ni, const char* cf, const char* nf) {
    TEscopoRelAtivo e;
    e.intervalo = true;
    e.contaIni = ci, e.numeroIni = ni, e.contaFim = cf, e.numeroFim = nf;
    return e.Invertido();
  };
  EXPECT_FALSE(invertido("12", "0000000009", "1201", "0000000001"));
  EXPECT_TRUE(invertido("1201", "0000000001", "12", "0000000009"));
  EXPECT_FALSE(invertido("1200000000", "0000000001", "1200000000", "0000000001"));
  // Empty numbers are open ends: the whole of one account is no inverted interval.
  EXPECT_FALSE(invertido("1200000000", "", "1200000000", ""));
}

// Empty number boxes mean the same in every report: the initial account from its first asset,
// the final account to its last.
TEST_F(RelatoriosAtivo, EmptyNumbersTakeTheEndAccountsWhole) {
  TipoRelBens = 0;
  auto listagem = [this](bool intervalo) {
    TSelecaoBensRel s = SelecaoJaneiro(TSituacaoBens::Qualquer);
    if (intervalo) Intervalo(s, kA, "", kC, "");
    TrelBensRel rel;
    EXPECT_TRUE(rel.Seleciona(s));
    return Capturas(Executa(rel.Relatorio()), "BEM:\\s*([\\d.]+)");
  };
  EXPECT_EQ(listagem(true), listagem(false));

  auto movimento = [this](bool intervalo) {
    TOpcoesMovimentoBens o = Movimento();
    if (intervalo) Intervalo(o, kA, "", kC, "");
    TrelBensMovRel mov;
    EXPECT_TRUE(mov.Abre(o));
    QStringList numeros;
    for (mov.tabBens().First(); !mov.tabBens().Eof(); mov.tabBens().Next())
      numeros << mov.tabBens().FieldByName(CGAC::NUMEROBEM)->AsString().trimmed();
    return numeros;
  };
  EXPECT_EQ(movimento(true), movimento(false));
  EXPECT_EQ(movimento(true).size(), 5);

  TOpcoesRazaoAux r = Razao({2024, 12, 31}, {2025, 3, 31});
  Intervalo(r, kA, "", kC, "");
  TrelBensRazaoRel razao;
  ASSERT_TRUE(razao.Abre(r));
  TOpcoesRazaoAux tudo = Razao({2024, 12, 31}, {2025, 3, 31});
  TrelBensRazaoRel razaoTudo;
  ASSERT_TRUE(razaoTudo.Abre(tudo));
  EXPECT_EQ(razao.Contas(), razaoTudo.Contas());
}

TEST_F(RelatoriosAtivo, RegisterDialogListsTheBalanceDatesAndPrintsThroughThePreview) {
  FechaTabelas();
  ScopedResponder respostas(FalhaRel);
  TfrmBensDadosRel f;
  f.show();
  EXPECT_EQ(EmpresaBensRel, livro::kEmpresa);
  // 31/12 of the year before, then January's (February has only A/1's row of the 28th).
  ASSERT_EQ(f.cbBalanco->count(), 3);
  EXPECT_EQ(f.cbBalanco->itemText(0), "31/12/2024");
  EXPECT_EQ(f.cbBalanco->itemText(1), "31/01/2025");
  EXPECT_EQ(f.cbBalanco->itemText(2), "28/02/2025");
  EXPECT_EQ(f.cbBalanco->currentIndex(), 2);  // the latest balance, not the opening one
  f.cbBalanco->setCurrentIndex(1);
  f.cbTpRelat->setCurrentIndex(1);
  EXPECT_EQ(f.Subtitulo(), "ATIVO EM CADASTRO  - BALANÇO:31/01/2025 - SINTÉTICO");
  CapturaRel(f, "TfrmBensDadosRel");
  f.bbtnOkClick();
  EXPECT_EQ(Preview().previews, 1);
  EXPECT_TRUE(relatorio::TextoPdf(Preview().arquivo).contains(QRegularExpression("Total de registros:\\s+4\\n")));
  if (const QString pasta = qEnvironmentVariable("ORB_CAPTURA"); !pasta.isEmpty())
    QFile::copy(Preview().arquivo, QDir(pasta).filePath("TrelBensRel.pdf"));

  // No "Patrimônio" asset in the register.
  f.cbTpBem->setCurrentIndex(1);
  f.cbTpBemChange();
  respostas.Expect(mrOk).WithCaption("Atenção !").WithText(
      "Não há bens na empresa, intervalo\rou opções selecionadas!");
  f.bbtnOkClick();
  EXPECT_EQ(Preview().previews, 1);
  EXPECT_EQ(f.bbtnOK->text(), "&OK");
}

// ---- write-offs ----

TEST(IntervaloBaixas, AcquisitionDatesCompareAsDatesNotAsTheirText) {
  TrelBaixaBensRel rel;
  rel.ContaIni = kA;
  rel.ContaFim = kA;
  rel.NumeroIni = "0000000001";
  rel.NumeroFim = "0000000001";
  // "15/06/2020" > "05/12/2020" as text, yet June lies before December.
  const struct {
    QString ini, fim;
    bool dentro;
  } casos[] = {{"10/01/2020", "05/12/2020", true},
               {"16/06/2020", "31/12/2020", false},
               {"01/01/2019", "14/06/2020", false},
               {"15/06/2020", "15/06/2020", true},
               {"", "", true}};
  for (const auto& c : casos) {
    rel.DataAquisIni = c.ini;
    rel.DataAquisFim = c.fim;
    EXPECT_EQ(rel.BemNoIntervalo(kA, "0000000001", {2020, 6, 15}), c.dentro) << c.ini.toStdString();
  }
  // The account and number of the key come first: another account is outside whatever the dates.
  rel.DataAquisIni.clear();
  rel.DataAquisFim.clear();
  EXPECT_FALSE(rel.BemNoIntervalo(kB, "0000000001", {2020, 6, 15}));
}

TEST_F(RelatoriosAtivo, WriteOffReportPrintsEachWriteOffWithItsOwnLines) {
  BaixaRel({2025, 2, 10}, "001", "1", 1);
  BaixaRel({2025, 3, 5}, "002", "0", 0);
  LinhaBaixaRel({2025, 2, 10}, "001", "4", 450);
  LinhaBaixaRel({2025, 2, 10}, "001", "5", 53.75);
  LinhaBaixaRel({2025, 3, 5}, "002", "4", 440);
  LinhaBaixaRel({2025, 3, 5}, "002", "6", 600.1);
  FechaTabelas();

  const struct {
    QString dataIni, dataFim;
    int blocos;
  } casos[] = {{"10/01/2020", "05/12/2020", 2}, {"16/06/2020", "31/12/2020", 0}};
  for (const auto& c : casos) {
    TOpcoesBaixasRel o;
    o.empresa = livro::kEmpresa;
    o.ano = livro::kAno;
    o.nomeEmpresa = "EMPRESA TESTE LTDA";
    o.mascaraConta = livro::kMascara;
    o.contaIni = o.contaFim = kA;
    o.numeroIni = o.numeroFim = "0000000001";
    o.dataIni = c.dataIni;
    o.dataFim = c.dataFim;
    ImprimeBaixasBens(o);
    const QString t = relatorio::TextoPdf(Preview().arquivo);
    EXPECT_TRUE(t.contains(QRegularExpression("B A I X A\\s+D E\\s+B E N S"))) << t.toStdString();
    EXPECT_EQ(t.count("Tp.Baixa:"), c.blocos) << c.dataIni.toStdString();
    EXPECT_EQ(t.count("Lançamento"), c.blocos);
    if (c.blocos == 0) continue;
    // In order: the first write-off, its two lines; the second, its two lines.
    const QStringList ordem = Capturas(
        t, "(Seq\\.:\\s+\\d+|Baixa do bem\\s+[\\d.,]+|Baixa da depreciação\\s+[\\d.,]+|Reg\\. da N\\.F\\. da venda do bem\\s+[\\d.,]+)");
    QStringList limpo;
    for (const QString& s : ordem) limpo << s.simplified();
    EXPECT_EQ(limpo, QStringList({"Seq.: 001", "Baixa do bem 450,00", "Baixa da depreciação 53,75",
                                  "Seq.: 002", "Baixa do bem 440,00",
                                  "Reg. da N.F. da venda do bem 600,10"}));
    EXPECT_TRUE(t.contains(QRegularExpression("Qtd\\. bens a baixar:\\s+1\\s")));
    // Kind "0": the caption of units with nothing after it.
    EXPECT_TRUE(t.contains(QRegularExpression("Total\\s+Vr\\.índice:\\s+1,2500\\s+Qtd\\. índ\\. a baixar:\\s+Calc")));
    EXPECT_TRUE(t.contains("FOLHA: 00001"));
  }
}

TEST_F(RelatoriosAtivo, WriteOffReportWithoutLinesPrintsNoLineHeader) {
  BaixaRel({2025, 2, 10}, "001", "3", 123.45);
  LinhaBaixaRel({2025, 2, 10}, "001", "4", 450);
  FechaTabelas();
  TOpcoesBaixasRel o;
  o.empresa = livro::kEmpresa;
  o.ano = livro::kAno;
  o.lancamentos = false;
  o.porData = true;
  ImprimeBaixasBens(o);
  const QString t = relatorio::TextoPdf(Preview().arquivo);
  EXPECT_EQ(t.count("Tp.Baixa:"), 1);
  EXPECT_FALSE(t.contains("Lançamento"));
  EXPECT_FALSE(t.contains("Baixa do bem"));
  EXPECT_TRUE(t.contains(QRegularExpression("Valor a baixar:\\s+123,45")));
}

// ---- movement ----

TEST_F(RelatoriosAtivo, MovementReportListsRowsAndAcquisitionsOfThePeriod) {
  // The write-off of B on the end date is in.
  TOpcoesMovimentoBens o = Movimento({2025, 1, 1}, {2025, 3, 10});
  TrelBensMovRel rel;
  ASSERT_TRUE(rel.Abre(o));
  rel.MascaraConta = livro::kMascara;
  ASSERT_TRUE(rel.TemMovimento());
  const QString t = Executa(rel.Relatorio());
  EXPECT_TRUE(t.contains(QRegularExpression("M O V I M E N T A Ç Ã O\\s+D O S\\s+B E N S"))) << t.toStdString();
  // A/1 and B/9 with rows, C/4 for its acquisition; A/7 and C/2 not at all.
  EXPECT_EQ(Capturas(t, "Número:\\s+([\\d.]+)"), QStringList({"000.00.00001", "000.00.00009", "000.00.00004"}));
  EXPECT_EQ(Capturas(t, "\\n\\s*(Depreciação|Baixa)\\s"),
            QStringList({"Depreciação", "Depreciação", "Depreciação", "Baixa"}));
  EXPECT_TRUE(t.contains(QRegularExpression("Baixa\\s+0001\\s+4\\.000,0000\\s+10\\.000,00")));
  EXPECT_TRUE(t.contains(QRegularExpression("31/01/2025\\s+0002\\s+900,0000\\s+900,00\\s+7,50")));
  EXPECT_TRUE(t.contains(QRegularExpression("Vr\\.Aquisição:\\s+700,00")));
  EXPECT_TRUE(t.contains(QRegularExpression("Vr\\.Balanço:\\s+4\\.000,00")));

  // Only write-offs: A/1 has only depreciation rows and was acquired before.
  o.depreciacoes = false;
  o.aquisicoes = false;
  TrelBensMovRel so;
  ASSERT_TRUE(so.Abre(o));
  const QString t2 = Executa(so.Relatorio());
  EXPECT_EQ(Capturas(t2, "Número:\\s+([\\d.]+)"), QStringList({"000.00.00009"}));
  EXPECT_EQ(Capturas(t2, "\\n\\s*(Depreciação|Baixa)\\s"), QStringList({"Baixa"}));
}

// An asset bought inside the period is listed once, by its register lines ("Vr.Aquisição:"),
// whether it has rows in the period or not; the report has no row of its own for a purchase.
TEST_F(RelatoriosAtivo, MovementReportListsAnAssetBoughtInThePeriodOnceWithItsRows) {
  BemRel(kC, "0000000005", {2025, 2, 15}, 400, 0, 400, 0, 0, 1.0, 1);
  Saldo(kC, "0000000005", {2025, 2, 15}, {2025, 2, 28}, "1", "",
        {{"CORINDSLD", 400}, {"CORVRSLD", 400}, {"DEPINDSOMA", 3}, {"DEPVRSOMA", 3},
         {"DEPINDSLD", 3}, {"DEPVRSLD", 3}, {"BENSSLD", 1}});
  for (const bool linhas : {true, false}) {
    SCOPED_TRACE(linhas);
    TOpcoesMovimentoBens o = Movimento({2025, 2, 1}, {2025, 2, 28});
    o.depreciacoes = o.baixas = linhas;
    TrelBensMovRel rel;
    ASSERT_TRUE(rel.Abre(o));
    rel.MascaraConta = livro::kMascara;
    const QString t = Executa(rel.Relatorio());
    // A/1 for its February row; C/4 was bought in January, C/5 inside the period.
    EXPECT_EQ(Capturas(t, "Número:\\s+([\\d.]+)"),
              linhas ? QStringList({"000.00.00001", "000.00.00005"}) : QStringList({"000.00.00005"}))
        << t.toStdString();
    EXPECT_TRUE(t.contains(QRegularExpression("15/02/2025[^\\n]*\\n\\s*Descrição: BEM 05\\s+Vr\\.Aquisição:\\s+400,00")));
    EXPECT_EQ(t.contains(QRegularExpression("28/02/2025\\s+0001\\s+400,0000\\s+400,00\\s+3,00")), linhas);
  }
}

// Accounts typed short in the interval are the chart's accounts: the final one comes whole.
TEST_F(RelatoriosAtivo, MovementDialogReadsAccountsTypedShortAsTheChartsCodes) {
  FechaTabelas();
  ScopedResponder respostas(FalhaRel);
  TfrmBensMov f;
  f.show();
  f.rbIntervalo->setChecked(true);
  f.rbIntervaloClick();
  for (auto [campo, digitado] : {std::pair{f.cbedtContaIni, "12"}, {f.cbedtContaFim, "210101"}}) {
    campo->setFocus();
    campo->SetText(QString());
    QTest::keyClick(campo, Qt::Key_Home);
    QTest::keyClicks(campo, digitado);
  }
  const TOpcoesMovimentoBens o = f.Opcoes();
  EXPECT_EQ(o.contaIni, kB);
  EXPECT_EQ(o.contaFim, kC);
  TrelBensMovRel mov;
  ASSERT_TRUE(mov.Abre(o));
  QStringList numeros;
  for (mov.tabBens().First(); !mov.tabBens().Eof(); mov.tabBens().Next())
    numeros << mov.tabBens().FieldByName(CGAC::NUMEROBEM)->AsString().trimmed();
  EXPECT_EQ(numeros, QStringList({"0000000009", "0000000002", "0000000004"}));
}

TEST_F(RelatoriosAtivo, MovementDialogRefusesAnInvertedIntervalOnlyWhenItIsChosen) {
  FechaTabelas();
  ScopedResponder respostas(FalhaRel);
  TfrmBensMov f;
  f.show();
  f.rbIntervalo->setChecked(true);
  f.rbIntervaloClick();
  f.cbedtContaIni->SetText(kC);
  f.meNumInicial->SetText("0000000001");
  f.cbedtContaFim->SetText(kA);
  f.meNumFinal->SetText("0000000009");
  respostas.Expect(mrOk).WithCaption("Atenção !").WithText("Intervalo de baixas invalido. Verifique !");
  f.bbtnOKClick();
  EXPECT_EQ(Preview().previews, 0);
  CapturaRel(f, "TfrmBensMov");

  // The typed keys play no part under "To&dos".
  f.rdtodos->setChecked(true);
  f.rdtodosClick();
  f.bbtnOKClick();
  EXPECT_EQ(Preview().previews, 1);

  // A period that starts after it ends: the message, and no preview opens (none is closed).
  f.edtDataInicio->SetDate({2025, 6, 1});
  f.edtDataFinal->SetDate({2025, 5, 1});
  f.cbBensAquis->setChecked(true);
  respostas.Expect(mrOk).WithCaption("Atenção!").WithText("Não há bens/movimentações com as opções escolhidas");
  f.bbtnOKClick();
  EXPECT_EQ(Preview().previews, 1);
}

// An emptied date is told once when left, the user stays in it, and the click that left it
// runs nothing.
TEST_F(RelatoriosAtivo, MovementDialogTellsAnEmptiedDateOnceAndKeepsTheFocus) {
  FechaTabelas();
  ScopedResponder respostas(FalhaRel);
  TfrmBensMov f;
  f.show();
  QApplication::setActiveWindow(&f);
  QTest::mouseClick(f.edtDataInicio, Qt::LeftButton);
  QTest::keyClick(f.edtDataInicio, Qt::Key_End);
  QTest::keyClick(f.edtDataInicio, Qt::Key_Home, Qt::ShiftModifier);
  QTest::keyClick(f.edtDataInicio, Qt::Key_Delete);
  for (QWidget* alvo : {static_cast<QWidget*>(f.edtDataFinal), static_cast<QWidget*>(f.bbtnOK)}) {
    respostas.Expect(mrOk).WithCaption("ATENÇÃO !").WithText("Data inválida!");
    QTest::mouseClick(alvo, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), f.edtDataInicio);
  }
  EXPECT_EQ(Preview().previews, 0);
  EXPECT_EQ(respostas.Pending(), 0);
}

// With the interval chosen, "&Inicial" and "&Final" name the accounts and the dates answer
// letters of their own: Alt+I twice stays in the first account.
TEST_F(RelatoriosAtivo, MovementDialogsIntervalAndDatesShareNoLetter) {
  FechaTabelas();
  ScopedResponder respostas(FalhaRel);
  TfrmBensMov f;
  f.show();
  QApplication::setActiveWindow(&f);
  FieldNavigationHook::Install();  // a button's letter presses it at once
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);  // "I&ntervalo"
  QCoreApplication::processEvents();
  ASSERT_TRUE(f.rbIntervalo->isChecked());
  for (int vez = 0; vez < 2; ++vez) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_I, Qt::AltModifier);
    QCoreApplication::processEvents();
    QWidget* foco = QApplication::focusWidget();
    EXPECT_TRUE(foco == f.cbedtContaIni || f.cbedtContaIni->isAncestorOf(foco))
        << vez << (foco ? " " + foco->objectName().toStdString() : "");
  }
  CapturaRel(f, "TfrmBensMov_intervalo");
  const QStringList duplas = teclas::TeclasDuplas(&f);
  EXPECT_TRUE(duplas.isEmpty()) << duplas.join('\n').toStdString();
  FieldNavigationHook::Uninstall();
}

TEST_F(RelatoriosAtivo, MovementRunWithNothingPrintedIsCancelledForAnExport) {
  const TOpcoesMovimentoBens o = Movimento({2025, 6, 1}, {2025, 5, 1});
  TrelBensMovRel rel;
  ASSERT_TRUE(rel.Abre(o));
  EXPECT_FALSE(rel.TemMovimento());
  TPageSet& p = rel.Relatorio().Prepare(TReportOutput::Export, TZRRptPDFFilter::kFilterName);
  EXPECT_TRUE(p.Cancelled());
  EXPECT_FALSE(rel.Impresso());
}

// ---- auxiliary ledger ----

// The browses' report pages print through the reports the program wires at start-up.
TEST_F(RelatoriosAtivo, TheBrowsesReportPagesPrintThroughTheWiredReports) {
  BaixaRel({2025, 2, 10}, "001", "1", 1);
  LinhaBaixaRel({2025, 2, 10}, "001", "4", 450);
  FechaTabelas();
  RegistraComandosAtivo();
  ASSERT_TRUE(ListagemBensDefinida());
  ASSERT_TRUE(ImprimeRelatorioBaixas);
  TOpcoesRelBens bens;
  bens.Intervalo = true;
  bens.ContaIni = bens.ContaFim = kA;
  bens.NumeroIni = "0000000001";
  bens.NumeroFim = "0000000007";
  dbe::TQuery consulta;
  TfrmBensCon janela;
  ListagemBensDefinida()(&janela, consulta, bens);
  ASSERT_EQ(Preview().previews, 1);
  EXPECT_TRUE(relatorio::TextoPdf(Preview().arquivo)
                  .contains(QRegularExpression("Total de registros:\\s+2\\n")));
  TFaixaRelatorioBaixas baixas;
  baixas.ContaIni = baixas.ContaFim = kA;
  baixas.NumeroIni = baixas.NumeroFim = "0000000001";
  baixas.AquisicaoIni = "10/01/2020";
  baixas.AquisicaoFim = "05/12/2020";
  baixas.Empresa = livro::kEmpresa;
  baixas.NomeEmpresa = "EMPRESA TESTE LTDA";
  baixas.Ano = livro::kAno;
  baixas.Mascara = MascaraConta;
  ImprimeRelatorioBaixas(baixas);
  ASSERT_EQ(Preview().previews, 2);
  EXPECT_EQ(relatorio::TextoPdf(Preview().arquivo).count("Tp.Baixa:"), 1);
  ImprimeRelatorioBaixas = nullptr;
  DefineListagemBens(nullptr);
}

// The browse keeps the company and year it was opened on; another company chosen meanwhile
// in the main window changes nothing it prints.
TEST_F(RelatoriosAtivo, TheAssetListingPrintsTheCompanyItsWindowWasOpenedOn) {
  FechaTabelas();
  RegistraComandosAtivo();
  ScopedResponder respostas([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
  TfrmBensCon janela;
  janela.show();
  QApplication::setActiveWindow(&janela);
  const QString empresa = EmpresaAtual, nome = NomeEmpresaAtual, ano = AnoAtual;
  EmpresaAtual = "0002";
  NomeEmpresaAtual = "OUTRA EMPRESA LTDA";
  AnoAtual = "2024";
  janela.mnuRelatorioClick();
  QTest::mouseClick(janela.bbtnOkRel, Qt::LeftButton);
  EmpresaAtual = empresa;
  NomeEmpresaAtual = nome;
  AnoAtual = ano;
  ASSERT_EQ(Preview().previews, 1);
  const QString texto = relatorio::TextoPdf(Preview().arquivo);
  EXPECT_TRUE(texto.contains("EMPRESA: 0001 - EMPRESA TESTE LTDA")) << texto.toStdString();
  EXPECT_FALSE(texto.contains("OUTRA EMPRESA"));
  EXPECT_EQ(respostas.Pending(), 0);
  DefineListagemBens(nullptr);
}

TEST_F(RelatoriosAtivo, LedgerTotalsInIndexUnitsMatchTheHandComputation) {
  TOpcoesRazaoAux o = Razao({2024, 12, 31}, {2025, 3, 31});
  o.tipo = TTipoRazaoAux::Sintetico;
  TrelBensRazaoRel rel;
  ASSERT_TRUE(rel.Abre(o));
  EXPECT_EQ(rel.Contas(), QStringList({kA, kB}));
  rel.MascaraConta = livro::kMascara;
  const QString t = Executa(rel.Relatorio());
  // A (VRIND 1): opening 107.5 + 0 - 7.5 = 100; depreciation 7.5 + 7.5; closing DEPVRSLD 115.
  // B (VRIND 2.5): opening 1041.6667 - 41.6667 = 1000 -> 2500; January 41.6667 x 2.5 =
  // 104.16675 -> 104.1668; the write-off's depreciation 83.3333 x 2.5 = 208.33325 -> 208.3332
  // (ties to even); the write-off DEPVRDIM 2812.50; additions 125, reductions 1125.
  const auto& tot = rel.TotaisContas();
  ASSERT_EQ(tot.size(), 2u);
  EXPECT_EQ(tot.at(kA), (TTotaisRazaoAux{1000000, 1150000, 150000, 0, 0, 150000, 0}));
  EXPECT_EQ(tot.at(kB), (TTotaisRazaoAux{25000000, 0, 1041668, 28125000, 2083332, 1250000, 11250000}));
  EXPECT_EQ(Capturas(t, "SALDO ANTERIOR\\.\\.\\.:\\s+([\\d.,]+)"), QStringList({"100,00", "2.500,00"}));
  EXPECT_EQ(Capturas(t, "DEPRECIACAO\\.\\.\\.\\.\\.\\.:\\s+([\\d.,]+)"), QStringList({"15,00", "104,17"}));
  EXPECT_EQ(Capturas(t, "TOTAL DA BAIXA\\.\\.\\.:\\s+([\\d.,]+)"), QStringList({"0,00", "2.812,50"}));
  EXPECT_EQ(Capturas(t, "DEPRECIACAO BAIXA:\\s+([\\d.,]+)"), QStringList({"0,00", "208,33"}));
  EXPECT_EQ(Capturas(t, "SALDO ATUAL\\.\\.\\.\\.\\.\\.:\\s+([\\d.,]+)"), QStringList({"115,00", "0,00"}));
  EXPECT_EQ(Capturas(t, "Total das diminuicoes\\s+([\\d.,]+)"), QStringList({"0,0000", "1.125,0000"}));
  EXPECT_FALSE(t.contains("SALDO DA DEPRECIA"));
}

TEST_F(RelatoriosAtivo, LedgerAnalyticSplitsAWriteOffWithDepreciationInTwoLines) {
  // A row on the last balance date is not in the period, one on the current date is.
  TOpcoesRazaoAux o = Razao({2025, 1, 31}, {2025, 3, 10});
  TrelBensRazaoRel rel;
  ASSERT_TRUE(rel.Abre(o));
  const QString t = Executa(rel.Relatorio());
  EXPECT_TRUE(t.contains("R A Z Ã O   E M   U F I R")) << t.toStdString();
  EXPECT_TRUE(t.contains("FOLHA: 0001"));
  // A: opening at 31/01 = February's row 115 + 0 - 7.5 = 107.5.
  EXPECT_TRUE(t.contains(QRegularExpression("31/01/2025\\s+SALDO ANTERIOR\\s+107,50\\s+1,0000\\s+107,5000")));
  EXPECT_TRUE(t.contains(QRegularExpression("28/02/2025\\s+DEPRECIACAO\\s+7,50\\s+1,0000\\s+7,5000\\s+0,0000\\s+115,0000")));
  // B: opening 0 + 1125 - 83.3333 = 1041.6667 -> 2604.16675 -> 2604.1668 -> 2.604,17.
  EXPECT_TRUE(t.contains(QRegularExpression("31/01/2025\\s+SALDO ANTERIOR\\s+2\\.604,17\\s+2,5000\\s+1\\.041,6667")));
  EXPECT_TRUE(t.contains(QRegularExpression(
      "10/03/2025\\s+DEPRECIACAO NA BAIXA\\s+208,33\\s+2,5000\\s+83,3333\\s+1\\.125,0000")));
  EXPECT_TRUE(t.contains(QRegularExpression("10/03/2025\\s+BAIXA\\s+2\\.812,50\\s+2,5000\\s+1\\.125,0000\\s+0,0000")));
  EXPECT_TRUE(t.contains(QRegularExpression("10/03/2025\\s+SALDO DA DEPRECIAÇÃO\\s+0,00\\s+2,5000\\s+0,0000")));
  EXPECT_FALSE(t.contains("Total dos acrescimos"));
}

TEST_F(RelatoriosAtivo, LedgerDialogChecksDatesAndInterval) {
  FechaTabelas();
  ScopedResponder respostas(FalhaRel);
  TfrmBensRazao f;
  f.show();
  for (TDateEdit* e : {f.dtedtDtUltBal, f.dtedtDtBalAtu}) {
    EXPECT_EQ(e->Button()->toolTip(), QString::fromUtf8("Calendário"));
    EXPECT_EQ(e->Button()->statusTip(),
              QString::fromUtf8("Escolha a data clicando no dia desejado no calendário."));
  }
  respostas.Expect(mrOk).WithCaption("Atenção !").WithText("É necessário informar a data do último balanço!");
  f.bbtnOKClick();
  f.dtedtDtUltBal->SetDate({2025, 3, 31});
  respostas.Expect(mrOk).WithText("É necessário informar a data do balanço atual!");
  f.bbtnOKClick();
  f.dtedtDtBalAtu->SetDate({2025, 1, 31});
  respostas.Expect(mrOk).WithText("Data do último balanço não deve ser maior\rdo que a data do balanço atual!");
  f.bbtnOKClick();
  f.dtedtDtBalAtu->SetDate({2025, 3, 31});
  respostas.Expect(mrOk).WithText("Não há movimento com os dados especificados!");
  f.bbtnOKClick();
  f.dtedtDtUltBal->SetDate({2024, 12, 31});
  f.rbIntervalo->setChecked(true);
  f.rbIntervaloClick();
  f.cbedtContaIni->SetText(kA);
  respostas.Expect(mrOk).WithText("Campos referentes ao intervalo de bens\rdevem ser preechidos. Verifique !");
  f.bbtnOKClick();
  CapturaRel(f, "TfrmBensRazao");
  f.meNumInicial->SetText("0000000001");
  f.cbedtContaFim->SetText(kC);
  f.meNumFinal->SetText("0000000002");
  f.bbtnOKClick();
  EXPECT_EQ(Preview().previews, 1);
  EXPECT_TRUE(relatorio::TextoPdf(Preview().arquivo).contains("1.2.00.00.0000 - IMOBILIZADO"));
  if (const QString pasta = qEnvironmentVariable("ORB_CAPTURA"); !pasta.isEmpty())
    QFile::copy(Preview().arquivo, QDir(pasta).filePath("TrelBensRazaoRel.pdf"));
}
