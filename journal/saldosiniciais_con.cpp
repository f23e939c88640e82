// The initial-balance window: the chart of the copied company and year with each account's
// opening balance, the search by code or name, "&Alterar" and "Recalcular Saldos".
#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>

#include "core/campos.h"
#include "core/excecoes.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "janelas/consultaf2.h"
#include "janelas/padroes.h"
#include "janelas/painelprocura.h"
#include "janelas/tempo.h"
#include "journal/saldosiniciais.h"
#include "journal/saldosiniciais_dados.h"
#include "platform/ui/message_service.h"
#include "registers/plano.h"
#include "uikit/kitdbgrid.h"
#include "uikit/kitlocale.h"
#include "uikit/kitmaskedits.h"

using namespace platform::ui;

namespace {

}  // namespace

TfrmSaldosIniciaisCon::TfrmSaldosIniciaisCon(QWidget* parent) : TfrmPadraoManut(parent) {
  setObjectName(QStringLiteral("frmSaldosIniciaisCon"));
  contexto_ = TContextoPlano::DaEmpresaAtiva();
  tabSC = new TZrTable(this);
  tabSC->SetName(QStringLiteral("tabSC"));
  CriaComandos();
  resize(700, 460);
  if (!AbreTabela(QStringLiteral("CGPC"), contexto_.Empresa, contexto_.Ano)) return;
  AbreTabelas();
  AdicionaColuna(QStringLiteral("CODIGO"), QStringLiteral("Conta"), 150);
  AdicionaColuna(QStringLiteral("NOME"), QStringLiteral("Descrição"), 245);
  AdicionaColuna(QStringLiteral("REDUZIDO"), QStringLiteral("Cod. Red."), 60);
  AdicionaColuna(QStringLiteral("TIPO"), QStringLiteral("Tipo"), 55);
  AdicionaColuna(QStringLiteral("SALDO"), QStringLiteral("Saldo"), 80);
}

TfrmSaldosIniciaisCon::~TfrmSaldosIniciaisCon() {
  kitdbgrdConsulta->SetDataSource(nullptr);
  tab->OnCalcFields = nullptr;
  FechaTabelas(this);
  delete tabSC;
}

void TfrmSaldosIniciaisCon::CriaComandos() {
  for (QAction* a : {mnuIncluir, mnuExcluir, mnuRelatorio}) {
    a->setVisible(false);
    a->setEnabled(false);
  }
  PageControl->setTabVisible(PageControl->indexOf(shtRelatorio), false);
  mnuAlterar->setToolTip(QStringLiteral("Adicionar Saldo<Enter>"));
  mnuAlterar->setStatusTip(QStringLiteral("Adiciona Saldo à conta selecionada."));
  // The S key alone, as the users have always pressed it.
  mnuReCalc = NovaAcao(this, "mnuReCalc", QStringLiteral("Recalcular Saldos"), Qt::Key_S,
                       QStringLiteral("Recalcular saldo das contas sintéticas <Ctrl+S>|Zera as "
                                      "contas sintéticas e recalcula os saldos iniciais."));
  ppmnuConsulta->insertSeparator(mnuSair);
  ppmnuConsulta->insertAction(mnuSair, mnuReCalc);
  TlBar->insertAction(mnuSair, mnuReCalc);
  kitdbgrdConsulta->addAction(mnuReCalc);
  connect(mnuReCalc, &QAction::triggered, this,
          [this] { ExecutaProtegido([this] { mnuReCalcClick(); }); });
  // The search replaces the panel's own handling: typing does not move the grid, and Enter
  // looks the whole key up.
  medtProc->OnChange = nullptr;
  medtProc->installEventFilter(this);
  connect(rbtnCodigo, &QRadioButton::clicked, this,
          [this] { ExecutaProtegido([this] { rbtnCodigoClickSI(); }); });
  connect(rbtnDesc, &QRadioButton::clicked, this,
          [this] { ExecutaProtegido([this] { rbtnDescClickSI(); }); });
}

void TfrmSaldosIniciaisCon::AbreTabelas() {
  ExecutaProtegido([this] {
    AbreArquivo(*tabSC, QStringLiteral("CGSC"), contexto_.Empresa, contexto_.Ano, {}, false, false,
                true);
    tab->Close();
    tab->CreateField(ftString, QStringLiteral("REDUZIDO"), 10, fkCalculated);
    tab->CreateField(ftFloat, QStringLiteral("SALDO"), 0, fkCalculated);
    tab->OnCalcFields = [this](TDataSet& d) { CalculaConta(d); };
    tab->Open();
    tab->SetIndexName(QStringLiteral("CGPCA"));
    TField* codigo = tab->FieldByName(QStringLiteral("CODIGO"));
    codigo->SetEditMask(contexto_.Mascara);
    codigo->OnGetText = [this](TField& f, QString& t, bool exibe) {
      t = f.AsString().trimmed();
      if (exibe && !t.isEmpty()) t = contexto_.Formata(t);
    };
    tab->FieldByName(QStringLiteral("TIPO"))->OnGetText = [](TField& f, QString& t, bool) {
      t = TextoTipoConta(f.AsString().trimmed());
    };
    tab->FieldByName(QStringLiteral("SALDO"))->OnGetText = [](TField& f, QString& t, bool) {
      const double v = f.IsNull() ? 0.0 : f.AsFloat();
      t = v != 0 ? KitFormatFloat(QStringLiteral("#,##0.00;(#,##0.00)"), v)
                 : QStringLiteral("0,00");
    };
    tab->First();
  });
}

