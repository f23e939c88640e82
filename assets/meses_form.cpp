// The month list, progress group and buttons the two asset process dialogs share.
#include "assets/meses_form.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "janelas/padroes.h"

namespace {

QLabel* Titulo(const QString& texto, QWidget* pai) {
  auto* l = new QLabel(texto, pai);
  QFont f = l->font();
  f.setBold(true);
  f.setPointSizeF(f.pointSizeF() * 1.3);
  l->setFont(f);
  l->setAlignment(Qt::AlignCenter);
  return l;
}

}  // namespace

QString TfrmMesesAtivo::TextoMes(int indice) {
  return QStringLiteral("%1 - %2").arg(indice + 1, 2, 10, QLatin1Char('0')).arg(NomeMesAtivo(indice + 1));
}

TfrmMesesAtivo::TfrmMesesAtivo(const QString& caption, const QString& titulo, const QString& grupo,
                               const QString& legenda, QWidget* extra, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(caption);
  auto* raiz = new QVBoxLayout(this);
  raiz->addWidget(Titulo(titulo, this));

  auto* gpbMeses = new QGroupBox(grupo, this);
  auto* lm = new QVBoxLayout(gpbMeses);
  clbMes = new QListWidget(gpbMeses);
  clbMes->setObjectName(QStringLiteral("clbMes"));
  clbMes->setFlow(QListView::TopToBottom);
  clbMes->setWrapping(true);
  clbMes->setResizeMode(QListView::Adjust);
  // two columns of six months, always whole
  clbMes->setGridSize(QSize(210, 22));
  clbMes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  clbMes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  clbMes->setFixedHeight(6 * 22 + 2 * clbMes->frameWidth() + 6);
  clbMes->setMinimumWidth(2 * 210 + 2 * clbMes->frameWidth() + 6);
  clbMes->setContextMenuPolicy(Qt::CustomContextMenu);
  for (int i = 0; i < 12; ++i) {
    auto* item = new QListWidgetItem(TextoMes(i), clbMes);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  lm->addWidget(clbMes);
  auto* leg = new QHBoxLayout;
  auto* cinza = new QLabel(gpbMeses);
  cinza->setFixedSize(13, 13);
  cinza->setStyleSheet(QStringLiteral("background: #c0c0c0; border: 1px solid #808080;"));
  leg->addWidget(cinza);
  leg->addWidget(new QLabel(legenda, gpbMeses));
  leg->addStretch();
  lm->addLayout(leg);
  if (extra) lm->addWidget(extra);
  raiz->addWidget(gpbMeses);

  auto* gpbProg = new QGroupBox(this);
  auto* lp = new QGridLayout(gpbProg);
  lbmes = new QLabel(gpbProg);
  lbProcesso = new QLabel(gpbProg);
  LabelAviso = new QLabel(gpbProg);
  QFont f = LabelAviso->font();
  f.setBold(true);
  f.setPointSizeF(f.pointSizeF() * 1.2);
  LabelAviso->setFont(f);
  LabelAviso->setStyleSheet(QStringLiteral("color: #000080;"));
  pbProgresso = new QProgressBar(gpbProg);
  pbProgressoGeral = new QProgressBar(gpbProg);
  for (QProgressBar* b : {pbProgresso, pbProgressoGeral}) {
    b->setRange(0, 100);
    b->setValue(0);
  }
  lp->addWidget(new QLabel(QStringLiteral("Mês:"), gpbProg), 0, 0);
  lp->addWidget(lbmes, 0, 1);
  lp->addWidget(new QLabel(QStringLiteral("Processo:"), gpbProg), 1, 0);
  lp->addWidget(lbProcesso, 1, 1);
  lp->addWidget(LabelAviso, 2, 0, 1, 2);
  lp->addWidget(pbProgresso, 3, 0, 1, 2);
  lp->addWidget(pbProgressoGeral, 4, 0, 1, 2);
  lp->setColumnStretch(1, 1);
  raiz->addWidget(gpbProg);

  auto* botoes = new QHBoxLayout;
  bbtnCalc = new QPushButton(this);
  bbtnExcluir = new QPushButton(QStringLiteral("&Excluir"), this);
  bbtnSair = new QPushButton(QStringLiteral("&Sair"), this);
  bbtnCalc->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
  bbtnExcluir->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
  bbtnSair->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
  for (QPushButton* b : {bbtnCalc, bbtnExcluir, bbtnSair}) b->setAutoDefault(false);
  botoes->addStretch();
  botoes->addWidget(bbtnCalc);
  botoes->addWidget(bbtnExcluir);
  botoes->addWidget(bbtnSair);
  raiz->addLayout(botoes);

  mnuMeses = new QMenu(this);
  QAction* mnTodos = NovaAcao(clbMes, "mnTodos", QStringLiteral("Mensal"), QKeySequence(QStringLiteral("Ctrl+M")));
  QAction* mnTrimestral =
      NovaAcao(clbMes, "mnTrimestral", QStringLiteral("Trimestral"), QKeySequence(QStringLiteral("Ctrl+T")));
  QAction* mnLimpar = NovaAcao(clbMes, "mnLimpar", QStringLiteral("Limpar"), QKeySequence(QStringLiteral("Ctrl+L")));
  mnuMeses->addAction(mnTodos);
  mnuMeses->addAction(mnTrimestral);
  mnuMeses->addSeparator();
  mnuMeses->addAction(mnLimpar);
  connect(mnTodos, &QAction::triggered, this, &TfrmMesesAtivo::mnTodosClick);
  connect(mnTrimestral, &QAction::triggered, this, &TfrmMesesAtivo::mnTrimestralClick);
  connect(mnLimpar, &QAction::triggered, this, &TfrmMesesAtivo::mnLimparClick);
  connect(clbMes, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { mnuMeses->popup(clbMes->viewport()->mapToGlobal(p)); });
  connect(clbMes, &QListWidget::itemChanged, this, &TfrmMesesAtivo::ItemMudou);
  connect(clbMes, &QListWidget::currentRowChanged, this, [this](int r) {
    if (r >= 0) MesSelecionado = r;
  });
  connect(bbtnSair, &QPushButton::clicked, this, &QDialog::reject);
  clbMes->setCurrentRow(0);
}

Qt::CheckState TfrmMesesAtivo::Estado(int indice) const { return clbMes->item(indice)->checkState(); }

void TfrmMesesAtivo::DefineEstado(int indice, Qt::CheckState estado) {
  const bool antes = mudando_;
  mudando_ = true;
  clbMes->item(indice)->setCheckState(estado);
  mudando_ = antes;
}

// A click on a grayed box checks it (the item view does so); the dialog then hears of it.
void TfrmMesesAtivo::ItemMudou(QListWidgetItem* item) {
  if (mudando_) return;
  MesSelecionado = clbMes->row(item);
  mudando_ = true;
  clbMesClick();
  mudando_ = false;
}

std::vector<int> TfrmMesesAtivo::MesesMarcados() const {
  std::vector<int> v;
  for (int i = 0; i < 12; ++i)
    if (Estado(i) == Qt::Checked) v.push_back(i + 1);
  return v;
}

void TfrmMesesAtivo::mnTodosClick() {
  for (int i = 0; i < 12; ++i) {
    DefineEstado(i, Qt::Checked);
    MesSelecionado = i;
    clbMesClick();
  }
  MesSelecionado = qMax(clbMes->currentRow(), 0);
  clbMesClick();
}

void TfrmMesesAtivo::mnTrimestralClick() {
  for (int i = 0; i < 12; ++i) {
    DefineEstado(i, (i + 1) % 3 == 0 ? Qt::Checked : Qt::Unchecked);
    MesSelecionado = i;
    clbMesClick();
  }
  MesSelecionado = qMax(clbMes->currentRow(), 0);
  clbMesClick();
}

void TfrmMesesAtivo::mnLimparClick() {
  for (int i = 0; i < 12; ++i) {
    DefineEstado(i, Qt::Unchecked);
    MesSelecionado = i;
    clbMesClick();
  }
  MesSelecionado = qMax(clbMes->currentRow(), 0);
  clbMesClick();
}

void TfrmMesesAtivo::Habilita(bool sim) {
  for (QWidget* w : {static_cast<QWidget*>(bbtnCalc), static_cast<QWidget*>(bbtnExcluir),
                     static_cast<QWidget*>(bbtnSair), static_cast<QWidget*>(clbMes)})
    w->setEnabled(sim);
}

TProgressoLancamentos TfrmMesesAtivo::Progresso() {
  TProgressoLancamentos p;
  p.Processo = [this](const QString& t) { lbProcesso->setText(t); };
  p.Mes = [this](const QString& t) { lbmes->setText(t); };
  p.Barra = [this](int pos, int max) {
    pbProgresso->setRange(0, max);
    pbProgresso->setValue(pos);
  };
  return p;
}

// Enter moves on to the next control; the arrows move between controls outside the list.
void TfrmMesesAtivo::keyPressEvent(QKeyEvent* e) {
  const bool naLista = focusWidget() == clbMes;
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  if (!naLista && (e->key() == Qt::Key_Down || e->key() == Qt::Key_Up)) {
    e->key() == Qt::Key_Down ? focusNextChild() : focusPreviousChild();
    return;
  }
  QDialog::keyPressEvent(e);
}

TAcaoMeses::TAcaoMeses(TfrmMesesAtivo& form) : form_(form), foco_(form.focusWidget()) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  form_.Habilita(false);
  QCoreApplication::processEvents();
}

TAcaoMeses::~TAcaoMeses() {
  QApplication::restoreOverrideCursor();
  form_.Habilita(true);
  form_.MesSelecionado = qMax(form_.clbMes->currentRow(), 0);
  form_.clbMesClick();
  // Disabling the controls took the focus away from the dialog: it goes back where it was,
  // or to the month list.
  QWidget* foco = foco_ && foco_->isEnabled() && foco_->isVisible() ? foco_.data() : form_.clbMes;
  const QWidget* atual = form_.focusWidget();
  if (form_.isVisible() && (!atual || !atual->isEnabled())) foco->setFocus(Qt::OtherFocusReason);
}
