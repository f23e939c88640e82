// The write-off edit dialog.
#include "assets/baixas_cad.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "assets/baixas_con.h"
#include "assets/bens_f2.h"
#include "assets/lancamentos.h"
#include "core/assinatura.h"
#include "core/campos.h"
#include "core/codigos.h"
#include "core/empresaativa.h"
#include "core/excecoes.h"
#include "core/funcoes.h"
#include "core/mesencerrado.h"
#include "core/zrtable.h"
#include "janelas/consultaf2.h"
#include "janelas/padroes.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/ui/message_service.h"
#include "registers/plano.h"
#include "uikit/comboedit.h"
#include "uikit/dateedit.h"
#include "uikit/kitdbedits.h"
#include "uikit/kitmaskedits.h"

using namespace platform::ui;

namespace {

const QString kAtencaoCad = QStringLiteral("Atenção !");
const QStringList kTiposBaixaCad = {QStringLiteral("Total"), QStringLiteral("Bens"),
                                    QStringLiteral("Índices"), QStringLiteral("Valor")};

QString DescricaoLinhaBaixa(const QString& seq) {
  if (seq == QLatin1String("2")) return QStringLiteral("Depreciação real no período da baixa");
  if (seq == QLatin1String("4")) return QStringLiteral("Baixa do bem");
  if (seq == QLatin1String("5")) return QStringLiteral("Baixa da depreciação");
  if (seq == QLatin1String("6")) return QStringLiteral("Registro da nota fiscal na venda do bem");
  return {};
}

QString Formata(double v, int decimais) {
  return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', decimais);
}

// Half up, for the maxima of the amount.
double ArredondaAcima(double v, int decimais) {
  const double f = std::pow(10.0, decimais);
  return std::floor(v * f + 0.5) / f;
}

}  // namespace

