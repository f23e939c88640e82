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
#include <QTimer>
#include <set>

#include "app/comandos_programa.h"
#include "bench/journal/arvore.h"
#include "core/dmmain.h"
#include "core/empresaativa.h"
#include "janelas/mainwindow.h"
#include "platform/ui/message_service.h"
#include "tests/common/atalhos.h"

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

TEST(AtalhosJanelas, NoWindowOfTheMenuSharesAnAltLetter) {
  QTemporaryDir dir;
  ASSERT_TRUE(FazArvore(dir.path(), PlanoBench()));
  ASSERT_TRUE(AbreArvore(dir.path()));
  TdmMain dm;
  TfrmTorvik janela;
  RegistraComandosDoPrograma();
  janela.show();
  ASSERT_TRUE(AtivaEmpresa(QStringLiteral("0001")));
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
