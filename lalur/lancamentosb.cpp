#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/campos.h"
#include "core/codigos.h"
#include "core/dinheiro.h"
#include "core/empresaativa.h"
#include "core/excecoes.h"
#include "core/funcoes.h"
#include "core/relatorios.h"
#include "core/zrtable.h"
#include "janelas/padroes.h"
#include "janelas/pesquisa.h"
#include "lalur/comum_interno.h"
#include "lalur/escolha_encerramento.h"
#include "lalur/lancamentosb.h"
#include "lalur/lancamentosb_rel.h"
#include "lalur/tabelas.h"
#include "platform/db/datasource.h"
#include "platform/report/report.h"
#include "platform/ui/message_service.h"
#include "uikit/dateedit.h"
#include "uikit/kitdbedits.h"
#include "uikit/kitmaskedits.h"

using namespace platform::ui;

bool LancamentoNoIntervaloLalurB(const QDate& data, const QString& seq, const QDate& dataIni,
                                 const QString& seqIni, const QDate& dataFim,
                                 const QString& seqFim) {
  const QString k = data.toString(QStringLiteral("yyyyMMdd")) + seq;
  return k >= dataIni.toString(QStringLiteral("yyyyMMdd")) + seqIni &&
         k <= dataFim.toString(QStringLiteral("yyyyMMdd")) + seqFim;
}

