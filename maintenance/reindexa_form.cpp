#include "maintenance/reindexa_form.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/excecoes.h"
#include "core/dmmain.h"
#include "core/empresaativa.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "maintenance/formas.h"
#include "platform/dbe/progress.h"
#include "platform/ui/message_service.h"
#include "uikit/kitlists.h"
#include "uikit/mnemonicos.h"

namespace ui = platform::ui;

namespace {

QStringList TodasEmpresas() {
  QStringList r;
  TZrTable tab;
  if (!AbreArquivo(tab, QStringLiteral("GECE"), {}, {}, {}, true, false, true)) return r;
  for (tab.First(); !tab.Eof(); tab.Next())
    r << tab.FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed() + QStringLiteral(" - ") +
             tab.FieldByName(QStringLiteral("NOME"))->AsString().trimmed();
  r.sort();
  return r;
}

}  // namespace

TfrmReindexa::TfrmReindexa(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmReindexa"));
  setWindowTitle(QStringLiteral("Reorganizar Arquivos danificados..."));
  auto* l = new QVBoxLayout(this);
  l->addWidget(NovoTitulo(QStringLiteral("REORGANIZAÇÃO DE ARQUIVOS"), this));

  auto* meio = new QHBoxLayout;
  auto* grupo = new QGroupBox(QStringLiteral("Tipo"), this);
  auto* lg = new QVBoxLayout(grupo);
  rdgTipo = new QButtonGroup(this);
  int id = 0;
  for (const char* t : {"&Geral", "&Empresa", "&Anuais", "&Mensais", "&Todos"}) {
    auto* b = new QRadioButton(QString::fromUtf8(t), grupo);
    rdgTipo->addButton(b, id++);
    lg->addWidget(b);
  }
  rdgTipo->button(0)->setChecked(true);
  meio->addWidget(grupo);

  auto* direita = new QGridLayout;
  rdgEmpAti = new QRadioButton(QStringLiteral("Empresa ati&va"), this);
  rdgSelectEmp = new QRadioButton(QStringLiteral("&Selecionar empresa"), this);
  cboEmpresa = new QComboBox(this);
  cboEmpresa->setMinimumWidth(280);
  clbAno = new TKitCheckListBox(this);
  clbAno->setToolTip(QStringLiteral("Marque os anos dos arquivos a serem reorganizados."));
  clbMes = new TKitCheckListBox(this);
  clbMes->addItems(ItensMeses());
  lblAno = new QLabel(QStringLiteral("A&no"), this);
  lblAno->setBuddy(clbAno);
  lblMes = new QLabel(QStringLiteral("&Mês"), this);
  lblMes->setBuddy(clbMes);
  direita->addWidget(rdgEmpAti, 0, 0);
  direita->addWidget(rdgSelectEmp, 0, 1);
  direita->addWidget(cboEmpresa, 1, 0, 1, 2);
  direita->addWidget(lblAno, 2, 0);
  direita->addWidget(lblMes, 2, 1);
  direita->addWidget(clbAno, 3, 0);
  direita->addWidget(clbMes, 3, 1);
  meio->addLayout(direita, 1);
  l->addLayout(meio, 1);

  lblNomArq = new QLabel(this);
  ProgressBar = new QProgressBar(this);
  ProgressBar->setRange(0, 100);
  lblNomArq->hide();
  ProgressBar->hide();
  l->addWidget(lblNomArq);
  l->addWidget(ProgressBar);
  auto* botoes = new QHBoxLayout;
  bbtnOk = new QPushButton(QStringLiteral("&OK"), this);
  bbtnCancela = new QPushButton(QStringLiteral("&Cancela"), this);
  bbtnOk->setEnabled(false);
  botoes->addStretch();
  botoes->addWidget(bbtnOk);
  botoes->addWidget(bbtnCancela);
  l->addLayout(botoes);

  connect(rdgTipo, &QButtonGroup::idClicked, this, &TfrmReindexa::rdgTipoClick);
  connect(rdgEmpAti, &QRadioButton::clicked, this, &TfrmReindexa::rdgEmpAtiClick);
  connect(rdgSelectEmp, &QRadioButton::clicked, this, &TfrmReindexa::rdgSelectEmpClick);
  connect(cboEmpresa, &QComboBox::currentIndexChanged, this, &TfrmReindexa::cboEmpresaChange);
  clbAno->OnClickCheck = [this] { clbAnoClickCheck(); };
  connect(bbtnOk, &QPushButton::clicked, this, &TfrmReindexa::bbtnOkClick);
  connect(bbtnCancela, &QPushButton::clicked, this, &TfrmReindexa::bbtnCancelaClick);
  // "&Mensais" shows the month list beside its label: the label gives way.
  DesfazLetrasRepetidas(this);

  if (!EmpresaAtual.isEmpty()) {
    cboEmpresa->addItem(EmpresaAtual + QStringLiteral(" - ") + NomeEmpresaAtual);
    cboEmpresa->setCurrentIndex(0);
    rdgEmpAti->setChecked(true);
  }
  rdgTipoClick();
  if (dmMain) {
    if (dmMain->tabEmpresa) dmMain->tabEmpresa->Close();
    if (dmMain->tabCfgPlano) dmMain->tabCfgPlano->Close();
  }
}

