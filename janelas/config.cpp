// TfrmConfig: building the window and its pages, opening and closing its tables, and the
// Lalur page. The other pages' handlers are in config_paginas.cpp.
#include "janelas/config.h"

#include "core/excecoes.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "janelas/atalhos.h"
#include "janelas/configestacoes.h"
#include "janelas/mainwindow.h"
#include "janelas/padroes.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/ui/message_service.h"
#include "uikit/calcedit.h"
#include "uikit/comboedit.h"
#include "uikit/fileedit.h"
#include "uikit/kitdbgrid.h"
#include "uikit/kittypes.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <memory>

namespace ui = platform::ui;

std::function<QDialog*()> TfrmConfig::CriaFormPercLalur;

QList<TfrmConfig::TGanchoFormulario> TfrmConfig::GanchosFormularios() {
  return {{"CriaFormPercLalur", &CriaFormPercLalur}};
}

namespace {

const char* const kRelatorios[6] = {
    "Diário",
    "Demonstração de resultados - Modelo 1",
    "Demonstração de resultados - Modelo 2",
    "Demonstração de Lucros / Prejuízos acumulados",
    "Balanço Patrimonial",
    "Plano de Contas",
};

QRadioButton* Radio(QWidget* pai, const char* nome, const QString& texto) {
  auto* r = new QRadioButton(texto, pai);
  r->setObjectName(QString::fromLatin1(nome));
  return r;
}

}  // namespace

TfrmConfig::TfrmConfig(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmConfig"));
  setWindowTitle(QStringLiteral("Configurações gerais"));
  PastaPrograma = QDir(::PastaPrograma()).absolutePath() + QLatin1Char('/');

  tabConfig = new TZrTable(this);
  tabConfig->SetName(QStringLiteral("tabConfig"));
  tabIndices = new TZrTable(this);
  tabIndices->SetName(QStringLiteral("tabIndices"));
  tabPercLalur = new TZrTable(this);
  tabPercLalur->SetName(QStringLiteral("tabPercLalur"));
  dsIndices = new TDataSource(tabIndices);
  dsPercLalur = new TDataSource(tabPercLalur);

  pgcConfig = new QTabWidget(this);
  pgcConfig->setObjectName(QStringLiteral("pgcConfig"));
  // Each page by its Alt+letter, which also puts the focus in its first field.
  pgcConfig->addTab(shtGeral = MontaGeral(), QStringLiteral("&Geral"));
  pgcConfig->addTab(shtLancamentos = MontaLancamentos(), QStringLiteral("&Lançamentos"));
  pgcConfig->addTab(shtEncerramento = MontaEncerramento(), QStringLiteral("&Encerramento"));
  pgcConfig->addTab(shtEstacao = MontaEstacao(), QStringLiteral("Es&tação"));
  pgcConfig->addTab(shtLalur = MontaLalur(), QStringLiteral("Lal&ur"));

  bbtnAplicar = new QPushButton(QStringLiteral("&Aplicar"), this);
  bbtnAplicar->setObjectName(QStringLiteral("bbtnAplicar"));
  bbtnAplicar->setAutoDefault(false);
  bbtnFechar = new QPushButton(QStringLiteral("&Fechar"), this);
  bbtnFechar->setObjectName(QStringLiteral("bbtnFechar"));
  bbtnFechar->setAutoDefault(false);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(bbtnAplicar);
  botoes->addWidget(bbtnFechar);
  auto* l = new QVBoxLayout(this);
  l->addWidget(pgcConfig, 1);
  l->addLayout(botoes);

  connect(bbtnAplicar, &QPushButton::clicked, this,
          [this] { ExecutaProtegido([this] { bbtnAplicarClick(); }); });
  connect(bbtnFechar, &QPushButton::clicked, this, &QDialog::reject);
  connect(pgcConfig, &QTabWidget::currentChanged, this, &TfrmConfig::PaginaMudou);
  LigaAtalhos(this);

  FinalizaSistema = [] {
    if (frmTorvik)
      QMetaObject::invokeMethod(frmTorvik, &QWidget::close, Qt::QueuedConnection);
    else
      QCoreApplication::quit();
  };

  const int item = ItemAssistente(AgenteHabilitado, AgenteNome);
  {
    const QSignalBlocker b(cmbAssistente);
    cmbAssistente->setCurrentIndex(item);
  }
  MostraFundo();
  ExecutaProtegido([this] { AbreTabelas(); });
  if (aberto_) MostraUfir();
  pgcConfig->setCurrentWidget(shtGeral);
  resize(520, 430);
}