TfrmLalurParteBLancCon::TfrmLalurParteBLancCon(QWidget* parent)
    : TfrmPadraoManut(parent),
      empresa(EmpresaAtual),
      ano(AnoAtual),
      nomeEmpresa(NomeEmpresaAtual) {
  setObjectName(QStringLiteral("frmLalurParteBLancCon"));
  setWindowTitle(QStringLiteral("Lançamentos Lalur (Parte B): ") + empresa +
                 QStringLiteral(" - ") + nomeEmpresa);
  tabMaster = new TZrTable(this);
  dsMaster = new TDataSource(tabMaster);
  if (!AbreTabela(QString::fromLatin1(LALB::Arquivo), empresa, ano)) return;
  AbreContasParteB(*tabMaster, empresa, ano);
  AdicionaColuna(LALB::CODIGO, QStringLiteral("Conta"), 50);
  AdicionaColuna(LALB::DATA, QStringLiteral("Data"), 75);
  AdicionaColuna(LALB::SEQUENCIA, QStringLiteral("Lanc."), 40);
  AdicionaColuna(LALB::HISTORICO, QStringLiteral("Histórico"), 200);
  AdicionaColuna(LALB::VRDEBITO, QStringLiteral("Vlr. Débito"), 90);
  AdicionaColuna(LALB::VRCREDITO, QStringLiteral("Vlr. Crédito"), 90);
  AdicionaColuna(LALB::SALDO, QStringLiteral("Saldo"), 90);
  AdicionaColuna(LALB::MESCORRECA, QStringLiteral("Mês Correção"), 80);
  AdicionaColuna(LALB::BASECOR, QStringLiteral("Base Correção"), 90);
  AdicionaColuna(LALB::COEFICIENT, QStringLiteral("Coeficiente"), 80);

  auto* topo = new QWidget(this);
  auto* h = new QHBoxLayout(topo);
  h->addWidget(new QLabel(QStringLiteral("Item:"), topo));
  edtItem = new TMaskEdit(topo);
  edtItem->setObjectName(QStringLiteral("edtItem"));
  edtItem->SetMaxLength(5);
  edtItem->setFixedWidth(60);
  edtItem->setToolTip(QStringLiteral("Código do ITEM"));
  edtItem->setStatusTip(QStringLiteral("Informe o ITEM desejado."));
  h->addWidget(edtItem);
  lblConta = new QLabel(topo);
  lblConta->setObjectName(QStringLiteral("lblConta"));
  h->addWidget(lblConta, 1);
  enc.Carrega(empresa, ano);
  const TEscolhaEncerramento escolha =
      CriaEscolhaEncerramento(topo, h, QStringLiteral("Todos os registros da conta"),
                              enc.Descricoes(), [this](int k) { SelecionaEncerramento(k); });
  rdbTodos = escolha.rdbTodos;
  rdbEncerramento = escolha.rdbEncerramento;
  cmbDescEnc = escolha.cmbDescEnc;
  pnlSemMov = new QLabel(
      QStringLiteral("Não existem contas no período de encerramento selecionado."), this);
  pnlSemMov->setObjectName(QStringLiteral("pnlSemMov"));
  pnlSemMov->hide();
  if (auto* v = qobject_cast<QVBoxLayout*>(shtConsulta->layout())) {
    v->insertWidget(0, topo);
    v->insertWidget(1, pnlSemMov);
  }

  edtItem->OnChange = [this] { VaiParaConta(edtItem->Text().trimmed()); };
  connect(edtItem, &QLineEdit::returnPressed, this, [this] {
    const QString c = CodigoDigitado(TTipoCodigo::ContaLalur, edtItem->Text());
    if (!c.isEmpty()) edtItem->SetText(c);
  });
  // F2 looks the account up among those the closing chosen lists; the choice lands in the
  // edit, whose change moves to it.
  auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), edtItem, nullptr, nullptr, Qt::WidgetShortcut);
  connect(f2, &QShortcut::activated, this, [this] {
    ExecutaProtegido([this] {
      const QString filtro =
          enc.selecionado == 0 ? QString() : QStringLiteral("DATA <= '%1'").arg(DataLalur(enc.fim));
      PesquisaLalurParteB({edtItem}, {QString::fromLatin1(LALI::CODIGO)}, empresa, ano, filtro);
    });
  });

  tab->SetIndexName(QString::fromLatin1(LALB::TagA));
  tab->OnFilterRecord = [this](TDataSet& d, bool& aceita) {
    const QString conta = tabMaster->Active() && !tabMaster->IsEmpty()
                              ? tabMaster->FieldByName(LALI::CODIGO)->AsString().trimmed()
                              : QString();
    const QDate data = d.FieldByName(LALB::DATA)->AsDate();
    aceita = d.FieldByName(LALB::CODIGO)->AsString().trimmed() == conta &&
             (enc.selecionado == 0 || (data >= enc.inicio && data <= enc.fim));
  };
  tab->SetFiltered(true);
  tab->OnNewRecord = [this](TDataSet& d) {
    if (tabMaster->Active() && !tabMaster->IsEmpty())
      d.FieldByName(LALB::CODIGO)->SetAsString(
          tabMaster->FieldByName(LALI::CODIGO)->AsString().trimmed());
    d.FieldByName(LALB::AJUSTE)->SetAsString(QStringLiteral("S"));
  };
  tabMaster->OnFilterRecord = [this](TDataSet& d, bool& aceita) {
    // An account created before the selected closing still has postings in it.
    aceita = enc.selecionado == 0 || d.FieldByName(LALI::DATA)->AsDate() <= enc.fim;
  };
  tabMaster->First();
  MasterMudou();
  // The listing is chosen in its own dialog: the report page stays hidden.
  disconnect(mnuRelatorio, &QAction::triggered, this, nullptr);
  connect(mnuRelatorio, &QAction::triggered, this,
          [this] { ExecutaProtegido([this] { AbreRelatorioLancamentosB(this); }); });
  PageControl->setTabVisible(PageControl->indexOf(shtRelatorio), false);
}

TfrmLalurParteBLancCon::~TfrmLalurParteBLancCon() {
  delete dsMaster;
  delete tabMaster;  // the table does not belong to its owner as a Qt child
}

void TfrmLalurParteBLancCon::MasterMudou() {
  const bool vazio = !tabMaster->Active() || tabMaster->IsEmpty();
  if (!vazio) {
    const QString c = tabMaster->FieldByName(LALI::CODIGO)->AsString().trimmed();
    if (edtItem->Text().trimmed() != c) {
      auto antes = edtItem->OnChange;
      edtItem->OnChange = nullptr;
      edtItem->SetText(c);
      edtItem->OnChange = antes;
    }
    const QString tipo = tabMaster->FieldByName(LALI::TIPOCONTA)->AsString().trimmed();
    lblConta->setText(
        QStringLiteral("Descrição: ") + tabMaster->FieldByName(LALI::NOME)->AsString().trimmed() +
        QStringLiteral("   Tipo: ") +
        (tipo == QLatin1String("D")   ? QStringLiteral("1 - DEVEDORA")
         : tipo == QLatin1String("C") ? QStringLiteral("2 - CREDORA")
                                      : QString()) +
        QStringLiteral("   Data: ") + DataLalur(tabMaster->FieldByName(LALI::DATA)->AsDate()));
  } else {
    lblConta->clear();
  }
  pnlSemMov->setVisible(vazio && enc.selecionado != 0);
  TlBar->setVisible(!(vazio && enc.selecionado != 0));
  if (tab->Active()) {
    tab->SetFiltered(false);
    tab->SetFiltered(true);
    tab->First();
  }
}

