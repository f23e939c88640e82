// The general settings window: each page read from and saved to layout.ini, the UFIR index
// in CGCG and its look-up, the wallpaper files of the program folder, the assistant list, the
// station page with the first-start folder checks, and the LALUR percentages.
#include <gtest/gtest.h>

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "core/assinatura.h"
#include "core/dmmain.h"
#include "janelas/config.h"
#include "janelas/configestacoes.h"
#include "janelas/mainwindow.h"
#include "janelas/padraoconf2.h"
#include "janelas/padroes.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/ui/scoped_responder.h"
#include "tests/common/atalhos.h"
#include "tests/core/dadostemp_shell.h"
#include "uikit/calcedit.h"
#include "uikit/comboedit.h"
#include "uikit/fileedit.h"
#include "uikit/kitdbgrid.h"
#include "uikit/mdibackdrop.h"

namespace {

using platform::ui::ScopedResponder;

QByteArray Conteudo(const QString& arquivo) {
  QFile f(arquivo);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Escreve(const QString& arquivo, const QByteArray& bytes) {
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Rows a table shows (deleted rows of a dBASE file stay in its record count).
int ConfigLinhas(TDataSet& t) {
  int n = 0;
  for (t.First(); !t.Eof(); t.Next()) ++n;
  return n;
}

class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ORB_REQUER_CATALOGO(d);
    AgenteHabilitado = false;
    AgenteNome.clear();
    ComImagemFundo = false;
  }
  QString Programa(const char* nome) const { return QDir(d.programa).filePath(nome); }
  QStringList Fundos() const {
    return QDir(d.programa).entryList({"fundo.*"}, QDir::Files, QDir::Name);
  }
  void Indice(const QString& codigo, const QString& nome) {
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "CGMI", "", "", "", false, false, true));
    t.Append();
    t.FieldByName("CODIGO")->SetAsString(codigo);
    t.FieldByName("NOME")->SetAsString(nome);
    t.Post();
  }
  // The CGCG rows as "code=value".
  QStringList Cgcg() {
    TZrTable t;
    EXPECT_TRUE(AbreArquivo(t, "CGCG", "", "", "", false, false, true));
    QStringList r;
    for (t.First(); !t.Eof(); t.Next())
      r << t.FieldByName("CODUFIR")->AsString().trimmed() + "=" +
               QString::number(t.FieldByName("VALPADUFIR")->AsFloat(), 'f', 4);
    return r;
  }

  TDadosTemp d;
};

TEST(ConfigRotinas, AssistantListItems) {
  const struct {
    bool habilitado;
    const char* nome;
    int item;
  } casos[] = {{false, "Lampada", 0}, {true, "Lampada", 1}, {true, "Papagaio", 2},
               {true, "papagaio", 2}, {true, "Mago", 0},    {true, "Robo", 0},
               {true, "xyz", 0},      {true, "", 0}};
  for (const auto& c : casos) EXPECT_EQ(ItemAssistente(c.habilitado, c.nome), c.item) << c.nome;
  EXPECT_EQ(NomeAssistente(0), "");
  EXPECT_EQ(NomeAssistente(1), "Lampada");
  EXPECT_EQ(NomeAssistente(2), "Papagaio");
  EXPECT_EQ(NomeAssistente(7), "");
}

TEST_F(ConfigTest, DeletesWallpaperFilesByExtension) {
  const struct {
    const char* extensoes;
    QStringList ficam;
  } casos[] = {{"Bmp", {"fundo.jpg"}},
               {"Jpg", {"fundo.bmp"}},
               {"BmpJpg", {}},
               {"", {"fundo.bmp", "fundo.jpg"}}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.extensoes);
    Escreve(Programa("fundo.jpg"), "j");
    Escreve(Programa("fundo.bmp"), "b");
    EXPECT_TRUE(ApagaImagensFundo(c.extensoes));
    EXPECT_EQ(Fundos(), c.ficam);
  }
  EXPECT_TRUE(ApagaImagensFundo("BmpJpg"));  // nothing there: nothing to fail
}

