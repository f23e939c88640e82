// The text import of journal entries: all or nothing, the layouts' position codes, the
// cp1252 files of other systems, and the listing's removal of one run's entries.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "core/funcoes.h"
#include "journal/documentos.h"
#include "journal/integracaolog.h"
#include "dbfengine/codepage.h"
#include "govfiles/importa_dia.h"
#include "govfiles/importa_lancamentos.h"
#include "govfiles/importa_lancamentos_form.h"
#include "govfiles/layouts_importacao.h"
#include "importa_teste.h"
#include "platform/os/treepath.h"
#include "platform/ui/field_navigation.h"
#include "platform/ui/scoped_responder.h"
#include "tests/common/atalhos.h"
#include "tests/govfiles/valores_importacao.h"
#include "tests/journal/livro_teste.h"
#include "uikit/spinedit.h"

namespace {

using namespace livro;

// A layout of the kind (1 fixed, 2 delimited) and document number, its fields' position codes.
TLayoutImportacao Layout(const char* nome, const char* tipo, const char* numdoc,
                         std::initializer_list<std::pair<TCampoLayout, const char*>> campos) {
  TLayoutImportacao l;
  l.NOME = nome;
  l.TIPO = tipo;
  l.NUMDOC = numdoc;
  for (const auto& [campo, posicao] : campos) l.Campos[campo] = posicao;
  return l;
}

TLayoutImportacao LayoutDelimitado() {
  TLayoutImportacao l = Layout("DELIM", "2", "99001",
                               {{clContaDebito, "001000"},
                                {clContaCredito, "002000"},
                                {clValor, "003000  S"},
                                {clData, "004002  2"},
                                {clComplemento, "005000"},
                                {clCodigoHistorico, "006000"}});
  l.CODIGO = "01";
  l.SEPARADOR = ";";
  return l;
}

class ImportaTeste : public TLivroTeste {
 protected:
  bool LivroCopiado() const override { return true; }
  QString Arquivo(const QStringList& linhas, const QString& nome = "imp.txt") {
    const QString caminho = QDir(d.dados).filePath(nome);
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    for (const QString& l : linhas) {
      const std::string b = dbfengine::QStringToAnsi(l);
      f.write(b.data(), qint64(b.size()));
      f.write("\r\n");
    }
    return caminho;
  }
  // The book's company active and the layout registered, for the import dialog to offer it.
  static void NoDialogo(const TLayoutImportacao& l) {
    AtivaEmpresaDoLivro();
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "CGCI", {}, {}, {}, false, false, true));
    t.Append();
    l.GravaNoRegistro(t);
    t.Post();
  }
  static TParametrosImportacao Parametros(const QString& arquivo, const TLayoutImportacao& l) {
    return ParametrosImportacaoMarco(arquivo, l);
  }
  static void Acesso(const QString& conta, const QString& acesso, const QString& aux) {
    DefineAcesso(conta, acesso, aux);
  }
  QStringList Boas() {
    return {QStringLiteral("1101010001;3101010001;1.234,56;15/03/2025;Venda à vista ção;00001"),
            QStringLiteral("4101010001;1101010001;100;16/03/2025;Aluguel março;"),
            QString(),
            QStringLiteral("1101020001;3101010001;1,234.50;17-03-2025;Depósito;00002")};
  }
  // The import as the dialog runs it, checked first.
  QStringList Importa(const TParametrosImportacao& p,
                      TDocumentoExistente e = TDocumentoExistente::Mantem) {
    const TLeituraImportacao r = LeArquivoImportacao(p, {});
    EXPECT_TRUE(r.Valida()) << r.problemas.join("\n").toStdString();
    return GravaImportacao(p, r, e);
  }
};

TEST_F(ImportaTeste, ImportacaoBoaIgualAosLancamentosDigitados) {
  TLayoutImportacao l = LayoutDelimitado();
  l.Campos[clData] = "004002- 2";  // "-" is the date's own separator
  const QStringList escritos = Importa(Parametros(Arquivo(Boas()), l));
  EXPECT_EQ(escritos, (QStringList{"00001", "00002", "00003"}));
  const auto lancs = LeLancamentos(3);
  ASSERT_EQ(lancs.size(), 3u);
  EXPECT_EQ(lancs[0].HIST, QStringLiteral("Venda à vista ção"));
  EXPECT_EQ(Centavos(lancs[0].VALOR), 123456);
  EXPECT_EQ(Centavos(lancs[1].VALOR), 10000);  // "100" with decimal point: 100,00
  EXPECT_EQ(Centavos(lancs[2].VALOR), 123450);
  EXPECT_EQ(lancs[2].DATA, QDate(2025, 3, 17));
  EXPECT_EQ(lancs[0].CODHIST, "00001");
  EXPECT_EQ(lancs[1].CODHIST, "00000");
  for (const auto& x : lancs) EXPECT_EQ(x.DOC, "99001");
  auto mes = AbreMes(3);
  const TDerivados disco = LeDerivados(3);
  EXPECT_EQ(disco, RecalculaDerivados(*mes));
  EXPECT_EQ(disco.totais.at("99001"), std::make_tuple(qint64(256906), qint64(256906), qint64(256906)));
}

