#include "journal/codred_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/ui/field_navigation.h"
#include "platform/ui/message_service.h"

TfrmLancamentosContabeisDlgCodRed::TfrmLancamentosContabeisDlgCodRed(QWidget* dono)
    : QDialog(dono, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      semNavegacao_(std::make_unique<platform::ui::KeyHookScope>()) {
  setObjectName(QStringLiteral("frmLancamentosContabeisDlgCodRed"));
  setWindowTitle(QStringLiteral("Atenção !"));

  auto* figura = new QLabel(this);
  const int lado = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  figura->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this)
                        .pixmap(lado, lado));
  figura->setAlignment(Qt::AlignTop);
  auto* texto = new QLabel(
      QStringLiteral("Este Código Reduzido não está associado a nenhuma conta.\n"
                     "O que deseja fazer ?"),
      this);

  const auto botao = [this](const QString& rotulo, int resultado) {
    auto* b = new QPushButton(rotulo, this);
    connect(b, &QPushButton::clicked, this, [this, resultado] { done(resultado); });
    return b;
  };
  // One letter a button: with "&Associar" beside it, Alt+A pressed either by turns.
  bbtnCadatrar = botao(QStringLiteral("Ca&dastrar"), Cadastrar);
  bbtnAssociar = botao(QStringLiteral("&Associar"), Associar);
  bbtnCancelar = botao(QStringLiteral("&Cancelar"), Cancelar);
  // Enter presses the focused button only: it is never passed on to the entry form below.
  for (QPushButton* b : {bbtnCadatrar, bbtnAssociar, bbtnCancelar}) b->setAutoDefault(true);

  auto* cima = new QHBoxLayout;
  cima->addWidget(figura);
  cima->addWidget(texto, 1);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(bbtnCadatrar);
  botoes->addWidget(bbtnAssociar);
  botoes->addWidget(bbtnCancelar);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 6, 8, 6);
  layout->setSpacing(4);
  layout->addLayout(cima);
  layout->addLayout(botoes);
  setTabOrder(bbtnCadatrar, bbtnAssociar);
  setTabOrder(bbtnAssociar, bbtnCancelar);
  // A fixed border: at least 347 x 85, wider when the font needs it.
  setMinimumSize(347, 85);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

TfrmLancamentosContabeisDlgCodRed::~TfrmLancamentosContabeisDlgCodRed() = default;

void TfrmLancamentosContabeisDlgCodRed::reject() {
  done(Cancelar);
}

void TfrmLancamentosContabeisDlgCodRed::showEvent(QShowEvent* evento) {
  QDialog::showEvent(evento);
  if (evento->spontaneous()) return;
  if (QWidget* dono = parentWidget())
    move(dono->window()->geometry().center() - rect().center());
  // The dialog opens while the user types: an Enter typed ahead cancels, never includes.
  bbtnCancelar->setFocus(Qt::OtherFocusReason);
}

int PerguntaCodigoReduzido(QWidget* dono) {
  TfrmLancamentosContabeisDlgCodRed dlg(dono);
  return platform::ui::ExecDialog(dlg);
}
