#include "janelas/pesquisa.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/excecoes.h"
#include "core/funcoes.h"
#include "core/layoutini.h"
#include "core/zrtable.h"
#include "janelas/atalhos.h"
#include "janelas/mainwindow.h"
#include "janelas/padroes.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/ui/field_navigation.h"
#include "platform/ui/message_service.h"
#include "uikit/comboedit.h"
#include "uikit/kitdbgrid.h"

using platform::ui::FieldNavigationHook;

std::function<void()> SimulaEnter = [] {
  QWidget* foco = QApplication::focusWidget();
  if (!foco) return;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QApplication::sendEvent(foco, &press);
  if (QWidget* agora = QApplication::focusWidget()) QApplication::sendEvent(agora, &release);
};

namespace {
int pesquisasDigitadas = 0;
}  // namespace

TPesquisaDigitada::TPesquisaDigitada() {
  ++pesquisasDigitadas;
}

TPesquisaDigitada::~TPesquisaDigitada() {
  --pesquisasDigitadas;
}

bool TPesquisaDigitada::Ativa() {
  return pesquisasDigitadas > 0;
}

TfrmZRConsulta::TfrmZRConsulta(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmZRConsulta"));
  setWindowTitle(QStringLiteral("Pesquisa rápida"));
  tab = new TZrTable(this);
  ds = new TDataSource(tab);
  mnuSeleciona = NovaAcao(this, "mnuSeleciona", QStringLiteral("Se&leciona"), Qt::Key_Return);
  mnuProcurar = NovaAcao(this, "mnuProcurar", QStringLiteral("&Procurar..."), Qt::Key_P);
  mnuProcurar->setToolTip(QStringLiteral("Procurar<P>"));
  mnuProcurar->setStatusTip(QStringLiteral("Procura um registro no arquivo."));
  mnuSair = NovaAcao(this, "mnuSair", QStringLiteral("&Sair"), Qt::Key_Escape);
  ppmnu = new QMenu(this);
  ppmnu->addActions({mnuSeleciona, mnuProcurar, mnuSair});
  TlBar = new QToolBar(this);
  TlBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  TlBar->addAction(mnuProcurar);
  TlBar->addAction(mnuSair);

  pnlProcura = new QFrame(this);
  pnlProcura->setObjectName(QStringLiteral("pnlProcura"));
  pnlProcura->setFrameShape(QFrame::StyledPanel);
  lblProcurar = new QLabel(QStringLiteral("Pr&ocurar por :"), pnlProcura);
  lblProcurar->move(8, 7);
  lblProcurar->adjustSize();
  cboOpcoes = new QComboBox(pnlProcura);
  cboOpcoes->setObjectName(QStringLiteral("cboOpcoes"));
  cboOpcoes->move(lblProcurar->geometry().right() + 6, 3);
  cboOpcoes->setMinimumWidth(160);
  cboOpcoes->adjustSize();
  cboOpcoes->installEventFilter(this);
  lblProcurar->setBuddy(cboOpcoes);
  lblInforma = new QLabel(pnlProcura);
  lblInforma->setObjectName(QStringLiteral("lblInforma"));
  pnlProcura->setFixedHeight(31);
  pnlProcura->hide();
  pnlProcura->setFocusPolicy(Qt::StrongFocus);
  pnlProcura->installEventFilter(this);

  dbgrdConsulta = NovaGradeConsulta(this, "dbgrdConsulta",
                                    QStringLiteral("Duplo clique seleciona o registro."), ppmnu,
                                    [this] { mnuSelecionaClick(); });
  dbgrdConsulta->SetOptions(dbgrdConsulta->Options() | dgRowSelect);
  dbgrdConsulta->addActions({mnuSeleciona, mnuProcurar});
  addAction(mnuSair);
  connect(mnuSeleciona, &QAction::triggered, this, [this] { mnuSelecionaClick(); });
  connect(mnuProcurar, &QAction::triggered, this, [this] { mnuProcurarClick(); });
  connect(mnuSair, &QAction::triggered, this, [this] {
    Selecionado = false;
    reject();
  });
  connect(cboOpcoes, &QComboBox::currentIndexChanged, this,
          [this] { ExecutaProtegido([this] { cboOpcoesChange(); }); });

  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(2, 2, 2, 2);
  l->setSpacing(2);
  l->addWidget(TlBar);
  l->addWidget(pnlProcura);
  l->addWidget(dbgrdConsulta, 1);
  resize(560, 380);
  // An Alt+letter no caption has types nothing (it began a search for the letter).
  LigaAtalhos(this);
}

