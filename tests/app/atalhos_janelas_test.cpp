// Every window the main menu opens, on a tree with a company active: no two captions of one
// page share an Alt+letter, and no label shows its "&" (tests/common/atalhos.h).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QPointer>
#include <QTimer>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <memory>
#include <set>

#include "app/comandos_programa.h"
#include "bench/journal/arvore.h"
#include "core/dmmain.h"
#include "core/empresaativa.h"
#include "janelas/mainwindow.h"
#include "journal/lancamentos_con.h"
#include "journal/procura_lanc_form.h"
#include "platform/ui/scoped_responder.h"
#include "uikit/comboedit.h"
#include "uikit/kitdbgrid.h"
#include "platform/ui/message_service.h"
#include "tests/common/atalhos.h"
#include "tests/common/teclas_duplas.h"

namespace {

namespace ui = platform::ui;

// Boxes answered without going on (No, Cancel, OK); each dialog looked at and closed.
class TOlhaJanelas : public ui::Responder {
 public:
  TOlhaJanelas() : anterior_(ui::SetResponder(this)) {}
  ~TOlhaJanelas() override { ui::SetResponder(anterior_); }
  ui::MessageReply Answer(const ui::MessageRequest& r) override {
    if (r.kind == ui::MessageRequest::Kind::Dialog && r.dialog) {
      r.dialog->show();
      QApplication::processEvents();
      Olha(r.dialog, r.dialog->objectName());
      return {QDialog::Rejected, {}};
    }
    return {ui::mrCancel, {}};
  }
  void Olha(QWidget* w, const QString& nome) {
    for (const QString& c : atalhos::Conflitos(w))
      conflitos << nome + QStringLiteral(" (") + w->windowTitle() + QStringLiteral("): ") + c;
    vistas << nome;
  }
  QStringList conflitos, vistas;

 private:
  ui::Responder* anterior_;
};

void Acoes(QMenu* m, std::vector<QAction*>& v) {
  for (QAction* a : m->actions()) {
    if (a->menu())
      Acoes(a->menu(), v);
    else if (!a->isSeparator())
      v.push_back(a);
  }
}

}  // namespace

// The program's main window on a tree with company 0001 active.
class AtalhosJanelas : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FazArvore(dir_.path(), PlanoBench()));
    ASSERT_TRUE(AbreArvore(dir_.path()));
    dm_ = std::make_unique<TdmMain>();
    principal_ = std::make_unique<TfrmTorvik>();
    RegistraComandosDoPrograma();
    principal_->show();
    ASSERT_TRUE(AtivaEmpresa(QStringLiteral("0001")));
  }
  void TearDown() override {
    principal_.reset();
    dm_.reset();
  }
  TfrmTorvik& Janela() { return *principal_; }

 private:
  QTemporaryDir dir_;
  std::unique_ptr<TdmMain> dm_;
  std::unique_ptr<TfrmTorvik> principal_;
};

TEST_F(AtalhosJanelas, NoWindowOfTheMenuSharesAnAltLetter) {
  TfrmTorvik& janela = Janela();
  TOlhaJanelas olha;
  std::vector<QAction*> acoes;
  for (QAction* a : janela.MainMenu->actions())
    if (a->menu()) Acoes(a->menu(), acoes);
  const std::set<QString> evitar{"mnuSair", "mnuTrocaUsuario"};
  // A modal window not opened through the message service is closed a moment later.
  QTimer fecha;
  QObject::connect(&fecha, &QTimer::timeout, [&] {
    if (QWidget* m = QApplication::activeModalWidget()) {
      olha.Olha(m, m->objectName());
      m->close();
    }
  });
  fecha.start(300);
  for (QAction* a : acoes) {
    if (evitar.count(a->objectName()) || !a->isEnabled()) continue;
    a->trigger();
    QApplication::processEvents();
    for (QMdiSubWindow* s : janela.mdiArea->subWindowList()) {
      if (s->widget()) olha.Olha(s->widget(), s->widget()->objectName());
      s->close();
      QApplication::processEvents();
    }
  }
  EXPECT_GT(olha.vistas.size(), 20);
  EXPECT_TRUE(olha.conflitos.isEmpty()) << olha.conflitos.join("\n").toStdString();
}

