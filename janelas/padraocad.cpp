#include "janelas/padraocad.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

#include "core/excecoes.h"
#include "core/funcoes.h"
#include "janelas/atalhos.h"
#include "janelas/consultaf2.h"
#include "janelas/mainwindow.h"
#include "janelas/padroes.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/ui/dialog_gate.h"
#include "platform/ui/message_service.h"
#include "uikit/kitmaskedits.h"
#include "uikit/mnemonicos.h"

using namespace platform::ui;

namespace {

TDataSet* DadosAtuais() {
  return DataSourceAtual ? DataSourceAtual->DataSet() : nullptr;
}

TDataSetState EstadoAtual() {
  TDataSet* d = DadosAtuais();
  return d ? d->State() : dsInactive;
}

// The code edit: leaving it runs the dialog's check, which may keep the focus in it. Its class
// is its own, so the dialog binds it to DataSourceAtual itself.
class TEditCodigoCad : public TKitDBComboEdit {
 public:
  using TKitDBComboEdit::TKitDBComboEdit;
  std::function<bool()> SaidaPermitida;

 protected:
  bool DoExit() override {
    if (SaidaPermitida && !SaidaPermitida()) return false;
    return TKitDBComboEdit::DoExit();
  }
};

}  // namespace

TfrmPadraoCad::TfrmPadraoCad(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmPadraoCad"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  auto* codigo = new TEditCodigoCad(this);
  codigo->SaidaPermitida = [this] {
    bool sai = true;
    ExecutaProtegido([&] { sai = dbedtCodigoExit(); });
    return sai;
  };
  dbedtCodigo = codigo;
  dbedtCodigo->setObjectName(QStringLiteral("dbedtCodigo"));
  dbedtCodigo->SetDataField(QStringLiteral("CODIGO"));
  dbedtCodigo->ClickKey = VK_F2;
  dbedtCodigo->setToolTip(QStringLiteral("Código de cadastro"));
  dbedtCodigo->setStatusTip(QStringLiteral("Digite o código de cadastro. "));
  dbedtCodigo->SetButtonHint(QStringLiteral("<F2>-Consulta|Consulta registros já cadastrados."));
  dbedtNome = new TDBEdit(this);
  dbedtNome->setObjectName(QStringLiteral("dbedtNome"));
  dbedtNome->SetDataField(QStringLiteral("NOME"));
  dbedtNome->CharCase = ecUpperCase;

  grdCampos = new QGridLayout;
  lblCodigo = new QLabel(QStringLiteral("&Código :"), this);
  lblCodigo->setBuddy(dbedtCodigo);
  lblNome = new QLabel(QStringLiteral("&Nome :"), this);
  lblNome->setBuddy(dbedtNome);
  grdCampos->addWidget(lblCodigo, 0, 0);
  grdCampos->addWidget(dbedtCodigo, 0, 1);
  grdCampos->addWidget(lblNome, 1, 0);
  grdCampos->addWidget(dbedtNome, 1, 1, 1, 2);
  grdCampos->setColumnStretch(2, 1);

  bbtnOk = new QPushButton(QStringLiteral("&OK"), this);
  bbtnOk->setObjectName(QStringLiteral("bbtnOk"));
  bbtnOk->setAutoDefault(false);
  bbtnCancela = new QPushButton(QStringLiteral("&Cancela"), this);
  bbtnCancela->setObjectName(QStringLiteral("bbtnCancela"));
  bbtnCancela->setAutoDefault(false);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch(1);
  botoes->addWidget(bbtnOk);
  botoes->addWidget(bbtnCancela);

  stbCadastro = new QStatusBar(this);
  stbCadastro->setObjectName(QStringLiteral("stbCadastro"));
  stbCadastro->setSizeGripEnabled(false);
  stbPainel0 = new QLabel(QStringLiteral("Modo :"), stbCadastro);
  stbPainel0->setFixedWidth(130);
  stbPainel1 = new QLabel(QStringLiteral("Mensagem :"), stbCadastro);
  stbCadastro->addWidget(stbPainel0);
  stbCadastro->addWidget(stbPainel1, 1);

  auto* l = new QVBoxLayout(this);
  l->addLayout(grdCampos);
  l->addStretch(1);
  l->addLayout(botoes);
  l->addWidget(stbCadastro);
  l->setContentsMargins(8, 8, 8, 0);

  dbedtCodigo->OnButtonClick = [this] { ExecutaProtegido([this] { dbedtCodigoButtonClick(); }); };
  connect(bbtnOk, &QPushButton::clicked, this,
          [this] { ExecutaProtegido([this] { bbtnOkClick(); }); });
  connect(bbtnCancela, &QPushButton::clicked, this, [this] { reject(); });
  // Esc is Cancela's from any field, also from edits that use Esc themselves.
  QAction* cancela = NovaAcao(this, "actCancela", QString(), Qt::Key_Escape);
  addAction(cancela);
  connect(cancela, &QAction::triggered, this, [this] { reject(); });
  LigaAtalhos(this);
}