TfrmZRConsulta::~TfrmZRConsulta() {
  dbgrdConsulta->SetDataSource(nullptr);
  delete ds;
  delete tab;
}

void TfrmZRConsulta::DefineDataSet(TDataSet* dados) {
  externo_ = dados;
  TabelaExterna = dados != nullptr;
  ds->SetDataSet(dados ? dados : tab);
}

TDataSet* TfrmZRConsulta::Dados() const {
  return externo_ ? externo_ : tab;
}

void TfrmZRConsulta::CriaCamposPesquisa() {
  size_t n = 1;
  for (const CampoPesq& o : OpcoesPesquisa) n = std::max(n, size_t(o.Campos.size()));
  for (size_t i = 0; i < n; ++i) {
    const int k = int(i) + 1;
    auto* e = new QLineEdit(pnlProcura);
    e->setObjectName(QStringLiteral("edt%1").arg(k, 2, 10, QLatin1Char('0')));
    e->setGeometry(20, 24 * k + 3, 100, 21);
    e->hide();
    e->setEnabled(false);
    e->setProperty("orbTag", k);
    e->installEventFilter(this);
    FieldNavigationHook::SetRole(e, FieldNavigationHook::Role::Ignore);
    connect(e, &QLineEdit::textEdited, this,
            [this, k] { ExecutaProtegido([this, k] { EditPesquisaChange(k); }); });
    auto* l = new QLabel(QStringLiteral("campo&%1: ").arg(k), pnlProcura);
    l->setObjectName(QStringLiteral("lbl%1").arg(k, 2, 10, QLatin1Char('0')));
    l->setGeometry(8, 23 * k + 7, 60, 13);
    l->hide();
    l->setEnabled(false);
    l->setBuddy(e);
    EditsPesquisa.push_back(e);
    LabelsPesquisa.push_back(l);
  }
}

void TfrmZRConsulta::cboOpcoesChange() {
  const int i = cboOpcoes->currentIndex();
  if (i < 0 || i >= int(OpcoesPesquisa.size())) return;
  const CampoPesq& o = OpcoesPesquisa[size_t(i)];
  if (auto* t = dynamic_cast<dbe::TTable*>(Dados()))
    if (t->IndexDefs().IndexOf(o.Indice) >= 0) t->SetIndexName(o.Indice);
  for (QLineEdit* e : EditsPesquisa) {
    e->hide();
    e->setEnabled(false);
  }
  for (QLabel* l : LabelsPesquisa) {
    l->hide();
    l->setEnabled(false);
  }
  int x = 0;
  const int n = std::min(int(o.Rotulos.size()), int(EditsPesquisa.size()));
  for (int j = 0; j < n; ++j) {
    QLabel* l = LabelsPesquisa[size_t(j)];
    l->setText(o.Rotulos[j]);
    l->adjustSize();
    l->setEnabled(true);
    l->show();
    if (l->width() < lblProcurar->width()) l->resize(lblProcurar->width() - 1, l->height());
    x = std::max(x, l->geometry().right() + 5);
  }
  int fundo = 0;
  for (int j = 0; j < n; ++j) {
    QLineEdit* e = EditsPesquisa[size_t(j)];
    TField* f = j < o.Campos.size() ? Dados()->FindField(o.Campos[j]) : nullptr;
    const int largura = f ? f->DisplayWidth() : 10;
    e->move(x, e->y());
    e->resize(std::min(largura * 10, std::max(40, pnlProcura->width() - 5 - x)), e->height());
    e->setMaxLength(largura);
    e->clear();
    e->setEnabled(true);
    e->show();
    e->raise();
    fundo = e->geometry().bottom();
  }
  lblInforma->clear();
  if (n > 0) {
    const QRect ultimo = EditsPesquisa[size_t(n - 1)]->geometry();
    lblInforma->move(std::min(ultimo.right() + 6, std::max(0, pnlProcura->width() - 130)),
                     ultimo.top() + 3);
    lblInforma->resize(124, ultimo.height() - 4);
    lblInforma->raise();
  }
  pnlProcura->setFixedHeight(std::max(31, fundo + 3));
}

