// The initial-balance dialog: one analytic account's opening balance, typed and carried to its
// superior accounts on OK.
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "core/campos.h"
#include "core/excecoes.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "janelas/consultaf2.h"
#include "janelas/padroes.h"
#include "janelas/pesquisa.h"
#include "journal/saldosiniciais.h"
#include "journal/saldosiniciais_dados.h"
#include "platform/ui/message_service.h"
#include "registers/plano.h"
#include "uikit/calcedit.h"
#include "uikit/comboedit.h"
#include "uikit/kitmaskedits.h"
#include "uikit/spinedit.h"

using namespace platform::ui;

namespace {

void SaldosIniAviso(const QString& texto, const QString& titulo) {
  MessageDlg(texto, titulo, mtInformation, mbOK);
}

}  // namespace

TfrmSaldosIniciaisCad::TfrmSaldosIniciaisCad(TfrmSaldosIniciaisCon* janela)
    : TfrmPadraoCad(janela), janela_(janela) {
  setObjectName(QStringLiteral("frmSaldosIniciaisCad"));
  setWindowTitle(QStringLiteral("Cadastro de Saldos Iniciais"));
  for (QWidget* w : {static_cast<QWidget*>(dbedtCodigo), static_cast<QWidget*>(dbedtNome),
                     static_cast<QWidget*>(lblCodigo), static_cast<QWidget*>(lblNome)}) {
    w->hide();
    w->setEnabled(false);
  }
  medtConta = new TComboEdit(this);
  medtConta->setObjectName(QStringLiteral("medtConta"));
  medtConta->SetEditMask(janela->Contexto().Mascara);
  medtConta->ClickKey = VK_F2;
  medtConta->SetButtonHint(
      QStringLiteral("Consulta rápida - [F2]|Consulta registros já cadastrados."));
  SpinContas = new TKitSpinButton(this);
  SpinContas->setObjectName(QStringLiteral("SpinContas"));
  SpinContas->SetHint(QStringLiteral("Movimentar-se entre contas..."));
  SpinContas->setFixedSize(20, 22);
  auto* linhaConta = new QWidget(this);
  auto* l = new QHBoxLayout(linhaConta);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(medtConta, 1);
  l->addWidget(SpinContas);
  AdicionaCampo(QStringLiteral("Có&digo da Conta"), linhaConta);
  lblNomeConta = new QLabel(this);
  lblNomeConta->setObjectName(QStringLiteral("lblNomeConta"));
  lblNomeConta->setMinimumWidth(300);
  grdCampos->addWidget(lblNomeConta, grdCampos->rowCount(), 1, 1, 2);
  medtSaldo = new TCurrencyEdit(this);
  medtSaldo->setObjectName(QStringLiteral("medtSaldo"));
  medtSaldo->SetDisplayFormat(QStringLiteral(" ,0.00;- ,0.00"));
  medtSaldo->SetZeroEmpty(false);
  medtSaldo->installEventFilter(this);
  AdicionaCampo(QStringLiteral("&Saldo Inicial"), medtSaldo);
  stbPainel0->setText(QStringLiteral("Modo : Alteração"));
  stbPainel1->setText(QStringLiteral("Mensagem : Atualização de saldo"));
  // OK is this dialog's own: the base's posts a record of DataSourceAtual.
  bbtnOk->disconnect();
  connect(bbtnOk, &QPushButton::clicked, this,
          [this] { ExecutaProtegido([this] { bbtnOkClickSI(); }); });
  SpinContas->OnTopClick = [this] { ExecutaProtegido([this] { SpinContasUpClick(); }); };
  SpinContas->OnBottomClick = [this] { ExecutaProtegido([this] { SpinContasDownClick(); }); };
  medtConta->OnChange = [this] { ExecutaProtegido([this] { medtContaChange(); }); };
  medtConta->OnButtonClick = [this] { ExecutaProtegido([this] { medtContaButtonClick(); }); };
  tabSuperiores_ = std::make_unique<TZrTable>();
}

TfrmSaldosIniciaisCad::~TfrmSaldosIniciaisCad() = default;

void TfrmSaldosIniciaisCad::showEvent(QShowEvent* event) {
  // Not the base's show: this dialog edits no record of DataSourceAtual.
  QDialog::showEvent(event);
  if (!janela_) return;
  TZrTable* tab = janela_->tab;
  anterior_ = tab->FieldByName(QStringLiteral("SALDO"))->AsFloat();
  lblNomeConta->setText(TextoCampo(*tab, "NOME"));
  medtSaldo->SetValue(anterior_);
  medtSaldo->setFocus(Qt::OtherFocusReason);
}

// ---- reaching an account -------------------------------------------------------------------

