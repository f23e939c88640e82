#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <stdexcept>

#include "core/contas.h"
#include "journal/saldos.h"
#include "reporting/csvfilter.h"
#include "reporting/htmlfilter.h"
#include "livros/balancete_layout.h"
#include "livros/balancete_pagina.h"
#include "livros/conversaomoeda.h"
#include "livros/custprevconfig.h"
#include "reporting/xlsfilter.h"
#include "tests/livros/falha_teste.h"
#include "tests/common/pagina_a_pagina.h"
#include "tests/livros/relatorio_teste.h"
#include "uikit/dateedit.h"
#include "uikit/kitmaskedits.h"
#include "uikit/spinedit.h"

using platform::ui::mrOk;
using platform::ui::mrYes;
using platform::ui::ScopedResponder;
using relatorio::Espacado;

namespace {

TDigitosGrau DigitosDoLivro() {
  TDigitosGrau d;
  const int v[] = {1, 1, 2, 2, 4};
  for (int g = 1; g <= 5; ++g) d[g] = v[g - 1];
  return d;
}

using Totais = std::array<qint64, 5>;

// Opening balances: CAIXA 1.000,00, BANCO 500,00 and FORNECEDORES 1.500,00. January: CLIENTES
// debited and VENDAS credited 50,00. March: CAIXA 200,00 against VENDAS, ALUGUEL 80,00
// against BANCO. Groups 1 to 5 of their own kind, 6 to 9 "0".
class Balancete : public TRelatorioTeste {
 protected:
  bool LivroCopiado() const override { return true; }
  void SetUp() override {
    TRelatorioTeste::SetUp();
    if (IsSkipped()) return;
    RegistraPaginaRelatorio(pgBalIni, CriaPaginaBalIni);
    RegistraPaginaRelatorio(pgBalMen, CriaPaginaBalMen);
    ASSERT_NO_FATAL_FAILURE(livro::DefineTiposDosGrupos(livro::kAno, true));
    GravaCampoEmpresa("DIARIO_PAG", "0010");
    Saldo("DEBITO", livro::kCaixa, "00", 1000.00);
    Saldo("DEBITO", livro::kBanco, "00", 500.00);
    Saldo("DEBITO", livro::kFornecedores, "00", 1500.00);
    Partida(1, livro::kClientes, livro::kVendas, 50.00);
    Partida(3, livro::kCaixa, livro::kVendas, 200.00);
    Partida(3, livro::kAluguel, livro::kBanco, 80.00);
  }