QStringList TfrmZRConsulta::ValoresPesquisa(int k) const {
  const int i = cboOpcoes->currentIndex();
  QStringList valores;
  if (i < 0 || i >= int(OpcoesPesquisa.size())) return valores;
  const CampoPesq& o = OpcoesPesquisa[size_t(i)];
  for (int j = 0; j < k && j < int(EditsPesquisa.size()); ++j) {
    QLineEdit* e = EditsPesquisa[size_t(j)];
    const std::optional<TTipoCodigo> tipo = o.Tipos.value(j);
    const bool zera = (tipo || (o.Zeros.size() >= k && o.Zeros[j])) && !e->text().isEmpty();
    if (!zera)
      valores << e->text();
    else if (tipo)
      valores << CodigoDigitado(*tipo, e->text());
    else
      valores << PreencheZeros(e->text(), e->maxLength(), true);
  }
  return valores;
}

int TfrmZRConsulta::ChavesCompletas(const QStringList& valores) const {
  const int i = cboOpcoes->currentIndex();
  if (i < 0 || i >= int(OpcoesPesquisa.size())) return int(valores.size());
  const CampoPesq& o = OpcoesPesquisa[size_t(i)];
  for (int j = 0; j < valores.size() && j < o.Campos.size(); ++j) {
    TField* f = Dados()->FindField(o.Campos[j]);
    if (!f || (f->DataType() != ftDate && f->DataType() != ftDateTime)) continue;
    // Whole as the date key takes it: day, month and a four-digit year.
    if (!QDate::fromString(valores[j].trimmed(), QStringLiteral("dd/MM/yyyy")).isValid()) return j;
  }
  return int(valores.size());
}

namespace {

bool LinhaComecaCom(TDataSet& d, const QStringList& campos, const QStringList& valores);

// The fields a search compares: the index's keys (the option's fields only size the edits).
QStringList CamposDaBusca(TDataSet* dados, const CampoPesq& o) {
  if (auto* t = dynamic_cast<dbe::TTable*>(dados))
    if (const QStringList chave = CamposDoIndice(*t).split(QLatin1Char(',')).mid(1);
        !chave.isEmpty())
      return chave;
  return o.Campos;
}

}  // namespace

void TfrmZRConsulta::EditPesquisaChange(int k) {
  lblInforma->clear();
  linhaEscolhivel_ = false;
  QStringList valores = ValoresPesquisa(k);
  // A date is searched once it is whole: "15/0" is no date, and the keys before it still move
  // the grid.
  valores = valores.mid(0, ChavesCompletas(valores));
  if (valores.isEmpty()) return;
  const CampoPesq& o = OpcoesPesquisa[size_t(cboOpcoes->currentIndex())];
  if (auto* t = dynamic_cast<dbe::TTable*>(Dados()))
    LocalizaProximo(*t, valores);
  else if (!valores.first().isEmpty() && !o.Campos.isEmpty())
    Dados()->Locate(o.Campos.first(), valores.first(), TLocateOptions(loPartialKey));
  // The row typing reached is found when its key begins with what was typed.
  linhaEscolhivel_ = LinhaComecaCom(*Dados(), CamposDaBusca(Dados(), o), valores);
}

namespace {

// The current row's key fields begin with the values typed (any case).
bool LinhaComecaCom(TDataSet& d, const QStringList& campos, const QStringList& valores) {
  if (!d.Active() || d.IsEmpty() || d.Eof() || valores.isEmpty()) return false;
  for (int j = 0; j < valores.size(); ++j) {
    TField* f = j < campos.size() ? d.FindField(campos[j]) : nullptr;
    const QString v = valores[j].trimmed();
    if (!f || v.isEmpty() || !f->AsString().trimmed().startsWith(v, Qt::CaseInsensitive))
      return false;
  }
  return true;
}

}  // namespace

