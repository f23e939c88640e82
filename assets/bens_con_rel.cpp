// The listing page of the asset register window.
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "assets/bens_con.h"
#include "assets/bens_f2.h"
#include "core/codigos.h"
#include "core/excecoes.h"
#include "core/zrtable.h"
#include "janelas/padroes.h"
#include "platform/db/field.h"
#include "platform/dbe/query.h"
#include "platform/ui/message_service.h"
#include "registers/plano.h"
#include "uikit/comboedit.h"
#include "uikit/dateedit.h"
#include "uikit/kitmaskedits.h"

using namespace platform::ui;

namespace {

QGroupBox* GrupoOpcoesBens(QWidget* pai, const QString& titulo, const QStringList& itens,
                           QButtonGroup*& grupo) {
  auto* g = new QGroupBox(titulo, pai);
  auto* l = new QVBoxLayout(g);
  grupo = new QButtonGroup(g);
  for (int i = 0; i < itens.size(); ++i) {
    auto* r = new QRadioButton(itens[i], g);
    grupo->addButton(r, i);
    l->addWidget(r);
  }
  grupo->button(0)->setChecked(true);
  return g;
}

QString NumeroBemPreenchido(TMaskEdit* e) {
  return CodigoDigitado(TTipoCodigo::NumeroBem, e->Text());
}

}  // namespace

QWidget* TfrmBensCon::CriaPaginaRelatorioBens() {
  auto* pagina = new QWidget(shtRelatorio);
  auto* l = new QGridLayout(pagina);
  rgrpTpBem = GrupoOpcoesBens(pagina, QStringLiteral("Tipo do Bem"),
                              {QStringLiteral("Ativo"), QStringLiteral("Patrimônio")}, grupoTpBem);
  rgrpTpRelat = GrupoOpcoesBens(pagina, QStringLiteral("Tipo do Relatório"),
                                {QStringLiteral("Analítico"), QStringLiteral("Sintético")}, grupoTpRelat);
  rgrpOrdem = GrupoOpcoesBens(pagina, QStringLiteral("Ordem"),
                              {QStringLiteral("Conta"), QStringLiteral("Nº Bem")}, grupoOrdem);
  rgrpTpBem->setObjectName(QStringLiteral("rgrpTpBem"));
  rgrpTpRelat->setObjectName(QStringLiteral("rgrpTpRelat"));
  rgrpOrdem->setObjectName(QStringLiteral("rgrpOrdem"));
  l->addWidget(rgrpTpBem, 0, 0);
  l->addWidget(rgrpTpRelat, 0, 1);
  l->addWidget(rgrpOrdem, 0, 2);

  auto* intervalo = new QGroupBox(QStringLiteral("Contas e números de bens "), pagina);
  auto* li = new QGridLayout(intervalo);
  rbAll = new QRadioButton(QStringLiteral("To&dos"), intervalo);
  rbSelect = new QRadioButton(QStringLiteral("I&ntervalo"), intervalo);
  rbAll->setChecked(true);
  cbedtContaIni = new TComboEdit(intervalo);
  cbedtContaFim = new TComboEdit(intervalo);
  medtBemIni = new TMaskEdit(intervalo);
  medtBemFim = new TMaskEdit(intervalo);
  for (TMaskEdit* m : {medtBemIni, medtBemFim}) m->SetEditMask(QStringLiteral("999\\.99\\.99999;0;_"));
  for (TComboEdit* c : {cbedtContaIni, cbedtContaFim}) c->SetEditMask(Mascara);
  auto* lIni = new QLabel(QStringLiteral("Inicial:"), intervalo);
  auto* lFim = new QLabel(QStringLiteral("Final:"), intervalo);
  rotulosIntervalo = {lIni, lFim, cbedtContaIni, cbedtContaFim, medtBemIni, medtBemFim};
  li->addWidget(rbAll, 0, 0);
  li->addWidget(rbSelect, 0, 1);
  li->addWidget(lIni, 1, 0);
  li->addWidget(cbedtContaIni, 1, 1);
  li->addWidget(medtBemIni, 1, 2);
  li->addWidget(lFim, 2, 0);
  li->addWidget(cbedtContaFim, 2, 1);
  li->addWidget(medtBemFim, 2, 2);
  l->addWidget(intervalo, 1, 0, 1, 3);

  auto* periodo = new QGroupBox(QStringLiteral("Período de aquisição"), pagina);
  auto* lp = new QGridLayout(periodo);
  rbAqQualquer = new QRadioButton(QStringLiteral("Q&ualquer"), periodo);
  rbAqIntervalo = new QRadioButton(QStringLiteral("Int&ervalo"), periodo);
  rbAqQualquer->setChecked(true);
  edtDataInicio = new TDateEdit(periodo);
  edtDataFinal = new TDateEdit(periodo);
  auto* lDe = new QLabel(QStringLiteral("De:"), periodo);
  auto* lAte = new QLabel(QStringLiteral("Até:"), periodo);
  rotulosPeriodo = {lDe, lAte, edtDataInicio, edtDataFinal};
  lp->addWidget(rbAqQualquer, 0, 0);
  lp->addWidget(rbAqIntervalo, 0, 1);
  lp->addWidget(lDe, 1, 0);
  lp->addWidget(edtDataInicio, 1, 1);
  lp->addWidget(lAte, 1, 2);
  lp->addWidget(edtDataFinal, 1, 3);
  l->addWidget(periodo, 2, 0, 1, 3);

  connect(grupoTpBem, &QButtonGroup::idClicked, this, [this] { rgrpTpBemClick(); });
  connect(grupoOrdem, &QButtonGroup::idClicked, this, [this] { rgrpOrdemClick(); });
  for (QRadioButton* r : {rbAll, rbSelect})
    connect(r, &QRadioButton::clicked, this, [this] { rbAllClick(); });
  for (QRadioButton* r : {rbAqQualquer, rbAqIntervalo})
    connect(r, &QRadioButton::clicked, this, [this] { rbAqIntervaloClick(); });
  cbedtContaIni->OnButtonClick = [this] { cbedtContaButtonClick(cbedtContaIni, medtBemIni); };
  cbedtContaFim->OnButtonClick = [this] { cbedtContaButtonClick(cbedtContaFim, medtBemFim); };
  for (TMaskEdit* m : {medtBemIni, medtBemFim})
    m->OnExit = [m] {
      if (!m->Text().trimmed().isEmpty()) m->SetText(NumeroBemPreenchido(m));
    };
  rbAllClick();
  rbAqIntervaloClick();
  return pagina;
}

