// The opening patterns of the menu commands: a later form registers its item in one line
// and the pattern, the needs and the audit record come from the menu table.
#include "core/empresaativa.h"
#include "janelas/menu.h"
#include "platform/ui/message_service.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

QString TextoAuditoriaItem(const TItemMenu& item, const QWidget* form) {
  if (!item.auditoria.isEmpty())
    return item.auditaEmpresa
               ? item.auditoria + EmpresaAtual + QStringLiteral(" - ") + NomeEmpresaAtual
               : item.auditoria;
  if (item.auditaTitulo && form) return form->windowTitle();
  return {};
}

namespace {

void AuditaItem(const TItemMenu& item, const QWidget* form) {
  const QString texto = TextoAuditoriaItem(item, form);
  if (!texto.isEmpty()) Audita(texto);
}

// D: the form ends itself when closed. It runs through the message service like every modal
// dialog, so a test can work it.
void AbreDialogo(const TItemMenu& item, QWidget* form) {
  form->setAttribute(Qt::WA_DeleteOnClose);
  if (!item.auditaAoFechar) AuditaItem(item, form);
  if (auto* dlg = qobject_cast<QDialog*>(form)) {
    QPointer<QDialog> vivo(dlg);
    platform::ui::ExecDialog(*dlg);
    if (vivo) vivo->close();
  } else {
    form->setWindowModality(Qt::ApplicationModal);
    form->show();
  }
  if (item.auditaAoFechar) AuditaItem(item, nullptr);
}

void AbreVisivel(const TItemMenu& item, QWidget* form) {
  form->setAttribute(Qt::WA_DeleteOnClose);
  AuditaItem(item, form);
  form->show();
}

}  // namespace

void RegistraFormulario(const QString& nome, std::function<QWidget*()> cria) {
  const TItemMenu* item = ItemMenuPrincipal(nome);
  if (!item || !cria) return;
  switch (item->padrao) {
    case TPadrao::Janela:
      RegistraJanela(nome, item->classe.toLatin1().constData(), std::move(cria));
      return;
    case TPadrao::Dialogo:
    case TPadrao::Visivel:
      RegistraComando(nome, [item, cria = std::move(cria)] {
        QWidget* form = cria();
        if (!form) return;
        if (item->padrao == TPadrao::Dialogo)
          AbreDialogo(*item, form);
        else
          AbreVisivel(*item, form);
      });
      return;
    case TPadrao::Proprio:
    case TPadrao::Relatorio:
      // Not a form of its own: the main window's command or the report options.
      RegistraComando(nome, [cria = std::move(cria)] {
        if (QWidget* w = cria()) w->show();
      });
      return;
  }
}

void DefineOpcoesRelatorio(TAbreOpcoesRelatorio abre) {
  for (const TItemMenu& item : ItensMenuPrincipal()) {
    if (item.padrao != TPadrao::Relatorio) continue;
    if (!abre) {
      RemoveComando(item.nome);
      continue;
    }
    const TItemMenu* p = &item;
    RegistraComando(item.nome, [p, abre] { abre(*p); });
  }
}