TfrmBaixaBensCad::TfrmBaixaBensCad(TfrmBaixaBensCon* browse) : TfrmPadraoCad(browse), browse_(browse) {
  setObjectName(QStringLiteral("TfrmBaixaBensCad"));
  setWindowTitle(browse ? browse->windowTitle() : QStringLiteral("Cadastro de baixa de bens"));
  lblCodigo->setText(QStringLiteral("Conta"));
  dbedtCodigo->SetDataField(CGAC::CONTA);
  dbedtCodigo->SetEditMask(Mascara());
  dbedtCodigo->SetButtonHint(QStringLiteral("<F2>-Consulta|Consulta bens cadastrados."));
  dbedtNome->hide();
  lblNome->hide();

  meNumeroBem = new TMaskEdit(this);
  meNumeroBem->setObjectName(QStringLiteral("meNumeroBem"));
  meNumeroBem->SetEditMask(QStringLiteral("999\\.99\\.99999;0;_"));
  dtDataAquis = new TDateEdit(this);
  dtDataAquis->setObjectName(QStringLiteral("dtDataAquis"));
  medtDtBaixa = new TDateEdit(this);
  medtDtBaixa->setObjectName(QStringLiteral("medtDtBaixa"));
  dbtxtSeqBaixa = new QLabel(this);
  dbtxtVrIndice = new QLabel(this);
  dbcboTpBaixa = new QComboBox(this);
  dbcboTpBaixa->setObjectName(QStringLiteral("dbcboTpBaixa"));
  dbckbCalDepr = new QCheckBox(QStringLiteral("Calcular depreciação real "), this);
  dbckbCalDepr->setObjectName(QStringLiteral("dbckbCalDepr"));
  lblTxtVariavel = new QLabel(QStringLiteral("Valor a baixar"), this);
  dbedtVr_QtdBaixa = new QDoubleSpinBox(this);
  dbedtVr_QtdBaixa->setObjectName(QStringLiteral("dbedtVr_QtdBaixa"));
  dbedtVrVenda = new QDoubleSpinBox(this);
  dbedtVrVenda->setObjectName(QStringLiteral("dbedtVrVenda"));
  for (QDoubleSpinBox* s : {dbedtVr_QtdBaixa, dbedtVrVenda}) {
    s->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    s->setButtonSymbols(QAbstractSpinBox::NoButtons);
    s->setGroupSeparatorShown(true);
    s->setAlignment(Qt::AlignRight);
    s->setMaximum(999999999999.99);
    s->setDecimals(2);
  }
  dbtxtIndBaixados = new QLabel(this);
  cbedtCtaDeb = new TComboEdit(this);
  cbedtCtaDeb->setObjectName(QStringLiteral("cbedtCtaDeb"));
  cbedtCtaDeb->SetEditMask(Mascara());
  cbedtCtaDeb->ClickKey = VK_F2;
  cbedtCtaDeb->setMinimumWidth(170);
  medtDtBaixa->setMinimumWidth(110);

  AdicionaCampo(QStringLiteral("Número"), meNumeroBem);
  AdicionaCampo(QStringLiteral("Aquisição"), dtDataAquis);

  pnlPosicao = new QWidget(this);
  auto* lp = new QGridLayout(pnlPosicao);
  lp->setContentsMargins(0, 4, 0, 4);
  const auto rotulo = [this, lp](const QString& texto, QLabel*& valor, int linha, int coluna) {
    lp->addWidget(new QLabel(texto, pnlPosicao), linha, coluna);
    valor = new QLabel(pnlPosicao);
    valor->setFrameShape(QFrame::Panel);
    valor->setFrameShadow(QFrame::Sunken);
    lp->addWidget(valor, linha, coluna + 1);
  };
  lp->addWidget(new QLabel(QStringLiteral("Descrição"), pnlPosicao), 0, 0);
  lblDesc = new QLabel(pnlPosicao);
  lp->addWidget(lblDesc, 0, 1, 1, 5);
  rotulo(QStringLiteral("Data balanço"), lblDtBal, 1, 0);
  rotulo(QStringLiteral("Valor do bem"), lblVrBem, 1, 2);
  rotulo(QStringLiteral("Quantidade de Índices"), lblQtdInd, 1, 4);
  rotulo(QStringLiteral("Tx. Depr."), lblTxDepr, 2, 0);
  rotulo(QStringLiteral("Valor Depreciado"), lblVrDepr, 2, 2);
  rotulo(QStringLiteral("Qtd.Ind.Depr."), lblQtdindDep, 2, 4);
  rotulo(QStringLiteral("Qtd."), lblQtdBem, 3, 0);
  grdCampos->addWidget(pnlPosicao, grdCampos->rowCount(), 0, 1, 3);
  pnlPosicao->hide();

  auto* baixa = new QGridLayout;
  baixa->addWidget(new QLabel(QStringLiteral("Data da baixa"), this), 0, 0);
  baixa->addWidget(medtDtBaixa, 0, 1);
  baixa->addWidget(new QLabel(QStringLiteral("Seq."), this), 0, 2);
  baixa->addWidget(dbtxtSeqBaixa, 0, 3);
  baixa->addWidget(new QLabel(QStringLiteral("Valor do índice:"), this), 0, 4);
  baixa->addWidget(dbtxtVrIndice, 0, 5);
  baixa->addWidget(new QLabel(QStringLiteral("Tipo da baixa"), this), 1, 0);
  baixa->addWidget(dbcboTpBaixa, 1, 1);
  baixa->addWidget(dbckbCalDepr, 1, 2, 1, 4);
  baixa->addWidget(lblTxtVariavel, 2, 0);
  baixa->addWidget(dbedtVr_QtdBaixa, 2, 1);
  baixa->addWidget(new QLabel(QStringLiteral("Valor da venda"), this), 2, 2);
  baixa->addWidget(dbedtVrVenda, 2, 3);
  baixa->addWidget(new QLabel(QStringLiteral("Índices baixados"), this), 2, 4);
  baixa->addWidget(dbtxtIndBaixados, 2, 5);
  baixa->addWidget(new QLabel(QStringLiteral("Cta. déb. da venda do bem"), this), 3, 0);
  baixa->addWidget(cbedtCtaDeb, 3, 1);
  grdCampos->addLayout(baixa, grdCampos->rowCount(), 0, 1, 3);

  grid = new QTableWidget(0, 5, this);
  grid->setObjectName(QStringLiteral("grid"));
  grid->setHorizontalHeaderLabels({QStringLiteral("Tipo de lançamento:"), QStringLiteral("Conta débito:"),
                                   QStringLiteral("Conta crédito:"), QStringLiteral("Valor:"),
                                   QStringLiteral("Cód. Hist.:")});
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  grid->verticalHeader()->hide();
  grid->setMinimumHeight(130);
  grdCampos->addWidget(grid, grdCampos->rowCount(), 0, 1, 3);

  pnpPrg = new QWidget(this);
  auto* lg = new QHBoxLayout(pnpPrg);
  lg->setContentsMargins(0, 0, 0, 0);
  lbProcesso = new QLabel(pnpPrg);
  pbProgresso = new QProgressBar(pnpPrg);
  lg->addWidget(lbProcesso);
  lg->addWidget(pbProgresso, 1);
  grdCampos->addWidget(pnpPrg, grdCampos->rowCount(), 0, 1, 3);
  pnpPrg->hide();

  // OK is this dialog's: it posts and calculates, then resets for the next write-off.
  QObject::disconnect(bbtnOk, &QPushButton::clicked, this, nullptr);
  connect(bbtnOk, &QPushButton::clicked, this, [this] { ExecutaProtegido([this] { bbtnOkClickBaixa(); }); });
  dbedtCodigo->OnButtonClick = [this] { ExecutaProtegido([this] { dbedtCodigoButtonClickBens(); }); };
  cbedtCtaDeb->OnButtonClick = [this] { ExecutaProtegido([this] { cbedtCtaDebButtonClick(); }); };
  meNumeroBem->OnExit = [this] {
    const QString n = CodigoDigitado(TTipoCodigo::NumeroBem, meNumeroBem->Text());
    if (!n.isEmpty()) meNumeroBem->SetText(n);
  };
  dtDataAquis->OnExit = [this] {
    if (Editando() && !TiraMascara(dbedtCodigo->Text()).trimmed().isEmpty() && dtDataAquis->GetDate().isValid())
      ExecutaProtegido([this] {
        if (PreencheDadosBem()) GeraLancamentos();
      });
  };
  medtDtBaixa->OnExit = [this] { ExecutaProtegido([this] { medtDtBaixaExit(); }); };
  // The year comes filled in: entering the date selects nothing, so the day and month typed
  // go in front of it instead of replacing the whole date.
  medtDtBaixa->OnEnter = [this] {
    if (medtDtBaixa->Text() != QStringLiteral("  /  /") + Ano()) return;
    medtDtBaixa->deselect();
    medtDtBaixa->setCursorPosition(0);
  };
  connect(dbcboTpBaixa, &QComboBox::activated, this, [this] { ExecutaProtegido([this] { dbcboTpBaixaExit(); }); });
  connect(dbckbCalDepr, &QCheckBox::clicked, this, [this] { ExecutaProtegido([this] { dbckbCalDeprClick(); }); });
  connect(dbedtVr_QtdBaixa, &QDoubleSpinBox::editingFinished, this,
          [this] { ExecutaProtegido([this] { dbedtVr_QtdBaixaExit(); }); });
  connect(dbedtVrVenda, &QDoubleSpinBox::editingFinished, this,
          [this] { ExecutaProtegido([this] { dbedtVrVendaExit(); }); });
  cbedtCtaDeb->OnExit = [this] { ExecutaProtegido([this] { cbedtCtaDebExit(); }); };
  cbedtCtaDeb->OnChange = [this] {
    if (cbedtCtaDeb->hasFocus()) bbtnOk->setEnabled(true);
  };
  resize(640, 560);

  // ---- creation ----
  if (!browse_ || !browse_->tabPlanoContas->Active()) {
    MessageDlg(QStringLiteral("A tabela de planos de contas ser aberta ou criada !"), kAtencaoCad, mtError, mbOK);
    Falhou = true;
    return;
  }
  if (!browse_->tabBens->Active()) {
    MessageDlg(QStringLiteral("A tabela de Bens não pode ser aberta ou criada !"), kAtencaoCad, mtError, mbOK);
    Falhou = true;
    return;
  }
  TZrTable& cf = *browse_->tabConfgEmpresa;
  if (cf.Active()) cf.First();
  if (!cf.Active() || cf.IsEmpty() || TextoCampo(cf, "CT_LUC_VDA").isEmpty() ||
      TextoCampo(cf, "CT_PRE_VDA").isEmpty()) {
    MessageDlg(QStringLiteral("A empresa não possui configuração das contas de lucro e prejuizo,\r"
                              "Verifique a configuração da empresa!"),
               kAtencaoCad, mtError, mbOK);
    Falhou = true;
    return;
  }
  TDataSet& d = Dados();
  // The asset's account is typed in the chart's mask into the record's CONTA: unbound, the
  // field refused every key and only the look-up button filled it.
  if (TField* f = d.FindField(CGAC::CONTA)) f->SetEditMask(Mascara());
  dbedtCodigo->SetDataSource(browse_->ds);
  stbPainel0->setText(d.State() == dsEdit ? QStringLiteral("Modo : Alteração") : QStringLiteral("Modo : Inclusão"));
  const bool inclui = d.State() == dsInsert && !AbertoDeOutroForm;
  for (QWidget* w : {static_cast<QWidget*>(dbedtCodigo), static_cast<QWidget*>(meNumeroBem),
                     static_cast<QWidget*>(dtDataAquis)})
    w->setEnabled(inclui);
  if (d.State() == dsInsert) {
    PreparaNovaBaixa();
    return;
  }
  // An edit: the record as it is on disk, to put back when OK fails half way.
  for (int i = 0; i < d.FieldCount(); ++i) original_ << d.Fields()[i]->Value();
  dbedtCodigo->SetText(TextoCampo(d, CGAC::CONTA));
  meNumeroBem->SetText(TextoCampo(d, CGAC::NUMEROBEM));
  dtDataAquis->SetDate(d.FieldByName(CGAC::DATAAQUIS)->AsDate());
  dataBaixa_ = d.FieldByName(CGAB::BXDATA)->AsDate();
  medtDtBaixa->SetDate(dataBaixa_);
  medtDtBaixa->setEnabled(false);
  if (!PreencheDadosBem()) {
    MessageDlg(QStringLiteral("Bem não cadastrado!"), kAtencaoCad, mtError, mbOK);
    return;
  }
  indice_ = d.FieldByName(CGAB::BXINDICE)->AsFloat();
  // The position holds this write-off already: what it took comes back.
  const QString tipo = TextoCampo(d, CGAB::TIPOBAIXA);
  if (tipo == QLatin1String("0") || tipo == QLatin1String("1"))
    pos_.Bens += ArredondaIndice(d.FieldByName(CGAB::BXVRINF)->AsFloat());
  pos_.Unidades = ArredondaIndice(pos_.Unidades + ArredondaIndice(d.FieldByName(CGAB::BXQTINDICE)->AsFloat()));
  pos_.UnidadesDepreciacao =
      ArredondaIndice(pos_.UnidadesDepreciacao + ArredondaIndice(d.FieldByName(CGAB::BXQTINDDEP)->AsFloat()));
  pos_.Valor = ValorEmDinheiro(pos_.Unidades, indice_);
  pos_.ValorDepreciacao = ValorEmDinheiro(pos_.UnidadesDepreciacao, indice_);
  MostraPosicao();
  VerificaOpcaoDepreciacaoBaixa();
  dbcboTpBaixa->setEnabled(true);
  const int k = tipo.toInt();
  dbcboTpBaixa->setCurrentIndex(listaTotal_ ? k : k - 1);
  ConfigOpcoesBaixa();
  dbedtVr_QtdBaixa->setValue(d.FieldByName(CGAB::BXVRINF)->AsFloat());
  dbedtVrVenda->setValue(d.FieldByName(CGAB::VALORVENDA)->AsFloat());
  MostraLancamentos();
  for (const TLinhaBaixa& l : previa_)
    if (l.SEQLANC == QLatin1String("6")) cbedtCtaDeb->SetText(l.CONTADEB);
  bbtnOk->setEnabled(true);
}