void TfrmSaldosIniciaisCad::ChegaNaConta() {
  TZrTable* tab = janela_->tab;
  lblNomeConta->setText(TextoCampo(*tab, "NOME"));
  const TField* saldo = tab->FieldByName(QStringLiteral("SALDO"));
  anterior_ = saldo->IsNull() ? 0.0 : saldo->AsFloat();
  if (anterior_ != 0) {
    medtSaldo->SetValue(anterior_);
  } else {
    medtSaldo->Clear();
    anterior_ = 0;
  }
}

void TfrmSaldosIniciaisCad::MostraContaAtual() {
  TZrTable* tab = janela_->tab;
  const bool pronto = pronto_;
  pronto_ = false;  // the code shown is no typed account
  medtConta->SetText(TextoCampo(*tab, "CODIGO"));
  pronto_ = pronto;
  medtSaldo->setEnabled(TextoCampo(*tab, "TIPO") == QLatin1String("A"));
  ChegaNaConta();
}

void TfrmSaldosIniciaisCad::SpinContasUpClick() {
  if (!janela_) return;
  TZrTable* tab = janela_->tab;
  tab->Prior();
  if (tab->Bof()) {
    SaldosIniAviso(QStringLiteral("A conta atual é a Primeira deste Plano."),
                   QStringLiteral("Atenção!"));
    return;
  }
  MostraContaAtual();
}

void TfrmSaldosIniciaisCad::SpinContasDownClick() {
  if (!janela_) return;
  TZrTable* tab = janela_->tab;
  tab->Next();
  if (tab->Eof()) {
    SaldosIniAviso(QStringLiteral("A conta atual é a ultima deste Plano."),
                   QStringLiteral("Atenção!"));
    return;
  }
  MostraContaAtual();
}

void TfrmSaldosIniciaisCad::medtContaChange() {
  if (!pronto_ || !janela_) return;
  TZrTable* tab = janela_->tab;
  // As the entry form reads a typed account; by code whatever order the grid shows.
  const QString codigo =
      NormalizaCodigoDigitado(medtConta->displayText(), janela_->Contexto()).codigo.trimmed();
  if (codigo.isEmpty() || !LocalizaValor(*tab, QStringLiteral("CODIGO"), codigo)) {
    medtSaldo->setEnabled(false);
    return;
  }
  medtSaldo->setEnabled(TextoCampo(*tab, "TIPO") == QLatin1String("A"));
  ChegaNaConta();
}

void TfrmSaldosIniciaisCad::medtContaButtonClick() {
  if (!janela_) return;
  const TContextoPlano& c = janela_->Contexto();
  PesquisaPlanoContas({medtConta}, {QStringLiteral("codigo")}, c.Empresa, c.Ano,
                      QStringLiteral("TIPO = 'A'"));
}

bool TfrmSaldosIniciaisCad::eventFilter(QObject* watched, QEvent* event) {
  if (watched == medtSaldo && event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    if (k->key() == Qt::Key_Up && k->modifiers() == Qt::NoModifier) {
      medtConta->setFocus(Qt::OtherFocusReason);
      return true;
    }
    if (k->key() == Qt::Key_Down && k->modifiers() == Qt::NoModifier) {
      bbtnOk->setFocus(Qt::OtherFocusReason);
      return true;
    }
  }
  return TfrmPadraoCad::eventFilter(watched, event);
}

// ---- OK ------------------------------------------------------------------------------------

void TfrmSaldosIniciaisCad::FechaJanela() {
  // The window closes once this dialog has returned from its modal loop.
  QTimer::singleShot(0, janela_, [j = janela_] {
    if (j) j->Fecha();
  });
  reject();
}

void TfrmSaldosIniciaisCad::bbtnOkClickSI() {
  if (!janela_) return;
  TZrTable* tab = janela_->tab;
  const TContextoPlano& c = janela_->Contexto();
  const QString conta = TextoCampo(*tab, "CODIGO");
  tab->Refresh();
  if (!LocalizaValor(*tab, QStringLiteral("CODIGO"), conta)) {
    janela_->hide();
    SaldosIniAviso(QStringLiteral("Esta conta foi apagada por outro usuário, saldo não poderá ser "
                                  "implantado."),
                   QStringLiteral("Atenção !"));
    FechaJanela();
    return;
  }
  if (medtSaldo->Text().trimmed().isEmpty()) {
    SaldosIniAviso(QStringLiteral("O campo saldo não foi preenchido!"),
                   QStringLiteral("Atenção !"));
    medtSaldo->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (!tabSuperiores_->Active() &&
      !AbreArquivo(*tabSuperiores_, QStringLiteral("CGSC"), c.Empresa, c.Ano, {}, false, false,
                   true))
    return;
  try {
    GravaSaldoInicial(*janela_->tabSC, *tabSuperiores_, c, conta, medtSaldo->Value());
  } catch (const ESaldoInicial& e) {
    MessageDlg(e.Mensagem(), QStringLiteral("Atenção !"), mtError, mbOK);
    return;  // the dialog stays open: nothing was written
  }
  accept();
}
