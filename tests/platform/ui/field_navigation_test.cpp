#include "platform/ui/field_navigation.h"
#include "platform/ui/message_service.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QImage>
#include <QPixmap>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <functional>
#include <memory>
#include <vector>

using namespace platform::ui;

namespace {

// A form of every kind of field, shown and active, with the hook installed.
class FieldNavigationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FieldNavigationHook::Install();
    auto* layout = new QFormLayout(&form_);
    a_ = new QLineEdit(&form_);
    b_ = new QLineEdit(&form_);
    hidden_ = new QLineEdit(&form_);
    disabled_ = new QLineEdit(&form_);
    combo_ = new QComboBox(&form_);
    combo_->addItems({"01 - Janeiro", "02 - Fevereiro", "03 - Março"});
    memo_ = new QTextEdit(&form_);
    spin_ = new QSpinBox(&form_);
    check_ = new QCheckBox("&Imprimir", &form_);
    grid_ = new QTableWidget(2, 2, &form_);
    c_ = new QLineEdit(&form_);
    for (QWidget* w : std::initializer_list<QWidget*>{a_, b_, hidden_, disabled_, combo_, memo_,
                                                      spin_, check_, grid_, c_})
      layout->addRow(w);
    hidden_->hide();
    disabled_->setEnabled(false);
    form_.show();
    QApplication::setActiveWindow(&form_);
  }
  void TearDown() override { FieldNavigationHook::Uninstall(); }

  void FocusOn(QWidget* w) {
    w->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), w);
  }
  QWidget* Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, mods);
    return QApplication::focusWidget();
  }

  QWidget form_;
  QLineEdit *a_, *b_, *hidden_, *disabled_, *c_;
  QComboBox* combo_;
  QTextEdit* memo_;
  QSpinBox* spin_;
  QCheckBox* check_;
  QTableWidget* grid_;
};

TEST_F(FieldNavigationTest, EnterAndDownGoToTheNextFieldUpToThePrevious) {
  FocusOn(a_);
  EXPECT_EQ(Press(Qt::Key_Return), b_);
  EXPECT_EQ(Press(Qt::Key_Down), combo_);  // hidden and disabled fields are passed over
  FocusOn(b_);
  EXPECT_EQ(Press(Qt::Key_Up), a_);
  EXPECT_EQ(Press(Qt::Key_Up), c_);  // round from the first field to the last
  EXPECT_EQ(Press(Qt::Key_Enter, Qt::KeypadModifier), a_);
  FocusOn(check_);
  EXPECT_EQ(Press(Qt::Key_Return), grid_);
}

// A field that filled moved the focus on by itself: the Enter typed next belongs to it and
// moves nothing; a key typed first, or the focus gone elsewhere, ends that.
TEST_F(FieldNavigationTest, TheEnterAfterAFieldThatMovedOnByItselfIsThatFields) {
  struct Caso {
    const char* como;
    std::function<void()> antes;  // between the move and the Enter
    QWidget* depois;              // where the focus is after the Enter
  };
  const std::vector<Caso> casos = {
      {"Enter at once", [] {}, b_},
      {"a digit first", [this] { Press(Qt::Key_7); }, combo_},
      {"the focus taken to c", [this] { FocusOn(c_); }, a_},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.como);
    b_->clear();
    FocusOn(b_);
    FieldNavigationHook::AdvancedByItself(b_);
    c.antes();
    EXPECT_EQ(Press(Qt::Key_Return), c.depois);
  }
  // Only the one Enter: the next moves on.
  FocusOn(b_);
  FieldNavigationHook::AdvancedByItself(b_);
  EXPECT_EQ(Press(Qt::Key_Return), b_);
  EXPECT_EQ(Press(Qt::Key_Return), combo_);
}

TEST_F(FieldNavigationTest, TheMovedKeyDoesNotReachTheField) {
  int returns = 0;
  QObject::connect(a_, &QLineEdit::returnPressed, [&] { ++returns; });
  FocusOn(a_);
  Press(Qt::Key_Return);
  EXPECT_EQ(returns, 0);
}

