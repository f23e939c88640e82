// The opening and closing terms: texts broken into 70-character lines, the placeholders, the
// whole issue through the options dialog printed to PDF and read back with pdftotext, the
// checks of the page with their messages, and CGTM left as it was by an issue.
#include <gtest/gtest.h>

#include <QComboBox>
#include <iostream>
#include <QCoreApplication>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "platform/ui/scoped_responder.h"
#include "livros/termos_layout.h"
#include "livros/termos_pagina.h"
#include "tests/common/qstring_printer.h"
#include "tests/livros/falha_teste.h"
#include "tests/livros/relatorio_teste.h"
#include "uikit/dateedit.h"
#include "uikit/kitmaskedits.h"

namespace ui = platform::ui;

namespace {

// The PDF's text with every run of blanks and line breaks made one blank.
QString Corrido(const QString& texto) {
  return texto.simplified();
}

const QString kTextoEnd = QStringLiteral("$NomeEmp$<br>$Endereco$<br>$CidadeUf$");
const QString kTextoDoc =
    QStringLiteral("$cnpj$ Insc. Est.: $InscEst$<br>Registro: $Orgao$ no $NumReg$ de $DataReg$ "
                   "$Desconhecido$");

// 120 characters of words: too long for one line of a term.
const QString kNomeLongo = QStringLiteral(
    "COMERCIO E INDUSTRIA DE PRODUTOS ALIMENTICIOS E BEBIDAS DO VALE DO RIO PARDO "
    "SOCIEDADE ANONIMA FILIAL NUMERO DOIS DE SP.");

}  // namespace

// ---- texts --------------------------------------------------------------------------------

TEST(QuebraTermo, LinesAreSeventyWideAndNothingIsLost) {
  struct Caso {
    QString texto;
    QStringList linhas;  // trimmed on the right
  } casos[] = {
      {"A<br>B<br>C", {"A", "B", "C"}},
      {"", {""}},
      {QString(75, 'x'), {QString(70, 'x'), QString(5, 'x')}},
      {QString(65, 'a') + " bbbbbbbbbb", {QString(65, 'a'), "bbbbbbbbbb"}},
      {QString(60, 'a') + "-bbbbbbbbbbbbbbb", {QString(60, 'a') + "-", "bbbbbbbbbbbbbbb"}},
      {QString(60, 'a') + " 'uma frase' fim", {QString(60, 'a'), "'uma frase' fim"}},
  };
  for (const Caso& c : casos) {
    const QStringList l = LinhasTermo(c.texto);
    ASSERT_EQ(l.size(), c.linhas.size()) << c.texto.toStdString();
    for (int i = 0; i < l.size(); ++i) {
      EXPECT_EQ(l[i].size(), kLarguraTermo);
      EXPECT_EQ(l[i].trimmed(), c.linhas[i]);
    }
  }
}

TEST(QuebraTermo, StatementWrapsAtTheLastBlankBeforeColumnSeventy) {
  TDadosTermos d;
  d.FolhaIniTermo = 1;
  d.FolhaFimTermo = 100;
  d.LivroTitTermo = "DIARIO GERAL";
  d.LivroNumTermo = "0003";
  d.DataIniTermo = "01/01/2025";
  d.DataFimTermo = "31/12/2025";
  const QString abertura = TextoDeclaracaoTermo(d, true);
  EXPECT_EQ(abertura,
            "Contem este livro 0101 folhas, numeradas eletronicamente, de numero 0001 a 0101 e "
            "servira para DIARIO GERAL numero 0003, com operacoes realizadas de 01/01/2025 a "
            "31/12/2025, do contribuinte abaixo identificado.");
  EXPECT_TRUE(TextoDeclaracaoTermo(d, false).contains(" e serviu para "));
  const QStringList l = QuebraTexto(abertura, 70);
  EXPECT_EQ(l.join(QString()), abertura);
  for (const QString& linha : l) {
    EXPECT_LE(linha.size(), 70);
  }
  EXPECT_EQ(l[0], "Contem este livro 0101 folhas, numeradas eletronicamente, de numero ");
}

