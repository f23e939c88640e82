// The FCONT file on a small year of books: quarterly closings in March, June, September and
// December (December also closed by the annual closing, and an entry after both), a golden
// file with hand-checked balances, the closing rules, the checks, and failure paths that must
// leave no file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "govfiles/fcont.h"
#include "govfiles/fcont_form.h"
#include "core/dmmain.h"
#include "govfiles/sped_escrita.h"
#include "journal/encerramento.h"
#include "platform/ui/scoped_responder.h"
#include "tests/govfiles/documentos_intercalados.h"
#include "tests/govfiles/verifica_sped.h"
#include "tests/govfiles/sped_teste.h"
#include "tests/journal/encerramento_teste.h"

namespace ui = platform::ui;

namespace {

QByteArray LeFcontTeste(const QString& caminho) {
  QFile f(caminho);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Files of a folder other than the ones named.
QStringList OutrosArquivosFcont(const QString& pasta, const QStringList& conhecidos = {}) {
  QStringList v = QDir(pasta).entryList(QDir::Files | QDir::Hidden);
  v.removeIf([&](const QString& s) { return conhecidos.contains(s); });
  return v;
}

}  // namespace

class FcontTeste : public TEncerramentoTeste {
 protected:
  // The year of Ano() is built once, in a station of its own; Ano() gives each test a copy of
  // its finished tree, so what a test writes stays in its copy.
  static void SetUpTestSuite() {
    modelo_.Constroi<FcontTeste>([](FcontTeste& c) {
      c.SetUp();
      if (!HasFatalFailure() && !IsSkipped()) c.ConstroiAno();
      c.TearDown();
      c.dm_.reset();
    });
  }
  static void TearDownTestSuite() { modelo_.Descarta(); }

  void SetUp() override {
    TEncerramentoTeste::SetUp();
    if (IsSkipped()) return;
    if (!dmMain) dm_ = std::make_unique<TdmMain>();
    // the company's current year has other widths: the file must use the chosen year's
    d.ConfigPlano(livro::kEmpresa, "2026", livro::kMascara, {2, 2, 2, 2, 2});
    Registro("GECE", true, [](TZrTable& t) {
      t.FieldByName("ANOCTB")->SetAsString("2026");
      t.FieldByName("COD_MUN")->SetAsString("3550308");
      t.FieldByName("TIPO_DOC")->SetAsString("0");
      t.FieldByName("NUM_DOC")->SetAsString("12345678000195");
      t.FieldByName("INSC_EST")->SetAsString("110.042.490.114");
      t.FieldByName("INSC_MUN")->SetAsString("ISENTO");
      t.FieldByName("CONTADOR")->SetAsString("0007");
    });
    Nova("GECD", true, {{"CODIGO", "3550308"}, {"NOME", "SAO PAULO"}, {"UF", "SP"}});
    Nova("GESR", true, {{"CODIGO", "0007"}, {"NOME", "JOSE|CONTADOR"}, {"NUM_DOC", "12345678909"},
                        {"CRC", "SP123456"}, {"TIPO_DOC", "1"}});
    // every analytic account has its referential account; a "|" in a name is dropped
    ASSERT_NO_FATAL_FAILURE(DefineContasReferenciais([](TZrTable& pc) {
      if (pc.FieldByName("CODIGO")->AsString() == livro::kImobilizado)
        pc.FieldByName("NOME")->SetAsString("IMOBILIZADO|BENS");
    }));
    GravaContasChave(Parametros(3, false));
  }

