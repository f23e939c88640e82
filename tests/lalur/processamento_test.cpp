#include "tests/lalur/lalur_teste.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

#include "lalur/livro.h"

namespace {

const QDate kJanProc(2025, 1, 28), kFev(2025, 2, 28);

class TProcessamentoLalurTeste : public TLalurTeste {
 protected:
  bool LivroCopiado() const override { return true; }
  // The year below is built once per suite; each test starts from a copy of it.
  static void SetUpTestSuite() {
    modelo_.Constroi<TProcessamentoLalurTeste>([](TProcessamentoLalurTeste& c) {
      c.TLalurTeste::SetUp();
      if (!HasFatalFailure() && !IsSkipped()) c.AnoDeTeste();
      c.TearDown();
    });
  }
  static void TearDownTestSuite() { modelo_.Descarta(); }

  void SetUp() override {
    ORB_REQUER_CATALOGO(d);
    ASSERT_TRUE(modelo_.Copia(d)) << "the year was not built";
  }

  // January: sales 10,000.00, rent 2,000.00, fines 1,000.00 (line 21000), a manual exclusion
  // of 500.00 (31000, out of the social contribution), a class 2 account of 1,000.00 used at
  // 30 %, two losses (2,000.00 then 1,500.00) and a negative base of 1,000.00.
  // February: rent 5,000.00 only.
  void AnoDeTeste() {
    Posta(1, "00001", livro::kCaixa, livro::kVendas, 1000000);
    Posta(1, "00002", livro::kAluguel, livro::kCaixa, 200000);
    Posta(1, "00003", lalurteste::kMultas, livro::kCaixa, 100000);
    Ajuste("00001", "31000", QDate(2025, 1, 15), 500.00, "DIVIDENDOS RECEBIDOS");
    ContaB("00001", "PROVISAO PARA CONTINGENCIAS", "C", "21500", 30, QDate(2025, 1, 1));
    LancB("00001", QDate(2025, 1, 1), "00", 0, 1000, 1000, "SALDO INICIAL", "S");
    ContaB("00002", "PREJUIZO 2023", "D", "40000", 0, QDate(2025, 1, 1));
    LancB("00002", QDate(2025, 1, 1), "00", 2000, 0, 2000, "SALDO", "S");
    ContaB("00003", "PREJUIZO 2024", "D", "40000", 0, QDate(2025, 1, 2));
    LancB("00003", QDate(2025, 1, 2), "00", 1500, 0, 1500, "SALDO", "S");
    ContaB("00004", "BASE NEGATIVA 2024", "D", "50000", 0, QDate(2025, 1, 1));
    LancB("00004", QDate(2025, 1, 1), "00", 1000, 0, 1000, "SALDO", "S");
    ASSERT_NO_FATAL_FAILURE(Encerra(1, false));
    Posta(2, "00001", livro::kAluguel, livro::kCaixa, 500000);
    ASSERT_NO_FATAL_FAILURE(Encerra(2, false));
  }