TfrmBaixaBensCad::~TfrmBaixaBensCad() = default;

// The browse's company and year, kept when it was opened: another may be active by now.
QString TfrmBaixaBensCad::Empresa() const { return browse_ ? browse_->Empresa : QString(); }
QString TfrmBaixaBensCad::Ano() const { return browse_ ? browse_->Ano : QString(); }
QString TfrmBaixaBensCad::Mascara() const { return browse_ ? browse_->Mascara : QString(); }

TDataSet& TfrmBaixaBensCad::Dados() const {
  // The browse's record: the dialog is built before the browse hands it over.
  if (!browse_ || !browse_->ds->DataSet()) throw std::logic_error("sem registro de baixa");
  return *browse_->ds->DataSet();
}

bool TfrmBaixaBensCad::Editando() const {
  const TDataSet* d = browse_ ? browse_->ds->DataSet() : nullptr;
  return d && (d->State() == dsInsert || d->State() == dsEdit);
}

int TfrmBaixaBensCad::Tipo() const {
  const int i = dbcboTpBaixa->currentIndex();
  if (i < 0 || !dbcboTpBaixa->isEnabled()) return -1;
  return listaTotal_ ? i : i + 1;
}

void TfrmBaixaBensCad::showEvent(QShowEvent* event) {
  // Replaces the base's show: the controls are bound already and the focus is the dialog's.
  QDialog::showEvent(event);
  if (browse_ && browse_->ds->DataSet()->State() == dsInsert)
    dbedtCodigo->setFocus(Qt::OtherFocusReason);
  else
    dbcboTpBaixa->setFocus(Qt::OtherFocusReason);
}

