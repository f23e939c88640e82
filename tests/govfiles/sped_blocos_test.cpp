// The balance, entry, statement and closing records of the SPED ECD file on the test books of
// the journal tests: hand-checked balances, the entry assembly, the closings' periods and the
// generations that must fail.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <map>

#include "govfiles/sped_blocos.h"
#include "govfiles/sped_demonstracoes.h"
#include "govfiles/sped_ecd.h"
#include "govfiles/sped_escrita.h"
#include "govfiles/sped_saldos.h"
#include "tests/govfiles/documentos_intercalados.h"
#include "tests/govfiles/sped_teste.h"
#include "tests/govfiles/verifica_sped.h"
#include "tests/journal/encerramento_teste.h"

namespace {

using TLinhasBlocosTeste = std::vector<QStringList>;  // fields of each line, the type first

TLinhasBlocosTeste LeArquivoBlocosTeste(const QString& caminho) {
  QFile f(caminho);
  if (!f.open(QIODevice::ReadOnly)) return {};
  TLinhasBlocosTeste linhas;
  for (const QByteArray& l : f.readAll().split('\n')) {
    if (l.isEmpty()) continue;
    EXPECT_TRUE(l.endsWith('\r')) << l.toStdString();
    QString texto = QString::fromLatin1(l.chopped(1));
    EXPECT_TRUE(texto.startsWith('|') && texto.endsWith('|')) << texto.toStdString();
    linhas.push_back(texto.mid(1, texto.size() - 2).split('|'));
  }
  return linhas;
}

TLinhasBlocosTeste DoTipoBlocosTeste(const TLinhasBlocosTeste& linhas, const QString& tipo) {
  TLinhasBlocosTeste r;
  for (const QStringList& l : linhas)
    if (l[0] == tipo) r.push_back(l);
  return r;
}

qint64 CentavosBlocosTeste(const QString& valor) {
  const QStringList p = valor.split(',');
  EXPECT_EQ(p.size(), 2) << valor.toStdString();
  EXPECT_EQ(p.value(1).size(), 2) << valor.toStdString();
  return p.value(0).toLongLong() * 100 + p.value(1).toLongLong();
}
// A balance signed debit-positive from its amount and indicator.
qint64 AssinadoBlocosTeste(const QString& valor, const QString& dc) {
  EXPECT_TRUE(dc == "D" || dc == "C") << dc.toStdString();
  return dc == "D" ? CentavosBlocosTeste(valor) : -CentavosBlocosTeste(valor);
}

// Every I200 equals the sum of its I250 debits and of its credits; every I155 ends where its
// movement takes its start, and starts where the account ended the month before.
void ConfereBlocoIBlocosTeste(const TLinhasBlocosTeste& linhas) {
  const QStringList* i200 = nullptr;
  qint64 deb = 0, cred = 0;
  auto fechaI200 = [&] {
    if (!i200) return;
    const qint64 v = CentavosBlocosTeste((*i200)[3]);
    EXPECT_EQ(deb, v) << i200->join('|').toStdString();
    EXPECT_EQ(cred, v) << i200->join('|').toStdString();
  };
  std::map<QString, qint64> finalAnterior;
  std::map<QString, qint64> finalMes;
  int meses = 0;
  for (const QStringList& l : linhas) {
    if (l[0] == "I250") {
      EXPECT_NE(i200, nullptr);
      EXPECT_EQ(l.size(), 9);
      (l[4] == "D" ? deb : cred) += CentavosBlocosTeste(l[3]);
      continue;
    }
    fechaI200();
    i200 = nullptr;
    if (l[0] == "I200") {
      EXPECT_EQ(l.size(), 5);
      i200 = &l;
      deb = cred = 0;
    } else if (l[0] == "I150") {
      finalAnterior = finalMes;
      ++meses;
    } else if (l[0] == "I155") {
      EXPECT_EQ(l.size(), 9);
      const qint64 ini = AssinadoBlocosTeste(l[3], l[4]);
      const qint64 fin = AssinadoBlocosTeste(l[7], l[8]);
      EXPECT_EQ(fin, ini + CentavosBlocosTeste(l[5]) - CentavosBlocosTeste(l[6]))
          << l.join('|').toStdString();
      const auto it = finalAnterior.find(l[1]);
      if (meses > 1) {  // the first month starts from the opening balance
        EXPECT_EQ(ini, it == finalAnterior.end() ? 0 : it->second) << l.join('|').toStdString();
      }
      finalMes[l[1]] = fin;
    }
  }
  fechaI200();
}

}  // namespace

