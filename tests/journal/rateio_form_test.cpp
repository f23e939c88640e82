// The cost-centre split dialog driven by keys over a month's CGLC rows, and the question of
// the unknown reduced code.
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "journal/codred_dlg.h"
#include "journal/rateio_form.h"
#include "platform/ui/field_navigation.h"
#include "platform/ui/scoped_responder.h"
#include "tests/journal/livro_teste.h"
#include "uikit/mnemonicos.h"

using platform::ui::FieldNavigationHook;
using platform::ui::ScopedResponder;

namespace {

// One key as the user presses it on the focused widget (through the application's filters).
QWidget* Tecla(int key, const QString& texto = {}) {
  QWidget* w = QApplication::focusWidget();
  if (!w) {
    ADD_FAILURE() << "nothing has the focus";
    return nullptr;
  }
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, texto);
  QApplication::sendEvent(w, &press);
  if (QWidget* agora = QApplication::focusWidget()) {
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, texto);
    QApplication::sendEvent(agora, &release);
  }
  return QApplication::focusWidget();
}

void RateioDigita(const QString& texto) {
  for (QChar c : texto) Tecla(c.toUpper().unicode(), QString(c));
}

void RateioFormMostra(QWidget& w) {
  w.show();
  QApplication::setActiveWindow(&w);
  QCoreApplication::processEvents();
}

// With ORB_CAPTURA naming a folder, how the window looks is saved there (run under a real
// display to look at it).
void RateioFormCaptura(QWidget& w, const QString& nome) {
  const QString pasta = qEnvironmentVariable("ORB_CAPTURA");
  if (pasta.isEmpty()) return;
  QCoreApplication::processEvents();
  w.grab().save(QDir(pasta).filePath(nome + ".png"));
}

// Whether Enter moves to the next field of an ordinary window (the application's field
// navigation is in force).
bool EnterNavegaNumaJanela() {
  QWidget janela;
  auto* a = new QLineEdit(&janela);
  auto* b = new QLineEdit(&janela);
  auto* layout = new QVBoxLayout(&janela);
  layout->addWidget(a);
  layout->addWidget(b);
  RateioFormMostra(janela);
  a->setFocus();
  return Tecla(Qt::Key_Return) == b;
}

TEST(ValorDigitado, IsWholeCentsAndNeverNegative) {
  const struct {
    const char* texto;
    qint64 centavos;
  } casos[] = {
      {"12.5", 1250}, {"12,5", 1250}, {"600", 60000},   {" 0,01 ", 1},  {"0,005", 1},
      {"-5", 0},      {"-0,01", 0},   {"abc", 0},       {"", 0},        {"12,5,1", 0},
      {"1e999", 0},   {"nan", 0},     {"1000000000000", 0},  // beyond the field's width
  };
  for (const auto& c : casos)
    EXPECT_EQ(CentavosDigitados(QString::fromUtf8(c.texto)), c.centavos) << c.texto;
}

TEST(ValorDigitado, TotalText) {
  EXPECT_EQ(TextoTotalRateio(100000), "Total: 1.000,00");
  EXPECT_EQ(TextoTotalRateio(0), "Total: 0,00");
  EXPECT_EQ(TextoTotalRateio(-150), "Total: (1,50)");
}

// Entry 00001: debit CAIXA GERAL split 600 / 400, credit VENDAS split 300 / 300 / 400; rows of
// another entry and of another account of the same entry lie beside them.
class RateioForm : public TLivroTeste {
 protected:
  bool LivroCopiado() const override { return true; }
  void SetUp() override {
    TLivroTeste::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    FieldNavigationHook::Install();
    Rateio(livro::kCaixa, {{"0001", 60}, {"0002", 40}});
    Rateio(livro::kVendas, {{"0001", 30}, {"0002", 30}, {"0003", 40}});
    LinhaCC("00001", livro::kCaixa, "0001", 600, 0);
    LinhaCC("00001", livro::kCaixa, "0002", 400, 0);
    LinhaCC("00001", livro::kVendas, "0001", 0, 300);
    LinhaCC("00001", livro::kVendas, "0002", 0, 300);
    LinhaCC("00001", livro::kVendas, "0003", 0, 400);
    LinhaCC("00002", livro::kCaixa, "0001", 77, 0);
    LinhaCC("00001", livro::kBanco, "0001", 55, 0);
  }
  void TearDown() override { FieldNavigationHook::Uninstall(); }