bool TfrmZRConsulta::EditPesquisaEnter(int k) {
  const int i = cboOpcoes->currentIndex();
  if (i < 0 || k < 1 || k > int(EditsPesquisa.size())) return false;
  const CampoPesq& o = OpcoesPesquisa[size_t(i)];
  if (k != int(o.Campos.size())) {
    // Not the last key: on to the next edit.
    if (k < int(EditsPesquisa.size()) && EditsPesquisa[size_t(k)]->isEnabled())
      EditsPesquisa[size_t(k)]->setFocus(Qt::TabFocusReason);
    return false;
  }
  // Enter never chooses: it takes the user to the grid, on the row found (or the nearest
  // one typing reached), where Enter chooses it.
  if (EditsPesquisa[size_t(k - 1)]->text().isEmpty()) {
    dbgrdConsulta->setFocus(Qt::OtherFocusReason);
    return false;
  }
  QStringList valores;
  for (int j = 0; j < int(EditsPesquisa.size()); ++j)
    if (EditsPesquisa[size_t(j)]->isEnabled()) valores << ValoresPesquisa(j + 1).value(j);
  bool achou = false;
  if (ChavesCompletas(valores) < valores.size()) {
    // An incomplete date finds nothing; the user goes on typing it.
    return false;
  }
  if (auto* t = dynamic_cast<TZrTable*>(Dados())) {
    achou = t->LocalizaChave(valores);
    if (!achou) LocalizaProximo(*t, valores);
  } else if (!o.Campos.isEmpty()) {
    QVariantList v;
    for (const QString& s : valores) v << s;
    achou = Dados()->Locate(o.Campos.mid(0, v.size()).join(QLatin1Char(';')),
                            v.size() == 1 ? v.first() : QVariant(v), {});
    if (!achou && !valores.first().isEmpty())
      Dados()->Locate(o.Campos.first(), valores.first(),
                      TLocateOptions(loPartialKey) | loCaseInsensitive);
  }
  // The first characters of a key find the row they begin (a name typed in part). The key
  // is the index's (the option's fields only size the edits).
  if (!achou) achou = LinhaComecaCom(*Dados(), CamposDaBusca(Dados(), o), valores);
  if (achou) {
    lblInforma->clear();
    linhaEscolhivel_ = true;
    EscondePainel();
    return true;
  }
  lblInforma->setText(QStringLiteral("- Não encontrado."));
  QLineEdit* e = EditsPesquisa[size_t(k - 1)];
  e->setFocus(Qt::OtherFocusReason);
  e->selectAll();
  return false;
}

void TfrmZRConsulta::ComecaProcura(const QString& texto) {
  if (OpcoesPesquisa.empty() || EditsPesquisa.empty()) return;
  LinhaDeProcura();
  pnlProcura->show();
  // The panel takes its width now: the key edits are sized against it.
  if (layout()) layout()->activate();
  if (cboOpcoes->currentIndex() < 0) cboOpcoes->setCurrentIndex(0);
  QLineEdit* e = EditsPesquisa.front();
  if (!e->isEnabled()) return;
  e->setFocus(Qt::OtherFocusReason);
  e->setText(texto.left(e->maxLength()));
  e->end(false);
  EditPesquisaChange(1);
}

namespace {

QString ChaveLargura(const QString& chave, const QString& campo) {
  return chave + QLatin1Char('.') + campo.toUpper();
}

const QString kSecaoPesquisa = QStringLiteral("PESQUISA");

}  // namespace

void AplicaLargurasGuardadas(TKitDBGrid* grade, const QString& chave) {
  if (!grade || chave.isEmpty()) return;
  for (int c = 0; c < grade->ColumnCount(); ++c) {
    TColumn* col = grade->Columns(c);
    const int guardada = LeLayoutInteiro(kSecaoPesquisa, ChaveLargura(chave, col->FieldName()), 0);
    if (guardada > col->Width() && guardada < 2000) col->SetWidth(guardada);
  }
}

