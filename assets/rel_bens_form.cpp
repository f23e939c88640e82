// TfrmBensDadosRel: the register listing for any company of the register at one of its
// balance dates, filtered by the assets' situation at that date.
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QShowEvent>

#include "assets/rel_bens.h"
#include "assets/tabelas.h"
#include "core/relatorios.h"
#include "core/zrtable.h"
#include "platform/report/report.h"
#include "platform/ui/message_service.h"
#include "uikit/comboedit.h"
#include "uikit/kitmaskedits.h"

using namespace relativo;
using namespace platform::ui;

QString EmpresaBensRel, AnoBensRel, MascaraBensRel;

QList<QDate> DatasBalancoBens(const QString& empresa, const QString& ano) {
  QList<QDate> datas;
  bool ok = false;
  const int a = ano.toInt(&ok);
  if (empresa.isEmpty() || !ok) return datas;
  datas << QDate(a - 1, 12, 31);
  TZrTable saldos;
  if (!AbreSaldosBens(saldos, empresa, ano)) return datas;
  saldos.SetIndexName(QString::fromLatin1(CGAS::TagC));
  for (int m = 1; m <= 12; ++m) {
    const QDate primeiro(a, m, 1);
    saldos.SetRange({QString::fromLatin1(CGAS::FlagDepreciacao), primeiro},
                    {QString::fromLatin1(CGAS::FlagDepreciacao), primeiro.addMonths(1).addDays(-1)});
    saldos.First();
    if (!saldos.Eof()) datas << saldos.FieldByName(QString::fromLatin1(CGAS::DATA))->AsDate();
  }
  saldos.Close();
  return datas;
}

TfrmBensDadosRel::TfrmBensDadosRel(QWidget* parent)
    : TfrmRelAtivoBase(QStringLiteral("BENS E CONTROLE PATRIMONIAL"), parent) {
  setObjectName(QStringLiteral("TfrmBensDadosRel"));
  rdtodos->setObjectName(QStringLiteral("rbAll"));
  rbIntervalo->setObjectName(QStringLiteral("rbSelect"));
  meNumInicial->setObjectName(QStringLiteral("medtBemIni"));
  meNumFinal->setObjectName(QStringLiteral("medtBemFim"));
  FimExigeInicio = false;

  auto* f = new QFormLayout(areaOpcoes);
  f->setContentsMargins(0, 0, 0, 0);
  auto combo = [this](const char* nome, const QStringList& itens) {
    auto* c = new QComboBox(areaOpcoes);
    c->setObjectName(QString::fromLatin1(nome));
    c->addItems(itens);
    c->installEventFilter(this);
    return c;
  };
  cbTpBem = combo("cbTpBem", {QStringLiteral("Ativo"), QStringLiteral("Patrimônio")});
  cbSitBem = combo("cbSitBem", {QStringLiteral("Aquisição"), QStringLiteral("Cadastro")});
  cbSitBem->setCurrentIndex(1);
  cbOrdem = combo("cbOrdem", {QStringLiteral("Conta"), QStringLiteral("Nº Bem")});
  cbTpRelat = combo("cbTpRelat", {QStringLiteral("Analítico"), QStringLiteral("Sintético")});
  cbBalanco = combo("cbBalanco", {});
  lblSitBem = new QLabel(QStringLiteral("Sit&uação do Bem"), areaOpcoes);
  lblTpRelat = new QLabel(QStringLiteral("Tipo do &Relatório"), areaOpcoes);
  lblBalanco = new QLabel(QStringLiteral("Data de balanço (depreciação):"), areaOpcoes);
  auto* lblTpBem = new QLabel(QStringLiteral("&Tipo do Bem "), areaOpcoes);
  auto* lblOrdem = new QLabel(QStringLiteral("Orde&m"), areaOpcoes);
  lblTpBem->setBuddy(cbTpBem);
  lblSitBem->setBuddy(cbSitBem);
  lblOrdem->setBuddy(cbOrdem);
  lblTpRelat->setBuddy(cbTpRelat);
  lblBalanco->setBuddy(cbBalanco);
  f->addRow(lblTpBem, cbTpBem);
  f->addRow(lblSitBem, cbSitBem);
  f->addRow(lblOrdem, cbOrdem);
  f->addRow(lblTpRelat, cbTpRelat);
  f->addRow(lblBalanco, cbBalanco);
  // The options come before the interval box, as the user reads them.
  if (auto* l = qobject_cast<QBoxLayout*>(layout())) {
    l->removeWidget(areaOpcoes);
    l->insertWidget(l->indexOf(gbbens), areaOpcoes);
  }
  setTabOrder(LDcmbEmp, cbTpBem);
  setTabOrder(cbTpBem, cbSitBem);
  setTabOrder(cbSitBem, cbOrdem);
  setTabOrder(cbOrdem, cbTpRelat);
  setTabOrder(cbTpRelat, cbBalanco);
  setTabOrder(cbBalanco, rdtodos);

  connect(cbTpBem, &QComboBox::activated, this, [this] { cbTpBemChange(); });
  connect(cbOrdem, &QComboBox::activated, this, [this] { cbOrdemChange(); });
  connect(bbtnOK, &QPushButton::clicked, this, [this] { bbtnOkClick(); });
}

