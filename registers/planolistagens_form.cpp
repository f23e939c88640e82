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
#include "core/pesquisa.h"
#include "core/relatorios.h"
#include "core/zrtable.h"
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

// The digits of a masked account field, inner blanks as "0".
QString ContaDoCampo(TMaskEdit* e) {
  QString t = e->displayText();
  t.remove(QLatin1Char('.'));
  t.replace(QLatin1Char('_'), QLatin1Char(' '));
  while (t.endsWith(QLatin1Char(' '))) t.chop(1);
  t.replace(QLatin1Char(' '), QLatin1Char('0'));
  return t;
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
  const QString conta = ContaDoCampo(medtConta);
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

TfrmPlanoCERelCfg::TfrmPlanoCERelCfg(const TContextoPlano& c, TZrTable* plano, QWidget* parent)
    : QDialog(parent), contexto_(c), plano_(plano) {
  setObjectName(QStringLiteral("frmPlanoCERelCfg"));
  setWindowTitle(QStringLiteral("Configurar relatório"));
  auto* l = new QVBoxLayout(this);
  l->addWidget(new QLabel(QStringLiteral("<b>Plano de Contas</b>"), this));
  auto* f = new QFormLayout;
  medtContaIni = CampoConta(this, c);
  medtContaFim = CampoConta(this, c);
  dtpData = new QDateEdit(QDate::currentDate(), this);
  dtpData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  chkSomenteCentros = new QCheckBox(QStringLiteral("&Somente contas com Centro de Custos."), this);
  chkSaltoGrupo = new QCheckBox(QStringLiteral("Salto por grupo"), this);
  chkSped = new QCheckBox(QStringLiteral("Imprimir Conta SPED"), this);
  spnPagina = new QSpinBox(this);
  spnPagina->setRange(0, 9999);
  f->addRow(QStringLiteral("Conta &Inicial :"), medtContaIni);
  f->addRow(QStringLiteral("Conta &Final :"), medtContaFim);
  f->addRow(QStringLiteral("Data :"), dtpData);
  f->addRow(QStringLiteral("Última folha impressa :"), spnPagina);
  l->addLayout(f);
  for (QCheckBox* k : {chkSomenteCentros, chkSaltoGrupo, chkSped}) l->addWidget(k);
  l->addWidget(Botoes(this, [this] { return bbtnOkClick(); }));
  // The whole chart by default.
  TPosicaoTabela volta(*plano);
  plano->SetIndexName(QStringLiteral("CGPCA"));
  plano->First();
  medtContaIni->SetText(plano->FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed());
  plano->Last();
  medtContaFim->SetText(plano->FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed());
}

bool TfrmPlanoCERelCfg::bbtnOkClick() {
  TOpcoesPlanoRel o;
  o.contaInicial = ContaDoCampo(medtContaIni);
  o.contaFinal = ContaDoCampo(medtContaFim);
  if (!o.contaFinal.isEmpty() && o.contaInicial > o.contaFinal) {
    MessageDlg(QStringLiteral("Intervalo inválido!"), QStringLiteral("Atenção !"), mtWarning, mbOK);
    medtContaIni->setFocus();
    return false;
  }
  o.data = dtpData->date();
  o.somenteComCentros = chkSomenteCentros->isChecked();
  o.saltoPorGrupo = chkSaltoGrupo->isChecked();
  o.sped = chkSped->isChecked();
  o.paginaInicial = spnPagina->value();
  TZrTable cgrc, cgcc;
  const bool centros = AbreSeExiste(cgrc, QStringLiteral("CGRC"), contexto_) &&
                       AbreSeExiste(cgcc, QStringLiteral("CGCC"), contexto_);
  Imprime(ListagemPlanoGeral(contexto_, *plano_, centros ? &cgrc : nullptr,
                             centros ? &cgcc : nullptr, o));
  return true;
}

void AbreRelatorioGeral(TfrmPlanoCECon* plano) {
  TfrmPlanoCERelCfg dlg(plano->Contexto, plano->tab, plano);
  ExecDialog(dlg);
}

void AbreRelatorioAuxiliar(TfrmPlanoCECon* plano) {
  TfrmPlanoCERelAux dlg(plano->Contexto, plano->tab, plano);
  ExecDialog(dlg);
}
