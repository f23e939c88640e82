// Every command the program registers, run on a small company and its window walked as a
// typist walks it: every Alt+letter it shows; its fields left empty, then given a value its
// checks refuse, then OK (or its run button) by a click and by its letter; the active company
// switched with the window open and each print, preview, export and run pressed; Esc, then
// Cancela. A register's dialog opened from its browse is walked the same way. Judged after
// every key and click: at most one box; nothing written in the data tree when a box refused;
// the focus on an enabled widget after a box or a dialog; each Alt+letter one target; every
// box answers Enter and Esc; a bound on the boxes of one key; texts in Portuguese; every
// printed page names the window's company; no key, as X delivers it, bound to two things that
// answer in the window at once (tests/common/teclas_duplas.h), and no "Ambiguous shortcut
// overload" from Qt.
//
// What the walk finds is compared with kAchadosConhecidos: a finding not listed there fails,
// and so does a listed one that no longer happens, so the table shrinks as faults are mended.
// Under the sanitizers every third command is walked (ORB_CAMINHADA_PASSO changes the step).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QShortcutEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "app/comandos_programa.h"
#include "bench/journal/arvore.h"
#include "core/dmmain.h"
#include "core/empresaativa.h"
#include "core/funcoes.h"
#include "core/relatorios.h"
#include "core/zrtable.h"
#include "janelas/mainwindow.h"
#include "janelas/menu.h"
#include "platform/report/pageset.h"
#include "platform/ui/field_navigation.h"
#include "platform/ui/message_service.h"
#include "platform/ui/qt_translations.h"
#include "reporting/previewprovider.h"
#include "reporting/printdlg.h"
#include "tests/common/teclas_duplas.h"

namespace {

namespace ui = platform::ui;

// ---- Commands the walk leaves alone ----------------------------------------------------

struct TNaoPercorrido {
  const char* comando;
  const char* motivo;
};

constexpr TNaoPercorrido kNaoPercorridos[] = {
    {"mnuFinalizar", "encerra o programa"},
    {"mnuTrocaUsuario", "fecha as janelas e pede um novo acesso"},
    {"mnuAtivaEmp", "a troca de empresa é o próprio passo da caminhada"},
    {"mnuFechaTodas", "fecha as janelas abertas, não abre uma"},
};

// ---- What the walk finds while the faults below stand ----------------------------------
// window (the command, "/" and the dialog it opened), rule, why.

struct TAchadoConhecido {
  const char* janela;
  const char* regra;
  const char* motivo;
};

// Empty while no finding stands; a row per finding the walk may show until it is mended.
const std::vector<TAchadoConhecido> kAchadosConhecidos = {};

// Rules, as the findings name them.
constexpr const char* kCaixas = "caixas";                // more than one box for one key or click
constexpr const char* kSemFim = "sem-fim";               // boxes past the bound for one key
constexpr const char* kGravou = "gravou-apos-recusa";    // a table written after a refusal
constexpr const char* kFoco = "foco";                    // focus nowhere after a box or dialog
constexpr const char* kLetraDupla = "letra-dupla";       // an Alt+letter on two things
constexpr const char* kLetraSemAlvo = "letra-sem-alvo";  // an Alt+letter shown, nothing reached
constexpr const char* kCaixaTeclas = "caixa-enter-esc";  // a box Enter or Esc does not answer
constexpr const char* kIngles = "texto-ingles";          // a text not in Portuguese
constexpr const char* kPaginaEmpresa = "pagina-empresa";  // a page not naming the window's company
constexpr const char* kModal = "modal-fora";             // a modal window outside the service
constexpr const char* kEsc = "esc";                      // Esc neither closes nor asks
constexpr const char* kTeclaDupla = "tecla-dupla";       // one key on two things at once

constexpr int kLimiteCaixas = 40;  // boxes for one key before the walk stops the window
constexpr int kProfundidade = 1;   // dialogs opened from a walked window are walked this deep

const QString kEmpresaJanela = QStringLiteral("0001");
const QString kOutraEmpresa = QStringLiteral("0002");
const QString kNomeOutra = QStringLiteral("OUTRA EMPRESA DA CAMINHADA LTDA");

// Words of Qt's own English texts and of English left in a caption.
const QRegularExpression& Ingles() {
  static const QRegularExpression re(QStringLiteral(
      "\\b(Cancel|Yes|Close|Apply|Save|Open|File|Help|Print|Warning|Error|Select|Browse|Reset|"
      "Discard|Abort|Retry|Ignore|Search|Find|Next|Previous|Back|Finish|Page|Delete|Insert|"
      "Edit|Add|Remove|New|Name|Date|Value|Loading|Please|Wait|Invalid|Unknown|Preview|Zoom|"
      "Export|Settings|Options|Format|Size|Printer|Directory|Folder)\\b"));
  return re;
}

QChar Letra(const QString& texto) {
  const QKeySequence k = QKeySequence::mnemonic(texto);
  return k.isEmpty() ? QChar() : QChar(int(k[0].key())).toUpper();
}

QString SemE(QString t) {
  t.remove(QLatin1Char('&'));
  return t.simplified();
}

// A run, print, preview or export button, by its caption.
bool BotaoDeExecucao(const QAbstractButton* b) {
  static const QRegularExpression re(QStringLiteral(
      "^(OK|Ok|Gerar|Imprimir|Impressão|Visualizar|Exportar|Processar|Executar|Confirmar|"
      "Confirma|Iniciar|Calcular|Listar|Relatório|Enviar|Copiar|Importar)\\b"));
  return re.match(SemE(b->text())).hasMatch();
}

bool BotaoDeSaida(const QAbstractButton* b) {
  static const QRegularExpression re(
      QStringLiteral("^(Cancela|Cancelar|Sair|Fechar|Fecha|Retorna|Voltar|Volta)\\b"));
  return re.match(SemE(b->text())).hasMatch();
}

// Success texts: a one-button box that says so refuses nothing.
bool TextoDeSucesso(const QString& t) {
  static const QRegularExpression re(
      QStringLiteral("sucesso|conclu|finaliz|efetuad|gravad|realizad|gerad|copiad|OK!"),
      QRegularExpression::CaseInsensitiveOption);
  return re.match(t).hasMatch();
}

// The data tree as bytes, file by file (the station's own logs left out).
std::map<QString, QByteArray> Instantaneo(const QString& raiz) {
  std::map<QString, QByteArray> r;
  QDirIterator it(raiz, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString f = it.next();
    const QString nome = it.fileName().toUpper();
    if (nome.startsWith(QLatin1String("LOG")) || nome.endsWith(QLatin1String(".LOG")) ||
        nome.startsWith(QLatin1Char('.')))
      continue;
    QFile arq(f);
    if (!arq.open(QIODevice::ReadOnly)) continue;
    QCryptographicHash h(QCryptographicHash::Md5);
    h.addData(&arq);
    r[f] = h.result();
  }
  return r;
}

QStringList Diferencas(const std::map<QString, QByteArray>& a,
                       const std::map<QString, QByteArray>& b) {
  QStringList r;
  // A table made where none was (a window's first open) changes no row the user had.
  for (const auto& [f, h] : b) {
    auto it = a.find(f);
    if (it != a.end() && it->second != h) r << QFileInfo(f).fileName();
  }
  for (const auto& [f, h] : a)
    if (!b.count(f)) r << QFileInfo(f).fileName() + QStringLiteral(" (removido)");
  return r;
}

struct TAchado {
  QString janela, regra, detalhe;
};

// One key or click and what it brought.
struct TPasso {
  QString descricao;
  int caixas = 0;
  int dialogos = 0;
  bool recusou = false;
  bool parou = false;
  QStringList textos;
};

class TCaminhada;

// Qt's word that a key matched two actions and ran neither, handed on while it lives.
class TAvisosDeAtalho {
 public:
  explicit TAvisosDeAtalho(std::function<void(const QString&)> acha) : acha_(std::move(acha)) {
    atual_ = this;
    antes_ = qInstallMessageHandler(&TAvisosDeAtalho::Mensagem);
  }
  ~TAvisosDeAtalho() {
    qInstallMessageHandler(antes_);
    atual_ = nullptr;
  }
  TAvisosDeAtalho(const TAvisosDeAtalho&) = delete;
  TAvisosDeAtalho& operator=(const TAvisosDeAtalho&) = delete;

