// The calculator's window: display, hidden key edit, tape columns, buttons and menus.
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/excecoes.h"
#include "janelas/calculadora.h"
#include "platform/ui/field_navigation.h"
#include "platform/ui/message_service.h"
#include "uikit/kitutils.h"

using namespace platform::ui;

TfrmCalculadora* frmCalculadora = nullptr;

TfrmCalculadora* AbreCalculadora() {
  if (!frmCalculadora) {
    frmCalculadora = new TfrmCalculadora;
    frmCalculadora->setAttribute(Qt::WA_DeleteOnClose);
  }
  frmCalculadora->show();
  frmCalculadora->raise();
  frmCalculadora->activateWindow();
  return frmCalculadora;
}

namespace {

QPushButton* Botao(QWidget* pai, const char* nome, const QString& texto, const QString& dica) {
  auto* b = new QPushButton(texto, pai);
  b->setObjectName(QString::fromLatin1(nome));
  b->setToolTip(dica);
  b->setFocusPolicy(Qt::NoFocus);  // the key edit keeps the focus
  b->setMinimumSize(44, 30);
  return b;
}

QPlainTextEdit* CalcColuna(QWidget* pai, const char* nome, Qt::Alignment alinhamento) {
  auto* c = new QPlainTextEdit(pai);
  c->setObjectName(QString::fromLatin1(nome));
  c->setReadOnly(true);
  c->setFocusPolicy(Qt::NoFocus);
  c->setToolTip(QStringLiteral("Fita detalhe"));
  c->setLineWrapMode(QPlainTextEdit::NoWrap);
  c->document()->setDefaultTextOption(QTextOption(alinhamento));
  return c;
}

}  // namespace

TfrmCalculadora::TfrmCalculadora(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("frmCalculadora"));
  setWindowTitle(QStringLiteral("Calculadora"));
  setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  calc_.Bipe = [] { SoundBeep(); };
  calc_.Aviso = [](const QString& m) {
    MessageDlg(m, QStringLiteral("Atenção !"), mtWarning, mbOK);
  };
  CriaMenus();
  LbVisor = new QLabel(QStringLiteral("0"), this);
  LbVisor->setObjectName(QStringLiteral("LbVisor"));
  LbVisor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  LbVisor->setFrameShape(QFrame::Panel);
  LbVisor->setFrameShadow(QFrame::Sunken);
  LbVisor->setMinimumHeight(30);
  QFont f = LbVisor->font();
  f.setPointSize(f.pointSize() + 4);
  f.setBold(true);
  LbVisor->setFont(f);
  LbVisor->setStyleSheet(QStringLiteral("background: white; padding-right: 4px;"));
  EdVisor = new QLineEdit(this);
  EdVisor->setObjectName(QStringLiteral("EdVisor"));
  EdVisor->setFixedSize(0, 0);
  EdVisor->installEventFilter(this);
  FieldNavigationHook::SetRole(EdVisor, FieldNavigationHook::Role::Ignore);
  FitaDigitos = CalcColuna(this, "FitaDigitos", Qt::AlignHCenter);
  FitaDigitos->setFixedWidth(40);
  Fita = CalcColuna(this, "Fita", Qt::AlignRight);
  auto* popup = new QMenu(this);
  popup->addAction(QStringLiteral("Imprimir"))->setShortcut(QKeySequence(Qt::Key_P));
  connect(popup->addAction(QStringLiteral("Limpar Fita")), &QAction::triggered, this,
          [this] { LimpaFita(); });
  for (QPlainTextEdit* c : {FitaDigitos, Fita}) {
    c->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(c, &QWidget::customContextMenuRequested, popup,
            [popup, c](const QPoint& p) { popup->popup(c->mapToGlobal(p)); });
  }
  auto* painel = new QWidget(this);
  CriaBotoes(painel);

  auto* fita = new QHBoxLayout;
  fita->setSpacing(0);
  fita->addWidget(FitaDigitos);
  fita->addWidget(Fita, 1);
  auto* direita = new QVBoxLayout;
  direita->addWidget(LbVisor);
  direita->addWidget(EdVisor);
  direita->addWidget(painel);
  auto* l = new QHBoxLayout;
  l->addLayout(fita, 2);
  l->addLayout(direita, 3);
  auto* raiz = new QVBoxLayout(this);
  raiz->setMenuBar(MainMenu);
  raiz->addLayout(l);
  resize(520, 280);
}