TEST_F(FieldNavigationTest, ComboBoxesKeepDownAndLeaveOnUpOnlyFromTheFirstItem) {
  FocusOn(combo_);
  combo_->setCurrentIndex(0);
  EXPECT_EQ(Press(Qt::Key_Down), combo_);
  EXPECT_EQ(combo_->currentIndex(), 1);
  EXPECT_EQ(Press(Qt::Key_Up), combo_);
  EXPECT_EQ(combo_->currentIndex(), 0);
  EXPECT_EQ(Press(Qt::Key_Up), b_);
  FocusOn(combo_);
  EXPECT_EQ(Press(Qt::Key_Return), memo_);
}

TEST_F(FieldNavigationTest, MemosAndGridsKeepTheirKeys) {
  FocusOn(memo_);
  EXPECT_EQ(Press(Qt::Key_Return), memo_);
  EXPECT_EQ(memo_->toPlainText(), "\n");
  EXPECT_EQ(Press(Qt::Key_Up), memo_);
  FocusOn(grid_);
  EXPECT_EQ(Press(Qt::Key_Down), grid_);
}

TEST_F(FieldNavigationTest, SpinBoxesStepOnTheArrowsAndLeaveOnEnter) {
  spin_->setValue(5);
  FocusOn(spin_);
  QWidget* inner = QApplication::focusWidget();
  EXPECT_EQ(Press(Qt::Key_Up), inner);
  EXPECT_EQ(spin_->value(), 6);
  EXPECT_EQ(Press(Qt::Key_Return), check_);
}

TEST_F(FieldNavigationTest, KeysWithModifiersAreLeftAlone) {
  FocusOn(a_);
  EXPECT_EQ(Press(Qt::Key_Return, Qt::ShiftModifier), a_);
  EXPECT_EQ(Press(Qt::Key_Down, Qt::ControlModifier), a_);
}

TEST_F(FieldNavigationTest, AFormReplacesTheHookWhileOpen) {
  FocusOn(a_);
  {
    KeyHookScope off;  // a form that takes Enter itself
    EXPECT_EQ(Press(Qt::Key_Return), a_);
    int seen = 0;
    {
      KeyHookScope own([&](QWidget*, QKeyEvent* e) {
        ++seen;
        return e->key() == Qt::Key_F5;
      });
      EXPECT_EQ(Press(Qt::Key_Return), a_);
      Press(Qt::Key_F5);
      EXPECT_EQ(seen, 2);
    }
    EXPECT_EQ(Press(Qt::Key_Down), a_);  // the outer replacement is back
    EXPECT_EQ(seen, 2);
  }
  EXPECT_EQ(Press(Qt::Key_Return), b_);  // and then the hook itself
}

TEST_F(FieldNavigationTest, ScopesMayEndInAnyOrder) {
  FocusOn(a_);
  auto first = std::make_unique<KeyHookScope>();
  auto second = std::make_unique<KeyHookScope>(
      [](QWidget* focus, QKeyEvent* e) { return FieldNavigationHook::NavigateKey(focus, e); });
  first.reset();
  EXPECT_EQ(Press(Qt::Key_Return), b_);  // the second is still in force
  second.reset();
  EXPECT_EQ(Press(Qt::Key_Return), combo_);
}

TEST(FieldNavigationDialogTest, EnterInAnEditDoesNotPressTheDefaultButton) {
  FieldNavigationHook::Install();
  QDialog dialog;
  auto* layout = new QFormLayout(&dialog);
  auto* edit = new QLineEdit(&dialog);
  auto* ok = new QPushButton("&OK", &dialog);
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  layout->addRow(edit);
  layout->addRow(ok);
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), ok);
  EXPECT_TRUE(dialog.isVisible());
  QTest::keyClick(ok, Qt::Key_Return);  // on the button Enter presses it
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  FieldNavigationHook::Uninstall();
}

