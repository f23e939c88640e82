// The SPED ECD driver, its writer, the opening and chart records and the dialog, on the test
// books of the journal tests (January and February with hand-checked balances). Every file
// generated is read back by the independent checker.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <climits>

#include "core/empresaativa.h"
#include "govfiles/sped_abertura.h"
#include "govfiles/sped_ecd.h"
#include "govfiles/sped_ecd_form.h"
#include "govfiles/sped_escrita.h"
#include "govfiles/manad_sinco_interno.h"
#include "govfiles/sped_plano.h"
#include "platform/ui/field_navigation.h"
#include "platform/ui/scoped_responder.h"
#include "tests/common/atalhos.h"
#include "tests/common/qstring_printer.h"
#include "tests/govfiles/sped_teste.h"
#include "tests/govfiles/verifica_sped.h"
#include "tests/journal/encerramento_teste.h"

namespace {

QByteArray LeTudoSped(const QString& caminho) {
  QFile f(caminho);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList LinhasSped(const QString& caminho) {
  QStringList r;
  for (const QByteArray& l : LeTudoSped(caminho).split('\n'))
    if (!l.isEmpty()) r << QString::fromLatin1(l.endsWith('\r') ? l.chopped(1) : l);
  return r;
}

// Files of the folder (the temporary body and the save file's own temporary included).
QStringList ArquivosDaPasta(const QString& pasta) {
  return QDir(pasta).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

}  // namespace

class TSpedEcdTeste : public TEncerramentoTeste {
 protected:
  bool LivroCopiado() const override { return true; }
  void SetUp() override {
    TEncerramentoTeste::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(saida.isValid());
    arquivo = saida.filePath("adSPED-0001-2025.TXT");
    Empresa({{"TIPO_DOC", "0"}, {"NUM_DOC", "12345678000195"}, {"INSC_EST", "123.456.789.110"},
             {"INSC_MUN", "ISENTO"}, {"COD_MUN", "3550308"}, {"NUMREGORG", "35200012345"}});
    {
      TZrTable gece;
      ASSERT_TRUE(AbreArquivo(gece, "GECE", "", "", "", true, false, true));
      ASSERT_TRUE(gece.LocalizaChave({livro::kEmpresa}));
      gece.Edit();
      gece.FieldByName("DATAREGORG")->SetAsDateTime(QDateTime(QDate(2001, 5, 15), QTime()));
      gece.Post();
    }
    MunicipioSpedTeste();
    ASSERT_NO_FATAL_FAILURE(SignatariosSpedTeste());
    ContaSped(livro::kCaixa, "1.01.01.01.01");
    // the hand-checked books: openings, then January and February
    AberturaSpedTeste(livro::kBanco, 200000);
    AberturaSpedTeste(livro::kFornecedores, 200000);
    Posta(1, "00001", livro::kCaixa, livro::kVendas, 100000);
    Posta(1, "00002", livro::kAluguel, livro::kCaixa, 30000);
    Posta(2, "00001", livro::kCaixa, livro::kVendas, 50000);
  }
  void TearDown() override {
    sped::TEscritaSped::SimulaFalhaNaLinha(0);
    TEncerramentoTeste::TearDown();
  }

  static void Empresa(const std::vector<std::pair<QString, QString>>& campos) {
    TZrTable gece;
    ASSERT_TRUE(AbreArquivo(gece, "GECE", "", "", "", true, false, true));
    ASSERT_TRUE(gece.LocalizaChave({livro::kEmpresa}));
    gece.Edit();
    for (const auto& [campo, valor] : campos) gece.FieldByName(campo)->SetAsString(valor);
    gece.Post();
  }
  static void ContaSped(const QString& conta, const QString& referencial) {
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "CGPC", livro::kEmpresa, livro::kAno, {}, false, false, true));
    ASSERT_TRUE(t.LocalizaChave({conta}));
    t.Edit();
    t.FieldByName("CONTA_SPED")->SetAsString(referencial);
    t.Post();
  }
  static sped::TContextoSped Contexto(int inicial = 1, int final = 2) {
    return ContextoSpedTeste(inicial, final);
  }
  // Generates and checks the file; answers its lines.
  QStringList GeraConferido(sped::TContextoSped c) {
    QString erro;
    EXPECT_TRUE(sped::GeraArquivoSped(c, arquivo, erro)) << erro.toStdString();
    const QStringList problemas = verifica_sped::VerificaArquivo(arquivo);
    EXPECT_TRUE(problemas.isEmpty()) << problemas.join('\n').toStdString();
    EXPECT_EQ(ArquivosDaPasta(saida.path()), QStringList{"adSPED-0001-2025.TXT"});
    return LinhasSped(arquivo);
  }
  // A generation that must fail with this message and leave no file.
  void FalhaSemArquivo(sped::TContextoSped c, const QString& mensagem) {
    QString erro;
    EXPECT_FALSE(sped::GeraArquivoSped(c, arquivo, erro));
    EXPECT_EQ(erro, mensagem);
    EXPECT_TRUE(ArquivosDaPasta(saida.path()).isEmpty()) << ArquivosDaPasta(saida.path()).join(',').toStdString();
  }
  QString PastaAno() const { return QDir(DiretorioDados).filePath(livro::kEmpresa + "/" + livro::kAno); }