class TSpedBlocosTeste : public TEncerramentoTeste {
 protected:
  bool LivroCopiado() const override { return true; }
  void SetUp() override {
    TEncerramentoTeste::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(saida.isValid());
    arquivo = saida.filePath("adSPED-0001-2025.TXT");
    ASSERT_NO_FATAL_FAILURE(SignatariosSpedTeste());
  }

  // A row written straight into the month's entry file, as another program might leave it.
  static void LinhaBruta(int mes, const QString& lanc, const QString& deb, const QString& cred,
                         qint64 centavos, const QString& doc = "00500", int dia = 15) {
    TZrTable t;
    ASSERT_TRUE(AbreLancamentosMes(t, livro::kEmpresa, livro::kAno, mes));
    TLancamento l;
    l.LANC = lanc;
    l.DOC = doc;
    l.DATA = QDate(2025, mes, dia);
    l.DEB = deb;
    l.CRED = cred;
    l.VALOR = Reais(centavos);
    t.Append();
    l.GravaNoRegistro(t);
    t.Post();
  }
  void EncerraEm(const QDate& data, bool anual) {
    TParametrosEncerramento p = Parametros(data.month(), anual);
    p.Data = data;
    const TVerificacaoEncerramento v = VerificaEncerramento(p, {});
    ASSERT_TRUE(v.Ok()) << v.Mensagem.toStdString();
    TEncerramento e(p);
    ASSERT_EQ(e.VerificaGeracao(), "");
    e.Gera();
  }

  sped::TContextoSped Contexto(int inicial, int final) {
    sped::TContextoSped c = ContextoSpedTeste(inicial, final);
    sped::CarregaConfiguracaoSped(c);
    return c;
  }
  // Runs writers into a file of their own and reads it back.
  TLinhasBlocosTeste Executa(sped::TContextoSped& c,
                             const std::function<void(sped::TContextoSped&)>& escritores) {
    sped::TEscritaSped e;
    EXPECT_TRUE(e.Abre(arquivo));
    c.Escrita = &e;
    escritores(c);
    e.GeraBloco9();  // so that the checker reads a whole file
    e.Conclui();
    c.Escrita = nullptr;
    EXPECT_EQ(verifica_sped::VerificaArquivo(arquivo), QStringList());
    TLinhasBlocosTeste linhas;
    for (QStringList& l : LeArquivoBlocosTeste(arquivo))
      if (!l[0].startsWith('9')) linhas.push_back(std::move(l));
    return linhas;
  }
  // A whole file through the generation driver, checked.
  TLinhasBlocosTeste Gera(sped::TContextoSped& c) {
    QString erro;
    EXPECT_TRUE(sped::GeraArquivoSped(c, arquivo, erro)) << erro.toStdString();
    EXPECT_EQ(verifica_sped::VerificaArquivo(arquivo), QStringList());
    return LeArquivoBlocosTeste(arquivo);
  }
  // What a failing writer reports.
  QString Falha(sped::TContextoSped& c, const std::function<void(sped::TContextoSped&)>& f) {
    sped::TEscritaSped e;
    EXPECT_TRUE(e.Abre(arquivo));
    c.Escrita = &e;
    try {
      f(c);
    } catch (const EGeracaoSped& erro) {
      c.Escrita = nullptr;
      return erro.Mensagem();
    }
    c.Escrita = nullptr;
    ADD_FAILURE() << "the writer did not fail";
    return {};
  }
  // The company's city, which the identification record needs for a whole file.
  static void Cidade() {
    TZrTable gece;
    ASSERT_TRUE(AbreArquivo(gece, "GECE", "", "", "", true, false, true));
    ASSERT_TRUE(gece.LocalizaChave({livro::kEmpresa}));
    gece.Edit();
    gece.FieldByName("COD_MUN")->SetAsString("3550308");
    gece.Post();
    MunicipioSpedTeste();
  }
  // January and February of the hand-checked books.
  void Movimento() {
    AberturaSpedTeste(livro::kBanco, 200000);
    AberturaSpedTeste(livro::kFornecedores, 200000);
    Posta(1, "00001", livro::kCaixa, livro::kVendas, 100000);
    Posta(1, "00002", livro::kAluguel, livro::kCaixa, 30000);
    Posta(2, "00001", livro::kCaixa, livro::kVendas, 50000);
  }

