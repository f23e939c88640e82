#include "janelas/padraomanut.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/excecoes.h"
#include "core/zrtable.h"
#include "janelas/atalhos.h"
#include "janelas/padraocad.h"
#include "janelas/padroes.h"
#include "janelas/painelprocura.h"
#include "platform/db/datasource.h"
#include "platform/ui/field_navigation.h"
#include "platform/ui/message_service.h"
#include "uikit/kitdbgrid.h"
#include "uikit/kitmaskedits.h"

using namespace platform::ui;

TfrmPadraoManut::TfrmPadraoManut(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmPadraoManut"));
  tab = new TZrTable(this);
  tab->SetName(QStringLiteral("tab"));
  ds = new TDataSource(tab);
  ds->SetName(QStringLiteral("ds"));
  CriaAcoes();
  PageControl = new QTabWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  shtConsulta = CriaPaginaConsulta();
  shtRelatorio = CriaPaginaRelatorio();
  PageControl->addTab(shtConsulta, QStringLiteral("Consul&ta"));
  PageControl->addTab(shtRelatorio, QStringLiteral("&Relatório"));
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(2, 2, 2, 2);
  l->addWidget(PageControl);
  connect(PageControl, &QTabWidget::currentChanged, this,
          [this] { ExecutaProtegido([this] { PageControlChange(); }); });
  LigaAtalhos(this);
  resize(640, 420);
}

TfrmPadraoManut::~TfrmPadraoManut() {
  // The grid and the dialogs let go of ds before the table goes away.
  kitdbgrdConsulta->SetDataSource(nullptr);
  FechaTabelas(this);
  delete ds;
  delete tab;
}

void TfrmPadraoManut::CriaAcoes() {
  mnuIncluir = NovaAcao(this, "mnuIncluir", QStringLiteral("&Incluir"), Qt::Key_Insert,
                        QStringLiteral("Incluir<Ins>|Inclui um registro no arquivo."));
  mnuAlterar = NovaAcao(this, "mnuAlterar", QStringLiteral("&Alterar"), Qt::Key_Return,
                        QStringLiteral("Alterar<Enter>|Altera esse registro do arquivo."));
  mnuExcluir = NovaAcao(this, "mnuExcluir", QStringLiteral("&Excluir..."), Qt::Key_Delete,
                        QStringLiteral("Excluir<Del>|Exclui esse registro do arquivo."));
  mnuProcurar = NovaAcao(this, "mnuProcurar", QStringLiteral("&Procurar..."), Qt::Key_P,
                         QStringLiteral("Procurar<P>|Procura um registro no arquivo."));
  mnuProcurar->setCheckable(true);
  mnuRelatorio = NovaAcao(this, "mnuRelatorio", QStringLiteral("&Relatório..."), Qt::Key_R,
                          QStringLiteral("Relatório<R>|Imprime relatório do cadastro"));
  mnuSair = NovaAcao(this, "mnuSair", QStringLiteral("&Sair"), Qt::Key_Escape,
                     QStringLiteral("Sair<Esc>|Fecha janela de consulta"));
  ppmnuConsulta = new QMenu(this);
  ppmnuConsulta->setObjectName(QStringLiteral("ppmnuConsulta"));
  ppmnuConsulta->addActions({mnuIncluir, mnuAlterar, mnuExcluir, mnuProcurar, mnuRelatorio});
  ppmnuConsulta->addSeparator();
  ppmnuConsulta->addAction(mnuSair);
  auto liga = [this](QAction* a, void (TfrmPadraoManut::*fn)()) {
    connect(a, &QAction::triggered, this,
            [this, fn] { ExecutaProtegido([this, fn] { (this->*fn)(); }); });
  };
  liga(mnuIncluir, &TfrmPadraoManut::mnuIncluirClick);
  liga(mnuAlterar, &TfrmPadraoManut::mnuAlterarClick);
  liga(mnuExcluir, &TfrmPadraoManut::mnuExcluirClick);
  liga(mnuProcurar, &TfrmPadraoManut::mnuProcurarClick);
  liga(mnuRelatorio, &TfrmPadraoManut::mnuRelatorioClick);
  liga(mnuSair, &TfrmPadraoManut::Fecha);
  // Esc closes the window from any of its controls; the others belong to the grid.
  addAction(mnuSair);
}

