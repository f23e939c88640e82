// A year of books as an office keeps them, driven through the program's windows from an empty
// data tree: company, chart, entries typed and imported from a text file, assets, closings,
// books and statements (journal, trial balance, ledger, balance sheet, both income statement
// models, DLPA) to PDF, government files (SPED ECD, FCONT), carry-over, backup and restore.
// Each step checks the tables against figures worked out by hand below. With ORB_E2E_OUT
// naming a folder, the data tree, the PDFs, the government files and the backup archive are
// left there.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include "assets/bens_cad.h"
#include "assets/bens_con.h"
#include "assets/depreciacao_form.h"
#include "assets/lancamentos_form.h"
#include "assets/tabelas.h"
#include "core/zrtable.h"
#include "govfiles/fcont_form.h"
#include "govfiles/importa_lancamentos_form.h"
#include "govfiles/layouts_form.h"
#include "govfiles/layouts_importacao.h"
#include "govfiles/sped_ecd_form.h"
#include "janelas/padraomanut.h"
#include "journal/encerramento_form.h"
#include "journal/integracaolog.h"
#include "journal/transferencia_form.h"
#include "livros/balancete_pagina.h"
#include "livros/balanco.h"
#include "livros/custprevconfig.h"
#include "livros/diario.h"
#include "livros/dlpa_pagina.h"
#include "livros/dlpaconfig.h"
#include "livros/dre1.h"
#include "livros/dre2.h"
#include "livros/dre2config.h"
#include "livros/razao_pagina.h"
#include "maintenance/backup_form.h"
#include "maintenance/restore_form.h"
#include "platform/os/shell.h"
#include "reporting/preview.h"
#include "tests/common/tab_walk.h"
#include "tests/govfiles/verifica_sped.h"
#include "uikit/dateedit.h"
#include "uikit/kitdbgrid.h"
#include "uikit/kitmemds.h"
#include "uikit/spinedit.h"
#include <QFileDialog>
#include <QTimer>
#include "journal/lancamentos_con.h"
#include "journal/lancamentos_form.h"
#include "journal/lancpadrao.h"
#include "platform/db/field.h"
#include "registers/centros_form.h"
#include "registers/configuracao_form.h"
#include "registers/contas_form.h"
#include "registers/empresas_form.h"
#include "registers/historicos.h"
#include "registers/plano_form.h"
#include "registers/editsaida.h"
#include "registers/listascontas_form.h"
#include "registers/referencial_form.h"
#include "tests/e2e/escritorio.h"
#include "tests/e2e/manad_sinco_passos.h"
#include "uikit/calcedit.h"
#include "uikit/comboedit.h"
#include "uikit/spinedit.h"
#include "uikit/kitdbcombo.h"
#include "uikit/kitlists.h"
#include "uikit/kitdbedits.h"
#include "uikit/kitmaskedits.h"

namespace {

using namespace e2e;
using namespace platform::ui;

const QString kEmpresa = QStringLiteral("0001");
const QString kAno = QStringLiteral("2025");
const QString kNome = QStringLiteral("PADARIA BOM GRAO LTDA");

// A field of the first row of a table that matches, or "<none>".
QString Valor(const QString& arquivo, const QString& empresa, const QString& ano,
              const QString& campoChave, const QString& chave, const QString& campo) {
  TZrTable t;
  if (!AbreArquivo(t, arquivo, empresa, ano, "", empresa.isEmpty() && ano.isEmpty() &&
                                                     arquivo.startsWith("GE"),
                   false, true))
    return "<none>";
  t.SetIndexName("");
  for (t.First(); !t.Eof(); t.Next())
    if (t.FieldByName(campoChave)->AsString().trimmed() == chave)
      return t.FieldByName(campo)->AsString().trimmed();
  return "<none>";
}

// The office's accounts.
const QString kCaixa = "1110100001", kBanco = "1110200001", kBB = "1110200002",
              kDuplicatas = "1120100001", kMercadorias = "1130100001", kMoveis = "1230100004",
              kDepAcum = "1230200003", kFornecedores = "2110100001", kCapital = "2310100001",
              kLucros = "2340100001", kPrejuizos = "2340100002", kVendas = "3110100001", kCmv = "4110100001",
              kSalarios = "4220100001", kAluguel = "4220200001", kEnergia = "4220200002",
              kTelefone = "4220200004", kDepreciacao = "4220200007", kUniformes = "4220200011",
              kResultado = "5110100001";

// How an entry's accounts are given: full code, reduced code, standard entry.
enum TModo { kCodigo = 0, kReduzido = 1, kPadrao = 2 };

struct TDigitado {
  int mes, dia;
  QString doc;
  TModo modo;
  QString deb, cred;  // full codes, or reduced codes ("001"), or the standard entry's code
  QString hist, complemento;
  qint64 centavos;
};

// The three months as the office types them; each document one entry. The energy bill is
// split among the cost centres; document 13 is then corrected to 6,500.00 and document 19 (a
// deposit typed by mistake) deleted.
const std::vector<TDigitado> kDigitados = {
    {1, 2, "1", kCodigo, kBanco, kCapital, "", "INTEGRALIZACAO DE CAPITAL", 5000000},
    {1, 3, "2", kCodigo, kBB, kBanco, "", "TRANSFERENCIA ENTRE BANCOS", 2000000},
    {1, 5, "3", kCodigo, kMoveis, kBanco, "", "COMPRA DE MOVEIS NF 101", 1200000},
    {1, 8, "4", kCodigo, kMercadorias, kFornecedores, "", "COMPRA NF 2001", 800000},
    {1, 10, "5", kReduzido, "001", "030", "1", "NF 1 A 120", 435050},
    {1, 10, "6", kCodigo, kCmv, kMercadorias, "", "BAIXA DO ESTOQUE VENDIDO", 261030},
    {1, 15, "7", kPadrao, "1", "", "", "JANEIRO", 180000},
    {1, 20, "8", kCodigo, kEnergia, kBanco, "", "CONTA DE ENERGIA", 50000},
    {1, 25, "9", kCodigo, kFornecedores, kBB, "", "PAGAMENTO NF 2001 PARTE", 400000},
    {1, 31, "10", kCodigo, kSalarios, kCaixa, "", "FOLHA DE JANEIRO", 220000},
    {2, 5, "11", kReduzido, "001", "030", "1", "NF 121 A 250", 512000},
    {2, 5, "12", kCodigo, kCmv, kMercadorias, "", "BAIXA DO ESTOQUE VENDIDO", 307200},
    {2, 10, "13", kCodigo, kMercadorias, kFornecedores, "", "COMPRA NF 2050", 600000},
    {2, 15, "14", kPadrao, "1", "", "", "FEVEREIRO", 180000},
    {2, 18, "15", kCodigo, kTelefone, kBanco, "", "TELEFONE E INTERNET", 48000},
    {2, 20, "16", kCodigo, kUniformes, kCaixa, "", "UNIFORMES DA LOJA", 35000},
    {2, 25, "17", kCodigo, kFornecedores, kBB, "", "PAGAMENTO NF 2001 SALDO", 400000},
    {2, 28, "18", kCodigo, kSalarios, kCaixa, "", "FOLHA DE FEVEREIRO", 220000},
    {2, 28, "19", kCodigo, kBanco, kCaixa, "", "DEPOSITO", 100000},
    {3, 5, "20", kReduzido, "001", "030", "1", "NF 251 A 400", 601000},
    {3, 5, "21", kCodigo, kCmv, kMercadorias, "", "BAIXA DO ESTOQUE VENDIDO", 360600},
    {3, 10, "22", kCodigo, kDuplicatas, kVendas, "", "VENDA A PRAZO NF 401", 250000},
    {3, 10, "23", kCodigo, kCmv, kMercadorias, "", "BAIXA DO ESTOQUE VENDIDO", 150000},
    {3, 15, "24", kPadrao, "1", "", "", "MARCO", 180000},
    {3, 20, "25", kCodigo, kBanco, kDuplicatas, "", "RECEBIMENTO NF 401", 250000},
    {3, 25, "26", kCodigo, kFornecedores, kBB, "", "PAGAMENTO NF 2050 PARTE", 300000},
    {3, 31, "27", kCodigo, kSalarios, kCaixa, "", "FOLHA DE MARCO", 220000},
    {3, 31, "28", kCodigo, kTelefone, kBanco, "", "TELEFONE E INTERNET", 21090},
};

// A full account code of a typed entry's side.
QString ContaCheia(const TDigitado& e, bool debito) {
  if (e.modo == kPadrao) return debito ? kAluguel : kBanco;
  const QString c = debito ? e.deb : e.cred;
  if (e.modo == kCodigo) return c;
  return c == "001" ? kCaixa : kVendas;
}

// The month's entries on disk: (doc, debit, credit, cents), in file order.
struct TNoDisco {
  QString lanc, doc, deb, cred, hist, lancPad, codHist;
  QDate data;
  qint64 centavos;
};
std::vector<TNoDisco> LancamentosDoMes(int mes) {
  std::vector<TNoDisco> v;
  TZrTable t;
  if (!AbreArquivo(t, "CGLA", kEmpresa, kAno, QString("%1").arg(mes, 2, 10, QChar('0')), false,
                   false, true))
    return v;
  t.SetIndexName("");
  auto c = [&](const char* f) { return t.FieldByName(f)->AsString().trimmed(); };
  for (t.First(); !t.Eof(); t.Next())
    v.push_back({c("LANC"), c("DOC"), c("DEB"), c("CRED"), c("HIST"), c("LANC_PAD"), c("CODHIST"),
                 t.FieldByName("DATA")->AsDate(), qRound64(t.FieldByName("VALOR")->AsFloat() * 100)});
  return v;
}

// Debit and credit totals of an account's balance row (CGSC) for a month and kind, in cents.
std::pair<qint64, qint64> Saldo(const QString& conta, int mes, const QString& tipo = "1",
                                const QString& ano = kAno) {
  TZrTable t;
  if (!AbreArquivo(t, "CGSC", kEmpresa, ano, "", false, false, true)) return {-1, -1};
  t.SetIndexName("");
  const QString mm = QString("%1").arg(mes, 2, 10, QChar('0'));
  for (t.First(); !t.Eof(); t.Next())
    if (t.FieldByName("CONTAS")->AsString().trimmed() == conta &&
        t.FieldByName("MES")->AsString().trimmed() == mm &&
        t.FieldByName("TIPO")->AsString().trimmed() == tipo)
      return {qRound64(t.FieldByName("DEBITO")->AsFloat() * 100),
              qRound64(t.FieldByName("CREDITO")->AsFloat() * 100)};
  return {0, 0};
}

class AnoContabil : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    estacao_ = new TEstacao;
    if (!estacao_->Completa()) return;
    programa_ = new TPrograma(*estacao_);
    // A station with a printer; exported files are not handed to a desktop viewer.
    impressoras_ = ContaImpressoras;
    ContaImpressoras = [] { return 1; };
    platform::os::SetUrlOpener([](const QUrl&) { return true; });
  }
  static void TearDownTestSuite() {
    // Left for anyone to look at: the data tree, the PDFs, the government files, the backup.
    if (const QString fora = qEnvironmentVariable("ORB_E2E_OUT"); !fora.isEmpty() && estacao_) {
      EXPECT_TRUE(CopiaArvore(QDir(estacao_->Raiz()).filePath("ORBALISTRA"),
                              QDir(fora).filePath("ORBALISTRA")));
      EXPECT_TRUE(CopiaArvore(estacao_->saida, QDir(fora).filePath("saida")));
    }
    if (impressoras_) ContaImpressoras = impressoras_;
    platform::os::SetUrlOpener({});
    delete programa_;
    programa_ = nullptr;
    delete estacao_;
    estacao_ = nullptr;
  }
  void SetUp() override {
    if (!estacao_->Completa()) GTEST_SKIP() << "catalogue or shipped tables missing";
    if (parou_) GTEST_SKIP() << "an earlier step failed";
  }
  void TearDown() override {
    if (HasFailure()) parou_ = true;
  }

  static TEstacao& Estacao() { return *estacao_; }
  static TPrograma& Programa() { return *programa_; }

  static TEstacao* estacao_;
  static TPrograma* programa_;
  static bool parou_;
  static std::function<int()> impressoras_;
};