  QTemporaryDir saida;
  QString arquivo;
};

TEST_F(TSpedBlocosTeste, SaldosMensaisConferidosAMao) {
  Movimento();
  auto c = Contexto(1, 2);
  const TLinhasBlocosTeste l = Executa(c, sped::GeraSaldosI150);
  ConfereBlocoIBlocosTeste(l);
  const TLinhasBlocosTeste i150 = DoTipoBlocosTeste(l, "I150");
  ASSERT_EQ(i150.size(), 2u);
  EXPECT_EQ(i150[0], QStringList({"I150", "01012025", "31012025"}));
  EXPECT_EQ(i150[1], QStringList({"I150", "01022025", "28022025"}));
  const TLinhasBlocosTeste esperadas = {
      {"I155", livro::kCaixa, "", "0,00", "D", "1000,00", "300,00", "700,00", "D"},
      {"I155", livro::kBanco, "", "2000,00", "D", "0,00", "0,00", "2000,00", "D"},
      {"I155", livro::kFornecedores, "", "2000,00", "C", "0,00", "0,00", "2000,00", "C"},
      {"I155", livro::kVendas, "", "0,00", "C", "0,00", "1000,00", "1000,00", "C"},
      {"I155", livro::kAluguel, "", "0,00", "D", "300,00", "0,00", "300,00", "D"},
      {"I155", livro::kCaixa, "", "700,00", "D", "500,00", "0,00", "1200,00", "D"},
      {"I155", livro::kBanco, "", "2000,00", "D", "0,00", "0,00", "2000,00", "D"},
      {"I155", livro::kFornecedores, "", "2000,00", "C", "0,00", "0,00", "2000,00", "C"},
      {"I155", livro::kVendas, "", "1000,00", "C", "0,00", "500,00", "1500,00", "C"},
      {"I155", livro::kAluguel, "", "300,00", "D", "0,00", "0,00", "300,00", "D"},
  };
  EXPECT_EQ(DoTipoBlocosTeste(l, "I155"), esperadas);
}

TEST_F(TSpedBlocosTeste, PeriodoSemSaldoNenhumFalha) {
  {
    TZrTable s;
    ASSERT_TRUE(AbreSaldos(s, livro::kEmpresa, livro::kAno));  // present but empty
  }
  auto c = Contexto(1, 3);
  EXPECT_TRUE(Falha(c, sped::GeraSaldosI150).contains("I155"));
}