  static void Saldo(const QString& campo, const QString& conta, const QString& mes, double v) {
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "CGSC", livro::kEmpresa, livro::kAno, {}, false, false, true));
    AtualizaSaldoConta(campo, conta, mes, "1", v, t, true, false, DigitosDoLivro());
  }
  static void Partida(int mes, const QString& deb, const QString& cre, double v) {
    const QString mm = QString("%1").arg(mes, 2, 10, QLatin1Char('0'));
    Saldo("DEBITO", deb, mm, v);
    Saldo("CREDITO", cre, mm, v);
  }

  void Abre(int pagina) {
    dlg.reset(TfrmCustPrevConfig::Cria(nullptr));
    ASSERT_TRUE(dlg);
    if (pagina == pgBalIni)
      dlg->MostraPagina(pgBalIni, "BALANCETE INICIAL", 330, 356, 1028);
    else
      dlg->MostraPagina(pgBalMen, "BALANCETE MENSAL", 324, 532, 1029);
  }
  TPaginaBalMen& Men() { return *static_cast<TPaginaBalMen*>(dlg->PaginaNumero(pgBalMen)); }
  TPaginaBalIni& Ini() { return *static_cast<TPaginaBalIni*>(dlg->PaginaNumero(pgBalIni)); }

  // A currency 001 "DOLAR (US$)" with a value on 31/01/2025, set as the company's currency.
  void Moeda(double valor) {
    TZrTable mi;
    ASSERT_TRUE(AbreArquivo(mi, "CGMI", {}, {}, {}, false, false, true));
    mi.Append();
    mi.FieldByName("CODIGO")->SetAsString("001");
    mi.FieldByName("NOME")->SetAsString("DOLAR");
    mi.FieldByName("SIGLA")->SetAsString("US$");
    mi.Post();
    TZrTable mv;
    ASSERT_TRUE(AbreArquivo(mv, "CGMV", {}, {}, {}, false, false, true));
    mv.Append();
    mv.FieldByName("CODIGO")->SetAsString("001");
    mv.FieldByName("DATA")->SetAsDate(QDate(2025, 1, 31));
    mv.FieldByName("VALOR")->SetAsFloat(valor);
    mv.Post();
    GravaCampoEmpresa("MOEDA", "001");
  }
  // Answers the conversion's question and its date dialog with 31/01/2025.
  static void AceitaConversao(ScopedResponder& r) {
    r.Expect(mrYes).WithCaption("Atenção !").WithTextContaining("DOLAR (US$)");
    r.ExpectDialog([](QDialog& d) {
      auto& ref = static_cast<TfrmBalancMenDataRef&>(d);
      ref.cmbDatas->SetDate(QDate(2025, 1, 31));
      ref.bbtnOkClick();
      return ref.result();
    });
  }

  // The rows of CGSCTM: (account, month) -> (debit, credit) in cents.
  static std::map<std::pair<QString, QString>, std::pair<qint64, qint64>> Convertidos() {
    std::map<std::pair<QString, QString>, std::pair<qint64, qint64>> m;
    TZrTable t;
    if (!AbreArquivo(t, "CGSC", livro::kEmpresa, livro::kAno, "TM", false, false, true)) return m;
    for (t.First(); !t.Eof(); t.Next())
      m[{livro::T(t, "CONTAS"), livro::T(t, "MES")}] = {livro::C(t, "DEBITO"),
                                                        livro::C(t, "CREDITO")};
    return m;
  }

  std::unique_ptr<TfrmCustPrevConfig> dlg;
};

TEST(ValorBalancete, ParentesesParaNegativosEEspacoParaPositivos) {
  EXPECT_EQ(ValorBalancete(123456), "1.234,56 ");
  EXPECT_EQ(ValorBalancete(-5), "(0,05)");
  EXPECT_EQ(ValorBalancete(0), "0,00 ");
}

TEST(QuebraContaBalancete, ContinuacaoComecaSobONome) {
  // wrapped at 7: the continuation starts under the name (position 5), no line past 6
  EXPECT_EQ(QuebraContaBalancete("1.1 ABCDEFGH", 7, 5), "1.1 AB\n    CD\n    EF\n    GH");
  // a name that would start past the column: continuation lines are not indented
  EXPECT_EQ(QuebraContaBalancete("1.1.01 ABCD", 5, 8), "1.1.\n01 A\nBCD");
  EXPECT_EQ(QuebraContaBalancete("1.1 AB", 20, 5), "1.1 AB");
}