// The search of the entries browse (P) is a window of its own over the main one: its letters
// are its own (Alt+D "&Documento", Alt+N "Lançame&ntos"), never the menu bar's titles
// ("Aju&da", "E&ncerramento"), and once it closes the browse has the keys: P opens it again,
// Alt+N is the browse's year and Esc closes the search.
TEST_F(AtalhosJanelas, TheEntriesSearchAndItsBrowseKeepTheirLettersFromTheMenuBar) {
  TfrmTorvik& janela = Janela();
  QApplication::setActiveWindow(&janela);
  ui::ScopedResponder r([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
  janela.ItemMenu(QStringLiteral("mnuLancCont"))->trigger();
  QApplication::processEvents();
  ASSERT_NE(janela.mdiArea->activeSubWindow(), nullptr);
  auto* browse = qobject_cast<TfrmLancamentosContabeisCon*>(janela.mdiArea->activeSubWindow()->widget());
  ASSERT_NE(browse, nullptr);
  if (browse->cbxMes->view()->isVisible()) browse->cbxMes->hidePopup();
  browse->cbxMes->setCurrentIndex(0);
  QApplication::processEvents();
  ASSERT_NE(browse->Mes(), nullptr);
  auto procura = [&]() -> TfrmLancamentosContabeisLoc* {
    for (QObject* filho : browse->children())
      if (auto* l = dynamic_cast<TfrmLancamentosContabeisLoc*>(filho); l && l->isVisible())
        return l;
    return nullptr;
  };
  auto tecla = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QWidget* foco = QApplication::focusWidget();
    ASSERT_NE(foco, nullptr);
    QTest::keyClick(foco, k, m);
    QApplication::processEvents();
  };
  auto semMenu = [] {
    QWidget* menu = QApplication::activePopupWidget();
    EXPECT_EQ(menu, nullptr) << (menu ? menu->metaObject()->className() : "");
    if (menu) menu->close();
  };
  browse->kitdbgrdConsulta->setFocus();
  QApplication::processEvents();
  for (int vez = 0; vez < 2; ++vez) {
    SCOPED_TRACE(vez);
    tecla(Qt::Key_P);
    TfrmLancamentosContabeisLoc* w = procura();
    ASSERT_NE(w, nullptr);
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), w->kitcmbDocIni);
    tecla(Qt::Key_7);
    tecla(Qt::Key_N, Qt::AltModifier);
    semMenu();
    EXPECT_EQ(QApplication::focusWidget(), w->kitcmbLanIni);
    tecla(Qt::Key_D, Qt::AltModifier);
    semMenu();
    EXPECT_EQ(QApplication::focusWidget(), w->kitcmbDocIni);
    QTest::keyClicks(QApplication::focusWidget(), "99");
    EXPECT_EQ(w->kitcmbDocIni->Text().trimmed(), "99");
    tecla(Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(procura(), nullptr);
    QApplication::setActiveWindow(&janela);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), browse->kitdbgrdConsulta);
  }
  tecla(Qt::Key_N, Qt::AltModifier);
  semMenu();
  EXPECT_EQ(QApplication::focusWidget(), browse->cbxAno);
}

// The movement consultation's Enter opens the account's window in the workspace beside the
// chart: Esc closes that window, and Esc again, back in the chart, closes the chart.
TEST_F(AtalhosJanelas, EscClosesTheMovementWindowsOneAtATime) {
  TfrmTorvik& janela = Janela();
  QApplication::setActiveWindow(&janela);
  ui::ScopedResponder r([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
  janela.ItemMenu(QStringLiteral("mnuConsMov"))->trigger();
  QApplication::processEvents();
  QMdiSubWindow* sub = janela.mdiArea->activeSubWindow();
  ASSERT_NE(sub, nullptr);
  QPointer<QWidget> contas = sub->widget();
  auto tecla = [](Qt::Key k) {
    QWidget* foco = QApplication::focusWidget();
    ASSERT_NE(foco, nullptr);
    QTest::keyClick(foco, k);
    QApplication::processEvents();
  };
  tecla(Qt::Key_Return);
  ASSERT_EQ(janela.mdiArea->subWindowList().size(), 2);
  QPointer<QWidget> movimento = janela.mdiArea->activeSubWindow()->widget();
  ASSERT_NE(movimento.data(), contas.data());
  tecla(Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(!movimento || !movimento->isVisible());
  ASSERT_TRUE(contas && contas->isVisible());
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  EXPECT_TRUE(contas->isAncestorOf(QApplication::focusWidget()));
  tecla(Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(!contas || !contas->isVisible());
}

// A child window's key that the X server delivers as one of the main window's (the child's
// Ctrl+Backtab, the main window's Ctrl+Shift+Tab) is the child's while the focus is in it: the
// main window's is set aside, as for the same key written alike.
TEST_F(AtalhosJanelas, AChildsKeyTakesTheMainWindowsOneAsXDeliversIt) {
  TfrmTorvik& janela = Janela();
  int principais = 0;
  auto* principal = new QAction(&janela);
  principal->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab));
  QObject::connect(principal, &QAction::triggered, [&principais] { ++principais; });
  janela.addAction(principal);
  auto* filho = new QWidget;
  auto* campo = new QLineEdit(filho);
  auto* volta = new QAction(filho);
  volta->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Backtab));
  volta->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  filho->addAction(volta);
  QMdiSubWindow* sub = janela.mdiArea->addSubWindow(filho);
  sub->show();
  QApplication::setActiveWindow(&janela);
  janela.mdiArea->setActiveSubWindow(sub);
  campo->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), campo);
  QTest::keyClick(campo, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
  QApplication::processEvents();
  EXPECT_EQ(principais, 0);
  const QStringList duplas = teclas::TeclasDuplas(filho);
  EXPECT_TRUE(duplas.isEmpty()) << duplas.join('\n').toStdString();
  sub->close();
}
