#include "journal/consultamov_cad.h"

#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

#include "core/campos.h"
#include "core/excecoes.h"
#include "core/relatorios.h"
#include "core/zrtable.h"
#include "janelas/mainwindow.h"
#include "janelas/padroes.h"
#include "janelas/pesquisa.h"
#include "journal/consultamov_grafico.h"
#include "journal/consultamov_rel.h"
#include "journal/lancamentos_form.h"
#include "journal/mescontabil.h"
#include "journal/tabelas.h"
#include "platform/report/report.h"
#include "platform/ui/message_service.h"
#include "registers/plano.h"
#include "uikit/comboedit.h"

namespace {

// As a child of the main window's workspace when there is one, else a window of its own
// owned by the opener; either way it goes when its opener goes.
void MostraFilha(QDialog* janela, QWidget* dono) {
  janela->setAttribute(Qt::WA_DeleteOnClose);
  QMdiArea* area = frmTorvik ? frmTorvik->mdiArea : nullptr;
  if (!area) {
    janela->setWindowFlag(Qt::Window);
    janela->show();
    return;
  }
  QMdiSubWindow* sub = area->addSubWindow(janela);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  if (dono) QObject::connect(dono, &QObject::destroyed, sub, &QWidget::close);
  sub->show();
  area->setActiveSubWindow(sub);
}

}  // namespace

TfrmConsultaMovimentoCad::TfrmConsultaMovimentoCad(QWidget* dono, bool filha,
                                                   const QString& nomeEmpresa, const QString& ano,
                                                   const QString& empresa, TZrTable& plano,
                                                   const QString& conta, const QString& mascara)
    : QDialog(dono),
      empresa_(empresa),
      ano_(ano),
      nomeEmpresa_(nomeEmpresa),
      mascara_(mascara),
      plano_(plano),
      contexto_(std::make_unique<TContextoPlano>()),
      saldos_(std::make_unique<TZrTable>()),
      filha_(filha) {
  setObjectName(QStringLiteral("frmConsultaMovimentoCad"));
  setWindowTitle(QStringLiteral("Consulta de Movimentos"));
  if (!TContextoPlano::DaConfiguracao(empresa, ano, *contexto_)) contexto_.reset();
  AbreSaldos(*saldos_, empresa, ano);
  CarregaGruposConta(empresa, ano, grupos_);
  CriaControles();
  PreencheTitulos();
  LigaEventos();
  for (QAction* a : {mnuGrafico3D, mnuLegenda}) a->setChecked(true);
  for (QCheckBox* c : {chkGrafico3D, chkLegenda}) c->setChecked(true);
  chtMovimento->Define3D(true);
  chtMovimento->DefineLegenda(true);
  edtConta->SetEditMask(mascara);
  edtConta->SetText(conta);
  MostraConta();
  if (filha) MostraFilha(this, dono);
}

TfrmConsultaMovimentoCad::~TfrmConsultaMovimentoCad() = default;

void TfrmConsultaMovimentoCad::PreencheTitulos() {
  grdMovimento->setHorizontalHeaderLabels({QStringLiteral("Mês"), QStringLiteral("Mov. A Débito"),
                                           QStringLiteral("Mov. a Crédito"),
                                           QStringLiteral("Saldo das Contas")});
  for (int m = 0; m < 12; ++m) {
    grdMovimento->setItem(m, 0, new QTableWidgetItem(NomeMesConsulta(m + 1)));
    for (int c = 1; c < 4; ++c) {
      auto* item = new QTableWidgetItem;
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      grdMovimento->setItem(m, c, item);
    }
  }
}

QString TfrmConsultaMovimentoCad::CodigoDigitado() const {
  QString texto;
  for (QChar ch : edtConta->displayText())
    if (ch.isDigit() || ch == QLatin1Char(' ')) texto += ch;
  if (texto.trimmed().isEmpty()) return {};
  if (!contexto_) return texto.remove(QLatin1Char(' '));
  return NormalizaCodigoDigitado(texto, *contexto_).codigo;
}