// An apostrophe inside a name opens no quotation, so the line still breaks between words;
// a real quotation is kept whole on one line.
TEST(QuebraTermo, ApostropheInANameIsNoQuotation) {
  const QString texto = QString::fromUtf8(
      "estabelecido no Municipio de SANTA BARBARA D'OESTE, estado de SAO PAULO, conforme os "
      "dados abaixo relacionados, para o 'livro de registro' deste ano e dos seguintes");
  const QStringList l = QuebraTexto(texto, 70);
  EXPECT_EQ(l.join(QString()), texto);
  for (const QString& linha : l) {
    EXPECT_LE(linha.size(), 70);
    EXPECT_TRUE(linha.endsWith(' ') || linha == l.last()) << linha.toStdString();
  }
  bool citacaoInteira = false;
  for (const QString& linha : l) citacaoInteira |= linha.contains("'livro de registro'");
  EXPECT_TRUE(citacaoInteira) << l.join("|").toStdString();
}

TEST(PlaceholdersTermo, AllAreReplacedAndUnknownOnesStayAsTyped) {
  TDadosTermos d;
  d.NomeEmpresaTermo = "ACME $Endereco$ LTDA";  // a "$" in a value is printed as it is
  d.EnderecoTermo = "RUA A, 10, CENTRO";
  d.CidadeTermo = "SAO PAULO";
  d.UfCepTermo = "SP, CEP:01001-000";
  d.CnpjTermo = "CNPJ: 11.222.333/0001-81";
  d.InscEstTermo = "123";
  d.OrgaoTermo = "JUCESP";
  d.NumRegTermo = "999";
  d.DataRegTermo = "01/02/2003";
  EXPECT_EQ(TextoEnderecoTermo(d, kTextoEnd),
            "ACME $Endereco$ LTDA<br>RUA A, 10, CENTRO<br>Municipio de SAO PAULO, estado de SP, "
            "CEP:01001-000");
  EXPECT_EQ(TextoDocumentosTermo(d, kTextoDoc),
            "CNPJ: 11.222.333/0001-81 Insc. Est.: 123<br>Registro: JUCESP no 999 de 01/02/2003 "
            "$Desconhecido$");
  // Placeholders of one text are not those of another; case counts.
  EXPECT_EQ(TextoEnderecoTermo(d, "$cnpj$ $nomeemp$ $ $$ $NomeEmp"), "$cnpj$ $nomeemp$ $ $$ $NomeEmp");
}

TEST(LocalTermo, CityAndLongDateInUpperCase) {
  EXPECT_EQ(LocalEDataTermo("Sao Paulo", QDate(2025, 1, 2)), "SAO PAULO, 2 DE JANEIRO DE 2025");
  EXPECT_EQ(LocalEDataTermo("Recife", QDate(2025, 3, 15)), "RECIFE, 15 DE MARÇO DE 2025");
}

// ---- the issue through the dialog ---------------------------------------------------------

class TermosTest : public TRelatorioTeste {
 protected:
  void SetUp() override {
    TRelatorioTeste::SetUp();
    if (IsSkipped()) return;
    ui::SetFailureHandler(Falha);
    GravaCampoEmpresa("ENDERECO", "RUA DAS FLORES");
    GravaCampoEmpresa("NUMERO", "120");
    GravaCampoEmpresa("BAIRRO", "CENTRO");
    GravaCampoEmpresa("COMPLEM", "SALA 3");
    GravaCampoEmpresa("COD_MUN", "3550308");
    GravaCampoEmpresa("CEP", "01001000");
    GravaCampoEmpresa("NUM_DOC", "11222333000181");
    GravaCampoEmpresa("INSC_EST", "110042490114");
    GravaCampoEmpresa("ORGAO", "JUCESP");
    GravaCampoEmpresa("NUMREGORG", "35212345678");
    GravaCampoEmpresa("DIARIO_LVR", "0003");
    GravaCampoEmpresa("DIARIO_PAG", "0100");
    {
      TZrTable t;
      ASSERT_TRUE(AbreArquivo(t, "GECD", "", "", "", true, false, true));
      t.Append();
      t.FieldByName("CODIGO")->SetAsString("3550308");
      t.FieldByName("NOME")->SetAsString("SAO PAULO");
      t.FieldByName("UF")->SetAsString("SP");
      t.Post();
    }
    Termo("1", "TERMO DE ABERTURA", "LIVRO REGISTRADO NA JUNTA");
    Termo("2", "TERMO DE ENCERRAMENTO", "LIVRO REGISTRADO NA JUNTA");
    RegistraPaginaRelatorio(pgTermos, CriaPaginaTermos);
  }