  void Registro(const QString& arquivo, bool geral, const std::function<void(TZrTable&)>& muda) {
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, arquivo, geral ? QString() : livro::kEmpresa,
                            geral ? QString() : livro::kAno, {}, geral, false, true));
    t.First();
    t.Edit();
    muda(t);
    t.Post();
  }
  void Nova(const QString& arquivo, bool geral, const std::vector<std::pair<QString, QString>>& campos) {
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, arquivo, geral ? QString() : livro::kEmpresa, {}, {}, geral, false, true));
    t.Append();
    for (const auto& [c, v] : campos) t.FieldByName(c)->SetAsString(v);
    t.Post();
  }

  // The year: a profit in the first quarter, a loss in the second, profits in the third and
  // fourth; December closed monthly and then annually, with a sale in between and an entry
  // dated after both closings. The data module is made again so it holds nothing of the tree
  // it replaces.
  void Ano() {
    const bool meu = dm_ != nullptr;
    dm_.reset();
    ASSERT_TRUE(modelo_.Copia(d)) << "the year was not built";
    if (meu) dm_ = std::make_unique<TdmMain>();
  }
  void ConstroiAno() {
    Posta(1, "00001", livro::kCaixa, livro::kVendas, 100000);
    Posta(2, "00001", livro::kAluguel, livro::kBanco, 30000);
    Encerra(3, false);
    Posta(5, "00001", livro::kAluguel, livro::kCaixa, 50000);
    Encerra(6, false);
    Posta(8, "00001", livro::kCaixa, livro::kVendasPrazo, 20000);
    Encerra(9, false);
    Posta(11, "00001", livro::kClientes, livro::kVendas, 40000);
    Encerra(12, false);
    livro::ComEncerramentoAfastado(
        [&] { Posta(12, "00040", livro::kBanco, livro::kVendas, 10000); });
    Encerra(12, true);
    // after both closings in the index order (date first)
    auto m = AbreMes(12);
    TGravacaoLancamento g = Novo("00041", "00041", livro::kCaixa, livro::kBanco, 50.0);
    g.Lancamento.DATA = QDate(2025, 12, 30);
    livro::ComEncerramentoAfastado([&] { GravaLancamento(*m, g); });
  }

  static TParametrosFcont Fcont(int tipo) {
    TParametrosFcont p;
    p.Empresa = livro::kEmpresa;
    p.Ano = livro::kAno;
    p.TipoEncerramento = tipo;
    p.ExportaLancamentos = false;
    return p;
  }

  QString Arquivo(const QString& nome = "adFCONT-0001-2025.TXT") { return saida.filePath(nome); }

  QTemporaryDir saida;
  std::unique_ptr<TdmMain> dm_;
  static inline TModeloSuite modelo_;
};

