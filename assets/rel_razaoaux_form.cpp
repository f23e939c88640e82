// TfrmBensRazao: the options of the auxiliary ledger in index units.
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QVBoxLayout>

#include "assets/rel_razaoaux.h"
#include "core/funcoes.h"
#include "core/relatorios.h"
#include "platform/report/report.h"
#include "platform/ui/message_service.h"
#include "uikit/dateedit.h"

using namespace relativo;
using namespace platform::ui;

namespace {

void AvisoRazao(const QString& texto) {
  MessageDlg(texto, QStringLiteral("Atenção !"), mtInformation, mbOK);
}

bool DataVaziaRazao(const TDateEdit* e) {
  return SemMascara(e->text()).trimmed().isEmpty();
}

}  // namespace

TfrmBensRazao::TfrmBensRazao(QWidget* parent)
    : TfrmRelAtivoBase(QStringLiteral("RAZÃO AUXILIAR EM UFIR"), parent) {
  setObjectName(QStringLiteral("TfrmBensRazao"));
  FimExigeInicio = true;
  auto* l = new QVBoxLayout(areaOpcoes);
  l->setContentsMargins(0, 0, 0, 0);
  auto* datas = new QGroupBox(QStringLiteral("Datas de Balanço"), areaOpcoes);
  auto* f = new QFormLayout(datas);
  dtedtDtUltBal = new TDateEdit(datas);
  dtedtDtUltBal->setObjectName(QStringLiteral("dtedtDtUltBal"));
  dtedtDtBalAtu = new TDateEdit(datas);
  dtedtDtBalAtu->setObjectName(QStringLiteral("dtedtDtBalAtu"));
  for (TDateEdit* e : {dtedtDtUltBal, dtedtDtBalAtu}) {
    e->DialogTitle = QStringLiteral("Selecione a data");
    e->SetButtonHint(
        QStringLiteral("Calendário|Escolha a data clicando no dia desejado no calendário."));
  }
  dtedtDtUltBal->setToolTip(QStringLiteral("Data do último balanço"));
  dtedtDtUltBal->setStatusTip(
      QStringLiteral("Informe a data a partir da qual começaram os calculos para a impressão do relatório."));
  dtedtDtBalAtu->setToolTip(QStringLiteral("Data do balanço atual"));
  dtedtDtBalAtu->setStatusTip(
      QStringLiteral("Informe a data em que se encerrará o período dos calculos para a impressão do relatório."));
  auto* lblUlt = new QLabel(QStringLiteral("&Último"), datas);
  lblUlt->setBuddy(dtedtDtUltBal);
  auto* lblAtu = new QLabel(QStringLiteral("&Atual"), datas);
  lblAtu->setBuddy(dtedtDtBalAtu);
  f->addRow(lblUlt, dtedtDtUltBal);
  f->addRow(lblAtu, dtedtDtBalAtu);
  l->addWidget(datas);
  auto* tipo = new QFormLayout;
  cmbBoxTpRel = new QComboBox(areaOpcoes);
  cmbBoxTpRel->setObjectName(QStringLiteral("cmbBoxTpRel"));
  cmbBoxTpRel->addItems({QStringLiteral("Analítico"), QStringLiteral("Analítico (com salto)"),
                         QStringLiteral("Sintético")});
  auto* lblTipo = new QLabel(QStringLiteral("Tipo de &relatório"), areaOpcoes);
  lblTipo->setBuddy(cmbBoxTpRel);
  tipo->addRow(lblTipo, cmbBoxTpRel);
  l->addLayout(tipo);
  // The balance dates come first: they are what the ledger is asked for.
  if (auto* lay = qobject_cast<QBoxLayout*>(layout())) {
    lay->removeWidget(areaOpcoes);
    lay->insertWidget(lay->indexOf(gbbens), areaOpcoes);
  }
  for (QWidget* w : areaOpcoes->findChildren<QWidget*>()) w->installEventFilter(this);
  setTabOrder(LDcmbEmp, dtedtDtUltBal);
  setTabOrder(dtedtDtUltBal, dtedtDtBalAtu);
  setTabOrder(dtedtDtBalAtu, cmbBoxTpRel);
  setTabOrder(cmbBoxTpRel, rdtodos);

  dtedtDtUltBal->OnExit = [this] { dtedtDtUltBalExit(); };
  dtedtDtBalAtu->OnExit = [this] { dtedtDtBalAtuExit(); };
  connect(bbtnOK, &QPushButton::clicked, this, [this] { bbtnOKClick(); });
}