  QTemporaryDir saida;
  QString arquivo;
};

// ---- field formatting ----

TEST(SpedFormato, ValoresEmCentavos) {
  const std::pair<qint64, const char*> casos[] = {
      {0, "0,00"}, {5, "0,05"}, {99, "0,99"}, {100, "1,00"}, {123456, "1234,56"},
      {-250, "2,50"}, {100000000000, "1000000000,00"}, {LLONG_MIN, "92233720368547758,08"}};
  for (const auto& [centavos, texto] : casos) EXPECT_EQ(sped::Valor(centavos), texto) << centavos;
  EXPECT_EQ(sped::Valor(0.1 + 0.2), "0,30");
  EXPECT_EQ(sped::Valor(-1234.565), "1234,57");
}

TEST(SpedFormato, DatasDoMesComAnosBissextos) {
  const std::tuple<int, int, const char*, const char*> casos[] = {
      {2, 2024, "01022024", "29022024"}, {2, 2025, "01022025", "28022025"},
      {2, 2000, "01022000", "29022000"}, {2, 1900, "01021900", "28021900"},
      {6, 2024, "01062024", "30062024"}, {12, 2025, "01122025", "31122025"}};
  for (const auto& [mes, ano, ini, fim] : casos) {
    EXPECT_EQ(sped::DataInicioMes(mes, ano), ini);
    EXPECT_EQ(sped::DataFimMes(mes, ano), fim);
  }
  EXPECT_EQ(sped::Data(QDate()), "");
}

TEST(SpedFormato, TextosPerdemBarraEQuebras) {
  EXPECT_EQ(sped::LimpaTexto("A|B\r\nC"), "ABC");
  EXPECT_EQ(sped::LimpaTexto("SEM NADA"), "SEM NADA");
  EXPECT_EQ(sped::TiraControles(QString("A\tB") + QChar(13) + "C" + QChar(14)), QString("ABC") + QChar(14));
  EXPECT_EQ(sped::SoDigitosSped("12.345-6/ISENTO"), "123456");
  EXPECT_EQ(sped::IndicadorDC("1", 0), "D");
  EXPECT_EQ(sped::IndicadorDC("1", -1), "C");
  EXPECT_EQ(sped::IndicadorDC("2", 0), "C");
  EXPECT_EQ(sped::IndicadorDC("3", -1), "D");
  EXPECT_EQ(sped::IndicadorDC("4", 5), "D");
}

// ---- the writer ----

TEST(SpedEscrita, LinhasContagemEBloco9) {
  QTemporaryDir d;
  const QString nome = d.filePath("x.txt");
  {
    sped::TEscritaSped e;
    ASSERT_TRUE(e.Abre(nome));
    e.DefineCampoTotalLinhas("I030", 3);
    e.Linha("A001", {"A|B", "C\r\nD"});
    e.Linha("I030", {"TERMO", "0"});
    e.Linha("I030", {"TERMO", "0"});
    EXPECT_EQ(e.GeraBloco9(), 12);
    EXPECT_FALSE(QFile::exists(nome));  // nothing under the chosen name before concluding
    e.Conclui();
  }
  const QByteArray esperado =
      "|A001|AB|CD|\r\n|I030|TERMO|12|\r\n|I030|TERMO|12|\r\n|9001|0|\r\n"
      "|9900|A001|1|\r\n|9900|I030|2|\r\n|9900|9001|1|\r\n|9900|9900|6|\r\n"
      "|9900|9990|1|\r\n|9900|9999|1|\r\n|9990|9|\r\n|9999|12|\r\n";
  EXPECT_EQ(LeTudoSped(nome), esperado);
  verifica_sped::Opcoes o;
  o.CamposExtras = {{"A001", 3}, {"I030", 3}};
  EXPECT_TRUE(verifica_sped::Verifica(esperado, o).isEmpty()) << verifica_sped::Verifica(esperado, o).join('\n').toStdString();
  EXPECT_EQ(ArquivosDaPasta(d.path()), QStringList{"x.txt"});
}

TEST(SpedEscrita, AbandonadoDeixaOArquivoAnteriorIntacto) {
  QTemporaryDir d;
  const QString nome = d.filePath("x.txt");
  {
    QFile f(nome);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("ANTERIOR");
  }
  {
    sped::TEscritaSped e;
    ASSERT_TRUE(e.Abre(nome));
    e.Linha("0000", {"X"});
  }  // destroyed without concluding
  EXPECT_EQ(LeTudoSped(nome), "ANTERIOR");
  EXPECT_EQ(ArquivosDaPasta(d.path()), QStringList{"x.txt"});
}

TEST(SpedEscrita, FalhaDeGravacaoAbandona) {
  QTemporaryDir d;
  sped::TEscritaSped::SimulaFalhaNaLinha(2);
  sped::TEscritaSped e;
  ASSERT_TRUE(e.Abre(d.filePath("x.txt")));
  e.Linha("0000", {"X"});
  EXPECT_THROW(e.Linha("0001", {"0"}), EGeracaoSped);
  sped::TEscritaSped::SimulaFalhaNaLinha(0);
  EXPECT_TRUE(ArquivosDaPasta(d.path()).isEmpty());
}