TEST_F(ConfigTest, InstallsTheChosenPictureAsTheOnlyWallpaper) {
  QTemporaryDir fora;
  const QString jpg = fora.filePath("Praia Azul.JPG"), bmp = fora.filePath("mapa.bmp");
  Escreve(jpg, "novo jpg");
  Escreve(bmp, "novo bmp");
  Escreve(fora.filePath("foto.png"), "png");
  const struct {
    const char* caso;
    QString imagem;
    bool ok;
    QStringList ficam;
    QByteArray bytes;  // of the file that stays (the first)
  } casos[] = {
      {"jpg from elsewhere", jpg, true, {"fundo.jpg"}, "novo jpg"},
      {"bmp from elsewhere", bmp, true, {"fundo.bmp"}, "novo bmp"},
      {"the program's own jpg", Programa("fundo.jpg"), true, {"fundo.jpg"}, "velho jpg"},
      {"the program's own bmp", Programa("fundo.bmp"), true, {"fundo.bmp"}, "velho bmp"},
      {"another kind", fora.filePath("foto.png"), false, {"fundo.bmp", "fundo.jpg"}, "velho bmp"},
      {"missing", fora.filePath("nada.jpg"), false, {"fundo.bmp", "fundo.jpg"}, "velho bmp"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    Escreve(Programa("fundo.jpg"), "velho jpg");
    Escreve(Programa("fundo.bmp"), "velho bmp");
    EXPECT_EQ(InstalaImagemFundo(c.imagem), c.ok);
    ASSERT_EQ(Fundos(), c.ficam);
    EXPECT_EQ(Conteudo(Programa(c.ficam.first().toLatin1())), c.bytes);
  }
  EXPECT_EQ(Conteudo(jpg), "novo jpg");  // the chosen picture stays where it was
}

TEST_F(ConfigTest, OpensOnPageGeralWithTheStoredSettings) {
  AgenteHabilitado = true;
  AgenteNome = "Mago";  // not in the list: shown as the first item, and kept
  Escreve(Programa("fundo.bmp"), "b");
  ComImagemFundo = true;
  TfrmConfig w;
  ASSERT_TRUE(w.Aberto());
  EXPECT_EQ(w.pgcConfig->currentWidget(), w.shtGeral);
  EXPECT_EQ(w.windowTitle(), "Configurações gerais");
  EXPECT_EQ(w.cmbAssistente->currentIndex(), 0);
  EXPECT_EQ(w.cmbAssistente->count(), 3);
  EXPECT_EQ(AgenteNome, "Mago");
  EXPECT_TRUE(AgenteHabilitado);
  EXPECT_TRUE(w.rdbComFundo->isChecked());
  EXPECT_EQ(w.edtImagem->FileName(), QDir::toNativeSeparators(Programa("fundo.bmp")));
  EXPECT_TRUE(w.edtImagem->isEnabled());
  EXPECT_TRUE(w.edtCodUfir->Text().trimmed().isEmpty());
  EXPECT_TRUE(w.PastaPrograma.endsWith('/'));

  // Choosing from the list sets the globals the main window saves.
  w.cmbAssistente->setCurrentIndex(2);
  EXPECT_EQ(AgenteNome, "Papagaio");
  EXPECT_TRUE(AgenteHabilitado);
  w.cmbAssistente->setCurrentIndex(0);
  EXPECT_EQ(AgenteNome, "");
  EXPECT_FALSE(AgenteHabilitado);
  w.rdbSemFundo->click();
  EXPECT_FALSE(ComImagemFundo);
  EXPECT_FALSE(w.edtImagem->isEnabled());
  EXPECT_FALSE(w.ckbCentro->isEnabled());
}

TEST_F(ConfigTest, GeralStoresTheUfirCodeOnlyWithACode) {
  Indice("001", "UFIR");
  Indice("002", "IGPM");
  {
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "CGMV", "", "", "", false, false, true));
    t.Append();
    t.FieldByName("CODIGO")->SetAsString("002");
    t.FieldByName("DATA")->SetAsDate(QDate(2000, 1, 1));
    t.FieldByName("VALOR")->SetAsFloat(1.0641);
    t.Post();
  }
  TfrmConfig w;
  ASSERT_TRUE(w.Aberto());
  w.show();
  {
    // F2 on the code: the quick look-up of the index table.
    ScopedResponder respostas;
    respostas.ExpectDialog([](QDialog& dlg) {
      auto& c = dynamic_cast<TfrmPadraoConF2&>(dlg);
      c.show();
      EXPECT_EQ(c.windowTitle(), "Consulta rápida do cadastro de índices");
      c.Fonte()->DataSet()->Last();
      c.mnuSelecionaClick();
      return c.result();
    });
    w.edtCodUfir->setFocus();
    QTest::keyClick(w.edtCodUfir, Qt::Key_F2);
  }
  EXPECT_EQ(w.edtCodUfir->Text().trimmed(), "002");

  const struct {
    const char* codigo;
    double valor;
    QStringList cgcg;
  } casos[] = {
      {"000", 5.5, {}},                // no code: nothing stored
      {"2", 0.91234, {"002=0.9123"}},  // padded to three digits
      {"", 7.0, {"002=0.9123"}},       // no code: the stored pair stays
      {"1", 1.5, {"001=1.5000"}},      // one record, rewritten
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.codigo);
    w.edtCodUfir->SetText(c.codigo);
    w.calcValorUfir->SetValue(c.valor);
    QTest::mouseClick(w.bbtnAplicar, Qt::LeftButton);
    EXPECT_EQ(Cgcg(), c.cgcg);
  }
  // The value shown again is the stored one once a code-less apply discarded the typing.
  EXPECT_EQ(w.edtCodUfir->Text().trimmed(), "001");
  EXPECT_DOUBLE_EQ(ValorUFIR(QDate(2001, 1, 1)), 1.5);  // 001 has no values
  w.edtCodUfir->SetText("002");
  QTest::mouseClick(w.bbtnAplicar, Qt::LeftButton);
  EXPECT_DOUBLE_EQ(ValorUFIR(QDate(2001, 1, 1)), 1.0641);
}

