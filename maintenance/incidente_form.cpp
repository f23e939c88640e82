#include "maintenance/incidente_form.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "maintenance/atualizacao.h"
#include "maintenance/formas.h"
#include "maintenance/incidente.h"
#include "maintenance/zrmachine.h"
#include "platform/net/http_espera.h"
#include "platform/ui/field_navigation.h"
#include "platform/ui/message_service.h"
#include "uikit/kitmaskedits.h"

namespace {

void IncidenteAtencao(const QString& texto) {
  platform::ui::MessageBox(texto, QStringLiteral("Atenção !"),
                           platform::ui::MB_OK | platform::ui::MB_ICONINFORMATION);
}

// A hidden label's caption, empty while it still holds its own name.
QString IncidenteRotulo(const QLabel* l) {
  return l->text() == l->objectName() ? QString() : l->text();
}

}  // namespace

TfrmSuporteLog::TfrmSuporteLog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSuporteLog"));
  setWindowTitle(QStringLiteral("Nova notificação de OCORRÊNCIA!"));
  ZRMachine = new TZRMachine(this);
  ZRMachine->setObjectName(QStringLiteral("ZRMachine"));

  auto* titulo = NovoTitulo(QStringLiteral("Notificação de ocorrência !"), this);
  auto* lblObs =
      new QLabel(QStringLiteral("Informe abaixo a descrição da ocorrência (Opcional)"), this);
  txtObservation = new QPlainTextEdit(this);
  txtObservation->setObjectName(QStringLiteral("txtObservation"));
  txtObservation->setTabChangesFocus(true);

  auto* campos = NovosCamposCliente(this, edtCodigo, edtSenha);

  lblLogMessage = new QLabel(QStringLiteral("lblLogMessage"), this);
  lblLogMessage->setObjectName(QStringLiteral("lblLogMessage"));
  lblLogMessage->hide();
  lblLogControl = new QLabel(QStringLiteral("lblLogControl"), this);
  lblLogControl->setObjectName(QStringLiteral("lblLogControl"));
  lblLogControl->hide();

  bbtnDownload = new QPushButton(QStringLiteral("Enviar"), this);
  bbtnDownload->setObjectName(QStringLiteral("bbtnDownload"));
  bbtnDownload->setAutoDefault(false);
  bbtnCancel = new QPushButton(QStringLiteral("Cancelar"), this);
  bbtnCancel->setObjectName(QStringLiteral("bbtnCancel"));
  bbtnCancel->setAutoDefault(false);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(bbtnDownload);
  botoes->addWidget(bbtnCancel);

  auto* l = new QVBoxLayout(this);
  l->addWidget(titulo);
  l->addWidget(lblObs);
  l->addWidget(txtObservation, 1);
  l->addLayout(campos);
  l->addLayout(botoes);

  connect(bbtnDownload, &QPushButton::clicked, this, &TfrmSuporteLog::bbtnDownloadClick);
  connect(bbtnCancel, &QPushButton::clicked, this, &TfrmSuporteLog::bbtnCancelClick);
  resize(480, 360);
}

TfrmSuporteLog::~TfrmSuporteLog() {
  teclas_.reset();
  for (QObject* o : findChildren<QObject*>()) o->disconnect(this);
}

void TfrmSuporteLog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Enter in the password field sends (after moving to "Enviar"); the rest as everywhere.
  if (!teclas_) {
    teclas_ = std::make_unique<platform::ui::KeyHookScope>([this](QWidget* foco, QKeyEvent* e) {
      const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
      if (foco == edtSenha && enter && e->modifiers() == Qt::NoModifier) {
        bbtnDownload->setFocus();
        bbtnDownloadClick();
        return true;
      }
      return platform::ui::FieldNavigationHook::NavigateKey(foco, e);
    });
  }
  FormShow();
}

void TfrmSuporteLog::FormShow() { txtObservation->setFocus(); }

void TfrmSuporteLog::bbtnCancelClick() { reject(); }

void TfrmSuporteLog::reject() {
  if (ocupado_) return;  // the post ends within its time limit; then the window may close
  teclas_.reset();
  QDialog::reject();
}

void TfrmSuporteLog::bbtnDownloadClick() {
  if (ocupado_) return;
  if (edtCodigo->Text().trimmed().size() < 4) {
    IncidenteAtencao(QStringLiteral("Informe seu código de cliente corretamente."));
    edtCodigo->setFocus();
    return;
  }
  if (edtSenha->Text().trimmed().isEmpty()) {
    IncidenteAtencao(QStringLiteral("Informe a senha de acesso ao site corretamente."));
    edtSenha->setFocus();
    return;
  }
  EnviaNotificacao();
}

bool TfrmSuporteLog::EnviaNotificacao() {
  TNotificacao n;
  n.codigo = edtCodigo->Text();
  n.senha = edtSenha->Text();
  n.mensagem = IncidenteRotulo(lblLogMessage);
  n.controle = IncidenteRotulo(lblLogControl);
  n.observacao = txtObservation->toPlainText();
  const QString servidor = EnderecoServidorSuporte();
  const net::TOpcoesHttp opcoes = OpcoesServidorSuporte();
  ocupado_ = true;
  bbtnDownload->setEnabled(false);
  bbtnCancel->setEnabled(false);
  QApplication::setOverrideCursor(Qt::BusyCursor);
  TResultadoNotificacao r;
  // Gathering the station's facts takes a while too (the processor clock is measured).
  net::ExecutaSemCongelar(
      [&] { r = ::EnviaNotificacao(servidor, CamposNotificacao(n), n.codigo, opcoes); });
  QApplication::restoreOverrideCursor();
  ocupado_ = false;
  bbtnDownload->setEnabled(true);
  bbtnCancel->setEnabled(true);
  platform::ui::MessageBox(r.texto, r.titulo,
                           platform::ui::MB_OK | (r.enviada ? platform::ui::MB_ICONINFORMATION
                                                            : platform::ui::MB_ICONWARNING));
  return r.enviada;
}

void AbreSuporteLog(const QString& mensagem, const QString& controle) {
  TfrmSuporteLog frm(QApplication::activeWindow());
  frm.lblLogMessage->setText(mensagem);
  frm.lblLogControl->setText(controle);
  platform::ui::ExecDialog(frm);
}
