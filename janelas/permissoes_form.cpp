#include "janelas/permissoes_form.h"

#include "core/excecoes.h"
#include "core/zrtable.h"
#include "janelas/atalhos.h"
#include "janelas/menu.h"
#include "janelas/padroes.h"
#include "janelas/perfis.h"
#include "janelas/permissoes.h"
#include "platform/ui/message_service.h"
#include "uikit/menutree.h"
#include "uikit/modalminimiser.h"

#include <QAction>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

using namespace platform::ui;

namespace {

constexpr int kPermitido = 0, kNegado = 1;  // the node images

QIcon Marca(bool permitido) {
  QPixmap p(16, 16);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(QPen(permitido ? QColor(0, 128, 0) : QColor(192, 0, 0), 2.5));
  if (permitido) {
    g.drawPolyline(QPolygonF({QPointF(3, 8), QPointF(7, 12), QPointF(13, 3)}));
  } else {
    g.drawLine(4, 4, 12, 12);
    g.drawLine(12, 4, 4, 12);
  }
  return QIcon(p);
}

QTableWidget* NovaLista(QWidget* pai, const char* nome, const QStringList& titulos) {
  auto* t = new QTableWidget(0, int(titulos.size()), pai);
  t->setObjectName(QString::fromLatin1(nome));
  t->setHorizontalHeaderLabels(titulos);
  t->setSelectionBehavior(QAbstractItemView::SelectRows);
  t->setSelectionMode(QAbstractItemView::SingleSelection);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->verticalHeader()->hide();
  t->verticalHeader()->setDefaultSectionSize(22);
  t->horizontalHeader()->setStretchLastSection(true);
  return t;
}

// Roles of a list row's first item.
constexpr int kCodigoRole = Qt::UserRole, kNomeRole = Qt::UserRole + 1,
              kPerfilRole = Qt::UserRole + 2;

void Linha(QTableWidget* t, const QString& codigo, const QString& nome, const QString& perfil,
           const QStringList& colunas) {
  const int r = t->rowCount();
  t->insertRow(r);
  for (int c = 0; c < colunas.size(); ++c) t->setItem(r, c, new QTableWidgetItem(colunas[c]));
  t->item(r, 0)->setData(kCodigoRole, codigo);
  t->item(r, 0)->setData(kNomeRole, nome);
  t->item(r, 0)->setData(kPerfilRole, perfil);
}

QVariant DadoAtual(const QTableWidget* t, int papel) {
  const QTableWidgetItem* item = t->currentRow() >= 0 ? t->item(t->currentRow(), 0) : nullptr;
  return item ? item->data(papel) : QVariant();
}

}  // namespace

TfrmPermissoes::TfrmPermissoes(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmPermissoes"));
  new TModalMinimiser(this);
  setWindowTitle(QStringLiteral("Permissões de Acessos"));
  resize(820, 560);

  MainMenuCopia = new QMenuBar(this);
  tvPermissoes = new TMenuTree(this);
  tvPermissoes->setObjectName(QStringLiteral("tvPermissoes"));
  tvPermissoes->setHeaderHidden(true);
  tvPermissoes->SetImages({Marca(true), Marca(false)});
  pgcSujeitos = new QTabWidget(this);
  grdUsuarios =
      NovaLista(pgcSujeitos, "grdUsuarios", {QStringLiteral("Usuário"), QStringLiteral("Perfil")});
  grdPerfis = NovaLista(pgcSujeitos, "grdPerfis", {QStringLiteral("Descrição")});
  pgcSujeitos->addTab(grdUsuarios, QStringLiteral("&Usuários"));
  pgcSujeitos->addTab(grdPerfis, QStringLiteral("&Perfis"));
  pgbPermissoes = new QProgressBar(this);
  pgbPermissoes->setObjectName(QStringLiteral("pgbPermissoes"));
  pgbPermissoes->setValue(0);
  lblStatus = new QLabel(this);
  bbtnFechar = new QPushButton(QStringLiteral("&Fechar"), this);
  bbtnFechar->setObjectName(QStringLiteral("bbtnFechar"));
  // Enter belongs to the tree (a mark) and the lists: only a press of Fechar closes.
  bbtnFechar->setAutoDefault(false);
  CriaAcoes();

  auto* divisor = new QSplitter(this);
  divisor->addWidget(pgcSujeitos);
  divisor->addWidget(tvPermissoes);
  divisor->setStretchFactor(1, 1);
  auto* rodape = new QHBoxLayout;
  rodape->addWidget(lblStatus, 1);
  rodape->addWidget(pgbPermissoes);
  rodape->addWidget(bbtnFechar);
  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(MainMenuCopia);
  layout->addWidget(tlbPermissoes);
  layout->addWidget(divisor, 1);
  layout->addLayout(rodape);

  CopiaMenuPrincipal();
  CarregaListas();
  tvPermissoes->installEventFilter(this);
  // A click marks only on the mark itself: one anywhere on a node's text, to look at it or to
  // give the tree the focus, must change no permission.
  tvPermissoes->viewport()->installEventFilter(this);
  connect(pgcSujeitos, &QTabWidget::currentChanged, this, [this] {
    AtualizaTitulo();
    ExecutaProtegido([this] { mnuRestaurarClick(); });
  });
  for (QTableWidget* lista : {grdUsuarios, grdPerfis})
    connect(lista, &QTableWidget::currentCellChanged, this, [this] {
      AtualizaTitulo();
      ExecutaProtegido([this] { mnuRestaurarClick(); });
    });
  connect(bbtnFechar, &QPushButton::clicked, this, &QDialog::reject);
  LigaAtalhos(this);
  AtualizaTitulo();
  mnuRestaurarClick();
}