QWidget* TfrmPadraoManut::CriaPaginaConsulta() {
  auto* pagina = new QWidget;
  pagina->setObjectName(QStringLiteral("shtConsulta"));
  TlBar = new QToolBar(pagina);
  TlBar->setObjectName(QStringLiteral("TlBar"));
  TlBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  TlBar->addActions({mnuIncluir, mnuAlterar, mnuExcluir, mnuProcurar, mnuRelatorio});
  TlBar->addSeparator();
  TlBar->addAction(mnuSair);
  tlbtnProcurar = qobject_cast<QToolButton*>(TlBar->widgetForAction(mnuProcurar));
  PnlProcura = new TPainelProcura(pagina);
  rbtnCodigo = PnlProcura->rbtnCodigo;
  rbtnDesc = PnlProcura->rbtnDesc;
  medtProc = PnlProcura->medtProc;
  lblInforma = PnlProcura->lblInforma;
  FieldNavigationHook::SetRole(medtProc, FieldNavigationHook::Role::Ignore);
  PnlProcura->DefineDataSet(tab);
  kitdbgrdConsulta = NovaGradeConsulta(this, "kitdbgrdConsulta",
                                       QStringLiteral("Duplo clique altera"), ppmnuConsulta,
                                       [this] { mnuAlterarClick(); });
  kitdbgrdConsulta->SetFixedCols(1);
  kitdbgrdConsulta->SetDataSource(ds);
  kitdbgrdConsulta->addActions({mnuIncluir, mnuAlterar, mnuExcluir, mnuProcurar, mnuRelatorio});
  PnlProcura->OnConcluido = [this] { kitdbgrdConsulta->setFocus(Qt::OtherFocusReason); };
  auto* l = new QVBoxLayout(pagina);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(2);
  l->addWidget(TlBar);
  l->addWidget(PnlProcura);
  l->addWidget(kitdbgrdConsulta, 1);
  return pagina;
}

bool TfrmPadraoManut::AbreTabela(const QString& arquivo, const QString& empresa, const QString& ano,
                                 const QString& mes, bool geral) {
  bool aberta = false;
  ExecutaProtegido(
      [&] { aberta = AbreArquivo(*tab, arquivo, empresa, ano, mes, geral, false, true); });
  if (!aberta) {
    // The constructor has not returned yet: close once the window is in place.
    QTimer::singleShot(0, this, [this] { Fecha(); });
    return false;
  }
  tab->First();
  return true;
}

bool TfrmPadraoManut::TabelaAberta() const {
  return tab->Active();
}

void TfrmPadraoManut::AdicionaColuna(const QString& campo, const QString& titulo, int largura) {
  TColumn* c = kitdbgrdConsulta->AddColumn(campo);
  c->Title()->Caption = titulo;
  c->SetWidth(largura);
}

QString TfrmPadraoManut::Tag(char letra) const {
  return tab->ZRArquivo().left(4) + QLatin1Char(letra);
}

void TfrmPadraoManut::Fecha() {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
    sub->close();
  else
    close();
}

// ---- commands ------------------------------------------------------------------------------

void TfrmPadraoManut::mnuIncluirClick() {
  if (!tab->Active()) return;
  ds->DataSet()->Insert();
  AbreCadastro();
}

void TfrmPadraoManut::mnuAlterarClick() {
  if (!tab->Active() || tab->IsEmpty()) return;
  ds->DataSet()->Edit();
  AbreCadastro();
}

void TfrmPadraoManut::AbreCadastro() {
  TDataSet* dados = ds->DataSet();
  TfrmPadraoCad* dlg = CriaCadastro();
  if (!dlg) {
    dados->Cancel();
    return;
  }
  TDataSource* anterior = DataSourceAtual;
  DataSourceAtual = ds;
  struct Restaura {
    TDataSource* fonte;
    TDataSet* dados;
    TfrmPadraoCad* dlg;
    ~Restaura() {
      delete dlg;
      DataSourceAtual = fonte;
      // Nothing the dialog left unposted survives it.
      if (dados->State() == dsEdit || dados->State() == dsInsert) dados->Cancel();
    }
  } restaura{anterior, dados, dlg};
  ExecDialog(*dlg);
  kitdbgrdConsulta->setFocus(Qt::OtherFocusReason);
  if (std::function<void()> depois = std::move(dlg->DepoisDeFechar)) depois();
}

void TfrmPadraoManut::mnuExcluirClick() {
  if (!tab->Active() || tab->IsEmpty()) return;
  if (!PodeExcluir()) return;
  if (MessageDlg(QStringLiteral("Confirma a exclusão ?"), QStringLiteral("Confirmação !"),
                 mtConfirmation, mbYesNo, mbNo) == mrYes)
    ExcluiRegistro();
}

void TfrmPadraoManut::ExcluiRegistro() {
  ds->DataSet()->Delete();
}

void TfrmPadraoManut::mnuProcurarClick() {
  PnlProcura->Alterna(mnuProcurar->isChecked(), kitdbgrdConsulta);
}

void TfrmPadraoManut::mnuRelatorioClick() {
  PageControl->setCurrentWidget(shtRelatorio);
}

// ---- window events -------------------------------------------------------------------------

void TfrmPadraoManut::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  PageControl->setCurrentWidget(shtConsulta);
  kitdbgrdConsulta->setFocus(Qt::OtherFocusReason);
}

void TfrmPadraoManut::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    Fecha();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TfrmPadraoManut::closeEvent(QCloseEvent* event) {
  // A modal dialog this window owns still runs its loop on it: closing now would free the
  // dialog and the tables it works on under it.
  for (QWidget* w = QApplication::activeModalWidget(); w; w = w->parentWidget())
    if (w == this) {
      event->ignore();
      return;
    }
  if (!fechando_) {
    fechando_ = true;
    ExecutaProtegido([this] {
      if (ds->DataSet()) ds->DataSet()->Close();
      FechaTabelas(this);
    });
  }
  event->accept();
}
