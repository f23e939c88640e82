#include "govfiles/layouts_form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/excecoes.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "janelas/padroes.h"
#include "platform/db/datasource.h"
#include "platform/db/dberrors.h"
#include "platform/db/field.h"
#include "platform/ui/field_navigation.h"
#include "platform/ui/message_service.h"
#include "uikit/kitdbgrid.h"
#include "uikit/kitmaskedits.h"
#include "uikit/kitmemds.h"

using namespace platform::ui;

namespace {

TField* CampoGradeLayout(const TDataSet& m, const char* nome) {
  return m.FieldByName(QString::fromLatin1(nome));
}

TPropriedadeCampo LeLinhaGradeLayout(const TDataSet& m) {
  TPropriedadeCampo p;
  p.Habilitado = CampoGradeLayout(m, "Habilitado")->AsBoolean();
  p.inicio = CampoGradeLayout(m, "inicio")->AsInteger();
  p.tamanho = CampoGradeLayout(m, "tamanho")->AsInteger();
  p.decimal = CampoGradeLayout(m, "decimal")->AsString();
  p.delimitador = CampoGradeLayout(m, "delimitador")->AsString();
  p.data = CampoGradeLayout(m, "data")->AsString();
  p.alinhamento = CampoGradeLayout(m, "alinhamento")->AsString();
  return p;
}

void EscreveLinhaGradeLayout(TDataSet& m, const TPropriedadeCampo& p) {
  CampoGradeLayout(m, "Habilitado")->SetAsBoolean(p.Habilitado);
  CampoGradeLayout(m, "inicio")->SetAsInteger(p.inicio);
  CampoGradeLayout(m, "tamanho")->SetAsInteger(p.tamanho);
  CampoGradeLayout(m, "decimal")->SetAsString(p.decimal);
  CampoGradeLayout(m, "delimitador")->SetAsString(p.delimitador);
  CampoGradeLayout(m, "data")->SetAsString(p.data);
  CampoGradeLayout(m, "alinhamento")->SetAsString(p.alinhamento);
}

bool EditandoLayout(const TDataSet* d) {
  return d && (d->State() == dsInsert || d->State() == dsEdit);
}

void AvisaDocumentoLayout() {
  MessageBox(QString::fromUtf8(kMensagemDocumentoImportacao), QStringLiteral("Atenção!"),
             MB_OK | MB_ICONINFORMATION);
}

// The number edit: digits only, and leaving it checks the import range.
class TEditNumDocLayout : public TDBEdit {
 public:
  using TDBEdit::TDBEdit;
  std::function<bool()> SaidaPermitida;

 protected:
  bool KeyPress(QChar& ch) override {
    if (ch == QLatin1Char('\b') || (ch.isDigit() && ch.unicode() < 128))
      return TDBEdit::KeyPress(ch);
    return true;
  }
  bool DoExit() override {
    if (SaidaPermitida && !SaidaPermitida()) return false;
    return TDBEdit::DoExit();
  }
};

// Restores the grid table's position and controls on every way out of a walk over its rows.
struct TPercursoGradeLayout {
  TDataSet& m;
  TBookmark marca;
  explicit TPercursoGradeLayout(TDataSet& d) : m(d), marca(d.GetBookmark()) {
    m.DisableControls();
  }
  ~TPercursoGradeLayout() {
    if (!marca.isEmpty() && m.BookmarkValid(marca)) m.GotoBookmark(marca);
    m.EnableControls();
  }
};

}  // namespace

// ---- browse --------------------------------------------------------------------------------