TEST_F(ConfigTest, GeralAppliesOrRemovesTheWallpaper) {
  QTemporaryDir fora;
  const QString jpg = fora.filePath("foto.jpg");
  QImage img(8, 8, QImage::Format_RGB32);
  img.fill(Qt::darkGreen);
  ASSERT_TRUE(img.save(jpg, "JPG"));
  Escreve(Programa("fundo.bmp"), "b");
  ComImagemFundo = true;
  TfrmConfig w;
  w.show();
  w.edtImagem->SetText(jpg);
  QTest::mouseClick(w.bbtnAplicar, Qt::LeftButton);
  EXPECT_EQ(Fundos(), QStringList{"fundo.jpg"});
  EXPECT_EQ(Conteudo(Programa("fundo.jpg")), Conteudo(jpg));
  EXPECT_TRUE(ComImagemFundo);
  // Applying again with the installed picture keeps it whole.
  EXPECT_EQ(w.edtImagem->FileName(), QDir::toNativeSeparators(Programa("fundo.jpg")));
  QTest::mouseClick(w.bbtnAplicar, Qt::LeftButton);
  EXPECT_EQ(Conteudo(Programa("fundo.jpg")), Conteudo(jpg));

  // No picture named: the files stay, and nothing is asked.
  w.edtImagem->SetText("");
  QTest::mouseClick(w.bbtnAplicar, Qt::LeftButton);
  EXPECT_EQ(Fundos(), QStringList{"fundo.jpg"});

  w.edtImagem->SetText(fora.filePath("nada.jpg"));
  {
    ScopedResponder respostas;
    respostas.Expect(platform::ui::mrOk).WithTextContaining("Selecione uma imagem");
    QTest::mouseClick(w.bbtnAplicar, Qt::LeftButton);
  }
  EXPECT_EQ(Fundos(), QStringList{"fundo.jpg"});

  w.rdbSemFundo->click();
  QTest::mouseClick(w.bbtnAplicar, Qt::LeftButton);
  EXPECT_TRUE(Fundos().isEmpty());
  EXPECT_FALSE(ComImagemFundo);
}

