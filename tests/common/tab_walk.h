// Walking a form's tab chain and judging it against the form as the user sees it.
//
// A step of the chain goes forwards when the next field is further down the form, or on the
// same row further right, judged in the nearest container that holds both fields (so a group
// box's fields may come before the next group's, a tab page's after its bar). The chain is a
// ring: exactly one step, the one from the last field back to the first, goes backwards.
#pragma once

#include <QApplication>
#include <QGroupBox>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QStringList>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

namespace tabwalk {

inline QString Nome(const QWidget* w) {
  QString n = w->objectName();
  if (n.isEmpty()) n = QString::fromLatin1(w->metaObject()->className());
  return n;
}

inline bool ContainerOnly(const QWidget* w) {
  return qobject_cast<const QTabWidget*>(w) || qobject_cast<const QScrollArea*>(w) ||
         qobject_cast<const QGroupBox*>(w);
}

// The widget Tab may stop on inside `form` (an MDI child's content or a window).
inline bool Parada(QWidget* w, QWidget* form) {
  if (!(w->focusPolicy() & Qt::TabFocus) || w->focusProxy() || !w->isEnabled() ||
      !w->isVisibleTo(form))
    return false;
  // Parts of a compound control (a combo box's edit, a spin box's) are the control.
  for (QWidget* p = w->parentWidget(); p && p != form; p = p->parentWidget()) {
    if (p->isWindow() || qobject_cast<QMdiSubWindow*>(p)) return false;
    if ((p->focusPolicy() & Qt::TabFocus) && !ContainerOnly(p)) return false;
  }
  return true;
}

// The stops of the chain in its order, one turn from the first stop after `form`.
inline QList<QWidget*> Cadeia(QWidget* form) {
  QList<QWidget*> r;
  QWidget* w = form;
  for (int i = 0; i < 5000; ++i) {
    w = w->nextInFocusChain();
    if (!w || w == form) break;
    if (form->isAncestorOf(w) && Parada(w, form) && !r.contains(w)) r << w;
  }
  return r;
}

// The stops visited by pressing Tab from `inicio` until the focus comes back (or stops).
inline QList<QWidget*> CaminhadaTeclas(QWidget* inicio, int limite = 200) {
  QList<QWidget*> r;
  inicio->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  QWidget* w = QApplication::focusWidget();
  for (int i = 0; i < limite && w && !r.contains(w); ++i) {
    r << w;
    QTest::keyClick(w, Qt::Key_Tab);
    QApplication::processEvents();
    w = QApplication::focusWidget();
  }
  return r;
}

// The child of `c` that is or holds `w`.
inline QWidget* Unidade(QWidget* c, QWidget* w) {
  while (w && w->parentWidget() != c) w = w->parentWidget();
  return w;
}

inline QWidget* AncestralComum(QWidget* a, QWidget* b) {
  for (QWidget* p = a->parentWidget(); p; p = p->parentWidget())
    if (p->isAncestorOf(b)) return p;
  return nullptr;
}

// True when b comes before a as the user reads the form.
inline bool Antes(QWidget* a, QWidget* b) {
  QWidget* c = AncestralComum(a, b);
  if (!c) return false;
  const QRect ra = Unidade(c, a)->geometry(), rb = Unidade(c, b)->geometry();
  const int ma = ra.center().y(), mb = rb.center().y();
  const bool mesmaLinha =
      (ma >= rb.top() && ma <= rb.bottom()) || (mb >= ra.top() && mb <= ra.bottom());
  if (mesmaLinha) return rb.left() < ra.left();
  return rb.top() < ra.top();
}

// The backward steps of a ring of stops beyond the one that closes it, as "a -> b".
inline QStringList PassosParaTras(const QList<QWidget*>& anel) {
  QStringList para;
  for (qsizetype i = 0; i < anel.size() && anel.size() > 1; ++i) {
    QWidget* a = anel[i];
    QWidget* b = anel[(i + 1) % anel.size()];
    if (Antes(a, b)) para << Nome(a) + QStringLiteral(" -> ") + Nome(b);
  }
  if (!para.isEmpty()) para.removeFirst();  // one goes back: the ring closes somewhere
  return para;
}

}  // namespace tabwalk