// Tab chose the next field before leaving the acquisition date found the asset and enabled
// the write-off date: the date typed next belongs there.
bool TfrmBaixaBensCad::focusNextPrevChild(bool next) {
  QWidget* antes = focusWidget();
  const bool movido = TfrmPadraoCad::focusNextPrevChild(next);
  if (next && antes == dtDataAquis && medtDtBaixa->isEnabled() && focusWidget() != dtDataAquis &&
      focusWidget() != bbtnCancela && focusWidget() != medtDtBaixa)
    medtDtBaixa->setFocus(Qt::TabFocusReason);
  return movido;
}

void TfrmBaixaBensCad::HabilitaCamposBaixa(bool sim) {
  for (QWidget* w : {static_cast<QWidget*>(dbcboTpBaixa), static_cast<QWidget*>(dbckbCalDepr),
                     static_cast<QWidget*>(dbedtVr_QtdBaixa), static_cast<QWidget*>(dbedtVrVenda),
                     static_cast<QWidget*>(cbedtCtaDeb)})
    w->setEnabled(sim);
}

// The empty dialog of a new write-off.
void TfrmBaixaBensCad::PreparaNovaBaixa() {
  if (Editando()) Dados().FieldByName(CGAB::CALCDEPR)->SetAsString(QStringLiteral("F"));
  dbckbCalDepr->setChecked(false);
  pnlPosicao->hide();
  medtDtBaixa->SetText(QStringLiteral("  /  /") + Ano());
  medtDtBaixa->setEnabled(false);
  dataBaixa_ = QDate();
  cbedtCtaDeb->SetText(QString());
  dbtxtVrIndice->clear();
  dbtxtSeqBaixa->clear();
  dbtxtIndBaixados->clear();
  dbedtVr_QtdBaixa->setValue(0);
  dbedtVrVenda->setValue(0);
  dbcboTpBaixa->clear();
  dbcboTpBaixa->setCurrentIndex(-1);
  HabilitaCamposBaixa(false);
  previa_.clear();
  MostraPrevia();
  bbtnOk->setEnabled(false);
  bbtnCancela->setEnabled(true);
}

void TfrmBaixaBensCad::MostraPosicao() {
  const QLocale br(QLocale::Portuguese, QLocale::Brazil);
  lblDtBal->setText(pos_.Inicio.toString(QStringLiteral("dd/MM/yyyy")));
  lblVrBem->setText(Formata(pos_.Valor, 2));
  lblQtdInd->setText(Formata(pos_.Unidades, 4));
  lblVrDepr->setText(Formata(pos_.ValorDepreciacao, 2));
  lblQtdindDep->setText(Formata(pos_.UnidadesDepreciacao, 4));
  lblQtdBem->setText(br.toString(pos_.Bens, 'g', 12));
}

bool TfrmBaixaBensCad::PreencheDadosBem() {
  TZrTable& bens = *browse_->tabBens;
  const QString conta = TiraMascara(dbedtCodigo->Text()).trimmed();
  const QString numero = TiraMascara(meNumeroBem->Text()).trimmed();
  const QDate aquis = dtDataAquis->GetDate();
  bens.SetIndexName(QString::fromLatin1(CGAC::TagChave));
  if (conta.isEmpty() || numero.isEmpty() || !aquis.isValid() || !bens.FindKey({conta, numero, aquis})) {
    medtDtBaixa->setEnabled(false);
    HabilitaCamposBaixa(false);
    pnlPosicao->hide();
    return false;
  }
  TDataSet& d = Dados();
  if (d.State() == dsInsert) {
    d.FieldByName(CGAC::CONTA)->SetAsString(conta);
    d.FieldByName(CGAC::NUMEROBEM)->SetAsString(numero);
    d.FieldByName(CGAC::DATAAQUIS)->SetAsDate(aquis);
  }
  pos_ = PosicaoBem(bens, *browse_->tabSaldos);
  lblDesc->setText(TextoCampo(bens, CGAC::DESCRICAO));
  lblTxDepr->setText(Formata(bens.FieldByName(CGAC::TAXADEP)->AsFloat(), 2) + QStringLiteral(" %"));
  MostraPosicao();
  inicioDep_ = bens.FieldByName(CGAC::DATAINIDEP)->AsDate();
  if (!inicioDep_.isValid() && pos_.Inicio.isValid())
    inicioDep_ = QDate(pos_.Inicio.year(), pos_.Inicio.month(), 1).addMonths(1).addDays(-1);
  medtDtBaixa->setEnabled(d.State() == dsInsert);
  pnlPosicao->show();
  ProcuraUltimaBaixa();
  return true;
}