  static inline TModeloSuite modelo_;
};

// Result 7,000.00 + 1,000.00 - 500.00 + 300.00 = 7,800.00; limit 30 % = 2,340.00 takes the
// first loss whole (2,000.00) and 340.00 of the second. Social contribution: 8,300.00 (the
// exclusion is left out), limit 2,490.00, the negative base of 1,000.00 compensated whole.
const lalurteste::TLinhas kLinhasJaneiro = {
    {"A 11000 28/01 ", "LUCRO LIQUIDO DO PERIODO | 700000"},
    {"A 21000 28/01 00", "MULTAS INDEDUTIVEIS | 100000"},
    {"A 31000 15/01 00", "DIVIDENDOS RECEBIDOS | 50000"},
    {"A 21500 28/01 00", "PROVISAO PARA CONTINGENCIAS - Utilização 30% | 30000"},
    {"A 15000 28/01 ", "TOTAL DA COMPENSACAO | 234000"},
    {"A 13100 28/01 ", "LUCRO DO RESULTADO ANTES DA COMPENSAÇÃO | 780000"},
    {"A 13000 28/01 ", "LUCRO DO RESULTADO | 546000"},
    {"B 00001 01/01 00", "SALDO INICIAL | 100000"},
    {"B 00001 28/01 00", "Utilização 30% | 70000"},
    {"B 00002 01/01 00", "SALDO | 200000"},
    {"B 00002 28/01 00", "Compensação | 0"},
    {"B 00003 02/01 00", "SALDO | 150000"},
    {"B 00003 28/01 00", "Compensação | 116000"},
    {"B 00004 01/01 00", "SALDO | 100000"},
    {"B 00004 28/01 00", "Compensação | 0"},
};

// Loss of 5,000.00 plus the use of 30 % of 700.00 (210.00): base -4,790.00, recorded as a new
// loss account and a new negative-base account. The book shows only the period, opened by the
// balances at 28/01.
const lalurteste::TLinhas kLinhasFevereiro = {
    {"A 12000 28/02 ", "PREJUIZO LIQUIDO DO PERIODO | -500000"},
    {"A 21500 28/02 00", "PROVISAO PARA CONTINGENCIAS - Utilização 30% | 21000"},
    {"A 14000 28/02 ", "PREJUIZO DO RESULTADO | -479000"},
    {"B 00001 28/01 00", "Saldo em 28/01/2025 | 70000"},
    {"B 00001 28/02 00", "Utilização 30% | 49000"},
    {"B 00003 28/01 00", "Saldo em 28/01/2025 | 116000"},
    {"B 00005 28/02 00", "Valor apurado | 479000"},
    {"B 00006 28/02 00", "Valor apurado | 479000"},
};

TEST_F(TProcessamentoLalurTeste, AnoComAdicoesExclusoesECompensacoes) {
  QString m;
  ASSERT_TRUE(Processa(kJanProc, m)) << m.toStdString();
  EXPECT_EQ(m, "");
  EXPECT_EQ(Linhas(kJanProc), kLinhasJaneiro);
  ASSERT_TRUE(Processa(kFev, m, true)) << m.toStdString();
  EXPECT_EQ(Linhas(kFev), kLinhasFevereiro);
  EXPECT_EQ(Linhas(kJanProc), kLinhasJaneiro);

  TZrTable li;
  ASSERT_TRUE(AbreContasParteB(li, livro::kEmpresa, livro::kAno));
  ASSERT_TRUE(li.LocalizaChave({"00005"}));
  EXPECT_EQ(livro::T(li, LALI::NOME), "Prejuízo do exercício: 29/01/2025 a 28/02/2025");
  EXPECT_EQ(livro::T(li, LALI::CTALALUR), "40000");
  ASSERT_TRUE(li.LocalizaChave({"00006"}));
  EXPECT_EQ(livro::T(li, LALI::NOME),
            "Contribuição social base de cálculo negativa do exercício: 29/01/2025 a 28/02/2025");
  TZrTable lb;
  ASSERT_TRUE(AbreLancamentosParteB(lb, livro::kEmpresa, livro::kAno));
  EXPECT_EQ(SaldoParteB(lb, "00003", kFev), 1160.00);
  EXPECT_EQ(SaldoParteB(lb, "00001", kFev), 490.00);

  const auto lista = ListaEncerramentosLalur(livro::kEmpresa, livro::kAno, true);
  ASSERT_EQ(lista.size(), 2u);
  EXPECT_TRUE(lista[0].Emitido && lista[1].Emitido);

  // Running again with unchanged data writes the same lines.
  const auto antes = FotoLalur();
  ASSERT_TRUE(Processa(kFev, m, true)) << m.toStdString();
  EXPECT_EQ(Linhas(kFev), kLinhasFevereiro);
  EXPECT_EQ(FotoLalur()["LALB"], antes.at("LALB"));
}

// Printing only the period on the first closing: the postings of 1 January are the year's
// opening and go inside "Saldo em 01/01/2025"; those of later days follow one by one.
TEST_F(TProcessamentoLalurTeste, PrimeiroEncerramentoSoPeriodoAbreComSaldoDe1DeJaneiro) {
  QString m;
  ASSERT_TRUE(Processa(kJanProc, m, true)) << m.toStdString();
  lalurteste::TLinhas esperadas = kLinhasJaneiro;
  esperadas["B 00001 01/01 00"] = "Saldo em 01/01/2025 | 100000";
  esperadas["B 00002 01/01 00"] = "Saldo em 01/01/2025 | 200000";
  esperadas["B 00004 01/01 00"] = "Saldo em 01/01/2025 | 100000";
  EXPECT_EQ(Linhas(kJanProc), esperadas);
}

// An adjustment dated on a closing belongs to that closing's book only; the next period starts
// the day after it (the registers' closing periods count it the same way).
TEST_F(TProcessamentoLalurTeste, AjusteNaDataDoEncerramentoFicaNoLivroDele) {
  Ajuste("00002", "31000", kJanProc, 10.00, "AJUSTE DO FECHAMENTO");
  QString m;
  ASSERT_TRUE(Processa(kJanProc, m)) << m.toStdString();
  ASSERT_TRUE(Processa(kFev, m, true)) << m.toStdString();
  EXPECT_EQ(Linhas(kJanProc).count("A 31000 28/01 00"), 1u);
  for (const auto& [chave, linha] : Linhas(kFev)) EXPECT_EQ(linha.find("AJUSTE DO"), std::string::npos) << chave;
}

// A failure at any step leaves the tables as they were: no issued marker, no half rows.
TEST_F(TProcessamentoLalurTeste, FalhaNoMeioDesfazTudo) {
  for (bool jaEmitido : {false, true}) {
    if (jaEmitido) {
      QString m;
      ASSERT_TRUE(Processa(kJanProc, m)) << m.toStdString();
    }
    const auto antes = FotoLalur();
    for (int passo : {10, 20, 30, 40, 45, 50, 80, 100}) {
      SCOPED_TRACE(passo);
      ProcessamentoLalurAntesDoPasso = [passo](int p) {
        if (p == passo) throw std::runtime_error("falha simulada");
      };
      QString m;
      EXPECT_FALSE(Processa(kJanProc, m));
      EXPECT_FALSE(m.isEmpty());
      ProcessamentoLalurAntesDoPasso = nullptr;
      EXPECT_EQ(FotoLalur(), antes);
      TZrTable lm;
      ASSERT_TRUE(AbreLinhasLalur(lm, livro::kEmpresa, livro::kAno));
      EXPECT_EQ(LalurEmitido(lm, kJanProc), jaEmitido);
    }
  }
  QString m;
  ASSERT_TRUE(Processa(kJanProc, m));
  EXPECT_EQ(Linhas(kJanProc), kLinhasJaneiro);
}

TEST_F(TProcessamentoLalurTeste, AvisoDeEncerramentoPosteriorSoContinuaNoBotao) {
  QString m;
  ASSERT_TRUE(Processa(kJanProc, m));
  ASSERT_TRUE(Processa(kFev, m, true));
  const auto antes = FotoLalur();
  {
    platform::ui::ScopedResponder r(Falha());
    r.ExpectEscape().WithCaption("Atenção").WithText(AvisoEncerramentoPosterior());
    m = "intocada";
    EXPECT_FALSE(Processa(kJanProc, m));
    EXPECT_EQ(m, "intocada");
  }
  EXPECT_EQ(FotoLalur(), antes);
  {
    platform::ui::ScopedResponder r(Falha());
    r.ExpectButton("C&ancelar");
    EXPECT_FALSE(Processa(kJanProc, m));
  }
  EXPECT_EQ(FotoLalur(), antes);
  {
    platform::ui::ScopedResponder r(Falha());
    r.ExpectButton("&Continuar");
    ASSERT_TRUE(Processa(kJanProc, m)) << m.toStdString();
  }
  EXPECT_EQ(Linhas(kJanProc), kLinhasJaneiro);
  EXPECT_TRUE(Linhas(kFev).empty());
  TZrTable li;
  ASSERT_TRUE(AbreContasParteB(li, livro::kEmpresa, livro::kAno));
  EXPECT_FALSE(li.LocalizaChave({"00005"}));
}

// A manual part B account dated after the closing is removed by the run: it asks first.
TEST_F(TProcessamentoLalurTeste, ContaManualPosteriorSoSaiDepoisDoAviso) {
  ContaB("00009", "CONTA DE MARCO", "C", "22000", 0, QDate(2025, 3, 15));
  QString m;
  {
    platform::ui::ScopedResponder r(Falha());
    r.ExpectEscape();
    EXPECT_FALSE(Processa(kJanProc, m));
  }
  TZrTable li;
  ASSERT_TRUE(AbreContasParteB(li, livro::kEmpresa, livro::kAno));
  EXPECT_TRUE(li.LocalizaChave({"00009"}));
  li.Close();
  {
    platform::ui::ScopedResponder r(Falha());
    r.ExpectButton("&Continuar");
    EXPECT_TRUE(Processa(kJanProc, m)) << m.toStdString();
  }
  ASSERT_TRUE(AbreContasParteB(li, livro::kEmpresa, livro::kAno));
  EXPECT_FALSE(li.LocalizaChave({"00009"}));
}

TEST_F(TProcessamentoLalurTeste, AnteriorNaoEmitidoRecusa) {
  QString m;
  EXPECT_FALSE(Processa(kFev, m));
  EXPECT_EQ(m, "O Lalur de Janeiro não foi emitido!");
  EXPECT_FALSE(Processa(QDate(2025, 3, 28), m));
  EXPECT_EQ(m, "Não foi possível encontrar o encerramento do mês de Marco");
}

// The book's dialog after "O Lalur de Janeiro não foi emitido!": February is still not
// issued, so "Calcular Lalur" stays ticked and locked and nothing was printed.
TEST_F(TProcessamentoLalurTeste, LivroAposFalhaMantemCalculoObrigatorio) {
  TfrmLalurRelCfg dlg;
  dlg.LDrdgSelectEmp->click();
  dlg.LDcmbEmp->setCurrentIndex(dlg.LDcmbEmp->findText(livro::kEmpresa, Qt::MatchStartsWith));
  dlg.EmpresaMudou();
  ASSERT_EQ(dlg.cbEncerramentos->count(), 2);
  dlg.cbEncerramentos->setCurrentIndex(1);  // February, January not issued
  dlg.EncerramentoMudou();
  ASSERT_TRUE(dlg.cbCalcularlalur->isChecked());
  ASSERT_FALSE(dlg.cbCalcularlalur->isEnabled());
  {
    platform::ui::ScopedResponder r(Falha());
    r.Expect(platform::ui::mrOk).WithText("O Lalur de Janeiro não foi emitido!");
    dlg.bbtnOK->click();
    EXPECT_EQ(r.Pending(), 0);
  }
  EXPECT_TRUE(dlg.cbCalcularlalur->isChecked());
  EXPECT_FALSE(dlg.cbCalcularlalur->isEnabled());
  EXPECT_FALSE(dlg.btnExcluir->isEnabled());
  EXPECT_TRUE(dlg.bbtnOK->isEnabled());
  EXPECT_TRUE(Linhas(kFev).empty());
  if (const QString pasta = qEnvironmentVariable("ORB_CAPTURA"); !pasta.isEmpty()) {
    dlg.show();
    QCoreApplication::processEvents();
    dlg.grab().save(QDir(pasta).filePath("lalur_livro_apos_falha.png"));
  }
}

}  // namespace