TfrmConfig::~TfrmConfig() {
  dbgrdLalur->SetDataSource(nullptr);
  FechaTabelas(this);
  delete dsIndices;
  delete dsPercLalur;
  // The tables only name the window as their owner; they are not QObjects it frees.
  delete tabConfig;
  delete tabIndices;
  delete tabPercLalur;
}

void TfrmConfig::AbreTabelas() {
  aberto_ = AbreArquivo(*tabConfig, QStringLiteral("CGCG"), {}, {}, {}, false, false, true) &&
            AbreArquivo(*tabIndices, QStringLiteral("CGMI"), {}, {}, {}, false, false, true) &&
            AbreArquivo(*tabPercLalur, QStringLiteral("GEPL"), {}, {}, {}, true, false, true);
  if (!aberto_) return;
  tabPercLalur->FieldByName(QStringLiteral("PERCCOMP"))
      ->SetDisplayFormat(QStringLiteral("#,##0.00;(#,##0.00)"));
  dbgrdLalur->SetDataSource(dsPercLalur);
}

void TfrmConfig::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The open-and-check has already told the user why a table did not open.
  if (!aberto_) QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

void TfrmConfig::done(int resultado) {
  // Nothing of CGCG is held between applies; a record some handler left in edit goes.
  if (tabConfig->Active() && (tabConfig->State() == dsEdit || tabConfig->State() == dsInsert))
    tabConfig->Cancel();
  QDialog::done(resultado);
}

void TfrmConfig::PaginaMudou(int) {
  QWidget* p = pgcConfig->currentWidget();
  bbtnAplicar->setEnabled(p != shtLalur);
  if (p == shtLancamentos) MostraLancamentos();
  if (p == shtEncerramento) MostraEncerramento();
  if (p == shtEstacao) MostraEstacao();
  if (p == shtLalur) dbgrdLalur->setFocus(Qt::OtherFocusReason);
}

void TfrmConfig::bbtnAplicarClick() {
  QWidget* p = pgcConfig->currentWidget();
  if (p == shtGeral) AplicaGeral();
  if (p == shtLancamentos) AplicaLancamentos();
  if (p == shtEncerramento) AplicaEncerramento();
  if (p == shtEstacao) AplicaEstacao();
}

// ---- pages ---------------------------------------------------------------------------------

QWidget* TfrmConfig::MontaGeral() {
  auto* p = new QWidget;
  auto* l = new QVBoxLayout(p);

  grbFundo = new QGroupBox(QStringLiteral(" Plano de fundo "), p);
  auto* gf = new QGridLayout(grbFundo);
  rdbSemFundo = Radio(grbFundo, "rdbSemFundo", QStringLiteral("Sem plano de fundo"));
  rdbComFundo = Radio(grbFundo, "rdbComFundo", QStringLiteral("Com plano de fundo"));
  lblImagem = new QLabel(QStringLiteral("&Imagem :"), grbFundo);
  edtImagem = new TFilenameEdit(grbFundo);
  edtImagem->setObjectName(QStringLiteral("edtImagem"));
  edtImagem->Filter = QStringLiteral(
      "Totos (*.jpg;*.bmp)|*.jpg;*.bmp;|JPEG Image File (*.jpg)|*.jpg|Bitmaps (*.bmp)|*.bmp");
  edtImagem->ClickKey = VK_F2;
  lblImagem->setBuddy(edtImagem);
  ckbCentro = new QCheckBox(QStringLiteral("Centro"), grbFundo);
  ckbCentro->setObjectName(QStringLiteral("ckbCentro"));
  ckbInteiro = new QCheckBox(QStringLiteral("Inteiro"), grbFundo);
  ckbInteiro->setObjectName(QStringLiteral("ckbInteiro"));
  gf->addWidget(rdbSemFundo, 0, 0);
  gf->addWidget(rdbComFundo, 0, 1);
  gf->addWidget(lblImagem, 1, 0);
  gf->addWidget(edtImagem, 1, 1, 1, 3);
  gf->addWidget(ckbCentro, 2, 1);
  gf->addWidget(ckbInteiro, 2, 2);
  l->addWidget(grbFundo);

  auto* grbAssistente = new QGroupBox(QStringLiteral(" Assistente "), p);
  auto* ga = new QHBoxLayout(grbAssistente);
  cmbAssistente = new QComboBox(grbAssistente);
  cmbAssistente->setObjectName(QStringLiteral("cmbAssistente"));
  cmbAssistente->addItems({QStringLiteral("[SEM ASSISTENTE]"), QStringLiteral("Gênio da Lâmpada"),
                           QStringLiteral("Papagaio")});
  ga->addWidget(cmbAssistente, 1);
  l->addWidget(grbAssistente);

  auto* grbUfir = new QGroupBox(QStringLiteral(" Cadastro de UFIR "), p);
  auto* gu = new QFormLayout(grbUfir);
  edtCodUfir = new TComboEdit(grbUfir);
  edtCodUfir->setObjectName(QStringLiteral("edtCodUfir"));
  edtCodUfir->SetEditMask(QStringLiteral("999;0;_"));
  edtCodUfir->ClickKey = VK_F2;
  edtCodUfir->SetGlyphKind(gkEllipsis);
  edtCodUfir->SetButtonHint(QStringLiteral("<F2>-Consulta|Consulta os índices cadastrados."));
  edtCodUfir->setMaximumWidth(90);
  calcValorUfir = new TKitCustomCalcEdit(grbUfir);
  calcValorUfir->setObjectName(QStringLiteral("calcValorUfir"));
  calcValorUfir->SetDecimalPlaces(4);
  calcValorUfir->SetDisplayFormat(QStringLiteral(",0.0000"));
  calcValorUfir->setMaximumWidth(160);
  gu->addRow(QStringLiteral("Có&digo :"), edtCodUfir);
  gu->addRow(QStringLiteral("&Valor padrão :"), calcValorUfir);
  l->addWidget(grbUfir);
  l->addStretch();

  connect(rdbSemFundo, &QRadioButton::clicked, this, &TfrmConfig::rdbSemFundoClick);
  connect(rdbComFundo, &QRadioButton::clicked, this, &TfrmConfig::rdbComFundoClick);
  connect(ckbCentro, &QCheckBox::clicked, this, &TfrmConfig::ckbCentroClick);
  connect(ckbInteiro, &QCheckBox::clicked, this, &TfrmConfig::ckbInteiroClick);
  connect(cmbAssistente, &QComboBox::currentIndexChanged, this, &TfrmConfig::cmbAssistenteChange);
  edtImagem->OnAfterDialog = [this](TFileDirEdit*, QString& nome, bool& acao) {
    if (acao) edtImagemEscolhida(nome);
  };
  edtCodUfir->OnButtonClick = [this] { ExecutaProtegido([this] { edtCodUfirButtonClick(); }); };
  edtCodUfir->OnExit = [this] { edtCodUfirExit(); };
  return p;
}