void TfrmLalurParteBLancCon::VaiParaConta(const QString& codigo) {
  if (!tabMaster->Active()) return;
  if (LocalizaValor(*tabMaster, LALI::CODIGO, codigo)) MasterMudou();
}

void TfrmLalurParteBLancCon::SelecionaEncerramento(int k) {
  enc.Seleciona(k);
  tabMaster->SetFiltered(false);
  tabMaster->SetFiltered(k != 0);
  tabMaster->First();
  MasterMudou();
}

bool TfrmLalurParteBLancCon::Automatico(const QString& verbo) {
  if (tab->IsEmpty() ||
      tab->FieldByName(LALB::AUTOMATICO)->AsString().trimmed() != QLatin1String("S"))
    return false;
  MessageDlg(QStringLiteral("A conta(B) \"") + tab->FieldByName(LALB::CODIGO)->AsString().trimmed() +
                 QStringLiteral("\" foi gerada pelo sistema e portanto não pode ser ") + verbo +
                 QStringLiteral("."),
             QStringLiteral("Atenção !"), mtInformation, mbOK);
  return true;
}

void TfrmLalurParteBLancCon::mnuIncluirClick() {
  if (!tab->Active() || !tabMaster->Active() || tabMaster->IsEmpty()) return;
  TfrmPadraoManut::mnuIncluirClick();
}

void TfrmLalurParteBLancCon::mnuAlterarClick() {
  if (!tab->Active() || tab->IsEmpty()) return;
  if (Automatico(QStringLiteral("alterada"))) return;
  TfrmPadraoManut::mnuAlterarClick();
}

TfrmPadraoCad* TfrmLalurParteBLancCon::CriaCadastro() {
  return new TfrmLalurParteBLancCad(this);
}

bool TfrmLalurParteBLancCon::PodeExcluir() {
  return !Automatico(QStringLiteral("excluída"));
}

void TfrmLalurParteBLancCon::ExcluiRegistro() {
  const QDate data = tab->FieldByName(LALB::DATA)->AsDate();
  const QString seq = tab->FieldByName(LALB::SEQUENCIA)->AsString().trimmed();
  if (!VerificaEncerramentosComLalur(enc, data, TVarianteLalur::ParteB)) return;
  const QString conta = tabMaster->FieldByName(LALI::CODIGO)->AsString().trimmed();
  const QString tipo = tabMaster->FieldByName(LALI::TIPOCONTA)->AsString().trimmed();
  tab->Delete();
  AtualizaSaldoLalurB(empresa, ano, conta, data, seq, tipo);
  tab->Refresh();
}

std::unique_ptr<TReport> TfrmLalurParteBLancCon::CriaRelatorio(const TIntervaloRelatorio&) {
  ImprimeCondensado = true;
  return RelatorioListagem(
      QStringLiteral("RELATORIO DE LANCAMENTOS DA PARTE B"),
      {{LALB::CODIGO, QStringLiteral("ITEM"), 6},
       {LALB::DATA, QStringLiteral("DATA"), 10},
       {LALB::SEQUENCIA, QStringLiteral("SEQ."), 4},
       {LALB::VRDEBITO, QStringLiteral("VLR. DEBITO"), 14},
       {LALB::VRCREDITO, QStringLiteral("VLR. CRÉDITO"), 14},
       {LALB::SALDO, QStringLiteral("SALDO"), 14}});
}

// ---- edit dialog ---------------------------------------------------------------------------