TfrmPermissoes::~TfrmPermissoes() = default;

void TfrmPermissoes::CriaAcoes() {
  tlbPermissoes = new QToolBar(this);
  tlbPermissoes->setObjectName(QStringLiteral("tlbPermissoes"));
  tlbPermissoes->setToolButtonStyle(Qt::ToolButtonTextOnly);
  ppmnuPermissoes = new QMenu(this);
  auto acao = [this](const char* nome, const QString& texto, const QKeySequence& tecla,
                     void (TfrmPermissoes::*f)()) {
    QAction* a = NovaAcao(this, nome, texto, tecla);
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
    tlbPermissoes->addAction(a);
    ppmnuPermissoes->addAction(a);
    connect(a, &QAction::triggered, this,
            [this, f] { ExecutaProtegido([this, f] { (this->*f)(); }); });
    return a;
  };
  mnuAplicar = acao("mnuAplicar", QStringLiteral("Aplicar"), QKeySequence(Qt::CTRL | Qt::Key_A),
                    &TfrmPermissoes::mnuAplicarClick);
  mnuRestaurar = acao("mnuRestaurar", QStringLiteral("Restaurar"),
                      QKeySequence(Qt::CTRL | Qt::Key_R), &TfrmPermissoes::mnuRestaurarClick);
  mnuRestaurarPerfil =
      acao("mnuRestaurarPerfil", QStringLiteral("Restaurar do perfil"),
           QKeySequence(Qt::CTRL | Qt::Key_P), &TfrmPermissoes::mnuRestaurarPerfilClick);
  mnuAtualizarUsuarios =
      acao("mnuAtualizarUsuarios", QStringLiteral("Atualizar usuários"),
           QKeySequence(Qt::CTRL | Qt::Key_U), &TfrmPermissoes::mnuAtualizarUsuariosClick);
  mnuSair = NovaAcao(this, "mnuSair", QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape));
  tlbPermissoes->addAction(mnuSair);
  ppmnuPermissoes->addAction(mnuSair);
  connect(mnuSair, &QAction::triggered, this, &QDialog::reject);
  tvPermissoes->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(tvPermissoes, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { ppmnuPermissoes->popup(tvPermissoes->mapToGlobal(p)); });
}

void TfrmPermissoes::CopiaMenuPrincipal() {
  // The copy has every item, whatever the logged-in user may see; its items run nothing and
  // none of their keys reaches this window.
  MontaMenuPrincipal(MainMenuCopia, this);
  for (QAction* a : AcoesMenu(MainMenuCopia)) {
    QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
    a->setShortcutContext(Qt::WidgetShortcut);
    a->setVisible(true);
  }
  tvPermissoes->SetMenu(MainMenuCopia);
}