TEST_F(Balancete, MensalPorMesConfereComOsTotaisCalculadosAMao) {
  Abre(pgBalMen);
  Men().BMmesIni->SetAsInteger(1);
  Men().BMmesFim->SetAsInteger(3);
  std::unique_ptr<TfrmBalancMen> l = Men().MontaLayout();
  ASSERT_TRUE(l);
  // The opening balances make every month of the period one with balances.
  EXPECT_EQ(l->meses, (std::vector<int>{1, 2, 3}));
  const auto resumos = l->Resumos();
  ASSERT_EQ(resumos.size(), 3u);
  EXPECT_EQ(resumos[0].grupo, (Totais{155000, 150000, 5000, 0, 0}));
  EXPECT_EQ(resumos[1].grupo, (Totais{155000, 150000, 5000, 0, 0}));
  EXPECT_EQ(resumos[2].grupo, (Totais{167000, 150000, 25000, 8000, 0}));
  for (const auto& r : resumos) EXPECT_EQ(r.Diferenca(), 0) << r.mes;

  Men().BMmesIni->SetAsInteger(3);
  Men().BMmesFim->SetAsInteger(3);
  Men().bbtnOK->click();
  ASSERT_EQ(Preview().previews, 1);
  const QString texto = TextoDoRelatorio();
  EXPECT_TRUE(texto.contains(Espacado("B A L A N C E T E M E N S A L - MARCO DE 2025")))
      << texto.toStdString();
  EXPECT_TRUE(texto.contains(Espacado("*** A N A L Í T I C O ***")));
  // CAIXA: 1.000,00 before, 200,00 debited, 1.200,00 after; level 1 ATIVO: debits 200,00 and
  // credits 80,00, as the level-1 accounts of the other side (RECEITAS 200,00, DESPESAS 80,00).
  EXPECT_TRUE(texto.contains(QRegularExpression("1\\.1\\.01\\.01\\.0001\\s+CAIXA GERAL\\s+1\\.000,00\\s+"
                                                "200,00\\s+0,00\\s+1\\.200,00")))
      << texto.toStdString();
  EXPECT_TRUE(texto.contains(
      QRegularExpression("1\\.0\\.00\\.00\\.0000 ATIVO\\s+1\\.550,00\\s+200,00\\s+80,00\\s+1\\.670,00")));
  EXPECT_TRUE(texto.contains(
      QRegularExpression("3\\.0\\.00\\.00\\.0000 RECEITAS\\s+50,00\\s+0,00\\s+200,00\\s+250,00")));
  EXPECT_TRUE(texto.contains(
      QRegularExpression("4\\.0\\.00\\.00\\.0000 DESPESAS\\s+0,00\\s+80,00\\s+0,00\\s+80,00")));
  EXPECT_TRUE(texto.contains(QRegularExpression("TOTAL DO ATIVO\\s+1\\.670,00")));
  EXPECT_TRUE(texto.contains(QRegularExpression("TOTAL DO PASSIVO\\s+1\\.500,00")));
  EXPECT_TRUE(texto.contains(QRegularExpression("TOTAL DAS RECEITAS\\s+250,00")));
  EXPECT_TRUE(texto.contains(QRegularExpression("TOTAL DOS CUSTOS / DESPESAS\\s+80,00")));
  EXPECT_TRUE(texto.contains(QRegularExpression("DIFERENCA\\s+0,00")));
  // An account without balance or movement is left out.
  EXPECT_FALSE(texto.contains("FUNDO FIXO"));
  // Accounts on the first page, the summary on the second; sheets from the typed 0001.
  EXPECT_EQ(Preview().paginas, 2);
  EXPECT_TRUE(texto.contains(QRegularExpression("FOLHA:\\s+2\\b")));
  EXPECT_EQ(CampoEmpresa("DIARIO_PAG"), "0010");  // the informed numbering leaves the journal
  EXPECT_TRUE(Men().bbtnOK->isEnabled());
}

// The rows of an exported trial balance as other programs read them: the CSV by Python's csv,
// the HTML by Python's html.parser, the XLS by LibreOffice (converted to CSV); empty when the
// reader is missing.
QList<QStringList> LinhasExportadas(const QString& arquivo, const QString& tipo,
                                    const QString& pasta) {
  QString csv = arquivo;
  if (tipo == "xls") {
    if (!QFile::exists("/usr/bin/soffice")) return {};
    QProcess lo;
    lo.start("/usr/bin/soffice", {"-env:UserInstallation=file://" + pasta + "/perfil", "--headless",
                                  "--convert-to", "csv", "--outdir", pasta + "/lo", arquivo});
    lo.waitForFinished(120000);
    csv = pasta + "/lo/" + QFileInfo(arquivo).completeBaseName() + ".csv";
  }
  const QString script =
      tipo == "html"
          ? QStringLiteral(
                "import sys, json, html.parser\n"
                "class P(html.parser.HTMLParser):\n"
                "  rows=[]; cell=None\n"
                "  def handle_starttag(s, t, a):\n"
                "    if t=='tr': s.rows.append([])\n"
                "    if t=='td': s.cell=''\n"
                "  def handle_endtag(s, t):\n"
                "    if t=='td': s.rows[-1].append(s.cell); s.cell=None\n"
                "  def handle_data(s, d):\n"
                "    if s.cell is not None: s.cell+=d\n"
                "p=P(); p.feed(open(sys.argv[1], encoding='utf-8').read())\n"
                "print(json.dumps(p.rows))\n")
          : QStringLiteral(
                "import sys, csv, json\n"
                "print(json.dumps(list(csv.reader(open(sys.argv[1], encoding=sys.argv[2], "
                "newline='')))))\n");
  QProcess py;
  // our CSV and LibreOffice's are in the Windows code page, our HTML in UTF-8
  py.start("/usr/bin/python3", {"-c", script, csv, tipo == "html" ? "utf-8" : "cp1252"});
  py.waitForFinished(60000);
  EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
  QList<QStringList> linhas;
  for (const QJsonValue& r : QJsonDocument::fromJson(py.readAllStandardOutput()).array()) {
    QStringList celulas;
    for (const QJsonValue& c : r.toArray()) celulas << c.toString().trimmed();
    linhas << celulas;
  }
  return linhas;
}

