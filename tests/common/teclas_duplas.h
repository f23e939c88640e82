// Every key binding that can fire in a window, and the keys two things answer at once. Qt
// looks a key up among the action shortcuts, QShortcut objects and mnemonics of every widget,
// each judged by its shortcut context; two that match one key press are ambiguous, and Qt runs
// neither action ("Ambiguous shortcut overload") or walks between the widgets.
//
// Keys are compared as the X server delivers them: the offscreen platform sends the key as
// written, so two bindings that only X makes one (Ctrl+Shift+Tab and Ctrl+Backtab) never meet
// in a headless test that presses them.
#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStringList>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "uikit/kitlabels.h"
#include "uikit/kitspeedbutton.h"
#include "uikit/mnemonicos.h"

namespace teclas {

// One binding: the thing that answers (an action, a QShortcut, or the widget that grabbed
// the key, with a tab's or a menu title's index) and the key as written.
struct TLigacao {
  const QObject* coisa = nullptr;
  int parte = -1;
  QAction* acao = nullptr;  // an action is judged by the widgets it is in
  QWidget* dono = nullptr;  // otherwise by the widget that owns the key
  Qt::ShortcutContext contexto = Qt::WindowShortcut;
  QKeySequence tecla;
  QString nome;
};

inline QString Limpo(QString t) {
  t.remove(QLatin1Char('&'));
  return t.simplified();
}

inline QString NomeDe(const QObject* o) {
  return o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className())
                                   : o->objectName();
}

// Whether Qt would let a widget answer a key of this context with foco focused in ativa.
inline bool ContextoDoWidget(Qt::ShortcutContext c, const QWidget* w, const QWidget* foco,
                             const QWidget* ativa) {
  if (!w->isVisible() || !w->isEnabled()) return false;
  switch (c) {
    case Qt::ApplicationShortcut: {
      // A modal window shuts every other window's keys out.
      const QWidget* modal = QApplication::activeModalWidget();
      if (!modal) return true;
      for (const QWidget* j = w->window(); j;
           j = j->parentWidget() ? j->parentWidget()->window() : nullptr)
        if (j == modal) return true;
      return false;
    }
    case Qt::WidgetShortcut:
      return w == foco;
    case Qt::WidgetWithChildrenShortcut: {
      const QWidget* tw = foco;
      while (tw && tw != w &&
             (tw->windowType() == Qt::Widget || tw->windowType() == Qt::Popup ||
              tw->windowType() == Qt::SubWindow))
        tw = tw->parentWidget();
      return tw == w;
    }
    case Qt::WindowShortcut:
      break;
  }
  if (w->window() != ativa) return false;
  // A window key of an MDI child answers only while the focus is in that child.
  const QWidget* sw = w;
  while (sw && sw->windowType() != Qt::SubWindow && !sw->isWindow()) sw = sw->parentWidget();
  if (sw && sw->windowType() == Qt::SubWindow) {
    const QWidget* f = foco;
    while (f && f != sw) f = f->parentWidget();
    return f == sw;
  }
  return true;
}

// An action answers through each widget it is in; a menu's items through the menu's own
// entry in a menu bar or another menu.
inline bool ContextoDaAcao(Qt::ShortcutContext c, const QAction* a, const QWidget* foco,
                           const QWidget* ativa, int fundo = 0) {
  if (fundo > 8) return false;
  for (const QObject* o : a->associatedObjects()) {
    if (auto* m = qobject_cast<const QMenu*>(o)) {
      if (ContextoDaAcao(c, m->menuAction(), foco, ativa, fundo + 1)) return true;
    } else if (auto* w = qobject_cast<const QWidget*>(o)) {
      if (ContextoDoWidget(c, w, foco, ativa)) return true;
    }
  }
  return false;
}

inline bool Dispara(const TLigacao& l, const QWidget* foco, const QWidget* ativa) {
  return l.acao ? ContextoDaAcao(l.contexto, l.acao, foco, ativa)
                : ContextoDoWidget(l.contexto, l.dono, foco, ativa);
}