TfrmLalurParteBLancCad::TfrmLalurParteBLancCad(TfrmLalurParteBLancCon* browse)
    : TfrmPadraoCad(browse), browse_(browse) {
  setObjectName(QStringLiteral("frmLalurParteBLancCad"));
  setWindowTitle(browse->windowTitle());
  lblCodigo->setText(QStringLiteral("Cód&igo"));
  lblNome->setText(QStringLiteral("&Historico"));
  dbedtNome->SetDataField(QString::fromLatin1(LALB::HISTORICO));
  dbedtData = new TDBDateEdit(this);
  dbedtData->setObjectName(QStringLiteral("dbedtData"));
  dbedtData->SetDataField(QString::fromLatin1(LALB::DATA));
  dbedtSeq = new TDBEdit(this);
  dbedtSeq->setObjectName(QStringLiteral("dbedtSeq"));
  dbedtSeq->SetDataField(QString::fromLatin1(LALB::SEQUENCIA));
  rdbDebito = new QRadioButton(QStringLiteral("Débito"), this);
  rdbDebito->setObjectName(QStringLiteral("rdbDebito"));
  rdbCredito = new QRadioButton(QStringLiteral("&Crédito"), this);
  rdbCredito->setObjectName(QStringLiteral("rdbCredito"));
  rdbDebito->setChecked(true);
  auto* tipo = new QWidget(this);
  auto* ht = new QHBoxLayout(tipo);
  ht->setContentsMargins(0, 0, 0, 0);
  ht->addWidget(rdbDebito);
  ht->addWidget(rdbCredito);
  dbedtVlrDebito = new TDBEdit(this);
  dbedtVlrDebito->setObjectName(QStringLiteral("dbedtVlrDebito"));
  dbedtVlrDebito->SetDataField(QString::fromLatin1(LALB::VRDEBITO));
  dbedtVlrCredito = new TDBEdit(this);
  dbedtVlrCredito->setObjectName(QStringLiteral("dbedtVlrCredito"));
  dbedtVlrCredito->SetDataField(QString::fromLatin1(LALB::VRCREDITO));
  dbchkAjuste = new QCheckBox(QStringLiteral("&Lançamento para ajuste de saldo."), this);
  dbchkAjuste->setObjectName(QStringLiteral("dbchkAjuste"));
  gpbCorrecao = new QGroupBox(QStringLiteral(" Correção Monetária "), this);
  gpbCorrecao->setObjectName(QStringLiteral("gpbCorrecao"));
  dbcmbMesCorrecao = new QComboBox(gpbCorrecao);
  dbcmbMesCorrecao->setObjectName(QStringLiteral("dbcmbMesCorrecao"));
  dbcmbMesCorrecao->addItem(QString());
  for (int m = 1; m <= 12; ++m)
    dbcmbMesCorrecao->addItem(QStringLiteral("%1 - %2").arg(m, 2, 10, QLatin1Char('0')).arg(
        m == 3 ? QStringLiteral("MARÇO") : NomeMes(m).toUpper()));
  dbedtBaseCorrec = new TDBEdit(gpbCorrecao);
  dbedtBaseCorrec->setObjectName(QStringLiteral("dbedtBaseCorrec"));
  dbedtBaseCorrec->SetDataField(QString::fromLatin1(LALB::BASECOR));
  dbedtCoeficiente = new TDBEdit(gpbCorrecao);
  dbedtCoeficiente->setObjectName(QStringLiteral("dbedtCoeficiente"));
  dbedtCoeficiente->SetDataField(QString::fromLatin1(LALB::COEFICIENT));
  auto* hc = new QHBoxLayout(gpbCorrecao);
  hc->addWidget(dbcmbMesCorrecao);
  auto* lblBase = new QLabel(QStringLiteral("Bas&e Correção"), gpbCorrecao);
  lblBase->setBuddy(dbedtBaseCorrec);
  auto* lblCoef = new QLabel(QStringLiteral("Coe&ficiente"), gpbCorrecao);
  lblCoef->setBuddy(dbedtCoeficiente);
  hc->addWidget(lblBase);
  hc->addWidget(dbedtBaseCorrec);
  hc->addWidget(lblCoef);
  hc->addWidget(dbedtCoeficiente);
  AdicionaCampo(QStringLiteral("&Data"), dbedtData);
  AdicionaCampo(QStringLiteral("&Sequência"), dbedtSeq);
  AdicionaCampo(QStringLiteral("Ti&po de Lançamento"), tipo);
  AdicionaCampo(QStringLiteral("Vlr. &Débito"), dbedtVlrDebito);
  AdicionaCampo(QStringLiteral("Vlr. C&rédito"), dbedtVlrCredito);
  AdicionaCampo(QString(), dbchkAjuste, 2);
  AdicionaCampo(QString(), gpbCorrecao, 2);
  bbtnCancela->setText(QStringLiteral("Ca&ncela"));
  connect(rdbDebito, &QRadioButton::toggled, this, [this] { TipoMudou(); });
  connect(dbchkAjuste, &QCheckBox::toggled, this, [this] { AjusteMudou(); });
  connect(dbcmbMesCorrecao, &QComboBox::activated, this, [this](int i) {
    if (!DataSourceAtual) return;
    TDataSet& d = *DataSourceAtual->DataSet();
    if (d.State() == dsEdit || d.State() == dsInsert)
      d.FieldByName(LALB::MESCORRECA)->SetAsString(i == 0 ? QString()
                                                          : dbcmbMesCorrecao->currentText().left(2));
  });
  connect(dbedtSeq, &QLineEdit::editingFinished, this, [this] {
    const QString s = dbedtSeq->Text().trimmed();
    if (s.isEmpty() || !DataSourceAtual) return;
    TField* f = DataSourceAtual->DataSet()->FieldByName(LALB::SEQUENCIA);
    if (f->AsString().trimmed() != PreencheZeros(s, 2, true))
      f->SetAsString(PreencheZeros(s, 2, true));
  });
}

