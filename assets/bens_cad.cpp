#include "assets/bens_cad.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

#include "assets/bens_con.h"
#include "assets/tabelas.h"
#include "core/assinatura.h"
#include "core/campos.h"
#include "core/codigos.h"
#include "core/excecoes.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "janelas/consultaf2.h"
#include "janelas/padroes.h"
#include "janelas/pesquisa.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/ui/message_service.h"
#include "registers/editsaida.h"
#include "uikit/kitdbcombo.h"
#include "uikit/kitdbedits.h"
#include "uikit/kitmaskedits.h"
#include "uikit/kitspeedbutton.h"
#include "uikit/kittypes.h"

using namespace platform::ui;

namespace {

// The values a rule that cleared a field gives back when it enables it again. They belong to
// the run, not to one showing of the form: forgotten after each new asset and on closing.
struct TLembradosBens {
  QString qtd, taxa, ctaDep, ctaDepDesp, origem;
  double vrBalanco = 0, vrDep = 0, qtIndDep = 0;
  double taxaEmMaos = 0;
  bool primeiraMudanca = true;
  QString empresa, ano;
  QDate limiteAno;  // 31 December of the year: a later date is refused
};

TLembradosBens& LembradosBens() {
  static TLembradosBens l;
  return l;
}

// Edits whose exit runs the form's check; the form binds them itself.
using TEditContaBens = TEditComSaida<TKitDBComboEdit>;
using TEditTextoBens = TEditComSaida<TDBEdit>;
using TEditDataBens = TEditComSaida<TDBDateEdit>;
using TEditValorBens = TEditComSaida<TKitDBCalcEdit>;

TDataSet* DadosBens() {
  return DataSourceAtual ? DataSourceAtual->DataSet() : nullptr;
}

TField* CampoBens(const char* nome) {
  return DadosBens()->FieldByName(QString::fromLatin1(nome));
}

bool EditandoBens() {
  TDataSet* d = DadosBens();
  return d && (d->State() == dsInsert || d->State() == dsEdit);
}

double NumeroDoTextoBens(const QString& texto) {
  QString t = texto.trimmed();
  t.remove(QLatin1Char('%'));
  if (t.contains(QLatin1Char(','))) {
    t.remove(QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
  }
  bool ok = false;
  const double v = t.toDouble(&ok);
  return ok ? v : 0;
}

void AvisoBens(const QString& texto, const QString& titulo, MsgDlgType tipo) {
  MessageDlg(texto, titulo, tipo, mbOK);
}

QHash<QWidget*, QLabel*>& RotulosBens() {
  static QHash<QWidget*, QLabel*> r;
  return r;
}

void HabilitaBens(QWidget* w, bool ligado) {
  w->setEnabled(ligado);
  if (QLabel* l = RotulosBens().value(w)) l->setEnabled(ligado);
}

// The chart filter of a look-up: analytic accounts beginning with one of the digits.
QString FiltroGrupoBens(const QString& digitos) {
  QStringList alternativas;
  for (QChar c : digitos) alternativas << QStringLiteral("CODIGO = '%1*'").arg(c);
  QString f = QStringLiteral("TIPO = 'A'");
  if (!alternativas.isEmpty()) f += QStringLiteral(" and (") + alternativas.join(QStringLiteral(" or ")) + ')';
  return f;
}

}  // namespace

void TfrmBensCad::EsqueceLembrados() {
  TLembradosBens& l = LembradosBens();
  const QString empresa = l.empresa, ano = l.ano;
  const QDate limite = l.limiteAno;
  l = TLembradosBens();
  l.empresa = empresa;
  l.ano = ano;
  l.limiteAno = limite;
}

TfrmBensCad::TfrmBensCad(TfrmBensCon* browse) : TfrmPadraoCad(browse), con_(browse) {
  setObjectName(QStringLiteral("frmBensCad"));
  setWindowTitle(QStringLiteral("Cadastro de bens"));
  tabBensCad = new TZrTable(this);
  tabBensCad->SetName(QStringLiteral("tabBensCad"));
  dsBensCad = new TDataSource(tabBensCad);
  Constroi();
}

TfrmBensCad::~TfrmBensCad() {
  tabBensCad->Close();
  delete dsBensCad;
  delete tabBensCad;  // the table does not belong to its owner as a Qt child
}

void TfrmBensCad::Constroi() {
  RotulosBens().clear();
  // The base's code edit has no place here; the description is the base's name edit.
  lblCodigo->hide();
  dbedtCodigo->hide();
  dbedtCodigo->setEnabled(false);
  dbedtCodigo->SetDataField(QString::fromLatin1(CGAC::CONTA));
  grdCampos->removeWidget(lblNome);
  grdCampos->removeWidget(dbedtNome);
  lblNome->hide();
  dbedtNome->SetDataField(QString::fromLatin1(CGAC::DESCRICAO));

  auto conta = [this](const char* nome, const char* campo) {
    auto* e = new TEditContaBens(this);
    e->setObjectName(QString::fromLatin1(nome));
    e->SetDataField(QString::fromLatin1(campo));
    e->ClickKey = VK_F2;
    return e;
  };
  auto texto = [this](const char* nome, const char* campo, bool maiusculas = false) {
    auto* e = new TEditTextoBens(this);
    e->setObjectName(QString::fromLatin1(nome));
    e->SetDataField(QString::fromLatin1(campo));
    if (maiusculas) e->CharCase = ecUpperCase;
    return e;
  };
  auto data = [this](const char* nome, const char* campo) {
    auto* e = new TEditDataBens(this);
    e->setObjectName(QString::fromLatin1(nome));
    e->SetDataField(QString::fromLatin1(campo));
    return e;
  };
  auto valor = [this](const char* nome, const char* campo) {
    auto* e = new TEditValorBens(this);
    e->setObjectName(QString::fromLatin1(nome));
    e->SetDataField(QString::fromLatin1(campo));
    return e;
  };
  auto* eConta = conta("dbedtConta", CGAC::CONTA);
  auto* eNumero = texto("dbedtNumero", CGAC::NUMEROBEM);
  auto* eAquis = data("dbdtedtAquisicao", CGAC::DATAAQUIS);
  dbedtConta = eConta;
  dbedtNumero = eNumero;
  dbdtedtAquisicao = eAquis;
  sbtnConsulta = new TKitSpeedButton(this);
  sbtnConsulta->setObjectName(QStringLiteral("sbtnConsulta"));
  sbtnConsulta->SetCaption(QStringLiteral("..."));
  sbtnConsulta->setToolTip(QStringLiteral("<F2>-Consulta. Consulta campos chave do arquivo."));
  sbtnConsulta->setFocusPolicy(Qt::NoFocus);
  dbedtNumArq = texto("dbedtNumArq", "NUMARQV", true);
  dbcboTpBem = new TKitDBComboBox(this);
  dbcboTpBem->setObjectName(QStringLiteral("dbcboTpBem"));
  dbcboTpBem->SetDataField(QStringLiteral("TIPOBEM"));
  dbcboTpBem->SetStyle(csDropDownList);
  dbcboTpBem->SetItems({QStringLiteral("Ativo"), QStringLiteral("Controle patrimonial")});
  dbcboTpBem->SetValues({QStringLiteral("0"), QStringLiteral("1")});
  dbcboTpBem->SetEnableValues(true);
  dbcboNatuBem = new TKitDBComboBox(this);
  dbcboNatuBem->setObjectName(QStringLiteral("dbcboNatuBem"));
  dbcboNatuBem->SetDataField(QStringLiteral("NATUBEM"));
  dbcboNatuBem->SetStyle(csDropDownList);
  dbcboNatuBem->SetItems({QStringLiteral("Original"), QStringLiteral("Res. de reavaliação"),
                          QStringLiteral("Outros acréscimos")});
  dbcboNatuBem->SetValues({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
  dbcboNatuBem->SetEnableValues(true);
  auto* eOrigem = conta("dbedtBemOrigem", "BEMORIGEM");
  dbedtBemOrigem = eOrigem;
  dbedtFornecedor = texto("dbedtFornecedor", "FORNECEDOR", true);
  dbedtTpDocAquis = texto("dbedtTpDocAquis", "TPDOCAQUIS", true);
  auto* eNF = texto("dbedtN_NF", "NOTAFISCAL");
  dbedtN_NF = eNF;
  dbedtSerDoc = texto("dbedtSerDoc", "SERIEDOC", true);
  auto* eQtd = texto("dbedtQtdBens", CGAC::QTINICIAL);
  eQtd->SetMaxLength(4);
  dbedtQtdBens = eQtd;
  auto* eVrAquis = valor("dbcledtVrAquis", CGAC::VRAQUIS);
  dbcledtVrAquis = eVrAquis;
  auto* eBal = data("dbdtedtBalanco", CGAC::DATABAL);
  dbdtedtBalanco = eBal;
  auto* eVrBal = valor("dbcledtVrUltBal", CGAC::VRBALANCO);
  dbcledtVrUltBal = eVrBal;
  dbtxtVrIndice = new QLabel(this);
  dbtxtVrIndice->setObjectName(QStringLiteral("dbtxtVrIndice"));
  dbtxtVrIndice->setFrameShape(QFrame::StyledPanel);
  dbtxtVrIndice->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  dbtxtVrIndice->setMinimumWidth(90);
  dbcledtQtdInd = valor("dbcledtQtdInd", CGAC::QTIND);
  dbcledtQtdInd->SetDecimalPlaces(4);
  dbcledtQtdInd->SetDisplayFormat(QStringLiteral(",0.0000"));
  dbcledtQtdInd->SetMaxLength(18);
  auto* eTaxa = texto("dbedtTxDepr", CGAC::TAXADEP);
  eTaxa->SetMaxLength(6);
  dbedtTxDepr = eTaxa;
  auto* eIniDep = data("dbdtedtinidep", CGAC::DATAINIDEP);
  dbdtedtinidep = eIniDep;
  auto* eCtaDep = conta("dbcbedtCtaDep", CGAC::CTADEP);
  auto* eCtaDesp = conta("dbcbedtCtaDepDesp", CGAC::CTADEPDESP);
  dbcbedtCtaDep = eCtaDep;
  dbcbedtCtaDepDesp = eCtaDesp;
  auto* eVrDep = valor("dbcledtVrDepr", CGAC::VRDEP);
  for (TKitDBCalcEdit* e : {static_cast<TKitDBCalcEdit*>(eVrAquis), static_cast<TKitDBCalcEdit*>(eVrBal),
                            static_cast<TKitDBCalcEdit*>(eVrDep)})
    e->SetDisplayFormat(QStringLiteral(",0.00"));
  dbcledtVrDepr = eVrDep;
  dbedtQtdIndDep = texto("dbedtQtdIndDep", CGAC::QTINDDEP);

  // ---- layout: account/key, type, supplier/values, index, depreciation ----
  auto grupo = [this](const QString& titulo) {
    auto* g = new QGroupBox(titulo, this);
    auto* l = new QGridLayout(g);
    l->setHorizontalSpacing(6);
    l->setVerticalSpacing(3);
    return std::pair{g, l};
  };
  auto poe = [](QGridLayout* l, int linha, int coluna, const QString& rotulo, QWidget* w,
                int colunas = 1) {
    auto* lbl = new QLabel(rotulo, w->parentWidget());
    lbl->setBuddy(w);
    RotulosBens().insert(w, lbl);
    l->addWidget(lbl, linha, coluna);
    l->addWidget(w, linha, coluna + 1, 1, colunas);
  };
  auto [gChave, lChave] = grupo(QStringLiteral("Identificação"));
  poe(lChave, 0, 0, QStringLiteral("Conta"), dbedtConta);
  poe(lChave, 0, 2, QStringLiteral("Número"), dbedtNumero);
  poe(lChave, 0, 4, QStringLiteral("Aquisição"), dbdtedtAquisicao);
  lChave->addWidget(sbtnConsulta, 0, 6);
  poe(lChave, 1, 0, QStringLiteral("Descrição"), dbedtNome, 5);
  poe(lChave, 2, 0, QStringLiteral("Nº Arquivamento"), dbedtNumArq);
  auto [gTipo, lTipo] = grupo(QStringLiteral("Tipo"));
  poe(lTipo, 0, 0, QStringLiteral("Tipo"), dbcboTpBem);
  poe(lTipo, 0, 2, QStringLiteral("Natureza"), dbcboNatuBem);
  poe(lTipo, 1, 0, QStringLiteral("Bem de Origem"), dbedtBemOrigem, 3);
  auto [gForn, lForn] = grupo(QStringLiteral("Fornecedor e valores"));
  poe(lForn, 0, 0, QStringLiteral("Fornecedor"), dbedtFornecedor, 5);
  poe(lForn, 1, 0, QStringLiteral("Documento"), dbedtTpDocAquis);
  poe(lForn, 1, 2, QStringLiteral("Número"), dbedtN_NF);
  poe(lForn, 1, 4, QStringLiteral("Série"), dbedtSerDoc);
  poe(lForn, 2, 0, QStringLiteral("Quant."), dbedtQtdBens);
  poe(lForn, 2, 2, QStringLiteral("Valor de aquisição"), dbcledtVrAquis);
  poe(lForn, 3, 0, QStringLiteral("Balanço"), dbdtedtBalanco);
  poe(lForn, 3, 2, QStringLiteral("Vr. do último balanço"), dbcledtVrUltBal);
  auto [gInd, lInd] = grupo(QStringLiteral("Índice"));
  poe(lInd, 0, 0, QStringLiteral("Valor do índice"), dbtxtVrIndice);
  poe(lInd, 0, 2, QStringLiteral("Quantidade de índices"), dbcledtQtdInd);
  auto [gDep, lDep] = grupo(QStringLiteral("Depreciação"));
  poe(lDep, 0, 0, QStringLiteral("Taxa (%)"), dbedtTxDepr);
  poe(lDep, 0, 2, QStringLiteral("Inicio da depr."), dbdtedtinidep);
  poe(lDep, 1, 0, QStringLiteral("Conta de depr."), dbcbedtCtaDep);
  poe(lDep, 1, 2, QStringLiteral("Conta de Depr. Despesa"), dbcbedtCtaDepDesp);
  poe(lDep, 2, 0, QStringLiteral("Valor depreciado"), dbcledtVrDepr);
  poe(lDep, 2, 2, QStringLiteral("Qtd.Índices Depr."), dbedtQtdIndDep);
  int linha = grdCampos->rowCount();
  for (QGroupBox* g : {gChave, gTipo, gForn, gInd, gDep}) grdCampos->addWidget(g, linha++, 0, 1, 3);
  grpTipoBens_ = gTipo;
  grpIndiceBens_ = gInd;
  grpDepBens_ = gDep;

  const QList<QWidget*> ordem{dbedtConta, dbedtNumero, dbdtedtAquisicao, dbedtNome, dbedtNumArq,
                             dbcboTpBem, dbcboNatuBem, dbedtBemOrigem, dbedtFornecedor,
                             dbedtTpDocAquis, dbedtN_NF, dbedtSerDoc, dbedtQtdBens, dbcledtVrAquis,
                             dbdtedtBalanco, dbcledtVrUltBal, dbcledtQtdInd, dbedtTxDepr,
                             dbdtedtinidep, dbcbedtCtaDep, dbcbedtCtaDepDesp, dbcledtVrDepr,
                             dbedtQtdIndDep, bbtnOk, bbtnCancela};
  for (int i = 1; i < ordem.size(); ++i) QWidget::setTabOrder(ordem[i - 1], ordem[i]);

  // Disabled until the rules open them.
  for (QWidget* w : {static_cast<QWidget*>(dbedtTxDepr), static_cast<QWidget*>(dbdtedtinidep),
                     static_cast<QWidget*>(dbcbedtCtaDep), static_cast<QWidget*>(dbcbedtCtaDepDesp),
                     static_cast<QWidget*>(dbcledtVrDepr), static_cast<QWidget*>(dbedtQtdIndDep),
                     static_cast<QWidget*>(dbedtBemOrigem), static_cast<QWidget*>(dbcledtVrUltBal)})
    HabilitaBens(w, false);
  bbtnOk->setEnabled(false);

  // ---- handlers ----
  eConta->Saida = [this] { return dbedtContaExit(dbedtConta); };
  eCtaDep->Saida = [this] { return dbedtContaExit(dbcbedtCtaDep); };
  eCtaDesp->Saida = [this] { return dbedtContaExit(dbcbedtCtaDepDesp); };
  eNumero->Saida = [this] { return dbedtNumeroExit(); };
  eAquis->Saida = [this] { return dbdtedtAquisicaoExit(); };
  eBal->Saida = [this] { return dbdtedtBalancoExit(true); };
  eVrAquis->Saida = [this] { return dbcledtVrAquisExit(); };
  eVrBal->Saida = [this] { return dbcledtVrUltBalExit(); };
  eVrDep->Saida = [this] { return dbcledtVrDeprExit(); };
  eQtd->Saida = [this] { return dbedtQtdBensExit(); };
  eOrigem->Saida = [this] { return dbedtBemOrigemExit(); };
  eIniDep->Saida = [this] { return dbdtedtinidepExit(); };
  eNF->Saida = [this] {
    if (EditandoBens())
      CampoBens("NOTAFISCAL")->SetAsString(PreencheZeros(TiraMascara(dbedtN_NF->Text()).trimmed(), 9, true));
    return true;
  };
  dbedtNome->OnExit = [this] { VerificaDadosGravar(); };
  dbedtConta->OnButtonClick = [this] { ExecutaProtegido([this] { sbtnConsultaClick(); }); };
  sbtnConsulta->OnClick = [this] { ExecutaProtegido([this] { sbtnConsultaClick(); }); };
  dbcbedtCtaDep->OnButtonClick = [this] { ExecutaProtegido([this] { ConsultaContaDepreciacao(dbcbedtCtaDep); }); };
  dbcbedtCtaDepDesp->OnButtonClick = [this] {
    ExecutaProtegido([this] { ConsultaContaDepreciacao(dbcbedtCtaDepDesp); });
  };
  dbedtBemOrigem->OnButtonClick = [this] { ExecutaProtegido([this] { dbedtBemOrigemButtonClick(); }); };
  dbcboTpBem->OnChange = [this] { ExecutaProtegido([this] { dbcboTpBemChange(); }); };
  dbcboNatuBem->OnChange = [this] { ExecutaProtegido([this] { dbcboNatuBemChange(); }); };
  dbedtTxDepr->OnChange = [this] { ExecutaProtegido([this] { dbedtTxDeprChange(); }); };
  dbedtQtdBens->OnChange = [this] {
    if (dbcboTpBem->ItemIndex() == 0) LembradosBens().qtd = dbedtQtdBens->Text();
  };
  dbedtBemOrigem->OnChange = [this] {
    if (dbcboNatuBem->ItemIndex() > 0) LembradosBens().origem = dbedtBemOrigem->Text();
  };
  dbcbedtCtaDep->OnChange = [this] {
    if (LembradosBens().taxaEmMaos >= 0.01) LembradosBens().ctaDep = dbcbedtCtaDep->Text();
  };
  dbcbedtCtaDepDesp->OnChange = [this] {
    if (LembradosBens().taxaEmMaos >= 0.01) LembradosBens().ctaDepDesp = dbcbedtCtaDepDesp->Text();
  };
  dbcledtVrUltBal->OnChange = [this] {
    if (dbdtedtBalanco->GetDate().isValid() && !dbcledtVrUltBal->Text().trimmed().isEmpty())
      LembradosBens().vrBalanco = NumeroDoTextoBens(dbcledtVrUltBal->Text());
  };
  dbcledtVrDepr->OnChange = [this] {
    if (LembradosBens().taxaEmMaos >= 0.01 && dbdtedtBalanco->GetDate().isValid())
      LembradosBens().vrDep = ArredondaValor(NumeroDoTextoBens(dbcledtVrDepr->Text()));
  };
  dbedtQtdIndDep->OnChange = [this] {
    if (LembradosBens().taxaEmMaos >= 0.01 && dbdtedtBalanco->GetDate().isValid())
      LembradosBens().qtIndDep = NumeroDoTextoBens(dbedtQtdIndDep->Text());
  };
  bbtnOk->disconnect();
  bbtnCancela->disconnect();
  connect(bbtnOk, &QPushButton::clicked, this, [this] { ExecutaProtegido([this] { bbtnOkBensClick(); }); });
  connect(bbtnCancela, &QPushButton::clicked, this, [this] { ExecutaProtegido([this] { bbtnCancelaClick(); }); });
  resize(720, 560);
}

// ---- showing ----

void TfrmBensCad::showEvent(QShowEvent* event) {
  TfrmPadraoCad::showEvent(event);  // binds the kit's own controls, shows the mode
  ExecutaProtegido([this] { FormShowBens(); });
}

void TfrmBensCad::FormShowBens() {
  TDataSet* d = DadosBens();
  if (!d) return;
  setWindowTitle(con_->windowTitle());
  TLembradosBens& l = LembradosBens();
  l.empresa = con_->tab->ZREmpCodigo();
  l.ano = con_->tab->ZREmp_Ano();
  l.limiteAno = QDate(l.ano.toInt(), 12, 31);
  // The edits with exit checks are of classes of their own: AssociaDataSource skips them.
  for (TKitDBComboEdit* e : {dbedtConta, static_cast<TKitDBComboEdit*>(dbedtNumero), dbedtBemOrigem,
                             static_cast<TKitDBComboEdit*>(dbedtNumArq),
                             static_cast<TKitDBComboEdit*>(dbedtFornecedor),
                             static_cast<TKitDBComboEdit*>(dbedtTpDocAquis),
                             static_cast<TKitDBComboEdit*>(dbedtN_NF),
                             static_cast<TKitDBComboEdit*>(dbedtSerDoc),
                             static_cast<TKitDBComboEdit*>(dbedtQtdBens),
                             static_cast<TKitDBComboEdit*>(dbedtTxDepr), dbcbedtCtaDep,
                             dbcbedtCtaDepDesp, static_cast<TKitDBComboEdit*>(dbedtQtdIndDep)})
    e->SetDataSource(DataSourceAtual);
  for (TDBDateEdit* e : {dbdtedtAquisicao, dbdtedtBalanco, dbdtedtinidep}) e->SetDataSource(DataSourceAtual);
  for (TKitDBCalcEdit* e : {dbcledtVrAquis, dbcledtVrUltBal, dbcledtQtdInd, dbcledtVrDepr})
    e->SetDataSource(DataSourceAtual);
  for (TKitDBComboBox* c : {dbcboTpBem, dbcboNatuBem}) c->SetDataSource(DataSourceAtual);
  dbedtCodigo->setEnabled(false);
  const bool inserindo = d->State() == dsInsert;
  for (QWidget* w : {static_cast<QWidget*>(dbedtConta), static_cast<QWidget*>(dbedtNumero),
                     static_cast<QWidget*>(dbdtedtAquisicao), static_cast<QWidget*>(sbtnConsulta)})
    HabilitaBens(w, inserindo);
  MostraIndice();
  if (inserindo) {
    stbPainel0->setText(QStringLiteral("Modo : Inclusão"));
    HabilitaBens(dbdtedtinidep, false);
    dbedtConta->setFocus(Qt::OtherFocusReason);
    return;
  }
  stbPainel0->setText(QStringLiteral("Modo : Alteração"));
  dbedtNome->setFocus(Qt::OtherFocusReason);
  const bool ativo = CampoBens("TIPOBEM")->AsString().trimmed() == QLatin1String("0");
  const bool comBalanco = !CampoBens(CGAC::DATABAL)->IsNull();
  HabilitaBens(dbedtQtdBens, ativo);
  HabilitaBens(dbedtTxDepr, ativo);
  HabilitaBens(dbcledtVrUltBal, comBalanco);
  HabilitaBens(dbedtBemOrigem, dbcboNatuBem->ItemIndex() > 0);
  l.taxaEmMaos = NumeroDoTextoBens(dbedtTxDepr->Text());
  const bool comTaxa = l.taxaEmMaos >= 0.01;
  HabilitaBens(dbcbedtCtaDep, comTaxa);
  HabilitaBens(dbcbedtCtaDepDesp, comTaxa);
  HabilitaBens(dbcledtVrDepr, comTaxa && comBalanco);
  HabilitaBens(dbedtQtdIndDep, comTaxa && comBalanco);
  l.qtd = dbedtQtdBens->Text();
  l.taxa = dbedtTxDepr->Text();
  l.ctaDep = dbcbedtCtaDep->Text();
  l.ctaDepDesp = dbcbedtCtaDepDesp->Text();
  l.origem = dbedtBemOrigem->Text();
  l.vrBalanco = CampoBens(CGAC::VRBALANCO)->AsFloat();
  l.vrDep = ArredondaValor(CampoBens(CGAC::VRDEP)->AsFloat());
  l.qtIndDep = CampoBens(CGAC::QTINDDEP)->AsFloat();
  const bool iniDep = !comBalanco && CampoBens(CGAC::TAXADEP)->AsFloat() >= 0.01;
  HabilitaBens(dbdtedtinidep, iniDep);
  if (!iniDep && !CampoBens(CGAC::DATAINIDEP)->IsNull()) CampoBens(CGAC::DATAINIDEP)->Clear();
  if (con_->VerMovimento()) {
    // The balance rows were made from these values: only descriptive fields may change.
    for (QWidget* w : {static_cast<QWidget*>(sbtnConsulta), static_cast<QWidget*>(dbedtConta),
                       static_cast<QWidget*>(dbedtNumero), static_cast<QWidget*>(dbdtedtAquisicao),
                       grpTipoBens_, static_cast<QWidget*>(dbedtQtdBens),
                       static_cast<QWidget*>(dbcledtVrAquis), static_cast<QWidget*>(dbdtedtBalanco),
                       static_cast<QWidget*>(dbcledtVrUltBal), grpIndiceBens_, grpDepBens_})
      HabilitaBens(w, false);
    bbtnOk->setEnabled(true);
  }
}

void TfrmBensCad::MostraIndice() {
  TDataSet* d = DadosBens();
  const double v = d ? d->FieldByName(QString::fromLatin1(CGAC::VRIND))->AsFloat() : 0;
  dbtxtVrIndice->setText(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 4));
}

// VRIND changes run the browse's QTIND rule through the field's change handler.
void TfrmBensCad::DefineIndice(double valor) {
  CampoBens(CGAC::VRIND)->SetAsFloat(ArredondaIndice(valor));
  MostraIndice();
}

void TfrmBensCad::VerificaDadosGravar() {
  TDataSet* d = DadosBens();
  if (!d) return;
  auto cheio = [](const QString& t) { return !t.trimmed().isEmpty(); };
  const bool ok = cheio(dbedtConta->Text()) && cheio(dbedtNumero->Text()) &&
                  cheio(dbedtNome->Text()) && cheio(dbcledtVrAquis->Text()) &&
                  cheio(CampoBens("TIPOBEM")->AsString()) && cheio(CampoBens("NATUBEM")->AsString()) &&
                  dbdtedtAquisicao->GetDate().isValid() &&
                  int(NumeroDoTextoBens(dbedtQtdBens->Text())) > 0;
  bbtnOk->setEnabled(ok);
}

// ---- field rules ----

void TfrmBensCad::dbcboTpBemChange() {
  if (!EditandoBens()) return;
  const int i = dbcboTpBem->ItemIndex();
  HabilitaBens(dbedtQtdBens, i >= 0);
  HabilitaBens(dbedtTxDepr, i == 0);
  TLembradosBens& l = LembradosBens();
  if (i == 0) {
    if (!l.qtd.isEmpty()) CampoBens(CGAC::QTINICIAL)->SetAsString(l.qtd);
    if (!l.taxa.isEmpty()) CampoBens(CGAC::TAXADEP)->SetAsString(l.taxa);
  } else if (i == 1) {
    CampoBens(CGAC::TAXADEP)->Clear();
    dbedtTxDepr->SetText(QString());
    dbedtTxDeprChange();
  }
}

void TfrmBensCad::dbcboNatuBemChange() {
  if (!EditandoBens()) return;
  const bool outra = dbcboNatuBem->ItemIndex() > 0;
  HabilitaBens(dbedtBemOrigem, outra);
  CampoBens("BEMORIGEM")->SetAsString(outra ? LembradosBens().origem : QString());
}

void TfrmBensCad::dbedtTxDeprChange() {
  if (!EditandoBens()) return;
  TLembradosBens& l = LembradosBens();
  l.taxaEmMaos = NumeroDoTextoBens(dbedtTxDepr->Text());
  const bool comTaxa = l.taxaEmMaos >= 0.01;
  const bool comBalanco = dbdtedtBalanco->GetDate().isValid();
  HabilitaBens(dbcbedtCtaDep, comTaxa);
  HabilitaBens(dbcbedtCtaDepDesp, comTaxa);
  HabilitaBens(dbcledtVrDepr, comTaxa && comBalanco);
  HabilitaBens(dbedtQtdIndDep, comTaxa && comBalanco);
  if (l.primeiraMudanca) {
    l.primeiraMudanca = false;
  } else if (comTaxa) {
    const QString ctaDep = l.ctaDep, ctaDesp = l.ctaDepDesp;
    const double vrDep = l.vrDep, qtIndDep = l.qtIndDep;
    CampoBens(CGAC::CTADEP)->SetAsString(ctaDep);
    CampoBens(CGAC::CTADEPDESP)->SetAsString(ctaDesp);
    CampoBens(CGAC::VRDEP)->SetAsFloat(ArredondaValor(vrDep));
    CampoBens(CGAC::QTINDDEP)->SetAsFloat(ArredondaIndice(qtIndDep));
  } else {
    CampoBens(CGAC::CTADEP)->SetAsString(QString());
    CampoBens(CGAC::CTADEPDESP)->SetAsString(QString());
    CampoBens(CGAC::VRDEP)->SetAsFloat(0);
    CampoBens(CGAC::QTINDDEP)->SetAsFloat(0);
  }
  if (dbcboTpBem->ItemIndex() == 0) l.taxa = TiraMascara(dbedtTxDepr->Text());
  const bool semInicio = comBalanco || dbedtTxDepr->Text().trimmed().isEmpty() || !(l.taxaEmMaos > 0);
  HabilitaBens(dbdtedtinidep, !semInicio);
  if (semInicio && !CampoBens(CGAC::DATAINIDEP)->IsNull()) CampoBens(CGAC::DATAINIDEP)->Clear();
}

// ---- exits ----

namespace {
// Where the field being left sends the focus (the next field when OK checks them again).
bool FocoIndoParaBens(QWidget* w) {
  return TCustomComboEdit::Target() == w;
}
}  // namespace

bool TfrmBensCad::dbedtContaExit(TKitDBComboEdit* edit) {
  if (FocoIndoParaBens(bbtnCancela)) return true;
  const QString codigo = TiraMascara(edit->Text()).trimmed();
  if (codigo.isEmpty()) {
    AvisoBens(QStringLiteral("Código da Conta não foi informado."), QStringLiteral("Atenção !"),
              MsgDlgType::Information);
    return false;
  }
  QString recusa;
  if (!LocalizaValor(*con_->tabPlanoContas, QStringLiteral("CODIGO"), codigo))
    recusa = QStringLiteral("Esta conta não existe.");
  else if (con_->tabPlanoContas->FieldByName(QStringLiteral("TIPO"))->AsString().trimmed() != QLatin1String("A"))
    recusa = QStringLiteral("Esta conta não é analítica.");
  if (!recusa.isEmpty()) {
    AvisoBens(recusa, QStringLiteral("Atenção!"), MsgDlgType::Information);
    QString digitos = con_->DigitoGrupoAtivo + con_->DigitoGrupoPassivo;
    if (edit == dbcbedtCtaDep) digitos = con_->DigitoGrupoAtivo;
    if (edit == dbcbedtCtaDepDesp) digitos = con_->DigitosGrupoDespesa;
    PesquisaPlanoContas({edit->GetField()}, {QStringLiteral("CODIGO")}, con_->Empresa, con_->Ano,
                        FiltroGrupoBens(digitos));
    return false;
  }
  if (edit == dbedtConta) VerificaDadosGravar();
  return true;
}

bool TfrmBensCad::dbedtNumeroExit() {
  if (FocoIndoParaBens(bbtnCancela)) return true;
  if (dbedtNumero->Text().trimmed().isEmpty()) return false;
  QWidget* foco = TCustomComboEdit::Target();
  if (foco != dbdtedtAquisicao && foco != dbedtConta) return false;
  CampoBens(CGAC::NUMEROBEM)->SetAsString(CodigoDigitado(TTipoCodigo::NumeroBem, dbedtNumero->Text()));
  VerificaDadosGravar();
  return true;
}

bool TfrmBensCad::dbdtedtAquisicaoExit() {
  if (FocoIndoParaBens(bbtnCancela) || !EditandoBens()) return true;
  const QDate aquis = dbdtedtAquisicao->GetDate();
  TLembradosBens& l = LembradosBens();
  if (!aquis.isValid() || aquis > l.limiteAno) {
    AvisoBens(QStringLiteral("Data inválida!"), QStringLiteral("ATENÇÃO !"), MsgDlgType::Warning);
    return false;
  }
  const QDate balanco = dbdtedtBalanco->GetDate();
  if (balanco.isValid() && balanco < aquis) {
    AvisoBens(QStringLiteral("Data de aquisição do bem deve ser menor\rdo que a data de balanço. Verifique !"),
              QStringLiteral("Atenção !"), MsgDlgType::Warning);
    return false;
  }
  QWidget* foco = TCustomComboEdit::Target();
  const bool voltando = foco == dbedtNumero || foco == dbedtConta;
  const TChaveBem chave{TiraMascara(dbedtConta->Text()).trimmed(),
                        TiraMascara(dbedtNumero->Text()).trimmed(), aquis};
  bool existe = false;
  if (!voltando && DadosBens()->State() == dsInsert) {
    if (!AbreBens(*tabBensCad, l.empresa, l.ano)) return false;
    tabBensCad->SetIndexName(QString::fromLatin1(CGAC::TagChave));
    existe = tabBensCad->FindKey({chave.CONTA, chave.NUMEROBEM, chave.DATAAQUIS});
    tabBensCad->Close();
  }
  if (existe) {
    if (MessageDlg(QStringLiteral("Codigo já cadastrado. Deseja alterar ?"), QStringLiteral("Atenção !"),
                   MsgDlgType::Confirmation, mbYesNo, mbNo) != mrYes)
      return false;
    TZrTable& t = *con_->tab;
    t.Cancel();
    t.SetIndexName(QString::fromLatin1(CGAC::TagChave));
    if (!t.FindKey({chave.CONTA, chave.NUMEROBEM, chave.DATAAQUIS})) {
      // Deleted by another station while the question was open: left on the record the table
      // stood on, the edits would have changed another asset. It is a new asset again.
      existe = false;
      t.Append();
      t.FieldByName(QString::fromLatin1(CGAC::CONTA))->SetAsString(chave.CONTA);
      t.FieldByName(QString::fromLatin1(CGAC::NUMEROBEM))->SetAsString(chave.NUMEROBEM);
      t.FieldByName(QString::fromLatin1(CGAC::DATAAQUIS))->SetAsDate(chave.DATAAQUIS);
    }
  }
  if (existe) {
    TZrTable& t = *con_->tab;
    t.Edit();
    for (QWidget* w : {static_cast<QWidget*>(dbedtConta), static_cast<QWidget*>(dbedtNumero),
                       static_cast<QWidget*>(dbdtedtAquisicao), static_cast<QWidget*>(sbtnConsulta)})
      HabilitaBens(w, false);
    stbPainel0->setText(QStringLiteral("Modo : Alteração"));
    MostraIndice();
    QTimer::singleShot(0, dbedtNome, [n = dbedtNome] { n->setFocus(); });
    VerificaDadosGravar();
    return true;
  }
  if (!balanco.isValid()) DefineIndice(ValorUFIR(aquis));
  VerificaDadosGravar();
  return true;
}

bool TfrmBensCad::dbdtedtBalancoExit(bool doUsuario) {
  if (doUsuario && (FocoIndoParaBens(bbtnCancela) || !EditandoBens())) return true;
  const QString texto = dbdtedtBalanco->Text();
  const bool temTexto = !TiraMascara(texto).trimmed().isEmpty();
  const QDate balanco = dbdtedtBalanco->GetDate();
  TLembradosBens& l = LembradosBens();
  if (temTexto && (!balanco.isValid() || balanco > l.limiteAno)) {
    if (doUsuario) AvisoBens(QStringLiteral("Data inválida!"), QStringLiteral("ATENÇÃO !"), MsgDlgType::Warning);
    return false;
  }
  if (doUsuario && !balanco.isValid() && dbcboTpBem->ItemIndex() == 1) {
    AvisoBens(QStringLiteral("Essa data é necessária!"), QStringLiteral("ATENÇÃO !"), MsgDlgType::Warning);
    return false;
  }
  const double taxa = CampoBens(CGAC::TAXADEP)->AsFloat();
  const bool iniDep = !balanco.isValid() && taxa >= 0.01;
  HabilitaBens(dbdtedtinidep, iniDep);
  if (!iniDep && !CampoBens(CGAC::DATAINIDEP)->IsNull()) CampoBens(CGAC::DATAINIDEP)->Clear();
  if (balanco.isValid()) {
    if (dbdtedtAquisicao->GetDate().isValid() && dbdtedtAquisicao->GetDate() > balanco) {
      AvisoBens(QStringLiteral("Data do balanço deve ser maior do que\ra data de aquisição do bem. Verifique !"),
                QStringLiteral("Atenção !"), MsgDlgType::Warning);
      return false;
    }
    HabilitaBens(dbcledtVrUltBal, true);
    l.taxaEmMaos = NumeroDoTextoBens(dbedtTxDepr->Text());
    HabilitaBens(dbcledtVrDepr, l.taxaEmMaos >= 0.01);
    HabilitaBens(dbedtQtdIndDep, l.taxaEmMaos >= 0.01);
    const double vrBalanco = l.vrBalanco, vrDep = l.vrDep, qtIndDep = l.qtIndDep;
    DefineIndice(ValorUFIR(balanco));
    if (vrBalanco > 0) CampoBens(CGAC::VRBALANCO)->SetAsFloat(ArredondaValor(vrBalanco));
    if (l.taxaEmMaos >= 0.01 && vrDep > 0 && qtIndDep > 0) {
      CampoBens(CGAC::VRDEP)->SetAsFloat(ArredondaValor(vrDep));
      CampoBens(CGAC::QTINDDEP)->SetAsFloat(ArredondaIndice(qtIndDep));
    }
    const double indice = ArredondaIndice(CampoBens(CGAC::VRIND)->AsFloat());
    CampoBens(CGAC::QTIND)->SetAsFloat(UnidadesDoValor(CampoBens(CGAC::VRBALANCO)->AsFloat(), indice));
    if (!(CampoBens(CGAC::VRBALANCO)->AsFloat() > 0))
      QTimer::singleShot(0, dbcledtVrUltBal, [e = dbcledtVrUltBal] { e->setFocus(); });
    return true;
  }
  for (QWidget* w : {static_cast<QWidget*>(dbcledtVrUltBal), static_cast<QWidget*>(dbcledtVrDepr),
                     static_cast<QWidget*>(dbedtQtdIndDep)})
    HabilitaBens(w, false);
  // The remembered values stay: typing the date again brings them back.
  const TLembradosBens guarda = l;
  CampoBens(CGAC::VRBALANCO)->SetAsFloat(0);
  CampoBens(CGAC::VRDEP)->SetAsFloat(0);
  CampoBens(CGAC::QTINDDEP)->SetAsFloat(0);
  l.vrBalanco = guarda.vrBalanco;
  l.vrDep = guarda.vrDep;
  l.qtIndDep = guarda.qtIndDep;
  if (dbdtedtAquisicao->GetDate().isValid()) DefineIndice(ValorUFIR(dbdtedtAquisicao->GetDate()));
  const double indice = ArredondaIndice(CampoBens(CGAC::VRIND)->AsFloat());
  CampoBens(CGAC::QTIND)->SetAsFloat(UnidadesDoValor(ArredondaValor(CampoBens(CGAC::VRAQUIS)->AsFloat()), indice));
  return true;
}

bool TfrmBensCad::dbcledtVrAquisExit() {
  if (FocoIndoParaBens(bbtnCancela)) return true;
  if (dbcledtVrAquis->Text().trimmed().isEmpty()) return true;
  const double aquis = CampoBens(CGAC::VRAQUIS)->AsFloat();
  if (!(aquis > 0)) return false;
  const double indice = ArredondaIndice(CampoBens(CGAC::VRIND)->AsFloat());
  if (indice > 0) {
    const double balanco = CampoBens(CGAC::VRBALANCO)->AsFloat();
    CampoBens(CGAC::QTIND)->SetAsFloat(UnidadesDoValor(balanco > 0 ? balanco : ArredondaValor(aquis), indice));
  }
  if (EditandoBens()) dbdtedtBalancoExit(false);
  VerificaDadosGravar();
  return true;
}

bool TfrmBensCad::dbcledtVrUltBalExit() {
  const double balanco = CampoBens(CGAC::VRBALANCO)->AsFloat();
  const bool paraTras = FocoIndoParaBens(dbdtedtBalanco) || FocoIndoParaBens(bbtnCancela);
  const double indice = ArredondaIndice(CampoBens(CGAC::VRIND)->AsFloat());
  if ((balanco > 0 || paraTras) && indice > 0)
    CampoBens(CGAC::QTIND)->SetAsFloat(UnidadesDoValor(balanco, indice));
  return balanco > 0 || paraTras;
}

bool TfrmBensCad::dbcledtVrDeprExit() {
  if (FocoIndoParaBens(bbtnCancela)) return true;
  const double indice = ArredondaIndice(CampoBens(CGAC::VRIND)->AsFloat());
  const double vrDep = CampoBens(CGAC::VRDEP)->AsFloat();
  if (indice > 0) CampoBens(CGAC::QTINDDEP)->SetAsFloat(UnidadesDoValor(ArredondaValor(vrDep), indice));
  return !(vrDep < 0);
}

bool TfrmBensCad::dbedtQtdBensExit() {
  if (FocoIndoParaBens(bbtnCancela)) return true;
  const QString t = dbedtQtdBens->Text().trimmed();
  if (!t.isEmpty()) {
    bool ok = false;
    const double v = NumeroDoTextoBens(t);
    ok = v > 0 && v == double(qint64(v));
    if (!ok) return false;
  }
  VerificaDadosGravar();
  return true;
}

bool TfrmBensCad::dbedtBemOrigemExit() {
  if (FocoIndoParaBens(bbtnCancela) || FocoIndoParaBens(dbcboNatuBem)) return true;
  const QString origem = TiraMascara(dbedtBemOrigem->Text()).remove(QLatin1Char(' ')).trimmed();
  if (origem.isEmpty()) return false;
  const QString atual = TiraMascara(dbedtConta->Text()).trimmed() + TiraMascara(dbedtNumero->Text()).trimmed();
  if (origem == atual) {
    AvisoBens(QStringLiteral("Bem de origem dever ser diferente do\rbem atual. Verifique !"),
              QStringLiteral("Atenção !"), MsgDlgType::Warning);
    return false;
  }
  return true;
}

bool TfrmBensCad::dbdtedtinidepExit() {
  if (FocoIndoParaBens(bbtnCancela)) return true;
  if (TiraMascara(dbdtedtinidep->Text()).trimmed().isEmpty()) return true;
  const QDate inicio = dbdtedtinidep->GetDate();
  if (!inicio.isValid()) {
    AvisoBens(QStringLiteral("Data inválida!"), QStringLiteral("ATENÇÃO !"), MsgDlgType::Warning);
    return false;
  }
  if (inicio < dbdtedtAquisicao->GetDate()) {
    AvisoBens(QStringLiteral("Data de início da depreciação deve ser maior\rou igual a data de aquisição. Verifique !"),
              QStringLiteral("Atenção !"), MsgDlgType::Warning);
    return false;
  }
  return true;
}

// ---- look-ups ----

void TfrmBensCad::sbtnConsultaClick() {
  QWidget* foco = QApplication::focusWidget();
  if (foco == dbedtConta || !foco || foco == sbtnConsulta) {
    const QString digitos = con_->DigitoGrupoAtivo + con_->DigitoGrupoPassivo;
    PesquisaPlanoContas({dbedtConta->GetField()}, {QStringLiteral("CODIGO")}, con_->Empresa, con_->Ano,
                        FiltroGrupoBens(digitos));
    return;
  }
  TLembradosBens& l = LembradosBens();
  if (!AbreBens(*tabBensCad, l.empresa, l.ano)) return;
  const QString conta = TiraMascara(dbedtConta->Text()).trimmed();
  const QString numero = TiraMascara(dbedtNumero->Text()).trimmed();
  const bool porData = foco == dbdtedtAquisicao;
  tabBensCad->OnFilterRecord = [conta, numero, porData](TDataSet& d, bool& aceita) {
    aceita = d.FieldByName(QString::fromLatin1(CGAC::CONTA))->AsString().trimmed() == conta &&
             (!porData || d.FieldByName(QString::fromLatin1(CGAC::NUMEROBEM))->AsString().trimmed() == numero);
  };
  tabBensCad->SetFiltered(true);
  const QString titulo = QStringLiteral("Consulta rápida do Cadastro de Bens");
  if (porData) {
    const QString r = ConsultaF2DBDate(dsBensCad, dbdtedtAquisicao, titulo, {2});
    if (!RetornoPesquisa.isEmpty()) CampoBens(CGAC::DATAAQUIS)->SetAsString(r);
  } else {
    const QString r = ConsultaF2DBEdit(dsBensCad, dbedtNumero, titulo, {1});
    if (!RetornoPesquisa.isEmpty()) CampoBens(CGAC::NUMEROBEM)->SetAsString(r);
  }
  tabBensCad->SetFiltered(false);
  tabBensCad->OnFilterRecord = nullptr;
  tabBensCad->Close();
}

void TfrmBensCad::ConsultaContaDepreciacao(TKitDBComboEdit* edit) {
  const QString digitos = edit == dbcbedtCtaDep ? con_->DigitoGrupoAtivo : con_->DigitosGrupoDespesa;
  PesquisaPlanoContas({edit->GetField()}, {QStringLiteral("CODIGO")}, con_->Empresa, con_->Ano,
                      FiltroGrupoBens(digitos));
}

void TfrmBensCad::dbedtBemOrigemButtonClick() {
  TLembradosBens& l = LembradosBens();
  if (!AbreBens(*tabBensCad, l.empresa, l.ano)) return;
  tabBensCad->OnFilterRecord = [](TDataSet& d, bool& aceita) {
    aceita = d.FieldByName(QStringLiteral("NATUBEM"))->AsString().trimmed() == QLatin1String("0");
  };
  tabBensCad->SetFiltered(true);
  const QString r = ConsultaF2KitDB(dsBensCad, dbedtBemOrigem, QStringLiteral("Consulta rápida do Cadastro de Bens"), {0, 1});
  if (!RetornoPesquisa.isEmpty()) CampoBens("BEMORIGEM")->SetAsString(r);
  tabBensCad->SetFiltered(false);
  tabBensCad->OnFilterRecord = nullptr;
  tabBensCad->Close();
}

// ---- OK, Cancel, closing ----

void TfrmBensCad::bbtnOkBensClick() {
  TDataSet* d = DadosBens();
  if (!d) return;
  // OK by its letter or after a field took the focus back leaves no field: every check runs
  // again. A typed key that turned into an edit of the existing asset shows it, unsaved.
  const TDataSetState antes = d->State();
  if (!TCustomComboEdit::CheckFields(this) || d->State() != antes) return;
  d->UpdateRecord();
  const bool editando = d->State() == dsEdit;
  d->Post();
  if (editando) {
    accept();
    return;
  }
  d->Insert();
  EsqueceLembrados();
  stbPainel0->setText(QStringLiteral("Modo : Inclusão"));
  MostraIndice();
  bbtnOk->setEnabled(false);
  dbedtConta->setFocus(Qt::OtherFocusReason);
}

void TfrmBensCad::bbtnCancelaClick() {
  // Sim loses the asset being typed: Enter answers Não.
  if (MessageDlg(QStringLiteral("Deseja cancelar operação?"), QStringLiteral("Confirmação!"),
                 MsgDlgType::Confirmation, mbYesNo, mbNo) == mrYes) {
    QDialog::reject();
    return;
  }
  TDataSet* d = DadosBens();
  QWidget* alvo = d && d->State() == dsInsert ? static_cast<QWidget*>(dbedtConta) : dbedtNome;
  alvo->setFocus(Qt::OtherFocusReason);
}

// Closing never asks.
void TfrmBensCad::reject() {
  QDialog::reject();
}

void TfrmBensCad::done(int resultado) {
  TfrmPadraoCad::done(resultado);
  EsqueceLembrados();
}