// Captions of one window that share a mnemonic: Alt+letter presses the push button among
// them, from any field, however many times; a mnemonic of its own still goes where it went.
TEST(FieldNavigationDialogTest, AnAmbiguousMnemonicPressesTheButton) {
  FieldNavigationHook::Install();
  struct Caso {
    const char* como;
    Qt::Key tecla;
    const char* botao;  // the button pressed; null: none
  };
  const Caso casos[] = {{"&Ordem and &OK", Qt::Key_O, "&OK"},
                        {"&Código and &Cancela", Qt::Key_C, "&Cancela"},
                        {"&Nome only", Qt::Key_N, nullptr}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.como);
    QDialog dialog;
    auto* layout = new QFormLayout(&dialog);
    auto* ordem = new QGroupBox("&Ordem", &dialog);
    auto* porCodigo = new QRadioButton("Có&digo", ordem);
    (new QVBoxLayout(ordem))->addWidget(porCodigo);
    auto* codigo = new QLineEdit(&dialog);
    auto* nome = new QLineEdit(&dialog);
    layout->addRow("&Código", codigo);
    layout->addRow("&Nome", nome);
    layout->addRow(ordem);
    auto* ok = new QPushButton("&OK", &dialog);
    auto* cancela = new QPushButton("&Cancela", &dialog);
    layout->addRow(ok, cancela);
    QString pressionado;
    for (QPushButton* b : {ok, cancela})
      QObject::connect(b, &QPushButton::clicked, &dialog, [&, b] { pressionado = b->text(); });
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    codigo->setFocus();
    QApplication::processEvents();
    for (int vez = 0; vez < 2; ++vez) {
      pressionado.clear();
      QTest::keyClick(QApplication::focusWidget(), c.tecla, Qt::AltModifier);
      QApplication::processEvents();
      EXPECT_EQ(pressionado, c.botao ? QString(c.botao) : QString());
    }
    if (!c.botao) {
      EXPECT_EQ(QApplication::focusWidget(), nome);
    }
  }
  FieldNavigationHook::Uninstall();
}

// Radio buttons stacked in a group: the arrows move between them and check the one reached,
// as in Qt, under the hook and under a form's own key hook alike; from the group's first or
// last button they leave it as from a field. Side by side, Down leaves at once.
TEST(FieldNavigationRadioTest, ArrowsMoveBetweenTheRadioButtonsOfAGroup) {
  FieldNavigationHook::Install();
  for (bool escopo : {false, true}) {
    SCOPED_TRACE(escopo ? "form's own hook" : "application hook");
    std::unique_ptr<KeyHookScope> proprio;
    if (escopo) proprio = std::make_unique<KeyHookScope>(&FieldNavigationHook::NavigateKey);
    QDialog form;
    auto* layout = new QVBoxLayout(&form);
    auto* antes = new QLineEdit(&form);
    auto* ordem = new QGroupBox("Ordem", &form);
    auto* lo = new QVBoxLayout(ordem);
    QRadioButton* r[3];
    for (int i = 0; i < 3; ++i) lo->addWidget(r[i] = new QRadioButton(QString::number(i), ordem));
    r[0]->setChecked(true);
    auto* lado = new QGroupBox("Tipo", &form);
    auto* ll = new QHBoxLayout(lado);
    QRadioButton* s[2];
    for (QRadioButton*& b : s) ll->addWidget(b = new QRadioButton("x", lado));
    s[0]->setChecked(true);
    auto* depois = new QLineEdit(&form);
    for (QWidget* w : std::initializer_list<QWidget*>{antes, ordem, lado, depois})
      layout->addWidget(w);
    form.show();
    QApplication::setActiveWindow(&form);
    QApplication::processEvents();
    auto tecla = [](Qt::Key k) {
      QTest::keyClick(QApplication::focusWidget(), k);
      return QApplication::focusWidget();
    };
    r[0]->setFocus();
    EXPECT_EQ(tecla(Qt::Key_Down), r[1]);
    EXPECT_TRUE(r[1]->isChecked());
    EXPECT_EQ(tecla(Qt::Key_Down), r[2]);
    EXPECT_EQ(tecla(Qt::Key_Up), r[1]);
    EXPECT_TRUE(r[1]->isChecked());
    EXPECT_EQ(tecla(Qt::Key_Up), r[0]);
    EXPECT_EQ(tecla(Qt::Key_Up), antes);
    r[2]->setFocus();
    EXPECT_EQ(tecla(Qt::Key_Down), s[0]);
    s[0]->setFocus();
    EXPECT_EQ(tecla(Qt::Key_Right), s[1]);
    EXPECT_TRUE(s[1]->isChecked());
    EXPECT_EQ(tecla(Qt::Key_Down), depois);
  }
  FieldNavigationHook::Uninstall();
}