std::function<int()> AnoContabil::impressoras_;

TEstacao* AnoContabil::estacao_ = nullptr;
TPrograma* AnoContabil::programa_ = nullptr;
bool AnoContabil::parou_ = false;

// ---- The program starts on an empty data tree ----------------------------------------------

TEST_F(AnoContabil, S01_FirstStartFillsTheEmptyDataTree) {
  ASSERT_TRUE(QDir(Estacao().dados).isEmpty());
  ASSERT_TRUE(Programa().Inicia());
  EXPECT_EQ(QDir::currentPath(), QDir(Estacao().dados).absolutePath());
  const QDir dados(Estacao().dados);
  EXPECT_TRUE(dados.exists("CONTABIL.STR"));
  EXPECT_TRUE(dados.exists("../GERAL.STR"));
  // The shipped registers: cities, activity codes, the referential chart, standard charts.
  for (const char* f : {"../GECD.DBF", "../GECN.DBF", "../CTSD.DBF", "CGGP.DBF", "CGPG.DBF"})
    EXPECT_TRUE(dados.exists(f)) << f;
  EXPECT_EQ(Valor("GECD", "", "", "CODIGO", "3550308", "NOME"), "SÃO PAULO");
  EXPECT_EQ(Programa().Principal().cmbEmpresa->count(), 1);
  EXPECT_EQ(Programa().Principal().cmbEmpresa->currentText(), kNenhumaEmpresa);
}

// ---- Company, city and activity code, chart from the standard chart ---------------------

TEST_F(AnoContabil, S02_RegisterTheCompanyAndItsChartFromTheStandardChart) {
  Menu("mnuGeralEmp");
  QPointer<TfrmEmpresasCon> con = Janela<TfrmEmpresasCon>();
  ASSERT_TRUE(con);
  ScopedResponder r(FalhaCaixa);
  r.ExpectDialog([&](QDialog& dlg) {
    auto& cad = dynamic_cast<TfrmEmpresasCad&>(dlg);
    Ativa(cad);
    Digita(cad.dbedtCodigo, "1");
    Digita(cad.dbedtNome, "Padaria Bom Grao Ltda");
    cad.cboAno->setFocus();
    cad.cboAno->setCurrentText(kAno);
    Digita(cad.dbedtEndereco, "Rua das Flores");
    Digita(cad.dbedtNumero, "120");
    Digita(cad.dbedtBairro, "Centro");
    Digita(cad.dbedtCodMun, "3550308", cad.dbedtCep);
    EXPECT_EQ(cad.lblCidade->text(), "SÃO PAULO - SP");
    Digita(cad.dbedtCep, "01001000");
    Digita(cad.dbedtEmail, "contato@bomgrao.com.br");
    cad.pgcEmpresa->setCurrentWidget(cad.shtComplementos);
    Digita(cad.medtNumDoc, "11222333000181");
    Digita(cad.dbedtInscEst, "110042490114");
    Digita(cad.dbedtCnae, "4721102", cad.dbedtInscEst);
    cad.pgcEmpresa->setCurrentWidget(cad.shtCadastrais);
    r.Expect(mrOk).WithTextContaining("Lembre-se de fazer");
    r.Expect(mrYes).WithCaption("Importante !");
    // The configuration window of the new company opens at once.
    r.Expect(mrYes).WithTextContaining("criação automática do plano de contas");
    r.Expect(mrOk).WithText("Cópia do plano foi efetuado com sucesso !");
    QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
    return cad.result();
  });
  con->mnuIncluir->trigger();
  QCoreApplication::processEvents();
  ASSERT_EQ(EmpresaAtual, kEmpresa);
  QPointer<TfrmEmpresaConfiguracoes> cfg = Janela<TfrmEmpresaConfiguracoes>();
  ASSERT_TRUE(cfg);
  EXPECT_EQ(cfg->cboPlanoPadrao->currentText(), "001 - PLANO GERAL - LEI 6.404/76");
  QTest::mouseClick(cfg->bbtnOk, Qt::LeftButton);
  EXPECT_EQ(r.Pending(), 0);
  Fecha(con);

  EXPECT_EQ(Valor("GECE", "", "", "CODIGO", kEmpresa, "NOME"), kNome);
  EXPECT_EQ(Valor("GECE", "", "", "CODIGO", kEmpresa, "COD_MUN"), "3550308");
  EXPECT_EQ(Valor("GECE", "", "", "CODIGO", kEmpresa, "CNAE"), "4721102");
  EXPECT_EQ(Valor("GECE", "", "", "CODIGO", kEmpresa, "NUM_DOC"), "11222333000181");
  // The standard chart's 224 accounts, every level, in the company's year.
  EXPECT_EQ(Valor("CGPC", kEmpresa, kAno, "CODIGO", "1110100001", "NOME"), "CAIXA GERAL");
  EXPECT_EQ(Valor("CGCF", kEmpresa, kAno, "CODIGO", kEmpresa, "PLANOGERAL"), "001");
  EXPECT_EQ(MascaraConta, "9\\.9\\.9\\.99\\.99999;0;_");
  EXPECT_TRUE(Programa().Principal().cmbEmpresa->currentText().startsWith("0001 - " + kNome));
}

// ---- Standard histories, key accounts, new accounts, referential chart, cost centre ---------

// Types one record after another in a base edit dialog, then cancels the next one.
void DigitaRegistros(ScopedResponder& r, TfrmPadraoCad& cad,
                     const std::vector<std::pair<QString, QString>>& registros) {
  Ativa(cad);
  for (const auto& [codigo, nome] : registros) {
    Digita(cad.dbedtCodigo, codigo, cad.dbedtNome);
    Digita(cad.dbedtNome, nome);
    QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
    QCoreApplication::processEvents();
  }
  r.Expect(mrYes).WithText("Deseja cancelar operação ?");
  cad.reject();
}

TEST_F(AnoContabil, S03_StandardHistoriesAndKeyAccounts) {
  Menu("mnuHistPad");
  QPointer<TfrmHistPdCon> hist = Janela<TfrmHistPdCon>();
  ASSERT_TRUE(hist);
  ScopedResponder r(FalhaCaixa);
  r.ExpectDialog([&](QDialog& dlg) {
    DigitaRegistros(r, dynamic_cast<TfrmPadraoCad&>(dlg),
                    {{"1", "VENDA CONFORME NOTA FISCAL"},
                     {"2", "DEPRECIACAO DO MES"},
                     {"3", "ENCERRAMENTO DO EXERCICIO"},
                     {"4", "PAGAMENTO DE ALUGUEL"}});
    return dlg.result();
  });
  hist->mnuIncluir->trigger();
  Fecha(hist);
  EXPECT_EQ(Valor("CGHP", "", "", "CODIGO", "00002", "NOME"), "DEPRECIACAO DO MES");

  Menu("mnuConfiguracoes");
  QPointer<TfrmEmpresaConfiguracoes> cfg = Janela<TfrmEmpresaConfiguracoes>();
  ASSERT_TRUE(cfg);
  EXPECT_TRUE(cfg->EstruturaTravada());
  cfg->edtCapital->SetText("2310100001");
  cfg->edtResultados->SetText("5110100001");
  cfg->edtLucrosAcum->SetText("2340100001");
  cfg->edtPrejuizosAcum->SetText("2340100002");
  cfg->edtLucroVenda->SetText("3210100001");
  cfg->edtPrejuizoVenda->SetText("4310100001");
  for (int i : {0, 1, 2, 3}) cfg->edtHist[i]->SetText("2");
  cfg->edtHist[4]->SetText("3");
  cfg->rbtnRateioAuto->setChecked(true);
  QTest::mouseClick(cfg->bbtnOk, Qt::LeftButton);
  EXPECT_EQ(r.Pending(), 0);
  Fecha(cfg);
  for (const auto& [campo, valor] : std::vector<std::pair<QString, QString>>{
           {"CT_CAPITAL", "2310100001"}, {"CT_RES_PER", "5110100001"},
           {"CT_LUC_ACU", "2340100001"}, {"HISTDEPREA", "00002"}, {"HISTENC", "00003"}, {"RACC", "S"}})
    EXPECT_EQ(Valor("CGCF", kEmpresa, kAno, "CODIGO", kEmpresa, campo), valor) << campo.toStdString();
}

