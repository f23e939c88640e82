#include "janelas/atalhos.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcutEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <utility>
#include <vector>

#include "platform/ui/message_service.h"
#include "platform/ui/tab_order.h"

namespace {

bool TomaFoco(const QWidget* w, bool soVisiveis) {
  return (w->focusPolicy() & Qt::TabFocus) && (!soVisiveis || (w->isEnabled() && w->isVisible()));
}

// Alt with a letter or a digit, no Ctrl: what a caption's "&" answers to.
bool LetraComAlt(const QKeyEvent* e) {
  const Qt::KeyboardModifiers m = e->modifiers() & ~Qt::KeypadModifier;
  if (!(m & Qt::AltModifier) || (m & (Qt::ControlModifier | Qt::MetaModifier))) return false;
  const int k = e->key();
  return (k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9) ||
         (!e->text().isEmpty() && e->text().at(0).isLetterOrNumber());
}

bool MesmaTecla(const QString& legenda, int tecla) {
  const QKeySequence k = QKeySequence::mnemonic(legenda);
  return !k.isEmpty() && k[0].key() == Qt::Key(tecla);
}

// The pages a widget of `janela` waits behind: each (tab widget, index) not shown, outermost
// first. False when something else hides or disables it.
using Paginas = std::vector<std::pair<QTabWidget*, int>>;
bool PaginasOcultas(QWidget* w, QWidget* janela, Paginas& paginas) {
  if (!w->isEnabled() || w->isHidden()) return false;
  QWidget* p = w;
  for (; p && p != janela; p = p->parentWidget()) {
    if (p->isWindow()) return false;
    auto* pilha = qobject_cast<QStackedWidget*>(p->parentWidget());
    auto* abas = pilha ? qobject_cast<QTabWidget*>(pilha->parentWidget()) : nullptr;
    if (abas) {
      const int i = abas->indexOf(p);
      if (i < 0 || !abas->isTabEnabled(i) || !abas->isTabVisible(i)) return false;
      if (abas->currentIndex() != i) paginas.insert(paginas.begin(), {abas, i});
    } else if (p != w && p->isHidden()) {
      return false;
    }
  }
  return p == janela && !paginas.empty();
}

// The caption's legend when it is one an Alt+letter reaches.
QString Legenda(QWidget* w) {
  if (auto* l = qobject_cast<QLabel*>(w)) return l->buddy() ? l->text() : QString();
  if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  return {};
}

// What the caption's Alt+letter does once its page shows, as Qt does for a caption on show.
void Aciona(QWidget* legenda) {
  if (auto* l = qobject_cast<QLabel*>(legenda)) {
    QWidget* campo = l->buddy();
    if (campo && !(campo->focusPolicy() & Qt::TabFocus)) campo = PrimeiroCampo(campo);
    if (campo) campo->setFocus(Qt::ShortcutFocusReason);
  } else if (auto* g = qobject_cast<QGroupBox*>(legenda)) {
    if (QWidget* campo = PrimeiroCampo(g)) campo->setFocus(Qt::ShortcutFocusReason);
  } else if (auto* b = qobject_cast<QAbstractButton*>(legenda)) {
    if (b->focusPolicy() & Qt::ClickFocus) b->setFocus(Qt::ShortcutFocusReason);
    b->click();
  }
}

class TAtalhos : public QObject {
 public:
  explicit TAtalhos(QWidget* janela) : QObject(janela), janela_(janela) {
    janela->installEventFilter(this);
    if (janela->isVisible()) qApp->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* alvo, QEvent* evento) override {
    switch (evento->type()) {
      case QEvent::Show:
        if (alvo == janela_) qApp->installEventFilter(this);  // once: a second one replaces it
        return false;
      case QEvent::Hide:
        if (alvo == janela_) qApp->removeEventFilter(this);
        return false;
      case QEvent::Shortcut:
        Rotulo(qobject_cast<QLabel*>(alvo), static_cast<QShortcutEvent*>(evento));
        return Aba(qobject_cast<QTabBar*>(alvo), static_cast<QShortcutEvent*>(evento));
      case QEvent::KeyPress:
        return Letra(alvo, static_cast<QKeyEvent*>(evento));
      default:
        return false;
    }
  }

