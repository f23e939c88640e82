#include "janelas/logerroscon.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/funcoes.h"
#include "core/relatorios.h"
#include "core/zrtable.h"
#include "janelas/padroes.h"
#include "janelas/painelprocura.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/dbe/dbetable.h"
#include "platform/report/report.h"
#include "platform/ui/field_navigation.h"
#include "platform/ui/message_service.h"
#include "uikit/dateedit.h"
#include "uikit/kitdbgrid.h"

using namespace platform::ui;
using platform::ui::FieldNavigationHook;

std::function<void(const TEmailSuporte&)> AbreEmailSuporte;
const QString EnderecoSuporte = QStringLiteral("suporte@orbalistra.com.br");

QString TextoEmailLogErros(const QList<TRegistroErro>& registros) {
  QString corpo = QStringLiteral("Log de erros ocorridos no sistema Contábil:\n") +
                  Replica(QLatin1Char('-'), 60);
  for (const TRegistroErro& r : registros) {
    if (r.Nome.trimmed().isEmpty()) continue;
    corpo += QStringLiteral("\n\nData & Hora: ") + r.Data.toString(QStringLiteral("dd/MM/yyyy")) +
             QLatin1Char(' ') + r.Hora + QStringLiteral("\nMódulo: ") + r.Nome +
             QStringLiteral("\nComponente: ") + r.Controle + QStringLiteral("\nMensagem: ") +
             r.Mensagem;
  }
  return corpo;
}

bool RegistroNoPeriodo(const QDate& data, const QDate& inicio, const QDate& fim) {
  if (inicio.isValid() && (!data.isValid() || data < inicio)) return false;
  if (fim.isValid() && (!data.isValid() || data > fim)) return false;
  return true;
}

TfrmLogErrosCon::TfrmLogErrosCon(QWidget* parent) : TfrmPadraoManut(parent) {
  setObjectName(QStringLiteral("frmLogErrosCon"));
  setWindowTitle(QStringLiteral("Relatório de OCORRÊNCIAS!"));
  // The base's own commands have no use here.
  TlBar->hide();
  PageControl->tabBar()->hide();
  PageControl->setTabEnabled(1, false);
  for (QAction* a : {mnuIncluir, mnuAlterar, mnuProcurar, mnuRelatorio, mnuExcluir}) {
    a->setVisible(false);
    a->setEnabled(false);
  }
  tabLog = new dbe::TTable;
  tabLog->SetName(QStringLiteral("tabLog"));
  CriaLogErros();
  tabLog->SetDatabaseName(PastaLogErros());
  tabLog->SetTableName(QFileInfo(ArquivoLogErros()).fileName());
  tabLog->OnFilterRecord = [this](TDataSet& d, bool& aceita) {
    aceita = RegistroNoPeriodo(d.FieldByName(QStringLiteral("Data"))->AsDateTime().date(), inicio_,
                               fim_);
  };
  ExecutaProtegido([this] { tabLog->Open(); });
  ds->SetDataSet(tabLog);
  PnlProcura->DefineDataSet(nullptr);
  const struct {
    const char* campo;
    const char* titulo;
    int largura;
  } colunas[] = {{"Data", "Data", 80},
                 {"Hora", "Hora", 60},
                 {"Nome", "Módulo", 200},
                 {"Controle", "Controle", 120},
                 {"Mensagem", "Mensagem", 400}};
  for (const auto& c : colunas) AdicionaColuna(c.campo, c.titulo, c.largura);
  kitdbgrdConsulta->Columns(1)->SetAlignment(taRightJustify);
  CriaBarra();
}

TfrmLogErrosCon::~TfrmLogErrosCon() {
  kitdbgrdConsulta->SetDataSource(nullptr);
  ds->SetDataSet(tab);
  tabLog->Close();
  delete tabLog;
}

