#include "assets/rel_comum.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "assets/bens_f2.h"
#include "assets/rel_escopo.h"
#include "assets/tabelas.h"
#include "core/codigos.h"
#include "core/dmmain.h"
#include "core/empresaativa.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "platform/db/datasource.h"
#include "platform/db/dbformat.h"
#include "platform/report/measure.h"
#include "platform/report/report.h"
#include "platform/ui/field_navigation.h"
#include "registers/plano.h"
#include "reporting/regua.h"
#include "reporting/textfilter.h"
#include "uikit/comboedit.h"
#include "uikit/kitmaskedits.h"

namespace relativo {

void PreparaPagina(TReport& r, const QString& titulo) {
  r.Title = titulo;
  r.Font = QFont(QStringLiteral("Courier New"), 8);
  r.Page.LeftMargin = 100;
  r.Page.RightMargin = 100;
  r.Page.TopMargin = 100;
  r.Page.BottomMargin = 150;
}

TRLabel* Rotulo(TRBand* band, const QString& nome, const QString& texto, int x, int y, int w,
                TTextAlign alinhamento, bool negrito) {
  auto* l = band->AddLabel(nome, texto, x, y, w, kLinhaRel, alinhamento);
  if (negrito) l->Font.setBold(true);
  return l;
}

TRLabel* Regua(TRBand* band, const QString& nome, QChar traco, int y, int pixelsTela) {
  auto* l = Rotulo(band, nome, QString(kReguaNatural, traco), 0, y, kLarguraRel);
  l->OnPrint = [traco, pixelsTela](TRTextItem& item, QString& texto) {
    const TReport& r = item.Report();
    texto = CortaRegua(r, QString(kReguaNatural, traco),
                       CaracteresNaLargura(r, item.Font, traco, PixelsToUnits(pixelsTela)),
                       kReguaExportada);
  };
  return l;
}

QString Dinheiro(double valor) {
  return FormatFloat(QStringLiteral(",0.00"), ArredondaValor(valor));
}
QString Unidades(double unidades) {
  return FormatFloat(QStringLiteral(",0.0000"), ArredondaIndice(unidades));
}
QString DinheiroCentavos(qint64 centavos) {
  return FormatFloat(QStringLiteral(",0.00"), double(centavos) / 100.0);
}
QString UnidadesDezMil(qint64 dezMilesimos) {
  return FormatFloat(QStringLiteral(",0.0000"), DeDezMilesimos(dezMilesimos));
}
QString Data(const QDate& data) {
  return data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString MostraConta(const QString& conta, const QString& mascara) {
  const QString c = conta.trimmed();
  if (c.isEmpty() || mascara.isEmpty()) return c;
  return ApplyEditMask(mascara, c);
}
QString MostraNumeroBem(const QString& numero) {
  const QString n = numero.trimmed();
  return n.isEmpty() ? n : ApplyEditMask(QString::fromLatin1(kMascaraNumeroBem), n);
}

QString SemMascara(const QString& texto) {
  QString s = TiraMascara(texto);
  s.remove(QLatin1Char(' '));
  s.remove(QLatin1Char('_'));
  return s;
}

QString ChaveContaBem(const QString& conta, const QString& numero) {
  return conta.trimmed().leftJustified(19, QLatin1Char(' '), true) +
         numero.trimmed().leftJustified(10, QLatin1Char(' '), true);
}

}  // namespace relativo

namespace {
// Not FaixaCodigos' first number: the register stores a number typed as zeros, and an open
// start must still list that asset.
const QString kPrimeiroNumeroBem(LarguraCodigo(TTipoCodigo::NumeroBem), QLatin1Char('0'));
const QString kUltimoNumeroBem = FaixaCodigos(TTipoCodigo::NumeroBem).ultimo;
const QString kUltimaContaBem = QString(19, QLatin1Char('9'));
}  // namespace

QVariantList TEscopoRelAtivo::Inicio() const {
  return {contaIni.trimmed(),
          numeroIni.trimmed().isEmpty() ? kPrimeiroNumeroBem : numeroIni.trimmed()};
}

QVariantList TEscopoRelAtivo::Fim() const {
  return {contaFim.trimmed().isEmpty() ? kUltimaContaBem : contaFim.trimmed(),
          numeroFim.trimmed().isEmpty() ? kUltimoNumeroBem : numeroFim.trimmed()};
}

QString TEscopoRelAtivo::ChaveInicio() const {
  const QVariantList a = Inicio();
  return relativo::ChaveContaBem(a[0].toString(), a[1].toString());
}

QString TEscopoRelAtivo::ChaveFim() const {
  const QVariantList b = Fim();
  return relativo::ChaveContaBem(b[0].toString(), b[1].toString());
}

bool TEscopoRelAtivo::Invertido() const {
  return ChaveInicio() > ChaveFim();
}

QString TEscopoRelAtivo::PrimeiroNumero(const QString& conta) const {
  // Only the initial account is cut by the initial number.
  if (!intervalo ||
      relativo::ChaveContaBem(conta, {}) > relativo::ChaveContaBem(Inicio()[0].toString(), {}))
    return kPrimeiroNumeroBem;
  return Inicio()[1].toString();
}

QString TEscopoRelAtivo::UltimoNumero(const QString& conta) const {
  if (!intervalo ||
      relativo::ChaveContaBem(conta, {}) < relativo::ChaveContaBem(Fim()[0].toString(), {}))
    return kUltimoNumeroBem;
  return Fim()[1].toString();
}

namespace relativo {

qint64 ProdutoDezMil(qint64 unidades, qint64 indice) {
  // 8 decimals back to 4, ties to even; the product of two index figures fits in 64 bits.
  const qint64 p = unidades * indice;
  qint64 q = p / 10000, r = p % 10000;
  if (r < 0) {
    r += 10000;
    --q;
  }
  if (r > 5000 || (r == 5000 && (q % 2 != 0))) ++q;
  return q;
}

QStringList ItensEmpresas(int& indiceAtivo) {
  const QStringList itens = ListaEmpresas();
  indiceAtivo = 0;
  if (!EmpresaAtual.isEmpty())
    for (int i = 1; i < itens.size(); ++i)
      if (itens[i].left(4) == EmpresaAtual) indiceAtivo = i;
  return itens;
}

// ---- the options dialog ----

struct TfrmRelAtivoBase::TDados {
  TZrTable tabBens;
  TDataSource dsBens;
};

TfrmRelAtivoBase::TfrmRelAtivoBase(const QString& titulo, QWidget* parent)
    : QDialog(parent), d_(std::make_unique<TDados>()) {
  setWindowTitle(QStringLiteral("Configurar relatório"));
  d_->dsBens.SetDataSet(&d_->tabBens);
  auto* l = new QVBoxLayout(this);
  lblTitulo = new QLabel(titulo, this);
  lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
  QFont f = lblTitulo->font();
  f.setPointSize(12);
  f.setBold(true);
  lblTitulo->setFont(f);
  lblTitulo->setAlignment(Qt::AlignCenter);
  l->addWidget(lblTitulo);

  auto* caixaEmp = new QGroupBox(QStringLiteral(" Empresa "), this);
  auto* le = new QVBoxLayout(caixaEmp);
  auto* radios = new QHBoxLayout;
  LDrdgEmpAti = new QRadioButton(QStringLiteral("&Empresa ativa"), caixaEmp);
  LDrdgEmpAti->setObjectName(QStringLiteral("LDrdgEmpAti"));
  LDrdgSelectEmp = new QRadioButton(QStringLiteral("&Selecionar empresa"), caixaEmp);
  LDrdgSelectEmp->setObjectName(QStringLiteral("LDrdgSelectEmp"));
  radios->addWidget(LDrdgEmpAti);
  radios->addWidget(LDrdgSelectEmp);
  radios->addStretch();
  le->addLayout(radios);
  LDcmbEmp = new QComboBox(caixaEmp);
  LDcmbEmp->setObjectName(QStringLiteral("LDcmbEmp"));
  LDcmbEmp->setEnabled(false);
  le->addWidget(LDcmbEmp);
  l->addWidget(caixaEmp);

  gbbens = new QGroupBox(QStringLiteral("Contas e números de bens "), this);
  gbbens->setObjectName(QStringLiteral("gbbens"));
  auto* g = new QGridLayout(gbbens);
  rdtodos = new QRadioButton(QStringLiteral("To&dos"), gbbens);
  rdtodos->setObjectName(QStringLiteral("rdtodos"));
  rdtodos->setChecked(true);
  rbIntervalo = new QRadioButton(QStringLiteral("I&ntervalo"), gbbens);
  rbIntervalo->setObjectName(QStringLiteral("rbIntervalo"));
  g->addWidget(rdtodos, 0, 0);
  g->addWidget(rbIntervalo, 0, 1);
  lblConta = new QLabel(QStringLiteral("Conta"), gbbens);
  lblNumero = new QLabel(QStringLiteral("Número"), gbbens);
  lblIni = new QLabel(QStringLiteral("&Inicial"), gbbens);
  lblFim = new QLabel(QStringLiteral("&Final"), gbbens);
  g->addWidget(lblConta, 1, 1);
  g->addWidget(lblNumero, 1, 2);
  cbedtContaIni = new TComboEdit(gbbens);
  cbedtContaIni->setObjectName(QStringLiteral("cbedtContaIni"));
  cbedtContaIni->setToolTip(QStringLiteral("Número da conta do bem"));
  cbedtContaIni->setStatusTip(QStringLiteral("Informe o número da conta do bem inicial."));
  cbedtContaFim = new TComboEdit(gbbens);
  cbedtContaFim->setObjectName(QStringLiteral("cbedtContaFim"));
  cbedtContaFim->setToolTip(QStringLiteral("Número da conta do bem"));
  cbedtContaFim->setStatusTip(QStringLiteral("Informe o número da conta do bem final."));
  for (TComboEdit* c : {cbedtContaIni, cbedtContaFim}) {
    c->SetButtonHint(QStringLiteral("<F2>-Consulta bens cadastrados."));
    c->ClickKey = VK_F2;
  }
  meNumInicial = new TMaskEdit(gbbens);
  meNumInicial->setObjectName(QStringLiteral("meNumInicial"));
  meNumFinal = new TMaskEdit(gbbens);
  meNumFinal->setObjectName(QStringLiteral("meNumFinal"));
  for (TMaskEdit* m : {meNumInicial, meNumFinal}) {
    m->SetEditMask(QStringLiteral("999.99.99999;0;_"));
    m->SetMaxLength(12);
  }
  lblIni->setBuddy(cbedtContaIni);
  lblFim->setBuddy(cbedtContaFim);
  g->addWidget(lblIni, 2, 0);
  g->addWidget(cbedtContaIni, 2, 1);
  g->addWidget(meNumInicial, 2, 2);
  g->addWidget(lblFim, 3, 0);
  g->addWidget(cbedtContaFim, 3, 1);
  g->addWidget(meNumFinal, 3, 2);
  g->setColumnStretch(1, 3);
  g->setColumnStretch(2, 2);
  l->addWidget(gbbens);

  areaOpcoes = new QWidget(this);
  areaOpcoes->setObjectName(QStringLiteral("areaOpcoes"));
  l->addWidget(areaOpcoes);

  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  bbtnOK = new QPushButton(QStringLiteral("&OK"), this);
  bbtnOK->setObjectName(QStringLiteral("bbtnOK"));
  bbtnOK->setToolTip(QStringLiteral("OK"));
  bbtnOK->setStatusTip(QStringLiteral("OK confirma operação."));
  bbtnOK->setAutoDefault(false);
  bbtnCancela = new QPushButton(QStringLiteral("&Cancela"), this);
  bbtnCancela->setObjectName(QStringLiteral("bbtnCancela"));
  bbtnCancela->setToolTip(QStringLiteral("Cancela"));
  bbtnCancela->setStatusTip(QStringLiteral("Cancela a operação."));
  bbtnCancela->setAutoDefault(false);
  botoes->addWidget(bbtnOK);
  botoes->addWidget(bbtnCancela);
  l->addLayout(botoes);

  connect(LDrdgEmpAti, &QRadioButton::clicked, this, [this] { LDrdgEmpAtiClick(); });
  connect(LDrdgSelectEmp, &QRadioButton::clicked, this, [this] { LDrdgSelectEmpClick(); });
  connect(LDcmbEmp, &QComboBox::activated, this, [this] { LDcmbEmpChange(); });
  connect(rdtodos, &QRadioButton::clicked, this, [this] { rdtodosClick(); });
  connect(rbIntervalo, &QRadioButton::clicked, this, [this] { rbIntervaloClick(); });
  connect(bbtnCancela, &QPushButton::clicked, this, &QDialog::reject);
  cbedtContaIni->OnButtonClick = [this] { cbedtContaIniButtonClick(); };
  cbedtContaFim->OnButtonClick = [this] { cbedtContaFimButtonClick(); };
  meNumInicial->OnExit = [this] { meNumInicialExit(); };
  meNumFinal->OnExit = [this] { meNumFinalExit(); };
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
  rdtodosClick();
}

TfrmRelAtivoBase::~TfrmRelAtivoBase() = default;

TZrTable& TfrmRelAtivoBase::tabBens() {
  return d_->tabBens;
}
TDataSource& TfrmRelAtivoBase::dsBens() {
  return d_->dsBens;
}

void TfrmRelAtivoBase::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (e->spontaneous()) return;
  int ativo = 0;
  const QSignalBlocker bloqueio(LDcmbEmp);
  LDcmbEmp->clear();
  LDcmbEmp->addItems(ItensEmpresas(ativo));
  LDcmbEmp->setCurrentIndex(ativo);
  if (ativo == 0) {
    LDrdgEmpAti->setChecked(false);
    LDrdgEmpAti->setEnabled(false);
    LDrdgSelectEmp->setChecked(true);
    LDrdgSelectEmpClick();
  } else {
    LDrdgSelectEmp->setChecked(false);
    LDrdgEmpAti->setChecked(true);
    LDrdgEmpAtiClick();
  }
  if (LDcmbEmp->isEnabled()) LDcmbEmp->setFocus();
}

// Enter and Down move to the next control, Up to the previous one; a combo box keeps its
// arrows for its list, a radio button for the other buttons of its group.
bool TfrmRelAtivoBase::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress &&
      !platform::ui::FieldNavigationHook::ArrowMovesInGroup(qobject_cast<QWidget*>(watched),
                                                            static_cast<QKeyEvent*>(e))) {
    const int k = static_cast<QKeyEvent*>(e)->key();
    const bool combo = qobject_cast<QComboBox*>(watched) != nullptr;
    if (k == Qt::Key_Return || k == Qt::Key_Enter || (k == Qt::Key_Down && !combo)) {
      if (qobject_cast<QPushButton*>(watched) && k != Qt::Key_Down) return false;
      focusNextChild();
      return true;
    }
    if (k == Qt::Key_Up && !combo) {
      focusPreviousChild();
      return true;
    }
  }
  return QDialog::eventFilter(watched, e);
}

