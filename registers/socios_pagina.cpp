// The page "&Sócios" of the company dialog.
#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/excecoes.h"
#include "core/zrtable.h"
#include "janelas/padroes.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/ui/message_service.h"
#include "registers/empresas_lookup.h"
#include "registers/socios.h"
#include "registers/socios_form.h"
#include "uikit/kitdbgrid.h"

using namespace platform::ui;

TPaginaSocios::TPaginaSocios(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("shtSocios"));
  tabSocios = new TZrTable(this);
  dsSocios = new TDataSource(tabSocios);
  lblAviso = new QLabel(QStringLiteral("Para associação dos sócios, conclua o cadastramento da "
                                       "empresa e entre em alteração."),
                        this);
  lblAviso->setObjectName(QStringLiteral("lblAviso"));
  lblAviso->setWordWrap(true);
  // I is the "Cadastra&is" page's, on show beside this one.
  bbtnInserir = new QPushButton(QStringLiteral("Ins&erir"), this);
  bbtnAlterar = new QPushButton(QStringLiteral("&Alterar"), this);
  bbtnExcluir = new QPushButton(QStringLiteral("E&xcluir"), this);
  auto* menu = new QMenu(this);
  QAction* inserir = NovaAcao(this, "mnuInserirSocio", QStringLiteral("&Inserir"), Qt::Key_Insert);
  QAction* alterar = NovaAcao(this, "mnuAlterarSocio", QStringLiteral("&Alterar"), Qt::Key_Return);
  QAction* excluir = NovaAcao(this, "mnuExcluirSocio", QStringLiteral("E&xcluir"), Qt::Key_Delete);
  menu->addActions({inserir, alterar, excluir});
  dbgrdSocios = NovaGradeConsulta(this, "dbgrdSocios", QStringLiteral("Duplo clique altera"), menu,
                                  [this] { bbtnAlterarClick(); });
  dbgrdSocios->SetDataSource(dsSocios);
  dbgrdSocios->addActions({inserir, alterar, excluir});
  const struct {
    const char* campo;
    const char* titulo;
    int largura;
  } colunas[] = {{"CODIGO", "Sócio", 200},
                 {"QUALIFICA", "Qualificação do Sócio", 180},
                 {"TPSOCRESP", "Tipo do Responsável", 180},
                 {"QUALRESP", "Qualificação do Responsável", 180}};
  for (const auto& c : colunas) {
    TColumn* col = dbgrdSocios->AddColumn(QString::fromLatin1(c.campo));
    col->Title()->Caption = QString::fromUtf8(c.titulo);
    col->SetWidth(c.largura);
  }
  const auto liga = [this](QObject* origem, void (TPaginaSocios::*fn)()) {
    const auto chama = [this, fn] { ExecutaProtegido([this, fn] { (this->*fn)(); }); };
    if (auto* b = qobject_cast<QPushButton*>(origem))
      connect(b, &QPushButton::clicked, this, chama);
    else
      connect(static_cast<QAction*>(origem), &QAction::triggered, this, chama);
  };
  liga(bbtnInserir, &TPaginaSocios::bbtnInserirClick);
  liga(inserir, &TPaginaSocios::bbtnInserirClick);
  liga(bbtnAlterar, &TPaginaSocios::bbtnAlterarClick);
  liga(alterar, &TPaginaSocios::bbtnAlterarClick);
  liga(bbtnExcluir, &TPaginaSocios::bbtnExcluirClick);
  liga(excluir, &TPaginaSocios::bbtnExcluirClick);
  auto* botoes = new QHBoxLayout;
  botoes->addWidget(lblAviso, 1);
  botoes->addWidget(bbtnInserir);
  botoes->addWidget(bbtnAlterar);
  botoes->addWidget(bbtnExcluir);
  auto* l = new QVBoxLayout(this);
  l->addWidget(dbgrdSocios, 1);
  l->addLayout(botoes);
}

TPaginaSocios::~TPaginaSocios() {
  dbgrdSocios->SetDataSource(nullptr);
  delete dsSocios;
  delete tabSocios;  // a table is no QObject child: its owner is only borrowed
}

bool TPaginaSocios::Prepara(const QString& empresa) {
  empresa_ = empresa.trimmed();
  const bool usavel = !empresa_.isEmpty();
  lblAviso->setVisible(!usavel);
  for (QWidget* w : {static_cast<QWidget*>(dbgrdSocios), static_cast<QWidget*>(bbtnInserir),
                     static_cast<QWidget*>(bbtnAlterar), static_cast<QWidget*>(bbtnExcluir)})
    w->setEnabled(usavel);
  if (tabSocios->Active()) tabSocios->Close();
  if (!usavel) return true;
  if (!AbreArquivo(*tabSocios, QStringLiteral("CGSO"), empresa_, QString(), QString(), false,
                   false, true))
    return false;
  // Each code column shows its list text, the partner column the partner's name.
  tabSocios->FieldByName(QStringLiteral("CODIGO"))->OnGetText = [this](TField& f, QString& t,
                                                                       bool exibe) {
    t = f.AsString().trimmed();
    const QString nome = exibe && mostraNomes_ ? NomeResponsavel(t) : QString();
    if (!nome.isEmpty()) t += QStringLiteral(" - ") + nome;
  };
  const struct {
    const char* campo;
    const QStringList* lista;
  } listas[] = {{"QUALIFICA", &ListaQualificacaoSocio()},
                {"TPSOCRESP", &ListaTipoResponsavel()},
                {"QUALRESP", &ListaQualificacaoResponsavel()}};
  for (const auto& l : listas)
    tabSocios->FieldByName(QString::fromLatin1(l.campo))->OnGetText =
        [lista = l.lista](TField& f, QString& t, bool) { t = TextoCodigoLista(*lista, f.AsString()); };
  tabSocios->First();
  return true;
}

void TPaginaSocios::AbreDialogo() {
  TfrmEmpresaCadSoc dlg(window(), empresa_);
  TDataSource* anterior = DataSourceAtual;
  DataSourceAtual = dsSocios;
  mostraNomes_ = false;
  struct Restaura {
    TPaginaSocios* p;
    TDataSource* fonte;
    ~Restaura() {
      DataSourceAtual = fonte;
      p->mostraNomes_ = true;
      if (p->tabSocios->State() == dsInsert || p->tabSocios->State() == dsEdit)
        p->tabSocios->Cancel();
      p->dbgrdSocios->viewport()->update();
    }
  } restaura{this, anterior};
  ExecDialog(dlg);
}

void TPaginaSocios::bbtnInserirClick() {
  if (!tabSocios->Active()) return;
  tabSocios->Insert();
  AbreDialogo();
}

void TPaginaSocios::bbtnAlterarClick() {
  if (!tabSocios->Active() || tabSocios->IsEmpty()) return;
  tabSocios->Edit();
  AbreDialogo();
}

void TPaginaSocios::bbtnExcluirClick() {
  if (!tabSocios->Active() || tabSocios->IsEmpty()) return;
  const QString nome =
      NomeResponsavel(tabSocios->FieldByName(QStringLiteral("CODIGO"))->AsString());
  if (MessageDlg(QStringLiteral("Confirma a exclusão do sócio \"") + nome + QStringLiteral("\"?"),
                 QStringLiteral("Confirmação!"), mtConfirmation, mbYesNo, mbNo) == mrYes)
    tabSocios->Delete();
}