TfrmBensRazao::~TfrmBensRazao() = default;

void TfrmBensRazao::showEvent(QShowEvent* e) {
  TfrmRelAtivoBase::showEvent(e);
  if (!e->spontaneous()) dtedtDtUltBal->setFocus();
}

void TfrmBensRazao::dtedtDtUltBalExit() {
  if (DataVaziaRazao(dtedtDtUltBal)) return;
  const QDate d = dtedtDtUltBal->GetDate();
  if ((d.isValid() && DataValida(dtedtDtUltBal->text())) || focusWidget() == bbtnCancela) {
    dtedtDtUltBal->SetDate(d);
    return;
  }
  MessageDlg(QStringLiteral("Data inválida!"), QStringLiteral("ATENÇÃO !"), mtWarning, mbOK);
  dtedtDtUltBal->setFocus();
}

void TfrmBensRazao::dtedtDtBalAtuExit() {
  if (DataVaziaRazao(dtedtDtBalAtu)) return;
  const QDate d = dtedtDtBalAtu->GetDate();
  const QWidget* foco = focusWidget();
  if (!(d.isValid() && DataValida(dtedtDtBalAtu->text())) && foco != bbtnCancela) {
    MessageDlg(QStringLiteral("Data inválida!"), QStringLiteral("ATENÇÃO !"), mtWarning, mbOK);
    dtedtDtBalAtu->setFocus();
    return;
  }
  dtedtDtBalAtu->SetDate(d);
  const QDate ultimo = dtedtDtUltBal->GetDate();
  if (d.isValid() && ultimo.isValid() && d < ultimo && foco != bbtnCancela && foco != dtedtDtUltBal) {
    AvisoRazao(QStringLiteral("Data do balanço atual não deve ser menor\rdo que a data do último balanço. Verifique !"));
    dtedtDtBalAtu->setFocus();
  }
}

TOpcoesRazaoAux TfrmBensRazao::Opcoes() const {
  TOpcoesRazaoAux o;
  LeEscopo(o);
  o.ultimoBalanco = dtedtDtUltBal->GetDate();
  o.balancoAtual = dtedtDtBalAtu->GetDate();
  o.tipo = TTipoRazaoAux(std::clamp(cmbBoxTpRel->currentIndex(), 0, 2));
  return o;
}

void TfrmBensRazao::bbtnOKClick() {
  if (rodando_) return;
  // A second click (a key pressed while the preview shows) finds the run going.
  const QScopedValueRollback<bool> execucao(rodando_, true);
  const TOpcoesRazaoAux o = Opcoes();
  if (!o.ultimoBalanco.isValid()) {
    AvisoRazao(QStringLiteral("É necessário informar a data do último balanço!"));
    dtedtDtUltBal->setFocus();
    return;
  }
  if (!o.balancoAtual.isValid()) {
    AvisoRazao(QStringLiteral("É necessário informar a data do balanço atual!"));
    dtedtDtBalAtu->setFocus();
    return;
  }
  if (o.balancoAtual < o.ultimoBalanco) {
    AvisoRazao(QStringLiteral("Data do último balanço não deve ser maior\rdo que a data do balanço atual!"));
    dtedtDtUltBal->setFocus();
    return;
  }
  if (o.intervalo && (o.contaIni.isEmpty() || o.numeroIni.isEmpty() || o.contaFim.isEmpty() ||
                      o.numeroFim.isEmpty())) {
    AvisoRazao(QStringLiteral("Campos referentes ao intervalo de bens\rdevem ser preechidos. Verifique !"));
    cbedtContaIni->setFocus();
    return;
  }
  if (o.intervalo && o.Invertido()) {
    AvisoRazao(QStringLiteral("Intervalo de contas/bens invalido. Verifique !"));
    cbedtContaIni->setFocus();
    return;
  }
  TBotaoAguarde aguarde(bbtnOK);
  TrelBensRazaoRel rel;
  if (!rel.Abre(o)) return;
  if (rel.Contas().isEmpty()) {
    AvisoRazao(QStringLiteral("Não há movimento com os dados especificados!"));
    return;
  }
  rel.MascaraConta = MascaraEdicao();
  rel.DefineCabecalho(LinhaEmpresa(), LinhaDocumentosEmpresa(), AnoRelAtivo);
  ProcessaPreviewCondensado(rel.Relatorio());
}