void TfrmLalurParteBLancCad::showEvent(QShowEvent* event) {
  TfrmPadraoCad::showEvent(event);
  TDataSet& d = *DataSourceAtual->DataSet();
  TZrTable& m = *browse_->tabMaster;
  const bool inserindo = d.State() == dsInsert;
  dataAntiga_ = inserindo ? QDate() : d.FieldByName(LALB::DATA)->AsDate();
  if (inserindo) {
    d.FieldByName(LALB::CODIGO)->SetAsString(m.FieldByName(LALI::CODIGO)->AsString().trimmed());
    if (d.FieldByName(LALB::AJUSTE)->AsString().trimmed().isEmpty())
      d.FieldByName(LALB::AJUSTE)->SetAsString(QStringLiteral("S"));
  }
  dbedtCodigo->setEnabled(false);
  dbedtData->setEnabled(inserindo && !AbertoDeOutroForm);
  dbedtSeq->setEnabled(inserindo && !AbertoDeOutroForm);
  dbchkAjuste->setChecked(d.FieldByName(LALB::AJUSTE)->AsString().trimmed() == QLatin1String("S"));
  const QChar classe = ClasseContaParteB(m.FieldByName(LALI::CTALALUR)->AsString().trimmed());
  if (classe == QLatin1Char('4') || classe == QLatin1Char('5')) {
    dbchkAjuste->setChecked(true);
    dbchkAjuste->setEnabled(false);
  }
  const qint64 cred = Centavos(d.FieldByName(LALB::VRCREDITO)->AsFloat());
  (cred != 0 ? rdbCredito : rdbDebito)->setChecked(true);
  const int mes = d.FieldByName(LALB::MESCORRECA)->AsString().trimmed().toInt();
  dbcmbMesCorrecao->setCurrentIndex(mes >= 1 && mes <= 12 ? mes : 0);
  TipoMudou();
  AjusteMudou();
  (inserindo ? static_cast<QWidget*>(dbedtData)
             : dbchkAjuste->isEnabled() ? static_cast<QWidget*>(dbchkAjuste) : dbedtNome)
      ->setFocus(Qt::OtherFocusReason);
}

void TfrmLalurParteBLancCad::TipoMudou() {
  const bool debito = rdbDebito->isChecked();
  dbedtVlrDebito->setEnabled(debito);
  dbedtVlrCredito->setEnabled(!debito);
  if (!DataSourceAtual) return;
  TDataSet& d = *DataSourceAtual->DataSet();
  if (d.State() != dsEdit && d.State() != dsInsert) return;
  TField* outro = d.FieldByName(debito ? LALB::VRCREDITO : LALB::VRDEBITO);
  if (outro->IsNull() || Centavos(outro->AsFloat()) != 0) outro->SetAsFloat(0);
}