 private:
  static void Mensagem(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto) {
    if (atual_ && texto.contains(QLatin1String("Ambiguous shortcut overload")))
      atual_->acha_(texto);
    if (antes_)
      antes_(tipo, contexto, texto);
    else
      std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(tipo, contexto, texto)));
  }
  std::function<void(const QString&)> acha_;
  inline static TAvisosDeAtalho* atual_ = nullptr;
  inline static QtMessageHandler antes_ = nullptr;
};

// Pages the reports would show, kept for the company check; no window is shown.
class TPaginas : public TRptPreviewInterface {
 public:
  explicit TPaginas(TCaminhada* c) : c_(c) {}
  QWidget* Show(TPageSet& set, TReport* r) override { return ShowModal(set, r); }
  QWidget* ShowModal(TPageSet& set, TReport*) override;

 private:
  TCaminhada* c_;
};

class TCaminhada : public QObject, public ui::Responder {
 public:
  TCaminhada(TfrmTorvik& principal, QString dados)
      : principal_(principal), dados_(std::move(dados)), anterior_(ui::SetResponder(this)) {
    qApp->installEventFilter(this);
    // Only a window that runs its own event loop (a menu or a dialog opened with exec) needs
    // the timer: everything else is closed when its step ends, never at a moment the
    // machine's speed chooses.
    QObject::connect(&vigia_, &QTimer::timeout, this, [this] {
      if (QThread::currentThread()->loopLevel() > 0) FechaModalDeFora();
    });
    vigia_.start(100);
  }
  ~TCaminhada() override {
    qApp->removeEventFilter(this);
    ui::SetResponder(anterior_);
  }

  std::vector<TAchado> achados;
  QStringList percorridas;

  void Acha(const QString& regra, const QString& detalhe) {
    const QString janela = Nome();
    for (const TAchado& a : achados)
      if (a.janela == janela && a.regra == regra) return;
    achados.push_back({janela, regra, detalhe});
  }

  // Runs the command and walks what it opened.
  void PercorreComando(const QString& comando) {
    nomes_ = {comando};
    percorridas << comando;
    const QList<QMdiSubWindow*> antes = principal_.mdiArea->subWindowList();
    const QWidgetList topoAntes = QApplication::topLevelWidgets();
    Passo(QStringLiteral("abre"), [&] { ExecutaItemMenu(comando); });
    QList<QPointer<QWidget>> novas;
    for (QMdiSubWindow* s : principal_.mdiArea->subWindowList())
      if (!antes.contains(s) && s->widget()) novas << s->widget();
    for (QWidget* t : QApplication::topLevelWidgets())
      if (!topoAntes.contains(t) && t->isVisible() && !qobject_cast<QMenu*>(t) &&
          !qobject_cast<QMdiSubWindow*>(t))
        novas << t;
    for (QPointer<QWidget> w : novas) {
      if (!w || !w->isVisible()) continue;
      const bool filha = qobject_cast<QMdiSubWindow*>(w->parentWidget()) != nullptr;
      Percorre(w, [this, comando, filha]() -> QWidget* {
        if (!filha) return nullptr;
        ExecutaItemMenu(comando);
        QMdiSubWindow* a = principal_.mdiArea->activeSubWindow();
        return a ? a->widget() : nullptr;
      });
      if (w) FechaJanela(w);
    }
    for (QMdiSubWindow* s : principal_.mdiArea->subWindowList()) s->close();
    Processa();
  }

