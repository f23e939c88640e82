#include "journal/consultamov_con.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>

#include "core/excecoes.h"
#include "core/zrtable.h"
#include "janelas/padroes.h"
#include "janelas/painelprocura.h"
#include "journal/consultamov.h"
#include "journal/consultamov_cad.h"
#include "registers/procurareduzida.h"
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
  procuraReduzida_ =
      std::make_unique<TProcuraReduzida>(*this, [this] { kitdbgrdConsulta->setFocus(); });
  rbtnReduzido = procuraReduzida_->rbtnReduzido;
  medtAcesso = procuraReduzida_->medtAcesso;
  medtAuxiliar = procuraReduzida_->medtAuxiliar;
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

void TfrmConsultaMovimento::rbtnReduzidoClick() {
  procuraReduzida_->Escolhe();
}

bool TfrmConsultaMovimento::ProcuraReduzido(bool exato) {
  return procuraReduzida_->Procura(exato);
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
