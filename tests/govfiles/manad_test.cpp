// The MANAD file from the test books: line form, block counts, 9900/9990/9999, the I150
// balance equation, debits equal credits per document, the result balances before each
// closing, the payroll K lines and the failures that must leave no finished-looking file.
#include <gtest/gtest.h>

#include <map>

#include <QComboBox>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <functional>
#include <tuple>

#include "core/empresaativa.h"
#include "govfiles/fcont_form.h"
#include "govfiles/manad.h"
#include "govfiles/manad_form.h"
#include "govfiles/sinco_form.h"
#include "govfiles/sped_ecd_form.h"
#include "platform/os/treepath.h"
#include "tests/govfiles/manad_sinco_teste.h"
#include "tests/govfiles/verifica_manad.h"

namespace {

qint64 CentavosManadTeste(const QString& v) {
  const QStringList p = v.split(u',');
  return p.size() == 2 ? p[0].toLongLong() * 100 + p[1].toLongLong() : -1;
}

// Every check a MANAD file must pass.
void ConfereManadTeste(const QStringList& l) {
  ASSERT_FALSE(l.isEmpty());
  std::map<QString, int> tipos;
  int bloco0 = 0, blocoI = 0, bloco9 = 0;
  std::map<QString, qint64> porDocumento;
  for (const QString& x : l) {
    EXPECT_FALSE(x.startsWith(u'|')) << x.toStdString();
    for (QChar c : x) EXPECT_GE(c.unicode(), 32) << x.toStdString();
    const QStringList f = x.split(u'|');
    // No bar after the last field: the field count of each record type is exact.
    static const std::map<QString, int> campos = {
        {"0000", 17}, {"0001", 2}, {"0050", 18}, {"0100", 10}, {"0990", 2}, {"I001", 2},
        {"I005", 3},  {"I050", 8}, {"I150", 9},  {"I200", 11}, {"I250", 5}, {"I990", 2},
        {"9001", 2},  {"9900", 3}, {"9990", 2},  {"9999", 2}};
    if (!f[0].startsWith(u'K')) {
      EXPECT_EQ(f.size(), campos.at(f[0])) << x.toStdString();
    }
    ++tipos[f[0]];
    if (f[0].startsWith(u'0')) ++bloco0;
    if (f[0].startsWith(u'I')) ++blocoI;
    if (f[0].startsWith(u'9')) ++bloco9;
    if (f[0] == QLatin1String("I150")) {
      ASSERT_EQ(f.size(), 9);
      const qint64 ini = CentavosManadTeste(f[3]) * (f[4] == QLatin1String("D") ? 1 : -1);
      const qint64 fim = CentavosManadTeste(f[7]) * (f[8] == QLatin1String("D") ? 1 : -1);
      EXPECT_EQ(ini + CentavosManadTeste(f[5]) - CentavosManadTeste(f[6]), fim) << x.toStdString();
    }
    if (f[0] == QLatin1String("I200")) {
      ASSERT_EQ(f.size(), 11);
      porDocumento[f[7]] += CentavosManadTeste(f[5]) * (f[6] == QLatin1String("D") ? 1 : -1);
    }
  }
  for (const auto& [doc, soma] : porDocumento) EXPECT_EQ(soma, 0) << "documento " << doc.toStdString();
  std::map<QString, int> registrados;
  for (const QString& x : l) {
    const QStringList f = x.split(u'|');
    const std::map<QString, qint64> esperado = {
        {"0990", bloco0}, {"I990", blocoI}, {"9990", bloco9}, {"9999", l.size()}};
    if (esperado.count(f[0])) {
      EXPECT_EQ(f[1].toInt(), esperado.at(f[0])) << x.toStdString();
    }
    if (f[0] == QLatin1String("9900")) registrados[f[1]] = f[2].toInt();
  }
  EXPECT_EQ(registrados.size(), tipos.size());
  for (const auto& [tipo, n] : tipos) EXPECT_EQ(registrados[tipo], n) << tipo.toStdString();
  EXPECT_EQ(l.back().left(5), QLatin1String("9999|"));
}

class ManadTest : public TManadSincoTeste {
 protected:
  bool LivroCopiado() const override { return true; }
  TOpcoesManad Opcoes(int ini, int fim, manadsinco::TEncerramento e) {
    TOpcoesManad o = OpcoesDoPeriodo<TOpcoesManad>(ini, fim, e);
    o.Contabilista = "0001";
    o.Responsavel = "0002";
    return o;
  }
  bool Gera(const TOpcoesManad& o, const QString& arquivo) {
    TAvisosGeracao a;
    a.Mensagem = [this](const QString&, const QString& t) { mensagens << t; };
    TGeradorManad g(o, a);
    return g.Gera(arquivo);
  }
  QStringList Tipo(const QStringList& l, const char* tipo) {
    QStringList r;
    for (const QString& x : l)
      if (x.startsWith(QLatin1String(tipo) + u'|')) r << x;
    return r;
  }
  QStringList mensagens;
};

TEST_F(ManadTest, FileWithMonthlyClosingPassesEveryCheck) {
  Posta(2, "00001", livro::kCaixa, livro::kVendas, 100000);
  PostaHist(3, "00002", livro::kCaixa, livro::kVendas, 29, "VENDA\r\nNF|12\tA");
  PostaHist(3, "00003", livro::kAluguel, livro::kCaixa, 5000, "ALUGUEL", "00001");
  Encerra(3, false);
  const QString arq = saida.filePath("adINSS-0001-2025.TXT");
  ASSERT_TRUE(Gera(Opcoes(1, 3, manadsinco::TEncerramento::Mensais), arq)) << mensagens.join(';').toStdString();
  const QStringList l = Linhas(arq);
  ConfereManadTeste(l);
  // Golden lines of the fixture.
  EXPECT_EQ(l[0].toStdString(), "0000|EMPRESA TESTE LTDA|11222333000181||||SP|123456789110|3550308|||0|01012025|31032025|003|61|0");
  EXPECT_EQ(l[1], "0001|0");
  EXPECT_TRUE(l.contains("0990|5"));
  EXPECT_TRUE(l.contains("I050|01012025|4|A|5|3101010001|3101010000|VENDAS A VISTA")) << "revenues are result accounts";
  EXPECT_TRUE(l.contains("I050|01012025|1|S|1|1000000000||ATIVO"));
  EXPECT_TRUE(l.contains("I200|10032025|3101010001||1101010001|0,29|C|00002|00002|N|VENDANF 12A"))
      << l.filter("|00002|").join("\n").toStdString();
  EXPECT_TRUE(l.contains("I200|10032025|1101010001||3101010001|0,29|D|00002|00002|N|VENDANF 12A"));
  EXPECT_TRUE(l.contains("I200|10032025|4101010001||1101010001|50,00|D|00003|00003|N|PAGTO CONFORME NF ALUGUEL"));
  EXPECT_TRUE(l.contains("I150|3101010001|032025|1000,00|C|1000,29|0,29|0,00|C"));
  const QStringList enc = Tipo(l, "I200").filter("|99998|");
  EXPECT_FALSE(enc.isEmpty());
  for (const QString& x : enc) EXPECT_EQ(x.split(u'|')[9], "E");
  EXPECT_TRUE(Tipo(l, "I200").filter("|99999|").isEmpty());
  EXPECT_FALSE(QFile::exists(arq + ".tmp"));
  // Telephones: the accountant has one and no fax, the responsible none; a number not
  // registered is an empty field, never a lone area code or dash.
  const QStringList contador = Tipo(l, "0050").value(0).split(u'|');
  ASSERT_EQ(contador.size(), 18);
  EXPECT_EQ(contador[15], "11-5555");
  EXPECT_EQ(contador[16], "");
  const QStringList responsavel = Tipo(l, "0100").value(0).split(u'|');
  ASSERT_EQ(responsavel.size(), 10);
  EXPECT_EQ(responsavel[7], "");
  EXPECT_EQ(responsavel[8], "");
  EXPECT_EQ(verifica_manad::Verifica(l), QStringList());
}

// Closings in February and March: March's result balance is the one just before March's
// closing (March's movement), not the year's movement through March.
TEST_F(ManadTest, ResultBalanceIsTheOneBeforeTheMonthsClosing) {
  Posta(2, "00001", livro::kCaixa, livro::kVendas, 100000);
  Encerra(2, false);
  Posta(3, "00002", livro::kCaixa, livro::kVendas, 30000);
  Encerra(3, false);
  const QString arq = saida.filePath("m.TXT");
  ASSERT_TRUE(Gera(Opcoes(1, 3, manadsinco::TEncerramento::Mensais), arq));
  const QStringList l = Linhas(arq);
  ConfereManadTeste(l);
  const QStringList i250 = Tipo(l, "I250").filter("|3101010001|");
  ASSERT_EQ(i250.size(), 2);
  EXPECT_TRUE(i250[0].endsWith("|3101010001|1000,00|C")) << i250[0].toStdString();
  EXPECT_TRUE(i250[1].endsWith("|3101010001|300,00|C")) << i250[1].toStdString();
}

TEST_F(ManadTest, NoClosingGivesNoResultBalance) {
  Posta(3, "00001", livro::kCaixa, livro::kVendas, 1234);
  const QString arq = saida.filePath("n.TXT");
  ASSERT_TRUE(Gera(Opcoes(3, 3, manadsinco::TEncerramento::Nenhum), arq));
  const QStringList l = Linhas(arq);
  ConfereManadTeste(l);
  EXPECT_TRUE(Tipo(l, "I250").isEmpty());
  EXPECT_EQ(Tipo(l, "9900").filter("|I250|").size(), 0);
}

TEST_F(ManadTest, PayrollLinesAreCopiedCountedAndConverted) {
  Posta(1, "00001", livro::kCaixa, livro::kVendas, 100);
  {
    TZrTable pc;
    ASSERT_TRUE(AbreArquivo(pc, "CGPC", livro::kEmpresa, livro::kAno, {}, false, false, true));
    ASSERT_TRUE(pc.LocalizaChave({livro::kCaixa}));
    pc.Edit();
    pc.FieldByName("ACESSO")->SetAsString("123");
    pc.FieldByName("AUXILIAR")->SetAsString("45678");
    pc.Post();
  }
  const QString folha = saida.filePath("folha.txt");
  QFile f(folha);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("0000|FOLHA\r\nK001|0\r\nk050|x\r\nK050|A|B\r\nK200|1|12345678\r\nK200|2|99999999\r\nK990|5\r\n");
  f.close();
  TOpcoesManad o = Opcoes(1, 1, manadsinco::TEncerramento::Nenhum);
  o.ArquivoFolha = folha;
  o.ConverterK200 = true;
  const QString arq = saida.filePath("k.TXT");
  ASSERT_TRUE(Gera(o, arq)) << mensagens.join(';').toStdString();
  const QStringList l = Linhas(arq);
  ConfereManadTeste(l);
  EXPECT_TRUE(l.contains("K200|1|" + livro::kCaixa));
  EXPECT_TRUE(l.contains("K200|2|99999999"));
  EXPECT_FALSE(l.contains("k050|x"));
  EXPECT_TRUE(l.contains("9900|K200|2"));
}

// Failures leave the chosen name as it was: no partial file looks finished.
TEST_F(ManadTest, FailuresLeaveNoFinishedFile) {
  Posta(1, "00001", livro::kCaixa, livro::kVendas, 100);
  const QString arq = saida.filePath("f.TXT");
  struct TCaso {
    const char* nome;
    std::function<void(TOpcoesManad&)> muda;
  };
  const QString folha = saida.filePath("ruim.txt");
  ASSERT_FALSE(platform::os::TreeDataRoot().isEmpty());
  const QString atalhoNaArvore = QDir(platform::os::TreeDataRoot()).filePath("atalho.txt");
  QFile f(folha);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("K001|0\r\nK999|1\r\n");
  f.close();
  const TCaso casos[] = {
      {"responsavel ausente", [](TOpcoesManad& o) { o.Responsavel = "0099"; }},
      {"contabilista ausente", [](TOpcoesManad& o) { o.Contabilista = "0098"; }},
      {"folha inexistente",
       [this](TOpcoesManad& o) { o.ArquivoFolha = saida.filePath("nada.txt"); }},
      {"registro K desconhecido", [folha](TOpcoesManad& o) { o.ArquivoFolha = folha; }},
      // A link planted at the payroll's name in the office's tree is refused, never read
      // through; the user's own link elsewhere leads to the file, as in any program.
      {"folha por atalho na arvore",
       [&](TOpcoesManad& o) { o.ArquivoFolha = atalhoNaArvore; }},
      {"folha por atalho do usuario",
       [this](TOpcoesManad& o) { o.ArquivoFolha = saida.filePath("atalho.txt"); }},
  };
  ASSERT_TRUE(QFile::link(folha, atalhoNaArvore));
  ASSERT_TRUE(QFile::link(folha, saida.filePath("atalho.txt")));
  for (const TCaso& c : casos) {
    QFile antigo(arq);
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.write("ANTIGO");
    antigo.close();
    TOpcoesManad o = Opcoes(1, 1, manadsinco::TEncerramento::Nenhum);
    c.muda(o);
    EXPECT_FALSE(Gera(o, arq)) << c.nome;
    QFile ver(arq);
    ASSERT_TRUE(ver.open(QIODevice::ReadOnly));
    EXPECT_EQ(ver.readAll(), "ANTIGO") << c.nome;
    EXPECT_EQ(QDir(saida.path()).entryList({"f.TXT*", "*.tmp"}, QDir::Files), QStringList{"f.TXT"}) << c.nome;
  }
  EXPECT_EQ(mensagens.filter("Arquivo MANAD inválido: linha 2").size(), 2)
      << mensagens.join(';').toStdString();
  EXPECT_EQ(mensagens.filter("Arquivo não encontrado!").size(), 1)
      << mensagens.join(';').toStdString();
  EXPECT_EQ(mensagens.filter("atalho (link simbólico)").size(), 1)
      << mensagens.join(';').toStdString();
}

// A code the registers lack is refused with the code named, before anything is written: no
// step starts, the file is not made, and the run does not report success.
TEST_F(ManadTest, AnUnknownCodeIsRefusedByNameBeforeAnythingIsWritten) {
  const QString arq = saida.filePath("novo.TXT");
  struct TCaso {
    std::function<void(TOpcoesManad&)> muda;
    QString texto;
  };
  const TCaso casos[] = {
      {[](TOpcoesManad& o) { o.Contabilista = "0098"; },
       "O contabilista 0098 não está no cadastro de responsáveis."},
      {[](TOpcoesManad& o) { o.Responsavel = "0099"; },
       "O técnico responsável 0099 não está no cadastro de responsáveis."},
      {[](TOpcoesManad& o) { o.Empresa = "0097"; },
       "A empresa 0097 não está no cadastro de empresas."},
  };
  for (const TCaso& c : casos) {
    SCOPED_TRACE(c.texto.toStdString());
    TOpcoesManad o = Opcoes(1, 1, manadsinco::TEncerramento::Nenhum);
    c.muda(o);
    QStringList vistas;
    int passos = 0;
    TAvisosGeracao a;
    a.Mensagem = [&vistas](const QString& titulo, const QString& t) { vistas << titulo + ": " + t; };
    a.Passo = [&passos](int, TEstadoPasso) { ++passos; };
    TGeradorManad g(o, a);
    EXPECT_FALSE(g.Gera(arq));
    EXPECT_EQ(passos, 0);
    EXPECT_EQ(g.LinhasEscritas(), 0);
    EXPECT_FALSE(QFile::exists(arq));
    ASSERT_EQ(vistas.size(), 1) << vistas.join(';').toStdString();
    EXPECT_TRUE(vistas[0].startsWith("Atenção!: " + c.texto)) << vistas[0].toStdString();
  }
}

}  // namespace

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>

