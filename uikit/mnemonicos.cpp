#include "uikit/mnemonicos.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QWidget>

#include "uikit/kitlabels.h"
#include "uikit/kitspeedbutton.h"

#include <algorithm>
#include <cstring>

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

namespace {

// A control that carries a letter, and the text it comes from.
struct TDonoLetra {
  QWidget* w;
  QKeySequence tecla;
  bool rotulo;  // a label (its letter may move), not a button, tab or group box
};

// Each stack (tab pages included) above w, with the page w lies on.
QList<std::pair<const QStackedWidget*, const QWidget*>> Paginas(const QWidget* w,
                                                               const QWidget* raiz) {
  QList<std::pair<const QStackedWidget*, const QWidget*>> r;
  for (const QWidget* filho = w; filho && filho != raiz; filho = filho->parentWidget())
    if (auto* s = qobject_cast<const QStackedWidget*>(filho->parentWidget()))
      r.append({s, filho});
  return r;
}

// Two controls are on the screen together unless they lie on two pages of one stack.
bool Juntos(const QWidget* a, const QWidget* b, const QWidget* raiz) {
  const auto pa = Paginas(a, raiz), pb = Paginas(b, raiz);
  for (const auto& [sa, paginaA] : pa)
    for (const auto& [sb, paginaB] : pb)
      if (sa == sb && paginaA != paginaB) return false;
  return true;
}

void DonosDe(QWidget* w, QList<TDonoLetra>& donos) {
  auto junta = [&](const QString& texto, bool rotulo) {
    const QKeySequence k = QKeySequence::mnemonic(texto);
    if (!k.isEmpty()) donos.append({w, k, rotulo});
  };
  if (auto* l = qobject_cast<QLabel*>(w)) {
    if (l->buddy()) junta(l->text(), true);
  } else if (auto* t = qobject_cast<QTabBar*>(w)) {
    for (int i = 0; i < t->count(); ++i) junta(t->tabText(i), false);
  } else if (qobject_cast<QMenuBar*>(w)) {
    // The menu bar's titles are the main window's; its hosted windows are checked apart.
  } else {
    QList<QKeySequence> proprias;
    TextosComMnemonico(w, proprias);
    const bool kit = dynamic_cast<TKitLabel*>(w) != nullptr;
    for (const QKeySequence& k : proprias) donos.append({w, k, kit});
  }
}

// habilitados: only controls enabled now (a disabled one answers no key).
QList<TDonoLetra> DonosDaJanela(const QWidget* raiz, bool habilitados) {
  QList<TDonoLetra> donos;
  const QWidget* janela = raiz->window();
  for (QWidget* w : raiz->findChildren<QWidget*>())
    if (w->window() == janela && (!habilitados || w->isEnabled())) DonosDe(w, donos);
  return donos;
}

QString TextoDe(QWidget* w) {
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  if (auto* k = dynamic_cast<TKitLabel*>(w)) return k->Caption();
  return {};
}

void DefineTexto(QWidget* w, const QString& texto) {
  if (auto* l = qobject_cast<QLabel*>(w))
    l->setText(texto);
  else if (auto* k = dynamic_cast<TKitLabel*>(w))
    k->SetCaption(texto);
}

}  // namespace

QList<TLetraRepetida> LetrasRepetidas(const QWidget* raiz) {
  QList<TLetraRepetida> r;
  if (!raiz) return r;
  const QList<TDonoLetra> donos = DonosDaJanela(raiz, true);
  QList<bool> contado(donos.size(), false);
  for (qsizetype i = 0; i < donos.size(); ++i) {
    if (contado[i]) continue;
    TLetraRepetida rep{donos[i].tecla, {donos[i].w}};
    for (qsizetype j = i + 1; j < donos.size(); ++j)
      if (!contado[j] && donos[j].tecla == donos[i].tecla && Juntos(donos[i].w, donos[j].w, raiz)) {
        contado[j] = true;
        rep.donos.append(donos[j].w);
      }
    if (rep.donos.size() > 1) r.append(rep);
  }
  return r;
}

void DesfazLetrasRepetidas(QWidget* raiz) {
  if (!raiz) return;
  QList<TDonoLetra> donos = DonosDaJanela(raiz, false);
  // Buttons, tabs and group boxes first: a label gives way to them.
  std::stable_sort(donos.begin(), donos.end(),
                   [](const TDonoLetra& a, const TDonoLetra& b) { return !a.rotulo && b.rotulo; });
  auto ocupada = [&](const QKeySequence& k, const QWidget* w, qsizetype ate) {
    for (qsizetype j = 0; j < ate; ++j)
      if (donos[j].w != w && donos[j].tecla == k && Juntos(donos[j].w, w, raiz)) return true;
    return false;
  };
  for (qsizetype i = 0; i < donos.size(); ++i) {
    TDonoLetra& d = donos[i];
    if (!d.rotulo || !ocupada(d.tecla, d.w, i)) continue;
    const QString simples = SemMnemonico(TextoDe(d.w));
    // The text again with its own "&" doubled, and the letter marked at `c` (none: -1).
    const auto marcado = [&simples](qsizetype c) {
      QString r;
      for (qsizetype p = 0; p < simples.size(); ++p) {
        if (p == c) r += QLatin1Char('&');
        r += simples.at(p);
        if (simples.at(p) == QLatin1Char('&')) r += QLatin1Char('&');
      }
      return r;
    };
    QString novo = marcado(-1);
    d.tecla = {};
    for (qsizetype c = 0; c < simples.size(); ++c) {
      const QChar letra = simples.at(c).toUpper();
      // Only letters a keyboard types with Alt: A to Z and the digits.
      if (!((letra >= QLatin1Char('A') && letra <= QLatin1Char('Z')) || simples.at(c).isDigit()))
        continue;
      const QKeySequence k(Qt::ALT | Qt::Key(letra.unicode()));
      bool livre = true;
      for (qsizetype j = 0; j < donos.size() && livre; ++j)
        livre = j == i || donos[j].tecla != k || !Juntos(donos[j].w, d.w, raiz);
      if (!livre) continue;
      novo = marcado(c);
      d.tecla = k;
      break;
    }
    DefineTexto(d.w, novo);
  }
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

namespace {

QKeyCombination CombinacaoComoX(QKeyCombination k) {
  Qt::KeyboardModifiers m = k.keyboardModifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
  int t = int(k.key());
  if (t == Qt::Key_Backtab) {
    t = Qt::Key_Tab;
    m |= Qt::ShiftModifier;
  }
  static const char kComShift[] = "!@#$%^&*()_+{}|:\"<>?~";
  static const char kSemShift[] = "1234567890-=[]\\;',./`";
  if (t > 0 && t < 0x80)
    if (const char* p = std::strchr(kComShift, t)) {
      t = kSemShift[p - kComShift];
      m |= Qt::ShiftModifier;
    }
  if (t > 0 && t < 0x100 && QChar(t).isLower() && QChar(t).toUpper().unicode() < 0x100)
    t = QChar(t).toUpper().unicode();
  return QKeyCombination(m, Qt::Key(t));
}

}  // namespace

QKeySequence TeclaComoX(const QKeySequence& tecla) {
  QKeyCombination k[4] = {Qt::Key(0), Qt::Key(0), Qt::Key(0), Qt::Key(0)};
  for (int i = 0; i < tecla.count() && i < 4; ++i) k[i] = CombinacaoComoX(tecla[i]);
  return QKeySequence(k[0], k[1], k[2], k[3]);
}