TfrmIntegracaoConfigCon::TfrmIntegracaoConfigCon(QWidget* parent) : TfrmPadraoManut(parent) {
  setObjectName(QStringLiteral("frmIntegracaoConfigCon"));
  setWindowTitle(QStringLiteral("Configurações de Integração"));
  MemoryData = new TKitMemoryData;
  MemoryData->SetName(QStringLiteral("MemoryData"));
  TFieldDefs& defs = MemoryData->FieldDefs();
  defs.Add(QStringLiteral("nome"), ftString, 20);
  defs.Add(QStringLiteral("Habilitado"), ftBoolean);
  defs.Add(QStringLiteral("inicio"), ftInteger);
  defs.Add(QStringLiteral("tamanho"), ftInteger);
  defs.Add(QStringLiteral("decimal"), ftString, 1);
  defs.Add(QStringLiteral("delimitador"), ftString, 1);
  defs.Add(QStringLiteral("data"), ftString, 1);
  defs.Add(QStringLiteral("alinhamento"), ftString, 1);
  MemoryData->Open();
  if (auto* ativo = dynamic_cast<TBooleanField*>(MemoryData->FieldByName(QStringLiteral("Habilitado"))))
    ativo->SetDisplayValues(QStringLiteral("[X];[  ]"));
  MemoryDS = new TDataSource(MemoryData);
  MemoryDS->SetName(QStringLiteral("MemoryDS"));
  for (QAction* a : {mnuProcurar, mnuRelatorio}) {
    a->setEnabled(false);
    a->setVisible(false);
  }
  if (!AbreTabela(QStringLiteral("CGCI"))) return;
  AdicionaColuna(QStringLiteral("CODIGO"), QStringLiteral("Código"), 60);
  AdicionaColuna(QStringLiteral("NOME"), QStringLiteral("Nome"), 200);
  AdicionaColuna(QStringLiteral("NUMDOC"), QStringLiteral("Número do documento"), 150);
  tab->AfterInsert = [this](TDataSet&) { tabAfterEdit(); };
  tab->AfterEdit = [this](TDataSet&) { tabAfterEdit(); };
  tab->BeforePost = [this](TDataSet&) { tabBeforePost(); };
}

TfrmIntegracaoConfigCon::~TfrmIntegracaoConfigCon() {
  tab->AfterInsert = nullptr;
  tab->AfterEdit = nullptr;
  tab->BeforePost = nullptr;
  delete MemoryDS;
  delete MemoryData;
}

TfrmPadraoCad* TfrmIntegracaoConfigCon::CriaCadastro() {
  return new TfrmIntegracaoConfigCad(this);
}

void TfrmIntegracaoConfigCon::showEvent(QShowEvent* event) {
  TfrmPadraoManut::showEvent(event);
  ExecutaProtegido([this] { FormShow(); });
}

void TfrmIntegracaoConfigCon::FormShow() {
  PageControl->setTabVisible(PageControl->indexOf(shtRelatorio), false);
}

void TfrmIntegracaoConfigCon::tabAfterEdit() {
  const TLayoutImportacao l = TLayoutImportacao::DoRegistro(*tab);
  {
    MemoryData->DisableControls();
    struct Religa {
      TDataSet* m;
      ~Religa() { m->EnableControls(); }
    } religa{MemoryData};
    MemoryData->ClearAllRecords();
    for (int c = 0; c < clQuantidade; ++c) {
      const auto campo = TCampoLayout(c);
      MemoryData->Append();
      MemoryData->FieldByName(QStringLiteral("nome"))->SetAsString(NomeCampoLayout(campo));
      EscreveLinhaGradeLayout(*MemoryData, LeCodigoPosicao(campo, l.Codigo(campo), l.Fixo()));
      MemoryData->Post();
    }
    MemoryData->First();
  }
  if (AposPreencherGrade) AposPreencherGrade();
}

void TfrmIntegracaoConfigCon::tabBeforePost() {
  if (EditandoLayout(MemoryData)) MemoryData->Post();
  // Every way of posting passes here, so a number outside the range never reaches the table.
  if (!DocumentoImportacaoValido(tab->FieldByName(QStringLiteral("NUMDOC"))->AsString())) {
    AvisaDocumentoLayout();
    Abort();
  }
  TField* codigo = tab->FieldByName(QStringLiteral("CODIGO"));
  if (!codigo->AsString().trimmed().isEmpty())
    codigo->SetAsString(PreencheEsquerda(codigo->AsString().trimmed(), 2, QLatin1Char('0')));
  // The grid belongs to this row only when it was filled as the row went into edit.
  if (MemoryData->RecordCount() != clQuantidade) return;
  const bool fixo = tab->FieldByName(QStringLiteral("TIPO"))->AsString().trimmed() ==
                    QLatin1String("1");
  TPercursoGradeLayout percurso(*MemoryData);
  MemoryData->First();
  for (int c = 0; c < clQuantidade && !MemoryData->Eof(); ++c, MemoryData->Next()) {
    const auto campo = TCampoLayout(c);
    TPropriedadeCampo p = LeLinhaGradeLayout(*MemoryData);
    // a length typed while the layout was fixed means nothing to a delimited one
    if (!fixo) p.tamanho = 0;
    tab->FieldByName(QString::fromLatin1(CampoCGCI(campo)))
        ->SetAsString(CodigoPosicao(campo, p, fixo));
  }
}