TEST(SpedEscrita, PastaInexistenteNaoAbre) {
  sped::TEscritaSped e;
  QString erro;
  EXPECT_FALSE(e.Abre("/nao/existe/pasta/x.txt", &erro));
  EXPECT_FALSE(erro.isEmpty());
}

// ---- the whole file ----

TEST_F(TSpedEcdTeste, AberturaEPlanoConferidosAMao) {
  const QStringList l = GeraConferido(Contexto());
  ASSERT_GT(l.size(), 7);
  const QString total = QString::number(l.size());
  const QStringList abertura = {
      "|0000|LECD|01012025|28022025|EMPRESA TESTE LTDA|12345678000195|SP|123456789110|3550308|||",
      "|0001|0|",
      "|0007|00||",
      "|0990|4|",
      "|I001|0|",
      "|I010|G|1.00|",
      "|I030|TERMO DE ABERTURA|0001|DIARIO GERAL|" + total +
          "|EMPRESA TESTE LTDA|35200012345|12345678000195|15052001||SAO PAULO|"};
  EXPECT_EQ(l.mid(0, 7), abertura);
  // the chart: levels, superiors one level up, the referential account only where given
  const QStringList plano = {
      "|I050|01012025|01|S|1|1000000000||ATIVO|",
      "|I050|01012025|01|S|2|1100000000|1000000000|CIRCULANTE|",
      "|I050|01012025|01|S|4|1101010000|1101000000|CAIXA|",
      "|I050|01012025|01|A|5|1101010001|1101010000|CAIXA GERAL|",
      "|I051|10||1.01.01.01.01|",
      "|I052||1101010001|",
      "|I050|01012025|01|A|3|1102000000|1100000000|CLIENTES|",
      "|I050|01012025|02|A|4|2101010000|2101000000|FORNECEDORES|",
      "|I050|01012025|04|A|5|3101010001|3101010000|VENDAS A VISTA|",
      "|I050|01012025|04|A|5|4101010001|4101010000|ALUGUEL|",
      "|I050|01012025|09|A|1|5000000000||RESULTADO|"};
  for (const QString& linha : plano) EXPECT_TRUE(l.contains(linha)) << linha.toStdString();
  const int caixa = l.indexOf("|I050|01012025|01|A|5|1101010001|1101010000|CAIXA GERAL|");
  EXPECT_EQ(l.value(caixa + 1), "|I051|10||1.01.01.01.01|");
  EXPECT_EQ(l.value(caixa + 2), "|I052||1101010001|");
  const int clientes = l.indexOf("|I050|01012025|01|A|3|1102000000|1100000000|CLIENTES|");
  // no referential account: no I051 (never one with an empty code); the account is listed
  EXPECT_EQ(l.value(clientes + 1).left(6), "|I052|");
  EXPECT_EQ(l.count("|I050|01012025|01|S|1|1000000000||ATIVO|"), 1);
  EXPECT_EQ(l.filter(QRegularExpression("^\\|I050\\|")).size(), 29);
  EXPECT_EQ(l.last(), "|9999|" + total + "|");
}

TEST_F(TSpedEcdTeste, SaldosConferidosAMao) {
  const QStringList l = GeraConferido(Contexto());
  const QStringList saldos = {
      "|I150|01012025|31012025|",
      "|I155|1101010001||0,00|D|1000,00|300,00|700,00|D|",
      "|I155|1101020001||2000,00|D|0,00|0,00|2000,00|D|",
      "|I155|2101010000||2000,00|C|0,00|0,00|2000,00|C|",
      "|I155|3101010001||0,00|C|0,00|1000,00|1000,00|C|",
      "|I155|4101010001||0,00|D|300,00|0,00|300,00|D|",
      "|I150|01022025|28022025|",
      "|I155|1101010001||700,00|D|500,00|0,00|1200,00|D|",
      "|I155|3101010001||1000,00|C|0,00|500,00|1500,00|C|",
      "|I155|4101010001||300,00|D|0,00|0,00|300,00|D|"};
  for (const QString& linha : saldos) EXPECT_TRUE(l.contains(linha)) << linha.toStdString();
  // the bank account has its opening balance in both months and nothing else
  EXPECT_EQ(l.filter("|I155|1101020001|").size(), 2);
  EXPECT_EQ(l.filter("|I155|1101010002|").size(), 0);
}

TEST_F(TSpedEcdTeste, OpcoesSemReferencialESemDemonstracoes) {
  sped::TContextoSped c = Contexto();
  c.GeraReferencial = false;
  c.GeraDemonstracoes = false;
  const QStringList l = GeraConferido(c);
  EXPECT_TRUE(l.filter("|I051|").isEmpty());
  EXPECT_TRUE(l.filter("|I052|").isEmpty());
  EXPECT_FALSE(l.filter("|I050|").isEmpty());
}