TEST_F(AnoContabil, S04_AccountsReducedCodesReferentialChartAndCostCentres) {
  // Cost centres first: the chart window shares an account among them.
  Menu("mnuCentrosCustos");
  QPointer<TFrmCentroCustoCon> centros = Janela<TFrmCentroCustoCon>();
  ASSERT_TRUE(centros);
  ScopedResponder r(FalhaCaixa);
  r.ExpectDialog([&](QDialog& dlg) {
    DigitaRegistros(r, dynamic_cast<TfrmPadraoCad&>(dlg), {{"1", "PRODUCAO"}, {"2", "LOJA"}});
    return dlg.result();
  });
  centros->mnuIncluir->trigger();
  Fecha(centros);
  EXPECT_EQ(Valor("CGCC", kEmpresa, kAno, "CODIGO", "0002", "NOME"), "LOJA");

  Menu("mnuPlanoContas");
  QPointer<TfrmPlanoCECon> plano = Janela<TfrmPlanoCECon>();
  ASSERT_TRUE(plano);
  // Two accounts of the office's own, the bank with a reduced code and its referential account.
  r.ExpectDialog([&](QDialog& dlg) {
    auto& cad = dynamic_cast<TfrmPlanoCECad&>(dlg);
    Ativa(cad);
    Digita(cad.dbedtCodigo, "1110200002", cad.dbedtNome);
    Digita(cad.dbedtNome, "Banco do Brasil");
    Digita(cad.dbedtAcesso, "20", cad.dbedtContaSped);
    Digita(cad.dbedtContaSped, "1.01.01.02.00");
    QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
    Digita(cad.dbedtCodigo, "4220200011", cad.dbedtNome);
    Digita(cad.dbedtNome, "Uniformes");
    QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
    r.Expect(mrYes).WithText("Deseja cancelar operação ?");
    cad.reject();
    return cad.result();
  });
  plano->mnuIncluir->trigger();
  EXPECT_EQ(Valor("CGPC", kEmpresa, kAno, "CODIGO", "1110200002", "NOME"), "BANCO DO BRASIL");
  EXPECT_EQ(Valor("CGPC", kEmpresa, kAno, "CODIGO", "1110200002", "ACESSO"), "020");
  EXPECT_EQ(Valor("CGPC", kEmpresa, kAno, "CODIGO", "1110200002", "TIPO"), "A");
  EXPECT_EQ(Valor("CGPC", kEmpresa, kAno, "CODIGO", "4220200011", "NOME"), "UNIFORMES");

  // Reduced codes of the cash and the sales accounts, typed in their edit.
  for (const auto& [conta, acesso] : std::vector<std::pair<QString, QString>>{
           {"1110100001", "1"}, {"3110100001", "30"}}) {
    ASSERT_TRUE(plano->tab->LocalizaChave({conta}));
    r.ExpectDialog([&](QDialog& dlg) {
      auto& cad = dynamic_cast<TfrmPlanoCECad&>(dlg);
      Ativa(cad);
      Digita(cad.dbedtAcesso, acesso, cad.dbedtNome);
      QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
      return cad.result();
    });
    plano->mnuAlterar->trigger();
  }
  EXPECT_EQ(Valor("CGPC", kEmpresa, kAno, "CODIGO", "1110100001", "ACESSO"), "001");
  EXPECT_EQ(Valor("CGPC", kEmpresa, kAno, "CODIGO", "3110100001", "ACESSO"), "030");

  // The energy bill is shared 60/40 between production and the shop.
  ASSERT_TRUE(plano->tab->LocalizaChave({"4220200002"}));
  r.ExpectDialog([&](QDialog& dlg) {
    auto& f = dynamic_cast<TfrmCentroCustoAssociacoes&>(dlg);
    Ativa(f);
    for (const auto& [centro, perc] : {std::pair{"1", "60"}, std::pair{"2", "40"}}) {
      f.edtCentroCusto->SetText(centro);
      f.medtPercentConta->setText(perc);
      EXPECT_TRUE(f.bbtnJogaProListContaClick());
    }
    EXPECT_EQ(f.lblNumTot->text(), "100% ");
    f.bbtnOkClick();
    return f.result();
  });
  plano->mnuAssociarCentroCusto->trigger();

  // The referential chart: the accounts the year moves, by range.
  const std::vector<std::tuple<QString, QString, QString>> faixas = {
      {"1.01.01.01.00", "1110100001", "1110100001"},
      {"1.01.01.02.00", "1110200001", "1110200001"},
      {"1.01.05.02.00", "1120100001", "1120100001"},
      {"1.01.03.01.01", "1130100001", "1130100001"},
      {"1.07.04.05.00", "1230100004", "1230100004"},
      {"1.07.04.12.00", "1230200003", "1230200003"},
      {"2.01.01.01.00", "2110100001", "2110100001"},
      {"2.07.01.01.00", "2310100001", "2310100001"},
      {"2.07.07.01.00", "2340100001", "2340100002"},
      {"3.01.01.01.01.03.00", "3110100001", "3110100001"},
      {"3.01.01.03.03.00.00", "4110100001", "4110100001"},
      {"3.01.01.07.01.02.01", "4220100001", "4220100001"},
      {"3.01.01.07.01.18.00", "4220200001", "4220200011"},
  };
  r.ExpectDialog([&](QDialog& dlg) {
    auto& f = dynamic_cast<TfrmPlanoContaSPEDAssociacoes&>(dlg);
    Ativa(f);
    for (const auto& [sped, de, ate] : faixas) {
      f.DefineContaSped(sped);
      EXPECT_FALSE(f.ContaSped().isEmpty()) << sped.toStdString();
      f.MoveFaixa(true, de, ate, true);
      f.bbtnAssociarClick();
    }
    f.reject();
    return f.result();
  });
  plano->mnuAssociarSped->trigger();
  EXPECT_EQ(r.Pending(), 0);
  Fecha(plano);
  EXPECT_EQ(Valor("CGPC", kEmpresa, kAno, "CODIGO", "1110100001", "CONTA_SPED"), "1.01.01.01.00");
  EXPECT_EQ(Valor("CGPC", kEmpresa, kAno, "CODIGO", "4220200002", "CONTA_SPED"),
            "3.01.01.07.01.18.00");
  EXPECT_EQ(Valor("CGRC", kEmpresa, kAno, "COD_CUSTO", "0001", "PERC"), "60");
}

TEST_F(AnoContabil, S05_StandardEntryAndAnAsset) {
  // A group of standard entries, given to the company, and its rent entry.
  Menu("mnuLancPad");
  QPointer<TfrmLancamentoPadraoCon> lp = Janela<TfrmLancamentoPadraoCon>();
  ASSERT_TRUE(lp);
  ScopedResponder r(FalhaCaixa);
  r.ExpectDialog([&](QDialog& dlg) {
    auto& cad = dynamic_cast<TfrmLancamentoPadraoCadGrupo&>(dlg);
    Ativa(cad);
    Digita(cad.dbedtCodigo, "1", cad.dbedtNome);
    Digita(cad.dbedtNome, "Despesas fixas");
    cad.rbtnPrincipal->setChecked(true);
    QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
    r.Expect(mrYes).WithText("Deseja cancelar operação ?");
    cad.reject();
    return cad.result();
  });
  lp->mnuIncluir->trigger();
  Fecha(lp);
  EXPECT_EQ(Valor("CGLP", "", "", "GRUPO", "0001", "DEBITO"), "DESPESAS FIXAS");

  Menu("mnuGeralEmp");
  QPointer<TfrmEmpresasCon> con = Janela<TfrmEmpresasCon>();
  ASSERT_TRUE(con);
  ASSERT_TRUE(con->tab->LocalizaChave({kEmpresa}));
  r.ExpectDialog([&](QDialog& dlg) {
    auto& cad = dynamic_cast<TfrmEmpresasCad&>(dlg);
    Ativa(cad);
    cad.pgcEmpresa->setCurrentWidget(cad.shtContabil);
    Digita(cad.dbedtGrupoLP, "1", cad.dbedtLivro[0]);
    QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
    return cad.result();
  });
  con->mnuAlterar->trigger();
  Fecha(con);
  EXPECT_EQ(Valor("GECE", "", "", "CODIGO", kEmpresa, "GRUPOLP"), "0001");

  Menu("mnuLancPad");
  lp = Janela<TfrmLancamentoPadraoCon>();
  ASSERT_TRUE(lp);
  ASSERT_TRUE(lp->tabGrupoMaster->LocalizaChave({"0001", "00000"}));
  r.ExpectDialog([&](QDialog& dlg) {
    auto& emp = dynamic_cast<TfrmLancamentoPadraoConEmp&>(dlg);
    Ativa(emp);
    EXPECT_EQ(emp.lstEmpresas->count(), 1);
    emp.lstEmpresas->setCurrentRow(0);
    emp.bbtnOkClick();
    return emp.result();
  });
  lp->mnuLancamentos->trigger();
  ASSERT_FALSE(lp->VisaoGrupos());
  r.ExpectDialog([&](QDialog& dlg) {
    auto& cad = dynamic_cast<TfrmLancamentoPadraoCad&>(dlg);
    Ativa(cad);
    Digita(cad.dbedtCodigo, "1", cad.dbedtDebito);
    Digita(cad.dbedtDebito, "4220200001", cad.dbedtCredito);
    Digita(cad.dbedtCredito, "1110200001", cad.dbedtHistorico);
    Digita(cad.dbedtHistorico, "4", cad.bbtnOk);
    EXPECT_EQ(cad.lblHistorico->text(), "PAGAMENTO DE ALUGUEL");
    QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
    r.Expect(mrYes).WithText("Deseja cancelar operação ?");
    cad.reject();
    return cad.result();
  });
  lp->mnuIncluir->trigger();
  EXPECT_EQ(r.Pending(), 0);
  Fecha(lp);
  EXPECT_EQ(Valor("CGLP", "", "", "CODIGO", "00001", "DEBITO"), "4220200001");

  // The shop's furniture, bought on 5 January for 12,000.00, depreciated at 10% a year.
  Menu("mnuBens");
  QPointer<TfrmBensCon> bens = Janela<TfrmBensCon>();
  ASSERT_TRUE(bens);
  r.ExpectDialog([&](QDialog& dlg) {
    auto& c = dynamic_cast<TfrmBensCad&>(dlg);
    Ativa(c);
    TDataSet& t = *bens->tab;
    Digita(c.dbedtConta, "1230100004");
    QTest::keyClick(c.dbedtConta, Qt::Key_Tab);
    QTest::keyClicks(c.dbedtNumero, "1");
    QTest::keyClick(c.dbedtNumero, Qt::Key_Tab);
    QTest::keyClicks(c.dbdtedtAquisicao, "05012025");
    QTest::keyClick(c.dbdtedtAquisicao, Qt::Key_Tab);
    EXPECT_EQ(t.FieldByName(CGAC::DATAAQUIS)->AsDate(), QDate(2025, 1, 5));
    Digita(c.dbedtNome, "Balcao refrigerado e mesas");
    for (QComboBox* cb : {static_cast<QComboBox*>(c.dbcboTpBem), static_cast<QComboBox*>(c.dbcboNatuBem)}) {
      cb->setFocus();
      cb->setCurrentIndex(0);
      emit cb->activated(0);  // the user's pick
    }
    Digita(c.dbedtQtdBens, "1");
    t.FieldByName(CGAC::VRAQUIS)->SetAsFloat(12000);
    EXPECT_TRUE(c.dbcledtVrAquisExit());
    Digita(c.dbedtTxDepr, "10");
    Digita(c.dbdtedtinidep, "05012025");
    Digita(c.dbcbedtCtaDep, "1230200003");
    Digita(c.dbcbedtCtaDepDesp, "4220200007");
    c.dbcledtVrDepr->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(t.FieldByName(CGAC::DATAINIDEP)->AsDate(), QDate(2025, 1, 5));
    c.VerificaDadosGravar();
    EXPECT_TRUE(c.bbtnOk->isEnabled());
    QTest::mouseClick(c.bbtnOk, Qt::LeftButton);
    // The next asset begins; Cancela leaves.
    r.Expect(mrYes).WithText("Deseja cancelar operação?");
    QTest::mouseClick(c.bbtnCancela, Qt::LeftButton);
    return c.result();
  });
  bens->mnuIncluirClick();
  EXPECT_EQ(r.Pending(), 0);
  Fecha(bens);
  EXPECT_EQ(Valor("CGAC", kEmpresa, kAno, "NUMEROBEM", "0000000001", "CTADEP"), "1230200003");
  EXPECT_EQ(Valor("CGAC", kEmpresa, kAno, "NUMEROBEM", "0000000001", "VRAQUIS"), "12000");
}

// ---- Three months of entries ----------------------------------------------------------------