  // ---- the boxes ----
  ui::MessageReply Answer(const ui::MessageRequest& r) override {
    TPasso* p = passos_.empty() ? nullptr : &passos_.back();
    if (r.kind == ui::MessageRequest::Kind::Dialog) {
      if (p) ++p->dialogos;
      if (!r.dialog) return {QDialog::Rejected, {}};
      if (p && p->parou) return {QDialog::Rejected, {}};
      QPointer<QDialog> d = r.dialog;
      // As the window system does when a modal window closes: the window beneath is active.
      QPointer<QWidget> ativa = QApplication::activeWindow();
      nomes_ << (d->objectName().isEmpty() ? QString::fromLatin1(d->metaObject()->className())
                                           : d->objectName());
      if (int(nomes_.size()) - 1 <= kProfundidade) {
        percorridas << Nome();
        Percorre(QPointer<QWidget>(d.data()), {});
      } else {
        d->show();
        Processa();
        Textos(d);
      }
      nomes_.removeLast();
      if (d && d->isVisible()) d->hide();
      if (ativa && ativa != d) {
        ativa->activateWindow();
        Processa();
      }
      return {QDialog::Rejected, {}};
    }
    if (!p) return Escapa(r);
    if (traco_) std::fprintf(stderr, "[caminhada]   caixa: %s\n", qPrintable(r.text.left(80)));
    ++p->caixas;
    if (p->caixas > kLimiteCaixas) {
      if (!p->parou) {
        p->parou = true;
        Acha(kSemFim, p->descricao + QStringLiteral(": ") + r.text);
        // The storm feeds on the focus moving between the refusing fields: a disabled
        // window takes no focus, and the window is closed once the step unwinds.
        if (QWidget* j = janelaAtual_.data()) j->setEnabled(false);
      }
      return Escapa(r);
    }
    if (p->caixas <= 3) p->textos << r.text.left(80);
    if (r.defaultResult == ui::mrNone || r.escapeResult == ui::mrNone)
      Acha(kCaixaTeclas, r.text.left(80));
    TextoPortugues(r.caption);
    TextoPortugues(r.text);
    for (const ui::MsgButton& b : r.buttons) TextoPortugues(b.caption);
    if (r.kind == ui::MessageRequest::Kind::Message && r.buttons.size() <= 1 &&
        !TextoDeSucesso(r.text))
      p->recusou = true;
    return Escapa(r);
  }

  // ---- the pages ----
  void Paginas(TPageSet& set) {
    for (int n = 1; n <= set.PageCount(); ++n) {
      const TPage& pg = set.Page(n - 1);
      ++paginas;
      QString texto;
      for (const TPageItem& i : pg.Items)
        if (i.Kind == TPageItemKind::Text) texto += i.Text + QLatin1Char('\n');
      const bool outra = texto.contains(kNomeOutra);
      const bool propria = texto.contains(nomeEmpresa_) || texto.contains(kEmpresaJanela + " -");
      // A general page (the standard chart, the audit trail, the data files) names no company;
      // it is wrong only when it shows the other company's instead.
      if (JanelaGeral() ? outra && !propria : outra || !propria) {
        Acha(kPaginaEmpresa, QStringLiteral("página %1%2")
                           .arg(n)
                           .arg(outra ? QStringLiteral(" com a outra empresa") : QString()));
        break;
      }
      TextoPortugues(texto);
    }
  }