void GuardaLargurasGrade(const TKitDBGrid* grade, const QString& chave) {
  if (!grade || chave.isEmpty()) return;
  for (int c = 0; c < grade->ColumnCount(); ++c) {
    TColumn* col = grade->Columns(c);
    const QString k = ChaveLargura(chave, col->FieldName());
    if (col->Width() != LeLayoutInteiro(kSecaoPesquisa, k, 0))
      GravaLayoutInteiro(kSecaoPesquisa, k, col->Width());
  }
}

void TfrmZRConsulta::AplicaLargurasGuardadas() {
  ::AplicaLargurasGuardadas(dbgrdConsulta, ChaveLarguras);
}

void TfrmZRConsulta::GuardaLarguras() const {
  GuardaLargurasGrade(dbgrdConsulta, ChaveLarguras);
}

void TfrmZRConsulta::EscondePainel() {
  pnlProcura->hide();
  dbgrdConsulta->setFocus(Qt::OtherFocusReason);
}

void TfrmZRConsulta::mnuProcurarClick() {
  LinhaDeProcura();
  pnlProcura->show();
  pnlProcura->setFocus(Qt::OtherFocusReason);
}

void TfrmZRConsulta::mnuSelecionaClick() {
  if (!Dados()->Active() || Dados()->IsEmpty()) return;
  if (!linhaEscolhivel_) {
    // Typing stopped on this row, no search found it and the user did not move to it.
    QApplication::beep();
    return;
  }
  Selecionado = true;
  accept();
}

void TfrmZRConsulta::LinhaDeProcura() {
  if (pnlProcura->isVisible()) return;
  TDataSet* d = Dados();
  antesDaProcura_ = d->Active() && !d->IsEmpty() ? d->GetBookmark() : TBookmark();
}

void TfrmZRConsulta::DesisteDaProcura() {
  if (linhaEscolhivel_) return;
  // A search given up leaves the grid where it was before it: the row typing stopped on was
  // never asked for, and Enter must not take it.
  TDataSet* d = Dados();
  if (!antesDaProcura_.isEmpty() && d->Active() && d->BookmarkValid(antesDaProcura_))
    d->GotoBookmark(antesDaProcura_);
  lblInforma->clear();
}

bool TfrmZRConsulta::eventFilter(QObject* watched, QEvent* event) {
  if (watched == dbgrdConsulta && event->type() == QEvent::MouseButtonPress) {
    linhaEscolhivel_ = true;  // a row clicked is a row the user moved to
    return false;
  }
  if (watched == dbgrdConsulta->viewport() && event->type() == QEvent::MouseButtonPress) {
    linhaEscolhivel_ = true;
    return false;
  }
  if (watched == dbgrdConsulta && event->type() == QEvent::KeyPress) {
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
      case Qt::Key_Home:
      case Qt::Key_End:
        linhaEscolhivel_ = true;
        break;
      default:
        break;
    }
  }
  if (watched == dbgrdConsulta && event->type() == QEvent::KeyPress) {
    // A character typed on the grid is the start of a search, not lost.
    auto* k = static_cast<QKeyEvent*>(event);
    const QString t = k->text();
    if (!(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && t.size() == 1 &&
        t.at(0).isPrint() && !t.at(0).isSpace() && k->key() != Qt::Key_P) {
      ExecutaProtegido([this, t] { ComecaProcura(t); });
      return true;
    }
    return false;
  }
  if (watched == pnlProcura && event->type() == QEvent::FocusIn) {
    if (cboOpcoes->currentIndex() < 0 || EditsPesquisa.empty())
      cboOpcoes->setFocus(Qt::OtherFocusReason);
    else
      EditsPesquisa.front()->setFocus(Qt::OtherFocusReason);
    return false;
  }
  auto* e = qobject_cast<QLineEdit*>(watched);
  const int k = e ? e->property("orbTag").toInt() : 0;
  if (k >= 2 && event->type() == QEvent::FocusIn) {
    for (int j = 0; j < k - 1; ++j)
      if (EditsPesquisa[size_t(j)]->text().isEmpty()) {
        EditsPesquisa[size_t(k - 2)]->setFocus(Qt::OtherFocusReason);
        break;
      }
    return false;
  }
  if (event->type() == QEvent::ShortcutOverride && (watched == cboOpcoes || k > 0)) {
    // Esc and Enter belong to the panel here, not to the dialog's commands.
    const int tecla = static_cast<QKeyEvent*>(event)->key();
    if (tecla == Qt::Key_Escape || tecla == Qt::Key_Return || tecla == Qt::Key_Enter)
      event->accept();
    return false;
  }
  if (event->type() != QEvent::KeyPress || (watched != cboOpcoes && k == 0)) return false;
  auto* tecla = static_cast<QKeyEvent*>(event);
  if (tecla->key() == Qt::Key_Escape) {
    DesisteDaProcura();
    EscondePainel();
    return true;
  }
  if (k > 0 && (tecla->key() == Qt::Key_Down || tecla->key() == Qt::Key_PageDown)) {
    // The user goes to the row the typing reached, to choose it.
    linhaEscolhivel_ = true;
    dbgrdConsulta->setFocus(Qt::OtherFocusReason);
    return true;
  }
  if (k > 0 && (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter)) {
    ExecutaProtegido([this, k] { EditPesquisaEnter(k); });
    return true;
  }
  return false;
}