void TfrmBaixaBensCad::ProcuraUltimaBaixa() {
  ultimaData_ = QDate();
  ultimaSeq_.clear();
  const TChaveBem chave{TiraMascara(dbedtCodigo->Text()).trimmed(), TiraMascara(meNumeroBem->Text()).trimmed(),
                        dtDataAquis->GetDate()};
  for (const TChaveBaixaBem& k : browse_->ChavesBaixas)
    if (k.Bem == chave && (!ultimaData_.isValid() || k.Data > ultimaData_ || (k.Data == ultimaData_ && k.Seq > ultimaSeq_))) {
      ultimaData_ = k.Data;
      ultimaSeq_ = k.Seq;
    }
}

QString TfrmBaixaBensCad::ProximaSequencia() const {
  const TChaveBem chave{TiraMascara(dbedtCodigo->Text()).trimmed(), TiraMascara(meNumeroBem->Text()).trimmed(),
                        dtDataAquis->GetDate()};
  const QDate d = medtDtBaixa->GetDate();
  int maior = -1;
  for (const TChaveBaixaBem& k : browse_->ChavesBaixas)
    if (k.Bem == chave && k.Data == d) maior = std::max(maior, k.Seq.toInt());
  const int prox = maior + 1;
  return prox > 999 ? QStringLiteral("***") : PreencheZeros(QString::number(prox), 3, true);
}

bool TfrmBaixaBensCad::medtDtBaixaExit() {
  if (!Editando() || QApplication::focusWidget() == bbtnCancela) return true;
  const QString vazio = QStringLiteral("  /  /") + Ano();
  if (medtDtBaixa->Text() == vazio) return true;
  const bool listaHabilitada = dbcboTpBaixa->isEnabled();
  const QDate d = medtDtBaixa->GetDate();
  if (!d.isValid()) {
    dbcboTpBaixa->setEnabled(false);
    dbckbCalDepr->setEnabled(false);
    MessageDlg(QStringLiteral("Data inválida!"), QStringLiteral("ATENÇÃO !"), mtWarning, mbOK);
    medtDtBaixa->setFocus(Qt::OtherFocusReason);
    return false;
  }
  const int ano = Ano().toInt();
  if ((pnlPosicao->isVisible() && pos_.Inicio.isValid() && pos_.Inicio > d) || d < QDate(ano, 1, 1) ||
      d > QDate(ano, 12, 31)) {
    MessageDlg(QStringLiteral("Data de baixa deve ser MAIOR que\ra data do último balanço e estar no mesmo ano!"),
               kAtencaoCad, mtWarning, mbOK);
    medtDtBaixa->setFocus(Qt::OtherFocusReason);
    return false;
  }
  if (MesSobEncerramento(Empresa(), Ano(), d.month())) {
    MessageDlg(QStringLiteral("O mês de ") + NomeMesAtivo(d.month()) +
                   QStringLiteral(" está encerrado, não se pode fazer a depreciação !"),
               kAtencaoCad, mtError, mbOK);
    medtDtBaixa->setFocus(Qt::OtherFocusReason);
    return false;
  }
  dataBaixa_ = d;
  TDataSet& dados = Dados();
  dados.FieldByName(CGAB::BXDATA)->SetAsDate(d);
  indice_ = ArredondaIndice(ValorUFIR(d));
  dbtxtVrIndice->setText(Formata(indice_, 4));
  dados.FieldByName(CGAB::BXINDICE)->SetAsFloat(indice_);
  VerificaOpcaoDepreciacaoBaixa();
  pos_.Valor = ValorEmDinheiro(pos_.Unidades, indice_);
  pos_.ValorDepreciacao = ValorEmDinheiro(pos_.UnidadesDepreciacao, indice_);
  MostraPosicao();
  if (!listaHabilitada) {
    dbcboTpBaixa->setEnabled(true);
    dbcboTpBaixa->setFocus(Qt::OtherFocusReason);
  }
  GeraLancamentos();
  return true;
}