TEST_F(TSpedBlocosTeste, LancamentosFormamPartidasNaOrdemDoArquivo) {
  Movimento();
  // One debit row and two credit rows: the lines go second credit, first credit, debit.
  LinhaBruta(4, "00010", livro::kCaixa, "", 10000);
  LinhaBruta(4, "00011", "", livro::kVendas, 6000);
  LinhaBruta(4, "00012", "", livro::kVendasPrazo, 4000);
  auto c = Contexto(1, 4);
  const TLinhasBlocosTeste l = Executa(c, sped::GeraLancamentosI200);
  ConfereBlocoIBlocosTeste(l);
  const TLinhasBlocosTeste i200 = DoTipoBlocosTeste(l, "I200");
  ASSERT_EQ(i200.size(), 4u);
  EXPECT_EQ(i200[0], QStringList({"I200", "0100001", "10012025", "1000,00", "N"}));
  EXPECT_EQ(i200[3], QStringList({"I200", "0400012", "15042025", "100,00", "N"}));
  // a row with both accounts: its credit line first
  EXPECT_EQ(l[1][1], livro::kVendas);
  EXPECT_EQ(l[1][4], "C");
  EXPECT_EQ(l[2][1], livro::kCaixa);
  const TLinhasBlocosTeste fim(l.end() - 3, l.end());
  EXPECT_EQ(fim[0][1], livro::kVendasPrazo);
  EXPECT_EQ(fim[1][1], livro::kVendas);
  EXPECT_EQ(fim[2][1], livro::kCaixa);
  EXPECT_EQ(fim[2][4], "D");
}

// A document left short while others are posted, and a document of two dates: each entry
// holds one document of one date, numbered after the row that balanced it.
TEST_F(TSpedBlocosTeste, CadaPartidaUmDocumentoDeUmaData) {
  if (!QFile::exists("/usr/bin/python3")) GTEST_SKIP() << "no /usr/bin/python3";
  Cidade();
  for (const intercalados::TLinha& l : intercalados::Linhas())
    Posta(2, l.lanc, l.deb, l.cred, l.centavos, l.doc, l.dia, intercalados::Historico(l, 2));
  auto c = Contexto(1, 2);
  Gera(c);
  EXPECT_EQ(intercalados::LeEntradas(arquivo, 2).join('\n').toStdString(),
            intercalados::Esperadas(2).join('\n').toStdString());
}

// Rows of one document on two dates never balance each other.
TEST_F(TSpedBlocosTeste, DocumentoQueSoFechaEntreDatasFalha) {
  LinhaBruta(5, "00001", livro::kCaixa, "", 2500, "00040", 12);
  LinhaBruta(5, "00002", "", livro::kVendas, 2500, "00040", 13);
  auto c = Contexto(5, 5);
  const QString erro = Falha(c, sped::GeraLancamentosI200);
  EXPECT_TRUE(erro.contains("Mês 05, lançamentos 00001 (documento 00040 de 12/05/2025)"))
      << erro.toStdString();
  EXPECT_TRUE(erro.contains("Mês 05, lançamentos 00002 (documento 00040 de 13/05/2025)"))
      << erro.toStdString();
}

TEST_F(TSpedBlocosTeste, HistoricoPadraoEControlesRetirados) {
  EXPECT_EQ(sped::HistoricoI250("PAGTO CONFORME NF", "123\r\nPARCELA\t2"),
            "PAGTO CONFORME NF 123PARCELA2");
  EXPECT_EQ(sped::HistoricoI250("", "TEXTO"), "TEXTO");
}

// Rows that do not balance by the end of their month fail the generation and are named; they
// never join the next month's entries.
TEST_F(TSpedBlocosTeste, LinhasQueNaoFechamFalhamComSeuNumero) {
  struct Caso {
    const char* nome;
    QString deb, cred;
    int mes;  // the faulty row's month; the next month holds a credit row left alone
    const char* trecho;
    const char* seguinte;
  };
  const Caso casos[] = {
      {"so debito", livro::kCaixa, "", 1, "Mês 01, lançamentos 00009", "Mês 02, lançamentos 00001"},
      {"sem contas", "", "", 3, "Mês 03, lançamento 00009: sem conta", "Mês 04, lançamentos 00001"},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    LinhaBruta(k.mes, "00009", k.deb, k.cred, 2500);
    LinhaBruta(k.mes + 1, "00001", "", livro::kVendas, 2500);
    LinhaBruta(k.mes + 1, "00002", livro::kCaixa, livro::kVendas, 100);
    auto c = Contexto(k.mes, k.mes + 1);
    const QString erro = Falha(c, sped::GeraLancamentosI200);
    EXPECT_TRUE(erro.contains(k.trecho)) << erro.toStdString();
    EXPECT_TRUE(erro.contains(k.seguinte)) << erro.toStdString();
  }
}