void TfrmZRConsulta::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (preparado_) return;
  preparado_ = true;
  if (TabelaExterna) dbgrdConsulta->SetRowsHeight(30);
  CriaCamposPesquisa();
  AplicaLargurasGuardadas();
  int soma = 0;
  for (int c = 0; c < dbgrdConsulta->ColumnCount(); ++c) soma += dbgrdConsulta->Columns(c)->Width();
  if (soma + 50 < width()) resize(soma + 50, height());
  if (frmTorvik && !parentWidget()) move(frmTorvik->geometry().center() - rect().center());
  dbgrdConsulta->setFocus(Qt::OtherFocusReason);
  if (ComecaNaProcura || !TextoInicial.isEmpty())
    ExecutaProtegido([this] { ComecaProcura(TextoInicial); });
}

namespace {

// What a caller's control holds as a search starts from it: its text less the mask's
// literals and blanks.
QString TextoDoAlvo(const TAlvoPesquisa& alvo) {
  QString texto;
  if (auto* e = dynamic_cast<TCustomComboEdit*>(alvo.controle))
    texto = e->Text();
  else if (auto* l = qobject_cast<QLineEdit*>(alvo.controle))
    texto = l->text();
  QString limpo;
  for (QChar c : texto)
    if (c.isLetterOrNumber() || (c == QLatin1Char(' ') && !limpo.isEmpty())) limpo += c;
  limpo = limpo.trimmed();
  // An all-zeros code is no start.
  bool zeros = true;
  for (QChar c : limpo) zeros = zeros && c == QLatin1Char('0');
  return zeros ? QString() : limpo;
}

// Writes one chosen field into a target.
void Preenche(const TAlvoPesquisa& alvo, TField* origem) {
  if (alvo.campo) {
    alvo.campo->SetValue(origem->Value());
    return;
  }
  if (auto* e = dynamic_cast<TCustomComboEdit*>(alvo.controle)) {
    e->SetText(origem->Text());
    e->SetModified(true);
  } else if (auto* l = qobject_cast<QLineEdit*>(alvo.controle)) {
    l->setText(origem->Text());
  } else if (auto* r = qobject_cast<QLabel*>(alvo.controle)) {
    r->setText(origem->Text());
  }
}

// Gives the caller's dataset back with its own filter and order, on the chosen row.
class TDadosDoChamador {
 public:
  explicit TDadosDoChamador(TDataSet* d) : d_(d) {
    if (!d_) return;
    filtro_ = d_->Filter();
    filtrado_ = d_->Filtered();
    if (auto* t = dynamic_cast<dbe::TTable*>(d_)) indice_ = t->IndexName();
  }
  ~TDadosDoChamador() {
    if (!d_) return;
    try {
      const TBookmark marca = d_->Active() ? d_->GetBookmark() : TBookmark();
      if (auto* t = dynamic_cast<dbe::TTable*>(d_))
        if (t->IndexName() != indice_) t->SetIndexName(indice_);
      d_->SetFiltered(false);
      d_->SetFilter(filtro_);
      d_->SetFiltered(filtrado_);
      if (!marca.isEmpty() && d_->BookmarkValid(marca)) d_->GotoBookmark(marca);
    } catch (...) {
      // The caller's dataset keeps what it could get back; the search itself succeeded.
    }
  }
  TDadosDoChamador(const TDadosDoChamador&) = delete;
  TDadosDoChamador& operator=(const TDadosDoChamador&) = delete;

