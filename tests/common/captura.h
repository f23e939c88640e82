#pragma once

// With ORB_CAPTURA naming a folder, a test saves the window it built there as "<nome>.png", so
// the window can be looked at (run under a display).
#include <QApplication>
#include <QDir>
#include <QString>
#include <QWidget>

inline void CapturaJanelaTeste(QWidget& w, const QString& nome) {
  const QString pasta = qEnvironmentVariable("ORB_CAPTURA");
  if (pasta.isEmpty()) return;
  w.show();
  // Popups and windows closed before are deleted first, so they are not in the picture.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  w.grab().save(QDir(pasta).filePath(nome + QStringLiteral(".png")));
}