TfrmBensDadosRel::~TfrmBensDadosRel() = default;

void TfrmBensDadosRel::showEvent(QShowEvent* e) {
  TfrmRelAtivoBase::showEvent(e);
  if (e->spontaneous()) return;
  cbTpBem->setCurrentIndex(Tag == 1 ? 1 : 0);
  cbTpBemChange();
  // Opened, the list stands on the latest balance date, as listing them leaves it; choosing
  // "Ativo" by hand is what goes back to the first.
  if (cbBalanco->isEnabled()) cbBalanco->setCurrentIndex(int(cbBalanco->count()) - 1);
  for (auto* c : std::initializer_list<TCustomComboEdit*>{cbedtContaIni, cbedtContaFim, meNumInicial,
                                                         meNumFinal})
    c->SetText({});
}

void TfrmBensDadosRel::EmpresaMudou() {
  EmpresaBensRel = EmpresaRelAtivo;
  AnoBensRel = AnoRelAtivo;
  MascaraBensRel = MascaraRelAtivo;
  ListarDatasBalanco();
}

void TfrmBensDadosRel::ListarDatasBalanco() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  datas_ = DatasBalancoBens(EmpresaBensRel, AnoBensRel);
  cbBalanco->clear();
  for (const QDate& d : datas_) cbBalanco->addItem(Data(d));
  cbBalanco->setCurrentIndex(int(datas_.size()) - 1);
  QApplication::restoreOverrideCursor();
}

void TfrmBensDadosRel::cbTpBemChange() {
  const bool patrimonio = cbTpBem->currentIndex() == 1;
  if (patrimonio) {
    cbSitBem->setCurrentIndex(-1);
    cbBalanco->setCurrentIndex(-1);
  } else {
    cbSitBem->setCurrentIndex(1);
    cbBalanco->setCurrentIndex(cbBalanco->count() > 0 ? 0 : -1);
  }
  for (QWidget* w : std::initializer_list<QWidget*>{cbSitBem, lblSitBem, cbBalanco, lblBalanco})
    w->setEnabled(!patrimonio);
}

void TfrmBensDadosRel::cbOrdemChange() {
  cbTpRelat->setCurrentIndex(0);
  const bool porConta = cbOrdem->currentIndex() == 0;
  cbTpRelat->setEnabled(porConta);
  lblTpRelat->setEnabled(porConta);
}

TSelecaoBensRel TfrmBensDadosRel::Selecao() const {
  TSelecaoBensRel s;
  LeEscopo(s);
  // The company the balance dates were listed for.
  s.empresa = EmpresaBensRel;
  s.ano = AnoBensRel;
  s.tipoBem = cbTpBem->currentIndex() == 1 ? 1 : 0;
  s.situacao = cbSitBem->currentIndex() == 0 ? TSituacaoBens::Aquisicao : TSituacaoBens::Cadastro;
  const int ano = AnoBensRel.toInt();
  const int k = cbBalanco->currentIndex();
  if (k < 0 || k >= int(datas_.size())) {
    s.periodoInicial = QDate(ano, 1, 1);
    s.periodoFinal = QDate(ano, 12, 31);
  } else {
    s.periodoFinal = datas_[k];
    // The opening date so gives a start after the end: the register's own values.
    s.periodoInicial = k > 0 ? datas_[k - 1].addDays(1) : QDate(ano, 1, 1);
  }
  s.porNumero = cbOrdem->currentIndex() == 1;
  return s;
}

QString TfrmBensDadosRel::Subtitulo() const {
  QString t;
  if (cbTpBem->currentIndex() == 1)
    t = QStringLiteral("PATRIMÔNIO ");
  else
    t = QStringLiteral("ATIVO EM ") +
        (cbSitBem->currentIndex() == 0 ? QStringLiteral("AQUISIÇÃO ") : QStringLiteral("CADASTRO "));
  if (cbBalanco->currentIndex() >= 0) t += QStringLiteral(" - BALANÇO:") + cbBalanco->currentText();
  t += QStringLiteral(" - ") +
       (cbTpRelat->currentIndex() == 1 ? QStringLiteral("SINTÉTICO") : QStringLiteral("ANALÍTICO"));
  return t;
}

void TfrmBensDadosRel::bbtnOkClick() {
  if (rodando_) return;
  // A second click (a key pressed while the preview shows) finds the run going.
  const QScopedValueRollback<bool> execucao(rodando_, true);
  TBotaoAguarde aguarde(bbtnOK);
  TipoRelBens = cbTpRelat->currentIndex() == 1 ? 1 : 0;
  TipoBemRel = cbTpBem->currentIndex() == 1 ? 1 : 0;
  TrelBensRel rel;
  if (!rel.Seleciona(Selecao())) {
    MessageDlg(QStringLiteral("Não há bens na empresa, intervalo\rou opções selecionadas!"),
               QStringLiteral("Atenção !"), mtError, mbOK);
    return;
  }
  rel.MascaraConta = MascaraEdicao();
  rel.DefineTitulos(QStringLiteral("LISTAGEM GERAL DOS BENS"), Subtitulo(), LinhaEmpresa(),
                    LinhaDocumentosEmpresa());
  ProcessaPreviewCondensado(rel.Relatorio());
}