// Written page by page, the monthly trial balances are the file their whole page set made.
TEST_F(Balancete, PaginaAPaginaOMesmoArquivoQueOConjuntoInteiro) {
  Abre(pgBalMen);
  Men().BMmesIni->SetAsInteger(1);
  Men().BMmesFim->SetAsInteger(3);
  std::unique_ptr<TfrmBalancMen> l = Men().MontaLayout();
  ASSERT_TRUE(l);
  QTemporaryDir pasta;
  EXPECT_GE(pagina_a_pagina::ComparaPdf(l->Relatorio(), pasta.path()), 2);
}

// Each heading of the four money columns stands over its figures in the exports that cut the
// pages into cells (a wider heading box used to open a column of its own, one to the left).
TEST_F(Balancete, TitulosDasColunasSobreOsValoresNasExportacoes) {
  Abre(pgBalMen);
  Men().BMmesIni->SetAsInteger(3);
  Men().BMmesFim->SetAsInteger(3);
  std::unique_ptr<TfrmBalancMen> l = Men().MontaLayout();
  ASSERT_TRUE(l);
  const struct {
    const char* tipo;
    QString filtro;
  } formatos[] = {{"csv", TRptCommaSeparatedFilter::kFilterName},
                  {"html", TRptHTMLDocumentFilter::kFilterName},
                  {"xls", TRptXLSFilter::kFilterName}};
  QTemporaryDir pasta;
  for (const auto& f : formatos) {
    SCOPED_TRACE(f.tipo);
    const QString arquivo = pasta.filePath(QStringLiteral("balancete.") + f.tipo);
    const TPageSet& s = l->Relatorio().Prepare(TReportOutput::Export, f.filtro);
    std::unique_ptr<TExportFilter> filtro;
    if (QLatin1String(f.tipo) == "csv")
      filtro = std::make_unique<TRptCommaSeparatedFilter>(arquivo);
    if (QLatin1String(f.tipo) == "html") filtro = std::make_unique<TRptHTMLDocumentFilter>(arquivo);
    if (QLatin1String(f.tipo) == "xls") filtro = std::make_unique<TRptXLSFilter>(arquivo);
    ExportPageSet(s, *filtro);
    ASSERT_FALSE(filtro->Aborted());
    const QList<QStringList> linhas = LinhasExportadas(arquivo, f.tipo, pasta.path());
    if (linhas.isEmpty()) continue;  // no reader here
    int cabecalho = -1, caixa = -1;
    for (int i = 0; i < linhas.size(); ++i) {
      if (cabecalho < 0 && linhas[i].contains("SALDO ANTERIOR")) cabecalho = i;
      if (caixa < 0 && linhas[i].join(' ').contains("CAIXA GERAL")) caixa = i;
    }
    ASSERT_GE(cabecalho, 0);
    ASSERT_GE(caixa, 0);
    const QStringList& t = linhas[cabecalho];
    const QStringList& v = linhas[caixa];
    // CAIXA GERAL in March: 1.000,00 before, 200,00 debited, nothing credited, 1.200,00 after
    // (the spreadsheet holds numbers: 1000 for the text 1.000,00)
    const auto centavos = [](QString x) {
      if (x.contains(',')) x.remove('.').replace(',', '.');
      bool ok = false;
      const double d = x.toDouble(&ok);
      return ok ? qint64(std::llround(d * 100)) : qint64(-1);
    };
    const std::pair<const char*, qint64> colunas[] = {{"SALDO ANTERIOR", 100000},
                                                      {"VALOR A DEBITO", 20000},
                                                      {"VALOR A CREDITO", 0},
                                                      {"SALDO", 120000}};
    for (const auto& [titulo, valor] : colunas) {
      const qsizetype c = t.indexOf(QString::fromLatin1(titulo));
      ASSERT_GE(c, 0) << titulo << ": " << t.join('|').toStdString();
      EXPECT_EQ(centavos(v.value(c)), valor)
          << titulo << ": " << t.join('|').toStdString() << " / " << v.join('|').toStdString();
    }
  }
}