  static void Termo(const QString& codigo, const QString& titulo, const QString& obs) {
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "CGTM", "", "", "", false, false, true));
    t.Append();
    t.FieldByName("CODIGO")->SetAsString(codigo);
    t.FieldByName("TITULO")->SetAsString(titulo);
    t.FieldByName("TEXTO_INF")->SetAsString("TEXTO GUARDADO QUE NAO SE IMPRIME");
    t.FieldByName("TEXTO_END")->SetAsString(kTextoEnd);
    t.FieldByName("TEXTO_DOC")->SetAsString(kTextoDoc);
    t.FieldByName("OBSTERMOS")->SetAsString(obs);
    t.FieldByName("LOCAL")->SetAsString("LOCAL GUARDADO");
    t.Post();
  }

  static QByteArray BytesCGTM() {
    QFile f(QDir(DiretorioDados).filePath("CGTM.DBF"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  TPaginaTermos* AbreDialogo() {
    dlg.reset(TfrmCustPrevConfig::Cria(nullptr));
    if (!dlg) return nullptr;
    dlg->MostraPagina(pgTermos, QStringLiteral("TERMOS"), 332, 488, 1034);
    return dynamic_cast<TPaginaTermos*>(dlg->PaginaAtual());
  }

  static void Preenche(TPaginaTermos& p, const QString& ini, const QString& fim,
                       const QString& abertura, const QString& encerramento, int livro) {
    p.TRDataIni->SetText(ini);
    p.TRDataFim->SetText(fim);
    p.TRdateAbert->SetText(abertura);
    p.TRdateEncerr->SetText(encerramento);
    p.TRcmbTipoLivro->setCurrentIndex(livro);
    p.TRcmbTipoLivroChange();
  }

  std::unique_ptr<TfrmCustPrevConfig> dlg;
};

TEST_F(TermosTest, OpeningAndClosingTermsPrintTheirTextsSheetsAndDates) {
  TPaginaTermos* p = AbreDialogo();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->TRcmbTipoLivro->currentIndex(), -1);  // no book until one is picked
  Preenche(*p, "01/01/2025", "31/12/2025", "02/01/2025", "31/12/2025", ltDiario);
  EXPECT_EQ(p->TRedtNumTerm->Text(), "0001");
  EXPECT_EQ(p->TRedtPagLivro->Text(), "0100");
  EXPECT_EQ(NumeroLivroTermo, "0003");
  const QByteArray antes = BytesCGTM();
  ASSERT_FALSE(antes.isEmpty());
  p->bbtnOK->click();
  ASSERT_EQ(Preview().previews, 1);
  EXPECT_EQ(Preview().paginas, 2);

  QStringList paginas = TextoDoRelatorio().split(QLatin1Char('\f'));
  while (!paginas.isEmpty() && paginas.last().trimmed().isEmpty()) paginas.removeLast();
  ASSERT_EQ(paginas.size(), 2);
  const QString abre = Corrido(paginas[0]), fecha = Corrido(paginas[1]);
  EXPECT_TRUE(abre.contains("Folha: 0001")) << abre.toStdString();
  EXPECT_TRUE(abre.contains("TERMO DE ABERTURA"));
  EXPECT_TRUE(abre.contains(
      "Contem este livro 0101 folhas, numeradas eletronicamente, de numero 0001 a 0101 e servira "
      "para DIARIO GERAL numero 0003, com operacoes realizadas de 01/01/2025 a 31/12/2025, do "
      "contribuinte abaixo identificado."))
      << abre.toStdString();
  EXPECT_FALSE(abre.contains("TEXTO GUARDADO"));
  EXPECT_TRUE(abre.contains("EMPRESA TESTE LTDA RUA DAS FLORES, 120, CENTRO, SALA 3 Municipio de "
                            "SAO PAULO, estado de SP, CEP:01001-000"))
      << abre.toStdString();
  EXPECT_TRUE(abre.contains("CNPJ: 11.222.333/0001-81 Insc. Est.: 110042490114"));
  EXPECT_TRUE(abre.contains("Registro: JUCESP no 35212345678 de $Desconhecido$"));
  EXPECT_TRUE(abre.contains("LIVRO REGISTRADO NA JUNTA"));
  EXPECT_TRUE(abre.contains("SAO PAULO, 2 DE JANEIRO DE 2025"));
  EXPECT_FALSE(abre.contains("LOCAL GUARDADO"));

  EXPECT_TRUE(fecha.contains("Folha: 0101")) << fecha.toStdString();
  EXPECT_TRUE(fecha.contains("TERMO DE ENCERRAMENTO"));
  EXPECT_TRUE(fecha.contains("0001 a 0101 e serviu para DIARIO GERAL numero 0003"));
  EXPECT_TRUE(fecha.contains("SAO PAULO, 31 DE DEZEMBRO DE 2025"));
  EXPECT_FALSE(fecha.contains("2 DE JANEIRO"));

  // The place and date went to the report only: the shared table is byte for byte the same.
  EXPECT_EQ(BytesCGTM(), antes);
  EXPECT_EQ(p->bbtnOK->text(), "&OK");
  EXPECT_TRUE(p->bbtnOK->isEnabled());
}

TEST_F(TermosTest, ALongCompanyNameIsWrappedWholeNotCut) {
  TOpcoesTermos o;
  o.empresa = livro::kEmpresa;
  o.dataIni = QDate(2025, 1, 1);
  o.dataFim = QDate(2025, 12, 31);
  o.abertura = QDate(2025, 1, 2);
  o.encerramento = QDate(2025, 12, 31);
  o.livro = ltCaixa;
  o.numeroLivro = "0001";
  o.folhaTermo = "0001";
  o.paginaLivro = "0050";
  TDadosTermos d = PreparaTermos(o);
  ASSERT_EQ(d.Termos.size(), 2u);
  ASSERT_EQ(kNomeLongo.size(), 120);
  d.NomeEmpresaTermo = kNomeLongo;
  auto layout = CriaLayoutTermos(d, [] { return QStringLiteral("0001"); });
  QTemporaryDir pasta;
  const QString pdf = pasta.filePath("termos.pdf");
  {
    TZRRptPDFFilter filtro(pdf);
    ExportPageSet(layout->Relatorio().Prepare(TReportOutput::Export, TZRRptPDFFilter::kFilterName),
                  filtro);
  }
  const QString texto = relatorio::TextoPdf(pdf);
  if (qEnvironmentVariableIsSet("ORB_MOSTRA")) std::cout << texto.toStdString();
  EXPECT_TRUE(Corrido(texto).contains(kNomeLongo)) << texto.toStdString();
  // Two lines, the break at a blank: no line of the PDF holds the whole name.
  EXPECT_FALSE(texto.contains(kNomeLongo));
  EXPECT_TRUE(Corrido(texto).contains("servira para LIVRO CAIXA numero 0001"));
  EXPECT_TRUE(Corrido(texto).contains("Folha: 0051"));
}

TEST_F(TermosTest, ChecksRefuseWithTheirMessagesAndIssueNothing) {
  struct Caso {
    const char* nome;
    QString ini, fim, abertura, encerramento;
    int livro;
    QString mensagem;
  } casos[] = {
      {"periodo invertido", "01/02/2025", "31/01/2025", "02/01/2025", "31/12/2025", ltDiario,
       "Data de inicio esta maior que data do termino."},
      {"termos invertidos", "01/01/2025", "31/12/2025", "31/12/2025", "02/01/2025", ltDiario,
       "Data de abertura esta maior que a data de escerramento."},
      {"sem livro", "01/01/2025", "31/12/2025", "02/01/2025", "31/12/2025", ltNenhum,
       "Selecione o tipo de livro antes de emitir os termos."},
      {"data invalida", "31/02/2025", "31/12/2025", "02/01/2025", "31/12/2025", ltDiario,
       "Data inválida! Proceda a correção."},
  };
  TPaginaTermos* p = AbreDialogo();
  ASSERT_NE(p, nullptr);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Preenche(*p, c.ini, c.fim, c.abertura, c.encerramento, c.livro);
    ui::ScopedResponder respostas(Falha);
    respostas.Expect(ui::IDOK).WithText(c.mensagem);
    p->bbtnOK->click();
  }
  EXPECT_EQ(Preview().previews, 0);
}