TEST_F(TSpedEcdTeste, CpfSituacaoEspecialEPeriodoBissexto) {
  Empresa({{"TIPO_DOC", "1"}, {"NUM_DOC", "12345678909"}});
  sped::TContextoSped c = Contexto(1, 2);
  c.SituacaoEspecial = 5;  // "Extinção"
  const QStringList l = GeraConferido(c);
  EXPECT_EQ(l[0], "|0000|LECD|01012025|28022025|EMPRESA TESTE LTDA||SP|123456789110|3550308||4|");
  EXPECT_TRUE(l[6].contains("|35200012345|12345678909|15052001||SAO PAULO|")) << l[6].toStdString();
}

TEST_F(TSpedEcdTeste, BarraEQuebraNoNomeSaemDoCampo) {
  Empresa({{"NOME", "EMPRESA | TESTE\r\nLTDA"}});
  const QStringList l = GeraConferido(Contexto());
  EXPECT_TRUE(l[0].contains("|EMPRESA  TESTELTDA|")) << l[0].toStdString();
}

TEST_F(TSpedEcdTeste, LocalDoProcessoNaoMuda) {
  const QLocale antes;
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  GeraConferido(Contexto());
  EXPECT_EQ(QLocale().decimalPoint(), ".");
  QLocale::setDefault(antes);
}

TEST_F(TSpedEcdTeste, TabelaDeSaldosAusenteFalhaSemCriarNada) {
  ASSERT_TRUE(QFile::remove(QDir(PastaAno()).filePath("CGSC.DBF")));
  QFile::remove(QDir(PastaAno()).filePath("CGSC.MDX"));
  const sped::TRecusaSped r = sped::ValidaGeracaoSped(Contexto());
  EXPECT_EQ(r.Mensagem, "Não existe o arquivo de saldo de contas,\rfaça um processamento do movimento da empresa.");
  EXPECT_EQ(r.Titulo, "Atenção!");
  QString erro;
  sped::TContextoSped c = Contexto();
  EXPECT_FALSE(sped::GeraArquivoSped(c, arquivo, erro));
  EXPECT_TRUE(ArquivosDaPasta(saida.path()).isEmpty());
  EXPECT_FALSE(sped::ExisteTabelaSped("CGSC", livro::kEmpresa, livro::kAno));
}

TEST_F(TSpedEcdTeste, TabelaDeSaldosVaziaNaoEhSucesso) {
  TZrTable s;
  ASSERT_TRUE(AbreSaldos(s, livro::kEmpresa, livro::kAno));
  for (s.First(); !s.Eof();) s.Delete();
  s.Close();
  QString erro;
  sped::TContextoSped c = Contexto();
  EXPECT_FALSE(sped::GeraArquivoSped(c, arquivo, erro));
  EXPECT_FALSE(erro.isEmpty());
  EXPECT_TRUE(ArquivosDaPasta(saida.path()).isEmpty());
}

TEST_F(TSpedEcdTeste, FalhaDeGravacaoNaoDeixaArquivoNemEstragaOAnterior) {
  for (const qint64 linha : {1, 3, 20, 60}) {
    sped::TEscritaSped::SimulaFalhaNaLinha(linha);
    FalhaSemArquivo(Contexto(), "Falha ao gravar o arquivo: espaço insuficiente.");
  }
  {
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("ANTERIOR");
  }
  sped::TEscritaSped::SimulaFalhaNaLinha(40);
  QString erro;
  sped::TContextoSped c = Contexto();
  EXPECT_FALSE(sped::GeraArquivoSped(c, arquivo, erro));
  EXPECT_EQ(LeTudoSped(arquivo), "ANTERIOR");
  EXPECT_EQ(ArquivosDaPasta(saida.path()), QStringList{"adSPED-0001-2025.TXT"});
}

TEST_F(TSpedEcdTeste, MunicipioInvalidoFalha) {
  Empresa({{"COD_MUN", "9999999"}});
  FalhaSemArquivo(Contexto(), "Município inválido no cadastro da empresa!");
}

TEST_F(TSpedEcdTeste, ContaDefeituosaFalhaAGeracao) {
  const std::pair<std::vector<QString>, QString> casos[] = {
      {{"6000000000", "OUTROS", "A"}, "Problemas no plano de contas. conta:6000000000"},
      {{"1103000000", "", "A"}, "Problemas no plano de contas. conta:1103000000"},
      {{"1104000000", "SEM TIPO", ""}, "Problemas no plano de contas. conta:1104000000"},
  };
  for (const auto& [conta, mensagem] : casos) {
    Conta(conta[0], conta[1], conta[2]);
    FalhaSemArquivo(Contexto(), mensagem);
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "CGPC", livro::kEmpresa, livro::kAno, {}, false, false, true));
    ASSERT_TRUE(t.LocalizaChave({conta[0]}));
    t.Delete();
  }
  GeraConferido(Contexto());
}

TEST_F(TSpedEcdTeste, PlanoUsaOsDigitosDoAnoEscolhido) {
  // the current fiscal year is another one, with other level widths
  Empresa({{"ANOCTB", "2024"}});
  d.ConfigPlano(livro::kEmpresa, "2024", "99\\.99\\.99\\.99\\.99;0;_", {2, 2, 2, 2, 2});
  const QStringList l = GeraConferido(Contexto());
  EXPECT_TRUE(l.contains("|I050|01012025|01|A|5|1101010001|1101010000|CAIXA GERAL|"));
}