TfrmCalculadora::~TfrmCalculadora() {
  if (frmCalculadora == this) frmCalculadora = nullptr;
}

void TfrmCalculadora::CriaMenus() {
  MainMenu = new QMenuBar(this);
  QMenu* editar = MainMenu->addMenu(QStringLiteral("&Editar"));
  QAction* copiar = editar->addAction(QStringLiteral("&Copiar"));
  copiar->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  QAction* colar = editar->addAction(QStringLiteral("C&olar"));
  colar->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
  QMenu* fita = MainMenu->addMenu(QStringLiteral("Fita"));
  QAction* imprimir = fita->addAction(QStringLiteral("Imprimir"));
  imprimir->setShortcut(QKeySequence(Qt::Key_P));
  QAction* limpar = fita->addAction(QStringLiteral("Limpar"));
  limpar->setShortcut(QKeySequence(Qt::Key_L));
  // The keys themselves are read by Tecla, before the display's keys.
  for (QAction* a : {copiar, colar, imprimir, limpar}) a->setShortcutContext(Qt::WidgetShortcut);
  connect(copiar, &QAction::triggered, this, [this] { Copiar(); });
  connect(colar, &QAction::triggered, this, [this] { Colar(); });
  connect(imprimir, &QAction::triggered, this,
          [this] { ExecutaProtegido([this] { ImprimeFita(); }); });
  connect(limpar, &QAction::triggered, this, [this] { LimpaFita(); });
}