QWidget* TfrmConfig::MontaLancamentos() {
  auto* p = new QWidget;
  auto* l = new QVBoxLayout(p);
  auto* grupo = new QGroupBox(QStringLiteral(" Tipo de Atualização "), p);
  auto* g = new QVBoxLayout(grupo);
  rdgAtualizacao = new QButtonGroup(this);
  rdgAtualizacao->addButton(
      Radio(grupo, "rdbAutomatica", QStringLiteral("Automática (A cada lançamento)")), 0);
  rdgAtualizacao->addButton(
      Radio(grupo, "rdbManual", QStringLiteral("Manual (Somente após processamento)")), 1);
  for (QAbstractButton* b : rdgAtualizacao->buttons()) g->addWidget(b);
  l->addWidget(grupo);
  l->addStretch();
  return p;
}

QWidget* TfrmConfig::MontaEncerramento() {
  auto* p = new QWidget;
  auto* l = new QVBoxLayout(p);
  auto* grupo = new QGroupBox(QStringLiteral(" Relatórios emitidos após o encerramento "), p);
  auto* g = new QVBoxLayout(grupo);
  for (int i = 0; i < 6; ++i) {
    ckb[i] = new QCheckBox(QString::fromUtf8(kRelatorios[i]), grupo);
    ckb[i]->setObjectName(QStringLiteral("ckb%1").arg(i + 1));
    g->addWidget(ckb[i]);
  }
  l->addWidget(grupo);
  l->addStretch();
  return p;
}

QWidget* TfrmConfig::MontaEstacao() {
  auto* p = new QWidget;
  auto* l = new QVBoxLayout(p);
  auto* grupo = new QGroupBox(QStringLiteral(" Tipo de Estação "), p);
  auto* g = new QVBoxLayout(grupo);
  const TEscolhaEstacao escolha = CriaEscolhaEstacao(grupo, "edtDiretorio");
  rdbServer = escolha.server;
  rdbClient = escolha.client;
  edtDiretorio = escolha.pasta;
  pnlEstacao = new QLabel(grupo);
  pnlEstacao->setObjectName(QStringLiteral("pnlEstacao"));
  pnlEstacao->setFrameShape(QFrame::Panel);
  pnlEstacao->setFrameShadow(QFrame::Sunken);
  pnlEstacao->setAlignment(Qt::AlignCenter);
  pnlEstacao->setMinimumWidth(80);
  auto* lbl = new QLabel(QStringLiteral("Diretório contábil da estação servidora:"), grupo);
  lbl->setBuddy(edtDiretorio);
  auto* topo = new QHBoxLayout;
  auto* radios = new QVBoxLayout;
  radios->addWidget(rdbServer);
  radios->addWidget(rdbClient);
  topo->addLayout(radios, 1);
  topo->addWidget(pnlEstacao);
  g->addLayout(topo);
  g->addSpacing(8);
  g->addWidget(lbl);
  g->addWidget(edtDiretorio);
  l->addWidget(grupo);
  l->addStretch();
  connect(rdbServer, &QRadioButton::toggled, this, [this](bool on) {
    if (on) rdbServerClick();
  });
  connect(rdbClient, &QRadioButton::toggled, this, [this](bool on) {
    if (on) rdbClientClick();
  });
  return p;
}