// A 19-digit chart: a superior beyond the largest signed 64-bit number is still written.
TEST_F(TSpedEcdTeste, SuperiorDePlanoDeDezenoveDigitos) {
  struct Caso {
    bool zerosDireita;
    std::vector<std::pair<QString, QString>> contas;  // code, its superior as I050 writes it
  } casos[] = {
      {true,
       {{"1000000000000000000", ""},
        {"1000000000100000000", "1000000000000000000"},
        {"9300000000000000000", ""},
        {"9300000000100000000", "9300000000000000000"},
        {"9399999999999999999", "9399999999900000000"}}},
      {false,
       {{"93", ""}, {"93000000001", "93"}, {"9300000000100000001", "93000000001"}}},
  };
  const QString ano = "2031";
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.zerosDireita ? "zeros à direita" : "sem zeros à direita");
    {
      TZrTable pc;
      ASSERT_TRUE(AbreArquivo(pc, "CGPC", livro::kEmpresa, ano, {}, false, false, true));
      for (pc.First(); !pc.Eof();) pc.Delete();
      for (const auto& [codigo, superior] : k.contas) {
        pc.Append();
        pc.FieldByName("CODIGO")->SetAsString(codigo);
        pc.FieldByName("NOME")->SetAsString("CONTA " + codigo.right(1));
        pc.FieldByName("TIPO")->SetAsString(superior.isEmpty() ? "S" : "A");
        pc.Post();
      }
    }
    sped::TContextoSped c = Contexto();
    c.Ano = ano;
    c.Grupos[1] = "1";
    c.Grupos[9] = "4";
    c.Digitos[1] = 2;
    c.Digitos[2] = 9;
    c.Digitos[3] = 8;
    c.ZerosDireita = k.zerosDireita;
    c.GeraReferencial = false;
    c.GeraDemonstracoes = false;
    sped::TEscritaSped e;
    ASSERT_TRUE(e.Abre(arquivo));
    c.Escrita = &e;
    sped::GeraPlanoContasI050(c);
    e.GeraBloco9();
    e.Conclui();
    c.Escrita = nullptr;
    QStringList lidas, esperadas;
    for (const QString& l : LinhasSped(arquivo)) {
      const QStringList campos = l.split('|');
      if (campos.size() > 7 && campos[1] == "I050") lidas << campos[6] + " <- " + campos[7];
    }
    for (const auto& [codigo, superior] : k.contas) esperadas << codigo + " <- " + superior;
    EXPECT_EQ(lidas, esperadas);
  }
}

TEST_F(TSpedEcdTeste, ValidacoesAntesDeEscrever) {
  struct Caso {
    std::function<void(sped::TContextoSped&)> muda;
    QString mensagem, titulo;
    sped::TRecusaSped::Campo foco;
  };
  const Caso casos[] = {
      {[](auto& c) { c.MesInicial = 3, c.MesFinal = 2; }, "Período de Apuração Inválido.", "Erro!",
       sped::TRecusaSped::MesInicial},
      {[](auto& c) { c.Ano = "2030"; }, "Não existe plano de contas para esta empresa.", "Atenção!",
       sped::TRecusaSped::Nenhum},
      {[](auto& c) { c.NumeroLivro = ""; }, "É necessário especificar o Número do Livro.", "Erro",
       sped::TRecusaSped::NumeroLivro},
      {[](auto& c) { c.NumeroLivro = "0000"; }, "É necessário especificar o Número do Livro.", "Erro",
       sped::TRecusaSped::NumeroLivro},
  };
  for (const Caso& k : casos) {
    sped::TContextoSped c = Contexto();
    k.muda(c);
    const sped::TRecusaSped r = sped::ValidaGeracaoSped(c);
    EXPECT_EQ(r.Mensagem, k.mensagem);
    EXPECT_EQ(r.Titulo, k.titulo);
    EXPECT_EQ(r.Foco, k.foco);
  }
  EXPECT_TRUE(sped::ValidaGeracaoSped(Contexto()).Vazia());
  EXPECT_FALSE(QDir(QDir(DiretorioDados).filePath("0001/2030")).exists());
}