TPropriedadeCampo TfrmIntegracaoConfigCon::LinhaAtual() const {
  return LeLinhaGradeLayout(*MemoryData);
}

void TfrmIntegracaoConfigCon::GravaLinhaAtual(const TPropriedadeCampo& p) {
  if (MemoryData->IsEmpty()) return;
  if (!EditandoLayout(MemoryData)) MemoryData->Edit();
  EscreveLinhaGradeLayout(*MemoryData, p);
}

// ---- edit dialog ---------------------------------------------------------------------------

TfrmIntegracaoConfigCad::TfrmIntegracaoConfigCad(TfrmIntegracaoConfigCon* con)
    : TfrmPadraoCad(con), con_(con) {
  setObjectName(QStringLiteral("frmIntegracaoConfigCad"));
  setWindowTitle(QStringLiteral("Configurações de Integração"));
  lblCodigo->setText(QStringLiteral("Có&digo"));
  lblNome->setText(QStringLiteral("&Nome"));
  dbedtCodigo->SetMaxLength(2);
  dbedtNome->SetMaxLength(20);

  cbtipo = new QComboBox(this);
  cbtipo->setObjectName(QStringLiteral("cbtipo"));
  cbtipo->addItems({QStringLiteral("TAMANHO FIXO"), QStringLiteral("DELIMITADO")});
  AdicionaCampo(QStringLiteral("&Tipo"), cbtipo);
  dbseparador = new TDBEdit(this);
  dbseparador->setObjectName(QStringLiteral("dbseparador"));
  dbseparador->SetDataField(QStringLiteral("SEPARADOR"));
  dbseparador->SetMaxLength(1);
  dbseparador->setFixedWidth(40);
  AdicionaCampo(QStringLiteral("&Separador de campos:"), dbseparador);
  auto* numdoc = new TEditNumDocLayout(this);
  numdoc->SaidaPermitida = [this] {
    bool sai = true;
    ExecutaProtegido([&] { sai = dbNUMDOCExit(); });
    return sai;
  };
  dbNUMDOC = numdoc;
  dbNUMDOC->setObjectName(QStringLiteral("dbNUMDOC"));
  dbNUMDOC->SetDataField(QStringLiteral("NUMDOC"));
  dbNUMDOC->CharCase = ecUpperCase;
  dbNUMDOC->SetMaxLength(5);
  dbNUMDOC->setFixedWidth(80);
  AdicionaCampo(QStringLiteral("Número de &documento"), dbNUMDOC);

  auto* meio = new QHBoxLayout;
  meio->addWidget(CriaGrade(), 1, Qt::AlignTop);
  meio->addWidget(CriaPainel());
  grdCampos->addLayout(meio, grdCampos->rowCount(), 0, 1, 3);
  QWidget::setTabOrder(dbedtCodigo, dbedtNome);
  QWidget::setTabOrder(dbedtNome, cbtipo);
  QWidget::setTabOrder(cbtipo, dbseparador);
  QWidget::setTabOrder(dbseparador, dbNUMDOC);
  QWidget::setTabOrder(dbNUMDOC, grid);
  QWidget::setTabOrder(grid, DBCBAtiva);
  QWidget::setTabOrder(DBCBAtiva, inicio);
  QWidget::setTabOrder(inicio, tamanho);
  QWidget::setTabOrder(tamanho, decimal);
  QWidget::setTabOrder(decimal, delimitador);
  QWidget::setTabOrder(delimitador, rbDataCurta);
  QWidget::setTabOrder(rbDataCurta, rbDireita);
  QWidget::setTabOrder(rbDireita, bbtnOk);
  QWidget::setTabOrder(bbtnOk, bbtnCancela);

  // Enter and the arrows are the dialog's own while it is open.
  gancho_ = std::make_unique<KeyHookScope>(
      [this](QWidget* foco, QKeyEvent* e) { return FormKeyDown(foco, e); });
  qApp->installEventFilter(this);
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* antes, QWidget* agora) {
    if (antes && PropPanel->isAncestorOf(antes) && !(agora && PropPanel->isAncestorOf(agora)))
      ExecutaProtegido([this] { PropPanelExit(); });
  });
  connect(cbtipo, &QComboBox::activated, this,
          [this] { ExecutaProtegido([this] { cbtipoChange(); }); });
  dbedtCodigo->OnChange = [this] { ExecutaProtegido([this] { dbedtCodigoChange(); }); };
  dbedtCodigo->OnExit = [this] {
    ExecutaProtegido([this] {
      TField* f = dbedtCodigo->GetField();
      if (f && EditandoLayout(f->DataSet()) && !f->AsString().trimmed().isEmpty())
        f->SetAsString(PreencheEsquerda(f->AsString().trimmed(), 2, QLatin1Char('0')));
    });
  };
  con_->MemoryData->BeforeScroll = [this](TDataSet&) { MemoryDataBeforeScroll(); };
  con_->MemoryDS->OnDataChange = [this](TDataSource&, TField* f) { MemoryDSDataChange(f); };
  con_->AposPreencherGrade = [this] {
    dbedtCodigoChange();
    CarregaPainel();
  };
}

