// A year closed month by month and then by the annual closing, as journal_bench close leaves
// it: the ECD, FCONT and MANAD files take one reading of the closings each and pass the
// checkers' rules of the books (every balance period nets to zero, each closing's result is
// what it moved, MANAD's result balances are the movement). Then what a file cannot be
// written without: FCONT's key accounts, ECD's referential accounts and signatories.
#include <gtest/gtest.h>

#include "govfiles/fcont.h"
#include "govfiles/sped_ecd.h"
#include "govfiles/sped_escrita.h"
#include "tests/govfiles/manad_sinco_teste.h"
#include "tests/govfiles/verifica_manad.h"
#include "tests/govfiles/sped_teste.h"
#include "tests/govfiles/verifica_sped.h"

namespace {

QByteArray LeAnoFechado(const QString& caminho) {
  QFile f(caminho);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList DoTipoAnoFechado(const QByteArray& bytes, const char* tipo) {
  QStringList r;
  for (const QByteArray& l : bytes.split('\n'))
    if (l.startsWith(QByteArray("|") + tipo + "|")) r << QString::fromLatin1(l).trimmed();
  return r;
}

class AnoFechadoTeste : public TManadSincoTeste {
 protected:
  // The closed year is built once, in a station of its own; every test starts from a copy of
  // its finished tree in a fresh station, so what a test writes stays in its copy.
  static void SetUpTestSuite() {
    modelo_.Constroi<AnoFechadoTeste>([](AnoFechadoTeste& c) {
      c.Constroi();
      c.TearDown();
      c.dm_.reset();
    });
  }
  static void TearDownTestSuite() { modelo_.Descarta(); }

  void SetUp() override {
    ORB_REQUER_CATALOGO(d);
    ASSERT_TRUE(modelo_.Copia(d)) << "the closed year was not built";
    if (!dmMain) dm_ = std::make_unique<TdmMain>();
  }

  void Constroi() {
    TManadSincoTeste::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // the signatories: the partner with a SPED qualification, the company's accountant
    {
      TZrTable so;
      ASSERT_TRUE(AbreArquivo(so, "CGSO", livro::kEmpresa, "", "", false, false, true));
      so.First();
      so.Edit();
      so.FieldByName("QUALSPED")->SetAsString("205");
      so.FieldByName("IDQUALSPED")->SetAsString("SOCIO ADMINISTRADOR");
      so.Post();
      TZrTable ge;
      ASSERT_TRUE(AbreArquivo(ge, "GECE", "", "", "", true, false, true));
      ASSERT_TRUE(ge.LocalizaChave({livro::kEmpresa}));
      ge.Edit();
      ge.FieldByName("CONTADOR")->SetAsString("0001");
      ge.Post();
    }
    ASSERT_NO_FATAL_FAILURE(DefineContasReferenciais());
    GravaContasChave(Parametros(1, false));
    // a year of sales, rent and credit sales; a loss in some months
    for (int m = 1; m <= 12; ++m) {
      Posta(m, "00001", livro::kCaixa, livro::kVendas, 100000 + 1237 * m);
      Posta(m, "00002", livro::kAluguel, livro::kBanco, m % 4 == 0 ? 190000 : 61011);
      if (m % 3 == 0) Posta(m, "00003", livro::kClientes, livro::kVendasPrazo, 25050 * m);
    }
    for (int m = 1; m <= 12; ++m) Encerra(m, false);
    Encerra(12, true);
  }

  QString Gera(int inicial, int final, sped::TContextoSped* saida = nullptr) {
    sped::TContextoSped c = ContextoSpedTeste(inicial, final);
    const QString arquivo = saida_.filePath(QString("ECD-%1-%2.TXT").arg(inicial).arg(final));
    QString erro;
    EXPECT_TRUE(sped::GeraArquivoSped(c, arquivo, erro)) << erro.toStdString();
    if (saida) *saida = c;
    return arquivo;
  }

  TParametrosFcont Fcont(int tipo) {
    TParametrosFcont p;
    p.Empresa = livro::kEmpresa;
    p.Ano = livro::kAno;
    p.TipoEncerramento = tipo;
    return p;
  }

  TOpcoesManad Manad(manadsinco::TEncerramento e) {
    TOpcoesManad o;
    o.Empresa = livro::kEmpresa;
    o.Ano = livro::kAno;
    o.Encerramento = e;
    o.Contabilista = "0001";
    o.Responsavel = "0002";
    return o;
  }

  QTemporaryDir saida_;
  static inline TModeloSuite modelo_;
};

// Twelve monthly closings and the annual one: the ECD of the year reports the annual closing
// alone, and its December balance sheet balances.
TEST_F(AnoFechadoTeste, EcdDoAnoTomaOEncerramentoAnual) {
  sped::TContextoSped c;
  const QByteArray b = LeAnoFechado(Gera(1, 12, &c));
  EXPECT_EQ(verifica_sped::Verifica(b), QStringList());
  EXPECT_EQ(DoTipoAnoFechado(b, "I350"), QStringList{"|I350|28122025|"});
  EXPECT_EQ(DoTipoAnoFechado(b, "J005"), QStringList{"|J005|01012025|28122025|1||"});
  // the monthly closings are not the file's: its only closing entries are the annual ones
  const QStringList encerramento = DoTipoAnoFechado(b, "I200").filter("|E|");
  EXPECT_FALSE(encerramento.isEmpty());
  for (const QString& l : encerramento) EXPECT_TRUE(l.contains("|28122025|")) << l.toStdString();
  // December ends with the result accounts closed.
  bool dezembro = false;
  int resultado = 0;
  for (const QString& l : QString::fromLatin1(b).split("\r\n")) {
    if (l.startsWith("|I150|")) dezembro = l.startsWith("|I150|01122025|");
    if (dezembro && (l.startsWith("|I155|3") || l.startsWith("|I155|4"))) {
      ++resultado;
      EXPECT_TRUE(l.endsWith(l.startsWith("|I155|3") ? "|0,00|C|" : "|0,00|D|")) << l.toStdString();
    }
  }
  EXPECT_EQ(resultado, 3);
  EXPECT_EQ(c.Avisos, QStringList());
  EXPECT_EQ(DoTipoAnoFechado(b, "J930").size(), 2);
}

// The signatory signs with the full name the register keeps beside its short one.
TEST_F(AnoFechadoTeste, SignatarioAssinaComONomeCompleto) {
  {
    TZrTable sr;
    ASSERT_TRUE(AbreArquivo(sr, "GESR", "", "", "", true, false, true));
    ASSERT_TRUE(sr.LocalizaChave({"0001"}));
    sr.Edit();
    sr.FieldByName("NOMECOMP")->SetAsString("CONTADOR TESTE DE ALMEIDA PRADO");
    sr.Post();
  }
  const QByteArray b = LeAnoFechado(Gera(1, 12));
  EXPECT_EQ(DoTipoAnoFechado(b, "J930"),
            (QStringList{
                "|J930|CONTADOR TESTE DE ALMEIDA PRADO|11144477735|SOCIO ADMINISTRADOR|205|SP123|",
                "|J930|CONTADOR TESTE DE ALMEIDA PRADO|11144477735|CONTADOR|900|SP123|"}));
}

// A period that ends before December takes the monthly closings: one statement per month.
TEST_F(AnoFechadoTeste, EcdDeUmSemestreTomaOsEncerramentosMensais) {
  const QByteArray b = LeAnoFechado(Gera(1, 6));
  EXPECT_EQ(verifica_sped::Verifica(b), QStringList());
  EXPECT_EQ(DoTipoAnoFechado(b, "J005").size(), 6);
  EXPECT_EQ(DoTipoAnoFechado(b, "I350").size(), 6);
}

TEST_F(AnoFechadoTeste, FcontAnualETrimestral) {
  for (int tipo : {1, 0}) {
    SCOPED_TRACE(tipo);
    const QString arquivo = saida_.filePath(QString("FCONT-%1.TXT").arg(tipo));
    QString erro;
    ASSERT_TRUE(GeraFcont(Fcont(tipo), arquivo, {}, &erro)) << erro.toStdString();
    const QByteArray b = LeAnoFechado(arquivo);
    EXPECT_EQ(verifica_sped::VerificaFcont(b), QStringList());
    QStringList codigos;
    for (const QString& l : DoTipoAnoFechado(b, "M030")) codigos << l.section('|', 2, 2);
    EXPECT_EQ(codigos, (tipo == 1 ? QStringList{"A00"} : QStringList{"T01", "T02", "T03", "T04"}));
    EXPECT_EQ(DoTipoAnoFechado(b, "I150").size(), tipo == 1 ? 1 : 4);
    if (tipo == 0) {
      EXPECT_EQ(DoTipoAnoFechado(b, "I150")[1], "|I150|01042025|28062025|");
    }
  }
}

TEST_F(AnoFechadoTeste, ManadAnualEMensal) {
  for (auto e : {manadsinco::TEncerramento::Anual, manadsinco::TEncerramento::Mensais}) {
    SCOPED_TRACE(int(e));
    const QString arquivo = saida_.filePath(QString("MANAD-%1.TXT").arg(int(e)));
    TGeradorManad g(Manad(e), {});
    ASSERT_TRUE(g.Gera(arquivo));
    const QStringList l = Linhas(arquivo);
    EXPECT_EQ(verifica_manad::Verifica(l), QStringList());
    const int i250 = int(l.filter(QRegularExpression("^I250\\|")).size());
    // analytic result accounts: sales, credit sales, rent
    EXPECT_EQ(i250, e == manadsinco::TEncerramento::Anual ? 3 : 36);
    // the annual closing's balance of the sales is the year's sales
    if (e == manadsinco::TEncerramento::Anual) {
      qint64 vendas = 0;
      for (int m = 1; m <= 12; ++m) vendas += 100000 + 1237 * m;
      const QString esperado = QString("I250|28122025|%1|%2,%3|C")
                                   .arg(livro::kVendas)
                                   .arg(vendas / 100)
                                   .arg(vendas % 100, 2, 10, QChar('0'));
      EXPECT_EQ(l.filter("I250|28122025|" + livro::kVendas + "|").value(0), esperado);
    }
  }
}

// FCONT's checks hold whoever calls the writer: without a key account nothing is written.
TEST_F(AnoFechadoTeste, FcontSemContasChaveRecusado) {
  TZrTable cf;
  ASSERT_TRUE(AbreArquivo(cf, "CGCF", livro::kEmpresa, livro::kAno, {}, false, false, true));
  cf.First();
  cf.Edit();
  cf.FieldByName("CT_LUC_ACU")->SetAsString("");
  cf.Post();
  const QString arquivo = saida_.filePath("FCONT.TXT");
  QString erro;
  EXPECT_FALSE(GeraFcont(Fcont(0), arquivo, {}, &erro));
  EXPECT_EQ(erro, "Preencha os campos Lucros Acumulados, Prejuízos Acumulados e Resultados em "
                  "Configurações\\Contas Chaves.");
  EXPECT_FALSE(QFile::exists(arquivo));
}

// Missing signatories refuse the book, each named, before anything is written; accounts
// without a referential account are listed with the file, and no record is written with an
// empty required field.
TEST_F(AnoFechadoTeste, EcdListaOQueFalta) {
  ASSERT_NO_FATAL_FAILURE(TiraContaReferencial(livro::kBanco));
  auto signatarios = [](const QString& qualificacao, const QString& crc) {
    TZrTable so;
    ASSERT_TRUE(AbreArquivo(so, "CGSO", livro::kEmpresa, "", "", false, false, true));
    so.First();
    so.Edit();
    so.FieldByName("QUALSPED")->SetAsString(qualificacao);
    so.Post();
    TZrTable sr;
    ASSERT_TRUE(AbreArquivo(sr, "GESR", "", "", "", true, false, true));
    ASSERT_TRUE(sr.LocalizaChave({"0001"}));
    sr.Edit();
    sr.FieldByName("CRC")->SetAsString(crc);
    sr.Post();
  };
  ASSERT_NO_FATAL_FAILURE(signatarios("", ""));
  sped::TContextoSped c = ContextoSpedTeste(1, 12);
  const QString arquivo = saida_.filePath("ECD-1-12.TXT");
  QString erro;
  EXPECT_FALSE(sped::GeraArquivoSped(c, arquivo, erro));
  EXPECT_TRUE(erro.contains("nenhum sócio com qualificação SPED")) << erro.toStdString();
  EXPECT_TRUE(erro.contains("O contabilista 0001 sem CRC.")) << erro.toStdString();
  EXPECT_FALSE(QFile::exists(arquivo));
  EXPECT_EQ(sped::ValidaGeracaoSped(c).Mensagem, erro);

  ASSERT_NO_FATAL_FAILURE(signatarios("205", "SP123"));
  const QByteArray b = LeAnoFechado(Gera(1, 12, &c));
  EXPECT_EQ(verifica_sped::Verifica(b), QStringList());
  EXPECT_EQ(DoTipoAnoFechado(b, "J930").size(), 2);
  ASSERT_EQ(c.Avisos.size(), 1);
  EXPECT_TRUE(c.Avisos[0].contains(livro::kBanco + " - BANCO A")) << c.Avisos[0].toStdString();
}

// The files govfiles_bench writes from a tree that journal_bench make wrote and journal_bench
// close closed (ecd.txt, fcont.txt, manad.txt in the folder ORB_ARQUIVOS_GOV names): the same
// checkers over a year of some tens of thousands of entries. Skipped without the folder.
TEST(ArvoreDeBenchAnoFechado, ArquivosPassamNosVerificadores) {
  const QString pasta = qEnvironmentVariable("ORB_ARQUIVOS_GOV");
  if (pasta.isEmpty()) GTEST_SKIP() << "ORB_ARQUIVOS_GOV not set";
  const QDir d(pasta);
  EXPECT_EQ(verifica_sped::Verifica(LeAnoFechado(d.filePath("ecd.txt"))), QStringList());
  EXPECT_EQ(verifica_sped::VerificaFcont(LeAnoFechado(d.filePath("fcont.txt"))), QStringList());
  QStringList manad;
  for (const QByteArray& l : LeAnoFechado(d.filePath("manad.txt")).split('\n'))
    if (!l.isEmpty()) manad << FromAnsi(l.endsWith('\r') ? l.chopped(1) : l);
  EXPECT_EQ(verifica_manad::Verifica(manad), QStringList());
}

// The rules of the checkers fail where the books do not hold: they are not restated by the
// writers.
TEST(VerificadoresAnoFechado, RegrasFalham) {
  const QByteArray desequilibrado =
      "|I150|01012025|31012025|\r\n|I155|1||0,00|D|10,00|0,00|10,00|D|\r\n";
  EXPECT_TRUE(verifica_sped::Verifica(desequilibrado).join('\n').contains("não fecha"));
  const QByteArray j100 =
      "|J005|01012025|31012025|1||\r\n|J100|1|1|1|ATIVO|10,00|D|\r\n|J100|2|1|2|PASSIVO|9,00|C|\r\n"
      "|J150|5119900000|1|RESULTADO DO PERIODO|1,00|P|\r\n|J990|4|\r\n";
  const QString p = verifica_sped::Verifica(j100).join('\n');
  EXPECT_TRUE(p.contains("J100 de nível 1 somam 100")) << p.toStdString();
  EXPECT_TRUE(p.contains("os I355 dão 0")) << p.toStdString();
  const QStringList manad = {
      "I150|3|012025|0,00|C|0,00|10,00|10,00|C",
      "I200|10012025|3||1|10,00|C|00001|00001|N|VENDA",
      "I200|10012025|1||3|10,00|D|00001|00001|N|VENDA",
      "I250|31012025|3|9,00|C"};
  EXPECT_TRUE(verifica_manad::Verifica(manad).join('\n').contains("o movimento dá -1000"));
}

}  // namespace