TEST_F(Balancete, AcumuladoSomaOPeriodoEmUmResumo) {
  Abre(pgBalMen);
  Men().BMmesIni->SetAsInteger(1);
  Men().BMmesFim->SetAsInteger(3);
  Men().BMcmbTipoMov->setCurrentIndex(1);
  Men().BMcmbEmissao->setCurrentIndex(1);  // synthetic: totals still from level 1
  std::unique_ptr<TfrmBalancMen> l = Men().MontaLayout();
  ASSERT_TRUE(l);
  const auto resumos = l->Resumos();
  ASSERT_EQ(resumos.size(), 1u);
  EXPECT_EQ(resumos[0].grupo, (Totais{167000, 150000, 25000, 8000, 0}));
  const TPageSet& s = l->Relatorio().Prepare(TReportOutput::Screen);
  QStringList textos;
  for (const TPage& pg : s.Pages())
    for (const TPageItem& i : pg.Items) textos << i.Text;
  const QString tudo = textos.join('\n');
  EXPECT_TRUE(tudo.contains("B A L A N C E T E    M E N S A L  -  JANEIRO A MARCO DE 2025"));
  EXPECT_TRUE(tudo.contains("*** S I N T É T I C O ***"));
  EXPECT_FALSE(tudo.contains("CAIXA GERAL"));  // analytic
  // ATIVO over the span: 1.500,00 before, 250,00 debited (January and March), 80,00 credited.
  EXPECT_TRUE(textos.contains("1.500,00 ") && textos.contains("250,00 ") &&
              textos.contains("1.670,00 "))
      << tudo.toStdString();
}

TEST_F(Balancete, SequenciaDoDiarioSemNumerarOResumo) {
  Abre(pgBalMen);
  Men().BMmesIni->SetAsInteger(2);
  Men().BMmesFim->SetAsInteger(3);
  Men().BMcmbResumo->setCurrentIndex(1);
  Men().BMcmbNumPag->setCurrentIndex(1);
  EXPECT_EQ(Men().BMedtNumPag->Text(), "0010");
  EXPECT_EQ(Men().BMlblNumPag->text(), "Ultima Página");
  Preview().exporta = true;
  Men().bbtnOK->click();
  ASSERT_EQ(Preview().previews, 1);
  const QString texto = TextoDoRelatorio();
  // February's accounts on 11, its summary unnumbered, March's accounts on 12.
  EXPECT_EQ(Preview().paginas, 4);
  const QStringList paginas = texto.split('\f');
  ASSERT_GE(paginas.size(), 4);
  EXPECT_TRUE(paginas[0].contains(QRegularExpression("FOLHA:\\s+11\\b")));
  EXPECT_FALSE(paginas[1].contains("FOLHA:"));
  EXPECT_TRUE(paginas[1].contains(Espacado("FEVEREIRO DE 2025")));  // the summarised month
  EXPECT_TRUE(paginas[2].contains(QRegularExpression("FOLHA:\\s+12\\b")));
  EXPECT_TRUE(paginas[2].contains(Espacado("MARCO DE 2025")));
  EXPECT_EQ(CampoEmpresa("DIARIO_PAG"), "0012");
  EXPECT_EQ(Men().BMedtNumPag->Text(), "0012");
}

