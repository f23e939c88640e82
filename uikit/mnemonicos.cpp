#include "uikit/mnemonicos.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QTabBar>
#include <QWidget>

#include "uikit/kitlabels.h"
#include "uikit/kitspeedbutton.h"

namespace {

void Acrescenta(QList<QKeySequence>& lista, const QString& texto) {
  const QKeySequence k = QKeySequence::mnemonic(texto);
  if (!k.isEmpty() && !lista.contains(k)) lista.append(k);
}

// The texts whose mnemonics w registers, as each class registers them.
void TextosComMnemonico(const QWidget* w, QList<QKeySequence>& lista) {
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
    Acrescenta(lista, b->text());
  } else if (auto* l = qobject_cast<const QLabel*>(w)) {
    if (l->buddy()) Acrescenta(lista, l->text());
  } else if (auto* g = qobject_cast<const QGroupBox*>(w)) {
    Acrescenta(lista, g->title());
  } else if (auto* t = qobject_cast<const QTabBar*>(w)) {
    for (int i = 0; i < t->count(); ++i)
      if (t->isTabEnabled(i)) Acrescenta(lista, t->tabText(i));
  } else if (auto* m = qobject_cast<const QMenuBar*>(w)) {
    for (const QAction* a : m->actions())
      if (a->isVisible() && a->isEnabled()) Acrescenta(lista, a->text());
  } else if (auto* k = qobject_cast<const TKitLabel*>(w)) {
    if (k->ShowAccelChar() && k->FocusControl()) Acrescenta(lista, k->Caption());
  } else if (auto* s = dynamic_cast<const TKitSpeedButton*>(w)) {  // no meta-object of its own
    Acrescenta(lista, s->Caption());
  }
}

}  // namespace

QList<QKeySequence> MnemonicosAtivos(const QWidget* raiz) {
  QList<QKeySequence> lista;
  if (!raiz) return lista;
  const QWidget* janela = raiz->window();
  auto considera = [&](const QWidget* w) {
    // Qt runs a window shortcut only for a visible, enabled owner of the focused window.
    if (w->isVisible() && w->isEnabled() && w->window() == janela) TextosComMnemonico(w, lista);
  };
  considera(raiz);
  for (const QWidget* w : raiz->findChildren<QWidget*>()) considera(w);
  return lista;
}

QString SemMnemonico(const QString& texto) {
  QString r;
  r.reserve(texto.size());
  for (qsizetype i = 0; i < texto.size(); ++i) {
    const QChar c = texto.at(i);
    if (c == QLatin1Char('&') && i + 1 < texto.size()) {
      const QChar proximo = texto.at(++i);
      if (proximo == QLatin1Char('&')) r += QLatin1Char('&');
      r += proximo;
      continue;
    }
    r += c;
  }
  return r;
}
