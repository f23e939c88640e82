// "Lançamento Padrão": the company whose chart and histories the group's entries are shown
// with, among the companies the group is offered to.
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/excecoes.h"
#include "journal/lancpadrao.h"
#include "journal/lancpadrao_dados.h"
#include "platform/ui/message_service.h"

using namespace platform::ui;

TfrmLancamentoPadraoConEmp::TfrmLancamentoPadraoConEmp(TfrmLancamentoPadraoCon* janela,
                                                       QWidget* parent)
    : QDialog(parent), janela_(janela) {
  setObjectName(QStringLiteral("frmLancamentoPadraoConEmp"));
  setWindowTitle(QStringLiteral("Lançamento Padrão"));
  lblTexto = new QLabel(this);
  lblTexto->setObjectName(QStringLiteral("lblTexto"));
  lstEmpresas = new QListWidget(this);
  lstEmpresas->setObjectName(QStringLiteral("lstEmpresas"));
  lstEmpresas->setMinimumWidth(380);
  bbtnOk = new QPushButton(QStringLiteral("&OK"), this);
  bbtnOk->setObjectName(QStringLiteral("bbtnOk"));
  bbtnCancela = new QPushButton(QStringLiteral("&Cancela"), this);
  bbtnCancela->setObjectName(QStringLiteral("bbtnCancela"));
  auto* botoes = new QHBoxLayout;
  botoes->addStretch(1);
  botoes->addWidget(bbtnOk);
  botoes->addWidget(bbtnCancela);
  auto* l = new QVBoxLayout(this);
  l->addWidget(lblTexto);
  l->addWidget(lstEmpresas, 1);
  l->addLayout(botoes);

  for (const TEmpresaGrupoLP& e : EmpresasDoGrupoLP(janela_->Contexto().grupo)) {
    lstEmpresas->addItem(e.Texto());
    codigos_ << e.codigo;
  }
  if (codigos_.isEmpty()) {
    lstEmpresas->hide();
    lblTexto->setText(QStringLiteral("Este grupo não foi associado a nenhuma empresa.\nSerá "
                                     "mostrado o Histórico Padrão e o Plano de Contas ficará sem "
                                     "máscara."));
  } else {
    lblTexto->setText(QStringLiteral("Selecione a empresa para a manutenção dos lançamentos"));
  }
  connect(bbtnOk, &QPushButton::clicked, this, [this] { ExecutaProtegido([this] { bbtnOkClick(); }); });
  connect(bbtnCancela, &QPushButton::clicked, this, &QDialog::reject);
  connect(lstEmpresas, &QListWidget::itemDoubleClicked, this,
          [this] { ExecutaProtegido([this] { bbtnOkClick(); }); });
}

void TfrmLancamentoPadraoConEmp::bbtnOkClick() {
  QString codigo, texto;
  if (!codigos_.isEmpty()) {
    const int i = lstEmpresas->currentRow();
    if (i < 0 || !lstEmpresas->currentItem()->isSelected()) {
      MessageDlg(QStringLiteral("Selecione uma empresa antes de visualizar os lançamentos."),
                 QStringLiteral("Atenção!"), mtWarning, mbOK);
      return;
    }
    codigo = codigos_[i];
    texto = lstEmpresas->item(i)->text();
  }
  if (janela_->MostraLancamentos(codigo, texto)) accept();
}
