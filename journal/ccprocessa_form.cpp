#include "journal/ccprocessa_form.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "core/excecoes.h"
#include "core/empresaativa.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "journal/ccprocessa.h"
#include "journal/reprocessa_comum.h"
#include "platform/ui/message_service.h"
#include "uikit/modalminimiser.h"

using namespace platform::ui;

TfrmCentroCustoProcessa::TfrmCentroCustoProcessa(QWidget* parent)
    : TfrmCentroCustoProcessa(EmpresaAtual, NomeEmpresaAtual, AnoAtual, parent) {}

TfrmCentroCustoProcessa::TfrmCentroCustoProcessa(const QString& empresa, const QString& nomeEmpresa,
                                                 const QString& ano, QWidget* parent)
    : QDialog(parent), empresa_(empresa) {
  setObjectName(QStringLiteral("frmCentroCustoProcessa"));
  new TModalMinimiser(this);
  setWindowTitle(QStringLiteral("Empresa: ") + empresa + QStringLiteral(" - ") + nomeEmpresa);
  auto* pilha = new QStackedLayout(this);
  pilha->setStackingMode(QStackedLayout::StackAll);
  auto* trabalho = new QWidget(this);
  auto* raiz = new QVBoxLayout(trabalho);
  raiz->addWidget(MontaMeses());
  lblDesc = new QLabel(trabalho);
  lblDesc->setObjectName(QStringLiteral("lblDesc"));
  Guage = new QProgressBar(trabalho);
  Guage->setObjectName(QStringLiteral("Guage"));
  Guage->setValue(0);
  raiz->addStretch();
  raiz->addWidget(lblDesc);
  raiz->addWidget(Guage);
  auto* botoes = new QHBoxLayout;
  bbtnOk = new QPushButton(QStringLiteral("&OK"), trabalho);
  bbtnSair = new QPushButton(QStringLiteral("&Sair"), trabalho);
  botoes->addStretch();
  botoes->addWidget(bbtnOk);
  botoes->addWidget(bbtnSair);
  raiz->addLayout(botoes);
  pilha->addWidget(MontaAviso());
  pilha->addWidget(trabalho);
  pnlAviso->raise();
  // While the notice is up nothing under it takes a key: its OK has Enter and Alt+O.
  trabalho_ = trabalho;
  trabalho->setEnabled(false);
  connect(bbtnOk, &QPushButton::clicked, this, &TfrmCentroCustoProcessa::bbtnOkClick);
  connect(bbtnSair, &QPushButton::clicked, this, &QDialog::close);
  connect(bbtnOkAviso, &QPushButton::clicked, this, &TfrmCentroCustoProcessa::bbtnOkAvisoClick);

  cbxAno->addItems(
      ListaPastas(DiretorioDados + empresa, true).split(QLatin1Char(','), Qt::SkipEmptyParts));
  if (cbxAno->findText(ano) < 0) cbxAno->addItem(ano);
  cbxAno->setCurrentText(ano);
  setFixedSize(400, 190);
  bbtnOkAviso->setFocus();
}

QWidget* TfrmCentroCustoProcessa::MontaAviso() {
  pnlAviso = new QWidget(this);
  pnlAviso->setObjectName(QStringLiteral("pnlAviso"));
  pnlAviso->setAutoFillBackground(true);
  auto* l = new QVBoxLayout(pnlAviso);
  auto* titulo = new QLabel(QStringLiteral("Atenção !"), pnlAviso);
  QFont negrito = titulo->font();
  negrito.setBold(true);
  titulo->setFont(negrito);
  auto* texto = new QLabel(
      QStringLiteral("Ao executar este procedimento, toda a movimentação de CENTRO DE CUSTOS "
                     "realizada até então sera desconsiderada. Os rateios manuais feitos pelo "
                     "módulo de lançamentos serão sobrepostos pela porcentagem informada em cada "
                     "CENTRO DE CUSTO."),
      pnlAviso);
  texto->setWordWrap(true);
  bbtnOkAviso = new QPushButton(QStringLiteral("&OK"), pnlAviso);
  bbtnOkAviso->setDefault(true);
  l->addWidget(titulo);
  l->addWidget(texto);
  l->addWidget(new QLabel(QStringLiteral("Clique em OK para prosseguir..."), pnlAviso));
  l->addWidget(bbtnOkAviso, 0, Qt::AlignRight);
  return pnlAviso;
}