void TfrmRelAtivoBase::LDrdgEmpAtiClick() {
  LDrdgSelectEmp->setChecked(false);
  int ativo = 0;
  ItensEmpresas(ativo);
  {
    const QSignalBlocker bloqueio(LDcmbEmp);
    LDcmbEmp->setCurrentIndex(ativo);
  }
  LDcmbEmpChange();
  LDcmbEmp->setEnabled(false);
}

void TfrmRelAtivoBase::LDrdgSelectEmpClick() {
  LDcmbEmp->setEnabled(true);
  LDcmbEmpChange();
}

void TfrmRelAtivoBase::LDcmbEmpChange() {
  const int i = LDcmbEmp->currentIndex();
  EmpresaRelAtivo.clear();
  AnoRelAtivo.clear();
  NomeEmpresaRelAtivo.clear();
  if (i > 0) {
    TZrTable tabEmp;
    if (AbreArquivo(tabEmp, QStringLiteral("GECE"), {}, {}, {}, true, false, true) &&
        tabEmp.LocalizaChave({LDcmbEmp->itemText(i).left(4)})) {
      EmpresaRelAtivo = tabEmp.FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed();
      AnoRelAtivo = tabEmp.FieldByName(QStringLiteral("ANOCTB"))->AsString().trimmed();
      NomeEmpresaRelAtivo = tabEmp.FieldByName(QStringLiteral("NOME"))->AsString().trimmed();
    }
  }
  if (!EmpresaRelAtivo.isEmpty()) {
    if (!AbreBens(d_->tabBens, EmpresaRelAtivo, AnoRelAtivo)) {
      reject();
      return;
    }
    TZrTable tabCGCF;
    MascaraRelAtivo.clear();
    bool nulo = true;
    if (AbreArquivo(tabCGCF, QStringLiteral("CGCF"), EmpresaRelAtivo, AnoRelAtivo, {}, false,
                    false, true) &&
        !tabCGCF.IsEmpty()) {
      tabCGCF.First();
      const TField* m = tabCGCF.FieldByName(QStringLiteral("CTAMASCARA"));
      nulo = m->IsNull();
      MascaraRelAtivo = m->AsString().trimmed();
    }
    const QString mascara = MascaraDoPlano(MascaraRelAtivo, nulo);
    cbedtContaIni->SetEditMask(mascara);
    cbedtContaFim->SetEditMask(mascara);
    for (auto* e : std::initializer_list<TCustomComboEdit*>{cbedtContaIni, cbedtContaFim,
                                                           meNumInicial, meNumFinal})
      e->SetText({});
    rdtodos->setChecked(true);
    rdtodosClick();
  } else {
    d_->tabBens.Close();
  }
  gbbens->setEnabled(!EmpresaRelAtivo.isEmpty());
  bbtnOK->setEnabled(!EmpresaRelAtivo.isEmpty());
  EmpresaMudou();
}

