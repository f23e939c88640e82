// The listing page of the browse window: order, range and the plain listing.
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/excecoes.h"
#include "core/funcoes.h"
#include "core/relatorios.h"
#include "core/zrtable.h"
#include "janelas/padraomanut.h"
#include "platform/db/dataset.h"
#include "platform/report/report.h"
#include "platform/ui/message_service.h"
#include "uikit/kitdbgrid.h"

using namespace platform::ui;

namespace {

QComboBox* NovoCombo(QWidget* pai, const char* nome) {
  auto* c = new QComboBox(pai);
  c->setObjectName(QString::fromLatin1(nome));
  c->setEditable(true);
  c->setInsertPolicy(QComboBox::NoInsert);
  c->setMinimumWidth(260);
  return c;
}

// Restores the table's order, range and row after the listing, also when it failed.
class TEstadoTabela {
 public:
  explicit TEstadoTabela(TZrTable& t) : t_(t), indice_(t.IndexName()), marca_(t.GetBookmark()) {}
  ~TEstadoTabela() {
    try {
      t_.CancelRange();
      if (t_.IndexName() != indice_) t_.SetIndexName(indice_);
      if (!marca_.isEmpty() && t_.BookmarkValid(marca_)) t_.GotoBookmark(marca_);
    } catch (...) {
      // The listing's own error is the one the user hears of.
    }
  }
  TEstadoTabela(const TEstadoTabela&) = delete;
  TEstadoTabela& operator=(const TEstadoTabela&) = delete;

 private:
  TZrTable& t_;
  QString indice_;
  TBookmark marca_;
};

}  // namespace

QWidget* TfrmPadraoManut::CriaPaginaRelatorio() {
  auto* pagina = new QWidget;
  pagina->setObjectName(QStringLiteral("shtRelatorio"));
  grpOrdem = new QGroupBox(QStringLiteral("Ordem"), pagina);
  grpOrdem->setObjectName(QStringLiteral("grpOrdem"));
  rbtnCodigoRel = new QRadioButton(QStringLiteral("Có&digo"), grpOrdem);
  rbtnCodigoRel->setObjectName(QStringLiteral("rbtnCodigoRel"));
  rbtnCodigoRel->setChecked(true);
  rbtnNomeRel = new QRadioButton(QStringLiteral("&Nome"), grpOrdem);
  rbtnNomeRel->setObjectName(QStringLiteral("rbtnNomeRel"));
  auto* lo = new QVBoxLayout(grpOrdem);
  lo->addWidget(rbtnCodigoRel);
  lo->addWidget(rbtnNomeRel);

  grpIntervalo = new QGroupBox(QStringLiteral("Intervalo"), pagina);
  grpIntervalo->setObjectName(QStringLiteral("grpIntervalo"));
  lblInicial = new QLabel(QStringLiteral("Inicia&l :"), grpIntervalo);
  lblFinal = new QLabel(QStringLiteral("&Final :"), grpIntervalo);
  dbcboCodIni = NovoCombo(grpIntervalo, "dbcboCodIni");
  dbcboCodFim = NovoCombo(grpIntervalo, "dbcboCodFim");
  dbcboNomeIni = NovoCombo(grpIntervalo, "dbcboNomeIni");
  dbcboNomeFim = NovoCombo(grpIntervalo, "dbcboNomeFim");
  dbcboNomeIni->hide();
  dbcboNomeFim->hide();
  auto* li = new QGridLayout(grpIntervalo);
  li->addWidget(lblInicial, 0, 0);
  li->addWidget(dbcboCodIni, 0, 1);
  li->addWidget(dbcboNomeIni, 0, 1);
  li->addWidget(lblFinal, 1, 0);
  li->addWidget(dbcboCodFim, 1, 1);
  li->addWidget(dbcboNomeFim, 1, 1);

  bbtnOkRel = new QPushButton(QStringLiteral("&OK"), pagina);
  bbtnOkRel->setObjectName(QStringLiteral("bbtnOkRel"));
  bbtnCancelRel = new QPushButton(QStringLiteral("&Cancela"), pagina);
  bbtnCancelRel->setObjectName(QStringLiteral("bbtnCancelRel"));
  auto* botoes = new QHBoxLayout;
  botoes->addStretch(1);
  botoes->addWidget(bbtnOkRel);
  botoes->addWidget(bbtnCancelRel);

  auto* l = new QVBoxLayout(pagina);
  l->addWidget(grpOrdem);
  l->addWidget(grpIntervalo);
  l->addStretch(1);
  l->addLayout(botoes);

  connect(rbtnCodigoRel, &QRadioButton::clicked, this,
          [this] { ExecutaProtegido([this] { rbtnCodigoRelClick(); }); });
  connect(rbtnNomeRel, &QRadioButton::clicked, this,
          [this] { ExecutaProtegido([this] { rbtnNomeRelClick(); }); });
  connect(bbtnOkRel, &QPushButton::clicked, this,
          [this] { ExecutaProtegido([this] { bbtnOkRelClick(); }); });
  connect(bbtnCancelRel, &QPushButton::clicked, this,
          [this] { ExecutaProtegido([this] { bbtnCancelRelClick(); }); });
  return pagina;
}