QString TfrmPermissoes::NomeDoNo(const QTreeWidgetItem* no) {
  // The tree is a TMenuTree whenever a node exists.
  const auto* arvore = no ? qobject_cast<const TMenuTree*>(no->treeWidget()) : nullptr;
  return arvore ? TMenuTree::ComponentName(arvore->NodeItem(no)) : QString();
}

QList<QTreeWidgetItem*> TfrmPermissoes::Nos() const {
  QList<QTreeWidgetItem*> nos;
  for (QTreeWidgetItemIterator it(tvPermissoes); *it; ++it) nos.append(*it);
  return nos;
}

bool TfrmPermissoes::Permitido(const QTreeWidgetItem* no) const {
  return marcas_.value(NomeDoNo(no), true);
}

void TfrmPermissoes::PintaNos() {
  for (QTreeWidgetItem* no : Nos())
    tvPermissoes->SetNodeImageIndex(no, Permitido(no) ? kPermitido : kNegado);
}

void TfrmPermissoes::AlternaMarca(QTreeWidgetItem* no) {
  if (!no || CodigoAtual().isEmpty()) return;
  // A menu is allowed exactly when something under it is: the node and all below it take the
  // new mark (a denied menu had nothing allowed under it), and each menu above follows.
  const bool permitido = !Permitido(no);
  for (QTreeWidgetItemIterator it(no); *it; ++it) {
    // The iterator runs past the node's subtree: stop at the first node outside it.
    const QTreeWidgetItem* p = *it;
    while (p && p != no) p = p->parent();
    if (!p) break;
    marcas_[NomeDoNo(*it)] = permitido;
  }
  for (QTreeWidgetItem* pai = no->parent(); pai; pai = pai->parent()) {
    bool algum = false;
    for (int i = 0; i < pai->childCount() && !algum; ++i) algum = Permitido(pai->child(i));
    marcas_[NomeDoNo(pai)] = algum;
  }
  PintaNos();
  mnuAplicar->setEnabled(true);
}

void TfrmPermissoes::CarregaListas() {
  TZrTable ctus, ctpf;
  AbreArquivo(ctpf, QStringLiteral("CTPF"), {}, {}, {}, true, false, true);
  QHash<QString, QString> perfis;
  for (ctpf.First(); !ctpf.Eof(); ctpf.Next()) {
    const QString codigo = ctpf.FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed();
    const QString nome = ctpf.FieldByName(QStringLiteral("NOME"))->AsString().trimmed();
    perfis.insert(codigo, nome);
    Linha(grdPerfis, codigo, nome, codigo, {nome});
  }
  AbreArquivo(ctus, QStringLiteral("CTUS"), {}, {}, {}, true, false, true);
  for (ctus.First(); !ctus.Eof(); ctus.Next()) {
    const QString codigo = ctus.FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed();
    const QString perfil = ctus.FieldByName(QStringLiteral("CODPERFIL"))->AsString().trimmed();
    Linha(
        grdUsuarios, codigo, ctus.FieldByName(QStringLiteral("NOME"))->AsString().trimmed(), perfil,
        {ctus.FieldByName(QStringLiteral("USUARIO"))->AsString().trimmed(), perfis.value(perfil)});
  }
  for (QTableWidget* t : {grdUsuarios, grdPerfis})
    if (t->rowCount() > 0) t->setCurrentCell(0, 0);
}

bool TfrmPermissoes::PaginaUsuarios() const {
  return pgcSujeitos->currentWidget() == grdUsuarios;
}

QString TfrmPermissoes::CodigoAtual() const {
  return DadoAtual(PaginaUsuarios() ? grdUsuarios : grdPerfis, kCodigoRole).toString();
}

QString TfrmPermissoes::Arquivo() const {
  return PaginaUsuarios() ? QStringLiteral("CTUA") : QStringLiteral("CTPA");
}

void TfrmPermissoes::AtualizaTitulo() {
  const bool usuarios = PaginaUsuarios();
  mnuRestaurarPerfil->setEnabled(usuarios);
  mnuAtualizarUsuarios->setEnabled(!usuarios);
  const QString nome = DadoAtual(usuarios ? grdUsuarios : grdPerfis, kNomeRole).toString();
  setWindowTitle(QStringLiteral("Permissões de acesso para ") +
                 (usuarios ? QString() : QStringLiteral("o perfil ")) + QLatin1Char('"') + nome +
                 QLatin1Char('"'));
}