  QString nomeEmpresa_;
  int paginas = 0;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Shortcut && contando_ && o->isWidgetType()) {
      auto* s = static_cast<QShortcutEvent*>(e);
      ++atalhos_;
      if (s->isAmbiguous()) ambiguo_ = true;
    }
    return false;
  }

 private:
  QString Nome() const { return nomes_.join(QLatin1Char('/')); }

  // The window of a command that needs no active company is a general one.
  bool JanelaGeral() const {
    const TItemMenu* item = nomes_.isEmpty() ? nullptr : ItemMenuPrincipal(nomes_.first());
    return item && item->exige == TExige::Nada;
  }

  static ui::MessageReply Escapa(const ui::MessageRequest& r) {
    if (r.kind == ui::MessageRequest::Kind::Input) return {ui::mrCancel, {}};
    int res = r.escapeResult;
    if (res == ui::mrNone) res = r.defaultResult;
    if (res == ui::mrNone && !r.buttons.isEmpty()) res = r.buttons.first().result;
    return {res, {}};
  }

  static void Processa() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }

  // The window's keys as Qt looks a key up: the main window sets its own aside for a child's
  // as each key comes, so a key is announced to the focus first. Judged where the focus is in
  // the window, for every place it can go.
  void VerificaTeclas() {
    QWidget* j = janelaAtual_.data();
    QWidget* f = QApplication::focusWidget();
    if (!j || !j->isVisible() || parou_ || !f || (f != j && !j->isAncestorOf(f))) return;
    QKeyEvent anuncio(QEvent::ShortcutOverride, Qt::Key_F35, Qt::NoModifier);
    QApplication::sendEvent(f, &anuncio);
    for (const QString& d : teclas::TeclasDuplas(j)) {
      if (traco_ && teclasVistas_.insert(Nome() + d).second)
        std::fprintf(stderr, "[caminhada]   tecla dupla: %s\n", qPrintable(d));
      Acha(kTeclaDupla, d);
    }
  }

  void TextoPortugues(const QString& t) {
    const QRegularExpressionMatch m = Ingles().match(t);
    if (m.hasMatch()) Acha(kIngles, m.captured(0) + QStringLiteral(" em \"") + t.left(60) + '"');
  }

  void Textos(QWidget* w) {
    TextoPortugues(w->windowTitle());
    for (QWidget* c : w->findChildren<QWidget*>()) {
      if (!c->isVisibleTo(w)) continue;
      if (auto* l = qobject_cast<QLabel*>(c))
        TextoPortugues(l->text());
      else if (auto* b = qobject_cast<QAbstractButton*>(c))
        TextoPortugues(b->text());
      else if (auto* g = qobject_cast<QGroupBox*>(c))
        TextoPortugues(g->title());
      else if (auto* t = qobject_cast<QTabBar*>(c))
        for (int i = 0; i < t->count(); ++i) TextoPortugues(t->tabText(i));
    }
  }

  // A modal window opened without the message service waits for a user the walk is not:
  // it is closed, and the window that opened it named.
  void FechaModalDeFora() {
    if (QWidget* p = QApplication::activePopupWidget()) {
      p->close();
      return;
    }
    QWidget* m = QApplication::activeModalWidget();
    if (!m || passos_.empty() || (janelaAtual_ && m == janelaAtual_->window())) return;
    Acha(kModal, m->windowTitle());
    Textos(m);
    if (auto* d = qobject_cast<QDialog*>(m))
      d->reject();
    else
      m->close();
  }

  // What a step left dropped (a list that opens on entering its field) is closed before the
  // step is judged and the next key pressed, as the user closes it; so is a modal window
  // shown without an event loop of its own.
  void FechaSoltas() {
    FechaListas();
    if (QApplication::activeModalWidget() && !passos_.empty()) {
      FechaModalDeFora();
      Processa();
    }
  }

  template <class F>
  void Passo(const QString& descricao, F acao) {
    if (traco_)
      std::fprintf(stderr, "[caminhada] %s: %s\n", qPrintable(Nome()), qPrintable(descricao));
    // The main window installs its own preview when its set-up ends, a timer's while later.
    RegisterPreviewInterface(std::make_unique<TPaginas>(this));
    AutoVisualizarRelatorios = true;  // every report to the pages, whatever the menu's option
    TPasso novo;
    novo.descricao = descricao;
    passos_.push_back(novo);
    const auto antes = Instantaneo(dados_);
    acao();
    Processa();
    FechaSoltas();
    VerificaTeclas();
    const TPasso p = passos_.back();
    passos_.pop_back();
    if (traco_) {
      const QWidget* f = QApplication::focusWidget();
      const QWidget* a = QApplication::activeWindow();
      std::fprintf(stderr, "[caminhada]   foco: %s, janela ativa: %s\n",
                   f ? qPrintable(f->objectName() + ' ' + f->metaObject()->className()) : "-",
                   a ? qPrintable(a->objectName() + ' ' + a->metaObject()->className()) : "-");
    }
    if (p.caixas > 1 && !p.parou)
      Acha(kCaixas, p.descricao + QStringLiteral(": ") + p.textos.join(QStringLiteral(" | ")));
    if (p.recusou) {
      const QStringList dif = Diferencas(antes, Instantaneo(dados_));
      if (!dif.isEmpty())
        Acha(kGravou, p.descricao + QStringLiteral(": ") + p.textos.value(0) +
                          QStringLiteral(" -> ") + dif.join(QLatin1Char(',')));
    }
    if ((p.caixas > 0 || p.dialogos > 0) && janelaAtual_ && janelaAtual_->isVisible() && !p.parou) {
      QWidget* f = QApplication::focusWidget();
      if (!f || !f->isEnabled() || !f->isVisible())
        Acha(kFoco, p.descricao + (f ? QStringLiteral(" (em ") + f->objectName() + ')'
                                     : QStringLiteral(" (em nada)")));
    }
    if (p.parou) parou_ = true;
  }

  static QList<QLineEdit*> Campos(QWidget* w) {
    QList<QLineEdit*> r;
    for (QLineEdit* e : w->findChildren<QLineEdit*>())
      if (e->isVisible() && e->isEnabled() && !e->isReadOnly() &&
          (e->focusPolicy() & Qt::ClickFocus) && e->window() == w->window())
        r << e;
    return r;
  }

  static QList<QAbstractButton*> Botoes(QWidget* w) {
    QList<QAbstractButton*> r;
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
      if (b->isVisible() && b->isEnabled() && qobject_cast<QPushButton*>(b)) r << b;
    return r;
  }

  // The button that saves or runs: the default one, or the first run button shown.
  static QAbstractButton* BotaoOk(QWidget* w) {
    QAbstractButton* primeiro = nullptr;
    for (QAbstractButton* b : Botoes(w)) {
      if (auto* pb = qobject_cast<QPushButton*>(b); pb && pb->isDefault() && !BotaoDeSaida(b))
        return b;
      if (!primeiro && BotaoDeExecucao(b)) primeiro = b;
    }
    return primeiro;
  }

  bool Viva(const QPointer<QWidget>& w) const { return w && w->isVisible() && !parou_; }

  static void Clica(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

  static void Tecla(int tecla, Qt::KeyboardModifiers m = {}) {
    QWidget* f = QApplication::focusWidget();
    if (!f) f = QApplication::activeWindow();
    if (f) QTest::keyClick(f, Qt::Key(tecla), m);
  }

  void Ativa(QWidget* w) {
    w->show();
    if (w->isWindow()) {
      w->activateWindow();
      w->raise();
    } else if (auto* s = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
      principal_.activateWindow();
      principal_.mdiArea->setActiveSubWindow(s);
    }
    Processa();
    FechaListas();
  }

  static void FechaListas() {
    for (int i = 0; i < 8 && QApplication::activePopupWidget(); ++i) {
      QApplication::activePopupWidget()->close();
      Processa();
    }
  }

  // The letters the window shows on its captions now, with their captions.
  static std::map<QChar, QStringList> Letras(QWidget* w) {
    std::map<QChar, QStringList> r;
    const auto conta = [&](QWidget* c, const QString& texto) {
      if (!c->isVisible() || !c->isEnabled()) return;
      const QKeySequence k = QKeySequence::mnemonic(texto);
      if (!k.isEmpty()) r[QChar(int(k[0].key())).toUpper()] << SemE(texto);
    };
    for (QWidget* c : w->findChildren<QWidget*>()) {
      if (auto* b = qobject_cast<QAbstractButton*>(c))
        conta(b, b->text());
      else if (auto* l = qobject_cast<QLabel*>(c); l && l->buddy())
        conta(l, l->text());
      else if (auto* g = qobject_cast<QGroupBox*>(c))
        conta(g, g->title());
      else if (auto* t = qobject_cast<QTabBar*>(c))
        for (int i = 0; i < t->count(); ++i)
          if (t->isTabEnabled(i) && t->isTabVisible(i) && t->isVisible()) {
            const QKeySequence k = QKeySequence::mnemonic(t->tabText(i));
            if (!k.isEmpty()) r[QChar(int(k[0].key())).toUpper()] << SemE(t->tabText(i));
          }
    }
    return r;
  }

  bool LetraDeSaida(QWidget* w, QChar letra) {
    for (QAbstractButton* b : Botoes(w))
      if (BotaoDeSaida(b) && !QKeySequence::mnemonic(b->text()).isEmpty() &&
          QChar(int(QKeySequence::mnemonic(b->text())[0].key())).toUpper() == letra)
        return true;
    return false;
  }

  void PressionaLetra(QWidget* w, QChar letra, const QStringList& legendas) {
    atalhos_ = 0;
    ambiguo_ = false;
    contando_ = true;
    QWidget* focoAntes = QApplication::focusWidget();
    // A letter whose field has the focus already, or whose tab is shown, shows nothing.
    bool jaEsta = false;
    for (QLabel* l : w->findChildren<QLabel*>())
      if (l->buddy() && l->buddy() == focoAntes && Letra(l->text()) == letra) jaEsta = true;
    for (QTabBar* t : w->findChildren<QTabBar*>())
      if (t->currentIndex() >= 0 && Letra(t->tabText(t->currentIndex())) == letra) jaEsta = true;
    int caixasDialogos = 0, cliques = 0;
    std::vector<QMetaObject::Connection> ligacoes;
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
      ligacoes.push_back(QObject::connect(b, &QAbstractButton::clicked, [&cliques] { ++cliques; }));
    for (QTabBar* t : w->findChildren<QTabBar*>())
      ligacoes.push_back(QObject::connect(t, &QTabBar::currentChanged, [&cliques] { ++cliques; }));
    Passo(QStringLiteral("Alt+") + letra, [&] {
      Tecla(letra.unicode(), Qt::AltModifier);
      caixasDialogos = passos_.back().caixas + passos_.back().dialogos;
    });
    for (const auto& l : ligacoes) QObject::disconnect(l);
    contando_ = false;
    if (ambiguo_ || atalhos_ > 1 || legendas.size() > 1)
      Acha(kLetraDupla, QStringLiteral("Alt+") + letra + ": " + legendas.join(" | "));
    else if (!jaEsta && atalhos_ == 0 && cliques == 0 && caixasDialogos == 0 &&
             QApplication::focusWidget() == focoAntes && Viva(w))
      Acha(kLetraSemAlvo, QStringLiteral("Alt+") + letra + ": " + legendas.join(" | "));
  }

  void Esvazia(QLineEdit* e) {
    Clica(e);
    Tecla(Qt::Key_End);
    Tecla(Qt::Key_Home, Qt::ShiftModifier);
    Tecla(Qt::Key_Delete);
  }

  // The steps of a window; reabre brings a window closed by a step back (null: the walk of
  // that window ends with it).
  void Percorre(QPointer<QWidget> w, const std::function<QWidget*()>& reabre) {
    QPointer<QWidget> anterior = janelaAtual_;
    const bool parouAntes = parou_;
    parou_ = false;
    janelaAtual_ = w;
    const auto volta = [&]() -> bool {
      if (Viva(w)) return true;
      if (!reabre || parou_) return false;
      if (w) FechaJanela(w);
      w = reabre();
      janelaAtual_ = w;
      if (w) Ativa(w);
      return Viva(w);
    };
    if (w) Ativa(w);
    if (w) Textos(w);
    VerificaTeclas();
    // Every letter shown; a letter that closes the window comes with Esc and Cancela.
    if (Viva(w)) {
      for (const auto& letraLegendas : Letras(w)) {
        const QChar letra = letraLegendas.first;
        if (!volta()) break;
        if (LetraDeSaida(w, letra)) continue;
        // A letter before may have hidden or disabled this one's thing (a choice that
        // disables OK): a letter no longer shown is not pressed.
        const auto agora = Letras(w);
        const auto ainda = agora.find(letra);
        if (ainda == agora.end()) continue;
        PressionaLetra(w, letra, ainda->second);
      }
    }
    // The keys of the window's commands (Ins, F2, P, Ctrl+L...), but the one that leaves.
    if (Viva(w)) {
      QList<QKeySequence> teclas;
      for (QAction* a : w->findChildren<QAction*>())
        if (a->isEnabled() && !a->shortcut().isEmpty() && !teclas.contains(a->shortcut()) &&
            !QRegularExpression(QStringLiteral("^(Sair|Fechar|Fecha)\\b"))
                 .match(SemE(a->text()))
                 .hasMatch())
          teclas << a->shortcut();
      for (const QKeySequence& k : teclas) {
        if (!volta()) break;
        Passo(k.toString(), [&] { Tecla(k[0].key(), k[0].keyboardModifiers()); });
      }
    }
    // Fields empty, then refused, then OK by a click and by its letter.
    for (const QString& como : {QStringLiteral("vazio"), QStringLiteral("errado")}) {
      if (!volta()) break;
      const QList<QLineEdit*> campos = Campos(w);
      if (campos.isEmpty()) break;
      for (QLineEdit* e : campos) {
        if (!Viva(w) || !e->isVisible() || !e->isEnabled()) continue;
        QPointer<QLineEdit> campo = e;
        Passo(como + QStringLiteral(" em ") + e->objectName(), [&] {
          Esvazia(campo);
          if (campo && como == QLatin1String("errado") && QApplication::focusWidget())
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("99"));
        });
      }
      if (!volta()) break;
      if (QAbstractButton* ok = BotaoOk(w)) {
        Passo(como + QStringLiteral(", clique em ") + SemE(ok->text()), [&] { Clica(ok); });
        if (!volta()) break;
        if (QAbstractButton* ok2 = BotaoOk(w)) {
          const QKeySequence k = QKeySequence::mnemonic(ok2->text());
          Passo(como + QStringLiteral(", tecla de ") + SemE(ok2->text()), [&] {
            if (k.isEmpty())
              Tecla(Qt::Key_Return);
            else
              Tecla(k[0].key(), Qt::AltModifier);
          });
        }
      }
    }
    // Another company active with the window open: every run, print, preview and export.
    if (volta()) {
      AtivaEmpresa(kOutraEmpresa);
      const auto executa = [&] {
        if (!Viva(w)) return;
        QList<QPointer<QAbstractButton>> botoes;
        for (QAbstractButton* b : Botoes(w))
          if (BotaoDeExecucao(b)) botoes << b;
        for (QPointer<QAbstractButton> botao : botoes) {
          if (!Viva(w) || !botao) continue;
          Passo(QStringLiteral("outra empresa, ") + SemE(botao->text()), [&] {
            if (botao && botao->isVisible() && botao->isEnabled()) Clica(botao);
          });
        }
      };
      executa();
      // The other pages' buttons (a browse's listing), each page chosen by a click on its tab.
      QList<QPointer<QTabBar>> barras;
      if (Viva(w))
        for (QTabBar* t : w->findChildren<QTabBar*>()) barras << t;
      for (QPointer<QTabBar> barra : barras) {
        if (!barra || !Viva(w)) continue;
        QTabBar* t = barra;
        const int atual = t->currentIndex();
        for (int i = 0; barra && i < barra->count() && Viva(w); ++i) {
          if (i == atual || !barra->isTabEnabled(i) || !barra->isVisible()) continue;
          Passo(QStringLiteral("aba ") + SemE(barra->tabText(i)),
                [&] { QTest::mouseClick(barra, Qt::LeftButton, {}, barra->tabRect(i).center()); });
          if (barra && barra->currentIndex() == i) executa();
        }
      }
      AtivaEmpresa(kEmpresaJanela);
    }
    // Esc, then Cancela. A window a key opened beside this one (the calculator, a list, a
    // window of the workspace) may have the keyboard: Esc is pressed in this one, as the user
    // comes back to it first.
    if (volta()) {
      if (QWidget* f = QApplication::focusWidget(); f && f != w && !w->isAncestorOf(f)) Ativa(w);
      int caixas = 0;
      Passo(QStringLiteral("Esc"), [&] {
        Tecla(Qt::Key_Escape);
        caixas = passos_.back().caixas;
      });
      if (caixas == 0 && Viva(w)) Acha(kEsc, w->windowTitle());
    }
    if (volta()) {
      for (QAbstractButton* b : Botoes(w))
        if (BotaoDeSaida(b)) {
          QPointer<QAbstractButton> botao = b;
          Passo(QStringLiteral("clique em ") + SemE(b->text()), [&] {
            if (botao) Clica(botao);
          });
          break;
        }
    }
    if (w && parou_) FechaJanela(w);
    parou_ = parouAntes;
    janelaAtual_ = anterior;
  }

  void FechaJanela(QWidget* w) {
    if (auto* d = qobject_cast<QDialog*>(w)) {
      d->setEnabled(true);
      d->hide();
      return;
    }
    if (auto* s = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
      s->close();
    else
      w->close();
    Processa();
  }

  TfrmTorvik& principal_;
  QString dados_;
  ui::Responder* anterior_;
  QTimer vigia_;
  QStringList nomes_;
  std::vector<TPasso> passos_;
  QPointer<QWidget> janelaAtual_;
  bool parou_ = false;
  const bool traco_ = qEnvironmentVariableIsSet("ORB_CAMINHADA_TRACO");
  bool contando_ = false;
  bool ambiguo_ = false;
  int atalhos_ = 0;
  std::set<QString> teclasVistas_;
  TAvisosDeAtalho avisos_{
      [this](const QString& t) { Acha(kTeclaDupla, QStringLiteral("Qt: ") + t); }};
};