TEST_F(ConfigTest, GeralPreviewsTheWallpaperOnTheMainWindow) {
  QTemporaryDir fora;
  const QString jpg = fora.filePath("foto.jpg");
  QImage img(40, 30, QImage::Format_RGB32);
  img.fill(Qt::blue);
  if (!img.save(jpg, "JPG")) GTEST_SKIP() << "no JPEG writer";
  TdmMain dm;
  TfrmTorvik principal;
  TMdiBackdrop* fundo = principal.imgFundo;
  TfrmConfig w;
  w.rdbComFundo->click();
  w.edtImagemEscolhida(jpg);  // what choosing the file in the picture dialog does
  EXPECT_EQ(fundo->Picture().size(), QSize(40, 30));
  EXPECT_TRUE(fundo->Enabled());
  w.ckbCentro->click();
  EXPECT_EQ(fundo->Mode(), wpCenter);
  w.ckbInteiro->click();
  EXPECT_EQ(fundo->Mode(), wpStretch);
  EXPECT_FALSE(w.ckbCentro->isChecked());
  w.ckbInteiro->click();  // unchecking changes nothing
  EXPECT_EQ(fundo->Mode(), wpStretch);
  w.ckbCentro->click();
  w.edtImagem->SetText(jpg);
  QTest::mouseClick(w.bbtnAplicar, Qt::LeftButton);
  EXPECT_EQ(Fundos(), QStringList{"fundo.jpg"});
  EXPECT_TRUE(fundo->Enabled());
  EXPECT_EQ(fundo->Mode(), wpCenter);
  w.rdbSemFundo->click();
  QTest::mouseClick(w.bbtnAplicar, Qt::LeftButton);
  EXPECT_FALSE(fundo->Enabled());
  // The main window keeps the choice in layout.ini when it closes.
  principal.GravaLayout();
  EXPECT_FALSE(LeConfigLayout().ImgFundo);
}

// The page shows the kind the entries follow: only "0" (or nothing) updates at once.
TEST_F(ConfigTest, LancamentosShowsAndWritesTheUpdateKind) {
  const struct {
    const char* gravado;  // nullptr: no key
    int item;
  } casos[] = {{nullptr, 0}, {"0", 0}, {"", 0}, {"1", 1}, {"x", 1}, {"5", 1}, {"00", 1}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.gravado ? c.gravado : "(none)");
    QFile::remove(ArquivoLayoutIni());
    if (c.gravado) {
      ASSERT_TRUE(GravaLayoutTexto("LANCAMENTOS", "Atualizacao", c.gravado));
    }
    TfrmConfig w;
    w.pgcConfig->setCurrentWidget(w.shtLancamentos);
    EXPECT_EQ(w.rdgAtualizacao->checkedId(), c.item);
    w.rdgAtualizacao->button(1 - c.item)->setChecked(true);
    QTest::mouseClick(w.bbtnAplicar, Qt::LeftButton);
    EXPECT_EQ(LeIni(ArquivoLayoutIni(), "LANCAMENTOS", "Atualizacao"), QString::number(1 - c.item));
  }
}

TEST_F(ConfigTest, EncerramentoShowsAndWritesTheSixReports) {
  ASSERT_TRUE(GravaLayoutLogico("ENCERRAMENTO", "REL2", true));
  ASSERT_TRUE(GravaLayoutLogico("ENCERRAMENTO", "REL5", true));
  TfrmConfig w;
  w.pgcConfig->setCurrentWidget(w.shtEncerramento);
  const bool esperado[6] = {false, true, false, false, true, false};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(w.ckb[i]->isChecked(), esperado[i]) << i;
  EXPECT_EQ(w.ckb[0]->text(), "Diário");
  EXPECT_EQ(w.ckb[5]->text(), "Plano de Contas");
  w.ckb[0]->setChecked(true);
  w.ckb[1]->setChecked(false);
  QTest::mouseClick(w.bbtnAplicar, Qt::LeftButton);
  const char* gravado[6] = {"1", "0", "0", "0", "1", "0"};
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(LeIni(ArquivoLayoutIni(), "ENCERRAMENTO", QString("REL%1").arg(i + 1)), gravado[i]);
  const TConfigLayout l = LeConfigLayout();
  EXPECT_TRUE(l.Rel[0]);
  EXPECT_FALSE(l.Rel[1]);
}