// ---- commands ----------------------------------------------------------------------------

void TfrmPermissoes::mnuRestaurarClick() {
  marcas_.clear();
  mnuAplicar->setEnabled(false);
  const QString codigo = CodigoAtual();
  const QList<QTreeWidgetItem*> nos = Nos();
  if (!codigo.isEmpty()) {
    TZrTable tabela;
    AbrePermissoes(tabela, Arquivo());
    const QStringList linhas = LePermissoesDe(tabela, codigo);
    for (QTreeWidgetItem* no : nos) {
      const QString nome = NomeDoNo(no);
      marcas_[nome] = linhas.contains(nome);
    }
  }
  PintaNos();
}

void TfrmPermissoes::mnuAplicarClick() {
  const QString codigo = CodigoAtual();
  if (codigo.isEmpty()) return;
  TZrTable tabela;
  AbrePermissoes(tabela, Arquivo());
  // Rows of items the tree does not show (a menu item of another version) stay as they are.
  QStringList linhas;
  for (const QString& nome : LePermissoesDe(tabela, codigo))
    if (!marcas_.contains(nome)) linhas.append(nome);
  for (auto it = marcas_.cbegin(); it != marcas_.cend(); ++it)
    if (it.value()) linhas.append(it.key());
  pgbPermissoes->setRange(0, int(linhas.size()));
  pgbPermissoes->setValue(0);
  SubstituiPermissoes(tabela, codigo, linhas,
                      [this] { pgbPermissoes->setValue(pgbPermissoes->value() + 1); });
  pgbPermissoes->setValue(0);
  mnuAplicar->setEnabled(false);
}

void TfrmPermissoes::mnuRestaurarPerfilClick() {
  if (!PaginaUsuarios() || CodigoAtual().isEmpty()) return;
  const QString recusa =
      RestauraDoPerfil(CodigoAtual(), DadoAtual(grdUsuarios, kPerfilRole).toString());
  if (!recusa.isEmpty()) {
    MessageDlg(recusa, QStringLiteral("Atenção !"), mtWarning, mbOK);
    return;
  }
  mnuRestaurarClick();
}

void TfrmPermissoes::mnuAtualizarUsuariosClick() {
  if (PaginaUsuarios() || CodigoAtual().isEmpty()) return;
  AtualizaUsuariosDoPerfil(CodigoAtual(), [this](const QString& nome) {
    lblStatus->setText(nome);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  });
  lblStatus->clear();
}

void TfrmPermissoes::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  lblStatus->clear();
  grdUsuarios->setFocus();
  AtualizaTitulo();
}

bool TfrmPermissoes::NaMarca(const QTreeWidgetItem* no, const QPoint& ponto) const {
  // The mark is the node's image, drawn first in its cell.
  const QRect r = tvPermissoes->visualItemRect(no);
  const QSize icone = tvPermissoes->iconSize();
  const int lado = icone.isValid()
                       ? icone.width()
                       : tvPermissoes->style()->pixelMetric(QStyle::PM_SmallIconSize);
  const int margem = tvPermissoes->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1;
  return r.contains(ponto) && ponto.x() < r.left() + lado + 2 * margem;
}

bool TfrmPermissoes::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto == tvPermissoes->viewport() && evento->type() == QEvent::MouseButtonRelease) {
    const auto* m = static_cast<QMouseEvent*>(evento);
    QTreeWidgetItem* no = tvPermissoes->itemAt(m->position().toPoint());
    if (m->button() == Qt::LeftButton && no && NaMarca(no, m->position().toPoint()))
      AlternaMarca(no);
    return false;
  }
  // Space and Enter mark the current node as a click does.
  if (objeto == tvPermissoes && evento->type() == QEvent::KeyPress) {
    const auto* tecla = static_cast<QKeyEvent*>(evento);
    if ((tecla->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        (tecla->key() == Qt::Key_Space || tecla->key() == Qt::Key_Return ||
         tecla->key() == Qt::Key_Enter)) {
      AlternaMarca(tvPermissoes->currentItem());
      return true;
    }
  }
  return QDialog::eventFilter(objeto, evento);
}
