// The screenshot tests' stage: a window shown in an MDI area, as the main window shows it.
#pragma once

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSize>

// Shows w (the area takes it) in a sub-window of area, each at its size.
inline QMdiSubWindow* MostraNaArea(QMdiArea& area, QWidget* w, QSize tamanhoArea,
                                   QSize tamanhoJanela) {
  area.resize(tamanhoArea);
  QMdiSubWindow* sub = area.addSubWindow(w);
  area.show();
  sub->resize(tamanhoJanela);
  sub->show();
  return sub;
}