TEST(FieldNavigationDialogTest, MovesStayInsideTheActiveMdiChild) {
  FieldNavigationHook::Install();
  QMdiArea area;
  QLineEdit* edits[2][2];
  for (auto& pair : edits) {
    auto* page = new QWidget;
    auto* layout = new QFormLayout(page);
    for (QLineEdit*& e : pair) layout->addRow(e = new QLineEdit(page));
    area.addSubWindow(page)->show();
  }
  area.show();
  QApplication::setActiveWindow(&area);
  area.setActiveSubWindow(area.subWindowList()[1]);
  edits[1][1]->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), edits[1][1]);
  QTest::keyClick(edits[1][1], Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), edits[1][0]);
  FieldNavigationHook::Uninstall();
}

}  // namespace

// Enter on a question box presses the button that has the focus (its default), as it does
// without the hook: the box answers, it does not walk to the next button.
TEST_F(FieldNavigationTest, EnterOnAQuestionBoxPressesItsDefaultButton) {
  QString focado;
  QTimer::singleShot(200, [&] {
    QWidget* box = QApplication::activeModalWidget();
    if (!box) return;
    QApplication::setActiveWindow(box);
    QWidget* f = box->focusWidget();
    focado = f ? f->property("text").toString() : QStringLiteral("<nenhum>");
    if (f) QTest::keyClick(f, Qt::Key_Return);
    // Never leave the box waiting for a click.
    QTimer::singleShot(500, box, [box] { static_cast<QDialog*>(box)->reject(); });
  });
  // The real box, not the tests' answering service.
  Responder* anterior = SetResponder(nullptr);
  const int r = MessageDlg(QStringLiteral("Terminar digitação de lançamentos ?"), mtConfirmation,
                           mbYesNo);
  SetResponder(anterior);
  EXPECT_EQ(focado, QStringLiteral("&Sim"));
  EXPECT_EQ(r, mrYes);
}

// Enter in a file dialog's name field saves, as in any other program.
TEST_F(FieldNavigationTest, EnterInAFileDialogsNameSaves) {
  QTemporaryDir pasta;
  QFileDialog d(nullptr, QStringLiteral("Salvar"), pasta.path());
  d.setOption(QFileDialog::DontUseNativeDialog);
  d.setAcceptMode(QFileDialog::AcceptSave);
  QTimer::singleShot(200, &d, [&d] {
    QApplication::setActiveWindow(&d);
    auto* nome = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!nome) return;
    nome->setFocus();
    nome->setText(QStringLiteral("diario.pdf"));
    QTest::keyClick(nome, Qt::Key_Return);
  });
  QTimer::singleShot(1500, &d, [&d] { d.reject(); });
  EXPECT_EQ(d.exec(), QDialog::Accepted);
  ASSERT_EQ(d.selectedFiles().size(), 1);
  EXPECT_TRUE(d.selectedFiles().first().endsWith(QStringLiteral("diario.pdf")));
}

// Menu titles carry no accelerators: Alt alone gives the menu bar the keys, and the arrows
// and Enter are then the menu's, not moves between fields (Down went to the next field and
// no menu item without a shortcut could be reached from the keyboard).
TEST(FieldNavigationMenuTest, AfterAltTheArrowsAndEnterWalkTheMenu) {
  FieldNavigationHook::Install();
  QMainWindow janela;
  janela.menuBar()->addMenu("Geral  ")->addAction("Empresas");
  QMenu* encerramento = janela.menuBar()->addMenu("Encerramento  ");
  encerramento->addAction("Cancelar encerramento");
  int encerrou = 0;
  QObject::connect(encerramento->addAction("Encerrar Período"), &QAction::triggered,
                   [&] { ++encerrou; });
  auto* centro = new QWidget(&janela);
  auto* layout = new QFormLayout(centro);
  auto* campo = new QLineEdit(centro);
  auto* outro = new QLineEdit(centro);
  layout->addRow("Campo", campo);
  layout->addRow("Outro", outro);
  janela.setCentralWidget(centro);
  janela.show();
  janela.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
  campo->setFocus();

  const QImage semTeclado = janela.menuBar()->grab().toImage();
  QTest::keyPress(campo, Qt::Key_Alt, Qt::AltModifier);
  QTest::keyRelease(campo, Qt::Key_Alt);
  ASSERT_TRUE(janela.menuBar()->hasFocus());
  EXPECT_NE(janela.menuBar()->grab().toImage(), semTeclado);  // the title under the keys shows
  for (Qt::Key k : {Qt::Key_Right, Qt::Key_Down}) {
    QTest::keyClick(QApplication::focusWidget(), k);
    QCoreApplication::processEvents();
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return encerramento->isVisible(); }, 2000));
  QTest::keyClick(encerramento, Qt::Key_Down);
  QTest::keyClick(encerramento, Qt::Key_Return);
  EXPECT_TRUE(QTest::qWaitFor([&] { return encerrou == 1; }, 2000));
  EXPECT_FALSE(outro->hasFocus());
  FieldNavigationHook::Uninstall();
}