void TfrmPadraoManut::PageControlChange() {
  const int atual = PageControl->currentIndex();
  const int anterior = paginaAnterior_;
  paginaAnterior_ = atual;
  if (atual == anterior) return;
  if (PageControl->widget(atual) == shtRelatorio) {
    if (!tab->Active()) return;
    // Each window keeps its own: another browse never restores this table's tag.
    indiceLembrado_ = tab->IndexName().isEmpty() ? Tag('A') : tab->IndexName();
    rbtnCodigoRel->setChecked(true);
    rbtnCodigoRelClick();
    return;
  }
  if (PageControl->widget(anterior) == shtRelatorio && tab->Active() &&
      !indiceLembrado_.isEmpty() && tab->IndexName() != indiceLembrado_)
    tab->SetIndexName(indiceLembrado_);
  kitdbgrdConsulta->setFocus(Qt::OtherFocusReason);
}

void TfrmPadraoManut::MostraIntervalo(bool porNome) {
  if (tab->Active()) {
    const QString tag = Tag(porNome ? 'B' : 'A');
    if (tab->IndexDefs().IndexOf(tag) >= 0) tab->SetIndexName(tag);
    tab->First();
  }
  dbcboCodIni->setVisible(!porNome);
  dbcboCodFim->setVisible(!porNome);
  dbcboNomeIni->setVisible(porNome);
  dbcboNomeFim->setVisible(porNome);
  lblInicial->setBuddy(porNome ? dbcboNomeIni : dbcboCodIni);
  lblFinal->setBuddy(porNome ? dbcboNomeFim : dbcboCodFim);
  PreencheIntervalos();
}

void TfrmPadraoManut::rbtnCodigoRelClick() {
  MostraIntervalo(false);
}

void TfrmPadraoManut::rbtnNomeRelClick() {
  MostraIntervalo(true);
}

void TfrmPadraoManut::PreencheIntervalos() {
  const bool porNome = rbtnNomeRel->isChecked();
  QComboBox* ini = porNome ? dbcboNomeIni : dbcboCodIni;
  QComboBox* fim = porNome ? dbcboNomeFim : dbcboCodFim;
  const QString campo = porNome ? QStringLiteral("NOME") : QStringLiteral("CODIGO");
  QStringList valores;
  if (tab->Active() && tab->FindField(campo)) {
    TControlsDisabled congelado(*tab);
    const TBookmark marca = tab->GetBookmark();
    for (tab->First(); !tab->Eof(); tab->Next()) valores << tab->FieldByName(campo)->AsString();
    if (!marca.isEmpty()) tab->GotoBookmark(marca);
  }
  for (QComboBox* c : {ini, fim}) {
    const QString texto = c->currentText();
    c->clear();
    c->addItems(valores);
    c->setCurrentText(texto);
  }
}

TIntervaloRelatorio TfrmPadraoManut::Intervalo() const {
  const bool porNome = rbtnNomeRel->isChecked();
  TIntervaloRelatorio i;
  i.porNome = porNome;
  i.inicial = (porNome ? dbcboNomeIni : dbcboCodIni)->currentText();
  i.final = (porNome ? dbcboNomeFim : dbcboCodFim)->currentText();
  if (!porNome && TipoCodigo) {
    i.inicial = CodigoDigitado(*TipoCodigo, i.inicial);
    i.final = CodigoDigitado(*TipoCodigo, i.final);
  }
  return i;
}