TEST_F(ConfigTest, EstacaoShowsTheStationType) {
  const QString servidor = QDir(d.geral).filePath("CONTABIL");  // <tmp>/ORBALISTRA/CONTABIL
  const struct {
    const char* estacao;  // nullptr: no key
    bool server, client;
    const char* painel;
    bool habilitado;
  } casos[] = {{nullptr, true, false, "Server", false},
               {"Server", true, false, "Server", false},
               {"Client", false, true, "Client", true},
               {"Outro", false, false, "", false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.estacao ? c.estacao : "(none)");
    QFile::remove(ArquivoLayoutIni());
    ASSERT_TRUE(GravaLayoutTexto("SISTEMA", "Dados", servidor));
    if (c.estacao) {
      ASSERT_TRUE(GravaLayoutTexto("SISTEMA", "Estação", c.estacao));
    }
    TfrmConfig w;
    w.pgcConfig->setCurrentWidget(w.shtEstacao);
    EXPECT_EQ(w.rdbServer->isChecked(), c.server);
    EXPECT_EQ(w.rdbClient->isChecked(), c.client);
    EXPECT_EQ(w.pnlEstacao->text(), c.painel);
    EXPECT_EQ(w.edtDiretorio->isEnabled(), c.habilitado);
    if (c.client) {
      EXPECT_EQ(w.edtDiretorio->text(), QDir::toNativeSeparators(servidor));
    }
    w.rdbServer->click();
    EXPECT_EQ(w.pnlEstacao->text(), "Server");
    EXPECT_EQ(w.edtDiretorio->text(), QDir::toNativeSeparators(PastaDadosServidor()));
    w.rdbClient->click();
    EXPECT_EQ(w.edtDiretorio->text(), QDir::toNativeSeparators(servidor));
    EXPECT_TRUE(w.edtDiretorio->isEnabled());
  }
}

TEST_F(ConfigTest, EstacaoAppliesWithTheFirstStartChecksAndEndsTheProgram) {
  const QString servidor = QDir(d.geral).filePath("CONTABIL");
  ASSERT_TRUE(QDir().mkpath(servidor));
  ASSERT_TRUE(GravaLayoutTexto("SISTEMA", "Dados", d.dados));
  const QByteArray antes = Conteudo(ArquivoLayoutIni());
  TfrmConfig w;
  int finalizado = 0;
  w.FinalizaSistema = [&] { ++finalizado; };
  w.show();
  w.pgcConfig->setCurrentWidget(w.shtEstacao);
  w.rdbClient->click();
  const struct {
    QString pasta;
    const char* mensagem;
  } recusas[] = {
      {"", "Caminho da estação servidora não foi informado !"},
      {QDir(d.geral).filePath("../CONTABIL"), "Diretório informado está incorreto."},
      {QDir(d.geral).filePath("NAOHA"), "Caminho especificado não é válido."},
  };
  for (const auto& r : recusas) {
    SCOPED_TRACE(r.mensagem);
    w.edtDiretorio->setText(r.pasta);
    ScopedResponder respostas;
    respostas.Expect(platform::ui::mrOk).WithCaption("Atenção !").WithTextContaining(r.mensagem);
    QTest::mouseClick(w.bbtnAplicar, Qt::LeftButton);
  }
  const QString pergunta = "Deseja finalizar o sistema agora ?";
  w.edtDiretorio->setText(servidor);
  {
    ScopedResponder respostas;
    respostas.Expect(platform::ui::IDNO).WithCaption("Atenção !").WithTextContaining(pergunta);
    QTest::mouseClick(w.bbtnAplicar, Qt::LeftButton);
  }
  EXPECT_EQ(Conteudo(ArquivoLayoutIni()), antes);
  EXPECT_EQ(finalizado, 0);
  EXPECT_TRUE(w.isVisible());
  {
    ScopedResponder respostas;
    respostas.Expect(platform::ui::IDYES).WithTextContaining(pergunta);
    QTest::mouseClick(w.bbtnAplicar, Qt::LeftButton);
  }
  EXPECT_EQ(LeLayoutTexto("SISTEMA", "Estação"), "Client");
  EXPECT_EQ(LeLayoutTexto("SISTEMA", "Dados"), servidor);
  EXPECT_EQ(finalizado, 1);
  EXPECT_FALSE(w.isVisible());
}