// "Seq. Diário" continues the journal: a page field that is not a sheet number is refused
// rather than restarting the journal at sheet 1; past 9999 the sheet is 10000 and DIARIO_PAG
// holds "****", which the next run refuses.
TEST_F(Balancete, SequenciaDoDiarioRecusaCampoQueNaoEFolha) {
  Abre(pgBalMen);
  Men().BMmesIni->SetAsInteger(3);
  Men().BMmesFim->SetAsInteger(3);
  Men().BMcmbNumPag->setCurrentIndex(1);
  Preview().exporta = true;
  for (const char* pagina : {"12a", "", "****"}) {
    Men().BMedtNumPag->SetText(pagina);
    ScopedResponder r(Falha);
    r.Expect(mrOk).WithText(
        QString(pagina) == "****"
            ? RecusaLimiteFolhas(pagina)
            : QStringLiteral("Informe o número da ultima página corretamente."));
    Men().bbtnOK->click();
    EXPECT_EQ(r.Pending(), 0) << pagina;
    EXPECT_EQ(Preview().previews, 0) << pagina;
    EXPECT_EQ(CampoEmpresa("DIARIO_PAG"), "0010") << pagina;
  }
  Men().BMedtNumPag->SetText("9999");
  Men().bbtnOK->click();
  ASSERT_EQ(Preview().previews, 1);
  EXPECT_TRUE(TextoDoRelatorio().contains(QRegularExpression("FOLHA:\\s+10000\\b")))
      << TextoDoRelatorio().toStdString();
  EXPECT_EQ(CampoEmpresa("DIARIO_PAG"), "****");
  EXPECT_EQ(Men().BMedtNumPag->Text(), "****");
  ScopedResponder r(Falha);
  r.Expect(mrOk).WithText(RecusaLimiteFolhas("****"));
  Men().bbtnOK->click();
  EXPECT_EQ(r.Pending(), 0);
  EXPECT_EQ(Preview().previews, 1);
}

TEST_F(Balancete, GrupoNenhumFicaForaDosTotaisEOIndefinidoEncerraOMes) {
  TZrTable pc;
  ASSERT_TRUE(AbreArquivo(pc, "CGPC", livro::kEmpresa, livro::kAno, {}, false, false, true));
  for (const char* c : {"6000000000", "7000000000"}) {
    pc.Append();
    pc.FieldByName("CODIGO")->SetAsString(c);
    pc.FieldByName("NOME")->SetAsString(QString("GRUPO ") + c[0]);
    pc.FieldByName("TIPO")->SetAsString("A");
    pc.Post();
  }
  Saldo("DEBITO", "6000000000", "00", 10.00);
  Saldo("DEBITO", "7000000000", "00", 20.00);
  {
    TZrTable cf;
    ASSERT_TRUE(AbreArquivo(cf, "CGCF", livro::kEmpresa, livro::kAno, {}, false, false, true));
    cf.First();
    cf.Edit();
    cf.FieldByName("CODGRP7")->SetAsString("7");
    cf.Post();
  }
  Abre(pgBalMen);
  Men().BMmesIni->SetAsInteger(3);
  Men().BMmesFim->SetAsInteger(3);
  std::unique_ptr<TfrmBalancMen> l;
  {
    ScopedResponder r(Falha);
    r.Expect(mrOk).WithCaption("Erro").WithText("Grupo 7 não definido.");
    l = Men().MontaLayout();
  }
  ASSERT_TRUE(l);
  // Kind "0" is listed and in no total; the undefined kind 7 still prints its own line.
  EXPECT_EQ(l->Resumos().at(0).grupo, (Totais{167000, 150000, 25000, 8000, 0}));
  const TPageSet& s = l->Relatorio().Prepare(TReportOutput::Screen);
  QString tudo;
  for (const TPage& pg : s.Pages())
    for (const TPageItem& i : pg.Items) tudo += i.Text + '\n';
  EXPECT_TRUE(tudo.contains("GRUPO 6"));
  EXPECT_TRUE(tudo.contains("GRUPO 7"));
}