#include "govfiles/manad_form.h"
#include "platform/ui/scoped_responder.h"
#include "uikit/comboedit.h"

namespace {

namespace ui = platform::ui;

void CapturaManadTeste(QWidget& w, const char* nome) {
  const QString pasta = qEnvironmentVariable("ORB_CAPTURA");
  if (pasta.isEmpty()) return;
  QDir().mkpath(pasta);
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  EXPECT_TRUE(w.grab().save(pasta + "/" + nome + ".png"));
}

TEST_F(ManadTest, DialogGeneratesTheFileAndCaptures) {
  Posta(3, "00001", livro::kCaixa, livro::kVendas, 12345);
  AtivaEmpresaDoLivro();
  ui::ScopedResponder r([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
  TfrmArqDigINSS f;
  f.show();
  QApplication::processEvents();
  EXPECT_EQ(f.cmbEmp->currentText().left(4), livro::kEmpresa);
  EXPECT_FALSE(f.cmbEmp->isEnabled());
  EXPECT_EQ(f.CmbAnoEmp->currentText(), livro::kAno);
  f.cmbEdtCont->setText("0001");
  f.cmbEdtContExit();
  f.cmbEdtResp->setText("0002");
  f.cmbEdtRespExit();
  EXPECT_EQ(f.lblNomeCont->text(), "CONTADOR TESTE");
  CapturaManadTeste(f, "manad");
  // Cancelling the save dialog leaves the dialog ready for another try.
  r.ExpectDialog([](QDialog&) { return int(QDialog::Rejected); });
  r.Expect(ui::mrOk).WithText("Falha ao criar arquivo, verifique o espaço disponível!");
  f.btnGerar->click();
  EXPECT_TRUE(f.btnGerar->isEnabled());
  const QString alvo = saida.filePath("adINSS-0001-2025.TXT");
  r.ExpectDialog([alvo](QDialog& dlg) {
    auto& fd = static_cast<QFileDialog&>(dlg);
    EXPECT_EQ(fd.windowTitle(), "Salvar arquivo digital INSS");
    fd.selectFile(alvo);
    return int(QDialog::Accepted);
  });
  f.btnGerar->click();
  EXPECT_EQ(f.lblFinal->text(), "Geração do arquivo magnético federal concluída!");
  EXPECT_FALSE(f.btnGerar->isEnabled());
  ConfereManadTeste(Linhas(alvo));
  CapturaManadTeste(f, "manad_concluido");
}

// The dialog tells an unknown accountant by its code before asking where to save, and stays
// ready on its first page for another code; the name of a code typed before goes with it.
TEST_F(ManadTest, DialogRefusesAnUnknownAccountantBeforeTheSaveDialog) {
  Posta(3, "00001", livro::kCaixa, livro::kVendas, 12345);
  AtivaEmpresaDoLivro();
  ui::ScopedResponder r([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
  TfrmArqDigINSS f;
  f.show();
  QApplication::processEvents();
  f.cmbEdtCont->setText("0001");
  f.cmbEdtContExit();
  EXPECT_EQ(f.lblNomeCont->text(), "CONTADOR TESTE");
  f.cmbEdtCont->setText("0098");
  r.Expect(ui::mrOk)
      .WithCaption("Atenção!")
      .WithText("O contabilista 0098 não está no cadastro de responsáveis.");
  f.cmbEdtContExit();
  EXPECT_EQ(r.Pending(), 0);
  EXPECT_EQ(f.lblNomeCont->text(), "");
  f.cmbEdtResp->setText("0002");
  f.cmbEdtRespExit();
  r.Expect(ui::mrOk)
      .WithCaption("Atenção!")
      .WithTextContaining("O contabilista 0098 não está no cadastro de responsáveis.");
  f.btnGerar->click();
  EXPECT_EQ(r.Pending(), 0);
  EXPECT_TRUE(f.btnGerar->isEnabled());
  EXPECT_EQ(f.pgcPaginas->currentIndex(), 0);
  EXPECT_EQ(f.focusWidget(), f.cmbEdtCont);
  EXPECT_TRUE(f.lblFinal->text().isEmpty());
  EXPECT_TRUE(QDir(saida.path()).entryList({"adINSS*"}, QDir::Files).isEmpty());
}

// Typed as a typist does: an unknown accountant is told by its code when it is left, and the
// code typed next replaces it; a person who is no accountant is told too. At Gerar a refused
// code is named before the missing responsible.
TEST_F(ManadTest, AnUnknownAccountantIsToldWhenLeftAndAtGerar) {
  Posta(3, "00001", livro::kCaixa, livro::kVendas, 12345);
  AtivaEmpresaDoLivro();
  ui::ScopedResponder r([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
  TfrmArqDigINSS f;
  f.show();
  QApplication::setActiveWindow(&f);
  QApplication::processEvents();
  f.cmbEdtCont->clear();
  f.cmbEdtCont->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(f.cmbEdtCont, "9999");
  r.Expect(ui::mrOk).WithText("O contabilista 9999 não está no cadastro de responsáveis.");
  QTest::keyClick(f.cmbEdtCont, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(r.Pending(), 0);
  EXPECT_EQ(QApplication::focusWidget(), f.cmbEdtCont);
  QTest::keyClicks(QApplication::focusWidget(), "0002");
  EXPECT_EQ(f.cmbEdtCont->text(), "0002");
  r.Expect(ui::mrOk).WithText(
      "0002 - RESPONSAVEL|TESTE não está marcado como contabilista no cadastro de responsáveis.");
  QTest::keyClick(f.cmbEdtCont, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(r.Pending(), 0);
  EXPECT_EQ(QApplication::focusWidget(), f.cmbEdtCont);
  QTest::keyClicks(QApplication::focusWidget(), "9999");
  r.Expect(ui::mrOk).WithText("O contabilista 9999 não está no cadastro de responsáveis.");
  f.cmbEdtContExit();
  r.Expect(ui::mrOk).WithText("O contabilista 9999 não está no cadastro de responsáveis.");
  f.btnGerar->click();
  QApplication::processEvents();
  EXPECT_EQ(r.Pending(), 0);
  EXPECT_EQ(QApplication::focusWidget(), f.cmbEdtCont);
  EXPECT_EQ(f.pgcPaginas->currentIndex(), 0);
  QTest::keyClicks(QApplication::focusWidget(), "0001");
  QTest::keyClick(f.cmbEdtCont, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(f.lblNomeCont->text(), "CONTADOR TESTE");
  r.Expect(ui::mrOk).WithText("É necessário especificar o contabilista e o responsável!");
  f.btnGerar->click();
  EXPECT_EQ(r.Pending(), 0);
  EXPECT_EQ(QApplication::focusWidget(), f.cmbEdtResp);
}

// The government-file windows list the companies to choose from; the program's active company
// is not theirs to change. An active company missing from their list (removed from the
// register by another station) and a company chosen there leave the whole context as it was:
// code, name, year and chart rules together, never the code alone.
TEST_F(ManadTest, TheGovernmentFileWindowsLeaveTheActiveCompanyAsItWas) {
  AtivaEmpresaDoLivro();
  EmpresaAtual = "0099";
  NomeEmpresaAtual = "EMPRESA REMOVIDA LTDA";
  AnoAtual = "2024";
  PlanoGeralAtual = "001";
  auto contexto = [] {
    return std::make_tuple(EmpresaAtual, NomeEmpresaAtual, AnoAtual, PlanoGeralAtual,
                           NumGrausAtual, MascaraConta, DigitosGrau, ZerosDireita, ZeroEGrau,
                           PontoNoGrau);
  };
  const auto antes = contexto();
  const std::pair<const char*, std::function<std::unique_ptr<QDialog>()>> janelas[] = {
      {"SPED ECD", [] { return std::make_unique<TfrmArqDigSPED>(); }},
      {"FCONT", [] { return std::make_unique<TfrmArqDigFCONT>(); }},
      {"MANAD", [] { return std::make_unique<TfrmArqDigINSS>(); }},
      {"SINCO", [] { return std::make_unique<TfrmArqMagFer>(TModoSinco::AMF); }},
  };
  ui::ScopedResponder r([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
  for (const auto& [nome, cria] : janelas) {
    SCOPED_TRACE(nome);
    const std::unique_ptr<QDialog> f = cria();
    f->show();
    QApplication::processEvents();
    auto* ativa = f->findChild<QRadioButton*>("rdEmpAt");
    auto* seleciona = f->findChild<QRadioButton*>("rdSelEmp");
    auto* lista = f->findChild<QComboBox*>("cmbEmp");
    ASSERT_TRUE(ativa && seleciona && lista);
    EXPECT_TRUE(seleciona->isChecked());
    EXPECT_FALSE(ativa->isEnabled());
    EXPECT_TRUE(lista->isEnabled());
    EXPECT_TRUE(contexto() == antes);
    // The company of the books chosen in the window: the file's, not the program's.
    lista->setFocus();
    QTest::keyClick(lista, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(lista->currentText().left(4), livro::kEmpresa);
    EXPECT_TRUE(contexto() == antes);
    f->close();
    EXPECT_TRUE(contexto() == antes);
  }
}

}  // namespace
