#include "janelas/padroes.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QWidget>
#include <typeinfo>

#include "core/excecoes.h"
#include "core/zrtable.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "uikit/kitdbcombo.h"
#include "uikit/kitdbedits.h"
#include "uikit/kitdbgrid.h"
#include "uikit/kitmaskedits.h"

TDataSource* DataSourceAtual = nullptr;
bool AbertoDeOutroForm = false;
bool AbertoSemPedido = false;
QString RetornoPesquisa;

namespace {

// Exact class match: a derived control is left with its own data source.
template <class T>
bool Associa(QWidget* w, TDataSource* fonte) {
  if (typeid(*w) != typeid(T)) return false;
  static_cast<T*>(w)->SetDataSource(fonte);
  return true;
}

class TTeclasGrade : public QObject {
 public:
  TTeclasGrade(TKitDBGrid* grade, QWidget* janela) : QObject(grade), janela_(janela) {}

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    if (!(k->modifiers() & Qt::ControlModifier)) return false;
    if (k->key() == Qt::Key_Delete) return true;
    if (!(k->modifiers() & Qt::KeypadModifier)) return false;
    if (k->key() == Qt::Key_Plus) {
      EscalaJanela(janela_, 6, 5);
      return true;
    }
    if (k->key() == Qt::Key_Minus) {
      EscalaJanela(janela_, 5, 6);
      return true;
    }
    return false;
  }

 private:
  QWidget* janela_;  // the grid's window; outlives the grid
};

}  // namespace

void AssociaDataSource(QWidget* form) {
  for (QWidget* w : form->findChildren<QWidget*>()) {
    Associa<TDBEdit>(w, DataSourceAtual) || Associa<TKitDBComboEdit>(w, DataSourceAtual) ||
        Associa<TDBDateEdit>(w, DataSourceAtual) || Associa<TKitDBCalcEdit>(w, DataSourceAtual) ||
        Associa<TKitDBComboBox>(w, DataSourceAtual) ||
        Associa<TCustomDBComboBox>(w, DataSourceAtual);
  }
}

TCadastroDeOutroForm::TCadastroDeOutroForm(TDataSource* fonte, bool umRegistro, bool pedido)
    : fonteAnterior_(DataSourceAtual),
      abertoAnterior_(AbertoDeOutroForm),
      semPedidoAnterior_(AbertoSemPedido) {
  DataSourceAtual = fonte;
  AbertoDeOutroForm = umRegistro;
  AbertoSemPedido = !pedido;
}

TCadastroDeOutroForm::~TCadastroDeOutroForm() {
  DataSourceAtual = fonteAnterior_;
  AbertoDeOutroForm = abertoAnterior_;
  AbertoSemPedido = semPedidoAnterior_;
}

TEdicaoEmDialogo::TEdicaoEmDialogo(TDataSource* fonte)
    : fonte_(fonte), fonteAnterior_(DataSourceAtual) {
  DataSourceAtual = fonte;
}

TEdicaoEmDialogo::~TEdicaoEmDialogo() {
  DataSourceAtual = fonteAnterior_;
  TDataSet* dados = fonte_ ? fonte_->DataSet() : nullptr;
  if (dados && (dados->State() == dsEdit || dados->State() == dsInsert)) dados->Cancel();
}

void InstalaTeclasGrade(TKitDBGrid* grade, QWidget* janela) {
  grade->installEventFilter(new TTeclasGrade(grade, janela));
}

QCheckBox* NovaCaixa(QWidget* pai, const QString& nome, const QString& texto, bool marcada) {
  auto* c = new QCheckBox(texto, pai);
  c->setObjectName(nome);
  c->setChecked(marcada);
  return c;
}

QLabel* NovoRotulo(const QString& texto, QWidget* campo, QWidget* pai) {
  auto* rotulo = new QLabel(texto, pai);
  rotulo->setBuddy(campo);
  return rotulo;
}

QHBoxLayout* BotoesOkCancela(QDialog* dialogo, QPushButton*& ok, QPushButton*& cancela) {
  auto* botoes = new QHBoxLayout;
  ok = new QPushButton(QStringLiteral("&OK"), dialogo);
  ok->setObjectName(QStringLiteral("bbtnOK"));
  cancela = new QPushButton(QStringLiteral("&Cancela"), dialogo);
  cancela->setObjectName(QStringLiteral("bbtnCancela"));
  ok->setDefault(true);
  botoes->addStretch();
  botoes->addWidget(ok);
  botoes->addWidget(cancela);
  QObject::connect(cancela, &QPushButton::clicked, dialogo, &QDialog::reject);
  return botoes;
}

void AtivaCampo(QWidget* campo, bool ativo) {
  campo->setEnabled(ativo);
  QPalette p = campo->palette();
  p.setColor(QPalette::Base,
             ativo ? QPalette().color(QPalette::Base) : QPalette().color(QPalette::Window));
  campo->setPalette(p);
}

void EscalaJanela(QWidget* janela, int num, int den) {
  if (!janela || den == 0) return;
  QFont f = janela->font();
  if (f.pointSizeF() > 0) {
    f.setPointSizeF(f.pointSizeF() * num / den);
    janela->setFont(f);
  }
  QWidget* alvo = janela->parentWidget() && !janela->isWindow() ? janela->parentWidget() : janela;
  alvo->resize(alvo->width() * num / den, alvo->height() * num / den);
}

QAction* NovaAcao(QWidget* dono, const char* nome, const QString& texto, const QKeySequence& tecla,
                  const QString& dica) {
  auto* a = new QAction(texto, dono);
  a->setObjectName(QString::fromLatin1(nome));
  a->setShortcut(tecla);
  a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  if (!dica.isEmpty()) {
    a->setToolTip(dica.section(QLatin1Char('|'), 0, 0));
    a->setStatusTip(dica.section(QLatin1Char('|'), 1));
  }
  return a;
}

TKitDBGrid* NovaGradeConsulta(QWidget* janela, const char* nome, const QString& dica, QMenu* menu,
                              std::function<void()> duploClique) {
  auto* g = new TKitDBGrid(janela);
  g->setObjectName(QString::fromLatin1(nome));
  g->SetHint(dica);
  g->SetOptions(g->Options() & ~TDBGridOptions(dgEditing | dgCancelOnExit));
  g->ReadOnly = true;
  g->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(g, &QWidget::customContextMenuRequested, g,
                   [g, menu](const QPoint& p) { menu->popup(g->mapToGlobal(p)); });
  g->OnDblClick = [f = std::move(duploClique)](TKitDBGrid*) { ExecutaProtegido(f); };
  InstalaTeclasGrade(g, janela);
  return g;
}