  void LinhaCC(const QString& lanc, const QString& conta, const QString& centro, double deb,
             double cre) {
    TZrTable t;
    ASSERT_TRUE(AbreCentroCustoMes(t, livro::kEmpresa, livro::kAno, 3));
    t.Append();
    t.FieldByName(CGLC::NUMLANC)->SetAsString(lanc);
    t.FieldByName(CGLC::CONTA)->SetAsString(conta);
    t.FieldByName(CGLC::CENTCUSTO)->SetAsString(centro);
    if (deb) t.FieldByName(CGLC::VALDEB)->SetAsFloat(deb);
    if (cre) t.FieldByName(CGLC::VALCRE)->SetAsFloat(cre);
    t.Post();
  }
  static qint64 NoDisco(const QString& conta, const QString& centro) {
    const auto r = livro::LeRateio(3);
    const auto i = r.find({"00001", conta, centro});
    if (i == r.end()) return -1;
    return i->second.first + i->second.second;
  }

  std::unique_ptr<TfrmLancamentosContabeisCC> Abre(bool comCredito = true) {
    auto f = std::make_unique<TfrmLancamentosContabeisCC>(Contexto(), "00001", livro::kCaixa,
                                                          livro::kVendas);
    if (!comCredito) f->EscondePagina(false);
    RateioFormMostra(*f);
    return f;
  }
};

TEST_F(RateioForm, DebitPageAloneWithTheEntrysTotal) {
  auto mes = AbreMes();
  ScopedResponder respostas;
  respostas.ExpectDialog([](QDialog& d) {
    auto& f = dynamic_cast<TfrmLancamentosContabeisCC&>(d);
    RateioFormMostra(f);
    EXPECT_EQ(f.windowTitle(), "Lançamento por centro de custo");
    EXPECT_TRUE(f.PaginaVisivel(true));
    EXPECT_FALSE(f.PaginaVisivel(false));
    EXPECT_TRUE(f.PaginaDebitoAtual());
    EXPECT_EQ(f.lblDescD->text(), "  00001 - 1.1.01.01.0001 - CAIXA GERAL");
    EXPECT_EQ(f.lblTot->text(), "Total: 1.000,00");
    EXPECT_TRUE(f.lblTot->isVisible());
    EXPECT_FALSE(f.pnlTotCre->isVisible());
    EXPECT_EQ(f.Linhas(true), 2);
    EXPECT_EQ(QApplication::focusWidget(), f.dbPercD);
    RateioFormCaptura(f, "rateio_debito");
    f.accept();
    return f.result();
  });
  MostraRateio(nullptr, *mes, "00001", livro::kCaixa, livro::kVendas, "CAIXA GERAL",
               "VENDAS A VISTA", true, false);
  EXPECT_EQ(respostas.Pending(), 0);
}

// The split opens over the entry form inside the main window: its letters are its own, never
// the owner's menu bar's ("Aju&da" under "&DEBITO").
TEST_F(RateioForm, ItsAltLettersNeverReachTheOwnersMenuBar) {
  QMainWindow dono;
  int abertos = 0;
  for (const char* titulo : {"Aju&da", "C&adastros"}) {
    QMenu* m = dono.menuBar()->addMenu(QString::fromUtf8(titulo));
    m->addAction(QStringLiteral("item"));
    QObject::connect(m, &QMenu::aboutToShow, m, [&abertos] { ++abertos; });
  }
  dono.show();
  TfrmLancamentosContabeisCC f(Contexto(), "00001", livro::kCaixa, livro::kVendas, &dono);
  RateioFormMostra(f);
  f.pgcCC->setCurrentWidget(f.tbsCREDITO);
  QCoreApplication::processEvents();
  for (Qt::Key k : {Qt::Key_D, Qt::Key_A}) {
    QTest::keyClick(QApplication::focusWidget(), k, Qt::AltModifier);
    QCoreApplication::processEvents();
    if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
  }
  EXPECT_EQ(abertos, 0);
  EXPECT_EQ(f.pgcCC->currentWidget(), f.tbsDEBITO);
}