// Shown at the first page of a running report: the pages are judged once it has ended.
QWidget* TPaginas::ShowModal(TPageSet& set, TReport*) {
  auto* janela = new QWidget;
  TCaminhada* c = c_;
  QObject::connect(janela, &QObject::destroyed, [c, &set] { c->Paginas(set); });
  return janela;
}

bool CopiaPasta(const QString& de, const QString& para) {
  if (!QDir().mkpath(para)) return false;
  for (const QFileInfo& f :
       QDir(de).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
    const QString alvo = QDir(para).filePath(f.fileName());
    if (f.isDir() ? !CopiaPasta(f.filePath(), alvo) : !QFile::copy(f.filePath(), alvo))
      return false;
  }
  return true;
}

// The second company: a copy of the first's books under its own code and name.
bool FazOutraEmpresa(const QString& dados) {
  if (!CopiaPasta(dados + kEmpresaJanela, dados + kOutraEmpresa)) return false;
  TZrTable gece;
  if (!AbreArquivo(gece, QStringLiteral("GECE"), {}, {}, {}, true, false, true)) return false;
  if (!gece.LocalizaChave({kEmpresaJanela})) return false;
  QStringList valores;
  for (int i = 0; i < gece.FieldCount(); ++i) valores << gece.Fields()[i]->AsString();
  gece.Append();
  for (int i = 0; i < valores.size(); ++i) gece.Fields()[i]->SetAsString(valores[i]);
  gece.FieldByName(QStringLiteral("CODIGO"))->SetAsString(kOutraEmpresa);
  gece.FieldByName(QStringLiteral("NOME"))->SetAsString(kNomeOutra);
  gece.Post();
  gece.Close();
  return true;
}

}  // namespace

