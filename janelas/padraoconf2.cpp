#include "janelas/padraoconf2.h"

#include "janelas/pesquisa.h"
#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/excecoes.h"
#include "core/zrtable.h"
#include "janelas/padroes.h"
#include "janelas/painelprocura.h"
#include "janelas/pesquisa.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/ui/field_navigation.h"
#include "uikit/kitdbgrid.h"
#include "uikit/kitmaskedits.h"

using platform::ui::FieldNavigationHook;

TfrmPadraoConF2::TfrmPadraoConF2(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmPadraoConF2"));
  tab = new TZrTable(this);
  tab->SetName(QStringLiteral("tab"));
  ds = new TDataSource(tab);
  ds->SetName(QStringLiteral("ds"));
  fonte_ = ds;

  mnuSeleciona = NovaAcao(this, "mnuSeleciona", QStringLiteral("Se&leciona"), Qt::Key_Return);
  mnuProcurar = NovaAcao(this, "mnuProcurar", QStringLiteral("&Procurar..."), Qt::Key_P);
  mnuProcurar->setCheckable(true);
  mnuProcurar->setToolTip(QStringLiteral("Procurar<P>"));
  mnuSair = NovaAcao(this, "mnuSair", QStringLiteral("Sair"), Qt::Key_Escape);
  ppmnu = new QMenu(this);
  ppmnu->addActions({mnuSeleciona, mnuProcurar, mnuSair});

  TlBar = new QToolBar(this);
  TlBar->setObjectName(QStringLiteral("TlBar"));
  TlBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  TlBar->addAction(mnuProcurar);
  TlBar->addAction(mnuSair);
  tlbtnProcurar = qobject_cast<QToolButton*>(TlBar->widgetForAction(mnuProcurar));

  PnlProcura = new TPainelProcura(this);
  rbtnCodigo = PnlProcura->rbtnCodigo;
  rbtnDesc = PnlProcura->rbtnDesc;
  medtProc = PnlProcura->medtProc;
  lblInforma = PnlProcura->lblInforma;
  FieldNavigationHook::SetRole(medtProc, FieldNavigationHook::Role::Ignore);

  dbgrdConsulta = NovaGradeConsulta(this, "dbgrdConsulta",
                                    QStringLiteral("Duplo clique seleciona o registro."), ppmnu,
                                    [this] { mnuSelecionaClick(); });
  dbgrdConsulta->addActions({mnuSeleciona, mnuProcurar});
  PnlProcura->OnConcluido = [this] { dbgrdConsulta->setFocus(Qt::OtherFocusReason); };
  addAction(mnuSair);

  connect(mnuSeleciona, &QAction::triggered, this,
          [this] { ExecutaProtegido([this] { mnuSelecionaClick(); }); });
  connect(mnuProcurar, &QAction::triggered, this, [this] { mnuProcurarClick(); });
  connect(mnuSair, &QAction::triggered, this, &QDialog::reject);

  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(2, 2, 2, 2);
  l->setSpacing(2);
  l->addWidget(TlBar);
  l->addWidget(PnlProcura);
  l->addWidget(dbgrdConsulta, 1);
  resize(520, 360);
}

TfrmPadraoConF2::~TfrmPadraoConF2() {
  dbgrdConsulta->SetDataSource(nullptr);
  FechaTabelas(this);
  delete ds;
  delete tab;
}

void TfrmPadraoConF2::DefineFonte(TDataSource* fonte) {
  fonte_ = fonte ? fonte : ds;
}

TDataSource* TfrmPadraoConF2::Fonte() const {
  return fonte_;
}

void TfrmPadraoConF2::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (preparado_) return;
  preparado_ = true;
  bool ok = true;
  ExecutaProtegido([&] {
    if (AbreAoMostrar && fonte_ == ds)
      ok = AbreArquivo(*tab, tab->ZRArquivo(), tab->ZREmpCodigo(), tab->ZREmp_Ano(),
                       tab->ZREmp_Mes(), tab->ZRisGeral(), tab->ZRFixaDBName(), true);
  });
  if (!ok) {
    // The open-and-check has told the user why.
    QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    return;
  }
  if (AoAbrir && fonte_->DataSet() && fonte_->DataSet()->Active())
    ExecutaProtegido([this] { AoAbrir(*fonte_->DataSet()); });
  dbgrdConsulta->SetDataSource(fonte_);
  if (auto* zr = dynamic_cast<TZrTable*>(fonte_->DataSet()))
    chaveLarguras_ = zr->ZRArquivo().left(4).toUpper();
  AplicaLargurasGuardadas(dbgrdConsulta, chaveLarguras_);
  PnlProcura->DefineDataSet(fonte_->DataSet());
  ExecutaProtegido([this] { MontaNomesRetorno(); });
  RetornoPesquisa.clear();
  dbgrdConsulta->setFocus(Qt::OtherFocusReason);
}

void TfrmPadraoConF2::done(int resultado) {
  GuardaLargurasGrade(dbgrdConsulta, chaveLarguras_);
  QDialog::done(resultado);
}

void TfrmPadraoConF2::MontaNomesRetorno() {
  NomesRetorno.clear();
  TDataSet* d = fonte_ ? fonte_->DataSet() : nullptr;
  if (!d) return;
  for (int i : CamposRetorno)
    if (i >= 0 && i < d->FieldCount()) NomesRetorno << d->Fields()[i]->FieldName();
}

void TfrmPadraoConF2::mnuSelecionaClick() {
  TDataSet* d = fonte_ ? fonte_->DataSet() : nullptr;
  if (!d || !d->Active() || d->IsEmpty()) return;
  QString retorno;
  for (const QString& nome : NomesRetorno)
    if (TField* f = d->FindField(nome)) retorno += f->AsString();
  RetornoPesquisa = retorno;
  accept();
}

void TfrmPadraoConF2::mnuProcurarClick() {
  PnlProcura->Alterna(mnuProcurar->isChecked(), dbgrdConsulta);
}