bool TfrmConsultaMovimentoCad::MostraConta() {
  const QString codigo = CodigoDigitado();
  if (codigo.isEmpty() || !plano_.Active() ||
      !LocalizaValor(plano_, QStringLiteral("CODIGO"), codigo))
    return false;
  conta_ = codigo;
  edtConta->SetText(codigo);
  contaMostrada_ = edtConta->displayText();
  lblDescricao->setText(TextoCampo(plano_, "NOME"));
  edtReduzido->setText(
      ReduzidoConsulta(TextoCampo(plano_, "ACESSO"), TextoCampo(plano_, "AUXILIAR")));
  movimento_ = saldos_->Active() ? MovimentoAnual(conta_, modo_, grupos_, *saldos_)
                                 : TMovimentoAnual{};
  Exibe();
  return true;
}

void TfrmConsultaMovimentoCad::Exibe() {
  lblSaldoIni->setText(TextoValorConsulta(movimento_.SaldoInicial));
  std::array<qint64, 12> saldos{};
  for (int m = 0; m < 12; ++m) {
    const TMesConsulta& v = movimento_.Meses[size_t(m)];
    grdMovimento->item(m, 1)->setText(TextoValorConsulta(v.Debito));
    grdMovimento->item(m, 2)->setText(TextoValorConsulta(v.Credito));
    grdMovimento->item(m, 3)->setText(TextoValorConsulta(v.Saldo));
    saldos[size_t(m)] = v.Saldo;
  }
  chtMovimento->Preenche(saldos);
}

void TfrmConsultaMovimentoCad::edtContaButtonClick() {
  PesquisaPlanoContas({edtConta}, {QStringLiteral("CODIGO")}, empresa_, ano_, QString(), false);
  MostraConta();
  edtConta->setFocus();
}

void TfrmConsultaMovimentoCad::VaiParaConta() {
  if (plano_.Eof()) plano_.Last();  // past the last account stays on the last
  if (plano_.IsEmpty()) return;
  edtConta->SetText(TextoCampo(plano_, "CODIGO"));
  MostraConta();
}

void TfrmConsultaMovimentoCad::spbAnteriorClick() {
  if (!plano_.Active()) return;
  plano_.Prior();
  VaiParaConta();
}

void TfrmConsultaMovimentoCad::spbProximaClick() {
  if (!plano_.Active()) return;
  plano_.Next();
  VaiParaConta();
}

void TfrmConsultaMovimentoCad::rgpEncerramentoClick(int modo) {
  modo_ = modo == kModoConsolidado ? kModoConsolidado : kModoNormal;
  (modo_ == kModoNormal ? rbtnNormal : rbtnConsolidado)->setChecked(true);
  if (!conta_.isEmpty()) {
    edtConta->SetText(conta_);
    MostraConta();
  }
}

void TfrmConsultaMovimentoCad::DefineEstilo(int estilo) {
  chtMovimento->DefineEstilo(estilo);
  const int e = chtMovimento->Estilo();
  rbtnBarras->setChecked(e == egBarras);
  rbtnPizza->setChecked(e == egPizza);
  rbtnLinhas->setChecked(e == egLinhas);
  rbtnPontos->setChecked(e == egPontos);
  mnuBarras->setChecked(e == egBarras);
  mnuPizza->setChecked(e == egPizza);
  mnuLinhas->setChecked(e == egLinhas);
  mnuPontos->setChecked(e == egPontos);
  chtMovimento->Define3D(chkGrafico3D->isChecked());
}

void TfrmConsultaMovimentoCad::DefineGrafico3D(bool ligado) {
  chkGrafico3D->setChecked(ligado);
  mnuGrafico3D->setChecked(ligado);
  chtMovimento->Define3D(ligado);
}