void TfrmLalurParteBLancCad::AjusteMudou() {
  gpbCorrecao->setEnabled(dbchkAjuste->isChecked());
  if (!DataSourceAtual) return;
  TDataSet& d = *DataSourceAtual->DataSet();
  if (d.State() == dsEdit || d.State() == dsInsert) {
    const QString v = dbchkAjuste->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
    if (d.FieldByName(LALB::AJUSTE)->AsString().trimmed() != v)
      d.FieldByName(LALB::AJUSTE)->SetAsString(v);
  }
}

bool TfrmLalurParteBLancCad::VerificaRegistro() {
  TDataSet& d = *DataSourceAtual->DataSet();
  TZrTable& m = *browse_->tabMaster;
  if (d.FieldByName(LALB::CODIGO)->AsString().trimmed().isEmpty()) {
    AvisoLalur(QStringLiteral("O Campo \"Código\" não foi preenchido!"), dbedtCodigo, mtWarning);
    return false;
  }
  if (!ValidaDataDBEdit(dbedtData)) return false;
  const QDate data = d.FieldByName(LALB::DATA)->AsDate();
  QString seq = d.FieldByName(LALB::SEQUENCIA)->AsString().trimmed();
  if (seq.isEmpty()) {
    AvisoLalur(QStringLiteral("O Campo \"Sequência\" não foi preenchido!"), dbedtSeq, mtWarning);
    return false;
  }
  if (seq.size() < 2) d.FieldByName(LALB::SEQUENCIA)->SetAsString(PreencheZeros(seq, 2, true));
  if (d.FieldByName(LALB::HISTORICO)->AsString().trimmed().isEmpty()) {
    AvisoLalur(QStringLiteral("O Campo \"Histórico\" não foi preenchido!"), dbedtNome, mtWarning);
    return false;
  }
  const QDate dataConta = m.FieldByName(LALI::DATA)->AsDate();
  if (dataConta.isValid() && data < dataConta) {
    AvisoLalur(QStringLiteral("A data não pode ser anterior a ") + DataLalur(dataConta) +
                   QStringLiteral(" !"),
               dbedtData, mtWarning);
    return false;
  }
  QString cauda;
  if (!DataValidaLalurB(browse_->enc, data, cauda)) {
    AvisoLalur(QStringLiteral("A data ") + DataLalur(data) + cauda, dbedtData, mtWarning);
    return false;
  }
  if (rdbDebito->isChecked() && Centavos(d.FieldByName(LALB::VRDEBITO)->AsFloat()) == 0) {
    AvisoLalur(QStringLiteral("O Campo \"Valor a Débito\" não foi preenchido."), dbedtVlrDebito,
               mtWarning);
    return false;
  }
  if (rdbCredito->isChecked() && Centavos(d.FieldByName(LALB::VRCREDITO)->AsFloat()) == 0) {
    AvisoLalur(QStringLiteral("O Campo \"Valor a Crédito\" não foi preenchido."), dbedtVlrCredito,
               mtWarning);
    return false;
  }
  if (dataAntiga_.isValid() && dataAntiga_ != data &&
      !VerificaEncerramentosComLalur(browse_->enc, dataAntiga_, TVarianteLalur::ParteB)) {
    dbedtData->setFocus(Qt::OtherFocusReason);
    return false;
  }
  if (!VerificaEncerramentosComLalur(browse_->enc, data, TVarianteLalur::ParteB)) {
    dbedtData->setFocus(Qt::OtherFocusReason);
    return false;
  }
  return true;
}

bool TfrmLalurParteBLancCad::GravaRegistro(TDataSet& dados) {
  const QString conta = dados.FieldByName(LALB::CODIGO)->AsString().trimmed();
  const QDate data = dados.FieldByName(LALB::DATA)->AsDate();
  const QString seq = dados.FieldByName(LALB::SEQUENCIA)->AsString().trimmed();
  try {
    if (!TfrmPadraoCad::GravaRegistro(dados)) return false;
  } catch (const std::exception&) {
    AvisoLalur(QStringLiteral("A combinação \"Código + Data + Sequencia\" já está cadastrada."),
               dbedtSeq, mtWarning);
    return false;
  }
  AtualizaSaldoLalurB(browse_->empresa, browse_->ano, conta, data, seq,
                      browse_->tabMaster->FieldByName(LALI::TIPOCONTA)->AsString().trimmed());
  browse_->tab->Refresh();
  return true;
}