void TfrmBaixaBensCad::VerificaOpcaoDepreciacaoBaixa() {
  TDataSet& d = Dados();
  const auto poe = [&](bool marcado, bool habilitado) {
    d.FieldByName(CGAB::CALCDEPR)->SetAsString(marcado ? QStringLiteral("T") : QStringLiteral("F"));
    dbckbCalDepr->setChecked(marcado);
    dbckbCalDepr->setEnabled(habilitado);
  };
  const TChaveBem chave = ChaveBem(d);
  const QString seq = TextoCampo(d, CGAB::BXSEQ);
  TZrTable& s = *browse_->tabSaldosAux;
  if (inicioDep_.isValid() && inicioDep_ > dataBaixa_) {
    poe(false, false);
  } else {
    s.CancelRange();
    s.SetIndexName(QString::fromLatin1(CGAS::TagB));
    bool propria = false;
    s.SetRange({chave.CONTA, chave.NUMEROBEM, chave.DATAAQUIS, dataBaixa_}, {chave.CONTA, chave.NUMEROBEM, chave.DATAAQUIS, dataBaixa_});
    for (s.First(); !s.Eof(); s.Next())
      if (!s.IsDeleted() && TextoCampo(s, CGAS::BXSEQ) == seq &&
          s.FieldByName(CGAS::DEPINDSOMA)->AsFloat() != 0)
        propria = true;
    if (propria) {
      poe(true, true);
    } else {
      const QDate ini(dataBaixa_.year(), dataBaixa_.month(), 1);
      s.SetRange({chave.CONTA, chave.NUMEROBEM, chave.DATAAQUIS, ini},
                 {chave.CONTA, chave.NUMEROBEM, chave.DATAAQUIS, ini.addMonths(1).addDays(-1)});
      bool comDepreciacao = false;
      for (s.First(); !s.Eof(); s.Next())
        if (!s.IsDeleted() && s.FieldByName(CGAS::DEPINDSOMA)->AsFloat() > 0) comDepreciacao = true;
      if (comDepreciacao) {
        poe(false, false);
      } else {
        const bool habilita = DezMilesimos(pos_.Unidades) != DezMilesimos(pos_.UnidadesDepreciacao) ||
                              dbckbCalDepr->isChecked();
        if (habilita)
          dbckbCalDepr->setEnabled(true);
        else
          poe(false, false);
      }
    }
    s.CancelRange();
    s.SetIndexName(QString::fromLatin1(CGAS::TagA));
  }
  // "Total" only for the asset's last write-off.
  const QDate bx = dataBaixa_;
  listaTotal_ = !ultimaData_.isValid() || bx > ultimaData_ ||
                (bx == ultimaData_ && (seq.isEmpty() || seq >= ultimaSeq_));
  const int tipo = Tipo();
  dbcboTpBaixa->clear();
  dbcboTpBaixa->addItems(listaTotal_ ? kTiposBaixaCad : kTiposBaixaCad.mid(1));
  dbcboTpBaixa->setCurrentIndex(tipo < 0 ? -1 : (listaTotal_ ? tipo : std::max(-1, tipo - 1)));
}

double TfrmBaixaBensCad::MaximoValor() const {
  switch (Tipo()) {
    case 0:
    case 1: return pos_.Bens;
    case 2: return ArredondaAcima(pos_.Unidades, 4);
    case 3: return ArredondaAcima(pos_.Valor, 2);
    default: return 0;
  }
}

void TfrmBaixaBensCad::ConfigOpcoesBaixa() {
  const int tipo = Tipo();
  dbedtVrVenda->setEnabled(true);
  cbedtCtaDeb->setEnabled(true);
  QDoubleSpinBox* a = dbedtVr_QtdBaixa;
  a->setEnabled(tipo >= 1);
  a->setFocusPolicy(tipo >= 1 ? Qt::StrongFocus : Qt::NoFocus);
  switch (tipo) {
    case 0:
    case 1:
      lblTxtVariavel->setText(tipo == 0 ? QStringLiteral("Qtd. Bens a baixar") : QStringLiteral("Qtd. bens a baixar"));
      a->setDecimals(0);
      a->setToolTip(QStringLiteral("Quantidade de bens a baixar"));
      a->setStatusTip(QStringLiteral("Informe a quantidade de bens a serem baixados"));
      break;
    case 2:
      lblTxtVariavel->setText(QStringLiteral("Qtd. índ. a baixar"));
      a->setDecimals(4);
      a->setToolTip(QStringLiteral("Quantidade de índices a baixar"));
      a->setStatusTip(QStringLiteral("Informe a quantidade de índices a serem baixados"));
      break;
    case 3:
      lblTxtVariavel->setText(QStringLiteral("Valor a baixar"));
      a->setDecimals(2);
      a->setToolTip(QStringLiteral("Valor a ser baixado"));
      a->setStatusTip(QStringLiteral("Informe o valor a ser baixado."));
      break;
    default: return;
  }
  const double maximo = MaximoValor();
  // An amount typed for another kind is not cut down to this one's maximum: it starts again.
  if (tipo <= 1 && a->value() > maximo) a->setValue(0);
  if (tipo <= 1) a->setMaximum(std::max(0.0, maximo));
  else a->setMaximum(999999999999.99);
  if (tipo >= 2 && a->value() >= maximo) a->setValue(0);
}

void TfrmBaixaBensCad::dbcboTpBaixaExit() {
  if (QApplication::focusWidget() == bbtnCancela) return;
  const int tipo = Tipo();
  if (!Editando() || tipo < 0) {
    dbedtVr_QtdBaixa->setEnabled(false);
    dbedtVrVenda->setEnabled(false);
    cbedtCtaDeb->setEnabled(false);
    bbtnOk->setEnabled(false);
    return;
  }
  TDataSet& d = Dados();
  d.FieldByName(CGAB::TIPOBAIXA)->SetAsString(QString::number(tipo));
  ConfigOpcoesBaixa();
  if (tipo == 0) {
    if (d.State() != dsEdit) d.FieldByName(CGAB::BXQTINDICE)->SetAsFloat(ArredondaIndice(pos_.Unidades));
    d.FieldByName(CGAB::BXVRINF)->SetAsFloat(ArredondaValor(pos_.Bens));
    dbedtVr_QtdBaixa->setValue(ArredondaValor(pos_.Bens));
  } else if (d.State() != dsEdit) {
    d.FieldByName(CGAB::BXVRINF)->SetAsFloat(0);
    dbedtVr_QtdBaixa->setValue(0);
  }
  GeraLancamentos();
}

bool TfrmBaixaBensCad::dbedtVr_QtdBaixaExit() {
  if (QApplication::focusWidget() == bbtnCancela) return true;
  const int tipo = Tipo();
  if (tipo >= 2 && dbedtVr_QtdBaixa->value() >= MaximoValor()) {
    MessageDlg(QStringLiteral("O valor deve ser menor que o disponível no bem!"), QStringLiteral("ATENÇÃO !"),
               mtWarning, mbOK);
    dbedtVr_QtdBaixa->setFocus(Qt::OtherFocusReason);
    return false;
  }
  GeraLancamentos();
  return true;
}