// Types one entry of a new document in the open entry form, as the user does field by field.
void DigitaLancamento(ScopedResponder& r, TfrmLancamentosContabeisCad& f, const TDigitado& e) {
  r.Expect(mrYes).WithText("Documento inexistente. Deseja cadastrar?");
  f.cmbedtNumDoc->SetText(e.doc);
  ASSERT_TRUE(f.cmbedtNumDocExit()) << e.doc.toStdString();
  f.rbtnSimples->setChecked(true);
  f.medtSomaDocsExit();
  f.gpbCodPriRedClick(e.modo);
  f.spinDia->SetText(QString::number(e.dia));
  f.spinDiaExit();
  if (e.modo == kPadrao) {
    f.kitdbedtLPadrao->SetText(e.deb);
    ASSERT_TRUE(f.kitdbedtLPadraoExit());
  } else if (e.modo == kReduzido) {
    f.medtAcessoDeb->SetText(e.deb);
    f.medtAcessoCred->SetText(e.cred);
    EXPECT_EQ(f.lblContaDeb->text(), "CAIXA GERAL");
  } else {
    f.kitdbedtDebt->SetText(e.deb);
    ASSERT_TRUE(f.ValidaConta(true));
    f.kitdbedtCred->SetText(e.cred);
    ASSERT_TRUE(f.ValidaConta(false));
  }
  if (!e.hist.isEmpty()) {
    f.kitdbedtHist->SetText(e.hist);
    ASSERT_TRUE(f.kitdbedtHistExit());
  }
  f.dbmemoComp->setPlainText(e.complemento);
  f.curEdtValor->SetValue(double(e.centavos) / 100);
  // The energy bill's split follows the shares at once (automatic split): no dialog.
  f.bbtnOkClick();
  EXPECT_EQ(r.Pending(), 0) << e.doc.toStdString();
}

TEST_F(AnoContabil, S06_ThreeMonthsOfEntriesTypedEditedAndDeleted) {
  Menu("mnuLancCont");
  QPointer<TfrmLancamentosContabeisCon> browse = Janela<TfrmLancamentosContabeisCon>();
  ASSERT_TRUE(browse);
  ScopedResponder r(FalhaCaixa);
  for (int mes = 1; mes <= 3; ++mes) {
    SCOPED_TRACE(mes);
    browse->cbxMes->setCurrentIndex(mes - 1);
    QCoreApplication::processEvents();
    ASSERT_NE(browse->Mes(), nullptr);
    r.ExpectDialog([&](QDialog& d) {
      auto& f = dynamic_cast<TfrmLancamentosContabeisCad&>(d);
      Ativa(f);
      for (const TDigitado& e : kDigitados)
        if (e.mes == mes) DigitaLancamento(r, f, e);
      r.Expect(mrYes).WithText("Terminar digitação de lançamentos ?");
      f.reject();
      return f.result();
    });
    browse->mnuIncluirClick();
    EXPECT_EQ(r.Pending(), 0);
  }

  // February: document 13 corrected, document 19 deleted, through the browse.
  browse->cbxMes->setCurrentIndex(1);
  QCoreApplication::processEvents();
  auto vaiDoc = [&](const QString& doc) {
    TZrTable& t = browse->Mes()->Lancamentos();
    for (t.First(); !t.Eof(); t.Next())
      if (t.FieldByName("DOC")->AsString().trimmed() == doc) return true;
    return false;
  };
  ASSERT_TRUE(vaiDoc("00013"));
  r.ExpectDialog([&](QDialog& d) {
    auto& f = dynamic_cast<TfrmLancamentosContabeisCad&>(d);
    Ativa(f);
    f.curEdtValor->SetValue(6500);
    r.Expect(mrOk).WithTextContaining("Os totais do documento 00013 foram alterados");
    f.bbtnOkClick();
    return f.result();
  });
  browse->mnuAlterarClick();
  ASSERT_TRUE(vaiDoc("00019"));
  r.Expect(mrYes).WithText("Deseja excluir lançamento?");
  browse->mnuExluirLancClick();
  EXPECT_EQ(r.Pending(), 0);
  Fecha(browse);

  // The files hold what was typed, month by month.
  std::map<QString, std::pair<qint64, qint64>> movimento;  // analytic account -> (D, C)
  for (int mes = 1; mes <= 3; ++mes) {
    SCOPED_TRACE(mes);
    std::vector<TNoDisco> esperado;
    int n = 0;
    for (const TDigitado& e : kDigitados) {
      if (e.mes != mes || e.doc == "19") {
        if (e.mes == mes) ++n;
        continue;
      }
      const qint64 v = e.doc == "13" ? 650000 : e.centavos;
      TNoDisco l{QString("%1").arg(++n, 5, 10, QChar('0')), e.doc.rightJustified(5, '0'),
                 ContaCheia(e, true), ContaCheia(e, false), e.complemento,
                 e.modo == kPadrao ? "00001" : "00000",
                 e.modo == kPadrao ? "00004" : e.hist.isEmpty() ? "00000" : "0000" + e.hist,
                 QDate(2025, mes, e.dia), v};
      esperado.push_back(l);
      movimento[l.deb].first += v;
      movimento[l.cred].second += v;
    }
    const std::vector<TNoDisco> lidos = LancamentosDoMes(mes);
    ASSERT_EQ(lidos.size(), esperado.size());
    for (size_t i = 0; i < lidos.size(); ++i) {
      SCOPED_TRACE(esperado[i].doc.toStdString());
      EXPECT_EQ(lidos[i].lanc, esperado[i].lanc);
      EXPECT_EQ(lidos[i].doc, esperado[i].doc);
      EXPECT_EQ(lidos[i].data, esperado[i].data);
      EXPECT_EQ(lidos[i].deb, esperado[i].deb);
      EXPECT_EQ(lidos[i].cred, esperado[i].cred);
      EXPECT_EQ(lidos[i].hist, esperado[i].hist);
      EXPECT_EQ(lidos[i].lancPad, esperado[i].lancPad);
      EXPECT_EQ(lidos[i].codHist, esperado[i].codHist);
      EXPECT_EQ(lidos[i].centavos, esperado[i].centavos);
    }
  }
  // Balances by hand, the three months together (kind 1, movement).
  auto tres = [](const QString& conta) {
    std::pair<qint64, qint64> s{0, 0};
    for (int m = 1; m <= 3; ++m) {
      const auto [d, c] = Saldo(conta, m);
      s.first += d;
      s.second += c;
    }
    return s;
  };
  // Cash: sales 4,350.50 + 5,120.00 + 6,010.00 in; uniforms 350.00 and three payrolls out.
  EXPECT_EQ(tres(kCaixa), std::make_pair(qint64(1548050), qint64(695000)));
  // Bank: capital 50,000.00 and 2,500.00 received; out 20,000 + 12,000 + 3 x 1,800 + 500 +
  // 480 + 210.90.
  EXPECT_EQ(tres(kBanco), std::make_pair(qint64(5250000), qint64(3859090)));
  EXPECT_EQ(tres(kFornecedores), std::make_pair(qint64(1100000), qint64(1450000)));
  EXPECT_EQ(tres(kVendas), std::make_pair(qint64(0), qint64(1798050)));
  // Every level carries its accounts: the whole of assets (1) against its analytic accounts.
  for (const auto& [conta, dc] : movimento) EXPECT_EQ(tres(conta), dc) << conta.toStdString();
  qint64 ativoD = 0, ativoC = 0;
  for (const auto& [conta, dc] : movimento)
    if (conta.startsWith('1')) ativoD += dc.first, ativoC += dc.second;
  EXPECT_EQ(tres("1000000000"), std::make_pair(ativoD, ativoC));
  // The energy bill split 60/40 (300.00 and 200.00), in January's cost-centre file.
  TZrTable cc;
  ASSERT_TRUE(AbreArquivo(cc, "CGLC", kEmpresa, kAno, "01", false, false, true));
  std::map<QString, qint64> porCentro;
  for (cc.First(); !cc.Eof(); cc.Next())
    porCentro[cc.FieldByName("CENTCUSTO")->AsString().trimmed()] +=
        qRound64(cc.FieldByName("VALDEB")->AsFloat() * 100);
  EXPECT_EQ(porCentro, (std::map<QString, qint64>{{"0001", 30000}, {"0002", 20000}}));
}

// ---- Depreciation and its postings ---------------------------------------------------------

TEST_F(AnoContabil, S07_DepreciateAndPostTheAssetsForTheQuarter) {
  ScopedResponder r(FalhaCaixa);
  NoDialogo<TfrmCalcDepreciacao>(r, "mnuCalculo", [](TfrmCalcDepreciacao& f) {
    for (int m = 0; m < 3; ++m) {
      f.clbMes->setCurrentRow(m);
      f.clbMes->item(m)->setCheckState(Qt::Checked);
    }
    f.bbtnCalcClick();
    EXPECT_EQ(f.LabelAviso->text(), "Depreciação concluida!");
    for (int m = 0; m < 3; ++m) EXPECT_EQ(f.Estado(m), Qt::PartiallyChecked) << m;
    f.reject();
  });
  NoDialogo<TfrmLancContAtivo>(r, "mnuLancContAtivo", [](TfrmLancContAtivo& f) {
    for (int m = 0; m < 3; ++m) {
      f.clbMes->setCurrentRow(m);
      f.clbMes->item(m)->setCheckState(Qt::Checked);
    }
    f.bbtnCalcClick();
    EXPECT_EQ(f.LabelAviso->text(), "Lançamentos concluidos!");
    f.reject();
  });
  // 12,000.00 at 10% a year: 100.00 a month, posted as document 99989 of each month.
  for (int mes = 1; mes <= 3; ++mes) {
    SCOPED_TRACE(mes);
    std::vector<TNoDisco> dep;
    for (const TNoDisco& l : LancamentosDoMes(mes))
      if (l.doc == "99989") dep.push_back(l);
    ASSERT_EQ(dep.size(), 1u);
    EXPECT_EQ(dep[0].deb, kDepreciacao);
    EXPECT_EQ(dep[0].cred, kDepAcum);
    EXPECT_EQ(dep[0].centavos, 10000);
    EXPECT_EQ(Saldo(kDepAcum, mes), std::make_pair(qint64(0), qint64(10000)));
    EXPECT_EQ(Saldo(kDepreciacao, mes), std::make_pair(qint64(10000), qint64(0)));
  }
}

// ---- A text file of entries from another system ---------------------------------------------

// March's bank statement as the office's other system writes it: debit;credit;value;date;text.
// Three entries: more goods on credit, a phone top-up paid in cash and a counter sale.
struct TImportado {
  QString deb, cred, valor, data, texto;
  qint64 centavos;
  int dia;
};
const std::vector<TImportado> kImportados = {
    {kMercadorias, kFornecedores, "1.250,40", "15/03/2025", "COMPRA NF 3001", 125040, 15},
    {kTelefone, kCaixa, "89,90", "18/03/2025", "RECARGA TELEFONE", 8990, 18},
    {kCaixa, kVendas, "310,00", "20/03/2025", "VENDA BALCAO", 31000, 20},
};