void TfrmBensCon::shtRelatorioEnter() {
  grupoTpBem->button(0)->setChecked(true);
  rgrpTpBemClick();
  for (TCustomComboEdit* e : {static_cast<TCustomComboEdit*>(cbedtContaIni),
                              static_cast<TCustomComboEdit*>(cbedtContaFim),
                              static_cast<TCustomComboEdit*>(medtBemIni),
                              static_cast<TCustomComboEdit*>(medtBemFim)})
    e->SetText(QString());
}

void TfrmBensCon::rgrpTpBemClick() {
  const bool ativo = grupoTpBem->checkedId() == 0;
  grupoOrdem->button(1)->setEnabled(ativo);
  medtBemIni->setEnabled(ativo && rbSelect->isChecked());
  medtBemFim->setEnabled(ativo && rbSelect->isChecked());
  if (!ativo) {
    grupoOrdem->button(0)->setChecked(true);
    rgrpOrdemClick();
    medtBemIni->SetText(QString());
    medtBemFim->SetText(QString());
  }
}

void TfrmBensCon::rgrpOrdemClick() {
  const bool porNumero = grupoOrdem->checkedId() == 1;
  if (porNumero) grupoTpRelat->button(0)->setChecked(true);
  rgrpTpRelat->setEnabled(!porNumero);
}

void TfrmBensCon::rbAllClick() {
  for (QWidget* w : rotulosIntervalo) w->setEnabled(rbSelect->isChecked());
  if (grupoTpBem->checkedId() != 0)
    for (QWidget* w : {static_cast<QWidget*>(medtBemIni), static_cast<QWidget*>(medtBemFim)})
      w->setEnabled(false);
}

void TfrmBensCon::rbAqIntervaloClick() {
  for (QWidget* w : rotulosPeriodo) w->setEnabled(rbAqIntervalo->isChecked());
}

void TfrmBensCon::cbedtContaButtonClick(TComboEdit* conta, TMaskEdit* numero) {
  const QString escolhida = ConsultaBens(ds, conta, {0}, &plano_);
  conta->SetText(escolhida);
  // The grid stands on the chosen asset.
  if (!RetornoPesquisa.isEmpty())
    numero->SetText(tab->FieldByName(CGAC::NUMEROBEM)->AsString().trimmed());
}

TOpcoesRelBens TfrmBensCon::OpcoesRelatorio() const {
  TOpcoesRelBens o;
  o.TipoRelatorio = grupoTpRelat->checkedId();
  o.TipoBem = grupoTpBem->checkedId();
  o.PorNumero = grupoOrdem->checkedId() == 1;
  o.Intervalo = rbSelect->isChecked();
  if (o.Intervalo) {
    // Accounts typed short are codes of the window's chart.
    o.ContaIni = NormalizaCodigoDigitado(cbedtContaIni->displayText(), plano_).codigo.trimmed();
    o.ContaFim = NormalizaCodigoDigitado(cbedtContaFim->displayText(), plano_).codigo.trimmed();
    o.NumeroIni = NumeroBemPreenchido(medtBemIni);
    o.NumeroFim = NumeroBemPreenchido(medtBemFim);
  }
  o.Periodo = rbAqIntervalo->isChecked();
  if (o.Periodo) {
    o.DataIni = edtDataInicio->GetDate();
    o.DataFim = edtDataFinal->GetDate();
  }
  return o;
}

void TfrmBensCon::bbtnOkRelBensClick() {
  struct TRestauraBotaoBens {
    QPushButton* b;
    ~TRestauraBotaoBens() {
      b->setText(QStringLiteral("&OK"));
      b->setEnabled(true);
    }
  } restaura{bbtnOkRel};
  bbtnOkRel->setText(QStringLiteral("Aguarde..."));
  bbtnOkRel->setEnabled(false);
  const TOpcoesRelBens o = OpcoesRelatorio();
  dbe::TQuery consulta;
  consulta.SetDatabaseName(tab->DatabaseName());
  PreparaConsultaBens(consulta, o);
  consulta.Open();
  if (consulta.IsEmpty()) {
    MessageDlg(QStringLiteral("Não há bens no intervalo\rou opções selecionadas!"),
               QStringLiteral("Atenção !"), MsgDlgType::Error, mbOK);
    return;
  }
  if (const auto& imprime = ListagemBensDefinida()) imprime(this, consulta, o);
}
