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

QList<QWidget*> ReadingOrder(QList<QWidget*> units);

bool OneRow(const QList<QWidget*>& units) {
  for (qsizetype i = 0; i < units.size(); ++i)
    for (qsizetype j = i + 1; j < units.size(); ++j)
      if (!SameRow(units[i]->geometry(), units[j]->geometry())) return false;
  return true;
}

// Two columns of a band that are cells of the same rows (each unit beside exactly one of the
// other column, both ways) read as one grid, row by row.
bool CellsOfTheSameRows(const QList<QWidget*>& a, const QList<QWidget*>& b) {
  auto pairs = [](const QList<QWidget*>& x, const QList<QWidget*>& y) {
    for (const QWidget* u : x) {
      int beside = 0;
      for (const QWidget* v : y) beside += SameRow(u->geometry(), v->geometry());
      if (beside != 1) return false;
    }
    return true;
  };
  return pairs(a, b) && pairs(b, a);
}

// The columns of a band, split where no unit crosses from top to bottom, from the left.
QList<QList<QWidget*>> Columns(QList<QWidget*> band) {
  std::stable_sort(band.begin(), band.end(), [](const QWidget* a, const QWidget* b) {
    return a->geometry().left() < b->geometry().left();
  });
  QList<QList<QWidget*>> columns;
  int right = 0;
  for (QWidget* u : band) {
    if (columns.isEmpty() || u->geometry().left() > right) {
      columns.append(QList<QWidget*>());
      right = u->geometry().right();
    }
    columns.last().append(u);
    right = std::max(right, u->geometry().right());
  }
  for (qsizetype i = 1; i < columns.size();) {
    if (CellsOfTheSameRows(columns[i - 1], columns[i])) {
      columns[i - 1] += columns[i];
      columns.removeAt(i);
    } else {
      ++i;
    }
  }
  return columns;
}

// Reading order: rows from the top, each from the left. Widgets whose vertical spans overlap
// by their middles form a band; a band that is no single row (a box beside a stack of others)
// is read column by column, each column in reading order.
QList<QWidget*> ReadingOrder(QList<QWidget*> units) {
  std::stable_sort(units.begin(), units.end(), [](const QWidget* a, const QWidget* b) {
    return a->geometry().top() < b->geometry().top();
  });
  QList<QWidget*> ordered;
  while (!units.isEmpty()) {
    // The first always opens its band, even an empty one that overlaps nothing.
    QList<QWidget*> band;
    band.append(units.takeFirst());
    for (bool grew = true; grew;) {
      grew = false;
      for (qsizetype i = 0; i < units.size();) {
        const bool joins = std::any_of(band.begin(), band.end(), [&](const QWidget* b) {
          return SameRow(b->geometry(), units[i]->geometry());
        });
        if (joins) {
          band.append(units.takeAt(i));
          grew = true;
        } else {
          ++i;
        }
      }
    }
    const QList<QList<QWidget*>> columns = OneRow(band) ? QList<QList<QWidget*>>{} : Columns(band);
    if (columns.size() > 1) {
      for (const QList<QWidget*>& column : columns) ordered += ReadingOrder(column);
      continue;
    }
    // One row, or units that overlap every way: the row of the highest, from the left; the
    // rest of the band goes back to be read after it.
    QList<QWidget*> row, rest;
    row.append(band.takeFirst());
    for (QWidget* u : band) (SameRow(row.first()->geometry(), u->geometry()) ? row : rest).append(u);
    std::stable_sort(row.begin(), row.end(), [](const QWidget* a, const QWidget* b) {
      return a->geometry().left() < b->geometry().left();
    });
    ordered += row;
    units = rest + units;
    std::stable_sort(units.begin(), units.end(), [](const QWidget* a, const QWidget* b) {
      return a->geometry().top() < b->geometry().top();
    });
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