// Puts the current grid row of the layout dialog on row n (1 to 9) and makes it active with
// its order among the separated items.
void CampoDoLayout(TfrmIntegracaoConfigCon& con, TfrmIntegracaoConfigCad& cad, int n, int ordem) {
  TKitMemoryData& m = *con.MemoryData;
  cad.grid->setFocus();
  QCoreApplication::processEvents();
  while (m.RecNo() < n) QTest::keyClick(cad.grid, Qt::Key_Down);
  while (m.RecNo() > n) QTest::keyClick(cad.grid, Qt::Key_Up);
  ASSERT_EQ(m.RecNo(), n);
  ASSERT_FALSE(cad.DBCBAtiva->isChecked());
  QTest::keyClick(cad.grid, Qt::Key_Space);
  ASSERT_TRUE(cad.inicio->isEnabled());
  cad.inicio->setFocus();
  QCoreApplication::processEvents();
  cad.inicio->selectAll();
  QTest::keyClicks(cad.inicio, QString::number(ordem));
}

TEST_F(AnoContabil, S07b_ImportMarchsStatementFromATextFile) {
  // The layout, typed in Integrações > Configurar arquivos.
  Menu("mnuIntegraConfig");
  QPointer<TfrmIntegracaoConfigCon> layouts = Janela<TfrmIntegracaoConfigCon>();
  ASSERT_TRUE(layouts);
  ScopedResponder r(FalhaCaixa);
  r.ExpectDialog([&](QDialog& dlg) {
    auto& cad = dynamic_cast<TfrmIntegracaoConfigCad&>(dlg);
    Ativa(cad);
    Digita(cad.dbedtCodigo, "1", cad.dbedtNome);
    Digita(cad.dbedtNome, "Extrato");
    cad.cbtipo->setCurrentIndex(1);
    emit cad.cbtipo->activated(1);
    cad.dbseparador->setFocus();
    cad.dbseparador->selectAll();
    QTest::keyClicks(cad.dbseparador, ";");
    CampoDoLayout(*layouts, cad, 3, 1);  // debit account
    CampoDoLayout(*layouts, cad, 4, 2);  // credit account
    CampoDoLayout(*layouts, cad, 7, 3);  // value, with its decimal comma
    CampoDoLayout(*layouts, cad, 8, 4);  // date
    cad.rbDataLonga->click();
    CampoDoLayout(*layouts, cad, 9, 5);  // text
    Digita(cad.dbNUMDOC, "99001");
    QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
    r.Expect(mrYes).WithText("Deseja cancelar operação ?");
    cad.reject();
    return cad.result();
  });
  layouts->mnuIncluir->trigger();
  EXPECT_EQ(r.Pending(), 0);
  Fecha(layouts);
  TLayoutImportacao layout;
  ASSERT_TRUE(LeLayoutPorNome("EXTRATO", layout));
  EXPECT_EQ(layout.NUMDOC, "99001");
  EXPECT_EQ(layout.Codigo(clValor), "003000  S");

  // The file, in the system's code page with CR LF.
  const QString arquivo = QDir(Estacao().saida).filePath("extrato_marco.txt");
  {
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    for (const TImportado& i : kImportados)
      f.write(QStringList{i.deb, i.cred, i.valor, i.data, i.texto}.join(';').toLatin1() + "\r\n");
  }

  // Integrações > Importação, for March: the entries follow the nine typed ones and the
  // depreciation (10).
  NoDialogo<TfrmIntegracaoCon>(r, "mnuIntegraImportacao", [&](TfrmIntegracaoCon& f) {
    EXPECT_TRUE(f.rdbEmpAti->isChecked());
    EXPECT_EQ(f.Empresa(), kEmpresa);
    EXPECT_EQ(f.cbxAno->currentText(), kAno);
    f.cbxMes->setCurrentIndex(2);
    EXPECT_EQ(f.medtLanc->text(), "00011");
    f.cmbConf->setCurrentText("EXTRATO");
    Digita(f.cmbArq, arquivo);
    f.bbtnOK->click();
    EXPECT_EQ(f.lblTer->text(), "Importação de lançamentos concluída.");
    EXPECT_EQ(f.frmLog, nullptr);
    f.bbtnOK->click();
  });

  // The entries, in the month's file after the others.
  std::vector<TNoDisco> lidos;
  for (const TNoDisco& l : LancamentosDoMes(3))
    if (l.doc == "99001") lidos.push_back(l);
  ASSERT_EQ(lidos.size(), kImportados.size());
  qint64 total = 0;
  for (size_t i = 0; i < lidos.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lidos[i].lanc, QString("%1").arg(11 + int(i), 5, 10, QChar('0')));
    EXPECT_EQ(lidos[i].deb, kImportados[i].deb);
    EXPECT_EQ(lidos[i].cred, kImportados[i].cred);
    EXPECT_EQ(lidos[i].data, QDate(2025, 3, kImportados[i].dia));
    EXPECT_EQ(lidos[i].hist, kImportados[i].texto);
    EXPECT_EQ(lidos[i].centavos, kImportados[i].centavos);
    total += kImportados[i].centavos;
  }
  // The document's totals row: 1,650.30 each side, every entry with both sides.
  ASSERT_EQ(total, 165030);
  TZrTable ls;
  ASSERT_TRUE(AbreArquivo(ls, "CGLS", kEmpresa, kAno, "03", false, false, true));
  ASSERT_TRUE(ls.LocalizaChave({"99001"}));
  EXPECT_EQ(qRound64(ls.FieldByName("SOMAVALDEB")->AsFloat() * 100), total);
  EXPECT_EQ(qRound64(ls.FieldByName("SOMAVALCRE")->AsFloat() * 100), total);
  EXPECT_EQ(ls.FieldByName("PARTIDA")->AsString().trimmed(), "S");
  // March's balances with the import: cash 6,010.00 + 310.00 in, 2,200.00 + 89.90 out; sales
  // 6,010.00 + 2,500.00 + 310.00; phone 210.90 + 89.90; suppliers 3,000.00 paid, 1,250.40 owed.
  EXPECT_EQ(Saldo(kCaixa, 3), std::make_pair(qint64(632000), qint64(228990)));
  EXPECT_EQ(Saldo(kVendas, 3), std::make_pair(qint64(0), qint64(882000)));
  EXPECT_EQ(Saldo(kTelefone, 3), std::make_pair(qint64(30080), qint64(0)));
  EXPECT_EQ(Saldo(kFornecedores, 3), std::make_pair(qint64(300000), qint64(125040)));
  EXPECT_EQ(Saldo(kMercadorias, 3), std::make_pair(qint64(125040), qint64(510600)));
}

// ---- Closing the months and the year, carrying the balances into 2026 ---------------------

// Results worked out by hand from the entries above (revenue less every expense, with the
// month's 100.00 of depreciation and March's imported entries), in cents; all three months are
// losses.
const qint64 kResultadoMes[3] = {
    435050 - 261030 - 180000 - 50000 - 220000 - 10000,          // January: -2,859.80
    512000 - 307200 - 180000 - 48000 - 35000 - 220000 - 10000,  // February: -2,882.00
    851000 + 31000 - 510600 - 180000 - 220000 - 21090 - 8990 - 10000,  // March: -686.80
};

// The closing wizard for one date, through its pages.
void Encerra(ScopedResponder& r, const QString& data, bool anual = false) {
  NoDialogo<TfrmEncerramento>(r, "mnuEncPeriodo", [&](TfrmEncerramento& f) {
    EXPECT_EQ(f.edtResultado->Text().remove(QRegularExpression("[^0-9]")), kResultado);
    f.edtData->clear();
    QTest::keyClicks(f.edtData, data);
    f.ckbConsol->setChecked(anual);
    f.bbtnAvancar->click();
    ASSERT_EQ(f.Pagina(), 1);
    f.bbtnAvancar->click();
    ASSERT_EQ(f.Pagina(), 2);
    f.bbtnIniciar->click();
    EXPECT_EQ(f.lblTitulo->text(), "Geração concluída...");
    while (f.isVisible() && f.bbtnAvancar->isVisible() && f.bbtnAvancar->isEnabled() &&
           f.Pagina() != 9)
      f.bbtnAvancar->click();
    f.bbtnOk->click();
  });
}

TEST_F(AnoContabil, S08_CloseTheMonthsAndTheYearThenCarryTheBalances) {
  ASSERT_EQ(kResultadoMes[0], -285980);
  ASSERT_EQ(kResultadoMes[1], -288200);
  ASSERT_EQ(kResultadoMes[2], -68680);
  ScopedResponder r(FalhaCaixa);
  const char* datas[] = {"31012025", "28022025", "31032025"};
  for (int mes = 1; mes <= 3; ++mes) {
    SCOPED_TRACE(mes);
    Encerra(r, datas[mes - 1]);
    // Document 99998: every result account into the result account, then its balance into
    // accumulated profits, or losses (debited).
    qint64 receitas = 0, despesas = 0, paraLucros = 0;
    for (const TNoDisco& l : LancamentosDoMes(mes)) {
      if (l.doc != "99998") continue;
      const bool acumulado = l.deb == kLucros || l.deb == kPrejuizos || l.cred == kLucros ||
                             l.cred == kPrejuizos;
      if (acumulado) {
        paraLucros += l.cred == kResultado ? -l.centavos : l.centavos;
        continue;
      }
      if (l.cred == kResultado) receitas += l.centavos;
      if (l.deb == kResultado) despesas += l.centavos;
    }
    EXPECT_EQ(receitas - despesas, kResultadoMes[mes - 1]);
    EXPECT_EQ(paraLucros, kResultadoMes[mes - 1]);
    EXPECT_EQ(Saldo(kVendas, mes, "2").first, Saldo(kVendas, mes).second);
  }
  Encerra(r, "31122025", true);
  // The year's closing (document 99999) takes the year's movement, the monthly closings
  // apart: revenue 18,290.50 into the result account, the loss of 6,428.60 out of it.
  qint64 receitasAno = 0, perdaAno = 0;
  for (const TNoDisco& l : LancamentosDoMes(12)) {
    if (l.doc != "99999") continue;
    if (l.deb == kVendas) receitasAno += l.centavos;
    if (l.deb == kPrejuizos) perdaAno += l.centavos;
  }
  EXPECT_EQ(receitasAno, 1829050);
  EXPECT_EQ(perdaAno, 642860);
  // After the year's closing no result account keeps a balance, whether read with the monthly
  // closings (kinds 1 and 2) or with the annual one (kinds 1 and 3); the losses sit in
  // accumulated losses.
  for (const QString& conta : {kVendas, kCmv, kSalarios, kAluguel, kDepreciacao, kResultado,
                               QString("3000000000"), QString("4000000000")}) {
    for (const char* fechamento : {"2", "3"}) {
      qint64 saldo = 0;
      for (int m = 1; m <= 12; ++m)
        for (const char* tipo : {"1", fechamento}) {
          const auto [d, c] = Saldo(conta, m, tipo);
          saldo += d - c;
        }
      EXPECT_EQ(saldo, 0) << conta.toStdString() << " kind " << fechamento;
    }
  }

}

// ---- The books to PDF ------------------------------------------------------------------------