// A file into a month that has its closing is refused before anything is written: posted
// after the closing entries, it would leave the closing behind its month.
TEST_F(ImportaTeste, MesEncerradoRecusaAImportacaoSemGravarNada) {
  LinhaDeEncerramento("03", "2");
  const TDerivados antes = LeDerivados(3);
  const TParametrosImportacao p = Parametros(Arquivo(Boas().mid(0, 2)), LayoutDelimitado());
  try {
    Importa(p);
    ADD_FAILURE() << "imported into a closed month";
  } catch (const std::runtime_error& e) {
    EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("O mês de Março já foi encerrado") ||
                QString::fromUtf8(e.what()).startsWith("O mês de Marco já foi encerrado"))
        << e.what();
  }
  EXPECT_TRUE(LeLancamentos(3).empty());
  EXPECT_EQ(LeDerivados(3), antes);
}

// The replacement of a document already in a month closed since: refused whole, the old
// entries kept.
TEST_F(ImportaTeste, SubstituicaoNumMesEncerradoNaoApagaODocumentoAntigo) {
  const TParametrosImportacao p = Parametros(Arquivo(Boas().mid(0, 2)), LayoutDelimitado());
  Importa(p);
  LinhaDeEncerramento("03", "2");
  const auto lancamentos = LeLancamentos(3).size();
  const TDerivados antes = LeDerivados(3);
  EXPECT_THROW(Importa(p, TDocumentoExistente::Substitui), std::runtime_error);
  EXPECT_EQ(LeLancamentos(3).size(), lancamentos);
  EXPECT_EQ(LeDerivados(3), antes);
}

// The dialog names the closed month before it reads the file or offers to delete the
// document already there: the refusal is the only message.
TEST_F(ImportaTeste, DialogoRecusaMesEncerradoAntesDeQualquerPergunta) {
  ASSERT_NO_FATAL_FAILURE(NoDialogo(LayoutDelimitado()));
  const QString arq = Arquivo(Boas().mid(0, 2));
  Importa(Parametros(arq, LayoutDelimitado()));
  LinhaDeEncerramento("03", "2");
  const auto lancamentos = LeLancamentos(3).size();
  platform::ui::ScopedResponder resp;
  resp.Expect(platform::ui::IDOK).WithCaption("Atenção !").WithTextContaining("já foi encerrado");
  TfrmIntegracaoCon dlg;
  dlg.cbxMes->setCurrentIndex(2);
  dlg.cmbConf->setCurrentIndex(0);
  dlg.cmbArq->setText(arq);
  dlg.bbtnOKClick();
  EXPECT_EQ(resp.Pending(), 0);
  ASSERT_EQ(resp.Seen().size(), 1);
  EXPECT_TRUE(resp.Seen().front().text.startsWith("O mês de Mar"))
      << resp.Seen().front().text.toStdString();
  EXPECT_TRUE(dlg.lblDescErro->text().contains("já foi encerrado"));
  EXPECT_EQ(LeLancamentos(3).size(), lancamentos);
}

// Every caption of the import dialog underlines its Alt+letter, none shows its "&", and no
// two share one; the file's reaches the file's name.
TEST_F(ImportaTeste, OsAtalhosDoDialogoAlcancamSeusCampos) {
  AtivaEmpresaDoLivro();
  TfrmIntegracaoCon dlg;
  dlg.show();
  QApplication::setActiveWindow(&dlg);
  QCoreApplication::processEvents();
  EXPECT_EQ(atalhos::Conflitos(&dlg), QStringList());
  dlg.cbxAno->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::AltModifier);
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), dlg.cmbArq);
}