TfrmIntegracaoConfigCad::~TfrmIntegracaoConfigCad() {
  qApp->removeEventFilter(this);
  con_->MemoryData->BeforeScroll = nullptr;
  con_->MemoryDS->OnDataChange = nullptr;
  con_->AposPreencherGrade = nullptr;
  grid->SetDataSource(nullptr);
}

QWidget* TfrmIntegracaoConfigCad::CriaGrade() {
  grid = new TKitDBGrid(this);
  grid->setObjectName(QStringLiteral("grid"));
  grid->ReadOnly = true;
  grid->SetOptions(grid->Options() & ~(dgEditing | dgColumnResize));
  grid->SetDataSource(con_->MemoryDS);
  TColumn* ativa = grid->AddColumn(QStringLiteral("Habilitado"));
  ativa->Title()->Caption = QStringLiteral("Ativo");
  ativa->SetWidth(40);
  TColumn* nome = grid->AddColumn(QStringLiteral("nome"));
  nome->Title()->Caption = QStringLiteral("Campo");
  nome->SetWidth(170);
  // seven rows at a time
  grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid->setFixedHeight(grid->RowsHeight() * 8 + 2 * grid->frameWidth() + 4);
  grid->setMinimumWidth(250);
  grid->OnKeyDown = [this](TKitDBGrid*, QKeyEvent* e) {
    bool consumida = false;
    ExecutaProtegido([&] { consumida = gridKeyDown(e->key()); });
    if (consumida) e->setAccepted(false);  // the grid leaves an unaccepted key alone
  };
  grid->OnMouseDown = [this](TKitDBGrid* g, QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && g->SelectedIndex() == 0 &&
        g->CellRect(0, g->CurrentRow()).contains(e->position().toPoint()))
      ExecutaProtegido([this] {
        DBCBAtiva->setChecked(!DBCBAtiva->isChecked());
        DBCBAtivaClick();
      });
  };
  FieldNavigationHook::SetRole(grid, FieldNavigationHook::Role::Ignore);
  return grid;
}