TEST_F(TSpedBlocosTeste, GeracaoComLinhaDesbalanceadaNaoDeixaArquivo) {
  Cidade();
  Movimento();
  LinhaBruta(2, "00007", livro::kCaixa, "", 1234);
  auto c = Contexto(1, 2);
  QString erro;
  EXPECT_FALSE(sped::GeraArquivoSped(c, arquivo, erro));
  EXPECT_TRUE(erro.contains("00007")) << erro.toStdString();
  EXPECT_FALSE(QFile::exists(arquivo));
  EXPECT_EQ(QDir(saida.path()).entryList(QDir::Files), QStringList());
}

TEST_F(TSpedBlocosTeste, IndicadoresDaDemonstracaoDoResultado) {
  struct Caso {
    const char* tipo;
    bool analitica;
    qint64 saldo;
    const char* esperado;
  };
  const Caso casos[] = {
      {"3", true, 100, "R"}, {"3", false, 100, "P"}, {"3", true, -1, "D"},
      {"3", false, -1, "N"}, {"4", true, 100, "D"},  {"4", false, 100, "N"},
      {"4", true, -1, "R"},  {"4", false, -1, "P"},  {"3", true, 0, "R"},
  };
  for (const Caso& k : casos)
    EXPECT_EQ(sped::IndicadorJ150(k.tipo, k.analitica, k.saldo), k.esperado)
        << k.tipo << k.analitica << k.saldo;
}

TEST_F(TSpedBlocosTeste, InicioDosPeriodosDasDemonstracoes) {
  EXPECT_EQ(sped::InicioPeriodoJ005(true, 3, 2025, {}), QDate(2025, 3, 1));
  EXPECT_EQ(sped::InicioPeriodoJ005(false, 3, 2025, QDate(2025, 3, 28)), QDate(2025, 3, 29));
  EXPECT_EQ(sped::InicioPeriodoJ005(false, 1, 2025, QDate(2025, 11, 30)), QDate(2025, 12, 1));
  EXPECT_EQ(sped::DataSped("31122025"), QDate(2025, 12, 31));
  EXPECT_FALSE(sped::DataSped("32132025").isValid());
}