// The summary that ends the import answers the keyboard: Alt+G runs it from the file's name,
// and Enter on the summary is its OK (nothing had the focus, and no button was the default).
TEST_F(ImportaTeste, OResumoDaImportacaoFechaComEnter) {
  ASSERT_NO_FATAL_FAILURE(NoDialogo(LayoutDelimitado()));
  const QString arq = Arquivo(Boas().mid(0, 2));
  Importa(Parametros(arq, LayoutDelimitado()));
  LinhaDeEncerramento("03", "2");
  platform::ui::FieldNavigationHook::Install();
  platform::ui::ScopedResponder resp;
  resp.Expect(platform::ui::IDOK).WithTextContaining("já foi encerrado");
  TfrmIntegracaoCon dlg;
  dlg.cbxMes->setCurrentIndex(2);
  dlg.cmbConf->setCurrentIndex(0);
  dlg.cmbArq->setText(arq);
  dlg.show();
  QApplication::setActiveWindow(&dlg);
  dlg.cmbArq->setFocus();
  QCoreApplication::processEvents();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return dlg.pgcInc->currentIndex() == 2; }, 2000));
  EXPECT_EQ(resp.Pending(), 0);
  QWidget* foco = QApplication::focusWidget();
  QTest::keyClick(foco ? foco : &dlg, Qt::Key_Return);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !dlg.isVisible(); }, 2000));
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  platform::ui::FieldNavigationHook::Uninstall();
}

TEST_F(ImportaTeste, UmaLinhaRuimNoMeioNaoGravaNadaEListaALinha) {
  QStringList linhas = Boas();
  linhas.insert(1, "1101010001;9999999999;50,00;15/03/2025;x;");   // account missing
  linhas.insert(2, "1101010001;3101010001;12x,00;15/03/2025;y;");  // value unreadable
  linhas.insert(3, "1101010001;3101010001;5,00;15/04/2025;z;");    // another month
  const TParametrosImportacao p = Parametros(Arquivo(linhas), LayoutDelimitado());
  const TLeituraImportacao r = LeArquivoImportacao(p, {});
  ASSERT_FALSE(r.Valida());
  const QString todos = r.problemas.join("\n");
  EXPECT_TRUE(todos.contains("Linha 2: Conta Crédito.....: 9999999999 - Não encontrada.")) << todos.toStdString();
  EXPECT_TRUE(todos.contains("Linha 3: Valor \"12x,00\" ilegível.")) << todos.toStdString();
  EXPECT_TRUE(todos.contains("Linha 4: Data 15/04/2025 fora do mês")) << todos.toStdString();
  // the last good line's date "17-03-2025" has no separator set: refused, never guessed
  EXPECT_TRUE(todos.contains("Linha 7: Lançamento sem o campo DATA")) << todos.toStdString();
  EXPECT_THROW(GravaImportacao(p, r, TDocumentoExistente::Mantem), std::logic_error);
  EXPECT_TRUE(LeLancamentos(3).empty());
  EXPECT_TRUE(LeDerivados(3).saldos.empty());
}

TEST_F(ImportaTeste, PainelMostraCadaContaComONomeOuPorQueEDesconhecida) {
  Acesso(kCaixa, "012", "");
  const QStringList linhas = {"1101010001;9999999999;50,00;15/03/2025;x;",  // full codes
                              "999;012;1.234,56;15/03/2025;y;",             // reduced codes
                              "12345;;1,00;15/03/2025;z;"};                 // mixed
  std::vector<TPainelImportacao> vistos;
  LeArquivoImportacao(Parametros(Arquivo(linhas), LayoutDelimitado()), {},
                      [&](const TPainelImportacao& v) { vistos.push_back(v); });
  ASSERT_EQ(vistos.size(), 3u);
  EXPECT_TRUE(vistos[0].debito.startsWith("1101010001  -  ")) << vistos[0].debito.toStdString();
  EXPECT_GT(vistos[0].debito.size(), QString("1101010001  -  ").size());
  EXPECT_EQ(vistos[0].credito, QString::fromUtf8("9999999999  -  CONTA DESCONHECIDA"));
  EXPECT_EQ(vistos[0].data, "15/03/2025");
  EXPECT_EQ(vistos[0].valor, "R$ 50,00");
  EXPECT_EQ(vistos[1].debito, QString::fromUtf8("999  -  CÓDIGO REDUZIDO DESCONHECIDO"));
  EXPECT_TRUE(vistos[1].credito.startsWith("012  -  ")) << vistos[1].credito.toStdString();
  EXPECT_EQ(vistos[1].valor, "R$ 1.234,56");
  EXPECT_EQ(vistos[2].debito, QString::fromUtf8("12345  -  CONTA DESCONHECIDA"));
  EXPECT_EQ(vistos[2].credito, "");
  EXPECT_EQ(vistos[2].linha, 3);
}