TEST_F(FcontTeste, TrimestralGolden) {
  Ano();
  const TParametrosFcont p = Fcont(0);
  ASSERT_TRUE(VerificaFcont(p).Ok()) << VerificaFcont(p).Mensagem.toStdString();
  QString erro;
  ASSERT_TRUE(GeraFcont(p, Arquivo(), {}, &erro)) << erro.toStdString();
  const QByteArray bytes = LeFcontTeste(Arquivo());
  const char* esperado =
      "|0000|LALU|01012025|31122025|EMPRESA TESTE LTDA|12345678000195|SP|110042490114|3550308|||\r\n"
      "|I001|0|\r\n"
      "|I050|01012025|01|S|1|1000000000||ATIVO|\r\n"
      "|I050|01012025|01|S|2|1100000000|1000000000|CIRCULANTE|\r\n"
      "|I050|01012025|01|S|3|1101000000|1100000000|DISPONIVEL|\r\n"
      "|I050|01012025|01|S|4|1101010000|1101000000|CAIXA|\r\n"
      "|I050|01012025|01|A|5|1101010001|1101010000|CAIXA GERAL|\r\n"
      "|I051|10||R1101|\r\n"
      "|I050|01012025|01|A|5|1101010002|1101010000|FUNDO FIXO|\r\n"
      "|I051|10||R1101|\r\n"
      "|I050|01012025|01|S|4|1101020000|1101000000|BANCOS|\r\n"
      "|I050|01012025|01|A|5|1101020001|1101020000|BANCO A|\r\n"
      "|I051|10||R1101|\r\n"
      "|I050|01012025|01|A|3|1102000000|1100000000|CLIENTES|\r\n"
      "|I051|10||R1102|\r\n"
      "|I050|01012025|01|A|2|1200000000|1000000000|IMOBILIZADOBENS|\r\n"
      "|I051|10||R1200|\r\n"
      "|I050|01012025|02|S|1|2000000000||PASSIVO|\r\n"
      "|I050|01012025|02|S|2|2100000000|2000000000|CIRCULANTE|\r\n"
      "|I050|01012025|02|S|3|2101000000|2100000000|OBRIGACOES|\r\n"
      "|I050|01012025|02|A|4|2101010000|2101000000|FORNECEDORES|\r\n"
      "|I051|10||R2101|\r\n"
      "|I050|01012025|02|S|2|2200000000|2000000000|PATRIMONIO LIQUIDO|\r\n"
      "|I050|01012025|02|A|3|2201000000|2200000000|LUCROS ACUMULADOS|\r\n"
      "|I051|10||R2201|\r\n"
      "|I050|01012025|02|A|3|2202000000|2200000000|PREJUIZOS ACUMULADOS|\r\n"
      "|I051|10||R2202|\r\n"
      "|I050|01012025|04|S|1|3000000000||RECEITAS|\r\n"
      "|I050|01012025|04|S|2|3100000000|3000000000|OPERACIONAIS|\r\n"
      "|I050|01012025|04|S|3|3101000000|3100000000|VENDAS|\r\n"
      "|I050|01012025|04|S|4|3101010000|3101000000|MERCADORIAS|\r\n"
      "|I050|01012025|04|A|5|3101010001|3101010000|VENDAS A VISTA|\r\n"
      "|I051|10||R3101|\r\n"
      "|I050|01012025|04|A|5|3101010002|3101010000|VENDAS A PRAZO|\r\n"
      "|I051|10||R3101|\r\n"
      "|I050|01012025|04|S|1|4000000000||DESPESAS|\r\n"
      "|I050|01012025|04|S|2|4100000000|4000000000|OPERACIONAIS|\r\n"
      "|I050|01012025|04|S|3|4101000000|4100000000|ADMINISTRATIVAS|\r\n"
      "|I050|01012025|04|S|4|4101010000|4101000000|OCUPACAO|\r\n"
      "|I050|01012025|04|A|5|4101010001|4101010000|ALUGUEL|\r\n"
      "|I051|10||R4101|\r\n"
      "|I050|01012025|09|A|1|5000000000||RESULTADO|\r\n"
      // first quarter
      "|I150|01012025|28032025|\r\n"
      "|I155|1101010001||0,00|D|1000,00|0,00|1000,00|D|\r\n"
      "|I155|1101020001||0,00|D|0,00|300,00|300,00|C|\r\n"
      "|I155|2201000000||0,00|C|0,00|700,00|700,00|C|\r\n"
      // second quarter: the loss goes to accumulated losses
      "|I150|01042025|28062025|\r\n"
      "|I155|1101010001||1000,00|D|0,00|500,00|500,00|D|\r\n"
      "|I155|1101020001||300,00|C|0,00|0,00|300,00|C|\r\n"
      "|I155|2201000000||700,00|C|0,00|0,00|700,00|C|\r\n"
      "|I155|2202000000||0,00|C|500,00|0,00|500,00|D|\r\n"
      "|I150|01072025|28092025|\r\n"
      "|I155|1101010001||500,00|D|200,00|0,00|700,00|D|\r\n"
      "|I155|1101020001||300,00|C|0,00|0,00|300,00|C|\r\n"
      "|I155|2201000000||700,00|C|0,00|200,00|900,00|C|\r\n"
      "|I155|2202000000||500,00|D|0,00|0,00|500,00|D|\r\n"
      // fourth quarter: the monthly closing moves 400; the annual closing is the other
      // reading of the year and stays out
      "|I150|01102025|28122025|\r\n"
      "|I155|1101010001||700,00|D|50,00|0,00|750,00|D|\r\n"
      "|I155|1101020001||300,00|C|100,00|50,00|250,00|C|\r\n"
      "|I155|1102000000||0,00|D|400,00|0,00|400,00|D|\r\n"
      "|I155|2201000000||900,00|C|0,00|400,00|1300,00|C|\r\n"
      "|I155|2202000000||500,00|D|0,00|0,00|500,00|D|\r\n"
      // result balances before each closing
      "|I350|28032025|\r\n"
      "|I355|3101010001||1000,00|C|\r\n"
      "|I355|4101010001||300,00|D|\r\n"
      "|I350|28062025|\r\n"
      "|I355|4101010001||500,00|D|\r\n"
      "|I350|28092025|\r\n"
      "|I355|3101010002||200,00|C|\r\n"
      "|I350|28122025|\r\n"
      "|I355|3101010001||500,00|C|\r\n"
      "|I990|71|\r\n"
      "|J001|0|\r\n"
      "|J930|JOSECONTADOR|12345678909|CONTADOR|900|SP123456|\r\n"
      "|J990|3|\r\n"
      "|M001|0|\r\n"
      "|M020|10|0||\r\n"
      "|M030|T01|||700,00|C|\r\n"
      "|M030|T02|||500,00|D|\r\n"
      "|M030|T03|||200,00|C|\r\n"
      "|M030|T04|||400,00|C|\r\n"
      "|M990|7|\r\n";
  EXPECT_EQ(bytes.toStdString(), std::string(esperado));
  // The sale of 100,00 posted into December after its monthly closing is in no quarter's
  // closing: the checker finds the fourth quarter's balance sheet off by it (the books ask for
  // December's closing to be redone).
  EXPECT_EQ(verifica_sped::VerificaFcont(bytes), QStringList{QStringLiteral(
      "linha 57: período I150 01102025 não fecha: saldos iniciais somam 0, finais 10000 (centavos)")});
  EXPECT_EQ(OutrosArquivosFcont(saida.path(), {"adFCONT-0001-2025.TXT"}), QStringList());
}