// A question opened by the Enter that leaves a field, while the user types on: the keys typed
// ahead (an Enter among them) neither answer it nor reach the form, and the box says so. Once
// the keyboard has been quiet, the Enter that ends what the user typed on answers nothing
// either (it answered Sim, and the total typed ahead was lost): only Alt and a button's letter
// (or Esc, or a click) answer. A box nobody typed into takes Enter as before.
TEST_F(FieldNavigationTest, AQuestionOpenedWhileTypingTakesNoKeyTypedAhead) {
  const int antes = QuietKeyboardMs;
  QuietKeyboardMs = 150;
  struct Caso {
    const char* como;
    bool adiante;  // keys typed ahead into the box
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> depois;  // once quiet
    int resposta;
  };
  const std::vector<Caso> casos = {
      {"typed ahead, then Enter and Alt+N", true,
       {{Qt::Key_Return, Qt::NoModifier}, {Qt::Key_N, Qt::AltModifier}}, mrNo},
      {"typed ahead, then Space and Alt+S", true,
       {{Qt::Key_Space, Qt::NoModifier}, {Qt::Key_S, Qt::AltModifier}}, mrYes},
      {"typed ahead, then S and Esc", true,
       {{Qt::Key_S, Qt::NoModifier}, {Qt::Key_Escape, Qt::NoModifier}}, mrNo},
      {"nothing typed ahead, Enter", false, {{Qt::Key_Return, Qt::NoModifier}}, mrYes},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.como);
    QWidget form;
    auto* v = new QVBoxLayout(&form);
    auto* numero = new QLineEdit(&form);
    auto* total = new QLineEdit(&form);
    v->addWidget(numero);
    v->addWidget(total);
    int resposta = -1;
    QObject::connect(numero, &QLineEdit::editingFinished, &form, [&] {
      if (resposta != -1) return;
      resposta = mrNone;
      resposta = MessageDlg(QStringLiteral("Documento inexistente. Deseja cadastrar?"),
                            QStringLiteral("Confirmação!"), mtConfirmation, mbYesNo);
    });
    form.show();
    QApplication::setActiveWindow(&form);
    numero->setFocus();
    QApplication::processEvents();
    bool respondeuCedo = true, digitouNoForm = true, avisou = false, respondeuAntes = true;
    QTimer::singleShot(0, &form, [&] {
      QWidget* box = QApplication::activeModalWidget();
      ASSERT_NE(box, nullptr);
      QApplication::setActiveWindow(box);
      // Through the window, as the system delivers keys: Alt+letter then reaches the buttons.
      auto tecla = [box](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(box->windowHandle(), k, m);
      };
      if (c.adiante)
        for (Qt::Key k : {Qt::Key_Return, Qt::Key_8, Qt::Key_0, Qt::Key_0, Qt::Key_Comma,
                          Qt::Key_0, Qt::Key_0})
          tecla(k);
      respondeuCedo = !box->isVisible();
      digitouNoForm = !total->text().isEmpty();
      avisou = box->property(kKeysIgnoredProperty).toBool() &&
               static_cast<QMessageBox*>(box)->text().contains(kTeclasIgnoradas);
      // The user reads the box (the wait for a quiet keyboard ends), then answers.
      EXPECT_TRUE(QTest::qWaitFor([box] { return !box->property(kWaitingForQuietProperty).toBool(); },
                                  10000));
      for (size_t i = 0; i < c.depois.size(); ++i) {
        if (i + 1 == c.depois.size()) respondeuAntes = !box->isVisible();
        tecla(c.depois[i].first, c.depois[i].second);
        QApplication::processEvents();
      }
      if (box->isVisible()) static_cast<QDialog*>(box)->reject();
    });
    Responder* anterior = SetResponder(nullptr);
    QTest::keyClick(numero, Qt::Key_1);
    QTest::keyClick(numero, Qt::Key_Return);
    SetResponder(anterior);
    EXPECT_FALSE(respondeuCedo);
    EXPECT_FALSE(digitouNoForm);
    EXPECT_EQ(avisou, c.adiante);
    EXPECT_FALSE(respondeuAntes);
    EXPECT_EQ(resposta, c.resposta);
    ForgetKeys();
  }
  QuietKeyboardMs = antes;
}