TEST_F(ImportaTeste, LayoutFixoComCodigosReduzidos) {
  Acesso(kCaixa, "012", "");
  Acesso(kVendas, "345", "00000");
  // debit 1-3, credit 4-6, value 7-18 right-aligned without point, date 19-26 dd/mm/aa
  const TLayoutImportacao l = Layout("FIXO", "1", "99002",
                                     {{clContaDebito, "001003 E"},
                                      {clContaCredito, "004003 E"},
                                      {clValor, "007012 DN"},
                                      {clData, "019006 D1"},
                                      {clNomeFornecedor, "025020 E"}});
  const QString arq = Arquivo({" 12345      150075150325Açougue Ñandu", "012345000000010000200325x"});
  Importa(Parametros(arq, l));
  const auto lancs = LeLancamentos(3);
  ASSERT_EQ(lancs.size(), 2u);
  EXPECT_EQ(lancs[0].DEB, kCaixa);
  EXPECT_EQ(lancs[0].DEB_ACE, "012");
  EXPECT_EQ(lancs[0].DEB_AUX, "00000");
  EXPECT_EQ(lancs[0].CRED, kVendas);
  EXPECT_EQ(Centavos(lancs[0].VALOR), 150075);
  EXPECT_EQ(lancs[0].HIST, QStringLiteral("Açougue Ñandu"));
  EXPECT_EQ(lancs[1].DATA, QDate(2025, 3, 20));
  auto mes = AbreMes(3);
  EXPECT_EQ(LeDerivados(3), RecalculaDerivados(*mes));
}

// Codes come full, short (the reduced code's parts without their zeros) or in a chart without
// zeros on the right: each finds the account its text names and writes the parts zero-filled.
TEST_F(ImportaTeste, CodigosCurtosECheiosAchamAMesmaConta) {
  Acesso(kCaixa, "012", "");
  Acesso(kBanco, "123", "00045");
  Acesso(kVendas, "345", "00000");
  {
    // a branch of the chart without zeros on the right, its codes at their own lengths
    TZrTable cf;
    ASSERT_TRUE(AbreArquivo(cf, "CGCF", livro::kEmpresa, livro::kAno, {}, false, false, true));
    cf.First();
    cf.Edit();
    cf.FieldByName("ZEROSDIR")->SetAsString("N");
    cf.Post();
  }
  Conta("6", "OUTROS", "S");
  Conta("61", "OUTROS CURTO", "A");
  Conta("61101", "OUTROS MEDIO", "A");
  Conta("6110100001", "OUTROS LONGO", "A");
  const struct {
    const char* linha;
    const char *deb, *debAce, *debAux, *cred, *creAce, *creAux, *hist;
  } casos[] = {
      {"1101010001;3101010001;1,00;10/03/2025;x;1", "1101010001", "012", "00000", "3101010001",
       "345", "00000", "00001"},
      {"012;345;1,00;10/03/2025;x;", "1101010001", "012", "00000", "3101010001", "345", "00000",
       "00000"},
      {"12;345;1,00;10/03/2025;x;00001", "1101010001", "012", "00000", "3101010001", "345",
       "00000", "00001"},
      {"12300045;1101010001;1,00;10/03/2025;x;", "1101020001", "123", "00045", "1101010001",
       "012", "00000", "00000"},
      {"12345;1101010001;1,00;10/03/2025;x;", "1101020001", "123", "00045", "1101010001", "012",
       "00000", "00000"},
      {"61;6110100001;1,00;10/03/2025;x;", "61", "", "", "6110100001", "", "", "00000"},
      {"61101;61;1,00;10/03/2025;x;", "61101", "", "", "61", "", "", "00000"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.linha);
    const TLeituraImportacao r =
        LeArquivoImportacao(Parametros(Arquivo({c.linha}), LayoutDelimitado()), {});
    ASSERT_TRUE(r.Valida()) << r.problemas.join("\n").toStdString();
    ASSERT_EQ(r.entradas.size(), 1u);
    const TEntradaImportada& e = r.entradas.front();
    EXPECT_EQ(QStringList({e.DEB, e.DEB_ACE, e.DEB_AUX, e.CRED, e.CRE_ACE, e.CRE_AUX, e.CODHIST}),
              QStringList({c.deb, c.debAce, c.debAux, c.cred, c.creAce, c.creAux, c.hist}));
  }
}

// A code that is no code of its kind is refused on its line as the file has it, never
// zero-filled into a code that looks valid.
TEST_F(ImportaTeste, CodigoQueNaoEDoTipoERecusadoComoLido) {
  const TLayoutImportacao fixo = Layout("FIXO", "1", "99002",
                                        {{clContaDebito, "001003 E"},
                                         {clContaCredito, "004003 E"},
                                         {clValor, "007012 DN"},
                                         {clData, "019006 D1"}});
  const struct {
    TLayoutImportacao layout;
    const char* linha;
    const char* problema;
  } casos[] = {
      {LayoutDelimitado(), "1101010001;3101010001;1,00;10/03/2025;x;123456",
       "Linha 1: Código de histórico \"123456\" inválido."},
      {LayoutDelimitado(), "1101010001;3101010001;1,00;10/03/2025;x;-1",
       "Linha 1: Código de histórico \"-1\" inválido."},
      {fixo, "1-2345000000010000200325", "Linha 1: Cód. R. a Débito..: 1-2 - Não encontrada."},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.linha);
    const TLeituraImportacao r = LeArquivoImportacao(Parametros(Arquivo({c.linha}), c.layout), {});
    EXPECT_FALSE(r.Valida());
    EXPECT_TRUE(r.problemas.contains(QString::fromUtf8(c.problema)))
        << r.problemas.join("\n").toStdString();
  }
}