// While the options dialog's OK runs the report, the preview window that opens is exported to
// a PDF through its own menu and then closed, as the user does.
class TExportaPreview {
 public:
  TExportaPreview(ScopedResponder& r, QString pdf) : r_(r), pdf_(std::move(pdf)) {
    timer_.setInterval(50);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Passo(); });
    timer_.start();
  }
  bool Exportou() const { return exportou_; }

 private:
  void Passo() {
    TfrmZRPrintPreview* p = Janela<TfrmZRPrintPreview>();
    if (!p || !p->mnuExportaPDF->isEnabled() || exportou_) return;
    timer_.stop();
    exportou_ = true;
    const QString pdf = pdf_;
    r_.ExpectDialog([pdf](QDialog& d) {
      auto* arquivos = qobject_cast<QFileDialog*>(&d);
      EXPECT_NE(arquivos, nullptr);
      if (!arquivos) return int(QDialog::Rejected);
      arquivos->selectFile(pdf);
      return int(QDialog::Accepted);
    });
    p->mnuExportaPDF->trigger();
    Fecha(p);
  }
  ScopedResponder& r_;
  QString pdf_;
  QTimer timer_;
  bool exportou_ = false;
};

// The text of a PDF as pdftotext reads it; empty without the peer.
QString TextoPdf(const QString& pdf) {
  return RodaPeer("/usr/bin/pdftotext", {"-layout", pdf, "-"}).texto;
}

// A PDF checked by its peers: qpdf finds no fault, pdftotext finds each text.
void ConferePdf(const QString& pdf, const QStringList& textos) {
  ASSERT_TRUE(QFileInfo::exists(pdf)) << pdf.toStdString();
  QFile f(pdf);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.read(5) == "%PDF-");
  if (QFileInfo::exists("/usr/bin/qpdf")) {
    const TSaidaPeer q = RodaPeer("/usr/bin/qpdf", {"--check", pdf});
    EXPECT_EQ(q.codigo, 0) << q.texto.toStdString();
  }
  if (!QFileInfo::exists("/usr/bin/pdftotext")) return;
  const QString texto = TextoPdf(pdf).simplified();
  for (const QString& t : textos)
    EXPECT_TRUE(texto.contains(t)) << pdf.toStdString() << ": " << t.toStdString() << "\n"
                                   << texto.left(3000).toStdString();
}

// A report of the options dialog (the R items of the menu): fn fills its page and presses OK.
void ImprimeRelatorio(ScopedResponder& r, const QString& item, const QString& pdf,
                      const std::function<void(TfrmCustPrevConfig&)>& fn) {
  std::unique_ptr<TExportaPreview> exporta;
  NoDialogo<TfrmCustPrevConfig>(r, item, [&](TfrmCustPrevConfig& d) {
    exporta = std::make_unique<TExportaPreview>(r, pdf);
    fn(d);
    d.reject();
  });
  ASSERT_TRUE(exporta && exporta->Exportou()) << item.toStdString();
}

TEST_F(AnoContabil, S09_PrintTheBooksToPdf) {
  ScopedResponder r(FalhaCaixa);
  const QDir saida(Estacao().saida);
  // The journal of the quarter.
  const QString diario = saida.filePath("livro_diario.pdf");
  ImprimeRelatorio(r, "mnuRelDiario", diario, [](TfrmCustPrevConfig& d) {
    auto* p = static_cast<TPaginaDiario*>(d.PaginaNumero(pgDiario));
    p->LDDataIni->SetDate(QDate(2025, 1, 1));
    p->LDDataFim->SetDate(QDate(2025, 3, 31));
    p->bbtnOK->click();
  });
  // January's debits: the typed entries, the depreciation and the monthly closing (the
  // closing moves 4,350.50 of revenue, 6,320.30 of expenses and the loss of 2,859.80).
  ConferePdf(diario, {kNome, "1.1.1.01.00001", "INTEGRALIZACAO DE CAPITAL", "50.000,00",
                      "4.350,50", "6.500,00"});
  // The monthly trial balance of March.
  const QString balancete = saida.filePath("balancete_marco.pdf");
  ImprimeRelatorio(r, "mnuItemRelBalancMen", balancete, [](TfrmCustPrevConfig& d) {
    auto* p = static_cast<TPaginaBalMen*>(d.PaginaNumero(pgBalMen));
    p->BMmesIni->SetAsInteger(1);
    p->BMmesFim->SetAsInteger(3);
    p->bbtnOK->click();
  });
  // Cash at the end of March: 15,480.50 typed and 310.00 imported in, 6,950.00 typed and 89.90
  // imported out.
  ConferePdf(balancete, {kNome, "CAIXA GERAL", "8.750,60"});
  // The ledger of the cash account for the quarter.
  const QString razao = saida.filePath("livro_razao_caixa.pdf");
  ImprimeRelatorio(r, "mnuRelRazao", razao, [](TfrmCustPrevConfig& d) {
    auto* p = static_cast<TfrmPaginaRazao*>(d.PaginaNumero(pgRazao));
    p->LRContaIni->SetText(kCaixa);
    p->LRContaFim->SetText(kCaixa);
    p->LRDataIni->SetDate(QDate(2025, 1, 1));
    p->LRDataFim->SetDate(QDate(2025, 3, 31));
    p->LRedtNumPag->SetText("0");  // the last sheet printed: none yet
    p->bbtnOK->click();
  });
  ConferePdf(razao, {kNome, "CAIXA GERAL", "4.350,50", "89,90", "8.750,60"});
}

// A statement dialog of its own (balance sheet, income statements): fn fills it and presses OK;
// the preview that opens is exported as with the books.
template <class T>
void ImprimeDemonstracao(ScopedResponder& r, const QString& item, const QString& pdf,
                         const std::function<void(T&)>& fn) {
  std::unique_ptr<TExportaPreview> exporta;
  NoDialogo<T>(r, item, [&](T& d) {
    exporta = std::make_unique<TExportaPreview>(r, pdf);
    fn(d);
    d.reject();
  });
  ASSERT_TRUE(exporta && exporta->Exportou()) << item.toStdString();
}

// The assets at the end of March by hand: cash 8,750.60, bank 13,909.10, Banco do Brasil
// 9,000.00, goods 4,962.10 (14,250.40 bought, 10,788.30 sold), furniture 12,000.00 less 300.00
// depreciated; the same total on the other side: suppliers 4,750.40, capital 50,000.00 and the
// quarter's losses of 6,428.60.
const qint64 kAtivoMarco = 875060 + 1390910 + 900000 + 496210 + 1200000 - 30000;

TEST_F(AnoContabil, S09b_PrintTheBalanceSheetAndTheIncomeStatementToPdf) {
  ASSERT_EQ(kAtivoMarco, 475040 + 5000000 - 642860);
  ASSERT_EQ(kAtivoMarco, 4832180);
  ScopedResponder r(FalhaCaixa);
  const QDir saida(Estacao().saida);
  const QString balanco = saida.filePath("balanco_marco.pdf");
  ImprimeDemonstracao<TfrmRelBalancoPat>(r, "mnuRelBalanco", balanco, [](TfrmRelBalancoPat& d) {
    EXPECT_TRUE(d.rdgEmpAti->isChecked());
    d.DataBal->SetText("31/03/2025");
    d.DataBalExit();
    d.bbtnOK->click();
  });
  ConferePdf(balanco, {kNome, "BALANCO PATRIMONIAL", "CAIXA GERAL", "8.750,60", "48.321,80",
                       "RECONHECEMOS A EXATIDAO"});
  // Model 1 for the quarter: revenue 18,290.50 against costs and expenses of 24,719.10.
  const QString dre1 = saida.filePath("dre_modelo1_trimestre.pdf");
  ImprimeDemonstracao<TfrmDemoResultConfRel>(r, "mnuModelo1", dre1, [](TfrmDemoResultConfRel& d) {
    d.cmbTpResult->setCurrentIndex(1);
    d.dtini->SetText("01/01/2025");
    d.dtfim->SetText("31/03/2025");
    d.dtfimExit();
    d.bbtnOKClick();
  });
  ConferePdf(dre1, {kNome, "DEMONSTRACAO DE RESULTADOS - 01/01/2025 A 31/03/2025",
                    "RESULTADO DO PERIODO", "18.290,50", "24.719,10", "6.428,60"});
}

// One line of the model-2 layout as typed in its edit dialog: type 0 names a group, 1 an
// account (its item and code), 2 the total.
struct TLinhaModelo2 {
  QString grupo;
  int tipo;
  QString item, texto;
};

void DigitaModelo2(ScopedResponder& r, TfrmDemResMod2Cad& cad,
                   const std::vector<TLinhaModelo2>& linhas) {
  Ativa(cad);
  for (const TLinhaModelo2& l : linhas) {
    Digita(cad.dbedtCodigo, l.grupo, cad.dbCmbTipo);
    for (int i = 0; i <= l.tipo; ++i) QTest::keyClick(cad.dbCmbTipo, Qt::Key_Down);
    QCoreApplication::processEvents();
    if (l.tipo == 1) {
      Digita(cad.dbEdtItem, l.item, cad.edtConta);
      Digita(cad.edtConta, l.texto);
    } else {
      Digita(cad.dbedtNome, l.texto);
    }
    QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
    QCoreApplication::processEvents();
  }
  r.Expect(mrYes).WithText("Deseja cancelar operação ?");
  cad.reject();
}

TEST_F(AnoContabil, S09c_ConfigureAndPrintTheIncomeStatementModel2ToPdf) {
  Menu("mnuDemResMod2Config");
  QPointer<TfrmDemResultMod2> cfg = Janela<TfrmDemResultMod2>();
  ASSERT_TRUE(cfg);
  ScopedResponder r(FalhaCaixa);
  r.ExpectDialog([&](QDialog& dlg) {
    DigitaModelo2(r, dynamic_cast<TfrmDemResMod2Cad&>(dlg),
                  {{"1", 0, {}, "RESULTADO DO TRIMESTRE"},
                   {"1", 1, "1", "3000000000"},
                   {"1", 1, "2", "4000000000"},
                   {"1", 2, {}, "^RESULTADO^ DO PERIODO"}});
    return dlg.result();
  });
  cfg->mnuIncluir->trigger();
  EXPECT_EQ(r.Pending(), 0);
  Fecha(cfg);
  // The account rows hold the code and the chart's name; the group row is not printed.
  EXPECT_EQ(Valor("CGDR", kEmpresa, "", "ITEM", "02", "DESCR").trimmed(),
            "4000000000 - CUSTOS E DESPESAS");
  // Revenue 18,290.50 against costs of 10,788.30 and expenses of 13,930.80, as model 1 shows.
  const QString dre2 = QDir(Estacao().saida).filePath("dre_modelo2_trimestre.pdf");
  ImprimeDemonstracao<TfrmDemResMod2>(r, "mnuDemResMod2rel", dre2, [](TfrmDemResMod2& d) {
    EXPECT_TRUE(d.rdbParcial->isChecked());
    d.dtedtInicial->SetText("01/01/2025");
    d.dtedtFinal->SetText("31/03/2025");
    d.bbtnOKClick();
  });
  ConferePdf(dre2, {kNome, "RESULTADOS - 01/01/2025 A 31/03/2025", "RECEITAS OPERACIONAIS",
                    "18.290,50", "CUSTOS 10.788,30", "24.719,10", "PREJUIZO DO PERIODO",
                    "(6.428,60)"});
}