QWidget* TfrmIntegracaoConfigCad::CriaPainel() {
  PropPanel = new QWidget(this);
  PropPanel->setObjectName(QStringLiteral("PropPanel"));
  auto* l = new QGridLayout(PropPanel);
  l->setContentsMargins(4, 0, 0, 0);
  DBCBAtiva = new QCheckBox(QStringLiteral("&Ativo"), PropPanel);
  DBCBAtiva->setObjectName(QStringLiteral("DBCBAtiva"));
  lblPosicao = new QLabel(QStringLiteral("Posição"), PropPanel);
  // A position of 0 to 999 and its label.
  auto posicao = [this](const char* nome, QLabel* rotulo) {
    auto* s = new QSpinBox(PropPanel);
    s->setObjectName(QString::fromLatin1(nome));
    s->setRange(0, 999);
    rotulo->setBuddy(s);
    return s;
  };
  lblInicio = new QLabel(QStringLiteral("&Início: "), PropPanel);
  inicio = posicao("inicio", lblInicio);
  lblTamanho = new QLabel(QStringLiteral("Ta&manho:"), PropPanel);
  tamanho = posicao("tamanho", lblTamanho);
  decimal = new QCheckBox(QStringLiteral("&Ponto decimal"), PropPanel);
  decimal->setObjectName(QStringLiteral("decimal"));
  lblDelimitador = new QLabel(QStringLiteral("D&elimitador:"), PropPanel);
  delimitador = new QLineEdit(PropPanel);
  delimitador->setObjectName(QStringLiteral("delimitador"));
  delimitador->setMaxLength(1);
  delimitador->setFixedWidth(40);
  lblDelimitador->setBuddy(delimitador);
  // A box of two choices, one above the other.
  auto escolha = [this](const char* nome, const QString& titulo, QRadioButton*& primeira,
                        const QString& textoPrimeira, QRadioButton*& segunda,
                        const QString& textoSegunda) {
    auto* g = new QGroupBox(titulo, PropPanel);
    g->setObjectName(QString::fromLatin1(nome));
    primeira = new QRadioButton(textoPrimeira, g);
    segunda = new QRadioButton(textoSegunda, g);
    auto* v = new QVBoxLayout(g);
    v->addWidget(primeira);
    v->addWidget(segunda);
    return g;
  };
  data = escolha("data", QStringLiteral(" D&ata "), rbDataCurta, QStringLiteral("dd/mm/aa"),
                 rbDataLonga, QStringLiteral("dd/mm/aaaa"));
  alinhamento = escolha("alinhamento", QStringLiteral(" A&linhamento "), rbDireita,
                        QStringLiteral("Direita"), rbEsquerda, QStringLiteral("Esquerda"));
  l->addWidget(DBCBAtiva, 0, 0, 1, 2);
  l->addWidget(lblPosicao, 1, 0, 1, 2);
  l->addWidget(lblInicio, 2, 0);
  l->addWidget(inicio, 2, 1);
  l->addWidget(lblTamanho, 3, 0);
  l->addWidget(tamanho, 3, 1);
  l->addWidget(decimal, 4, 0, 1, 2);
  l->addWidget(lblDelimitador, 5, 0);
  l->addWidget(delimitador, 5, 1);
  l->addWidget(data, 6, 0, 1, 2);
  l->addWidget(alinhamento, 7, 0, 1, 2);
  l->setRowStretch(8, 1);

  auto grava = [this] { ExecutaProtegido([this] { GravaPainel(); }); };
  connect(inicio, &QSpinBox::valueChanged, this, grava);
  connect(tamanho, &QSpinBox::valueChanged, this, grava);
  connect(decimal, &QCheckBox::toggled, this, grava);
  connect(delimitador, &QLineEdit::textEdited, this, grava);
  connect(rbDataLonga, &QRadioButton::toggled, this, grava);
  connect(rbDireita, &QRadioButton::toggled, this, grava);
  connect(DBCBAtiva, &QCheckBox::clicked, this,
          [this] { ExecutaProtegido([this] { DBCBAtivaClick(); }); });
  return PropPanel;
}

// ---- showing and the type ------------------------------------------------------------------

void TfrmIntegracaoConfigCad::showEvent(QShowEvent* event) {
  TfrmPadraoCad::showEvent(event);
  ExecutaProtegido([this] { FormShow(); });
}

void TfrmIntegracaoConfigCad::FormShow() {
  // The number edit is of its own class: the base binds only the kit's plain edits.
  dbNUMDOC->SetDataSource(DataSourceAtual);
  dbedtCodigoChange();
  cbtipoChange();
}

bool TfrmIntegracaoConfigCad::Fixo() const {
  return cbtipo->currentIndex() == 0;
}

