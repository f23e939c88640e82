#include "janelas/menu_icones.h"

#include <QAction>
#include <QIcon>
#include <QMenuBar>
#include <QStandardPaths>
#include <utility>

#include "janelas/menu.h"

namespace {

// Menu item (component name) and the icon that shows what it opens.
const std::pair<const char*, const char*> kIcones[] = {
    // Geral
    {"mnuGeralEmp", "x-office-address-book"},
    {"mnuCidades", "mark-location"},
    {"mnuCNAEF", "accessories-dictionary"},
    {"mnuResp", "system-users"},
    {"mnuHistPad", "accessories-text-editor"},
    {"mnuLancPad", "insert-text"},
    {"mnuPlContasSPED", "emblem-documents"},
    {"mnuPlContasGer", "x-office-spreadsheet"},
    {"mnuNomes", "document-properties"},
    {"mnuValores", "x-office-presentation"},
    {"mnuFinalizar", "application-exit"},
    // Empresa
    {"mnuHistorico", "accessories-text-editor"},
    {"mnuPlanoContas", "x-office-spreadsheet"},
    {"mnuSaldosIni", "go-first"},
    {"mnuCentrosCustos", "applications-office"},
    {"mnuItemLalurPlano", "x-office-spreadsheet"},
    {"mnuConfiguracoes", "document-properties"},
    // Ativo
    {"mnuBens", "package-x-generic"},
    {"Baixa1", "list-remove"},
    {"mnuCalculo", "accessories-calculator"},
    {"mnuLancContAtivo", "document-new"},
    {"mnuRelGerBens", "x-office-document"},
    {"mnuRelBaixaDep", "x-office-document"},
    {"mnuRelAtivRazAux", "x-office-document"},
    {"mnuResultCorMonet", "x-office-document"},
    // Movimento
    {"mnuLancCont", "document-new"},
    {"mnuProcessaLanc", "system-run"},
    {"mnuProcessaCentroCusto", "system-run"},
    {"mnuItemParteA", "document-new"},
    {"Itens1", "x-office-spreadsheet"},
    {"mnuItemLalurLancB", "document-new"},
    {"mnuLancRemun", "view-sort-ascending"},
    {"mnuConsMov", "edit-find"},
    {"Exportamovimento1", "document-send"},
    {"mnuMatFil", "folder"},
    // Relatórios
    {"mnuItemRelBalancIni", "x-office-spreadsheet"},
    {"mnuItemRelBalancMen", "x-office-spreadsheet"},
    {"mnuRelDiario", "x-office-document"},
    {"mnuRelLivCaixa", "x-office-document"},
    {"mnuRelRazao", "x-office-document"},
    {"mnuRelLalur", "x-office-document"},
    {"mnuRelBalanco", "x-office-presentation"},
    {"mnuRelTermos", "text-x-generic"},
    {"mnuModelo1", "x-office-presentation"},
    {"mnuDemResMod2rel", "x-office-presentation"},
    {"mnuDemResMod2Config", "document-properties"},
    {"mnuRelDLPA", "x-office-presentation"},
    {"mnuConfigDLPA", "document-properties"},
    {"mnuHistDLPA", "accessories-text-editor"},
    {"mnuCC", "x-office-document"},
    {"mnuRel", "document-print-preview"},
    // Integrações
    {"mnuIntegraImportacaoFolhaDOS", "document-open"},
    {"mnuIntegraImportacaoFiscalDOS", "document-open"},
    {"mnuIntegraConfig", "document-properties"},
    {"mnuArqMagFed", "media-floppy"},
    {"mnuArqMagnticoINSS", "media-floppy"},
    {"mnuArqMagnticoINSS2005", "media-floppy"},
    {"mnuArqMagneticoSPED", "document-save"},
    {"mnuArqDigFCONT", "document-save"},
    // Encerramento
    {"mnuEncPeriodo", "changes-prevent"},
    {"mnuCancEnc", "changes-allow"},
    {"mnuTransferenciaSaldos", "go-next"},
    // Utilitários
    {"mnuCriar", "drive-harddisk"},
    {"mnuRestaurar", "document-revert"},
    {"mnuCopiarPlanoContas", "edit-copy"},
    {"mnuReorganiza", "view-refresh"},
    {"mnuSendMail", "mail-send"},
    {"mnuConfigura", "preferences-system"},
    {"mnuCalculadora", "accessories-calculator"},
    {"mnuAtivaEmp", "go-jump"},
    {"mnuItemNovaOcorrencia", "dialog-warning"},
    {"mnuLogErros", "document-open-recent"},
    {"mnuPwsUsers", "system-users"},
    {"mnuPwsPerfil", "user-info"},
    {"mnuPwsPermissoes", "dialog-password"},
    {"mnuPwsAuditoria", "security-high"},
    // Janelas
    {"mnuMiniTodas", "view-restore"},
    {"mnuFechaTodas", "window-close"},
    // Ajuda
    {"mnuConteudo", "help-contents"},
    {"mnuArqsCont", "help-browser"},
    {"mnuSuporte", "help-faq"},
    {"Avisodeatualizao1", "software-update-available"},
    {"mnuSobre", "help-about"},
};

// Enough of the table's icons that a theme holding them serves the whole table.
bool TemaServe() {
  for (const char* nome : {"document-new", "x-office-spreadsheet", "application-exit"})
    if (!QIcon::hasThemeIcon(QString::fromLatin1(nome))) return false;
  return true;
}

}  // namespace

QString IconeItemMenu(const QString& nome) {
  for (const auto& [item, icone] : kIcones)
    if (nome == QLatin1String(item)) return QString::fromLatin1(icone);
  return QString();
}

QStringList ItensComIcone() {
  QStringList itens;
  for (const auto& par : kIcones) itens << QString::fromLatin1(par.first);
  return itens;
}

void AplicaIconesMenu(QMenuBar* bar) {
  if (!TemaServe()) {
    // Platforms without a desktop theme (offscreen, minimal) search no system folder.
    QStringList pastas = QIcon::themeSearchPaths();
    for (const QString& p : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                                      QStringLiteral("icons"),
                                                      QStandardPaths::LocateDirectory))
      if (!pastas.contains(p)) pastas << p;
    QIcon::setThemeSearchPaths(pastas);
    QIcon::setThemeName(QString::fromLatin1(kTemaIcones));
  }
  for (QAction* acao : AcoesMenu(bar)) {
    const QString icone = IconeItemMenu(acao->objectName());
    if (icone.isEmpty() || !QIcon::hasThemeIcon(icone)) continue;
    acao->setIcon(QIcon::fromTheme(icone));
  }
}