TEST_F(FcontTeste, AnualTomaOEncerramentoAnualEALinhaDoResultado) {
  Ano();
  TParametrosFcont p = Fcont(1);
  p.Retificadora = true;
  p.NumeroRecibo = " 12.34 ";
  const auto encs = CarregaEncerramentosFcont(p, {livro::kLucros, livro::kPrejuizos, livro::kResultado});
  ASSERT_EQ(encs.size(), 1u);
  EXPECT_EQ(encs[0].Data, "28122025");
  EXPECT_EQ(encs[0].Centavos, 90000);  // the year's movement: 1700 - 800
  EXPECT_TRUE(encs[0].Lucro);
  ASSERT_TRUE(GeraFcont(p, Arquivo(), {}));
  const QByteArray bytes = LeFcontTeste(Arquivo());
  EXPECT_TRUE(bytes.contains("|I150|01012025|28122025|\r\n"));
  EXPECT_TRUE(bytes.contains("|M020|10|1|12.34|\r\n"));
  EXPECT_TRUE(bytes.endsWith("|M030|A00|||900,00|C|\r\n|M990|4|\r\n")) << bytes.right(80).toStdString();
  EXPECT_EQ(verifica_sped::VerificaFcont(bytes).join("\n").toStdString(), "");
}

TEST_F(FcontTeste, ComLancamentosOArquivoContinuaConsistente) {
  Ano();
  TParametrosFcont p = Fcont(0);
  p.ExportaLancamentos = true;
  ASSERT_TRUE(GeraFcont(p, Arquivo(), {}));
  const QByteArray bytes = LeFcontTeste(Arquivo());
  // only the sale posted after December's monthly closing (see the golden file)
  const QStringList problemas = verifica_sped::VerificaFcont(bytes);
  ASSERT_EQ(problemas.size(), 1);
  EXPECT_TRUE(problemas[0].contains("período I150 01102025 não fecha")) << problemas[0].toStdString();
  EXPECT_FALSE(bytes.contains("|99998")) << "closing documents stay out of I200";
}