// ---- page Lalur ----------------------------------------------------------------------------

QWidget* TfrmConfig::MontaLalur() {
  auto* p = new QWidget;
  mnuIncluir = NovaAcao(p, "mnuIncluir", QStringLiteral("Incluir"), Qt::Key_Insert,
                        QStringLiteral("Incluir<Ins>|Inclui um percentual."));
  mnuAlterar = NovaAcao(p, "mnuAlterar", QStringLiteral("Alterar"), QKeySequence(),
                        QStringLiteral("Alterar|Altera o percentual selecionado."));
  mnuExcluir = NovaAcao(p, "mnuExcluir", QStringLiteral("Excluir"), Qt::Key_Delete,
                        QStringLiteral("Excluir<Del>|Exclui o percentual selecionado."));
  ppmnuLalur = new QMenu(p);
  ppmnuLalur->addActions({mnuIncluir, mnuAlterar, mnuExcluir});
  auto* barra = new QToolBar(p);
  barra->setToolButtonStyle(Qt::ToolButtonTextOnly);
  barra->addActions({mnuIncluir, mnuAlterar, mnuExcluir});
  dbgrdLalur = NovaGradeConsulta(p, "dbgrdLalur", QStringLiteral("Duplo clique altera"), ppmnuLalur,
                                 [this] { mnuAlterarClick(); });
  dbgrdLalur->addActions({mnuIncluir, mnuExcluir});
  TColumn* data = dbgrdLalur->AddColumn(QStringLiteral("DATA"));
  data->Title()->Caption = QStringLiteral("Data");
  data->SetWidth(90);
  TColumn* perc = dbgrdLalur->AddColumn(QStringLiteral("PERCCOMP"));
  perc->Title()->Caption = QStringLiteral("Percentual");
  perc->SetWidth(100);
  perc->SetAlignment(taRightJustify);
  auto* l = new QVBoxLayout(p);
  l->addWidget(barra);
  l->addWidget(dbgrdLalur, 1);
  // Without the LALUR library's form there is nothing to type a percentage into.
  const bool temForm = static_cast<bool>(CriaFormPercLalur);
  mnuIncluir->setEnabled(temForm);
  mnuAlterar->setEnabled(temForm);
  connect(mnuIncluir, &QAction::triggered, this,
          [this] { ExecutaProtegido([this] { mnuIncluirClick(); }); });
  connect(mnuAlterar, &QAction::triggered, this,
          [this] { ExecutaProtegido([this] { mnuAlterarClick(); }); });
  connect(mnuExcluir, &QAction::triggered, this,
          [this] { ExecutaProtegido([this] { mnuExcluirClick(); }); });
  return p;
}

void TfrmConfig::mnuIncluirClick() {
  EditaPercLalur(true);
}

void TfrmConfig::mnuAlterarClick() {
  EditaPercLalur(false);
}

void TfrmConfig::EditaPercLalur(bool inclui) {
  if (!CriaFormPercLalur || !tabPercLalur->Active()) return;
  if (!inclui && tabPercLalur->IsEmpty()) return;
  std::unique_ptr<QDialog> dlg(CriaFormPercLalur());
  if (!dlg) return;
  if (inclui)
    tabPercLalur->Insert();
  else
    tabPercLalur->Edit();
  TEdicaoEmDialogo edicao(dsPercLalur);
  ui::ExecDialog(*dlg);
  dbgrdLalur->setFocus(Qt::OtherFocusReason);
}

void TfrmConfig::mnuExcluirClick() {
  if (!tabPercLalur->Active() || tabPercLalur->IsEmpty()) return;
  if (ui::MessageDlg(QStringLiteral("Confirma a exclusão ?"), QStringLiteral("Confirmação !"),
                     ui::mtConfirmation, ui::mbYesNo, ui::mbNo) == ui::mrYes)
    tabPercLalur->Delete();
}