TEST_F(Balancete, InicialNoPdfComTotaisMesDoTituloEContador) {
  Abre(pgBalIni);
  EXPECT_EQ(Ini().BIedtUltimaPag->Text(), "0010");
  Ini().BIcbxMes->setCurrentIndex(2);
  Preview().exporta = true;
  Ini().bbtnOK->click();
  ASSERT_EQ(Preview().previews, 1);
  const QString texto = TextoDoRelatorio();
  EXPECT_TRUE(texto.contains(Espacado("B A L A N C E T E I N I C I A L - MARçO DE 2025")))
      << texto.toStdString();
  EXPECT_TRUE(texto.contains(QRegularExpression("1\\.1\\.01\\.01\\.0001\\s+CAIXA GERAL\\s+1\\.000,00")));
  EXPECT_TRUE(texto.contains(QRegularExpression("2\\.0\\.00\\.00\\.0000 PASSIVO\\s+1\\.500,00")));
  EXPECT_FALSE(texto.contains("VENDAS"));  // no opening balance
  EXPECT_TRUE(texto.contains(QRegularExpression("TOTAL DO ATIVO\\s+1\\.500,00")));
  EXPECT_TRUE(texto.contains(QRegularExpression("TOTAL DO PASSIVO\\s+1\\.500,00")));
  EXPECT_TRUE(texto.contains(QRegularExpression("TOTAL DAS RECEITAS\\s+0,00")));
  EXPECT_TRUE(texto.contains(QRegularExpression("DIFERENCA\\s+0,00")));
  // sheets 11 (accounts) and 12 (summary); the journal goes on from 12
  EXPECT_EQ(Preview().paginas, 2);
  EXPECT_EQ(CampoEmpresa("DIARIO_PAG"), "0012");
  EXPECT_EQ(Ini().BIedtUltimaPag->Text(), "0012");
}

TEST_F(Balancete, InicialChecagens) {
  Abre(pgBalIni);
  Ini().BIedtUltimaPag->SetText("");
  {
    ScopedResponder r(Falha);
    r.Expect(mrOk).WithCaption("Atenção!").WithText(
        "Informe o número da ultima página corretamente.");
    Ini().Ok();
  }
  QFile::remove(d.dados + "/0001/2025/CGSC.DBF");
  QFile::remove(d.dados + "/0001/2025/CGSC.MDX");
  ScopedResponder r(Falha);
  r.Expect(mrOk).WithCaption("Atenção!").WithText("Não existem dados a serem impressos.");
  Ini().Ok();
  EXPECT_EQ(Preview().previews, 0);
}

TEST_F(Balancete, ConversaoArredondaOsFilhosEPaisSaoASomaDeles) {
  Saldo("DEBITO", livro::kFundoFixo, "00", 1000.00);
  Saldo("DEBITO", livro::kBanco, "00", 500.00);  // BANCO 1.000,00
  GeraSaldosConvertidos(livro::kEmpresa, livro::kAno, "1000000000", "5000000000", false, 3.0,
                        DigitosDoLivro(), true, false);
  const auto m = Convertidos();
  auto deb = [&](const char* c, const char* mes) { return m.at({c, mes}).first; };
  for (const QString& c : {livro::kCaixa, livro::kFundoFixo, livro::kBanco})
    EXPECT_EQ(m.at({c, "00"}).first, 33333) << c.toStdString();
  // 3 x 333,33, not 3.000,00 / 3: the parent prints the sum of what its children print
  EXPECT_EQ(deb("1101010000", "00"), 66666);
  EXPECT_EQ(deb("1101000000", "00"), 99999);
  EXPECT_EQ(deb("1000000000", "00"), 99999);
  // every month of the analytic accounts, and the superiors of March's movement
  EXPECT_EQ(deb("1101010001", "03"), 6667);    // 200,00 / 3
  EXPECT_EQ(m.at({"1101020001", "03"}).second, 2667);  // 80,00 / 3
  EXPECT_EQ(m.at({"1000000000", "03"}).second, 2667);
  EXPECT_EQ(deb("1000000000", "03"), 6667);
  // opening balances only for the initial trial balance, rebuilt from scratch
  GeraSaldosConvertidos(livro::kEmpresa, livro::kAno, "1000000000", "5000000000", true, 2.0,
                        DigitosDoLivro(), true, false);
  const auto s = Convertidos();
  for (const auto& [k, v] : s) EXPECT_EQ(k.second, "00") << k.first.toStdString();
  EXPECT_EQ(s.at({"1000000000", "00"}).first, 150000);
}