int TfrmIntegracaoConfigCad::LinhaGrade() const {
  return con_->MemoryData->IsEmpty() ? 0 : con_->MemoryData->RecNo();
}

void TfrmIntegracaoConfigCad::dbedtCodigoChange() {
  TDataSet* d = DataSourceAtual ? DataSourceAtual->DataSet() : nullptr;
  if (!d || !d->Active()) return;
  const QString tipo = d->FieldByName(QStringLiteral("TIPO"))->AsString().trimmed();
  cbtipo->setCurrentIndex(tipo.isEmpty() || tipo == QLatin1String("1") ? 0 : 1);
  CarregaPainel();
}

void TfrmIntegracaoConfigCad::cbtipoChange() {
  TDataSet* d = DataSourceAtual ? DataSourceAtual->DataSet() : nullptr;
  if (EditandoLayout(d)) {
    TField* separador = d->FieldByName(QStringLiteral("SEPARADOR"));
    if (Fixo()) {
      d->FieldByName(QStringLiteral("TIPO"))->SetAsString(QStringLiteral("1"));
      separador->SetAsString(QString());
    } else {
      d->FieldByName(QStringLiteral("TIPO"))->SetAsString(QStringLiteral("2"));
      if (separador->AsString().isEmpty()) separador->SetAsString(QStringLiteral(","));
    }
  }
  CarregaPainel();
}

void TfrmIntegracaoConfigCad::AplicaTipoControles() {
  const bool fixo = Fixo();
  const bool ativo = DBCBAtiva->isChecked();
  dbseparador->setEnabled(!fixo);
  lblDelimitador->setEnabled(ativo && !fixo);
  delimitador->setEnabled(ativo && !fixo);
  alinhamento->setEnabled(ativo && fixo);
  lblInicio->setText(fixo ? QStringLiteral("&Início: ") : QStringLiteral("O&rdem: "));
  lblPosicao->setVisible(fixo);
  lblTamanho->setVisible(fixo);
  tamanho->setVisible(fixo);
}

// ---- the field grid and its panel ----------------------------------------------------------

void TfrmIntegracaoConfigCad::CarregaPainel() {
  if (con_->MemoryData->IsEmpty()) return;
  const TPropriedadeCampo p = con_->LinhaAtual();
  const int linha = LinhaGrade();
  carregando_ = true;
  DBCBAtiva->setChecked(p.Habilitado);
  inicio->setValue(p.inicio);
  tamanho->setValue(p.tamanho);
  decimal->setChecked(p.decimal == QLatin1String("S"));
  if (delimitador->text() != p.delimitador) delimitador->setText(p.delimitador);
  rbDataLonga->setChecked(p.data == QLatin1String("2"));
  rbDataCurta->setChecked(p.data != QLatin1String("2"));
  rbDireita->setChecked(p.alinhamento == QLatin1String("D"));
  rbEsquerda->setChecked(p.alinhamento != QLatin1String("D"));
  for (QWidget* w : {static_cast<QWidget*>(lblInicio), static_cast<QWidget*>(inicio),
                     static_cast<QWidget*>(lblTamanho), static_cast<QWidget*>(tamanho)})
    w->setEnabled(p.Habilitado);
  decimal->setEnabled(p.Habilitado && linha == clValor + 1);
  data->setEnabled(p.Habilitado && linha == clData + 1);
  AplicaTipoControles();
  carregando_ = false;
}

void TfrmIntegracaoConfigCad::GravaPainel() {
  if (carregando_ || con_->MemoryData->IsEmpty()) return;
  TPropriedadeCampo p = con_->LinhaAtual();
  p.inicio = inicio->value();
  p.tamanho = tamanho->value();
  p.decimal = decimal->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
  p.delimitador = delimitador->text().left(1);
  p.data = rbDataLonga->isChecked() ? QStringLiteral("2") : QStringLiteral("1");
  p.alinhamento = rbDireita->isChecked() ? QStringLiteral("D") : QStringLiteral("E");
  const QScopedValueRollback<bool> gravando(gravando_, true);
  con_->GravaLinhaAtual(p);
}

void TfrmIntegracaoConfigCad::MemoryDSDataChange(TField*) {
  // the panel's own writes already show what they wrote
  if (!gravando_) CarregaPainel();
}