TEST_F(RateioForm, NoDialogWithoutAPageToShow) {
  auto mes = AbreMes();
  // No dialog is expected: one would fail the test.
  MostraRateio(nullptr, *mes, "00001", livro::kCaixa, {}, "CAIXA GERAL", {}, false, true);
}

TEST_F(RateioForm, TypedValuesAreStoredInCents) {
  const struct {
    const char* digitado;
    const char* naTela;
    qint64 gravado;
  } casos[] = {{"12.5", "12,5", 1250}, {"-5", "-5", 0}, {"abc", "abc", 0}, {"0,333", "0,333", 33}};
  for (const auto& c : casos) {
    auto f = Abre();
    f->dbPercD->selectAll();
    RateioDigita(c.digitado);
    EXPECT_EQ(f->dbPercD->text(), c.naTela);
    Tecla(Qt::Key_Down);  // leaving the row writes it
    EXPECT_EQ(f->LinhaAtual(true), 1);
    EXPECT_EQ(NoDisco(livro::kCaixa, "0001"), c.gravado) << c.digitado;
    EXPECT_EQ(f->lblTot->text(), TextoTotalRateio(c.gravado + 40000)) << c.digitado;
    f->accept();
  }
  EXPECT_EQ(livro::LeRateio(3).at({"00002", livro::kCaixa, "0001"}).first, 7700);
  EXPECT_EQ(livro::LeRateio(3).at({"00001", livro::kBanco, "0001"}).first, 5500);
}

TEST_F(RateioForm, ClosingWritesTheValueBeingTyped) {
  auto f = Abre();
  Tecla(Qt::Key_Up);  // to the credit's last row
  f->dbPercentC->selectAll();
  RateioDigita("450");
  f->bbttnOK->click();
  EXPECT_EQ(f->result(), QDialog::Accepted);
  EXPECT_EQ(NoDisco(livro::kVendas, "0003"), 45000);
  EXPECT_EQ(NoDisco(livro::kCaixa, "0001"), 60000);
}

// The page, the row and the focus after each key, from the first debit row.
TEST_F(RateioForm, ArrowsAndEnterWalkBothSidesOfTheSplit) {
  auto f = Abre();
  QWidget* ok = f->bbttnOK;
  const struct {
    int tecla;
    bool debito;
    int linha;
    QWidget* foco;
  } passos[] = {
      {Qt::Key_Up, false, 2, f->dbPercentC},     // first debit row: the credit's last
      {Qt::Key_Up, false, 1, f->dbPercentC},
      {Qt::Key_Up, false, 0, f->dbPercentC},
      {Qt::Key_Up, true, 1, f->dbPercD},         // first credit row: the debit's last
      {Qt::Key_Up, true, 0, f->dbPercD},
      {Qt::Key_Return, true, 1, f->dbPercD},
      {Qt::Key_Down, false, 0, f->dbPercentC},   // last debit row: the credit's first
      {Qt::Key_Enter, false, 1, f->dbPercentC},
      {Qt::Key_Down, false, 2, f->dbPercentC},
      {Qt::Key_Down, false, 2, ok},              // last credit row: OK
      {Qt::Key_Down, false, 2, ok},              // Down stays on OK
  };
  for (const auto& p : passos) {
    QWidget* foco = Tecla(p.tecla);
    SCOPED_TRACE(testing::Message() << "key " << p.tecla << " to row " << p.linha);
    EXPECT_EQ(f->PaginaDebitoAtual(), p.debito);
    EXPECT_EQ(f->LinhaAtual(p.debito), p.linha);
    EXPECT_EQ(foco, p.foco);
    EXPECT_EQ(f->pnlTotCre->isVisible(), !p.debito);
  }
  EXPECT_EQ(f->lblTotCre->text(), "Total: 1.000,00");
  RateioFormCaptura(*f, "rateio_credito");
  Tecla(Qt::Key_Return);  // on OK: pressed
  EXPECT_FALSE(f->isVisible());
  EXPECT_EQ(f->result(), QDialog::Accepted);
}