TEST_F(ImportaTeste, SubstituiDocumentoSoDepoisDePostarEFalhaRestaura) {
  const TLayoutImportacao l = LayoutDelimitado();
  Importa(Parametros(Arquivo({"1101010001;3101010001;10,00;10/03/2025;antigo;"}, "a.txt"), l));
  const TDerivados antes = LeDerivados(3);
  const auto antigos = LeLancamentos(3);

  // posting the new document fails: the old one comes back, posted, as it was
  const TParametrosImportacao p =
      Parametros(Arquivo({"1101020001;3101010001;7,00;11/03/2025;novo;"}, "b.txt"), l);
  const TLeituraImportacao r = LeArquivoImportacao(p, {});
  ASSERT_TRUE(r.Valida());
  int falhas = 1;
  DocumentoMesAntesDoPasso = [&](int passo) {
    if (passo == 1 && falhas-- > 0) throw std::runtime_error("falha simulada");
  };
  EXPECT_ANY_THROW(GravaImportacao(p, r, TDocumentoExistente::Substitui));
  DocumentoMesAntesDoPasso = nullptr;
  EXPECT_EQ(LeDerivados(3), antes);
  ASSERT_EQ(LeLancamentos(3).size(), 1u);
  EXPECT_EQ(LeLancamentos(3)[0].HIST, antigos[0].HIST);

  // and without a failure the new one replaces it
  GravaImportacao(p, r, TDocumentoExistente::Substitui);
  const auto depois = LeLancamentos(3);
  ASSERT_EQ(depois.size(), 1u);
  EXPECT_EQ(depois[0].HIST, "novo");
  auto mes = AbreMes(3);
  EXPECT_EQ(LeDerivados(3), RecalculaDerivados(*mes));
}

TEST_F(ImportaTeste, MantemDocumentoJuntaEPostaUmaVez) {
  const TLayoutImportacao l = LayoutDelimitado();
  Importa(Parametros(Arquivo({"1101010001;3101010001;10,00;10/03/2025;antigo;"}, "a.txt"), l));
  Importa(Parametros(Arquivo({"1101020001;3101010001;7,00;11/03/2025;novo;"}, "b.txt"), l));
  EXPECT_EQ(LeLancamentos(3).size(), 2u);
  auto mes = AbreMes(3);
  EXPECT_EQ(LeDerivados(3), RecalculaDerivados(*mes));
}

TEST_F(ImportaTeste, LayoutSemDataPerguntaODiaUmaVez) {
  TLayoutImportacao l = LayoutDelimitado();
  l.Campos[clData].clear();
  int perguntas = 0;
  const TParametrosImportacao p = Parametros(
      Arquivo({"1101010001;3101010001;1,00", "3101010001;1101010001;1,00"}), l);
  const TLeituraImportacao r = LeArquivoImportacao(p, [&] { return ++perguntas, 31; });
  EXPECT_EQ(perguntas, 1);
  ASSERT_TRUE(r.Valida());
  for (const auto& e : r.entradas) EXPECT_EQ(e.DATA, QDate(2025, 3, 31));
}

