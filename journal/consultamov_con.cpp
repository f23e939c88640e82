#include "journal/consultamov_con.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>

#include "core/excecoes.h"
#include "core/padroes.h"
#include "core/painelprocura.h"
#include "core/zrtable.h"
#include "journal/consultamov.h"
#include "journal/consultamov_cad.h"
#include "uikit/kitdbgrid.h"
#include "uikit/kitmaskedits.h"

TfrmConsultaMovimento::TfrmConsultaMovimento(QWidget* parent) : TfrmPadraoManut(parent) {
  setObjectName(QStringLiteral("frmConsultaMovimento"));
  Contexto = TContextoPlano::DaEmpresaAtiva();
  setWindowTitle(QStringLiteral("Consultar Movimentos: ") + Contexto.Empresa +
                 QStringLiteral(" - ") + Contexto.NomeEmpresa);
  // It only looks accounts up.
  PageControl->removeTab(PageControl->indexOf(shtRelatorio));
  for (QAction* a : {mnuAlterar, mnuExcluir, mnuRelatorio}) {
    a->setVisible(false);
    a->setShortcut(QKeySequence());
  }
  mnuIncluir->setText(QStringLiteral("&Consultar"));
  mnuIncluir->setShortcut(Qt::Key_Return);
  rbtnCodigo->setText(QStringLiteral("&Código"));
  rbtnDesc->setText(QStringLiteral("&Descrição"));
  CriaProcuraReduzido();
  if (!AbreTabela(QStringLiteral("CGPC"), Contexto.Empresa, Contexto.Ano)) return;
  CriaColunas();
  InstalaTeclasGrade(kitdbgrdConsulta, this);
}

TfrmConsultaMovimento::~TfrmConsultaMovimento() = default;

void TfrmConsultaMovimento::CriaColunas() {
  const TContextoPlano c = Contexto;
  TField* codigo = tab->FieldByName(QStringLiteral("CODIGO"));
  codigo->SetEditMask(c.Mascara);
  codigo->OnGetText = [c](TField& f, QString& t, bool exibe) {
    t = exibe ? c.Formata(f.AsString()) : f.AsString();
  };
  // The reduced code: access and auxiliary parts, blank without an access code.
  tab->FieldByName(QStringLiteral("ACESSO"))->OnGetText = [this](TField& f, QString& t, bool e) {
    t = f.AsString();
    if (e) t = ReduzidoConsulta(t, tab->FieldByName(QStringLiteral("AUXILIAR"))->AsString());
  };
  AdicionaColuna(QStringLiteral("CODIGO"), QStringLiteral("Código"), 140);
  AdicionaColuna(QStringLiteral("NOME"), QStringLiteral("Descrição"), 260);
  AdicionaColuna(QStringLiteral("ACESSO"), QStringLiteral("Reduzido"), 90);
}

void TfrmConsultaMovimento::CriaProcuraReduzido() {
  rbtnReduzido = new QRadioButton(QStringLiteral("Cód.Redu&zido"), PnlProcura);
  rbtnReduzido->setObjectName(QStringLiteral("rbtnReduzido"));
  medtAcesso = new TMaskEdit(PnlProcura);
  medtAcesso->SetEditMask(QStringLiteral("999;0;_"));
  medtAcesso->setFixedWidth(50);
  medtAuxiliar = new TMaskEdit(PnlProcura);
  medtAuxiliar->SetEditMask(QStringLiteral("99999;0;_"));
  medtAuxiliar->setFixedWidth(70);
  for (TMaskEdit* e : {medtAcesso, medtAuxiliar}) {
    e->hide();
    e->OnChange = [this] { ExecutaProtegido([this] { ProcuraReduzido(false); }); };
  }
  if (auto* l = qobject_cast<QHBoxLayout*>(PnlProcura->layout())) {
    l->insertWidget(2, rbtnReduzido);
    l->insertWidget(5, medtAcesso);
    l->insertWidget(6, medtAuxiliar);
  }
  connect(rbtnReduzido, &QRadioButton::clicked, this,
          [this] { ExecutaProtegido([this] { rbtnReduzidoClick(); }); });
  for (QRadioButton* r : {rbtnCodigo, rbtnDesc})
    connect(r, &QRadioButton::clicked, this, [this] {
      medtAcesso->hide();
      medtAuxiliar->hide();
      medtProc->show();
    });
  auto* enter = NovaAcao(medtAuxiliar, "actProcuraReduzido", QString(), Qt::Key_Return);
  medtAuxiliar->addAction(enter);
  connect(enter, &QAction::triggered, this,
          [this] { ExecutaProtegido([this] { ProcuraReduzido(true); }); });
}

void TfrmConsultaMovimento::rbtnReduzidoClick() {
  if (tab->Active()) tab->SetIndexName(QStringLiteral("CGPCC"));
  medtProc->hide();
  medtAcesso->show();
  medtAuxiliar->show();
  medtAcesso->SetText(QString());
  medtAuxiliar->SetText(QString());
  lblInforma->clear();
  medtAcesso->setFocus();
}

bool TfrmConsultaMovimento::ProcuraReduzido(bool exato) {
  if (!tab->Active()) return false;
  const QString acesso = NormalizaAcesso(medtAcesso->Text());
  const QString aux = medtAuxiliar->Text().trimmed();
  tab->SetIndexName(QStringLiteral("CGPCC"));
  if (!exato) {
    LocalizaProximo(*tab, {acesso, aux});
    return true;
  }
  const bool achou = tab->LocalizaChave({acesso, NormalizaAuxiliar(aux)});
  lblInforma->setText(achou ? QStringLiteral("Encontrado") : QStringLiteral("Não Encontrado"));
  if (achou) kitdbgrdConsulta->setFocus();
  return achou;
}

TfrmConsultaMovimentoCad* TfrmConsultaMovimento::Consultar() {
  if (!tab->Active() || tab->IsEmpty()) return nullptr;
  const QString conta = tab->FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed();
  return new TfrmConsultaMovimentoCad(this, true, Contexto.NomeEmpresa, Contexto.Ano,
                                      Contexto.Empresa, *tab, conta, Contexto.Mascara);
}

void TfrmConsultaMovimento::mnuIncluirClick() {
  Consultar();
}

void TfrmConsultaMovimento::mnuAlterarClick() {
  Consultar();
}