// The entries it exports are one document of one date each, however the month was typed.
TEST_F(FcontTeste, CadaPartidaUmDocumentoDeUmaData) {
  if (!QFile::exists("/usr/bin/python3")) GTEST_SKIP() << "no /usr/bin/python3";
  Ano();
  livro::ComEncerramentoAfastado([&] {
    for (const intercalados::TLinha& l : intercalados::Linhas())
      Posta(7, l.lanc, l.deb, l.cred, l.centavos, l.doc, l.dia, intercalados::Historico(l, 7));
  });
  TParametrosFcont p = Fcont(0);
  p.ExportaLancamentos = true;
  QString erro;
  ASSERT_TRUE(GeraFcont(p, Arquivo(), {}, &erro)) << erro.toStdString();
  EXPECT_EQ(intercalados::LeEntradas(Arquivo(), 7).join('\n').toStdString(),
            intercalados::Esperadas(7).join('\n').toStdString());
}

TEST_F(FcontTeste, PrejuizoSoNoAnoDaDireitaDoResultado) {
  Posta(5, "00001", livro::kAluguel, livro::kCaixa, 12345);
  Encerra(6, false);
  const auto encs = CarregaEncerramentosFcont(Fcont(0), {livro::kLucros, livro::kPrejuizos, livro::kResultado});
  ASSERT_EQ(encs.size(), 1u);
  EXPECT_EQ(encs[0].Mes, 6);
  EXPECT_EQ(encs[0].Centavos, 12345);
  EXPECT_FALSE(encs[0].Lucro);
}

TEST(FcontPeriodo, CodigosDeM030) {
  const struct {
    bool anual;
    int mes;
    const char* codigo;
  } casos[] = {{true, 12, "A00"}, {true, 6, "A00"}, {false, 3, "T01"}, {false, 6, "T02"},
               {false, 9, "T03"}, {false, 12, "T04"}, {false, 1, "T01"}, {false, 11, "T04"}};
  for (const auto& c : casos) EXPECT_EQ(PeriodoM030(c.anual, c.mes), c.codigo) << c.mes;
}

TEST_F(FcontTeste, VerificacoesEmOrdem) {
  Ano();
  const struct {
    std::function<void(TParametrosFcont&)> muda;
    const char* mensagem;
    TVerificacaoFcont::TCampo campo;
  } casos[] = {
      {[](TParametrosFcont& p) { p.TipoEncerramento = -1; },
       "É necessário especificar o tipo de Encerramento.", TVerificacaoFcont::TipoEncerramento},
      {[](TParametrosFcont& p) { p.MesInicial = 5, p.MesFinal = 4; }, "Período de Apuração Inválido.",
       TVerificacaoFcont::MesInicial},
      {[](TParametrosFcont& p) { p.Retificadora = true, p.NumeroRecibo = "  "; },
       "É necessário especificar o Número do Recibo Anterior.", TVerificacaoFcont::Recibo},
      {[](TParametrosFcont& p) { p.MesFinal = 2; }, "Encerramento Trimestral não encontrado!! Verifique.",
       TVerificacaoFcont::Nenhum},
      {[](TParametrosFcont& p) { p.TipoEncerramento = 1, p.MesFinal = 11; },
       "Encerramento Anual não encontrado!! Verifique.", TVerificacaoFcont::Nenhum},
      {[](TParametrosFcont& p) { p.Ano = "2026"; }, "Não existe plano de contas para esta empresa.",
       TVerificacaoFcont::Nenhum},
  };
  for (const auto& c : casos) {
    TParametrosFcont p = Fcont(0);
    c.muda(p);
    const TVerificacaoFcont v = VerificaFcont(p);
    EXPECT_EQ(v.Mensagem, QString::fromUtf8(c.mensagem));
    EXPECT_EQ(v.Campo, c.campo);
  }
  EXPECT_TRUE(VerificaFcont(Fcont(0)).Ok());
}

TEST_F(FcontTeste, ContasChaveVaziasRecusam) {
  Ano();
  Registro("CGCF", false, [](TZrTable& t) { t.FieldByName("CT_RES_PER")->SetAsString(""); });
  EXPECT_EQ(VerificaFcont(Fcont(0)).Mensagem,
            "Preencha os campos Lucros Acumulados, Prejuízos Acumulados e Resultados em "
            "Configurações\\Contas Chaves.");
}