TEST_F(RateioForm, WithoutTheCreditTabTheDebitEndsAtOk) {
  auto f = Abre(false);
  EXPECT_EQ(Tecla(Qt::Key_Up), f->dbPercD);  // first row, nowhere to go
  EXPECT_EQ(f->LinhaAtual(true), 0);
  EXPECT_EQ(Tecla(Qt::Key_Down), f->dbPercD);
  EXPECT_EQ(Tecla(Qt::Key_Down), f->bbttnOK);
  EXPECT_TRUE(f->PaginaDebitoAtual());
}

TEST_F(RateioForm, EscClosesAndWritesThePendingValue) {
  auto f = Abre();
  f->dbPercD->selectAll();
  RateioDigita("610");
  Tecla(Qt::Key_Escape);
  EXPECT_FALSE(f->isVisible());
  EXPECT_EQ(f->result(), QDialog::Rejected);
  EXPECT_EQ(NoDisco(livro::kCaixa, "0001"), 61000);
}

TEST_F(RateioForm, AutomaticSplitIsShownNotTyped) {
  DefineRacc("S");
  auto f = Abre();
  EXPECT_TRUE(f->SomenteLeitura());
  EXPECT_TRUE(f->dbPercD->isReadOnly());
  EXPECT_TRUE(f->dbPercentC->isReadOnly());
  f->dbPercD->selectAll();
  RateioDigita("999");
  EXPECT_EQ(f->dbPercD->text(), "600,00");
  Tecla(Qt::Key_Down);
  EXPECT_EQ(f->LinhaAtual(true), 1);  // the keys still move
  f->dbPercD->setText("1");  // not even a pasted value is written
  f->dbPercD->setModified(true);
  f->accept();
  EXPECT_EQ(NoDisco(livro::kCaixa, "0001"), 60000);
  EXPECT_EQ(NoDisco(livro::kCaixa, "0002"), 40000);
}

TEST_F(RateioForm, ARowAnotherStationHoldsIsNotOverwritten) {
  TZrTable outra;
  ASSERT_TRUE(AbreCentroCustoMes(outra, livro::kEmpresa, livro::kAno, 3));
  ASSERT_TRUE(outra.LocalizaChave({"00001", livro::kCaixa, "0001"}));
  outra.Edit();  // the other station's lock
  auto f = Abre();
  f->dbPercD->selectAll();
  RateioDigita("700");
  {
    ScopedResponder respostas;
    // A refusal, told plainly: nothing to send.
    respostas.Expect(platform::ui::IDOK)
        .WithCaption("Atenção !")
        .WithText("Este registro esta sendo alterado por outro usuário neste momento.");
    Tecla(Qt::Key_Down);
  }
  EXPECT_EQ(f->CentavosDaLinha(true, 0), 60000);  // the screen shows what the disk holds
  outra.FieldByName(CGLC::VALDEB)->SetAsFloat(650);
  outra.Post();
  Tecla(Qt::Key_Up);
  EXPECT_EQ(f->dbPercD->text(), "650,00");
  f->dbPercD->selectAll();
  RateioDigita("700");
  f->accept();
  EXPECT_EQ(NoDisco(livro::kCaixa, "0001"), 70000);
}

TEST_F(RateioForm, TheFieldNavigationComesBackWhenTheDialogEnds) {
  {
    TfrmLancamentosContabeisCC f(Contexto(), "00001", livro::kCaixa, livro::kVendas);
    EXPECT_FALSE(EnterNavegaNumaJanela());  // replaced while the dialog exists
  }
  EXPECT_TRUE(EnterNavegaNumaJanela());
  TContextoMes invalido = Contexto();
  invalido.Mes = "13";
  EXPECT_THROW(TfrmLancamentosContabeisCC(invalido, "00001", livro::kCaixa, livro::kVendas),
               std::out_of_range);
  EXPECT_TRUE(EnterNavegaNumaJanela());
}