 private:
  TDataSet* d_;
  QString filtro_, indice_;
  bool filtrado_ = false;
};

}  // namespace

bool AbrePesquisa(const QStringList& tabela, const QStringList& camposGrade,
                  const QStringList& titulosGrade, const std::vector<CampoPesq>& opcoes,
                  const QStringList& campos, const QList<TAlvoPesquisa>& alvos,
                  const QString& filtro, bool enter, TDataSet* dados) {
  TDadosDoChamador chamador(dados);
  TfrmZRConsulta dlg(QApplication::activeWindow());
  dlg.DefineDataSet(dados);
  if (dados) {
    if (!filtro.isEmpty()) {
      dados->SetFilter(filtro);
      dados->SetFiltered(true);
    }
  } else {
    TZrTable& t = *dlg.tab;
    const QString arquivo = tabela.value(0);
    t.SetZRArquivo(arquivo);
    t.SetZREmpCodigo(tabela.value(1));
    t.SetZREmp_Ano(tabela.value(2));
    t.SetZREmp_Mes(tabela.value(3));
    t.SetZRisGeral(arquivo.startsWith(QLatin1String("GE"), Qt::CaseInsensitive) ||
                   arquivo.startsWith(QLatin1String("CT"), Qt::CaseInsensitive));
    t.AbreTabela(Estruturas);
    if (!filtro.isEmpty()) {
      t.SetFilter(filtro);
      t.SetFiltered(true);
    }
    const int n = std::min(camposGrade.size(), titulosGrade.size());
    // A column holds its field's whole width (names up to 40 characters) in the grid's own
    // font: capitals are the widest characters codes and names are typed in.
    const QFontMetrics fm(dlg.dbgrdConsulta->font());
    for (int i = 0; i < n; ++i) {
      TColumn* c = dlg.dbgrdConsulta->AddColumn(camposGrade[i]);
      c->Title()->Caption = titulosGrade[i];
      // The grid has no data source yet: the field comes from the table itself.
      if (TField* f = t.FindField(camposGrade[i])) {
        const int letras = std::min(f->DisplayWidth(), 40);
        c->SetWidth(std::max(fm.horizontalAdvance(QString(letras, QLatin1Char('N'))),
                             fm.horizontalAdvance(titulosGrade[i])) +
                    12);
      }
    }
  }
  dlg.dbgrdConsulta->SetDataSource(dlg.ds);
  for (const CampoPesq& o : opcoes) dlg.cboOpcoes->addItem(o.Titulo);
  dlg.cboOpcoes->setCurrentIndex(-1);
  dlg.OpcoesPesquisa = opcoes;
  if (!alvos.isEmpty()) dlg.TextoInicial = TextoDoAlvo(alvos.first());
  dlg.ComecaNaProcura = TPesquisaDigitada::Ativa();
  if (!dados) dlg.ChaveLarguras = tabela.value(0).left(4).toUpper();
  dlg.dbgrdConsulta->installEventFilter(&dlg);
  dlg.dbgrdConsulta->viewport()->installEventFilter(&dlg);
  platform::ui::ExecDialog(dlg);
  dlg.GuardaLarguras();
  if (dlg.Selecionado) {
    TDataSet* d = dlg.Dados();
    for (int i = 0; i < alvos.size() && i < campos.size(); ++i) {
      if (TField* f = d->FindField(campos[i])) Preenche(alvos[i], f);
      if (enter && SimulaEnter) SimulaEnter();
    }
  }
  return dlg.Selecionado;
}