// The key that answers a box or closes a form closes it at once: what the typist types next,
// without waiting for the window to go, reaches the form below (the system sends it to the
// box while the box is on the screen, and to the form once it has gone).
TEST(FieldNavigationCloseTest, KeysTypedRightAfterTheKeyThatClosesAWindowReachTheFormBelow) {
  FieldNavigationHook::Install();
  Responder* anterior = SetResponder(nullptr);
  struct Caso {
    const char* como;
    bool dialogo;  // a form of a field and OK instead of the question
    Qt::Key tecla;
    Qt::KeyboardModifiers mods;
    int resposta;
  };
  const Caso casos[] = {
      {"Alt+N answers No", false, Qt::Key_N, Qt::AltModifier, mrNo},
      {"N alone answers No", false, Qt::Key_N, Qt::NoModifier, mrNo},
      {"Alt+S answers Yes", false, Qt::Key_S, Qt::AltModifier, mrYes},
      {"Esc answers No", false, Qt::Key_Escape, Qt::NoModifier, mrNo},
      {"Enter takes the default", false, Qt::Key_Return, Qt::NoModifier, mrYes},
      {"Alt+O presses a form's OK", true, Qt::Key_O, Qt::AltModifier, QDialog::Accepted},
  };
  // The next keys reach the system while the window is on the screen (sent to it) or after
  // it has gone (sent to the form); or they were sent to it while it was there and arrive
  // only after it has gone.
  for (const bool aCaminho : {false, true})
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.como);
      SCOPED_TRACE(aCaminho ? "keys already on their way" : "keys typed after");
      ForgetKeys();  // the user has read the box: it takes the first key
      QWidget form;
      auto* numero = new QLineEdit(&form);
      (new QVBoxLayout(&form))->addWidget(numero);
      form.show();
      form.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
      numero->setFocus();
      QDialog dialogo(&form);
      auto* campo = new QLineEdit(&dialogo);
      auto* ok = new QPushButton(QStringLiteral("&OK"), &dialogo);
      QObject::connect(ok, &QPushButton::clicked, &dialogo, &QDialog::accept);
      auto* v = new QVBoxLayout(&dialogo);
      v->addWidget(campo);
      v->addWidget(ok);
      bool abriu = false;
      QTimer::singleShot(0, &form, [&] {
        QWidget* janela = QApplication::activeModalWidget();
        ASSERT_NE(janela, nullptr);
        abriu = true;
        QApplication::setActiveWindow(janela);
        if (c.dialogo) campo->setFocus();
        QTest::keyClick(janela->windowHandle(), c.tecla, c.mods);
        for (Qt::Key k : {Qt::Key_1, Qt::Key_2})
          QTest::keyClick(
              janela->isVisible() || aCaminho ? janela->windowHandle() : form.windowHandle(), k);
      });
      const int resposta =
          c.dialogo ? ExecDialog(dialogo)
                    : MessageDlg(QStringLiteral("Documento inexistente. Deseja cadastrar?"),
                                 QStringLiteral("Confirmação!"), mtConfirmation, mbYesNo, mbYes);
      EXPECT_TRUE(abriu);
      EXPECT_EQ(resposta, c.resposta);
      EXPECT_EQ(numero->text(), QStringLiteral("12"));
      EXPECT_EQ(campo->text(), QString());
    }
  SetResponder(anterior);
  FieldNavigationHook::Uninstall();
}
