#include "maintenance/suporte_comandos.h"

#include "janelas/logerroscon.h"
#include "janelas/menu.h"
#include "maintenance/atualizacao.h"
#include "maintenance/email_form.h"
#include "maintenance/suporte_form.h"
#include "platform/ui/message_service.h"
#include "uikit/comboedit.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// The error log's report to the support: every field fixed, nothing to attach or open.
void SuporteEmailLogErros(const TEmailSuporte& email) {
  if (!ConfereAcessoEmail()) return;
  TfrmEmail f;
  f.edtPara->setText(email.para);
  f.edtPara->SetReadOnly(true);
  f.edtCc->SetReadOnly(true);
  f.edtAssunto->setText(email.assunto);
  f.edtAssunto->setReadOnly(true);
  f.rtxtMail->setPlainText(email.corpo);
  f.rtxtMail->setReadOnly(true);
  for (QAction* a : {f.mnuAbrir, f.mnuSalvar, f.mnuAnexo}) a->setEnabled(false);
  for (QWidget* w : {static_cast<QWidget*>(f.tlbtnAbrir), static_cast<QWidget*>(f.tlbtnSalvar),
                     static_cast<QWidget*>(f.tlbtnAnexar), static_cast<QWidget*>(f.lvFiles)})
    w->setEnabled(false);
  platform::ui::ExecDialog(f);
}

}  // namespace

void AbreEmailComAnexo(QWidget* dono, const QString& anexo) {
  if (!ConfereAcessoEmail()) return;
  TfrmEmail f(dono);
  f.lblAnexoDoCustPrev->setText(anexo);
  f.Tag = 1;
  platform::ui::ExecDialog(f);
}

void RegistraComandosSuporte() {
  RegistraFormulario(QStringLiteral("mnuSendMail"), [] {
    auto* f = new TfrmEmail;
    f->setWindowFlag(Qt::WindowStaysOnTopHint);
    return f;
  });
  RegistraFormulario(QStringLiteral("mnuSuporte"), [] { return new TfrmSuporte; });
  AbreEmailSuporte = SuporteEmailLogErros;
  TfrmSuporte::VerificaNovasVersoes = [](QWidget* dono) { VerificaAtualizacoes(dono); };
}