TEST(JanelasPercorridas, EveryRegisteredWindowKeepsItsRulesUnderAWalk) {
  QTemporaryDir dir;
  ASSERT_TRUE(FazArvore(dir.path(), PlanoBench()));
  ASSERT_TRUE(AbreArvore(dir.path()));
  ASSERT_TRUE(FazOutraEmpresa(DiretorioDados));
  ui::FieldNavigationHook::Install();
  ui::InstallQtTranslations();
  ContaImpressoras = [] { return 1; };  // reports reach the preview, which keeps their pages
  TdmMain dm;
  TfrmTorvik janela;
  RegistraComandosDoPrograma();
  TCaminhada caminhada(janela, DiretorioDados);
  janela.show();
  // The set-up the window posts as it shows runs before the first command, as for a user.
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  ASSERT_TRUE(AtivaEmpresa(kEmpresaJanela));
  caminhada.nomeEmpresa_ = NomeEmpresaAtual;
  // One printer of no device fonts, whatever the machine has; what the print dialog prints
  // lands in a file.
  const QStringList nomesAntes = NomesImpressoras, fontesAntes = TabelaFontesImpressoras;
  NomesImpressoras = {QStringLiteral("Impressora da caminhada")};
  TabelaFontesImpressoras = {QStringLiteral("0\n")};
  TfrmZRPrintdlg::CapsOf = [](int) { return TPrinterCaps{1 << 24, false}; };
  QTemporaryDir impressoes;
  TfrmZRPrintdlg::PrintToFile = impressoes.filePath(QStringLiteral("impressao.prn"));
  TfrmZRPrintdlg::TempFolder = impressoes.path();

  int passo = qEnvironmentVariableIntValue("ORB_CAMINHADA_PASSO");
#ifdef __SANITIZE_ADDRESS__
  if (passo <= 0) passo = 3;
#endif
  if (passo <= 0) passo = 1;
  std::set<QString> evitar;
  for (const TNaoPercorrido& n : kNaoPercorridos) evitar.insert(QString::fromLatin1(n.comando));
  int indice = 0, comandos = 0;
  const QString so = qEnvironmentVariable("ORB_CAMINHADA_SO");  // one command, to look at
  for (const QString& nome : ComandosRegistrados()) {
    if (evitar.count(nome) || (!so.isEmpty() && nome != so)) continue;
    if (indice++ % passo) continue;
    ++comandos;
    caminhada.PercorreComando(nome);
    AtivaEmpresa(kEmpresaJanela);
  }
  RegisterPreviewInterface(nullptr);
  ContaImpressoras = {};
  TfrmZRPrintdlg::PrintToFile.clear();
  TfrmZRPrintdlg::TempFolder.clear();
  TfrmZRPrintdlg::CapsOf = PrinterCaps;
  NomesImpressoras = nomesAntes;
  TabelaFontesImpressoras = fontesAntes;

  std::set<std::pair<QString, QString>> conhecidos, vistos;
  for (const TAchadoConhecido& k : kAchadosConhecidos)
    conhecidos.insert({QString::fromUtf8(k.janela), QString::fromUtf8(k.regra)});
  QStringList novos;
  for (const TAchado& a : caminhada.achados) {
    if (qEnvironmentVariableIsSet("ORB_CAMINHADA_TRACO"))
      std::fprintf(stderr, "[achado] %s %s: %s\n", qPrintable(a.janela), qPrintable(a.regra),
                   qPrintable(a.detalhe));
    vistos.insert({a.janela, a.regra});
    if (!conhecidos.count({a.janela, a.regra}))
      novos << QStringLiteral("    {\"%1\", \"%2\", \"%3\"},")
                   .arg(a.janela, a.regra, QString(a.detalhe).replace('"', '\''));
  }
  QStringList sumidos;
  for (const auto& [j, r] : conhecidos)
    if (!vistos.count({j, r}) && (passo == 1)) sumidos << j + QStringLiteral(" ") + r;
  std::printf(
      "[caminhada] comandos %d, janelas %d, páginas %d, achados %zu, fora da caminhada %zu\n",
      comandos, int(caminhada.percorridas.size()), caminhada.paginas, caminhada.achados.size(),
      std::size(kNaoPercorridos));
  EXPECT_TRUE(novos.isEmpty()) << "achados novos:\n" << novos.join('\n').toStdString();
  EXPECT_TRUE(sumidos.isEmpty()) << "achados que não ocorrem mais:\n"
                                 << sumidos.join('\n').toStdString();
}

