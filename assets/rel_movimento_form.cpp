// TfrmBensMov: the options of the asset movement report.
#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include "assets/rel_movimento.h"
#include "assets/tabelas.h"
#include "core/empresaativa.h"
#include "core/funcoes.h"
#include "core/relatorios.h"
#include "core/zrtable.h"
#include "janelas/padroes.h"
#include "platform/report/report.h"
#include "platform/ui/message_service.h"
#include "registers/editsaida.h"
#include "uikit/dateedit.h"
#include "uikit/mnemonicos.h"

using namespace relativo;
using namespace platform::ui;

TfrmBensMov::TfrmBensMov(QWidget* parent)
    : TfrmRelAtivoBase(QStringLiteral("REL. MOVIMENTAÇÃO DE BENS"), parent) {
  setObjectName(QStringLiteral("TfrmBensMov"));
  auto* l = new QVBoxLayout(areaOpcoes);
  l->setContentsMargins(0, 0, 0, 0);
  auto* grupo = new QGroupBox(QStringLiteral("Opções"), areaOpcoes);
  auto* g = new QGridLayout(grupo);
  cbBensAquis =
      NovaCaixa(grupo, QStringLiteral("cbBensAquis"), QStringLiteral("Bens de &aquisição"), true);
  cbDepreciacaoe =
      NovaCaixa(grupo, QStringLiteral("cbDepreciacaoe"), QStringLiteral("De&preciações"), true);
  cbBaixaBens =
      NovaCaixa(grupo, QStringLiteral("cbBaixaBens"), QStringLiteral("&Baixas de bens"), true);
  // The dates' checks are the kit's exit refusals: the key or click that left a bad date does
  // nothing more, and one box tells it.
  auto* inicio = new TEditComSaida<TDateEdit>(grupo);
  inicio->Saida = [this] { return edtDataInicioExit(); };
  edtDataInicio = inicio;
  edtDataInicio->setObjectName(QStringLiteral("edtDataInicio"));
  auto* fim = new TEditComSaida<TDateEdit>(grupo);
  fim->Saida = [this] { return edtDataFinalExit(); };
  edtDataFinal = fim;
  edtDataFinal->setObjectName(QStringLiteral("edtDataFinal"));
  g->addWidget(cbBensAquis, 0, 0);
  g->addWidget(cbDepreciacaoe, 1, 0);
  g->addWidget(cbBaixaBens, 2, 0);
  g->addWidget(NovoRotulo(QStringLiteral("Data &inicial"), edtDataInicio, grupo), 0, 1);
  g->addWidget(edtDataInicio, 0, 2);
  g->addWidget(NovoRotulo(QStringLiteral("Data &final"), edtDataFinal, grupo), 1, 1);
  g->addWidget(edtDataFinal, 1, 2);
  l->addWidget(grupo);
  for (QWidget* w : grupo->findChildren<QWidget*>()) w->installEventFilter(this);

  // FormCreate: the active company's register and year.
  if (!EmpresaAtual.isEmpty()) AbreBens(tabBens(), EmpresaAtual, AnoAtual);
  const int ano = AnoAtual.toInt();
  if (ano > 0) {
    edtDataInicio->SetDate(QDate(ano, 1, 1));
    edtDataFinal->SetDate(QDate(ano, 12, 31));
  }
  connect(bbtnOK, &QPushButton::clicked, this, [this] { bbtnOKClick(); });
  // The dates' letters are the interval's ("&Inicial", "&Final") once it is chosen.
  DesfazLetrasRepetidas(this);
}

TfrmBensMov::~TfrmBensMov() = default;

// A date counts as bad when it is empty or no date; not checked on the way to Cancel.
bool TfrmBensMov::ConfereData(TDateEdit* edit, bool foca) {
  if (focusWidget() == bbtnCancela) return true;
  if (edit->GetDate().isValid() && DataValida(edit->text())) return true;
  MessageDlg(QStringLiteral("Data inválida!"), QStringLiteral("ATENÇÃO !"), mtWarning, mbOK);
  if (foca) edit->setFocus();
  return false;
}

bool TfrmBensMov::edtDataInicioExit() {
  return ConfereData(edtDataInicio, false);
}

bool TfrmBensMov::edtDataFinalExit() {
  return ConfereData(edtDataFinal, false);
}

TOpcoesMovimentoBens TfrmBensMov::Opcoes() const {
  TOpcoesMovimentoBens o;
  LeEscopo(o);
  o.inicio = edtDataInicio->GetDate();
  o.fim = edtDataFinal->GetDate();
  o.aquisicoes = cbBensAquis->isChecked();
  o.depreciacoes = cbDepreciacaoe->isChecked();
  o.baixas = cbBaixaBens->isChecked();
  return o;
}

void TfrmBensMov::bbtnOKClick() {
  if (rodando_) return;
  // A second click (a key pressed while the preview shows) finds the run going.
  const QScopedValueRollback<bool> execucao(rodando_, true);
  if (!ConfereData(edtDataInicio) || !ConfereData(edtDataFinal)) return;
  const TOpcoesMovimentoBens o = Opcoes();
  // Only a chosen interval has keys to compare; typed keys under "To&dos" play no part.
  if (o.intervalo && o.Invertido()) {
    MessageDlg(QStringLiteral("Intervalo de baixas invalido. Verifique !"), QStringLiteral("Atenção !"),
               mtInformation, mbOK);
    return;
  }
  TBotaoAguarde aguarde(bbtnOK);
  TrelBensMovRel rel;
  if (!rel.Abre(o)) return;
  rel.MascaraConta = MascaraEdicao();
  rel.DefineCabecalho(LinhaEmpresa(), LinhaDocumentosEmpresa(), AnoRelAtivo);
  // Nothing to show opens no preview: the message comes instead.
  if (rel.TemMovimento()) {
    ProcessaPreviewCondensado(rel.Relatorio());
    return;
  }
  MessageDlg(QStringLiteral("Não há bens/movimentações com as opções escolhidas"), QStringLiteral("Atenção!"),
             mtInformation, mbOK);
}