// A book its signatories cannot sign is refused with the reason before anything is written,
// by the checks the dialog runs and by the generation itself; a partner without a signatory
// code does not sign and is passed over.
TEST_F(TSpedEcdTeste, SignatariosQueFaltamRecusamOArquivo) {
  // Sets a field of a register's row; answers what undoes it.
  auto muda = [](const QString& arquivo, const QString& codigo, const QString& campo,
                 const QString& valor) -> std::function<void()> {
    const bool geral = arquivo != "CGSO";
    TZrTable t;
    EXPECT_TRUE(AbreArquivo(t, arquivo, geral ? QString() : livro::kEmpresa, "", "", geral, false, true));
    EXPECT_TRUE(t.LocalizaChave({codigo})) << codigo.toStdString();
    const QString antes = t.FieldByName(campo)->AsString();
    t.Edit();
    t.FieldByName(campo)->SetAsString(valor);
    t.Post();
    return [=] {
      TZrTable u;
      ASSERT_TRUE(AbreArquivo(u, arquivo, geral ? QString() : livro::kEmpresa, "", "", geral, false, true));
      ASSERT_TRUE(u.LocalizaChave({codigo}));
      u.Edit();
      u.FieldByName(campo)->SetAsString(antes);
      u.Post();
    };
  };
  auto novoSocio = [](const QString& codigo, const QString& qualificacao) -> std::function<void()> {
    TZrTable t;
    EXPECT_TRUE(AbreArquivo(t, "CGSO", livro::kEmpresa, "", "", false, false, true));
    t.Append();
    t.FieldByName("CODIGO")->SetAsString(codigo);
    t.FieldByName("QUALSPED")->SetAsString(qualificacao);
    t.FieldByName("IDQUALSPED")->SetAsString("DIRETOR");
    t.Post();
    return [codigo] {
      TZrTable u;
      ASSERT_TRUE(AbreArquivo(u, "CGSO", livro::kEmpresa, "", "", false, false, true));
      ASSERT_TRUE(u.LocalizaChave({codigo}));
      u.Delete();
    };
  };
  struct Caso {
    std::function<std::function<void()>()> muda;
    const char* falta;
  };
  const Caso casos[] = {
      {[&] { return muda("GECE", livro::kEmpresa, "CONTADOR", ""); },
       "o contabilista não está informado no cadastro da empresa."},
      {[&] { return muda("GECE", livro::kEmpresa, "CONTADOR", "0000"); },
       "o contabilista não está informado no cadastro da empresa."},
      {[&] { return muda("GECE", livro::kEmpresa, "CONTADOR", "0099"); },
       "o contabilista 0099 não está no cadastro de responsáveis."},
      {[&] { return muda("GESR", "0007", "CRC", ""); }, "O contabilista 0007 sem CRC."},
      {[&] { return muda("GESR", "0007", "NUM_DOC", ""); }, "O contabilista 0007 sem CPF."},
      {[&] { return novoSocio("0099", "210"); },
       "o sócio 0099 não está no cadastro de responsáveis."},
      {[&] { return muda("CGSO", "0008", "IDQUALSPED", ""); }, "O sócio 0008 sem qualificação."},
      {[&] { return muda("CGSO", "0008", "QUALSPED", "000"); },
       "nenhum sócio com qualificação SPED no cadastro de sócios da empresa."},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.falta);
    const std::function<void()> desfaz = k.muda();
    const sped::TRecusaSped r = sped::ValidaGeracaoSped(Contexto());
    EXPECT_TRUE(r.Mensagem.contains(QString::fromUtf8(k.falta))) << r.Mensagem.toStdString();
    EXPECT_TRUE(r.Mensagem.endsWith(QString::fromUtf8("O arquivo não foi gerado.")))
        << r.Mensagem.toStdString();
    EXPECT_EQ(r.Titulo, QString::fromUtf8("Atenção!"));
    sped::TContextoSped c = Contexto();
    QString erro;
    EXPECT_FALSE(sped::GeraArquivoSped(c, arquivo, erro));
    EXPECT_EQ(erro, r.Mensagem);
    EXPECT_TRUE(ArquivosDaPasta(saida.path()).isEmpty());
    desfaz();
  }
  // a partner without a signatory code stays out; the others sign, the accountant last
  novoSocio("0007", "");
  const QStringList l = GeraConferido(Contexto());
  EXPECT_EQ(l.filter(QRegularExpression("^\\|J930\\|")),
            QStringList({"|J930|ANA SOCIA|52998224725|ADMINISTRADOR|205||",
                         "|J930|JOSE CONTADOR|11144477735|CONTADOR|900|SP123456|"}));
}

// The file writers read the chart's options as the rest of the program does: an empty
// zero-fill field is on, the zero-level field only "S" (either case).
TEST_F(TSpedEcdTeste, OpcoesDoPlanoLidasComoNoRestoDoSistema) {
  struct Caso {
    const char* valor;
    bool zerosDireita, zeroEGrau;
  } casos[] = {{"S", true, true}, {"N", false, false}, {"", true, false}, {" ", true, false},
               {"s", true, true}};
  for (const Caso& k : casos) {
    SCOPED_TRACE(std::string("\"") + k.valor + "\"");
    {
      TZrTable cf;
      ASSERT_TRUE(AbreArquivo(cf, "CGCF", livro::kEmpresa, livro::kAno, {}, false, false, true));
      cf.First();
      cf.Edit();
      cf.FieldByName("ZEROSDIR")->SetAsString(k.valor);
      cf.FieldByName("ZEROEGRAU")->SetAsString(k.valor);
      cf.Post();
    }
    sped::TContextoSped c = Contexto();
    sped::CarregaConfiguracaoSped(c);
    EXPECT_EQ(c.ZerosDireita, k.zerosDireita);
    EXPECT_EQ(c.ZeroEGrau, k.zeroEGrau);
    manadsinco::TOpcoesPlano o;
    ASSERT_TRUE(manadsinco::CarregaOpcoesPlano(livro::kEmpresa, livro::kAno, o));
    EXPECT_EQ(o.ZerosDireita, k.zerosDireita);
    EXPECT_EQ(o.ZeroEGrau, k.zeroEGrau);
  }
}

// ---- the checker catches what a faulty writer would leave ----