// What only the X server makes one key is one key to the rule.
TEST(JanelasPercorridas, KeysCompareAsXDeliversThem) {
  struct TCaso {
    QKeySequence a, b;
    bool mesma;
  };
  const TCaso casos[] = {
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_Backtab),
       true},
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
       QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), true},
      {QKeySequence(Qt::SHIFT | Qt::Key_Tab), QKeySequence(Qt::Key_Backtab), true},
      {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
       false},
      {QKeySequence(Qt::Key_Exclam), QKeySequence(Qt::SHIFT | Qt::Key_1), true},
      {QKeySequence(QStringLiteral("Ctrl++")), QKeySequence(QStringLiteral("Ctrl+Shift+=")), true},
      {QKeySequence(Qt::KeypadModifier | Qt::Key_1), QKeySequence(Qt::Key_1), true},
      {QKeySequence(Qt::KeypadModifier | Qt::Key_Home), QKeySequence(Qt::Key_Home), true},
      {QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Return), false},
      {QKeySequence(Qt::SHIFT | Qt::Key_A), QKeySequence(Qt::Key_A), false},
      {QKeySequence(Qt::ALT | Qt::Key('c')), QKeySequence(Qt::ALT | Qt::Key_C), true},
      {QKeySequence(Qt::Key_F2), QKeySequence(Qt::SHIFT | Qt::Key_F2), false},
  };
  for (const TCaso& c : casos)
    EXPECT_EQ(TeclaComoX(c.a) == TeclaComoX(c.b), c.mesma)
        << c.a.toString().toStdString() << " / " << c.b.toString().toStdString();
}