bool TfrmPadraoManut::VerificaIntervalo() {
  const TIntervaloRelatorio i = Intervalo();
  if (i.inicial.isEmpty() || i.final.isEmpty() || i.inicial > i.final) {
    MessageDlg(QStringLiteral("Intervalo inválido!"), QStringLiteral("Atenção !"), mtWarning, mbOK);
    return false;
  }
  return true;
}

void TfrmPadraoManut::bbtnOkRelClick() {
  if (!tab->Active() || !VerificaIntervalo()) return;
  const TIntervaloRelatorio i = Intervalo();
  TEstadoTabela estado(*tab);
  const QString tag = Tag(i.porNome ? 'B' : 'A');
  if (tab->IndexDefs().IndexOf(tag) >= 0) tab->SetIndexName(tag);
  tab->SetRange({i.inicial}, {i.final});
  tab->First();
  std::unique_ptr<TReport> relatorio = CriaRelatorio(i);
  if (relatorio) ProcessaPreview(*relatorio);
}

void TfrmPadraoManut::bbtnCancelRelClick() {
  PageControl->setCurrentWidget(shtConsulta);
  kitdbgrdConsulta->setFocus(Qt::OtherFocusReason);
}

std::unique_ptr<TReport> TfrmPadraoManut::CriaRelatorio(const TIntervaloRelatorio&) {
  std::vector<TColunaListagem> colunas;
  for (int c = 0; c < kitdbgrdConsulta->ColumnCount(); ++c) {
    TColumn* col = kitdbgrdConsulta->Columns(c);
    if (!col->Visible() || !col->Field()) continue;
    colunas.push_back({col->FieldName(), col->TitleCaption(),
                       std::max(col->Field()->DisplayWidth(), int(col->TitleCaption().size()))});
  }
  return RelatorioListagem(windowTitle().toUpper(), colunas);
}

std::unique_ptr<TReport> TfrmPadraoManut::RelatorioListagem(
    const QString& titulo, const std::vector<TColunaListagem>& colunas, TDataSet* dados) {
  if (!dados) dados = tab;
  constexpr int kLarguraCaractere = 21;  // 0.1 mm per character of the listing's font
  constexpr int kLinha = 45;
  auto r = std::make_unique<TReport>();
  r->Title = titulo;
  r->Font = QFont(QStringLiteral("Courier New"), 9);
  r->DataSet = dados;
  const int largura = r->Page.Width() - r->Page.LeftMargin - r->Page.RightMargin;

  TRBand* cabecalho = r->AddBand(TRBandType::PageHeader, QStringLiteral("bndCabecalho"));
  cabecalho->Height = 2 * kLinha;
  cabecalho->AddLabel(QStringLiteral("lblTitulo"), titulo, 0, 0, largura - 300, kLinha);
  cabecalho->AddSysData(QStringLiteral("sysPagina"), TRSysDataKind::PageNumber,
                        QStringLiteral("Página "), largura - 300, 0, 300, kLinha,
                        TTextAlign::Right);

  TRBand* titulos = r->AddBand(TRBandType::ColumnHeader, QStringLiteral("bndTitulos"));
  titulos->Height = kLinha + 10;
  TRBand* detalhe = r->AddBand(TRBandType::Detail, QStringLiteral("bndDetalhe"));
  detalhe->Height = kLinha;
  int x = 0;
  for (size_t i = 0; i < colunas.size(); ++i) {
    const TColunaListagem& c = colunas[i];
    const int w = c.largura * kLarguraCaractere;
    titulos->AddLabel(QStringLiteral("lblTitulo%1").arg(i), c.titulo, x, 0, w, kLinha);
    auto* d = detalhe->Add<TRDBText>(QStringLiteral("dbt%1").arg(i));
    d->DataSet = dados;
    d->DataField = c.campo;
    d->Left = x;
    d->Width = w;
    d->Height = kLinha;
    x += w + kLarguraCaractere;
  }
  auto* regua = titulos->Add<TRShape>(QStringLiteral("shpRegua"));
  regua->Shape = TRShapeKind::HorLine;
  regua->Top = kLinha + 2;
  regua->Width = largura;
  regua->Height = 4;
  return r;
}