TEST_F(TSpedEcdTeste, VerificadorApontaArquivosDefeituosos) {
  const QStringList bom = GeraConferido(Contexto());
  auto junta = [](const QStringList& l) { return (l.join("\r\n") + "\r\n").toLatin1(); };
  ASSERT_TRUE(verifica_sped::Verifica(junta(bom)).isEmpty());
  auto troca = [&](const QString& de, const QString& para) {
    QStringList l = bom;
    const int i = l.indexOf(de);
    EXPECT_GE(i, 0) << de.toStdString();
    if (para.isNull()) l.removeAt(i);
    else l[i] = para;
    return junta(l);
  };
  const QString total = QString::number(bom.size());
  const std::pair<QByteArray, const char*> defeitos[] = {
      {troca("|I155|1101010001||0,00|D|1000,00|300,00|700,00|D|",
             "|I155|1101010001||0,00|D|1000,00|300,00|700,01|D|"), "I155 que não fecha"},
      {troca("|I155|1101010001||700,00|D|500,00|0,00|1200,00|D|",
             "|I155|1101010001||0,00|D|500,00|0,00|500,00|D|"), "mês que não parte do anterior"},
      {troca("|I150|01022025|28022025|", "|I150|01022025|29022025|"), "29 de fevereiro de 2025"},
      {troca("|I155|1101020001||2000,00|D|0,00|0,00|2000,00|D|",
             "|I155|1101020001||2.000,00|D|0,00|0,00|2.000,00|D|"), "milhar com ponto"},
      {troca("|9999|" + total + "|", "|9999|1|"), "9999 errado"},
      {troca("|9900|I155|" + QString::number(bom.filter(QRegularExpression("^\\|I155\\|")).size()) + "|", QString()),
       "9900 faltando"},
      {troca("|0990|4|", "|0990|3|"), "0990 errado"},
      {troca("|I050|01012025|01|A|5|1101010001|1101010000|CAIXA GERAL|", QString()),
       "I051 sem I050"},
      {troca("|I050|01012025|01|S|4|1101010000|1101000000|CAIXA|",
             "|I050|01012025|01|S|4|1101010000|1100000000|CAIXA|"), "superior dois níveis acima"},
      {troca("|0001|0|", "|0001|0"), "linha sem barra final"},
      {troca("|0007|00||", "|0007|00|"), "campos a menos"},
  };
  for (const auto& [conteudo, nome] : defeitos)
    EXPECT_FALSE(verifica_sped::Verifica(conteudo).isEmpty()) << nome;
  // an I200 whose lines do not add up
  const QByteArray lancamentos =
      "|I200|0100001|10012025|100,00|N|\r\n|I250|1|||100,00|D||||\r\n|I250|2||99,99|C||||\r\n";
  EXPECT_FALSE(verifica_sped::Verifica(lancamentos).filter("I200").isEmpty());
}

// ---- the dialog ----

class TSpedEcdDialogo : public TSpedEcdTeste {
 protected:
  void SetUp() override {
    TSpedEcdTeste::SetUp();
    if (IsSkipped()) return;
    EmpresaAtual = livro::kEmpresa;
    escolhe = EscolheArquivoSped;
    EscolheArquivoSped = [this](QWidget*, const QString& titulo, const QString& proposto) {
      EXPECT_EQ(titulo, "Salvar arquivo digital SPED");
      EXPECT_TRUE(proposto.endsWith("adSPED-0001-2025.TXT")) << proposto.toStdString();
      return arquivo;
    };
  }
  void TearDown() override {
    EscolheArquivoSped = escolhe;
    EmpresaAtual.clear();
    TSpedEcdTeste::TearDown();
  }
  decltype(EscolheArquivoSped) escolhe;
};