void TfrmLogErrosCon::CriaBarra() {
  tlbLog = new QToolBar(shtConsulta);
  tlbLog->setObjectName(QStringLiteral("tlbLog"));
  tlbLog->setToolButtonStyle(Qt::ToolButtonTextOnly);
  tlbLog->addWidget(new QLabel(QStringLiteral("Período: ")));
  dtedtInicio = new TDateEdit(tlbLog);
  dtedtInicio->setObjectName(QStringLiteral("dtedtInicio"));
  tlbLog->addWidget(dtedtInicio);
  tlbLog->addWidget(new QLabel(QStringLiteral(" a ")));
  dtedtFim = new TDateEdit(tlbLog);
  dtedtFim->setObjectName(QStringLiteral("dtedtFim"));
  tlbLog->addWidget(dtedtFim);
  tlbtnFiltrar = tlbLog->addAction(QStringLiteral("Filtrar"));
  tlbtnFiltrar->setToolTip(QStringLiteral("Filtrar"));

  mnuExcluirUm = NovaAcao(this, "mnuExcluirUm", QStringLiteral("&Excluir"), Qt::Key_Delete);
  mnuExcluirTudo = NovaAcao(this, "mnuExcluirTudo", QStringLiteral("E&xcluir tudo..."),
                            QKeySequence(Qt::CTRL | Qt::Key_Delete));
  mnuEmail = NovaAcao(this, "mnuEmail", QStringLiteral("e-&mail..."), Qt::Key_E);
  mnuRelatorioLog = NovaAcao(this, "mnuRelatorioLog", QStringLiteral("&Relatório..."), Qt::Key_R);
  mnuSairLog = NovaAcao(this, "mnuSairLog", QStringLiteral("&Sair"), {});  // Esc: the base's
  auto* menuExcluir = new QMenu(this);
  menuExcluir->addAction(mnuExcluirUm);
  // The drop-down's caption has no dots; Ctrl+Del stays the pop-up item's (one shortcut).
  mnuExcluirTudoBarra = new QAction(QStringLiteral("E&xcluir tudo"), menuExcluir);
  mnuExcluirTudoBarra->setObjectName(QStringLiteral("mnuExcluirTudoBarra"));
  mnuExcluirTudoBarra->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
  mnuExcluirTudoBarra->setShortcutContext(Qt::WidgetShortcut);
  menuExcluir->addAction(mnuExcluirTudoBarra);
  tlbtnExcluir = new QToolButton(tlbLog);
  tlbtnExcluir->setText(QStringLiteral("&Excluir..."));
  tlbtnExcluir->setMenu(menuExcluir);
  tlbtnExcluir->setPopupMode(QToolButton::MenuButtonPopup);
  tlbLog->addWidget(tlbtnExcluir);
  tlbLog->addAction(mnuEmail);
  tlbLog->addAction(mnuRelatorioLog);
  tlbLog->addAction(mnuSairLog);
  ppmnuConsulta->clear();
  ppmnuConsulta->addActions({mnuExcluirUm, mnuExcluirTudo, mnuEmail});
  kitdbgrdConsulta->addActions({mnuExcluirUm, mnuExcluirTudo, mnuEmail, mnuRelatorioLog});
  shtConsulta->layout()->removeWidget(TlBar);
  static_cast<QVBoxLayout*>(shtConsulta->layout())->insertWidget(0, tlbLog);

  auto liga = [this](QAction* a, void (TfrmLogErrosCon::*fn)()) {
    connect(a, &QAction::triggered, this,
            [this, fn] { ExecutaProtegido([this, fn] { (this->*fn)(); }); });
  };
  liga(tlbtnFiltrar, &TfrmLogErrosCon::Filtrar);
  liga(mnuExcluirUm, &TfrmLogErrosCon::ExcluiUm);
  liga(mnuExcluirTudo, &TfrmLogErrosCon::ExcluiTudo);
  liga(mnuExcluirTudoBarra, &TfrmLogErrosCon::ExcluiTudo);
  liga(mnuEmail, &TfrmLogErrosCon::Email);
  liga(mnuRelatorioLog, &TfrmLogErrosCon::Relatorio);
  connect(tlbtnExcluir, &QToolButton::clicked, this,
          [this] { ExecutaProtegido([this] { ExcluiUm(); }); });
  connect(mnuSairLog, &QAction::triggered, this, [this] { Fecha(); });
  // Enter in the end date filters instead of moving on.
  FieldNavigationHook::SetRole(dtedtFim, FieldNavigationHook::Role::Ignore);
  connect(dtedtFim, &QLineEdit::returnPressed, this,
          [this] { ExecutaProtegido([this] { Filtrar(); }); });
}

void TfrmLogErrosCon::showEvent(QShowEvent* event) {
  TfrmPadraoManut::showEvent(event);
  dtedtInicio->setFocus(Qt::OtherFocusReason);
}