// ---- the unknown reduced code ----

class CodigoReduzido : public ::testing::Test {
 protected:
  void SetUp() override { FieldNavigationHook::Install(); }
  void TearDown() override { FieldNavigationHook::Uninstall(); }
};

TEST_F(CodigoReduzido, EachButtonIsItsAnswer) {
  using D = TfrmLancamentosContabeisDlgCodRed;
  const struct {
    QPushButton* D::*botao;
    const char* rotulo;
    int resultado;
  } casos[] = {{&D::bbtnCadatrar, "Ca&dastrar", 1},
               {&D::bbtnAssociar, "&Associar", 6},
               {&D::bbtnCancelar, "&Cancelar", 2}};
  for (const auto& c : casos) {
    ScopedResponder respostas;
    respostas
        .ExpectDialog([&](QDialog& d) {
          auto& f = dynamic_cast<D&>(d);
          EXPECT_EQ((f.*c.botao)->text(), c.rotulo);
          (f.*c.botao)->click();
          return d.result();
        })
        .WithCaption("Atenção !");
    EXPECT_EQ(PerguntaCodigoReduzido(nullptr), c.resultado) << c.rotulo;
  }
}

// Each button has a letter of its own: Alt+A is "&Associar" (it pressed "Cadastrar" as well,
// by turns, and opened the account register).
TEST_F(CodigoReduzido, EachAltLetterPressesItsOwnButton) {
  const struct {
    Qt::Key letra;
    int resultado;
  } casos[] = {{Qt::Key_A, 6}, {Qt::Key_A, 6}, {Qt::Key_D, 1}, {Qt::Key_C, 2}};
  for (const auto& c : casos) {
    SCOPED_TRACE(QKeySequence(c.letra).toString().toStdString());
    ScopedResponder respostas;
    respostas.ExpectDialog([&](QDialog& d) {
      auto& f = dynamic_cast<TfrmLancamentosContabeisDlgCodRed&>(d);
      RateioFormMostra(f);
      EXPECT_TRUE(LetrasRepetidas(&f).isEmpty());
      QTest::keyClick(QApplication::focusWidget(), c.letra, Qt::AltModifier);
      EXPECT_TRUE(QTest::qWaitFor([&] { return !f.isVisible(); }, 2000));
      return f.result();
    });
    EXPECT_EQ(PerguntaCodigoReduzido(nullptr), c.resultado);
  }
}

TEST_F(CodigoReduzido, TheFieldNavigationIsOffWhileItAsks) {
  {
    TfrmLancamentosContabeisDlgCodRed f;
    EXPECT_FALSE(EnterNavegaNumaJanela());
  }
  EXPECT_TRUE(EnterNavegaNumaJanela());
}

TEST_F(CodigoReduzido, EscCancels) {
  ScopedResponder respostas;
  respostas.ExpectDialog([](QDialog& d) {
    auto& f = dynamic_cast<TfrmLancamentosContabeisDlgCodRed&>(d);
    RateioFormMostra(f);
    // It opens while the user types: an Enter typed ahead cancels.
    EXPECT_EQ(QApplication::focusWidget(), f.bbtnCancelar);
    const auto textos = f.findChildren<QLabel*>();
    const bool temTexto = std::any_of(textos.begin(), textos.end(), [](QLabel* l) {
      return l->text().contains("Este Código Reduzido não está associado a nenhuma conta.") &&
             l->text().contains("O que deseja fazer ?");
    });
    EXPECT_TRUE(temTexto);
    RateioFormCaptura(f, "codigo_reduzido");
    Tecla(Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    return f.result();
  });
  EXPECT_EQ(PerguntaCodigoReduzido(nullptr), 2);
}

}  // namespace