TEST_F(Balancete, TaxaZeroERecusada) {
  EXPECT_THROW(GeraSaldosConvertidos(livro::kEmpresa, livro::kAno, "1", "9", false, 0.0,
                                     DigitosDoLivro(), true, false),
               std::invalid_argument);
  Moeda(0.0);
  Abre(pgBalMen);
  Men().BMmesIni->SetAsInteger(3);
  Men().BMmesFim->SetAsInteger(3);
  ScopedResponder r(Falha);
  AceitaConversao(r);
  r.Expect(mrOk).WithCaption("Atenção!").WithTextContaining("é zero");
  Men().bbtnOK->click();
  EXPECT_FALSE(ConversaoMoeda);
  // The report is issued in the stored values, without a currency line.
  ASSERT_EQ(Preview().previews, 1);
  const QString texto = TextoDoRelatorio();
  EXPECT_FALSE(texto.contains("EMISSAO EM"));
  EXPECT_TRUE(texto.contains(QRegularExpression("TOTAL DO ATIVO\\s+1\\.670,00")));
}

TEST_F(Balancete, MensalConvertidoImprimeALinhaDaMoeda) {
  Moeda(2.0);
  Abre(pgBalMen);
  Men().BMmesIni->SetAsInteger(3);
  Men().BMmesFim->SetAsInteger(3);
  ScopedResponder r(Falha);
  AceitaConversao(r);
  Men().bbtnOK->click();
  EXPECT_TRUE(ConversaoMoeda);
  ASSERT_EQ(Preview().previews, 1);
  const QString texto = TextoDoRelatorio();
  EXPECT_TRUE(texto.contains("EMISSAO EM DOLAR (US$): REF.: 31/01/2025 VALOR: 2,00"))
      << texto.toStdString();
  EXPECT_TRUE(texto.contains(QRegularExpression("TOTAL DO ATIVO\\s+835,00")));
  EXPECT_TRUE(texto.contains(QRegularExpression("DIFERENCA\\s+0,00")));
}

TEST_F(Balancete, PaginaMensalMesesECampos) {
  Abre(pgBalMen);
  TPaginaBalMen& p = Men();
  EXPECT_EQ(p.BMcmbEnc->currentText(), "2 - Mensal");
  EXPECT_EQ(p.BMedtNumPag->Text(), "0001");
  EXPECT_EQ(p.BMcmbContaIni->Text().isEmpty(), false);
  p.BMmesIni->SetAsInteger(5);
  p.BMmesFim->SetAsInteger(5);
  EXPECT_FALSE(p.BMcmbTipoMov->isEnabled());
  p.BMmesFim->SetAsInteger(4);
  p.BMmesIniExit();
  EXPECT_EQ(p.BMmesFim->GetAsInteger(), 5);
  ScopedResponder r(Falha);
  p.BMmesFim->SetAsInteger(2);
  r.Expect(mrOk).WithText("Mês final é menor que mês inicial. Proceda a correção.");
  p.Ok();
  EXPECT_EQ(Preview().previews, 0);
}

TEST_F(Balancete, CapturaDaJanela) {
  const QString pasta = qEnvironmentVariable("ORB_CAPTURA");
  if (pasta.isEmpty()) GTEST_SKIP() << "ORB_CAPTURA not set";
  for (int pagina : {pgBalIni, pgBalMen}) {
    Abre(pagina);
    dlg->show();
    QTest::qWait(300);
    dlg->grab().save(pasta + (pagina == pgBalIni ? "/balancete_ini.png" : "/balancete_men.png"));
  }
}

}  // namespace