void TfrmRelAtivoBase::rdtodosClick() {
  for (QWidget* w : std::initializer_list<QWidget*>{lblIni, lblFim, lblConta, lblNumero,
                                                    cbedtContaIni, cbedtContaFim, meNumInicial,
                                                    meNumFinal})
    w->setEnabled(false);
}

void TfrmRelAtivoBase::rbIntervaloClick() {
  for (QWidget* w : std::initializer_list<QWidget*>{lblIni, lblFim, lblConta, lblNumero,
                                                    cbedtContaIni, cbedtContaFim, meNumInicial,
                                                    meNumFinal})
    w->setEnabled(true);
  cbedtContaIni->setFocus();
}

void TfrmRelAtivoBase::Consulta(TComboEdit* conta, TMaskEdit* numero) {
  if (!d_->tabBens.Active()) return;
  const QString antes = conta->Text();
  TContextoPlano plano;
  const bool temPlano = TContextoPlano::DaConfiguracao(EmpresaRelAtivo, AnoRelAtivo, plano);
  const QString escolhida = ConsultaBens(&d_->dsBens, conta, {0}, temPlano ? &plano : nullptr);
  conta->SetText(SemMascara(escolhida));
  if (!escolhida.isEmpty() && escolhida != antes && !d_->tabBens.Eof())
    numero->SetText(d_->tabBens.FieldByName(QString::fromLatin1(CGAC::NUMEROBEM))->AsString().trimmed());
}