void TfrmCalculadora::CriaBotoes(QWidget* painel) {
  for (int d = 0; d < 10; ++d) {
    Btn[d] = Botao(painel, "", QString::number(d),
                   QStringLiteral("Coloca o número %1 no \r\nvisor da calculadora.")
                       .arg(d)
                       .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    Btn[d]->setObjectName(QStringLiteral("Btn%1").arg(d));
    connect(Btn[d], &QPushButton::clicked, this, [this, d] {
      calc_.Digito(QChar('0' + d));
      Atualiza();
    });
  }
  auto acao = [this](QPushButton* b, std::function<void()> f) {
    connect(b, &QPushButton::clicked, this, [this, f] {
      f();
      Atualiza();
    });
  };
  BtnVirgula = Botao(painel, "BtnVirgula", ",", "Insere ponto flutuante.\nAtalho: . ou ,");
  BtnDiv = Botao(painel, "BtnDiv", "/", "Operação de Divisão.\nAtalho: /");
  BtnMult = Botao(painel, "BtnMult", "*", "Operação de Multiplicação.\nAtalho: *");
  BtnSub = Botao(painel, "BtnSub", "-", "Operação de Subtração.\nAtalho: -");
  BtnAdic = Botao(painel, "BtnAdic", "+", "Operação de Adição.\nAtalho: +");
  BtnRaiz = Botao(painel, "BtnRaiz", "sqrt",
                  "Calcula a Raiz Quadrada do número exibido.\nAtalho: S ou s");
  BtnPorcentagem =
      Botao(painel, "BtnPorcentagem", "%", "Operações com Porcentagem.\nAtalho: P ou p");
  BtnReciproca = Botao(painel, "BtnReciproca", "1/X",
                       "Calcula a recíproca do número exibido.\nAtalho: X ou x");
  BtnIgual = Botao(painel, "BtnIgual", "=", "Efetua a útima operação.\nAtalho: ENTER ou =");
  BtnBackspace =
      Botao(painel, "BtnBackspace", "Backspace", "Exclui o último dígito.\nAtalho: BACKSPACE");
  BtnCE = Botao(painel, "BtnCE", "CE", "Limpa o número exibido.\nAtalho: E ou e");
  BtnC = Botao(painel, "BtnC", "C", "Limpa cálculo atual.\nAtalho: C ou c");
  BtnSinal = Botao(painel, "BtnSinal", "+/-", "Altera sinal do número exibido.\nAtalho: \\");
  acao(BtnVirgula, [this] { calc_.Virgula(); });
  acao(BtnDiv, [this] { calc_.Operacao(TOperacaoCalc::Divisao); });
  acao(BtnMult, [this] { calc_.Operacao(TOperacaoCalc::Multiplicacao); });
  acao(BtnSub, [this] { calc_.Operacao(TOperacaoCalc::Subtracao); });
  acao(BtnAdic, [this] { calc_.Operacao(TOperacaoCalc::Soma); });
  acao(BtnIgual, [this] { calc_.Operacao(TOperacaoCalc::Igual); });
  acao(BtnRaiz, [this] { calc_.Raiz(); });
  acao(BtnPorcentagem, [this] { calc_.Porcentagem(); });
  acao(BtnReciproca, [this] { calc_.Reciproca(); });
  acao(BtnBackspace, [this] { calc_.Backspace(); });
  acao(BtnCE, [this] { calc_.LimpaEntrada(); });
  acao(BtnC, [this] { calc_.Limpa(); });
  acao(BtnSinal, [this] { calc_.TrocaSinal(); });

  auto* g = new QGridLayout(painel);
  g->setContentsMargins(0, 0, 0, 0);
  g->addWidget(BtnBackspace, 0, 0, 1, 2);
  g->addWidget(BtnCE, 0, 2);
  g->addWidget(BtnC, 0, 3, 1, 2);
  const int teclado[3][3] = {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) g->addWidget(Btn[teclado[r][c]], r + 1, c);
  g->addWidget(Btn[0], 4, 0);
  g->addWidget(BtnSinal, 4, 1);
  g->addWidget(BtnVirgula, 4, 2);
  g->addWidget(BtnDiv, 1, 3);
  g->addWidget(BtnMult, 2, 3);
  g->addWidget(BtnSub, 3, 3);
  g->addWidget(BtnAdic, 4, 3);
  g->addWidget(BtnRaiz, 1, 4);
  g->addWidget(BtnPorcentagem, 2, 4);
  g->addWidget(BtnReciproca, 3, 4);
  g->addWidget(BtnIgual, 4, 4);
}

void TfrmCalculadora::Atualiza() {
  LbVisor->setText(calc_.Visor());
  const QStringList& s = calc_.FitaSimbolos();
  const QStringList& n = calc_.FitaNumeros();
  const int linhas = std::max(calc_.LinhaFita(), 1);
  FitaDigitos->setPlainText(s.mid(0, linhas).join(QLatin1Char('\n')));
  Fita->setPlainText(n.mid(0, linhas).join(QLatin1Char('\n')));
  for (QPlainTextEdit* c : {FitaDigitos, Fita}) c->moveCursor(QTextCursor::End);
  EdVisor->setFocus(Qt::OtherFocusReason);
}

void TfrmCalculadora::LimpaFita() {
  calc_.LimpaFita();
  Atualiza();
}

void TfrmCalculadora::Copiar() {
  QApplication::clipboard()->setText(calc_.Visor());
}

void TfrmCalculadora::Colar() {
  if (!calc_.Cola(QApplication::clipboard()->text())) {
    MessageDlg(QStringLiteral("O texto da área de transferência não é um número."),
               QStringLiteral("Atenção !"), mtWarning, mbOK);
    return;
  }
  Atualiza();
}

void TfrmCalculadora::ImprimeFita() {
  if (QPrinterInfo::availablePrinterNames().isEmpty()) {
    MessageDlg(QStringLiteral("Não há impressora instalada !"), QStringLiteral("Atenção !"),
               mtWarning, mbOK);
    return;
  }
  QPrinter impressora;
  impressora.setDocName(QStringLiteral("Calculadora"));
  QPainter p(&impressora);
  QFont fonte(QStringLiteral("Courier New"), 12);
  fonte.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Times New Roman")});
  p.setFont(fonte);
  QPen caneta = p.pen();
  caneta.setWidth(5);
  p.setPen(caneta);
  const int altura = QFontMetrics(fonte, &impressora).height();
  for (int i = 0; i < TCalculadora::kLinhasFita; ++i) {
    const QString linha = calc_.FitaSimbolos().at(i) + QLatin1Char(' ') + calc_.FitaNumeros().at(i);
    p.drawText(4, (i + 1) * altura, linha);
  }
}

bool TfrmCalculadora::Tecla(QKeyEvent* e) {
  const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
  const int k = e->key();
  if (mods == Qt::ControlModifier && k == Qt::Key_C) {
    Copiar();
    return true;
  }
  if (mods == Qt::ControlModifier && k == Qt::Key_V) {
    Colar();
    return true;
  }
  if (mods & (Qt::ControlModifier | Qt::AltModifier)) return false;
  const QString t = e->text();
  const QChar c = t.size() == 1 ? t.at(0) : QChar();
  if (k == Qt::Key_Escape) {
    close();
    return true;
  }
  if (k == Qt::Key_P) {
    ExecutaProtegido([this] { ImprimeFita(); });
    return true;
  }
  if (k == Qt::Key_L) {
    LimpaFita();
    return true;
  }
  if (c.isDigit())
    calc_.Digito(c);
  else if (c == QLatin1Char(',') || c == QLatin1Char('.') || k == Qt::Key_Comma ||
           k == Qt::Key_Period)
    calc_.Virgula();
  else if (c == QLatin1Char('+'))
    calc_.Operacao(TOperacaoCalc::Soma);
  else if (c == QLatin1Char('-'))
    calc_.Operacao(TOperacaoCalc::Subtracao);
  else if (c == QLatin1Char('*'))
    calc_.Operacao(TOperacaoCalc::Multiplicacao);
  else if (c == QLatin1Char('/'))
    calc_.Operacao(TOperacaoCalc::Divisao);
  else if (k == Qt::Key_Return || k == Qt::Key_Enter || c == QLatin1Char('='))
    calc_.Operacao(TOperacaoCalc::Igual);
  else if (k == Qt::Key_S)
    calc_.Raiz();
  else if (k == Qt::Key_X)
    calc_.Reciproca();
  else if (k == Qt::Key_E)
    calc_.LimpaEntrada();
  else if (k == Qt::Key_C)
    calc_.Limpa();
  else if (k == Qt::Key_Backslash)
    calc_.TrocaSinal();
  else if (k == Qt::Key_Backspace)
    calc_.Backspace();
  else
    return k != Qt::Key_Tab;  // nothing else is typed into the display
  Atualiza();
  return true;
}

bool TfrmCalculadora::eventFilter(QObject* watched, QEvent* event) {
  if (watched == EdVisor && event->type() == QEvent::KeyPress)
    return Tecla(static_cast<QKeyEvent*>(event));
  if (watched == EdVisor && event->type() == QEvent::ShortcutOverride) {
    // The calculator's keys are its own while it has the focus; function keys (F10) are not.
    const int k = static_cast<QKeyEvent*>(event)->key();
    if (k < Qt::Key_F1 || k > Qt::Key_F35) event->accept();
    return false;
  }
  return QWidget::eventFilter(watched, event);
}

void TfrmCalculadora::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  LimpaFita();
}

void TfrmCalculadora::closeEvent(QCloseEvent* event) {
  calc_.Limpa();
  if (frmCalculadora == this) frmCalculadora = nullptr;
  event->accept();
}
