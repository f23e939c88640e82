#include "platform/ui/tab_order.h"

#include <QAbstractItemView>
#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>
#include <algorithm>

namespace platform::ui {
namespace {

constexpr int kMostFields = 300;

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
    // The anchor always opens its row, even an empty one that overlaps nothing.
    QList<QWidget*> row{units.first()}, rest;
    for (qsizetype i = 1; i < units.size(); ++i)
      (SameRow(anchor, units[i]->geometry()) ? row : rest).append(units[i]);
    std::stable_sort(row.begin(), row.end(), [](const QWidget* a, const QWidget* b) {
      return a->geometry().left() < b->geometry().left();
    });
    ordered += row;
    units = rest;
  }
  return ordered;
}

// The widgets of a form that are, or hold, a field Tab stops on: found in one pass, each
// field marking its ancestors.
using Holders = QSet<const QWidget*>;

void CollectUnit(QWidget* unit, const Holders& holders, QList<QWidget*>& out);

void CollectChildren(QWidget* container, const Holders& holders, QList<QWidget*>& out) {
  QList<QWidget*> units;
  for (QObject* o : container->children()) {
    auto* c = qobject_cast<QWidget*>(o);
    if (c && holders.contains(c)) units.append(c);
  }
  for (QWidget* u : ReadingOrder(units)) CollectUnit(u, holders, out);
}

void CollectUnit(QWidget* unit, const Holders& holders, QList<QWidget*>& out) {
  if (auto* tabs = qobject_cast<QTabWidget*>(unit)) {
    // The bar, then every page in its order: Qt skips the pages not shown. The tab widget
    // hands its focus to the bar, and Tab stops on it where it sits: it goes first.
    out.append(tabs);
    if (tabs->tabBar() && TakesTab(tabs->tabBar())) out.append(tabs->tabBar());
    for (int i = 0; i < tabs->count(); ++i)
      if (QWidget* page = tabs->widget(i)) CollectUnit(page, holders, out);
    return;
  }
  if (auto* area = qobject_cast<QScrollArea*>(unit)) {
    if (area->widget()) CollectUnit(area->widget(), holders, out);
    return;
  }
  if (!IsContainer(unit) && TakesTab(unit)) {
    if (!ProxiedAway(unit)) out.append(unit);
    return;
  }
  // A checkable group box takes the focus before its fields.
  if (TakesTab(unit) && !ProxiedAway(unit) && !unit->focusProxy()) out.append(unit);
  CollectChildren(unit, holders, out);
}

// Marks every widget between a field and the form; a form of hundreds of fields (a list
// made of edits) keeps the order it was made in: false.
bool FindHolders(QWidget* form, Holders& holders) {
  const QList<QWidget*> all = form->findChildren<QWidget*>();
  int fields = 0;
  for (QWidget* w : all) {
    if (!TakesTab(w) || ProxiedAway(w)) continue;
    bool own = true;
    for (QWidget* p = w; p && p != form; p = p->parentWidget())
      if (p != w && OwnForm(p)) own = false;
    if (!own) continue;
    if (++fields > kMostFields) return false;
    for (QWidget* p = w; p && p != form && !holders.contains(p); p = p->parentWidget())
      holders.insert(p);
  }
  return true;
}

}  // namespace

QList<QWidget*> FieldsInLayoutOrder(QWidget* form) {
  QList<QWidget*> out;
  if (!form) return out;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(form)) form = sub->widget();
  if (!form) return out;
  Holders holders;
  if (!FindHolders(form, holders)) return out;
  CollectChildren(form, holders, out);
  return out;
}

void OrderTabsByLayout(QWidget* form) {
  if (form->property(kOwnTabOrderProperty).toBool()) return;
  const QList<QWidget*> fields = FieldsInLayoutOrder(form);
  for (qsizetype i = 1; i < fields.size(); ++i) QWidget::setTabOrder(fields[i - 1], fields[i]);
}

}  // namespace platform::ui