// The rule on a small window: two things on one key clash only when both can answer with the
// focus somewhere in the window (Configurações once had its pages' Ctrl+Shift+Tab twice, as
// Ctrl+Shift+Tab and Ctrl+Backtab: one key under X, and Qt ran neither).
TEST(JanelasPercorridas, OneKeyOnTwoThingsOfAWindowIsAFinding) {
  struct TCaso {
    const char* nome;
    std::function<void(QWidget& janela, QWidget& campo, QWidget& outro, QWidget& outraJanela)>
        monta;
    bool dupla;
  };
  const auto acao = [](QWidget& dono, const QList<QKeySequence>& k, Qt::ShortcutContext c,
                       bool ligada = true) {
    auto* a = new QAction(&dono);
    a->setShortcuts(k);
    a->setShortcutContext(c);
    a->setEnabled(ligada);
    dono.addAction(a);
  };
  const QKeySequence volta(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), voltaX(Qt::CTRL | Qt::Key_Backtab);
  const TCaso casos[] = {
      {"as duas voltas de página",
       [&](QWidget& j, QWidget&, QWidget&, QWidget&) {
         acao(j, {QKeySequence(Qt::CTRL | Qt::Key_Tab)}, Qt::WidgetWithChildrenShortcut);
         acao(j, {volta}, Qt::WidgetWithChildrenShortcut);
         acao(j, {voltaX}, Qt::WidgetWithChildrenShortcut);
       },
       true},
      {"uma volta só",
       [&](QWidget& j, QWidget&, QWidget&, QWidget&) {
         acao(j, {QKeySequence(Qt::CTRL | Qt::Key_Tab)}, Qt::WidgetWithChildrenShortcut);
         acao(j, {volta}, Qt::WidgetWithChildrenShortcut);
       },
       false},
      {"a segunda desligada",
       [&](QWidget& j, QWidget&, QWidget&, QWidget&) {
         acao(j, {volta}, Qt::WidgetWithChildrenShortcut);
         acao(j, {voltaX}, Qt::WidgetWithChildrenShortcut, false);
       },
       false},
      {"um atalho alternativo",
       [&](QWidget& j, QWidget&, QWidget&, QWidget&) {
         acao(j, {QKeySequence(Qt::Key_F3), voltaX}, Qt::WindowShortcut);
         acao(j, {volta}, Qt::WidgetWithChildrenShortcut);
       },
       true},
      {"uma ação com as duas",
       [&](QWidget& j, QWidget&, QWidget&, QWidget&) {
         acao(j, {volta, voltaX}, Qt::WindowShortcut);
       },
       false},
      {"cada campo o seu F2",
       [&](QWidget&, QWidget& c, QWidget& o, QWidget&) {
         acao(c, {QKeySequence(Qt::Key_F2)}, Qt::WidgetShortcut);
         acao(o, {QKeySequence(Qt::Key_F2)}, Qt::WidgetShortcut);
       },
       false},
      {"F2 do campo e da janela",
       [&](QWidget& j, QWidget& c, QWidget&, QWidget&) {
         acao(c, {QKeySequence(Qt::Key_F2)}, Qt::WidgetShortcut);
         acao(j, {QKeySequence(Qt::Key_F2)}, Qt::WindowShortcut);
       },
       true},
      {"F5 de um QShortcut e de uma ação",
       [&](QWidget& j, QWidget&, QWidget&, QWidget&) {
         new QShortcut(QKeySequence(Qt::Key_F5), &j);
         acao(j, {QKeySequence(Qt::Key_F5)}, Qt::WindowShortcut);
       },
       true},
      {"F5 em outra janela",
       [&](QWidget& j, QWidget&, QWidget&, QWidget& outra) {
         acao(j, {QKeySequence(Qt::Key_F5)}, Qt::WindowShortcut);
         acao(outra, {QKeySequence(Qt::Key_F5)}, Qt::WindowShortcut);
       },
       false},
      {"Alt+C de rótulo e botão",
       [&](QWidget& j, QWidget& c, QWidget&, QWidget&) {
         auto* l = new QLabel(QStringLiteral("&Código"), &j);
         l->setBuddy(&c);
         (new QPushButton(QStringLiteral("&Cancela"), &j))->show();
         l->show();
       },
       true},
  };
  for (const TCaso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    QWidget janela, outraJanela;
    auto* campo = new QLineEdit(&janela);
    auto* outro = new QLineEdit(&janela);
    outro->move(0, 40);
    caso.monta(janela, *campo, *outro, outraJanela);
    janela.show();
    outraJanela.show();
    const QStringList duplas = teclas::TeclasDuplas(&janela);
    EXPECT_EQ(!duplas.isEmpty(), caso.dupla) << duplas.join('\n').toStdString();
  }
}

// Two actions Qt finds ambiguous log a warning and run neither: the walk hears the warning.
TEST(JanelasPercorridas, QtsAmbiguousShortcutWarningReachesTheWalk) {
  QStringList ouvidos;
  TAvisosDeAtalho avisos([&](const QString& t) { ouvidos << t; });
  QWidget janela;
  int disparos = 0;
  for (int i = 0; i < 2; ++i) {
    auto* a = new QAction(&janela);
    a->setShortcut(QKeySequence(Qt::Key_F7));
    QObject::connect(a, &QAction::triggered, [&disparos] { ++disparos; });
    janela.addAction(a);
  }
  janela.show();
  QApplication::setActiveWindow(&janela);
  QTest::keyClick(&janela, Qt::Key_F7);
  EXPECT_EQ(disparos, 0);
  EXPECT_EQ(ouvidos.size(), 1) << ouvidos.join('\n').toStdString();
}