QWidget* TfrmCentroCustoProcessa::MontaMeses() {
  auto* w = new QWidget(this);
  auto* f = new QGridLayout(w);
  f->setContentsMargins(0, 0, 0, 0);
  cbxAno = new QComboBox(w);
  cbxAno->setObjectName(QStringLiteral("cbxAno"));
  mesIni = new QSpinBox(w);
  mesFim = new QSpinBox(w);
  mesIni->setObjectName(QStringLiteral("mesIni"));
  mesFim->setObjectName(QStringLiteral("mesFim"));
  for (QSpinBox* s : {mesIni, mesFim}) s->setRange(1, 12);
  mesIni->setValue(1);
  mesFim->setValue(12);
  // Linked on the arrows and on leaving only: a month typed over another ("12" over 3) passes
  // through values ("1") that must not drag the other month along.
  for (QSpinBox* s : {mesIni, mesFim}) s->setKeyboardTracking(false);
  connect(mesIni, &QSpinBox::valueChanged, this, [this](int v) {
    if (v > mesFim->value()) mesFim->setValue(v);
  });
  connect(mesFim, &QSpinBox::valueChanged, this, [this](int v) {
    if (v < mesIni->value()) mesIni->setValue(v);
  });
  const std::pair<const char*, QWidget*> campos[] = {
      {"&Ano:", cbxAno}, {"Mês &inicial:", mesIni}, {"Mês &final:", mesFim}};
  const int lugares[][2] = {{0, 0}, {1, 0}, {1, 2}};
  for (int i = 0; i < 3; ++i) {
    auto* rotulo = new QLabel(QString::fromUtf8(campos[i].first), w);
    rotulo->setBuddy(campos[i].second);
    f->addWidget(rotulo, lugares[i][0], lugares[i][1]);
    f->addWidget(campos[i].second, lugares[i][0], lugares[i][1] + 1);
  }
  return w;
}

void TfrmCentroCustoProcessa::bbtnOkAvisoClick() {
  pnlAviso->hide();
  trabalho_->setEnabled(true);
  bbtnOk->setDefault(true);
  mesIni->setFocus();
}

bool TfrmCentroCustoProcessa::Processa() {
  const QString ano = cbxAno->currentText();
  const TRateiosAno rateios = TRateiosAno::Le(empresa_, ano);
  if (rateios.Vazio()) {
    MessageDlg(MensagemSemRateios(), QStringLiteral("Atenção !"), mtWarning, mbOK);
    return false;
  }
  // OK by its Alt+letter leaves no field: what was typed is taken as leaving would take it.
  mesIni->interpretText();
  mesFim->interpretText();
  TAcompanhamentoJanela acompanhamento(lblDesc, Guage, nullptr);
  for (int m = mesIni->value(); m <= mesFim->value(); ++m)
    ProcessaCentroCustoMes(empresa_, ano, m, rateios, &acompanhamento);
  return true;
}

void TfrmCentroCustoProcessa::bbtnOkClick() {
  if (processando_) return;
  processando_ = true;
  bbtnOk->setEnabled(false);
  bool completo = false;
  try {
    completo = Processa();
  } catch (const EProcessoMes& e) {
    MessageDlg(e.Mensagem(), QStringLiteral("Atenção !"), mtWarning, mbOK);
  } catch (const std::exception& e) {
    MessageDlg(MensagemParaUsuario(e), QStringLiteral("Atenção !"), mtWarning, mbOK);
  }
  processando_ = false;
  bbtnOk->setEnabled(true);
  if (!completo) return;
  bbtnOk->hide();
  bbtnSair->setDefault(true);
  bbtnSair->setFocus();
}

void TfrmCentroCustoProcessa::closeEvent(QCloseEvent* e) {
  if (processando_) {
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}

void TfrmCentroCustoProcessa::reject() {
  if (!processando_) QDialog::reject();
}
