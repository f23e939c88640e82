// The Alt+letters a window offers as the user sees it: two captions on show at once with the
// same letter leave one of them out of reach (Qt walks between them, or presses neither), and
// a caption whose "&" reaches nothing shows the "&" itself.
//
// Counted: labels with a buddy, buttons, group boxes and the tabs of every tab bar, each shown
// and enabled: a label's letter a button shares presses the button, and the field the label
// names is out of reach. Every page of every tab widget is walked in turn.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>
#include <map>

namespace atalhos {

// The letter of a caption's accelerator (upper case), or a null QChar.
inline QChar Letra(const QString& texto) {
  const QKeySequence k = QKeySequence::mnemonic(texto);
  return k.isEmpty() ? QChar() : QChar(int(k[0].key())).toUpper();
}

// Whether a label shows an "&" meant as an accelerator (before a letter or digit, not "&&")
// that no buddy takes; "Matriz & Filiais" shows its "&" as meant.
inline bool MostraEComercial(const QLabel* l) {
  if (l->buddy() || l->textFormat() == Qt::RichText) return false;
  QString t = l->text();
  t.replace(QStringLiteral("&&"), QString());
  for (qsizetype i = t.indexOf(QLatin1Char('&')); i >= 0 && i + 1 < t.size();
       i = t.indexOf(QLatin1Char('&'), i + 1))
    if (t.at(i + 1).isLetterOrNumber()) return true;
  return false;
}

// The clashes of what the window shows now, as "M: Nú&mero | Co&mplementos".
inline QStringList ConflitosAgora(QWidget* janela) {
  std::map<QChar, QStringList> letras;
  const auto conta = [&](QWidget* w, const QString& texto) {
    if (!w->isVisibleTo(janela) || !w->isEnabled()) return;
    if (const QChar c = Letra(texto); !c.isNull()) letras[c] << texto;
  };
  for (QWidget* w : janela->findChildren<QWidget*>()) {
    if (auto* b = qobject_cast<QAbstractButton*>(w))
      conta(b, b->text());
    else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy())
      conta(l, l->text());
    else if (auto* g = qobject_cast<QGroupBox*>(w))
      conta(g, g->title());
    else if (auto* t = qobject_cast<QTabBar*>(w))
      for (int i = 0; i < t->count(); ++i)
        if (t->isTabEnabled(i) && t->isTabVisible(i) && t->isVisibleTo(janela))
          if (const QChar c = Letra(t->tabText(i)); !c.isNull()) letras[c] << t->tabText(i);
  }
  QStringList r;
  for (const auto& [c, textos] : letras)
    if (textos.size() > 1) r << QString(c) + QStringLiteral(": ") + textos.join(QStringLiteral(" | "));
  return r;
}

// Every clash of the window, each page of each tab widget shown in turn, and the labels that
// show their "&"; empty when every Alt+letter reaches one caption.
inline QStringList Conflitos(QWidget* janela) {
  QStringList r = ConflitosAgora(janela);
  for (QTabWidget* abas : janela->findChildren<QTabWidget*>()) {
    const int atual = abas->currentIndex();
    for (int i = 0; i < abas->count(); ++i) {
      if (!abas->isTabEnabled(i)) continue;
      abas->setCurrentIndex(i);
      for (const QString& c : ConflitosAgora(janela))
        if (!r.contains(c)) r << c;
    }
    abas->setCurrentIndex(atual);
  }
  for (QLabel* l : janela->findChildren<QLabel*>())
    if (l->isVisibleTo(janela) && MostraEComercial(l)) r << QStringLiteral("& shown: ") + l->text();
  return r;
}

}  // namespace atalhos