TEST_F(FcontTeste, SemTabelaDeSaldosRecusaENaoACria) {
  Ano();
  const QString cgsc = QDir(d.dados).filePath("0001/2025/CGSC.DBF");
  ASSERT_TRUE(QFile::exists(cgsc));
  QFile::remove(cgsc);
  QFile::remove(QDir(d.dados).filePath("0001/2025/CGSC.MDX"));
  EXPECT_TRUE(VerificaFcont(Fcont(0)).Mensagem.startsWith("Não existe o arquivo de saldo de contas,"));
  EXPECT_FALSE(GeraFcont(Fcont(0), Arquivo(), {}));
  EXPECT_FALSE(QFile::exists(cgsc));
  EXPECT_EQ(OutrosArquivosFcont(saida.path()), QStringList());
  // choosing the year in the dialog reads only
  ui::ScopedResponder r([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
  TfrmArqDigFCONT f;
  f.show();
  QApplication::processEvents();
  EXPECT_FALSE(QFile::exists(cgsc));
}

TEST_F(FcontTeste, MunicipioInvalidoNaoDeixaArquivoEPreservaOAnterior) {
  Ano();
  Registro("GECE", true, [](TZrTable& t) { t.FieldByName("COD_MUN")->SetAsString("9999999"); });
  {
    QFile f(Arquivo());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("anterior");
  }
  QStringList avisos;
  TEventosFcont ev;
  ev.Aviso = [&](const QString& t, const QString& titulo, bool erro) {
    avisos << t + "/" + titulo + (erro ? "/erro" : "");
  };
  EXPECT_FALSE(GeraFcont(Fcont(0), Arquivo(), ev));
  EXPECT_EQ(avisos, QStringList{"Município inválido no cadastro da empresa!/Erro/erro"});
  EXPECT_EQ(LeFcontTeste(Arquivo()), QByteArray("anterior"));
  EXPECT_EQ(OutrosArquivosFcont(saida.path(), {"adFCONT-0001-2025.TXT"}), QStringList());
}

TEST_F(FcontTeste, FalhaDeEscritaNaoDeixaArquivo) {
  Ano();
  for (qint64 linha : {1, 2, 40, 75, 80}) {
    sped::TEscritaSped::SimulaFalhaNaLinha(linha);
    QString erro;
    EXPECT_FALSE(GeraFcont(Fcont(0), Arquivo(), {}, &erro)) << linha;
    sped::TEscritaSped::SimulaFalhaNaLinha(0);
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_EQ(OutrosArquivosFcont(saida.path()), QStringList()) << linha;
  }
}

TEST_F(FcontTeste, RecusarContasSemReferencialNaoDeixaArquivo) {
  Ano();
  ASSERT_NO_FATAL_FAILURE(TiraContaReferencial(livro::kBanco));
  int perguntas = 0;
  TEventosFcont ev;
  ev.ConfirmaSemReferencial = [&] { return ++perguntas, false; };
  EXPECT_FALSE(GeraFcont(Fcont(0), Arquivo(), ev));
  EXPECT_EQ(perguntas, 1);
  EXPECT_EQ(OutrosArquivosFcont(saida.path()), QStringList());
  // answered yes: asked once; the account has no I051, never one with an empty referential
  // account
  ev.ConfirmaSemReferencial = [&] { return ++perguntas, true; };
  ASSERT_TRUE(GeraFcont(Fcont(0), Arquivo(), ev));
  EXPECT_EQ(perguntas, 2);
  EXPECT_TRUE(LeFcontTeste(Arquivo()).contains("|BANCO A|\r\n|I050|"));
  EXPECT_FALSE(LeFcontTeste(Arquivo()).contains("|I051|10|||"));
}

// The dialog from the menu's point of view: choices, the save dialog, the outcome page.
TEST_F(FcontTeste, DialogoGeraEMostraConclusao) {
  Ano();
  AtivaEmpresaDoLivro();
  ui::ScopedResponder r([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
  TfrmArqDigFCONT f;
  f.show();
  QApplication::processEvents();
  EXPECT_TRUE(f.rdEmpAt->isChecked());
  EXPECT_EQ(f.CmbAno->currentText(), "2026");
  f.CmbAno->setCurrentText("2025");
  f.cmbMesFinalFCONT->setCurrentIndex(11);
  r.ExpectButton("OK").WithText("É necessário especificar o tipo de Encerramento.");
  f.btnGerarFCONT->click();
  f.rbEncerramentoMensal->setChecked(true);
  f.rbRttNao->setChecked(true);
  const QString alvo = Arquivo();
  r.ExpectDialog([alvo](QDialog& dlg) {
    auto& fd = static_cast<QFileDialog&>(dlg);
    EXPECT_EQ(fd.windowTitle(), "Salvar arquivo digital FCONT");
    fd.selectFile(alvo);
    return int(QDialog::Accepted);
  });
  f.btnGerarFCONT->click();
  EXPECT_EQ(f.lbFinalInfoFCONT->text(), "Geração do arquivo magnético federal concluída!");
  EXPECT_FALSE(f.btnGerarFCONT->isEnabled());
  EXPECT_TRUE(LeFcontTeste(alvo).endsWith("|M990|7|\r\n"));
  const QByteArray pasta = qgetenv("ORB_CAPTURA");
  if (!pasta.isEmpty()) {
    QDir().mkpath(QString::fromLocal8Bit(pasta));
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    f.grab().save(QString::fromLocal8Bit(pasta) + "/fcont_concluido.png");
  }
}

// A company whose accountant the registers lack: the file cannot be signed, so it is refused
// with the missing signatory named before the file is asked for, and nothing is written.
TEST_F(FcontTeste, SemOContabilistaORecusaAntesDeEscrever) {
  Ano();
  AtivaEmpresaDoLivro();
  Registro("GECE", true, [](TZrTable& t) { t.FieldByName("CONTADOR")->SetAsString("0099"); });
  ui::ScopedResponder r([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
  TfrmArqDigFCONT f;
  f.show();
  QApplication::processEvents();
  f.CmbAno->setCurrentText("2025");
  f.cmbMesFinalFCONT->setCurrentIndex(11);
  f.rbEncerramentoMensal->setChecked(true);
  f.rbRttNao->setChecked(true);
  const QString alvo = Arquivo();
  r.Expect(ui::IDOK)
      .WithCaption("Atenção!")
      .WithTextContaining("o contabilista 0099 não está no cadastro de responsáveis.");
  f.btnGerarFCONT->click();
  EXPECT_EQ(r.Pending(), 0);
  EXPECT_TRUE(f.btnGerarFCONT->isEnabled());
  EXPECT_FALSE(QFile::exists(alvo));
  // and the run without the dialog refuses it the same way
  QStringList avisos;
  QString erro;
  EXPECT_FALSE(GeraFcont(Fcont(0), alvo, {}, &erro, &avisos));
  EXPECT_TRUE(erro.contains("registro J930")) << erro.toStdString();
  EXPECT_TRUE(erro.endsWith("O arquivo não foi gerado.")) << erro.toStdString();
  EXPECT_FALSE(QFile::exists(alvo));
  EXPECT_TRUE(avisos.isEmpty());
}

TEST_F(FcontTeste, CapturaDoDialogo) {
  AtivaEmpresaDoLivro();
  ui::ScopedResponder r([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
  TfrmArqDigFCONT f;
  f.show();
  f.rbRetificadora->click();
  f.edtNumeroRecibo->setText("1234567890");
  QApplication::processEvents();
  EXPECT_TRUE(f.edtNumeroRecibo->isEnabled());
  f.rbOriginal->click();
  EXPECT_FALSE(f.edtNumeroRecibo->isEnabled());
  EXPECT_TRUE(f.edtNumeroRecibo->text().isEmpty());
  const QByteArray pasta = qgetenv("ORB_CAPTURA");
  if (pasta.isEmpty()) return;
  QDir().mkpath(QString::fromLocal8Bit(pasta));
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  EXPECT_TRUE(f.grab().save(QString::fromLocal8Bit(pasta) + "/fcont.png"));
}