TEST_F(TSpedEcdDialogo, AbreNaEmpresaAtivaENaoCriaTabelaDeSaldos) {
  ASSERT_TRUE(QFile::remove(QDir(PastaAno()).filePath("CGSC.DBF")));
  TfrmArqDigSPED f;
  f.show();
  QApplication::processEvents();
  EXPECT_TRUE(f.rdEmpAt->isChecked());
  EXPECT_FALSE(f.cmbEmp->isEnabled());
  EXPECT_EQ(f.cmbEmp->currentText().left(4), livro::kEmpresa);
  EXPECT_EQ(f.CmbAno->currentText(), livro::kAno);
  EXPECT_TRUE(f.btnGerar->isEnabled());
  f.CmbAnoChange();
  EXPECT_FALSE(sped::ExisteTabelaSped("CGSC", livro::kEmpresa, livro::kAno));
  f.dbedtNumLivDir->setText("7");
  f.dbedtNumLivDirExit();
  EXPECT_EQ(f.dbedtNumLivDir->text(), "0007");
  platform::ui::ScopedResponder respostas([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
  respostas.Expect(platform::ui::IDOK)
      .WithCaption("Atenção!")
      .WithTextContaining("Não existe o arquivo de saldo de contas,");
  f.btnGerarClick();
  EXPECT_TRUE(ArquivosDaPasta(saida.path()).isEmpty());
  EXPECT_TRUE(f.btnGerar->isEnabled());
}

TEST_F(TSpedEcdDialogo, NumeroDoLivroZeroRecusado) {
  TfrmArqDigSPED f;
  f.show();
  QApplication::processEvents();
  f.dbedtNumLivDir->setText("0");
  platform::ui::ScopedResponder respostas([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
  respostas.Expect(platform::ui::IDOK).WithCaption("Erro").WithText("É necessário especificar o Número do Livro.");
  f.btnGerarClick();
  EXPECT_EQ(f.dbedtNumLivDir->text(), "0000");
  EXPECT_EQ(f.Resultado(), 0);
}

TEST_F(TSpedEcdDialogo, GeraUmaVezEMostraOSucesso) {
  TfrmArqDigSPED f;
  f.show();
  QApplication::processEvents();
  f.cmbMesFinal->setCurrentIndex(1);
  f.dbedtNumLivDir->setText("1");
  f.edtNaturezaLivro->setText("DIARIO GERAL");
  const QString pasta = qEnvironmentVariable("ORB_CAPTURA");
  if (!pasta.isEmpty()) {
    QDir().mkpath(pasta);
    f.grab().save(QDir(pasta).filePath("sped_opcoes.png"));
  }
  {
    // the file is written; what it lacks is listed after it
    platform::ui::ScopedResponder r([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    r.Expect(platform::ui::mrOk)
        .WithCaption("Atenção!")
        .WithTextContaining("Plano de Contas Referencial");
    f.btnGerarClick();
    EXPECT_EQ(r.Pending(), 0);
  }
  EXPECT_EQ(f.Resultado(), 1);
  EXPECT_EQ(f.lbFinalInfo->text(), "Geração do arquivo magnético federal concluída!");
  EXPECT_FALSE(f.btnGerar->isEnabled());
  EXPECT_TRUE(verifica_sped::VerificaArquivo(arquivo).isEmpty());
  EXPECT_EQ(LinhasSped(arquivo).value(6).section('|', 3, 3), "0001");
  if (!pasta.isEmpty()) f.grab().save(QDir(pasta).filePath("sped_progresso.png"));
}

// A signatory the registers lack refuses the book, naming it, before the file is asked for.
TEST_F(TSpedEcdDialogo, SignatarioQueFaltaRecusaAntesDoArquivo) {
  Empresa({{"CONTADOR", "0099"}});
  TfrmArqDigSPED f;
  f.show();
  QApplication::processEvents();
  f.dbedtNumLivDir->setText("1");
  EscolheArquivoSped = [](QWidget*, const QString&, const QString&) {
    ADD_FAILURE() << "the file was asked for";
    return QString();
  };
  platform::ui::ScopedResponder r([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
  r.Expect(platform::ui::IDOK)
      .WithCaption("Atenção!")
      .WithTextContaining("o contabilista 0099 não está no cadastro de responsáveis.");
  f.btnGerarClick();
  EXPECT_EQ(r.Pending(), 0);
  EXPECT_EQ(f.Resultado(), 0);
  EXPECT_TRUE(f.btnGerar->isEnabled());
  EXPECT_TRUE(ArquivosDaPasta(saida.path()).isEmpty());
}

// Enter walks the options from the first month to "Gerar", the two Sim/Não groups included
// (each reached on its checked button); it never lands on "Fechar".
TEST_F(TSpedEcdDialogo, EnterWalksEveryOptionToGerar) {
  platform::ui::FieldNavigationHook::Install();
  TfrmArqDigSPED f;
  f.show();
  QApplication::setActiveWindow(&f);
  QApplication::processEvents();
  f.cmbMesInicial->setFocus();
  QStringList caminho;
  for (int i = 0; i < 20 && QApplication::focusWidget() != f.btnGerar; ++i) {
    QWidget* foco = QApplication::focusWidget();
    ASSERT_NE(foco, nullptr);
    ASSERT_NE(foco, f.btnFechar) << caminho.join(", ").toStdString();
    QTest::keyClick(foco, Qt::Key_Return);
    QApplication::processEvents();
    QWidget* agora = QApplication::focusWidget();
    caminho << (agora ? agora->objectName() + ":" + agora->metaObject()->className() : "-");
  }
  EXPECT_EQ(QApplication::focusWidget(), f.btnGerar) << caminho.join(", ").toStdString();
  int radios = 0;
  for (const QString& c : caminho) radios += c.contains("QRadioButton");
  EXPECT_EQ(radios, 2) << caminho.join(", ").toStdString();
  platform::ui::FieldNavigationHook::Uninstall();
}

// Alt+G presses "Gerar", and every letter of the window names one thing.
TEST_F(TSpedEcdDialogo, AltGPressesGerar) {
  TfrmArqDigSPED f;
  f.show();
  QApplication::setActiveWindow(&f);
  QApplication::processEvents();
  EXPECT_EQ(atalhos::Conflitos(&f), QStringList());
  bool pressionado = false;
  QObject::connect(f.btnGerar, &QPushButton::pressed, [&] { pressionado = true; });
  // Pressed, not run: what it generates is tested above.
  QObject::disconnect(f.btnGerar, &QPushButton::clicked, nullptr, nullptr);
  f.cmbMesInicial->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::AltModifier);
  EXPECT_TRUE(pressionado);
}