TEST_F(ConfigTest, LalurListsAddsAndDeletesPercentages) {
  {
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "GEPL", "", "", "", true, false, true));
    t.Append();
    t.FieldByName("DATA")->SetAsDate(QDate(1995, 1, 1));
    t.FieldByName("PERCCOMP")->SetAsFloat(30);
    t.Post();
  }
  {
    TfrmConfig w;
    EXPECT_FALSE(w.mnuIncluir->isEnabled());  // no percentage form in this program
    EXPECT_TRUE(w.mnuExcluir->isEnabled());
  }
  TfrmConfig::CriaFormPercLalur = [] { return new QDialog; };
  TfrmConfig w;
  w.show();
  w.pgcConfig->setCurrentWidget(w.shtLalur);
  EXPECT_FALSE(w.bbtnAplicar->isEnabled());
  {
    ScopedResponder respostas;
    respostas.ExpectDialog([&](QDialog&) {
      EXPECT_EQ(DataSourceAtual, w.dsPercLalur);
      TDataSet* t = DataSourceAtual->DataSet();
      EXPECT_EQ(t->State(), dsInsert);
      t->FieldByName("DATA")->SetAsDate(QDate(2009, 1, 1));
      t->FieldByName("PERCCOMP")->SetAsFloat(25);
      t->Post();
      return int(QDialog::Accepted);
    });
    w.mnuIncluir->trigger();
  }
  EXPECT_EQ(ConfigLinhas(*w.tabPercLalur), 2);
  {
    // A form closed without posting leaves nothing behind.
    ScopedResponder respostas;
    respostas.ExpectDialog([](QDialog&) { return int(QDialog::Rejected); });
    w.mnuAlterar->trigger();
  }
  EXPECT_EQ(w.tabPercLalur->State(), dsBrowse);
  for (int resposta : {int(platform::ui::mrNo), int(platform::ui::mrYes)}) {
    ScopedResponder respostas;
    respostas.Expect(resposta)
        .WithCaption("Confirmação !")
        .WithText("Confirma a exclusão ?")
        .WithDefault(platform::ui::mrNo);
    w.mnuExcluir->trigger();
  }
  EXPECT_EQ(ConfigLinhas(*w.tabPercLalur), 1);
  TfrmConfig::CriaFormPercLalur = nullptr;
}

// Every page by its Alt+letter, with the focus in one of its fields: the keys typed next land
// on the page shown. No two captions on show share a letter.
TEST_F(ConfigTest, EachPageByItsLetterWithTheFocusInIt) {
  TfrmConfig w;
  ScopedResponder r([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
  w.show();
  QApplication::setActiveWindow(&w);
  QCoreApplication::processEvents();
  EXPECT_EQ(atalhos::Conflitos(&w), QStringList());
  const struct {
    Qt::Key tecla;
    QWidget* pagina;
  } casos[] = {{Qt::Key_L, w.shtLancamentos}, {Qt::Key_E, w.shtEncerramento},
               {Qt::Key_T, w.shtEstacao},     {Qt::Key_U, w.shtLalur},
               {Qt::Key_G, w.shtGeral}};
  for (const auto& c : casos) {
    SCOPED_TRACE(QKeySequence(c.tecla).toString().toStdString());
    QWidget* foco = QApplication::focusWidget();
    QTest::keyClick(foco ? foco : &w, c.tecla, Qt::AltModifier);
    EXPECT_EQ(w.pgcConfig->currentWidget(), c.pagina);
    EXPECT_TRUE(c.pagina->isAncestorOf(QApplication::focusWidget()));
  }
}

TEST_F(ConfigTest, Screenshots) {
  const QString fotos = qEnvironmentVariable("ORB_SCREENSHOT_DIR");
  if (fotos.isEmpty()) GTEST_SKIP() << "ORB_SCREENSHOT_DIR not set";
  Indice("001", "UFIR");
  ASSERT_TRUE(GravaLayoutTexto("SISTEMA", "Estação", "Client"));
  ASSERT_TRUE(GravaLayoutTexto("SISTEMA", "Dados", d.dados));
  ASSERT_TRUE(GravaLayoutLogico("ENCERRAMENTO", "REL1", true));
  {
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "GEPL", "", "", "", true, false, true));
    for (int ano : {1995, 2005}) {
      t.Append();
      t.FieldByName("DATA")->SetAsDate(QDate(ano, 1, 1));
      t.FieldByName("PERCCOMP")->SetAsFloat(30);
      t.Post();
    }
  }
  TfrmConfig w;
  w.edtCodUfir->SetText("001");
  w.calcValorUfir->SetValue(0.8287);
  w.show();
  const char* nomes[] = {"geral", "lancamentos", "encerramento", "estacao", "lalur"};
  for (int i = 0; i < 5; ++i) {
    w.pgcConfig->setCurrentIndex(i);
    QTest::qWait(300);
    EXPECT_TRUE(w.grab().save(QDir(fotos).filePath(QString("config_%1.png").arg(nomes[i]))));
  }
}

}  // namespace