TfrmReindexa::~TfrmReindexa() = default;

int TfrmReindexa::Tipo() const { return rdgTipo->checkedId(); }

QString TfrmReindexa::CodigoEmpresa() const { return cboEmpresa->currentText().left(4); }

void TfrmReindexa::rdgTipoClick() {
  const int t = Tipo();
  const bool porEmpresa = t >= 1 && t <= 3;
  rdgEmpAti->setEnabled(porEmpresa && !EmpresaAtual.isEmpty());
  if (porEmpresa && !EmpresaAtual.isEmpty())
    rdgEmpAti->setChecked(true);
  else
    rdgSelectEmp->setChecked(true);
  rdgSelectEmp->setEnabled(porEmpresa);
  cboEmpresa->setEnabled(porEmpresa);
  if (t == 0) bbtnOk->setEnabled(!executando_);
  if (rdgEmpAti->isChecked())
    rdgEmpAtiClick();
  else if (t != 0)
    rdgSelectEmpClick();
  cboEmpresaChange();
}

void TfrmReindexa::rdgEmpAtiClick() {
  QSignalBlocker b(cboEmpresa);
  cboEmpresa->clear();
  cboEmpresa->addItem(EmpresaAtual + QStringLiteral(" - ") + NomeEmpresaAtual);
  cboEmpresa->setCurrentIndex(0);
}

void TfrmReindexa::rdgSelectEmpClick() {
  QSignalBlocker b(cboEmpresa);
  const int anterior = cboEmpresa->currentIndex();
  cboEmpresa->clear();
  cboEmpresa->addItems(TodasEmpresas());
  cboEmpresa->setCurrentIndex(std::min(anterior, cboEmpresa->count() - 1));
}

void TfrmReindexa::cboEmpresaChange() {
  const int t = Tipo();
  const bool escolhida = cboEmpresa->currentIndex() >= 0;
  clbMes->setEnabled(t == 3);
  lblMes->setEnabled(t == 3);
  clbAno->setEnabled(t >= 2 && t <= 3);
  lblAno->setEnabled(t >= 2 && t <= 3);
  clbAno->clear();
  if (escolhida && t >= 2 && t <= 3) {
    const QString pastas = ListaPastas(DiretorioDados + CodigoEmpresa(), true);
    if (!pastas.isEmpty()) clbAno->addItems(pastas.split(u','));
  }
  if (t == 1) bbtnOk->setEnabled(escolhida && !executando_);
  if (t == 2 || t == 3) bbtnOk->setEnabled(false);
  if (t == 4) bbtnOk->setEnabled(!executando_);
}

void TfrmReindexa::clbAnoClickCheck() {
  bool algum = false;
  for (int i = 0; i < clbAno->count(); ++i) algum = algum || clbAno->GetChecked(i);
  bbtnOk->setEnabled(algum && !executando_);
  if (Tipo() == 3) MarcaTodos(clbMes);
}

void TfrmReindexa::MarcaTodos(TKitCheckListBox* lista) {
  for (int i = 0; i < lista->count(); ++i) lista->SetChecked(i, true);
}