 private:
  bool DaJanela(const QWidget* w) const {
    return w && (w == janela_ || janela_->isAncestorOf(w)) && w->window() == janela_->window();
  }

  // A caption's letter for the field that has the focus already: Qt leaves it as it is, and
  // what is typed next went after its text ("7", Alt+D, "99": "799"). Selected, it is
  // replaced, as when the letter brings the focus there.
  void Rotulo(QLabel* rotulo, QShortcutEvent* atalho) {
    if (!rotulo || atalho->isAmbiguous() || !DaJanela(rotulo) || !rotulo->buddy()) return;
    QWidget* campo = rotulo->buddy();
    if (campo->focusProxy()) campo = campo->focusProxy();
    if (auto* e = qobject_cast<QLineEdit*>(campo); e && e->hasFocus()) e->selectAll();
  }

  // A page's tab by its letter: the page, and the focus in its first field.
  bool Aba(QTabBar* barra, QShortcutEvent* atalho) {
    if (!barra || atalho->isAmbiguous() || !DaJanela(barra)) return false;
    auto* abas = qobject_cast<QTabWidget*>(barra->parentWidget());
    if (!abas) return false;
    for (int i = 0; i < barra->count(); ++i)
      if (barra->isTabEnabled(i) && barra->isTabVisible(i) &&
          QKeySequence::mnemonic(barra->tabText(i)) == atalho->key()) {
        abas->setCurrentIndex(i);
        if (QWidget* campo = PrimeiroCampo(abas->widget(i)))
          campo->setFocus(Qt::ShortcutFocusReason);
        return true;
      }
    return false;
  }

  // An Alt+letter no caption on show took (Qt would type it into the field).
  bool Letra(QObject* alvo, QKeyEvent* e) {
    QWidget* foco = QApplication::focusWidget();
    if (alvo != foco || !DaJanela(foco) || !LetraComAlt(e)) return false;
    platform::ui::NoteKeyPressed();
    const bool soAlt = (e->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier;
    QWidget* melhor = nullptr;
    Paginas melhorPaginas;
    int distancia = 0;
    for (QWidget* w : janela_->findChildren<QWidget*>()) {
      if (!soAlt || !MesmaTecla(Legenda(w), e->key())) continue;
      Paginas paginas;
      if (!PaginasOcultas(w, janela_, paginas)) continue;
      // Two pages not shown with the letter: the next one after the page on show.
      const auto [abas, i] = paginas.front();
      const int d = (i - abas->currentIndex() + abas->count()) % abas->count();
      if (!melhor || d < distancia) {
        melhor = w;
        melhorPaginas = std::move(paginas);
        distancia = d;
      }
    }
    if (!melhor) {
      QApplication::beep();
      return true;
    }
    for (const auto& [abas, i] : melhorPaginas) abas->setCurrentIndex(i);
    Aciona(melhor);
    return true;
  }

  QWidget* janela_;
};

}  // namespace

void LigaAtalhos(QWidget* janela) {
  static const char* const kLigado = "orbAtalhosLigados";
  if (!janela || janela->property(kLigado).toBool()) return;
  janela->setProperty(kLigado, true);
  new TAtalhos(janela);
}

QWidget* PrimeiroCampo(QWidget* pagina, bool soVisiveis) {
  if (!pagina) return nullptr;
  if (TomaFoco(pagina, soVisiveis)) return pagina;  // a page that is one field (a list)
  for (QWidget* w : platform::ui::FieldsInLayoutOrder(pagina))
    if (TomaFoco(w, soVisiveis)) return w;
  // A container laid out by hand: its first child that takes the focus.
  for (QWidget* w : pagina->findChildren<QWidget*>())
    if (TomaFoco(w, soVisiveis) && !w->focusProxy()) return w;
  return nullptr;
}
