#include "govfiles/importa_dia.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/funcoes.h"
#include "core/zrtable.h"
#include "journal/tabelas.h"
#include "platform/dbe/syncscope.h"
#include "platform/ui/message_service.h"
#include "uikit/spinedit.h"

TfrmIntegracaoDlgDia::TfrmIntegracaoDlgDia(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmIntegracaoDlgDia"));
  setWindowTitle(QStringLiteral("Layout sem campo data !"));
  auto* grupo = new QGroupBox(QStringLiteral(" Layout atual não contém campo data "), this);
  auto* rotulo = new QLabel(QStringLiteral("Informe a data para geração dos lançamentos"), grupo);
  spinDia = new TKitSpinEdit(grupo);
  spinDia->setObjectName(QStringLiteral("spinDia"));
  spinDia->MinValue = 1;
  spinDia->MaxValue = 31;
  spinDia->SetMaxLength(2);
  spinDia->SetAsInteger(1);
  spinDia->setFixedWidth(60);
  lblData = new QLabel(grupo);
  lblData->setObjectName(QStringLiteral("lblData"));
  QFont negrito = lblData->font();
  negrito.setBold(true);
  lblData->setFont(negrito);
  auto* linha = new QHBoxLayout;
  linha->addWidget(spinDia);
  linha->addWidget(lblData, 1);
  auto* g = new QVBoxLayout(grupo);
  g->addWidget(rotulo);
  g->addLayout(linha);
  bbtnOK = new QPushButton(QStringLiteral("&OK"), this);
  bbtnOK->setObjectName(QStringLiteral("bbtnOK"));
  bbtnOK->setDefault(true);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(bbtnOK);
  auto* l = new QVBoxLayout(this);
  l->addWidget(grupo);
  l->addLayout(botoes);
  setFixedSize(sizeHint());
  connect(bbtnOK, &QPushButton::clicked, this, &TfrmIntegracaoDlgDia::bbtnOKClick);
}

void TfrmIntegracaoDlgDia::bbtnOKClick() {
  accept();
}

bool TfrmIntegracaoDlgDia::FormCloseQuery() {
  if (!spinDia->text().trimmed().isEmpty()) return true;
  platform::ui::MessageBox(
      QStringLiteral("É necessário informe um dia para a geração dos lançamentos de integração."),
      QStringLiteral("Atenção !"), platform::ui::MB_OK | platform::ui::MB_ICONINFORMATION);
  return false;
}

void TfrmIntegracaoDlgDia::done(int resultado) {
  // only "&OK" needs a day; giving up needs none
  if (resultado == QDialog::Accepted && !FormCloseQuery()) return;
  QDialog::done(resultado);
}

std::optional<int> PerguntaDiaImportacao(int mes, int ano, QWidget* parent) {
  TfrmIntegracaoDlgDia dlg(parent);
  dlg.lblData->setText(NomeMes(mes).toUpper() + QStringLiteral(" DE ") + QString::number(ano));
  // Escape or the close box is no answer: the import stops instead of taking day 1
  if (platform::ui::ExecDialog(dlg) != QDialog::Accepted) return std::nullopt;
  return dlg.spinDia->text().trimmed().toInt();
}