void TfrmReindexa::ReorganizaArquivos(int tipo) {
  QStringList anos;
  for (int i = 0; i < clbAno->count(); ++i)
    if (clbAno->GetChecked(i)) anos << clbAno->item(i)->text();
  QList<int> meses;
  for (int i = 0; i < clbMes->count(); ++i)
    if (clbMes->GetChecked(i)) meses << i + 1;
  TReorganizador r(Estruturas);
  r.AoIniciarTabela = [this](const QString& arquivo) {
    lblNomArq->setText(QStringLiteral("Arquivo: ") + arquivo);
    lblNomArq->show();
    ProgressBar->setValue(0);
    ProgressBar->show();
    QApplication::processEvents();
  };
  r.Cancelado = [this] { return cancelado_; };
  r.ConfirmaZeros = [](const QString& empresa, const QString& ano, const QString& atual,
                       const QString& novo) {
    return ui::MessageDlg(
               QStringLiteral("A configuração do plano de contas da empresa %1 (%2) indica zeros à "
                              "direita \"%3\", mas os códigos gravados no plano indicam \"%4\".\r"
                              "Deseja corrigir a configuração?")
                   .arg(empresa, ano, atual.isEmpty() ? QStringLiteral(" ") : atual, novo),
               QStringLiteral("Confirmação"), ui::mtConfirmation, ui::mbYesNo) == ui::mrYes;
  };
  r.Executa(TTipoReorganizacao(tipo), tipo == 0 ? QString() : CodigoEmpresa(), anos, meses,
            resultado_);
}

void TfrmReindexa::bbtnOkClick() {
  cancelado_ = false;
  resultado_ = {};
  bbtnOk->setEnabled(false);
  for (QAbstractButton* b : rdgTipo->buttons()) b->setEnabled(false);
  executando_ = true;
  const dbe::TProgressCallback anterior =
      dbe::SetProgressCallback([this](int pct, const QString&) {
        if (pct >= 0) ProgressBar->setValue(pct);
        QApplication::processEvents();
      });
  try {
    const int t = Tipo();
    if (t <= 3) {
      ReorganizaArquivos(t);
    } else {
      ReorganizaArquivos(0);
      for (int passo = 1; passo <= 3 && !cancelado_; ++passo)
        for (int e = 0; e < cboEmpresa->count() && !cancelado_; ++e) {
          QSignalBlocker b(cboEmpresa);
          cboEmpresa->setCurrentIndex(e);
          clbAno->clear();
          const QString pastas = ListaPastas(DiretorioDados + CodigoEmpresa(), true);
          if (!pastas.isEmpty()) clbAno->addItems(pastas.split(u','));
          MarcaTodos(clbAno);
          MarcaTodos(clbMes);
          ReorganizaArquivos(passo);
        }
    }
  } catch (const std::exception& e) {
    AnotaNaoRefeita(resultado_, {}, e);
  }
  dbe::SetProgressCallback(anterior);
  executando_ = false;
  for (QAbstractButton* b : rdgTipo->buttons()) b->setEnabled(true);
  bbtnOk->setEnabled(true);
  lblNomArq->hide();
  ProgressBar->hide();
  MostraResultado();
}

void TfrmReindexa::MostraResultado() {
  QString texto = QStringLiteral("Reorganização %1: %2 arquivo(s) refeito(s).")
                      .arg(resultado_.cancelado ? QStringLiteral("cancelada")
                                                : QStringLiteral("concluída"))
                      .arg(resultado_.refeitas);
  if (resultado_.naoRefeitas.isEmpty()) {
    ui::MessageDlg(texto, QStringLiteral("Informação"), ui::mtInformation, ui::mbOK);
    return;
  }
  texto += QStringLiteral("\r\rNão foram reorganizados:\r") + resultado_.naoRefeitas.join(u'\r');
  if (resultado_.emUso)
    texto += QStringLiteral("\r\rFeche o sistema nas outras estações e tente novamente.");
  ui::MessageDlg(texto, QStringLiteral("Atenção !"), ui::mtWarning, ui::mbOK);
}

void TfrmReindexa::bbtnCancelaClick() {
  cancelado_ = true;
  if (!executando_) QDialog::reject();
}

void TfrmReindexa::reject() {
  if (executando_)
    cancelado_ = true;
  else
    QDialog::reject();
}

void TfrmReindexa::closeEvent(QCloseEvent* event) {
  if (executando_) {
    cancelado_ = true;
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}