// A monthly closing in March, then a monthly and an annual closing in December on two days.
// The year's file takes the annual closing alone (the monthly ones are the other reading of
// the same books): one period, the year's movement before it, and a balance sheet that holds.
TEST_F(TSpedBlocosTeste, EncerramentosDeMarcoEDoisEmDezembro) {
  Movimento();
  Posta(3, "00001", livro::kCaixa, livro::kVendasPrazo, 20000);
  EncerraEm(QDate(2025, 3, 31), false);
  Posta(12, "00001", livro::kAluguel, livro::kBanco, 10000);
  Posta(12, "00002", livro::kBanco, livro::kVendas, 70000);
  EncerraEm(QDate(2025, 12, 28), false);
  EncerraEm(QDate(2025, 12, 31), true);

  Cidade();
  auto c = Contexto(1, 12);
  EXPECT_TRUE(c.EncerramentoAnual);
  const TLinhasBlocosTeste l = Gera(c);
  ConfereBlocoIBlocosTeste(l);
  const TLinhasBlocosTeste i350 = DoTipoBlocosTeste(l, "I350");
  ASSERT_EQ(i350.size(), 1u);
  EXPECT_EQ(i350[0][1], "31122025");
  const TLinhasBlocosTeste j005 = DoTipoBlocosTeste(l, "J005");
  ASSERT_EQ(j005.size(), 1u);
  EXPECT_EQ(j005[0], QStringList({"J005", "01012025", "31122025", "1", ""}));

  // Before the annual closing: the year's sales 1500 + 700 and 200, rent 300 + 100.
  const TLinhasBlocosTeste i355 = DoTipoBlocosTeste(l, "I355");
  ASSERT_EQ(i355.size(), 3u);
  EXPECT_EQ(i355[0], QStringList({"I355", livro::kVendas, "", "2200,00", "C"}));
  EXPECT_EQ(i355[1], QStringList({"I355", livro::kVendasPrazo, "", "200,00", "C"}));
  EXPECT_EQ(i355[2], QStringList({"I355", livro::kAluguel, "", "400,00", "D"}));
  // Only the annual closing's entries are marked "E", all of 31/12.
  int encerramento = 0;
  for (const QStringList& x : DoTipoBlocosTeste(l, "I200"))
    if (x[4] == "E") {
      ++encerramento;
      EXPECT_EQ(x[2], "31122025");
    }
  EXPECT_GT(encerramento, 0);

  // The year's result from the top-level accounts 3 and 4, and the profit in equity.
  TLinhasBlocosTeste resultado;
  for (const QStringList& x : l)
    if (x[0] == "J150" && x[1] == "5119900000") resultado.push_back(x);
  ASSERT_EQ(resultado.size(), 1u);
  EXPECT_EQ(resultado[0],
            QStringList({"J150", "5119900000", "1", "RESULTADO DO PERIODO", "2000,00", "P"}));
  bool lucros = false;
  for (const QStringList& x : DoTipoBlocosTeste(l, "J100"))
    if (x[1] == livro::kLucros) {
      lucros = true;
      EXPECT_EQ(
          x, QStringList({"J100", livro::kLucros, "3", "2", "LUCROS ACUMULADOS", "2000,00", "C"}));
    }
  EXPECT_TRUE(lucros);

  // Through November the file takes the monthly closings: the March one.
  auto ate = Contexto(1, 11);
  EXPECT_FALSE(ate.EncerramentoAnual);
  const TLinhasBlocosTeste m = Gera(ate);
  ConfereBlocoIBlocosTeste(m);
  ASSERT_EQ(DoTipoBlocosTeste(m, "J005").size(), 1u);
  EXPECT_EQ(DoTipoBlocosTeste(m, "J005")[0], QStringList({"J005", "01012025", "31032025", "1", ""}));
}

TEST_F(TSpedBlocosTeste, ArquivoCompletoComEncerramento) {
  Cidade();
  Movimento();
  EncerraEm(QDate(2025, 2, 28), false);
  auto c = Contexto(1, 3);
  const TLinhasBlocosTeste l = Gera(c);
  ConfereBlocoIBlocosTeste(l);
  ASSERT_FALSE(l.empty());
  const QString total = l.back()[1];
  const TLinhasBlocosTeste j900 = DoTipoBlocosTeste(l, "J900");
  ASSERT_EQ(j900.size(), 1u);
  EXPECT_EQ(j900[0], QStringList({"J900", "TERMO DE ENCERRAMENTO", "0001", "DIARIO GERAL",
                                  "EMPRESA TESTE LTDA", total, "01012025", "31032025"}));
  const TLinhasBlocosTeste i990 = DoTipoBlocosTeste(l, "I990");
  ASSERT_EQ(i990.size(), 1u);
  int blocoI = 0, blocoJ = 0;
  for (const QStringList& x : l) {
    blocoI += x[0].startsWith('I');
    blocoJ += x[0].startsWith('J');
  }
  EXPECT_EQ(i990[0][1], QString::number(blocoI));
  EXPECT_EQ(DoTipoBlocosTeste(l, "J990")[0][1], QString::number(blocoJ));
  EXPECT_EQ(DoTipoBlocosTeste(l, "J005").size(), 1u);
}