TfrmPadraoCad::~TfrmPadraoCad() = default;

bool TfrmPadraoCad::ConfirmaAbertura() {
  TDataSet* dados = DadosAtuais();
  if (!AbertoSemPedido || !dados || dados->State() != dsInsert) return true;
  QString codigo;
  if (TField* f = dados->FindField(QStringLiteral("CODIGO"))) codigo = f->DisplayText().trimmed();
  const QString pergunta = PerguntaInclusao.isEmpty()
                               ? QStringLiteral("Código %1 inexistente. Deseja cadastrar ?")
                               : PerguntaInclusao;
  if (MessageDlg(pergunta.contains(QLatin1String("%1")) ? pergunta.arg(codigo) : pergunta,
                 QStringLiteral("Confirmação !"), mtConfirmation, mbYesNo, mbNo) == mrYes)
    return true;
  dados->Cancel();
  return false;
}

namespace {

// Every edit dialog the program opens by itself asks first, wherever it is opened from.
const bool kPerguntaAntes = [] {
  AddDialogGate([](QDialog& d) {
    auto* cad = dynamic_cast<TfrmPadraoCad*>(&d);
    return !cad || cad->ConfirmaAbertura();
  });
  return true;
}();

}  // namespace

void TfrmPadraoCad::AdicionaCampo(const QString& rotulo, QWidget* campo, int colunas) {
  const int linha = grdCampos->rowCount();
  auto* lbl = new QLabel(rotulo, this);
  // A field made of a panel (a code and its name beside it) takes no focus itself, and Qt
  // gives a caption's letter to nothing then: the panel's first field takes it.
  QWidget* alvo = campo->focusPolicy() & Qt::TabFocus ? campo : PrimeiroCampo(campo, false);
  lbl->setBuddy(alvo ? alvo : campo);
  grdCampos->addWidget(lbl, linha, 0);
  grdCampos->addWidget(campo, linha, 1, 1, colunas);
}

// ---- showing ------------------------------------------------------------------------------

void TfrmPadraoCad::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (frmTorvik && !parentWidget()) {
    const QRect r = frmTorvik->geometry();
    move(r.center() - rect().center());
  }
  ExecutaProtegido([this] { FormShow(); });
  // The code label's letter is the base form's; a derived form's button or page may use it.
  if (!letrasConferidas_) DesfazLetrasRepetidas(this);
  letrasConferidas_ = true;
}

void TfrmPadraoCad::FormShow() {
  AssociaDataSource(this);
  dbedtCodigo->SetDataSource(DataSourceAtual);
  AtualizaModo();
  FocaPrimeiroCampo();
}

void TfrmPadraoCad::AtualizaModo() {
  const TDataSetState estado = EstadoAtual();
  if (estado == dsEdit)
    stbPainel0->setText(QStringLiteral("Modo : Alteração"));
  else if (estado == dsInsert)
    stbPainel0->setText(QStringLiteral("Modo : Inclusão"));
  dbedtCodigo->setEnabled(estado == dsInsert && !AbertoDeOutroForm);
}

void TfrmPadraoCad::FocaPrimeiroCampo() {
  QWidget* alvo = dbedtCodigo->isEnabled() ? static_cast<QWidget*>(dbedtCodigo) : dbedtNome;
  if (alvo->isEnabled() && alvo->isVisible()) alvo->setFocus(Qt::OtherFocusReason);
}

void TfrmPadraoCad::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // The dialog's hints are its own: the main window shows none while it is active.
  if (event->type() == QEvent::ActivationChange && frmTorvik && isActiveWindow())
    frmTorvik->ShowHint(QString());
}

// ---- code ----------------------------------------------------------------------------------

