#include "platform/ui/tab_order.h"

#include <QAbstractItemView>
#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>
#include <algorithm>

namespace platform::ui {
namespace {

bool TakesTab(const QWidget* w) {
  return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// A widget that hands its focus to one outside itself is reached through that one.
bool ProxiedAway(const QWidget* w) {
  const QWidget* proxy = w->focusProxy();
  return proxy && !w->isAncestorOf(proxy);
}

// Forms of their own: a window, an MDI area and its children are ordered when they show.
bool OwnForm(const QWidget* w) {
  return w->isWindow() || qobject_cast<const QMdiArea*>(w) ||
         qobject_cast<const QMdiSubWindow*>(w);
}

// Containers whose fields are ordered inside them, though the container takes the focus.
bool IsContainer(const QWidget* w) {
  if (qobject_cast<const QTabWidget*>(w) || qobject_cast<const QGroupBox*>(w)) return true;
  if (qobject_cast<const QScrollArea*>(w)) return true;
  if (qobject_cast<const QAbstractItemView*>(w)) return false;
  const QWidget* proxy = w->focusProxy();
  return proxy && proxy != w && w->isAncestorOf(proxy) && !TakesTab(w);
}

bool HoldsFields(const QWidget* w) {
  for (const QWidget* c : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (OwnForm(c)) continue;
    if ((TakesTab(c) && !ProxiedAway(c)) || HoldsFields(c)) return true;
  }
  return false;
}

bool SameRow(const QRect& a, const QRect& b) {
  const int ma = a.center().y(), mb = b.center().y();
  return (ma >= b.top() && ma <= b.bottom()) || (mb >= a.top() && mb <= a.bottom());
}

// Reading order: rows from the top, each from the left. A row is anchored on its first
// widget (the highest); the others join it while they overlap it by the middle.
QList<QWidget*> ReadingOrder(QList<QWidget*> units) {
  std::stable_sort(units.begin(), units.end(), [](const QWidget* a, const QWidget* b) {
    return a->geometry().top() < b->geometry().top();
  });
  QList<QWidget*> ordered;
  while (!units.isEmpty()) {
    const QRect anchor = units.first()->geometry();
    QList<QWidget*> row, rest;
    for (QWidget* u : units) (SameRow(anchor, u->geometry()) ? row : rest).append(u);
    std::stable_sort(row.begin(), row.end(), [](const QWidget* a, const QWidget* b) {
      return a->geometry().left() < b->geometry().left();
    });
    ordered += row;
    units = rest;
  }
  return ordered;
}

void CollectUnit(QWidget* unit, QList<QWidget*>& out);

void CollectChildren(QWidget* container, QList<QWidget*>& out) {
  QList<QWidget*> units;
  for (QWidget* c : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (OwnForm(c)) continue;
    if ((TakesTab(c) && !ProxiedAway(c)) || HoldsFields(c)) units.append(c);
  }
  for (QWidget* u : ReadingOrder(units)) CollectUnit(u, out);
}

void CollectUnit(QWidget* unit, QList<QWidget*>& out) {
  if (auto* tabs = qobject_cast<QTabWidget*>(unit)) {
    // The bar, then every page in its order: Qt skips the pages not shown. The tab widget
    // hands its focus to the bar, and Tab stops on it where it sits: it goes first.
    out.append(tabs);
    if (tabs->tabBar() && TakesTab(tabs->tabBar())) out.append(tabs->tabBar());
    for (int i = 0; i < tabs->count(); ++i)
      if (QWidget* page = tabs->widget(i)) CollectUnit(page, out);
    return;
  }
  if (auto* area = qobject_cast<QScrollArea*>(unit)) {
    if (area->widget()) CollectUnit(area->widget(), out);
    return;
  }
  if (!IsContainer(unit) && TakesTab(unit)) {
    if (!ProxiedAway(unit)) out.append(unit);
    return;
  }
  // A checkable group box takes the focus before its fields.
  if (TakesTab(unit) && !ProxiedAway(unit) && !unit->focusProxy()) out.append(unit);
  CollectChildren(unit, out);
}

}  // namespace

QList<QWidget*> FieldsInLayoutOrder(QWidget* form) {
  QList<QWidget*> out;
  if (!form) return out;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(form)) form = sub->widget();
  if (!form) return out;
  CollectChildren(form, out);
  return out;
}

void OrderTabsByLayout(QWidget* form) {
  const QList<QWidget*> fields = FieldsInLayoutOrder(form);
  for (qsizetype i = 1; i < fields.size(); ++i) QWidget::setTabOrder(fields[i - 1], fields[i]);
}

}  // namespace platform::ui