void TfrmConsultaMovimentoCad::DefineLegenda(bool visivel) {
  chkLegenda->setChecked(visivel);
  mnuLegenda->setChecked(visivel);
  chtMovimento->DefineLegenda(visivel);
}

std::unique_ptr<TfrmConsultaMovimentoRel> TfrmConsultaMovimentoCad::CriaRelatorio() {
  TDadosConsultaRel d;
  d.empresa = empresa_;
  d.nomeEmpresa = nomeEmpresa_;
  // The account whose figures the window shows, not a code typed since and not accepted.
  d.conta = contaMostrada_;
  d.reduzido = edtReduzido->text();
  d.saldoInicial = lblSaldoIni->text();
  for (int m = 0; m < 12; ++m)
    for (int c = 0; c < 4; ++c) d.linhas[size_t(m)] << grdMovimento->item(m, c)->text();
  d.grafico = pgcConsulta->currentWidget() == tbsGrafico;
  d.estilo = chtMovimento->Estilo();
  d.tem3D = chkGrafico3D->isChecked();
  d.legenda = chkLegenda->isChecked();
  if (saldos_->Active() && !conta_.isEmpty()) {
    const TMovimentoAnual v = MovimentoAnual(conta_, modo_, grupos_, *saldos_);
    for (int m = 0; m < 12; ++m) d.saldos[size_t(m)] = v.Meses[size_t(m)].Saldo;
  }
  return std::make_unique<TfrmConsultaMovimentoRel>(std::move(d));
}

void TfrmConsultaMovimentoCad::bbtnImprimirClick() {
  if (conta_.isEmpty()) return;
  const auto rel = CriaRelatorio();
  const auto relatorio = rel->Relatorio();
  ProcessaPreview(*relatorio);
}

void TfrmConsultaMovimentoCad::Fecha() {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
    sub->close();
    return;
  }
  QDialog::reject();
  if (filha_) close();
}

void TfrmConsultaMovimentoCad::reject() {
  Fecha();
}

void TfrmConsultaMovimentoCad::closeEvent(QCloseEvent* event) {
  // Inside the workspace the frame's close (its box, "Fechar todas", OK, Sair) ends the
  // window; a dialog's own close would turn it into a rejection that closes the frame again,
  // and the nested close is refused.
  if (qobject_cast<QMdiSubWindow*>(parentWidget())) {
    event->accept();
    return;
  }
  QDialog::closeEvent(event);
}

void TfrmConsultaMovimentoCad::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (mostrada_) return;
  mostrada_ = true;
  pgcConsulta->setCurrentWidget(tbsGrade);
  chtMovimento->Define3D(chkGrafico3D->isChecked());
  grdMovimento->setFocus();
}

bool TfrmConsultaMovimentoCad::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edtConta && event->type() == QEvent::KeyPress) {
    const int tecla = static_cast<QKeyEvent*>(event)->key();
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
      ExecutaProtegido([this] {
        if (MostraConta() || CodigoDigitado().isEmpty()) return;
        platform::ui::MessageDlg(QStringLiteral("Conta não encontrada no plano de contas."),
                                 QStringLiteral("Atenção !"), platform::ui::mtWarning,
                                 platform::ui::mbOK);
        // The figures stay those of the account shown: so does the edit.
        if (!conta_.isEmpty()) edtConta->SetText(conta_);
        edtConta->setFocus();
      });
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void ConsultaMovimentoDoMes(QWidget* dono, TMesLancamentos& mes, const QString& conta) {
  const TContextoMes& c = mes.Contexto();
  TfrmConsultaMovimentoCad janela(dono, false, c.NomeEmpresa, c.Ano, c.Empresa, mes.Plano(), conta,
                                  c.Mascara);
  platform::ui::ExecDialog(janela);
}

void InstalaConsultaMovimento() {
  DefineConsultaMovimento(ConsultaMovimentoDoMes);
}