void TfrmBaixaBensCad::dbedtVrVendaExit() {
  if (QApplication::focusWidget() == bbtnCancela) return;
  GeraLancamentos();
}

bool TfrmBaixaBensCad::cbedtCtaDebExit() {
  if (QApplication::focusWidget() == bbtnCancela || !Editando()) return true;
  const QString conta = TiraMascara(cbedtCtaDeb->Text()).trimmed();
  if (conta.isEmpty()) {
    GeraLancamentos();
    return true;
  }
  TZrTable& plano = *browse_->tabPlanoContas;
  if (!LocalizaValor(plano, QStringLiteral("CODIGO"), conta)) {
    MessageDlg(QStringLiteral("Conta inválida!"), QStringLiteral("ATENÇÃO !"), mtWarning, mbOK);
    cbedtCtaDeb->setFocus(Qt::OtherFocusReason);
    return false;
  }
  const bool antes = bbtnOk->isEnabled();
  GeraLancamentos();
  if (antes != bbtnOk->isEnabled()) cbedtCtaDeb->setFocus(Qt::OtherFocusReason);
  return true;
}

void TfrmBaixaBensCad::dbckbCalDeprClick() {
  if (Editando() && dbckbCalDepr->isEnabled())
    Dados().FieldByName(CGAB::CALCDEPR)->SetAsString(dbckbCalDepr->isChecked() ? QStringLiteral("T") : QStringLiteral("F"));
  GeraLancamentos();
}

void TfrmBaixaBensCad::dbedtCodigoButtonClickBens() {
  // The asset look-up moves the browse's register onto the chosen asset.
  TZrTable& bens = *browse_->tabBens;
  TDataSource fonte(&bens);
  // The account is typed in the form's own chart: the active company may fill another way.
  TContextoPlano plano;
  const bool temPlano = TContextoPlano::DaConfiguracao(Empresa(), Ano(), plano);
  const QString conta = ConsultaBensDB(&fonte, dbedtCodigo, {0}, temPlano ? &plano : nullptr);
  if (!Editando() || TiraMascara(conta).trimmed().isEmpty() || RetornoPesquisa.isEmpty()) return;
  dbedtCodigo->SetText(TextoCampo(bens, CGAC::CONTA));
  meNumeroBem->SetText(TextoCampo(bens, CGAC::NUMEROBEM));
  dtDataAquis->SetDate(bens.FieldByName(CGAC::DATAAQUIS)->AsDate());
  if (PreencheDadosBem()) {
    medtDtBaixa->setFocus(Qt::OtherFocusReason);
    GeraLancamentos();
  } else {
    dbedtCodigo->setFocus(Qt::OtherFocusReason);
  }
}

void TfrmBaixaBensCad::cbedtCtaDebButtonClick() {
  TZrTable& plano = *browse_->tabPlanoContas;
  plano.SetFilter(QStringLiteral("TIPO = 'A'"));
  plano.SetFiltered(true);
  struct TTiraFiltro {
    TZrTable& t;
    ~TTiraFiltro() {
      t.SetFiltered(false);
      t.SetFilter(QString());
    }
  } tira{plano};
  TDataSource fonte(&plano);
  const QString conta = ConsultaF2Combo(&fonte, cbedtCtaDeb, QStringLiteral("Consulta rápida do Plano de Contas"), {0});
  cbedtCtaDeb->SetText(conta);
  GeraLancamentos();
}

void TfrmBaixaBensCad::GeraLancamentos() {
  if (!Editando()) return;
  TDataSet& d = Dados();
  const double venda = dbedtVrVenda->value();
  d.FieldByName(CGAB::VALORVENDA)->SetAsFloat(ArredondaValor(venda));
  const bool temConta = !TiraMascara(cbedtCtaDeb->Text()).trimmed().isEmpty();
  if ((venda != 0) != temConta) {
    bbtnOk->setEnabled(false);
    return;
  }
  const int tipo = Tipo();
  const double valor = dbedtVr_QtdBaixa->value();
  if (!dataBaixa_.isValid() || tipo < 0 || valor == 0) {
    bbtnOk->setEnabled(false);
    return;
  }
  d.FieldByName(CGAB::BXVRINF)->SetAsFloat(valor);
  double unidades = d.FieldByName(CGAB::BXQTINDICE)->AsFloat();
  if (tipo == 1) unidades = pos_.Bens != 0 ? ArredondaIndice(valor * pos_.Unidades / pos_.Bens) : 0;
  else if (tipo == 2) unidades = ArredondaIndice(valor);
  else if (tipo == 3) unidades = UnidadesDoValor(valor, indice_);
  d.FieldByName(CGAB::BXQTINDICE)->SetAsFloat(unidades);
  dbtxtIndBaixados->setText(Formata(unidades, 4));
  pnpPrg->show();
  QStringList m89, m88;
  TTrabalhoAtivo t = browse_->Trabalho(m89, m88);
  t.Meses99988 = t.Meses99989 = nullptr;
  t.Progresso.Rotulo = [this](const QString& s) { lbProcesso->setText(s); };
  TZrTable& cgab = *browse_->tab;
  CalculaBaixa(t, cgab, TiraMascara(cbedtCtaDeb->Text()).trimmed(), &previa_, mbxPrevia, indice_);
  pnpPrg->hide();
  MostraPrevia();
  bbtnOk->setEnabled(true);
}