void TfrmLogErrosCon::Filtrar() {
  QDate inicio, fim;
  if (!TextoParaData(dtedtInicio->Text(), inicio)) {
    MessageDlg(QStringLiteral("Data inicial inválida."), QStringLiteral("Atenção!"), mtWarning,
               mbOK);
    dtedtInicio->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (!TextoParaData(dtedtFim->Text(), fim)) {
    MessageDlg(QStringLiteral("Data final inválida."), QStringLiteral("Atenção!"), mtWarning, mbOK);
    dtedtFim->setFocus(Qt::OtherFocusReason);
    return;
  }
  tabLog->Close();
  inicio_ = inicio;
  fim_ = fim;
  tabLog->SetFiltered(true);
  tabLog->Open();
  kitdbgrdConsulta->setFocus(Qt::OtherFocusReason);
}

void TfrmLogErrosCon::ExcluiUm() {
  if (!tabLog->Active() || tabLog->IsEmpty()) return;
  if (MessageDlg(QStringLiteral("Deseja apagar registro selecionado?"),
                 QStringLiteral("Confirmação!"), mtConfirmation, mbYesNo) == mrYes)
    tabLog->Delete();
}

void TfrmLogErrosCon::ExcluiTudo() {
  if (!tabLog->Active() || tabLog->IsEmpty()) return;
  if (MessageDlg(QStringLiteral("Este procedimento apagará todas as ocorrências de erros "
                                "cadastradas. Deseja continuar mesmo assim?"),
                 QStringLiteral("Atenção!"), mtWarning, mbYesNo) != mrYes)
    return;
  TControlsDisabled congelado(*tabLog);
  tabLog->First();
  while (!tabLog->IsEmpty() && !tabLog->Eof()) tabLog->Delete();
}

QList<TRegistroErro> TfrmLogErrosCon::RegistrosVisiveis() {
  QList<TRegistroErro> lista;
  if (!tabLog->Active()) return lista;
  TControlsDisabled congelado(*tabLog);
  const TBookmark marca = tabLog->GetBookmark();
  for (tabLog->First(); !tabLog->Eof(); tabLog->Next()) {
    TRegistroErro r;
    r.Nome = tabLog->FieldByName(QStringLiteral("Nome"))->AsString().trimmed();
    r.Data = tabLog->FieldByName(QStringLiteral("Data"))->AsDateTime().date();
    r.Hora = tabLog->FieldByName(QStringLiteral("Hora"))->AsString().trimmed();
    r.Controle = tabLog->FieldByName(QStringLiteral("Controle"))->AsString().trimmed();
    r.Mensagem = tabLog->FieldByName(QStringLiteral("Mensagem"))->AsString().trimmed();
    lista << r;
  }
  if (!marca.isEmpty() && tabLog->BookmarkValid(marca)) tabLog->GotoBookmark(marca);
  return lista;
}

void TfrmLogErrosCon::Email() {
  if (!AbreEmailSuporte) {
    MessageDlg(QStringLiteral("O envio de e-mail não está disponível nesta instalação."),
               QStringLiteral("Atenção!"), mtWarning, mbOK);
    return;
  }
  TEmailSuporte email{EnderecoSuporte, QStringLiteral("Relatório periódico de erros - Contábil"),
                      TextoEmailLogErros(RegistrosVisiveis())};
  tabLog->Close();
  tabLog->Open();
  AbreEmailSuporte(email);
}

void TfrmLogErrosCon::Relatorio() {
  if (!tabLog->Active() || tabLog->IsEmpty()) return;
  const std::unique_ptr<TReport> r =
      RelatorioListagem(QStringLiteral("OCORRENCIAS DE ERROS - CONTABILIDADE GERAL"),
                        {{QStringLiteral("Data"), QStringLiteral(" Data"), 10},
                         {QStringLiteral("Nome"), QStringLiteral(" Módulo"), 20},
                         {QStringLiteral("Controle"), QStringLiteral(" Controle"), 13},
                         {QStringLiteral("Mensagem"), QStringLiteral(" Mensagem"), 36},
                         {QStringLiteral("Hora"), QStringLiteral(" Hora"), 8}},
                        tabLog);
  const TBookmark marca = tabLog->GetBookmark();
  ProcessaPreviewCondensado(*r);
  if (!marca.isEmpty() && tabLog->BookmarkValid(marca)) tabLog->GotoBookmark(marca);
}