void TfrmSaldosIniciaisCon::CalculaConta(TDataSet& d) {
  const QString acesso = TextoCampo(d, "ACESSO");
  const QString auxiliar = TextoCampo(d, "AUXILIAR");
  QString reduzido;
  if (!acesso.isEmpty()) reduzido = auxiliar.isEmpty() ? acesso : acesso + '.' + auxiliar;
  d.FieldByName(QStringLiteral("REDUZIDO"))->SetAsString(reduzido);
  const double saldo = tabSC->Active() && tabSC->State() == dsBrowse
                           ? SaldoInicialConta(*tabSC, TextoCampo(d, "CODIGO"))
                           : 0.0;
  d.FieldByName(QStringLiteral("SALDO"))->SetAsFloat(saldo);
}

void TfrmSaldosIniciaisCon::showEvent(QShowEvent* event) {
  TfrmPadraoManut::showEvent(event);
  setWindowTitle(QStringLiteral("Saldos Iniciais: ") + contexto_.Empresa + QStringLiteral(" - ") +
                 contexto_.NomeEmpresa);
}

// ---- commands ------------------------------------------------------------------------------

void TfrmSaldosIniciaisCon::mnuAlterarClick() {
  if (!tab->Active() || tab->IsEmpty()) return;
  if (TextoCampo(*tab, "TIPO") != QLatin1String("A")) {
    MessageDlg(QStringLiteral("Os Saldos só podem ser incluídos em contas Analíticas."),
               QStringLiteral("Atenção!"), mtInformation, mbOK);
    return;
  }
  QPointer<TfrmSaldosIniciaisCon> vivo(this);
  {
    TfrmSaldosIniciaisCad dlg(this);
    dlg.medtConta->SetText(TextoCampo(*tab, "CODIGO"));
    dlg.Pronto();
    ExecDialog(dlg);
  }
  if (!vivo || !tab->Active()) return;
  tab->Refresh();  // the grid shows the new balances
  kitdbgrdConsulta->setFocus(Qt::OtherFocusReason);
}

void TfrmSaldosIniciaisCon::mnuReCalcClick() {
  if (!tabSC->Active() || !tab->Active()) return;
  try {
    TTempoAberto tempo(QStringLiteral("Recalculando saldos iniciais..."), 1);
    RecalculaSaldosIniciais(*tabSC, contexto_, [&tempo](int feitos, int total) {
      if (!tempo.get()) return;
      if (feitos == 0)
        tempo->DefineMaximo(total);
      else
        tempo->Avanca();
    });
  } catch (const ESaldoInicial& e) {
    tab->Refresh();
    MessageDlg(e.Mensagem(), QStringLiteral("Atenção !"), mtError, mbOK);
    return;
  }
  tab->Refresh();
}

// ---- search --------------------------------------------------------------------------------

void TfrmSaldosIniciaisCon::rbtnCodigoClickSI() {
  if (!tab->Active()) return;
  tab->SetIndexName(QStringLiteral("CGPCA"));
  medtProc->SetText(QString());
  medtProc->SetEditMask(contexto_.Mascara);
  const int largura =
      contexto_.Mascara.isEmpty() ? kMaxDigitosConta : LarguraMascara(contexto_.Mascara);
  medtProc->setFixedWidth(9 * largura);
  lblInforma->clear();
  medtProc->setFocus(Qt::OtherFocusReason);
}

void TfrmSaldosIniciaisCon::rbtnDescClickSI() {
  if (!tab->Active()) return;
  tab->SetIndexName(QStringLiteral("CGPCB"));
  medtProc->SetText(QString());
  medtProc->SetEditMask(QString());
  medtProc->SetMaxLength(30);
  medtProc->setFixedWidth(200);
  lblInforma->clear();
  medtProc->setFocus(Qt::OtherFocusReason);
}

bool TfrmSaldosIniciaisCon::medtProcEnterSI() {
  if (!tab->Active() || !medtProc->isEnabled()) return false;
  // A code is looked up as the chart stores it: typed short it is still its account.
  const QString chave =
      rbtnCodigo->isChecked()
          ? NormalizaCodigoDigitado(medtProc->displayText(), contexto_).codigo.trimmed()
          : medtProc->Text().trimmed();
  const bool achou = !chave.isEmpty() && tab->LocalizaChave({chave});
  lblInforma->setText(achou ? QStringLiteral("Encontrado") : QStringLiteral("Não Encontrado"));
  if (achou) kitdbgrdConsulta->setFocus(Qt::OtherFocusReason);
  return achou;
}

bool TfrmSaldosIniciaisCon::eventFilter(QObject* watched, QEvent* event) {
  if (watched == medtProc && event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
        k->modifiers() == Qt::NoModifier) {
      ExecutaProtegido([this] { medtProcEnterSI(); });
      return true;
    }
  }
  return TfrmPadraoManut::eventFilter(watched, event);
}