void TfrmBaixaBensCad::MostraPrevia() {
  grid->setRowCount(int(previa_.size()));
  for (int i = 0; i < int(previa_.size()); ++i) {
    const TLinhaBaixa& l = previa_[size_t(i)];
    const QStringList c = {DescricaoLinhaBaixa(l.SEQLANC), l.CONTADEB, l.CONTACRE, Formata(l.VALOR, 2), l.CODHIST};
    for (int j = 0; j < c.size(); ++j) {
      auto* item = new QTableWidgetItem(c[j]);
      if (j == 3) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      grid->setItem(i, j, item);
    }
  }
}

void TfrmBaixaBensCad::MostraLancamentos() {
  previa_.clear();
  TZrTable& l = *browse_->tabLucroPrej;
  TDataSet& d = Dados();
  const TChaveBem chave = ChaveBem(d);
  l.SetIndexName(QString::fromLatin1(CGAL::TagB));
  const QVariantList k = {chave.CONTA, chave.NUMEROBEM, chave.DATAAQUIS,
                          d.FieldByName(CGAB::BXDATA)->AsDate(), TextoCampo(d, CGAB::BXSEQ)};
  l.SetRange(k, k);
  for (l.First(); !l.Eof(); l.Next()) {
    if (l.IsDeleted()) continue;
    TLinhaBaixa x{
        TextoCampo(l, CGAL::SEQLANC), TextoCampo(l, CGAL::CONTADEB), TextoCampo(l, CGAL::CONTACRE),
        ArredondaValor(l.FieldByName(CGAL::VALOR)->AsFloat()), TextoCampo(l, CGAL::CODHIST)};
    // The period's depreciation is not part of the position before the write-off.
    if (x.SEQLANC == QLatin1String("2") && indice_ > 0) {
      pos_.UnidadesDepreciacao = ArredondaIndice(pos_.UnidadesDepreciacao - UnidadesDoValor(x.VALOR, indice_));
      pos_.ValorDepreciacao = ValorEmDinheiro(pos_.UnidadesDepreciacao, indice_);
      MostraPosicao();
    }
    previa_.push_back(x);
  }
  l.CancelRange();
  l.SetIndexName(QString::fromLatin1(CGAL::TagA));
  MostraPrevia();
}

void TfrmBaixaBensCad::bbtnOkClickBaixa() {
  // OK by its Alt+letter leaves no field: an amount typed since is checked as leaving checks
  // it, before anything is written (the calculation would quietly take only what the asset
  // holds).
  if (Editando() && dbedtVr_QtdBaixa->hasFocus()) {
    dbedtVr_QtdBaixa->interpretText();
    if (!dbedtVr_QtdBaixaExit() || !bbtnOk->isEnabled()) return;
  }
  const QList<QWidget*> campos = {bbtnOk, bbtnCancela, dbedtCodigo, meNumeroBem, dtDataAquis, medtDtBaixa,
                                  dbcboTpBaixa, dbckbCalDepr, dbedtVr_QtdBaixa, dbedtVrVenda, cbedtCtaDeb};
  QHash<QWidget*, bool> estado;
  for (QWidget* w : campos) {
    estado[w] = w->isEnabled();
    w->setEnabled(false);
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  lbProcesso->setText(QStringLiteral("Calculo da baixa em progresso ..."));
  struct TFimOk {
    TfrmBaixaBensCad* f;
    QHash<QWidget*, bool>& estado;
    ~TFimOk() {
      QApplication::restoreOverrideCursor();
      f->pnpPrg->hide();
      for (auto i = estado.begin(); i != estado.end(); ++i) i.key()->setEnabled(i.value());
      try {
        if (f->browse_ && f->browse_->ds->DataSet()->State() == dsInsert) {
          f->PreparaNovaBaixa();
          f->dbedtCodigo->SetText(QString());
          f->meNumeroBem->SetText(QString());
          f->dtDataAquis->SetText(QString());
        }
      } catch (...) {
      }
    }
  } fim{this, estado};
  TfrmPadraoCad::bbtnOkClick();
}

// The write-off row goes first, then what it makes, as one operation: a calculation that
// fails takes the row back with it, so no balance row or line is left without its write-off.
bool TfrmBaixaBensCad::GravaRegistro(TDataSet& dados) {
  TDataSet& d = dados;
  const int tipo = Tipo();
  const double valor = ArredondaIndice(dbedtVr_QtdBaixa->value());
  if (tipo == 1 && pos_.Bens != 0)
    d.FieldByName(CGAB::BXQTINDICE)->SetAsFloat(ArredondaIndice(valor * pos_.Unidades / pos_.Bens));
  else if (tipo == 3)
    d.FieldByName(CGAB::BXQTINDICE)->SetAsFloat(UnidadesDoValor(valor, indice_));
  pnpPrg->show();
  if (TextoCampo(d, CGAB::BXSEQ).isEmpty())
    d.FieldByName(CGAB::BXSEQ)->SetAsString(ProximaSequencia());
  const bool inserindo = d.State() == dsInsert;
  const TChaveBem chave = ChaveBem(d);
  const QDate data = d.FieldByName(CGAB::BXDATA)->AsDate();
  const QString seq = TextoCampo(d, CGAB::BXSEQ);
  QStringList m89, m88;
  TTrabalhoAtivo t = browse_->Trabalho(m89, m88);
  t.Progresso.Rotulo = [this](const QString& s) { lbProcesso->setText(s); };
  GravaBaixaCompleta(t, *browse_->tab, TiraMascara(cbedtCtaDeb->Text()).trimmed(), indice_,
                     inserindo ? QVariantList() : original_);
  browse_->ChavesBaixas.push_back({chave, data, seq});
  pnpPrg->hide();
  AvisaMesesDesatualizados(MesesDocumentoDesatualizado(Empresa(), Ano(), m88, m89));
  return true;
}
