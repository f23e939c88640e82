// Driving the register windows as a user: showing, choosing in a list, typing a field, and
// the listing's printed texts.
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>
#include <ostream>
#include <utility>

#include "core/relatorios.h"
#include "janelas/padraocad.h"
#include "janelas/padraomanut.h"
#include "platform/ui/scoped_responder.h"
#include "reporting/previewprovider.h"
#include "tests/common/qstring_printer.h"
#include "tests/core/preview_textos.h"

inline void Falha(const QString& m) {
  ADD_FAILURE() << m.toStdString();
}

inline void Mostra(QWidget& w) {
  w.show();
  QApplication::setActiveWindow(&w);
  QCoreApplication::processEvents();
}

// Runs corpo on the dialog of class TCad the window's next action opens, shown; the dialog's
// result is the answer.
template <class TCad>
void NoCadastro(platform::ui::ScopedResponder& answers, std::function<void(TCad&)> corpo) {
  answers.ExpectDialog([corpo = std::move(corpo)](QDialog& dlg) {
    auto& cad = dynamic_cast<TCad&>(dlg);
    Mostra(cad);
    corpo(cad);
    return cad.result();
  });
}

// With ORB_CAPTURA naming a folder, saves how the window looks as <nome>.png there (run
// under a real display, e.g. xvfb-run with QT_QPA_PLATFORM=xcb, to look at the windows).
inline void Captura(QWidget& w, const QString& nome) {
  const QString pasta = qEnvironmentVariable("ORB_CAPTURA");
  if (pasta.isEmpty()) return;
  QCoreApplication::processEvents();
  w.grab().save(QDir(pasta).filePath(nome + ".png"));
}

// Chooses an entry as a click in the open list does.
inline void Escolhe(QComboBox* c, const QString& texto) {
  const int i = c->findText(texto);
  ASSERT_GE(i, 0) << texto.toStdString();
  c->setCurrentIndex(i);
  emit c->activated(i);
}

// Types into a field after focusing it; leaving it is the next focus change.
inline void Digita(QLineEdit* e, const QString& texto) {
  e->setFocus();
  QCoreApplication::processEvents();
  e->selectAll();
  QTest::keyClicks(e, texto);
}

// The texts the listing of the range prints (the preview keeps them). digitar: the ends typed
// into the code combos with keys, else chosen as whole texts.
inline QStringList Listagem(TfrmPadraoManut& w, const QString& inicial, const QString& final,
                            bool digitar = false) {
  QStringList impresso;
  ContaImpressoras = [] { return 1; };
  AutoVisualizarRelatorios = true;
  RegisterPreviewInterface(std::make_unique<TPreviewTextos>(&impresso));
  w.mnuRelatorio->trigger();
  if (digitar) {
    for (auto [c, texto] : {std::pair{w.dbcboCodIni, inicial}, std::pair{w.dbcboCodFim, final}}) {
      c->lineEdit()->clear();
      QTest::keyClicks(c->lineEdit(), texto);
    }
  } else {
    w.dbcboCodIni->setCurrentText(inicial);
    w.dbcboCodFim->setCurrentText(final);
  }
  {
    platform::ui::ScopedResponder answers(Falha);
    QTest::mouseClick(w.bbtnOkRel, Qt::LeftButton);
  }
  RegisterPreviewInterface(nullptr);
  ContaImpressoras = [] { return 0; };
  w.bbtnCancelRel->click();
  return impresso;
}