void TfrmPadraoCad::dbedtCodigoButtonClick() {
  if (ConsultaCodigo.isEmpty()) return;
  const QString codigo = ConsultaCodigoF2(ConsultaCodigo, dbedtCodigo, ConsultaGeral, false);
  if (codigo != dbedtCodigo->Text() && EstadoAtual() == dsInsert) {
    dbedtCodigo->SetText(codigo);
    dbedtCodigo->SetModified(true);
  }
}

bool TfrmPadraoCad::FocoIndoParaBotao() const {
  QWidget* foco = TCustomComboEdit::Target();
  return foco == bbtnOk || foco == bbtnCancela;
}

bool TfrmPadraoCad::dbedtCodigoExit() {
  const TDataSetState estado = EstadoAtual();
  // The focus moves once the current move has finished.
  auto focaNome = [this] { QTimer::singleShot(0, dbedtNome, [n = dbedtNome] { n->setFocus(); }); };
  if (estado == dsEdit) {
    focaNome();
    return true;
  }
  if (estado != dsInsert) return true;
  bool fica = false;
  if (!ConsultaCodigo.isEmpty() && !FocoIndoParaBotao())
    ConsultaCodigoF2(ConsultaCodigo, dbedtCodigo, ConsultaGeral, true, &fica,
                     PerguntaCodigoExistente);
  if (fica) return false;
  if (EstadoAtual() == dsEdit) {  // the user chose to edit the existing record
    AtualizaModo();
    focaNome();
    return true;
  }
  const QString codigo = TiraMascara(dbedtCodigo->Text()).trimmed();
  if (codigo.isEmpty() && TCustomComboEdit::Target() != bbtnCancela) return false;
  return true;
}

// ---- OK and closing ------------------------------------------------------------------------

void TfrmPadraoCad::bbtnOkClick() {
  TDataSet* dados = DadosAtuais();
  if (!dados) return;
  dados->UpdateRecord();  // what the focused edit still holds
  // A new record without its code would be unreachable by code afterwards.
  if (dados->State() == dsInsert && dbedtCodigo->isEnabled() && dbedtCodigo->GetField() &&
      TiraMascara(dbedtCodigo->GetField()->AsString()).trimmed().isEmpty()) {
    MessageDlg(QStringLiteral("Informe o código."), QStringLiteral("Atenção !"), mtWarning, mbOK);
    dbedtCodigo->setFocus(Qt::OtherFocusReason);
    return;
  }
  // OK by its letter, or a click after a refusal, left no field: their checks run again, and
  // a typed code that turned into an edit of the existing record shows it first.
  const TDataSetState antes = dados->State();
  if (!TCustomComboEdit::CheckFields(this) || dados->State() != antes) return;
  if (!VerificaRegistro()) return;
  const bool inserindo = dados->State() == dsInsert;
  if (!GravaRegistro(*dados)) return;
  if (!inserindo || AbertoDeOutroForm) {
    accept();
    return;
  }
  // Registers are typed one after another until the user cancels.
  dados->Insert();
  NovoRegistro();
  AtualizaModo();
  dbedtCodigo->setFocus(Qt::OtherFocusReason);
}

bool TfrmPadraoCad::GravaRegistro(TDataSet& dados) {
  dados.Post();
  return true;
}

bool TfrmPadraoCad::FormCloseQuery() {
  if (EstadoAtual() != dsInsert) return true;
  // Sim throws the typed record away: the default is Não, and the user goes on where he was.
  QPointer<QWidget> foco = QApplication::focusWidget();
  if (MessageDlg(QStringLiteral("Deseja cancelar operação ?"), QStringLiteral("Confirmação !"),
                 mtConfirmation, mbYesNo, mbNo) == mrYes)
    return true;
  if (foco && foco->window() == this && foco->isVisible() && foco->isEnabled())
    foco->setFocus(Qt::OtherFocusReason);
  else
    FocaPrimeiroCampo();
  return false;
}

void TfrmPadraoCad::reject() {
  if (FormCloseQuery()) QDialog::reject();
}

void TfrmPadraoCad::done(int resultado) {
  ExecutaProtegido([] {
    if (TDataSet* d = DadosAtuais())
      if (d->State() == dsInsert || d->State() == dsEdit) d->Cancel();
  });
  RetornoPesquisa.clear();
  QDialog::done(resultado);
}