// Every enabled binding of the program now: actions (alternates too), QShortcut objects,
// buttons' shortcuts, and the mnemonics of labels with a buddy, group boxes, tabs, menu-bar
// titles and the kit's labels and speed buttons.
inline std::vector<TLigacao> Ligacoes() {
  std::vector<TLigacao> r;
  std::set<QAction*> acoes;
  const auto mnemonico = [&r](QWidget* w, int parte, const QString& texto, const QString& tipo) {
    const QKeySequence k = QKeySequence::mnemonic(texto);
    if (!k.isEmpty())
      r.push_back({w, parte, nullptr, w, Qt::WindowShortcut, k, tipo + ' ' + Limpo(texto)});
  };
  for (QWidget* w : QApplication::allWidgets()) {
    for (QAction* a : w->actions()) acoes.insert(a);
    if (!w->isVisible() || !w->isEnabled()) continue;
    for (QShortcut* s : w->findChildren<QShortcut*>(Qt::FindDirectChildrenOnly))
      if (s->isEnabled())
        for (const QKeySequence& k : s->keys())
          if (!k.isEmpty())
            r.push_back(
                {s, -1, nullptr, w, s->context(), k, QStringLiteral("atalho em ") + NomeDe(w)});
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      if (b->shortcut().isEmpty()) continue;
      const QObject* coisa = b;
      // A tool button standing for an action is that action.
      if (auto* tb = qobject_cast<QToolButton*>(b);
          tb && tb->defaultAction() && tb->defaultAction()->shortcuts().contains(b->shortcut()))
        coisa = tb->defaultAction();
      r.push_back(
          {coisa, -1, nullptr, b, Qt::WindowShortcut, b->shortcut(),
           QStringLiteral("botão ") + (b->text().isEmpty() ? NomeDe(b) : Limpo(b->text()))});
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
      if (l->buddy()) mnemonico(l, -1, l->text(), QStringLiteral("rótulo"));
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
      mnemonico(g, -1, g->title(), QStringLiteral("grupo"));
    } else if (auto* t = qobject_cast<QTabBar*>(w)) {
      for (int i = 0; i < t->count(); ++i)
        if (t->isTabEnabled(i) && t->isTabVisible(i))
          mnemonico(t, i, t->tabText(i), QStringLiteral("aba"));
    } else if (auto* m = qobject_cast<QMenuBar*>(w)) {
      const QList<QAction*> titulos = m->actions();
      for (int i = 0; i < titulos.size(); ++i)
        if (titulos[i]->isVisible() && titulos[i]->isEnabled())
          mnemonico(m, i, titulos[i]->text(), QStringLiteral("menu"));
    } else if (auto* kl = qobject_cast<TKitLabel*>(w)) {
      if (kl->ShowAccelChar() && kl->FocusControl())
        mnemonico(kl, -1, kl->Caption(), QStringLiteral("rótulo"));
    } else if (auto* sb = dynamic_cast<TKitSpeedButton*>(w)) {  // no meta-object of its own
      mnemonico(sb, -1, sb->Caption(), QStringLiteral("botão"));
    }
  }
  for (QAction* a : acoes) {
    if (!a->isEnabled() || !a->isVisible()) continue;
    QString nome = a->objectName().isEmpty() ? Limpo(a->text()) : a->objectName();
    if (nome.isEmpty() && a->parent()) nome = QStringLiteral("em ") + NomeDe(a->parent());
    nome = QStringLiteral("ação ") + nome;
    for (const QKeySequence& k : a->shortcuts())
      if (!k.isEmpty()) r.push_back({a, -1, a, nullptr, a->shortcutContext(), k, nome});
  }
  return r;
}

// The keys of janela that two things answer at once, each as "Ctrl+Shift+Tab: ação a | ação
// b", for every place the focus can be in it. Empty when every key reaches one thing.
inline QStringList TeclasDuplas(QWidget* janela) {
  QStringList r;
  if (!janela) return r;
  const QWidget* ativa = janela->window();
  std::vector<const QWidget*> focos;
  for (const QWidget* w : janela->findChildren<QWidget*>())
    if (w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus && !w->focusProxy() &&
        w->window() == ativa)
      focos.push_back(w);
  if (focos.empty()) focos.push_back(janela);
  // Only what can answer in this window is weighed against every focus.
  std::vector<TLigacao> ligacoes;
  for (TLigacao& l : Ligacoes()) {
    bool alguma = false;
    for (const QWidget* f : focos)
      if ((alguma = Dispara(l, f, ativa))) break;
    if (alguma) ligacoes.push_back(std::move(l));
  }
  std::set<QString> vistos;
  for (const QWidget* f : focos) {
    std::map<QKeySequence, std::vector<const TLigacao*>> porTecla;
    for (const TLigacao& l : ligacoes)
      if (Dispara(l, f, ativa)) porTecla[TeclaComoX(l.tecla)].push_back(&l);
    for (const auto& [tecla, lista] : porTecla) {
      std::set<std::pair<const QObject*, int>> coisas;
      QStringList nomes;
      for (const TLigacao* l : lista)
        if (coisas.insert({l->coisa, l->parte}).second) nomes << l->nome;
      if (coisas.size() < 2) continue;
      nomes.sort();
      const QString texto =
          tecla.toString() + QStringLiteral(": ") + nomes.join(QStringLiteral(" | "));
      if (vistos.insert(texto).second) r << texto;
    }
  }
  return r;
}

}  // namespace teclas