void TfrmRelAtivoBase::cbedtContaIniButtonClick() {
  Consulta(cbedtContaIni, meNumInicial);
}

void TfrmRelAtivoBase::cbedtContaFimButtonClick() {
  if (FimExigeInicio && ContaIni().isEmpty()) return;
  Consulta(cbedtContaFim, meNumFinal);
}

void TfrmRelAtivoBase::meNumInicialExit() {
  const QString t = NumIni();
  if (!t.isEmpty()) meNumInicial->SetText(t);
}

void TfrmRelAtivoBase::meNumFinalExit() {
  const QString t = NumFim();
  if (!t.isEmpty()) meNumFinal->SetText(t);
}

namespace {
// An account typed short is the account the report company's chart holds.
QString ContaDigitadaRelAtivo(const QString& texto, const QString& empresa, const QString& ano) {
  TContextoPlano c;
  if (!TContextoPlano::DaConfiguracao(empresa, ano, c)) return SemMascara(texto);
  return NormalizaCodigoDigitado(texto, c).codigo.trimmed();
}
}  // namespace

QString TfrmRelAtivoBase::ContaIni() const {
  return ContaDigitadaRelAtivo(cbedtContaIni->displayText(), EmpresaRelAtivo, AnoRelAtivo);
}
QString TfrmRelAtivoBase::ContaFim() const {
  return ContaDigitadaRelAtivo(cbedtContaFim->displayText(), EmpresaRelAtivo, AnoRelAtivo);
}
// A number typed short is the stored number, whether or not its field was left.
QString TfrmRelAtivoBase::NumIni() const {
  return CodigoDigitado(TTipoCodigo::NumeroBem, meNumInicial->Text());
}
QString TfrmRelAtivoBase::NumFim() const {
  return CodigoDigitado(TTipoCodigo::NumeroBem, meNumFinal->Text());
}

