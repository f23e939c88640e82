#include "registers/planolistagens_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/excecoes.h"
#include "core/relatorios.h"
#include "core/zrtable.h"
#include "janelas/pesquisa.h"
#include "platform/report/report.h"
#include "platform/ui/message_service.h"
#include "registers/plano_form.h"
#include "registers/plano_interno.h"
#include "registers/plano_janelas.h"
#include "registers/planolistagens.h"
#include "registers/planorel.h"
#include "uikit/kitmaskedits.h"

using namespace platform::ui;

namespace {

TMaskEdit* CampoConta(QWidget* pai, const TContextoPlano& c) {
  auto* e = new TMaskEdit(pai);
  e->SetEditMask(c.Mascara);
  e->ClickKey = VK_F2;
  e->OnButtonClick = [e, c] {
    ExecutaProtegido(
        [e, c] { PesquisaPlanoContas({e}, {QStringLiteral("CODIGO")}, c.Empresa, c.Ano, {}); });
  };
  return e;
}

QDialogButtonBox* Botoes(QDialog* d, const std::function<bool()>& ok) {
  auto* b = new QDialogButtonBox(d);
  b->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
  b->addButton(QStringLiteral("&Cancelar"), QDialogButtonBox::RejectRole);
  QObject::connect(b, &QDialogButtonBox::accepted, d, [d, ok] {
    bool aceito = false;
    ExecutaProtegido([&] { aceito = ok(); });
    if (aceito) d->accept();
  });
  QObject::connect(b, &QDialogButtonBox::rejected, d, &QDialog::reject);
  return b;
}

void Imprime(const std::shared_ptr<TListagem>& l) {
  auto r = MontaListagem(l);
  ImprimeCondensado = true;
  ProcessaPreview(*r);
}

}  // namespace

TfrmPlanoCERelAux::TfrmPlanoCERelAux(const TContextoPlano& c, TZrTable* plano, QWidget* parent)
    : QDialog(parent), contexto_(c), plano_(plano) {
  setObjectName(QStringLiteral("frmPlanoCERelAux"));
  setWindowTitle(QStringLiteral("Configurar relatório"));
  auto* l = new QVBoxLayout(this);
  l->addWidget(new QLabel(QStringLiteral("<b>Plano Auxiliar</b>"), this));
  auto* f = new QFormLayout;
  medtConta = CampoConta(this, c);
  cboOrdem = new QComboBox(this);
  cboOrdem->addItems(
      {QStringLiteral("01 - CODIGO DA CONTA"), QStringLiteral("02 - NOME DA CONTA")});
  f->addRow(QStringLiteral("Informe uma conta de penúltimo grau :"), medtConta);
  f->addRow(QStringLiteral("Ordem :"), cboOrdem);
  l->addLayout(f);
  l->addWidget(Botoes(this, [this] { return bbtnOkClick(); }));
}

bool TfrmPlanoCERelAux::bbtnOkClick() {
  const QString conta = NormalizaCodigoDigitado(medtConta->displayText(), contexto_).codigo;
  const QString motivo = VerificaContaAuxiliar(contexto_, *plano_, conta);
  if (!motivo.isEmpty()) {
    MessageDlg(motivo, QStringLiteral("Atenção !"), mtWarning, mbOK);
    medtConta->setFocus();
    return false;
  }
  plano_->SetIndexName(QStringLiteral("CGPCA"));
  plano_->LocalizaChave({conta});  // the browse shows the account asked for
  Imprime(ListagemPlanoAuxiliar(contexto_, *plano_, conta, cboOrdem->currentIndex() == 1));
  return true;
}

std::function<void(QWidget*, const TContextoPlano&)> AbreListaPlanoContas;

void AbreRelatorioGeral(TfrmPlanoCECon* plano) {
  if (AbreListaPlanoContas) AbreListaPlanoContas(plano, plano->Contexto);
}

void AbreRelatorioAuxiliar(TfrmPlanoCECon* plano) {
  TfrmPlanoCERelAux dlg(plano->Contexto, plano->tab, plano);
  ExecDialog(dlg);
}