TEST_F(AnoContabil, S09d_ConfigureAndPrintTheDlpaToPdf) {
  ScopedResponder r(FalhaCaixa);
  // The accumulated profit and loss accounts in the chart window's DLPA list.
  Menu("mnuPlanoContas");
  QPointer<TfrmPlanoCECon> plano = Janela<TfrmPlanoCECon>();
  ASSERT_TRUE(plano);
  plano->mnuDLPA->trigger();
  QCoreApplication::processEvents();
  auto* lista = plano->findChild<TfrmPlanoCEDLPA*>();
  ASSERT_NE(lista, nullptr);
  for (const auto& [conta, lucro] : std::vector<std::pair<QString, bool>>{
           {"2340100001", true}, {"2340100002", false}}) {
    Digita(lista->medtConta, conta);
    r.ExpectDialog([lucro](QDialog& d) {
      auto& lp = dynamic_cast<TfrmPlanoCEDLPADlg&>(d);
      (lucro ? lp.rbtnLucro : lp.rbtnPrejuizo)->setChecked(true);
      lp.bbtnOk->click();
      return lp.result();
    });
    QTest::mouseClick(lista->bbtnOk, Qt::LeftButton);
    EXPECT_EQ(r.Pending(), 0);
  }
  lista->close();
  Fecha(plano);
  EXPECT_EQ(Valor("CGDX", kEmpresa, kAno, "CONTA", "2340100002", "LP"), "P");
  // A DLPA group, a history in it, and the closing's standard history linked to it.
  Menu("mnuConfigDLPA");
  QPointer<TfrmDLPAConfigCon> grupos = Janela<TfrmDLPAConfigCon>();
  ASSERT_TRUE(grupos);
  r.ExpectDialog([&](QDialog& dlg) {
    DigitaRegistros(r, dynamic_cast<TfrmPadraoCad&>(dlg), {{"001", "RESULTADO DO EXERCICIO"}});
    return dlg.result();
  });
  grupos->mnuIncluir->trigger();
  Fecha(grupos);
  Menu("mnuHistDLPA");
  QPointer<TfrmDLPAHistCon> hists = Janela<TfrmDLPAHistCon>();
  ASSERT_TRUE(hists);
  r.ExpectDialog([&](QDialog& dlg) {
    auto& cad = dynamic_cast<TfrmDLPAHistCad&>(dlg);
    Ativa(cad);
    Digita(cad.dbedtCodigo, "001", cad.dbedtNome);
    Digita(cad.dbedtNome, "RESULTADO DO PERIODO", cad.dbedtGrupo);
    Digita(cad.dbedtGrupo, "001");
    QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
    QCoreApplication::processEvents();
    r.Expect(mrYes).WithText("Deseja cancelar operação ?");
    cad.reject();
    return cad.result();
  });
  hists->mnuIncluir->trigger();
  Fecha(hists);
  EXPECT_EQ(Valor("CGHL", "", "", "CODIGO", "001", "CODGRUPO"), "001");
  Menu("mnuHistPad");
  QPointer<TfrmHistPdCon> hist = Janela<TfrmHistPdCon>();
  ASSERT_TRUE(hist);
  ASSERT_TRUE(hist->tab->LocalizaChave({"00003"}));
  r.ExpectDialog([&](QDialog& dlg) {
    auto& cad = dynamic_cast<TfrmHistPdCad&>(dlg);
    Ativa(cad);
    Digita(cad.dbedtHistDLPA, "1", cad.dbedtNome);
    QTest::mouseClick(cad.bbtnOk, Qt::LeftButton);
    return cad.result();
  });
  hist->mnuAlterar->trigger();
  Fecha(hist);
  EXPECT_EQ(Valor("CGHP", "", "", "CODIGO", "00003", "HISTDLPA"), "001");
  // The year: the monthly closings moved the quarter's losses of 6,428.60 into the
  // accumulated losses under the linked history.
  const QString dlpa = QDir(Estacao().saida).filePath("dlpa_2025.pdf");
  ImprimeRelatorio(r, "mnuRelDLPA", dlpa, [](TfrmCustPrevConfig& d) {
    auto* p = static_cast<TPaginaDLPA*>(d.PaginaNumero(pgDLPA));
    p->LPdteMesIni->SetText("01/01/2025");
    p->LPdteMesFim->SetText("31/12/2025");
    p->bbtnOK->click();
  });
  ConferePdf(dlpa, {kNome, "DEMONSTRACAO DE LUCROS / PREJUIZOS ACUMULADOS - 31/12/2025",
                    "RESULTADO DO EXERCICIO", "RESULTADO DO PERIODO", "(6.428,60)"});
}

// ---- Government files ------------------------------------------------------------------------

// Answers the next file dialog with that file.
std::function<int(QDialog&)> EscolheArquivo(const QString& arquivo) {
  return [arquivo](QDialog& d) {
    auto* f = qobject_cast<QFileDialog*>(&d);
    EXPECT_NE(f, nullptr) << d.metaObject()->className();
    if (!f) return int(QDialog::Rejected);
    f->selectFile(arquivo);
    return int(QDialog::Accepted);
  };
}

// The lines of a government file whose record type is tipo ("|I155|...").
QStringList Registros(const QString& arquivo, const QString& tipo) {
  QFile f(arquivo);
  QStringList r;
  if (!f.open(QIODevice::ReadOnly)) return r;
  for (const QByteArray& l : f.readAll().split('\n'))
    if (l.startsWith("|" + tipo.toLatin1() + "|")) r << QString::fromLatin1(l).trimmed();
  return r;
}

TEST_F(AnoContabil, S10_GenerateTheSpedEcd) {
  ScopedResponder r(FalhaCaixa);
  const QString ecd = QDir(Estacao().saida).filePath("SPED_ECD_0001_2025.TXT");
  auto opcoes = [](TfrmArqDigSPED& f) {
    EXPECT_EQ(f.cmbEmp->currentText().left(4), kEmpresa);
    EXPECT_EQ(f.CmbAno->currentText(), kAno);
    f.cmbMesInicial->setCurrentIndex(0);
    f.cmbMesFinal->setCurrentIndex(11);
    f.dbedtNumLivDir->setText("1");
    f.dbedtNumLivDirExit();
    f.edtNaturezaLivro->setText("DIARIO GERAL");
  };
  // No one can sign the book yet: it is refused before the file is asked for.
  NoDialogo<TfrmArqDigSPED>(r, "mnuArqMagneticoSPED", [&](TfrmArqDigSPED& f) {
    opcoes(f);
    r.Expect(mrOk)
        .WithCaption("Atenção!")
        .WithTextContaining("o contabilista não está informado no cadastro da empresa.");
    f.btnGerarClick();
    EXPECT_TRUE(f.btnGerar->isEnabled());
    f.reject();
  });
  EXPECT_FALSE(QFileInfo::exists(ecd));
  RegistraSignatarios();
  ASSERT_FALSE(HasFatalFailure());
  NoDialogo<TfrmArqDigSPED>(r, "mnuArqMagneticoSPED", [&](TfrmArqDigSPED& f) {
    opcoes(f);
    r.ExpectDialog(EscolheArquivo(ecd));
    // The file is written; what it lacks is listed: the accounts the year does not move have
    // no referential account (no I051 for them).
    r.Expect(mrOk)
        .WithCaption("Atenção!")
        .WithTextContaining("Plano de Contas Referencial");
    f.btnGerarClick();
    EXPECT_EQ(f.lbFinalInfo->text(), "Geração do arquivo magnético federal concluída!");
    f.reject();
  });
  ASSERT_TRUE(QFileInfo::exists(ecd));
  // The partner and the accountant sign it.
  const QStringList signatarios = Registros(ecd, "J930");
  ASSERT_EQ(signatarios.size(), 2) << signatarios.join('\n').toStdString();
  EXPECT_TRUE(signatarios[0].contains("|52998224725|ADMINISTRADOR|205||"))
      << signatarios[0].toStdString();
  EXPECT_TRUE(signatarios[1].contains("|11144477735|CONTADOR|900|SP123456|"))
      << signatarios[1].toStdString();
  // An independent reading of the layout finds nothing wrong.
  EXPECT_EQ(verifica_sped::VerificaArquivo(ecd), QStringList());
  const QStringList abertura = Registros(ecd, "0000");
  ASSERT_EQ(abertura.size(), 1);
  EXPECT_TRUE(abertura[0].contains("|" + kNome + "|")) << abertura[0].toStdString();
  EXPECT_TRUE(abertura[0].contains("|11222333000181|"));
  EXPECT_TRUE(abertura[0].contains("|3550308|"));
  // The cash account's March balance: 8,750.60 debit (I155, period 03).
  bool achou = false;
  QString periodo;
  QFile f(ecd);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  for (const QByteArray& b : f.readAll().split('\n')) {
    const QString l = QString::fromLatin1(b).trimmed();
    if (l.startsWith("|I150|")) periodo = l.section('|', 2, 2);
    if (l.startsWith("|I155|" + kCaixa + "|") && periodo == "01032025") {
      EXPECT_EQ(l.section('|', 8, 9), "8750,60|D") << l.toStdString();
      achou = true;
    }
  }
  EXPECT_TRUE(achou);
  // The accounts carry their referential account (I051).
  EXPECT_FALSE(Registros(ecd, "I051").isEmpty());
}

TEST_F(AnoContabil, S10b_GenerateTheFcont) {
  ScopedResponder r(FalhaCaixa);
  const QString fcont = QDir(Estacao().saida).filePath("FCONT_0001_2025.TXT");
  NoDialogo<TfrmArqDigFCONT>(r, "mnuArqDigFCONT", [&](TfrmArqDigFCONT& f) {
    EXPECT_TRUE(f.rdEmpAt->isChecked());
    f.CmbAno->setCurrentText(kAno);
    f.cmbMesInicialFCONT->setCurrentIndex(0);
    f.cmbMesFinalFCONT->setCurrentIndex(11);
    f.rbEncerramentoMensal->setChecked(true);
    f.rbRttNao->setChecked(true);
    r.ExpectDialog(EscolheArquivo(fcont));
    // Only the accounts the year moves carry a referential account; the office goes on.
    r.Expect(mrYes).WithTextContaining("Plano de Contas Referencial");
    f.btnGerarFCONT->click();
    EXPECT_EQ(f.lbFinalInfoFCONT->text(), "Geração do arquivo magnético federal concluída!");
    f.reject();
  });
  ASSERT_TRUE(QFileInfo::exists(fcont));
  // The independent reading, less what the FCONT layout leaves out: block 9 and whole-month
  // I150 periods (its periods run to the closing dates).
  QFile f(fcont);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(verifica_sped::VerificaFcont(f.readAll()), QStringList());
  const QStringList abertura = Registros(fcont, "0000");
  ASSERT_EQ(abertura.size(), 1);
  EXPECT_TRUE(abertura[0].contains("|" + kNome + "|")) << abertura[0].toStdString();
  EXPECT_TRUE(abertura[0].contains("|11222333000181|"));
  // The result accounts before the closings of the first quarter (I355): its sales, 18,290.50
  // credited; then the result of the quarter (M030 T01): the three monthly losses, 6,428.60.
  // The annual closing of 31/12 closes the year, not a quarter: it ends no quarterly period.
  qint64 vendas = 0;
  for (const QString& l : Registros(fcont, "I355"))
    if (l.section('|', 2, 2) == kVendas) {
      EXPECT_EQ(l.section('|', 5, 5), "C") << l.toStdString();
      vendas += verifica_sped::CentavosDe(l.section('|', 4, 4));
    }
  EXPECT_EQ(vendas, 1829050);
  QStringList resultados;
  for (const QString& l : Registros(fcont, "M030")) resultados << l.section('|', 2, 6);
  qint64 trimestre = 0;
  for (qint64 c : kResultadoMes) trimestre += c;
  ASSERT_EQ(trimestre, -642860);
  EXPECT_EQ(resultados, QStringList{"T01|||6428,60|D"});
}