TEST_F(TermosTest, BookChoiceReadsItsCountersAndTheObservationReachesEveryTerm) {
  GravaCampoEmpresa("CG_CX_LVR", "");
  GravaCampoEmpresa("CG_CX_PAG", "");
  GravaCampoEmpresa("RAZAO_LVR", "0007");
  GravaCampoEmpresa("RAZAO_PAG", "0250");
  TPaginaTermos* p = AbreDialogo();
  ASSERT_NE(p, nullptr);
  p->TRcmbTipoLivro->setCurrentIndex(ltCaixa);
  p->TRcmbTipoLivroChange();
  EXPECT_EQ(p->TRedtPagLivro->Text(), "0001");
  EXPECT_EQ(p->TRlblPagLivro->text(), "Ult. pág. liv&ro caixa:");
  p->TRcmbTipoLivro->setCurrentIndex(ltRazao);
  p->TRcmbTipoLivroChange();
  EXPECT_EQ(p->TRedtPagLivro->Text(), "0250");
  EXPECT_EQ(NumeroLivroTermo, "0007");
  EXPECT_EQ(TituloLivroTermo(ltLalur), "LIVRO DE APURAÇÃO DO LUCRO REAL");

  EXPECT_EQ(p->DBEditOBS->text(), "LIVRO REGISTRADO NA JUNTA");
  p->DBEditOBS->setText("NOVA OBSERVACAO");
  p->DBEditOBS->setModified(true);
  p->DBEditOBSExit();
  TZrTable t;
  ASSERT_TRUE(AbreArquivo(t, "CGTM", "", "", "", false, false, true));
  int linhas = 0;
  for (t.First(); !t.Eof(); t.Next(), ++linhas)
    EXPECT_EQ(t.FieldByName("OBSTERMOS")->AsString().trimmed(), "NOVA OBSERVACAO");
  EXPECT_EQ(linhas, 2);
}

// With ORB_CAPTURA naming a folder, the terms page is saved there (run under a real display).
TEST_F(TermosTest, CapturaPaginaTermos) {
  const QString pasta = qEnvironmentVariable("ORB_CAPTURA");
  if (pasta.isEmpty()) GTEST_SKIP() << "ORB_CAPTURA not set";
  TPaginaTermos* p = AbreDialogo();
  ASSERT_NE(p, nullptr);
  Preenche(*p, "01/01/2025", "31/12/2025", "02/01/2025", "31/12/2025", ltDiario);
  dlg->show();
  QCoreApplication::processEvents();
  dlg->grab().save(QDir(pasta).filePath("termos.png"));
}