void TfrmIntegracaoConfigCad::MemoryDataBeforeScroll() {
  if (EditandoLayout(con_->MemoryData)) con_->MemoryData->Post();
}

void TfrmIntegracaoConfigCad::DBCBAtivaClick() {
  if (con_->MemoryData->IsEmpty()) return;
  TPropriedadeCampo p = con_->LinhaAtual();
  p.Habilitado = DBCBAtiva->isChecked();
  {
    const QScopedValueRollback<bool> gravando(gravando_, true);
    con_->GravaLinhaAtual(p);
    con_->MemoryData->Post();
  }
  CarregaPainel();
  grid->setFocus(Qt::OtherFocusReason);
}

bool TfrmIntegracaoConfigCad::gridKeyDown(int tecla) {
  if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
    if (inicio->isEnabled())
      inicio->setFocus(Qt::OtherFocusReason);
    else if (LinhaGrade() == clQuantidade)
      bbtnOk->setFocus(Qt::OtherFocusReason);
    else
      con_->MemoryData->Next();
    return true;
  }
  if (tecla == Qt::Key_Space) {
    DBCBAtiva->setChecked(!DBCBAtiva->isChecked());
    DBCBAtivaClick();
    return true;
  }
  return false;
}

void TfrmIntegracaoConfigCad::PropPanelExit() {
  if (!movendo_ || qobject_cast<QComboBox*>(QApplication::focusWidget())) return;
  if (LinhaGrade() == clQuantidade || con_->MemoryData->IsEmpty()) return;
  con_->MemoryData->Next();
  grid->setFocus(Qt::OtherFocusReason);
}

// ---- keys and mouse ------------------------------------------------------------------------

bool TfrmIntegracaoConfigCad::FormKeyDown(QWidget* foco, QKeyEvent* event) {
  if (event->modifiers() & ~Qt::KeypadModifier) return false;
  const int tecla = event->key();
  const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
  const bool desce = tecla == Qt::Key_Down;
  const bool sobe = tecla == Qt::Key_Up;
  if (!enter && !desce && !sobe) return false;
  if (!foco || foco->window() != this) return false;
  movendo_ = enter || desce;
  if (foco == grid || grid->isAncestorOf(foco)) return false;
  if (qobject_cast<QComboBox*>(foco) || qobject_cast<QRadioButton*>(foco)) {
    if (!enter) return false;
    FieldNavigationHook::MoveFocus(foco, true);
    return true;
  }
  if (auto* botao = qobject_cast<QAbstractButton*>(foco);
      botao && !qobject_cast<QCheckBox*>(foco)) {
    if (!enter) return false;
    botao->click();
    return true;
  }
  FieldNavigationHook::MoveFocus(foco, !sobe);
  return true;
}

bool TfrmIntegracaoConfigCad::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) movendo_ = false;
  return TfrmPadraoCad::eventFilter(watched, event);
}

// ---- checks and OK -------------------------------------------------------------------------

bool TfrmIntegracaoConfigCad::dbNUMDOCExit() {
  QWidget* foco = QApplication::focusWidget();
  // OK checks the number itself; Cancela discards it.
  if (foco == bbtnCancela || foco == bbtnOk) return true;
  if (!EditandoLayout(DataSourceAtual ? DataSourceAtual->DataSet() : nullptr)) return true;
  if (DocumentoImportacaoValido(dbNUMDOC->Text())) return true;
  AvisaDocumentoLayout();
  return false;
}

bool TfrmIntegracaoConfigCad::VerificaRegistro() {
  TDataSet* d = DataSourceAtual->DataSet();
  if (EditandoLayout(con_->MemoryData)) con_->MemoryData->Post();
  d->FieldByName(QStringLiteral("TIPO"))
      ->SetAsString(Fixo() ? QStringLiteral("1") : QStringLiteral("2"));
  // A number never typed, or typed and confirmed with OK straight away, is checked here.
  if (!DocumentoImportacaoValido(d->FieldByName(QStringLiteral("NUMDOC"))->AsString())) {
    AvisaDocumentoLayout();
    dbNUMDOC->setFocus(Qt::OtherFocusReason);
    return false;
  }
  return true;
}