void TfrmRelAtivoBase::LeEscopo(TEscopoRelAtivo& escopo) const {
  escopo.empresa = EmpresaRelAtivo;
  escopo.ano = AnoRelAtivo;
  escopo.intervalo = rbIntervalo->isChecked();
  if (!escopo.intervalo) return;
  escopo.contaIni = ContaIni();
  escopo.numeroIni = NumIni();
  escopo.contaFim = ContaFim();
  escopo.numeroFim = NumFim();
}

QString TfrmRelAtivoBase::MascaraEdicao() const {
  return MascaraDoPlano(MascaraRelAtivo, MascaraRelAtivo.isEmpty());
}

QString TfrmRelAtivoBase::LinhaEmpresa() const {
  return QStringLiteral("EMPRESA: ") + EmpresaRelAtivo + QStringLiteral(" - ") +
         NomeEmpresaRelAtivo;
}

QString TfrmRelAtivoBase::LinhaDocumentosEmpresa() const {
  return TZrEmpresa().LinhaDocumentos(EmpresaRelAtivo, true, true, true);
}

TBotaoAguarde::TBotaoAguarde(QPushButton* botao) : botao_(botao), texto_(botao->text()) {
  botao_->setText(QStringLiteral("Aguarde..."));
  botao_->setEnabled(false);
  QApplication::processEvents();
}

TBotaoAguarde::~TBotaoAguarde() {
  botao_->setText(texto_);
  botao_->setEnabled(true);
}

}  // namespace relativo