// Escape or the close box on the day question is no day: the reading stops, cancelled, with
// nothing to import and nothing to list; "&OK" gives the day typed.
TEST_F(ImportaTeste, DiaEscapadoOuFechadoCancelaAImportacao) {
  namespace ui = platform::ui;
  const struct {
    const char* como;
    std::function<void(TfrmIntegracaoDlgDia&)> age;
    std::optional<int> dia;
  } casos[] = {
      {"Esc", [](TfrmIntegracaoDlgDia& d) { QTest::keyClick(&d, Qt::Key_Escape); }, std::nullopt},
      {"fechar", [](TfrmIntegracaoDlgDia& d) { d.close(); }, std::nullopt},
      {"OK", [](TfrmIntegracaoDlgDia& d) {
         d.spinDia->selectAll();
         QTest::keyClicks(d.spinDia, "17");
         QTest::keyClick(d.bbtnOK, Qt::Key_Space);
       }, 17},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.como);
    ui::ScopedResponder r([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    r.ExpectDialog([&](QDialog& x) {
      auto& d = dynamic_cast<TfrmIntegracaoDlgDia&>(x);
      d.show();
      c.age(d);
      return d.result();
    });
    EXPECT_EQ(PerguntaDiaImportacao(3, 2025, nullptr), c.dia);
  }
  TLayoutImportacao l = LayoutDelimitado();
  l.Campos[clData].clear();
  const TLeituraImportacao r = LeArquivoImportacao(
      Parametros(Arquivo({"1101010001;3101010001;1,00"}), l), [] { return std::optional<int>(); });
  EXPECT_TRUE(r.cancelada);
  EXPECT_FALSE(r.Valida());
  EXPECT_TRUE(r.problemas.isEmpty());
  EXPECT_TRUE(r.entradas.empty());

  // The import dialog: Escape on the day question brings back the choices, nothing imported.
  ASSERT_NO_FATAL_FAILURE(NoDialogo(l));
  TfrmIntegracaoCon dlg;
  dlg.cbxMes->setCurrentIndex(2);
  dlg.cmbConf->setCurrentIndex(0);
  dlg.cmbArq->setText(Arquivo({"1101010001;3101010001;1,00"}, "sem_data.txt"));
  dlg.show();
  {
    ui::ScopedResponder resp([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    resp.ExpectDialog([](QDialog& x) {
      x.show();
      QTest::keyClick(&x, Qt::Key_Escape);
      return x.result();
    });
    dlg.bbtnOKClick();
    EXPECT_EQ(resp.Pending(), 0);
  }
  EXPECT_EQ(dlg.pgcInc->currentIndex(), 0);
  EXPECT_TRUE(dlg.bbtnOK->isEnabled());
  EXPECT_FALSE(dlg.frmLog && dlg.frmLog->isVisible());
  EXPECT_TRUE(LeLancamentos(3).empty());
}

TEST_F(ImportaTeste, TotaisDesiguaisENumeroDeDocumentoForaDaFaixa) {
  TLayoutImportacao l = LayoutDelimitado();
  l.NUMDOC = "99950";
  const TLeituraImportacao r =
      LeArquivoImportacao(Parametros(Arquivo({"1101010001;;1,00;10/03/2025"}), l), {});
  const QString todos = r.problemas.join("\n");
  EXPECT_TRUE(todos.contains("99001 a 99949"));
  EXPECT_TRUE(todos.contains("Total de débitos e créditos na importação não conferem!"));
}

// The listing groups a run's faults: a code missing on many lines is one line, without the
// line numbers; a run whose only fault is its totals has no heading, only the totals' line.
TEST_F(ImportaTeste, ListagemJuntaCodigosRepetidosESoTotaisSemCabecalho) {
  struct Caso {
    QStringList linhas;
    QStringList esperadas;  // the listing's lines, in order
  };
  const QString nao = QStringLiteral("Conta Crédito.....: 9999999999 - Não encontrada.");
  const QString totais = QStringLiteral("Total de débitos e créditos na importação não conferem!");
  const QStringList fim = {QString(), QStringLiteral("Nenhum lançamento do arquivo foi gravado.")};
  const QStringList cabecalho = {
      QString(), Centraliza(QStringLiteral("LISTAGEM DE CODIGOS NÃO ENCONTRADOS"), 50, ' '),
      QString(),
      QStringLiteral("Abaixo encontram-se as contas a débito, crédito e os históricos que não "
                     "foram encontrados no Plano de Contas ou no cadastro de Histórico Padrão da "
                     "empresa selecionada."),
      QString()};
  const Caso casos[] = {
      {{"1101010001;9999999999;50,00;15/03/2025;a;", "1101010001;9999999999;5,00;15/03/2025;b;",
        "1101010001;9999999999;7,00;15/03/2025;c;"},
       cabecalho + QStringList{nao} + fim},
      {{"1101010001;;1,00;10/03/2025"}, QStringList{" ", totais} + fim},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.linhas.join('|').toStdString());
    const TLeituraImportacao r =
        LeArquivoImportacao(Parametros(Arquivo(c.linhas), LayoutDelimitado()), {});
    EXPECT_FALSE(r.Valida());
    EXPECT_EQ(ListagemImportacao(r).join('\n').toStdString(), c.esperadas.join('\n').toStdString());
  }
}

TEST_F(ImportaTeste, TotaisQuePassamDoLimiteSaoRecusados) {
  // the largest value an entry holds, on enough lines to pass a total of cents
  const QStringList linhas(92234, QStringLiteral("1101010001;;999999999999,99;10/03/2025"));
  const TLeituraImportacao r =
      LeArquivoImportacao(Parametros(Arquivo(linhas), LayoutDelimitado()), {});
  EXPECT_TRUE(r.problemas.contains(
      QStringLiteral("Linha 92234: Total de débitos ou de créditos passa do limite.")));
}

// The file to import may lie in the office's tree: a link planted at its name, or a folder on
// the way swapped for one, is refused and said so, nothing read from where it points.
TEST_F(ImportaTeste, ArquivoAlcancadoPorAtalhoNaArvoreERecusado) {
  QTemporaryDir fora;
  const QString alheio = QDir(fora.path()).filePath("imp.txt");
  ASSERT_TRUE(QFile::copy(Arquivo(Boas()), alheio));
  const QString dados = QDir(d.dados).absolutePath();
  platform::os::TTreeRootsForTest raizes(dados, QFileInfo(dados).path());
  ASSERT_TRUE(QFile::link(alheio, QDir(dados).filePath("atalho.txt")));
  ASSERT_TRUE(QFile::link(fora.path(), QDir(dados).filePath("integra")));
  for (const char* nome : {"atalho.txt", "integra/imp.txt"}) {
    SCOPED_TRACE(nome);
    const TLeituraImportacao r =
        LeArquivoImportacao(Parametros(QDir(dados).filePath(nome), LayoutDelimitado()), {});
    EXPECT_FALSE(r.Valida());
    EXPECT_TRUE(r.entradas.empty());
    EXPECT_EQ(r.problemas.filter("atalho (link simbólico)").size(), 1)
        << r.problemas.join("\n").toStdString();
  }
}

TEST(ImportaCampos, CampoDelimitadoAlemDoFimEVazio) {
  EXPECT_EQ(CampoDelimitado("a;b;c", ";", 2), "b");
  EXPECT_EQ(CampoDelimitado("a;b;c", ";", 3), "c");
  EXPECT_EQ(CampoDelimitado("a;b;c", ";", 4), "");
  EXPECT_EQ(CampoDelimitado("a;b", ";", 9), "");
  EXPECT_EQ(CampoDelimitado("\"a\";b", ";", 1), "\"a\"");
}

TEST(ImportaCampos, ValoresExatosOuRecusados) {
  ConfereValoresImportacao({
      {"1.234,56", true, true, 123456}, {"1,234.56", true, true, 123456},
      {"1234", true, true, 123400},     {"1.234,56", false, true, 123456},
      {"1234", false, true, 1234},      {"0,5", true, true, 50},
      {"1,230", true, true, 123},       {"1,235", true, false, 0},
      {"", true, false, 0},             {"abc", false, false, 0},
      {"12x,00", true, false, 0},       {"-5,00", true, false, 0},
      {"00000001500", false, true, 1500},
  });
}

TEST(LayoutsImportacao, CodigosDePosicao) {
  TPropriedadeCampo valor;
  valor.Habilitado = true;
  valor.inicio = 45;
  valor.tamanho = 12;
  valor.alinhamento = "D";
  valor.decimal = "N";
  EXPECT_EQ(CodigoPosicao(clValor, valor, true), "045012 DN");
  EXPECT_EQ(LeCodigoPosicao(clValor, "045012 DN", true), valor);
  TPropriedadeCampo data;
  data.Habilitado = true;
  data.inicio = 3;
  data.delimitador = "-";
  data.data = "2";
  EXPECT_EQ(CodigoPosicao(clData, data, false), "003002- 2");
  TPropriedadeCampo outro;
  outro.Habilitado = true;
  outro.inicio = 2;
  EXPECT_EQ(CodigoPosicao(clContaDebito, outro, false), "002000");
  EXPECT_EQ(CodigoPosicao(clContaDebito, TPropriedadeCampo{}, false), "");
  EXPECT_EQ(CampoInativo(clValor).decimal, "S");
  EXPECT_EQ(CampoInativo(clValor).alinhamento, "D");
  EXPECT_EQ(CampoInativo(clData).alinhamento, "D");
  EXPECT_EQ(CampoInativo(clNotaFiscal).alinhamento, "E");
}

TEST(LayoutsImportacao, FaixaDoNumeroDeDocumento) {
  for (const char* ok : {"99001", "99949", "99500"}) EXPECT_TRUE(DocumentoImportacaoValido(ok));
  for (const char* ruim : {"", "99000", "99950", "99999", "9a001", "00001"})
    EXPECT_FALSE(DocumentoImportacaoValido(ruim)) << ruim;
}

TEST_F(ImportaTeste, DialogoRecusaArquivoRuimEMostraAListagem) {
  ASSERT_NO_FATAL_FAILURE(NoDialogo(LayoutDelimitado()));
  const QStringList linhas = {Boas()[0], "1101010001;9999999999;50,00;15/03/2025;Fornecedor Ção;",
                               Boas()[1]};
  const QString arq = Arquivo(linhas);
  TfrmIntegracaoCon dlg;
  dlg.cbxMes->setCurrentIndex(2);
  dlg.cmbConf->setCurrentIndex(0);
  dlg.cmbArq->setText(arq);
  dlg.show();
  dlg.bbtnOKClick();
  ASSERT_TRUE(dlg.frmLog);
  const QString log = dlg.frmLog->memLogErros->toPlainText();
  EXPECT_TRUE(log.contains("Conta Crédito.....: 9999999999 - Não encontrada")) << log.toStdString();
  EXPECT_FALSE(log.contains("Linha 2")) << log.toStdString();  // a code is listed once
  EXPECT_TRUE(log.contains("LISTAGEM DE CODIGOS NÃO ENCONTRADOS")) << log.toStdString();
  EXPECT_TRUE(log.contains("Abaixo encontram-se as contas a débito, crédito e os históricos que "
                           "não foram encontrados no Plano de Contas"));
  EXPECT_TRUE(dlg.lblDescErro->text().startsWith(
      "Devido a alguns erros encontrados no arquivo de importação, tais como contas e históricos "
      "não existentes no \"Plano de Contas\""));
  EXPECT_EQ(dlg.pgcInc->currentIndex(), 2);
  EXPECT_TRUE(LeLancamentos(3).empty());
  if (const QByteArray dir = qgetenv("ORB_CAPTURA"); !dir.isEmpty()) {
    QDir().mkpath(QString::fromLocal8Bit(dir));
    dlg.frmLog->move(dlg.x() + 60, dlg.y() + 60);
    QTest::qWait(200);
    dlg.grab().save(QString::fromLocal8Bit(dir) + "/importacao.png");
    dlg.frmLog->grab().save(QString::fromLocal8Bit(dir) + "/log.png");
    // the choices page as the user fills it
    TfrmIntegracaoCon novo;
    novo.cbxMes->setCurrentIndex(2);
    novo.cmbArq->setText(arq);
    novo.show();
    QTest::qWait(200);
    novo.grab().save(QString::fromLocal8Bit(dir) + "/importacao_escolhas.png");
  }
  // a line without a usable date is named in the date check's warning
  {
    const QStringList semData = {Boas()[0], "1101010001;3101010001;50,00;;sem data;"};
    const QString arqData = Arquivo(semData, "data.txt");
    platform::ui::ScopedResponder resp;
    resp.Expect(platform::ui::IDOK)
        .WithCaption("ATENÇÃO !")
        .WithText("Existem lançamentos sem o campo DATA ou com DATA inválida !\r\rArquivo: " +
                  arqData +
                  "     Linha: 2\r\rVerifique e proceda a correção antes de efetuar a "
                  "INTEGRAÇÃO com a CONTABILIDADE.");
    TfrmIntegracaoCon ruim;
    ruim.cbxMes->setCurrentIndex(2);
    ruim.cmbConf->setCurrentIndex(0);
    ruim.cmbArq->setText(arqData);
    ruim.bbtnOKClick();
    EXPECT_EQ(resp.Pending(), 0);
    EXPECT_TRUE(LeLancamentos(3).empty());
  }
  // and the good file goes in whole
  TfrmIntegracaoCon bom;
  bom.cbxMes->setCurrentIndex(2);
  bom.cmbConf->setCurrentIndex(0);
  bom.cmbArq->setText(Arquivo({Boas()[0], Boas()[1]}, "bom.txt"));
  // what the top line says while the dialog works, seen between its steps
  QStringList etapas;
  QTimer espia;
  QObject::connect(&espia, &QTimer::timeout, [&] {
    if (etapas.isEmpty() || etapas.last() != bom.lblDescricao->text())
      etapas << bom.lblDescricao->text();
  });
  espia.start(0);
  bom.bbtnOKClick();
  espia.stop();
  EXPECT_TRUE(etapas.contains(
      QString::fromUtf8("Geração de lançamentos concluída. Aguarde atualização...")))
      << etapas.join(" | ").toStdString();
  EXPECT_EQ(bom.lblDescricao->text(),
            QString::fromUtf8("Os Lançamentos foram importados com sucesso !!!"));
  EXPECT_EQ(bom.pgcInc->currentIndex(), 2);
  EXPECT_TRUE(bom.lblDescSucesso->text().contains("importados com sucesso")) << bom.lblDescErro->text().toStdString();
  EXPECT_EQ(LeLancamentos(3).size(), 2u);
}

}  // namespace