TEST_F(AnoContabil, S10c_GenerateManadAndSinco) { GeraManadESinco(Estacao().saida); }

// ---- Carrying the balances into 2026 ---------------------------------------------------------

TEST_F(AnoContabil, S11_CarryTheBalancesIntoTheNextYear) {
  ScopedResponder r(FalhaCaixa);
  NoDialogo<TfrmTransferirSaldo>(r, "mnuTransferenciaSaldos", [&](TfrmTransferirSaldo& f) {
    f.rbConsolidado->setChecked(true);
    r.Expect(mrOk).WithText("Transferência de Saldos finalizada com sucesso !");
    f.bbtnTransferirClick();
  });
  EXPECT_EQ(Valor("GECE", "", "", "CODIGO", kEmpresa, "ANOCTB"), "2026");
  // The opening balances of 2026 (month 00) are the closing balances of 2025.
  const qint64 caixa = 1548050 + 31000 - 695000 - 8990;
  EXPECT_EQ(Saldo(kCaixa, 0, "1", "2026"), std::make_pair(caixa, qint64(0)));
  const qint64 perdas = -(kResultadoMes[0] + kResultadoMes[1] + kResultadoMes[2]);
  // Opening rows hold the balance signed by the account's nature: a debit balance of a
  // liability-side account is negative.
  EXPECT_EQ(Saldo(kPrejuizos, 0, "1", "2026").first, -perdas);
  EXPECT_EQ(Saldo(kVendas, 0, "1", "2026"), std::make_pair(qint64(0), qint64(0)));
}

// ---- Backup of the company and its restore into an empty folder -----------------------------

TEST_F(AnoContabil, S12_BackUpTheCompanyAndRestoreItIntoAnEmptyFolder) {
  ScopedResponder r(FalhaCaixa);
  const QString zip = QDir(Estacao().saida).filePath("CTBEMP-0001-2025.ZIP");
  Menu("mnuCriar");
  QPointer<TfrmBackup> backup = Janela<TfrmBackup>();
  ASSERT_TRUE(backup);
  backup->pgcBackup->setCurrentWidget(backup->tabEmp);
  backup->medtAno->setText(kAno);
  backup->bbtnAno->click();
  ASSERT_EQ(backup->cklEmp->count(), 1);
  EXPECT_EQ(backup->cklEmp->item(0)->text(), "0001 - " + kNome);
  backup->cklEmp->item(0)->setCheckState(Qt::Checked);
  // Every month the year used was made whole, and what it never made (the LALUR's, months
  // without movement) is not asked about.
  r.ExpectDialog(EscolheArquivo(zip));
  r.ExpectDialog([](QDialog& d) {
    auto& ok = dynamic_cast<TfrmBackupOK&>(d);
    EXPECT_EQ(ok.lblFileName->text(), "CTBEMP-0001-2025.ZIP");
    return int(QDialog::Accepted);
  });
  backup->bbtnEmpGravarClick();
  EXPECT_EQ(r.Pending(), 0);
  Fecha(backup);
  ASSERT_TRUE(QFileInfo::exists(zip));
  if (QFileInfo::exists("/usr/bin/unzip")) {
    const TSaidaPeer t = RodaPeer("/usr/bin/unzip", {"-t", zip});
    EXPECT_EQ(t.codigo, 0) << t.texto.toStdString();
    EXPECT_TRUE(t.texto.contains("CGLA03.DBF")) << t.texto.toStdString();
  }

  // Restored as company 0002, whose folder does not exist yet: the same files come back.
  const QDir dados(Estacao().dados);
  ASSERT_FALSE(dados.exists("0002"));
  Menu("mnuRestaurar");
  QPointer<TfrmRestore> restore = Janela<TfrmRestore>();
  ASSERT_TRUE(restore);
  ASSERT_TRUE(restore->ListaArquivo(zip));
  EXPECT_EQ(restore->edtEmpresa->text(), kEmpresa);
  restore->edtEmpresa->setText("0002");
  restore->edtEmpresaChange();
  r.Expect(mrOk).WithCaption("Realizado com sucesso!").WithTextContaining(
      "Total de arquivos restaurados");
  restore->bbtnGeralGravar->click();
  EXPECT_EQ(r.Pending(), 0);
  Fecha(restore);
  for (const char* nome : {"CGLA01.DBF", "CGLA02.DBF", "CGLA03.DBF", "CGSC.DBF", "CGPC.DBF",
                           "CGAC.DBF"}) {
    QFile a(dados.filePath(QString("0001/2025/") + nome)), b(dados.filePath(QString("0002/2025/") + nome));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly)) << nome;
    ASSERT_TRUE(b.open(QIODevice::ReadOnly)) << nome;
    EXPECT_TRUE(a.readAll() == b.readAll()) << nome;
  }
}

// ---- Every menu command is there ---------------------------------------------------------------

TEST_F(AnoContabil, S13_EveryMenuCommandIsEnabled) {
  // The window commands work while a child window is open.
  Menu("mnuGeralEmp");
  QPointer<QWidget> aberta = Janela<TfrmEmpresasCon>();
  ASSERT_TRUE(aberta);
  // Items still without a command, each named with its reason in the README: the help
  // contents need the help file, which is not shipped.
  const QStringList semComando = {"mnuConteudo"};
  QStringList desabilitados;
  for (QAction* a : AcoesMenu(Programa().Principal().MainMenu)) {
    if (a->isSeparator() || a->menu() || a->objectName().isEmpty()) continue;
    const TItemMenu* item = ItemMenuPrincipal(a->objectName());
    if (!item || item->oculto) continue;
    if (!a->isEnabled()) desabilitados << a->objectName();
  }
  EXPECT_EQ(desabilitados, semComando);
  Fecha(aberta);
}

// ---- Every form's tab order -----------------------------------------------------------------

// Answers every box with its way out and walks every modal dialog instead of the user.
class TAndaDialogos : public platform::ui::Responder {
 public:
  explicit TAndaDialogos(std::function<void(QWidget*, const QString&)> anda)
      : anda_(std::move(anda)), anterior_(platform::ui::SetResponder(this)) {}
  ~TAndaDialogos() override { platform::ui::SetResponder(anterior_); }
  platform::ui::MessageReply Answer(const platform::ui::MessageRequest& r) override {
    platform::ui::MessageReply resposta;
    if (r.kind == platform::ui::MessageRequest::Kind::Dialog && r.dialog) {
      Ativa(*r.dialog);
      anda_(r.dialog, QString::fromLatin1(r.dialog->metaObject()->className()) + " " +
                          r.dialog->windowTitle());
      r.dialog->hide();
      resposta.result = QDialog::Rejected;
      return resposta;
    }
    resposta.result = r.escapeResult != platform::ui::mrNone ? r.escapeResult : r.defaultResult;
    if (r.kind == platform::ui::MessageRequest::Kind::Input) resposta.result = platform::ui::mrCancel;
    return resposta;
  }

 private:
  std::function<void(QWidget*, const QString&)> anda_;
  platform::ui::Responder* anterior_;
};

TEST_F(AnoContabil, S14_EveryFormsTabOrderFollowsItsFieldsAsLaidOut) {
  QStringList faltas, andadas;
  std::function<void(QWidget*, const QString&)> anda = [&](QWidget* form, const QString& nome) {
    andadas << nome;
    auto avalia = [&](const QString& onde) {
      for (const QString& p : tabwalk::PassosParaTras(tabwalk::Cadeia(form)))
        faltas << onde + ": " + p;
    };
    avalia(nome);
    // Each page as the user reaches it: its tab, then Tab into its fields.
    for (QTabWidget* abas : form->findChildren<QTabWidget*>()) {
      if (!abas->isVisibleTo(form)) continue;
      for (int i = 0; i < abas->count(); ++i) {
        if (!abas->isTabEnabled(i) || !abas->isTabVisible(i)) continue;
        abas->setCurrentIndex(i);
        QCoreApplication::processEvents();
        abas->tabBar()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(abas->tabBar(), Qt::Key_Tab);
        QCoreApplication::processEvents();
        avalia(nome + " / " + abas->tabText(i));
      }
    }
  };
  TAndaDialogos dialogos(anda);
  // Commands that reach outside the station (the maker's web service, e-mail) stay shut.
  const QStringList fora = {"mnuSuporte", "Avisodeatualizao1", "mnuSendMail", "mnuConteudo"};
  // The names first: a command may rebuild the menu it came from.
  QStringList itens;
  for (QAction* a : AcoesMenu(Programa().Principal().MainMenu))
    if (!a->isSeparator() && !a->menu() && !a->objectName().isEmpty()) itens << a->objectName();
  for (const QString& nome : itens) {
    const TItemMenu* item = ItemMenuPrincipal(nome);
    QAction* a = frmTorvik->ItemMenu(nome);
    if (!a || !a->isEnabled() || !item || item->oculto || item->padrao == TPadrao::Proprio ||
        fora.contains(item->nome))
      continue;
    SCOPED_TRACE(item->nome.toStdString());
    QList<QPointer<QWidget>> antes;
    for (QWidget* w : QApplication::topLevelWidgets()) antes << w;
    a->trigger();
    QCoreApplication::processEvents();
    QList<QPointer<QMdiSubWindow>> subs;
    for (QMdiSubWindow* sub : frmTorvik->mdiArea->subWindowList()) subs << sub;
    for (const QPointer<QMdiSubWindow>& sub : subs) {
      if (!sub || !sub->widget()) continue;
      QPointer<QWidget> form = sub->widget();
      anda(form, QString::fromLatin1(form->metaObject()->className()));
      // A register's edit dialog, for a new record and for the first one.
      for (const char* acao : {"mnuIncluir", "mnuAlterar"}) {
        auto* manut = qobject_cast<TfrmPadraoManut*>(form.data());
        if (!manut) break;
        QAction* x = acao[3] == 'I' ? manut->mnuIncluir : manut->mnuAlterar;
        if (x->isEnabled() && x->isVisible()) {
          x->trigger();
          QCoreApplication::processEvents();
        }
      }
      if (form) Fecha(form);
    }
    QList<QPointer<QWidget>> novas;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (!antes.contains(w)) novas << w;
    for (const QPointer<QWidget>& w : novas)
      if (w && w->isVisible() && !qobject_cast<QMenu*>(w.data()) &&
          w->windowType() != Qt::ToolTip && w->windowType() != Qt::Popup) {
        anda(w, QString::fromLatin1(w->metaObject()->className()));
        if (w) Fecha(w);
      }
  }
  EXPECT_GT(andadas.size(), 60);
  EXPECT_TRUE(faltas.isEmpty()) << faltas.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
