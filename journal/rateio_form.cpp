#include "journal/rateio_form.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>
#include <vector>

#include "core/campos.h"
#include "core/codigos.h"
#include "core/contas.h"
#include "core/dinheiro.h"
#include "core/excecoes.h"
#include "core/zrtable.h"
#include "journal/mescontabil.h"
#include "journal/tabelas.h"
#include "platform/db/dbformat.h"
#include "platform/dbe/syncscope.h"
#include "platform/ui/field_navigation.h"
#include "platform/ui/message_service.h"

namespace {

const QString kRateioFormFormatoTotal = QStringLiteral("#,##0.00;(#,##0.00)");
const QString kFormatoValor = QStringLiteral("#,##0.00");
// The largest value CGLC's number fields (15 digits, 2 decimals) hold.
constexpr double kMaiorValor = 999999999999.99;

QString RateioTexto(TZrTable& t, const char* campo) {
  return t.FieldByName(QLatin1String(campo))->AsString().trimmed();
}

// The text the value edit shows for a row: no thousands separator, so that it reads back.
QString TextoEdicao(qint64 centavos) {
  return FormatFloat(QStringLiteral("0.00"), Reais(centavos));
}

// The value edit of a row: a point typed is the decimal comma.
class TRateioFormEditValor : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (e->text() == QLatin1String(".")) {
      QKeyEvent virgula(e->type(), Qt::Key_Comma, e->modifiers(), QStringLiteral(","));
      QLineEdit::keyPressEvent(&virgula);
      return;
    }
    QLineEdit::keyPressEvent(e);
  }
};

}  // namespace

struct TLinhaRateio {
  QString centro;  // CENTCUSTO
  QString nome;    // CGCC.NOME, empty when the centre is gone
  qint64 centavos = 0;
};

// The rows of one side, six on screen, 27 pixels each: centre, name and value. The current
// row holds the live value edit and its label; the scroll bar moves the current row.
class TGradeRateio : public QWidget {
 public:
  static constexpr int kVisiveis = 6;
  static constexpr int kAltura = 27;

  TGradeRateio(QLineEdit* edit, QLabel* rotulo, QWidget* pai)
      : QWidget(pai), edit_(edit), rotulo_(rotulo), barra_(new QScrollBar(Qt::Vertical, this)) {
    edit_->setParent(this);
    rotulo_->setParent(this);
    barra_->setFocusPolicy(Qt::NoFocus);
    setFixedHeight(kVisiveis * kAltura);
    connect(barra_, &QScrollBar::valueChanged, this, [this](int v) {
      if (v != atual_ && AoEscolher) AoEscolher(v);
    });
  }

  std::function<void(int linha)> AoEscolher;

  void Mostra(const std::vector<TLinhaRateio>& linhas, int atual) {
    linhas_ = linhas;
    atual_ = atual;
    if (atual_ >= 0 && atual_ < topo_) topo_ = atual_;
    if (atual_ >= topo_ + kVisiveis) topo_ = atual_ - kVisiveis + 1;
    topo_ = std::clamp(topo_, 0, std::max(0, int(linhas_.size()) - kVisiveis));
    const QSignalBlocker calado(barra_);
    barra_->setRange(0, std::max(0, int(linhas_.size()) - 1));
    barra_->setPageStep(kVisiveis);
    barra_->setValue(std::max(atual_, 0));
    barra_->setVisible(int(linhas_.size()) > kVisiveis);
    Posiciona();
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QColor fundo = palette().color(QPalette::Base);
    for (int i = 0; i < kVisiveis; ++i) {
      const QRect r = Linha(i);
      const int idx = topo_ + i;
      const bool atual = idx == atual_;
      p.fillRect(r, atual ? QColor(235, 235, 235) : fundo);
      p.setPen(palette().color(QPalette::Mid));
      p.drawLine(r.bottomLeft(), r.bottomRight());
      if (idx >= int(linhas_.size())) continue;
      const TLinhaRateio& l = linhas_[size_t(idx)];
      p.setPen(palette().color(QPalette::Text));
      p.drawText(Coluna(r, 0), Qt::AlignVCenter | Qt::AlignLeft, l.centro);
      p.drawText(Coluna(r, 1), Qt::AlignVCenter | Qt::AlignLeft, l.nome);
      if (atual) continue;  // the live label and edit stand there
      p.drawText(Coluna(r, 2), Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("Valor:"));
      p.drawText(Coluna(r, 3).adjusted(0, 0, -4, 0), Qt::AlignVCenter | Qt::AlignRight,
                 FormatFloat(kFormatoValor, Reais(l.centavos)));
    }
  }
  void mousePressEvent(QMouseEvent* e) override {
    const int idx = topo_ + int(e->position().y()) / kAltura;
    if (idx < int(linhas_.size()) && AoEscolher) AoEscolher(idx);
  }
  void wheelEvent(QWheelEvent* e) override {
    const int passo = e->angleDelta().y() > 0 ? -1 : 1;
    const int idx = atual_ + passo;
    if (idx >= 0 && idx < int(linhas_.size()) && AoEscolher) AoEscolher(idx);
  }
  void resizeEvent(QResizeEvent*) override {
    const int w = barra_->sizeHint().width();
    barra_->setGeometry(width() - w, 0, w, height());
    Posiciona();
  }

 private:
  int Largura() const { return width() - (barra_->isVisible() ? barra_->width() : 0); }
  QRect Linha(int i) const { return QRect(0, i * kAltura, Largura(), kAltura); }
  // Columns: centre, name, value label, value.
  QRect Coluna(const QRect& r, int c) const {
    const int w = r.width();
    switch (c) {
      case 0: return QRect(r.left() + 6, r.top(), 40, r.height());
      case 1: return QRect(r.left() + 50, r.top(), w - 214, r.height());
      case 2: return QRect(r.left() + w - 160, r.top(), 46, r.height());
      default: return QRect(r.left() + w - 108, r.top(), 102, r.height());
    }
  }
  void Posiciona() {
    const int i = atual_ - topo_;
    const bool ha = atual_ >= 0 && i >= 0 && i < kVisiveis;
    if (ha) {
      const QRect r = Linha(i);
      const QRect v = Coluna(r, 3);
      const int h = edit_->sizeHint().height();
      edit_->setGeometry(v.left(), v.top() + (v.height() - h) / 2, v.width(), h);
      rotulo_->setGeometry(Coluna(r, 2));
    }
    edit_->setVisible(ha);
    rotulo_->setVisible(ha);
  }

  QLineEdit* edit_;
  QLabel* rotulo_;
  QScrollBar* barra_;
  std::vector<TLinhaRateio> linhas_;
  int atual_ = -1;
  int topo_ = 0;
};

struct TfrmLancamentosContabeisCC::Lado {
  bool debito = true;
  QString conta;
  const char* campo = CGLC::VALDEB;
  std::unique_ptr<TZrTable> tabela;  // tabDEB or tabCRE: the rows of (entry, account)
  std::vector<TLinhaRateio> linhas;
  int atual = -1;
  QWidget* pagina = nullptr;
  QLabel* descricao = nullptr;
  TGradeRateio* grade = nullptr;
  QLineEdit* edit = nullptr;
  QLabel* total = nullptr;
};

// ---- values ---------------------------------------------------------------------------------

qint64 CentavosDigitados(const QString& texto) {
  QString t = texto.trimmed();
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double v = t.toDouble(&ok);
  // What the field cannot hold is no value either.
  if (!ok || !std::isfinite(v) || v <= 0 || v > kMaiorValor) return 0;
  return Centavos(v);
}

QString TextoTotalRateio(qint64 centavos) {
  return QStringLiteral("Total: ") + FormatFloat(kRateioFormFormatoTotal, Reais(centavos));
}

bool RateioAutomaticoDoAno(const QString& empresa, const QString& ano) {
  TZrTable cgcf;
  if (!AbreArquivo(cgcf, QStringLiteral("CGCF"), empresa, ano, {}, false, false, true) ||
      cgcf.IsEmpty())
    return false;
  cgcf.First();
  TField* racc = cgcf.FindField(QStringLiteral("RACC"));
  return racc && racc->AsString().trimmed().toUpper() == QLatin1String("S");
}

// ---- building --------------------------------------------------------------------------------

TfrmLancamentosContabeisCC::TfrmLancamentosContabeisCC(const TContextoMes& contexto,
                                                       const QString& lanc, const QString& deb,
                                                       const QString& cred, QWidget* dono)
    // No tool window: Qt keeps the keys of a tool window's owner live under it, and the menu
    // bar's Alt+letters took the dialog's own (Alt+D opened "Ajuda" over "&DEBITO").
    : QDialog(dono),
      lanc_(lanc.trimmed()),
      deb_(std::make_unique<Lado>()),
      cre_(std::make_unique<Lado>()) {
  setObjectName(QStringLiteral("frmLancamentosContabeisCC"));
  setWindowTitle(QStringLiteral("Lançamento por centro de custo"));
  cre_->debito = false;
  cre_->campo = CGLC::VALCRE;

  pgcCC = new QTabWidget(this);
  pgcCC->setFocusPolicy(Qt::NoFocus);
  pgcCC->tabBar()->setFocusPolicy(Qt::NoFocus);
  tbsDEBITO = CriaPagina(*deb_, QStringLiteral("&Valor:"));
  tbsCREDITO = CriaPagina(*cre_, QStringLiteral("Valor:"));
  pgcCC->addTab(tbsDEBITO, QStringLiteral("&DEBITO"));
  pgcCC->addTab(tbsCREDITO, QStringLiteral("C&REDITO"));
  lblDescD = deb_->descricao;
  lblDescC = cre_->descricao;
  dbCtrlDEB = deb_->grade;
  dbCtrlCRE = cre_->grade;
  dbPercD = deb_->edit;
  dbPercentC = cre_->edit;
  CriaRodape();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(pgcCC, 1);
  auto* baixo = new QGridLayout;
  baixo->addWidget(pnlTot, 0, 0);
  baixo->addWidget(pnlTotCre, 0, 0);  // lies over the debit total
  baixo->addWidget(bbttnOK, 0, 1);
  layout->addLayout(baixo);
  setTabOrder(dbPercD, dbPercentC);
  setTabOrder(dbPercentC, bbttnOK);
  setFixedSize(442, 261);

  somenteLeitura_ = RateioAutomaticoDoAno(contexto.Empresa, contexto.Ano);
  teclas_ = std::make_unique<platform::ui::KeyHookScope>(
      [this](QWidget* foco, QKeyEvent* e) { return TeclasRateio(foco, e); });
  tabCC = std::make_unique<TZrTable>(this);
  if (AbreArquivo(*tabCC, QStringLiteral("CGCC"), contexto.Empresa, contexto.Ano, {}, false,
                  false, true))
    tabCC->SetIndexName(QStringLiteral("CGCCA"));
  for (Lado* l : {deb_.get(), cre_.get()}) {
    l->conta = (l->debito ? deb : cred).trimmed();
    AbreVisao(*l, contexto);
    l->edit->setReadOnly(somenteLeitura_);
  }
  connect(pgcCC, &QTabWidget::currentChanged, this, [this](int i) {
    ExecutaProtegido([this, i] { MudaPagina(pgcCC->widget(i) == tbsDEBITO); });
  });
  connect(bbttnOK, &QPushButton::clicked, this, &QDialog::accept);
}

TfrmLancamentosContabeisCC::~TfrmLancamentosContabeisCC() = default;

QWidget* TfrmLancamentosContabeisCC::CriaPagina(Lado& lado, const QString& rotuloValor) {
  lado.pagina = new QWidget;
  auto* v = new QVBoxLayout(lado.pagina);
  v->setContentsMargins(2, 2, 2, 2);
  v->setSpacing(2);
  auto* painel = new QFrame(lado.pagina);
  painel->setFrameShape(QFrame::StyledPanel);
  auto* h = new QHBoxLayout(painel);
  h->setContentsMargins(4, 2, 4, 2);
  lado.descricao = new QLabel(painel);
  h->addWidget(lado.descricao);
  v->addWidget(painel);
  lado.edit = new TRateioFormEditValor;
  lado.edit->setAlignment(Qt::AlignRight);
  lado.edit->setObjectName(lado.debito ? QStringLiteral("dbPercD") : QStringLiteral("dbPercentC"));
  auto* rotulo = new QLabel(rotuloValor);
  rotulo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  rotulo->setBuddy(lado.edit);
  lado.grade = new TGradeRateio(lado.edit, rotulo, lado.pagina);
  lado.grade->AoEscolher = [this, &lado](int linha) {
    ExecutaProtegido([&] {
      VaiPara(lado, linha);
      FocaSePuder(lado.edit);
    });
  };
  v->addWidget(lado.grade);
  v->addStretch();
  return lado.pagina;
}

void TfrmLancamentosContabeisCC::CriaRodape() {
  const auto painel = [this](QLabel*& rotulo) {
    auto* p = new QFrame(this);
    p->setFrameShape(QFrame::StyledPanel);
    p->setAutoFillBackground(true);
    auto* h = new QHBoxLayout(p);
    h->setContentsMargins(6, 2, 6, 2);
    rotulo = new QLabel(TextoTotalRateio(0), p);
    QFont f = rotulo->font();
    f.setBold(true);
    rotulo->setFont(f);
    h->addWidget(rotulo);
    h->addStretch();
    return p;
  };
  pnlTot = painel(lblTot);
  pnlTotCre = painel(lblTotCre);
  pnlTotCre->hide();
  deb_->total = lblTot;
  cre_->total = lblTotCre;
  bbttnOK = new QPushButton(QStringLiteral("&OK"), this);
  bbttnOK->setToolTip(QStringLiteral("OK"));
  bbttnOK->setStatusTip(QStringLiteral("Confirma operação."));
}

void TfrmLancamentosContabeisCC::AbreVisao(Lado& lado, const TContextoMes& contexto) {
  if (lado.conta.isEmpty()) return;  // a side without an account has no rows
  lado.tabela = std::make_unique<TZrTable>(this);
  TZrTable& t = *lado.tabela;
  if (!AbreCentroCustoMes(t, contexto.Empresa, contexto.Ano, contexto.NumeroMes())) return;
  t.SetIndexName(QLatin1String(CGLC::TagLancConta));
  const TFaixaCodigos centros = FaixaCodigos(TTipoCodigo::CentroCusto);
  t.SetRange({lanc_, lado.conta, centros.primeiro}, {lanc_, lado.conta, centros.ultimo});
  if (somenteLeitura_) t.FieldByName(QLatin1String(lado.campo))->SetReadOnly(true);
}

// ---- rows and totals -------------------------------------------------------------------------

TfrmLancamentosContabeisCC::Lado& TfrmLancamentosContabeisCC::LadoDe(bool debito) const {
  return debito ? *deb_ : *cre_;
}

void TfrmLancamentosContabeisCC::Recarrega(Lado& lado) {
  lado.linhas.clear();
  if (lado.tabela && lado.tabela->Active()) {
    TZrTable& t = *lado.tabela;
    for (t.First(); !t.Eof(); t.Next()) {
      TLinhaRateio l;
      l.centro = RateioTexto(t, CGLC::CENTCUSTO);
      l.centavos = Centavos(t.FieldByName(QLatin1String(lado.campo))->AsFloat());
      if (tabCC && tabCC->Active() && tabCC->LocalizaChave({l.centro}))
        l.nome = RateioTexto(*tabCC, "NOME");
      lado.linhas.push_back(l);
    }
  }
  const int n = int(lado.linhas.size());
  lado.atual = n == 0 ? -1 : std::clamp(lado.atual, 0, n - 1);
  lado.grade->Mostra(lado.linhas, lado.atual);
  lado.edit->setText(lado.atual < 0 ? QString()
                                    : TextoEdicao(lado.linhas[size_t(lado.atual)].centavos));
  lado.edit->setModified(false);
  qint64 soma = 0;
  for (const TLinhaRateio& l : lado.linhas) soma += l.centavos;
  lado.total->setText(TextoTotalRateio(soma));
}

void TfrmLancamentosContabeisCC::Totaliza(Lado& lado) {
  GravaPendente(lado);
  Recarrega(lado);
}

void TfrmLancamentosContabeisCC::TotalizaDebito() { Totaliza(*deb_); }
void TfrmLancamentosContabeisCC::TotalizaCredito() { Totaliza(*cre_); }

// The row left is written first; the rows are read again, so that the row reached shows what
// another station may have written meanwhile.
void TfrmLancamentosContabeisCC::VaiPara(Lado& lado, int linha) {
  GravaPendente(lado);
  if (linha >= 0) lado.atual = linha;
  Recarrega(lado);
  lado.edit->selectAll();
}

bool TfrmLancamentosContabeisCC::GravaPendente(Lado& lado) {
  if (!lado.edit->isModified()) return true;
  lado.edit->setModified(false);
  if (somenteLeitura_ || lado.atual < 0 || !lado.tabela || !lado.tabela->Active()) return true;
  const qint64 centavos = CentavosDigitados(lado.edit->text());
  if (ExecutaProtegido([&] { GravaValor(lado, centavos); })) return true;
  Recarrega(lado);  // the row shows what the disk holds, not the value that was not written
  return false;
}

void TfrmLancamentosContabeisCC::GravaValor(Lado& lado, qint64 centavos) {
  TZrTable& t = *lado.tabela;
  const QString centro = lado.linhas[size_t(lado.atual)].centro;
  dbe::TSyncScope escrita;
  // A row another station deleted meanwhile is not brought back.
  if (!t.LocalizaChave({lanc_, lado.conta, centro})) return;
  t.Edit();  // the row's lock, and the row as it is on disk
  try {
    t.FieldByName(QLatin1String(lado.campo))->SetAsFloat(Reais(centavos));
  } catch (...) {
    t.Cancel();
    throw;
  }
  PostaOuCancela(t);
}

// ---- pages, keys and closing -----------------------------------------------------------------

void TfrmLancamentosContabeisCC::EscondePagina(bool debito) {
  pgcCC->setTabVisible(pgcCC->indexOf(LadoDe(debito).pagina), false);
  pgcCC->setCurrentWidget(LadoDe(!debito).pagina);
}

bool TfrmLancamentosContabeisCC::PaginaVisivel(bool debito) const {
  return pgcCC->isTabVisible(pgcCC->indexOf(LadoDe(debito).pagina));
}

bool TfrmLancamentosContabeisCC::PaginaDebitoAtual() const {
  return pgcCC->currentWidget() == tbsDEBITO;
}

int TfrmLancamentosContabeisCC::Linhas(bool debito) const {
  return int(LadoDe(debito).linhas.size());
}

int TfrmLancamentosContabeisCC::LinhaAtual(bool debito) const { return LadoDe(debito).atual; }

qint64 TfrmLancamentosContabeisCC::CentavosDaLinha(bool debito, int linha) const {
  return LadoDe(debito).linhas.at(size_t(linha)).centavos;
}

void TfrmLancamentosContabeisCC::MudaPagina(bool debito) {
  if (fechando_) return;
  TotalizaCredito();
  TotalizaDebito();
  pnlTotCre->setVisible(!debito);
  FocaSePuder(LadoDe(debito).edit);
}

bool TfrmLancamentosContabeisCC::FocaSePuder(QWidget* w) {
  if (!w || !w->isEnabled() || !w->isVisibleTo(this) || w->focusPolicy() == Qt::NoFocus)
    return false;
  w->setFocus(Qt::OtherFocusReason);
  return true;
}

void TfrmLancamentosContabeisCC::showEvent(QShowEvent* evento) {
  QDialog::showEvent(evento);
  if (evento->spontaneous()) return;
  if (QScreen* tela = screen()) move(tela->availableGeometry().center() - rect().center());
  if (!teclas_)
    teclas_ = std::make_unique<platform::ui::KeyHookScope>(
        [this](QWidget* foco, QKeyEvent* e) { return TeclasRateio(foco, e); });
  ExecutaProtegido([this] {
    const bool debito = PaginaDebitoAtual();
    deb_->atual = cre_->atual = 0;
    TotalizaDebito();
    TotalizaCredito();
    pnlTotCre->setVisible(!debito);
    FocaSePuder(LadoDe(debito).edit);
  });
}

// One arrow or Enter on a page: the next or previous row, across to the other page at either
// end of the side's whole split, or to OK after the last row.
bool TfrmLancamentosContabeisCC::Seta(bool debito, bool paraBaixo) {
  Lado& l = LadoDe(debito);
  Lado& outro = LadoDe(!debito);
  const int n = int(l.linhas.size());
  if (paraBaixo && l.atual < n - 1) {
    VaiPara(l, l.atual + 1);
    return FocaSePuder(l.edit);
  }
  if (!paraBaixo && l.atual > 0) {
    VaiPara(l, l.atual - 1);
    return FocaSePuder(l.edit);
  }
  // Down goes from the debit's last row to the credit's first, else to OK; Up from either
  // side's first row to the other's last.
  if (paraBaixo && (!debito || !PaginaVisivel(false))) return FocaSePuder(bbttnOK);
  if (!PaginaVisivel(!debito)) return false;
  VaiPara(outro, paraBaixo ? 0 : int(outro.linhas.size()) - 1);
  Totaliza(l);
  pgcCC->setCurrentWidget(outro.pagina);
  return FocaSePuder(outro.edit);
}

bool TfrmLancamentosContabeisCC::TeclasRateio(QWidget* foco, QKeyEvent* evento) {
  if (!foco || foco->window() != this || evento->type() != QEvent::KeyPress) return false;
  if ((evento->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  const int k = evento->key();
  const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
  if (k == Qt::Key_Escape) {
    reject();
    return true;
  }
  if (foco == bbttnOK && enter) return false;  // the button is pressed
  if (foco == bbttnOK && k == Qt::Key_Down) return true;
  if (!enter && k != Qt::Key_Down && k != Qt::Key_Up) return false;
  const bool debito = PaginaDebitoAtual();
  ExecutaProtegido([&] { Seta(debito, k != Qt::Key_Up); });
  return true;
}

void TfrmLancamentosContabeisCC::done(int resultado) {
  if (fechando_) return;
  // A value typed and not yet written is written now; when that fails the dialog stays,
  // showing the row as the disk holds it.
  const bool debitoGravado = GravaPendente(*deb_);
  const bool creditoGravado = GravaPendente(*cre_);
  if (!debitoGravado || !creditoGravado) return;
  ExecutaProtegido([this] {
    TotalizaDebito();
    TotalizaCredito();
  });
  fechando_ = true;
  teclas_.reset();
  QDialog::done(resultado);
  for (Lado* l : {deb_.get(), cre_.get()})
    if (l->tabela) l->tabela->Close();
  if (tabCC) tabCC->Close();
}

// ---- entry points -----------------------------------------------------------------------------

void MostraRateioDoMes(QWidget* dono, const TContextoMes& contexto, const QString& lanc,
                       const QString& deb, const QString& cred, const QString& nomeDeb,
                       const QString& nomeCred, bool paginaDebito, bool paginaCredito) {
  const bool mostraDeb = paginaDebito && !deb.trimmed().isEmpty();
  const bool mostraCre = paginaCredito && !cred.trimmed().isEmpty();
  if (!mostraDeb && !mostraCre) return;
  const auto titulo = [&](const QString& conta, const QString& nome) {
    return QStringLiteral("  ") + lanc.trimmed() + QStringLiteral(" - ") +
           FormataConta(conta.trimmed(), contexto.Mascara, contexto.NumGraus, contexto.Digitos) +
           QStringLiteral(" - ") + nome;
  };
  TfrmLancamentosContabeisCC dlg(contexto, lanc, deb, cred, dono);
  if (mostraDeb)
    dlg.lblDescD->setText(titulo(deb, nomeDeb));
  else
    dlg.EscondePagina(true);
  if (mostraCre)
    dlg.lblDescC->setText(titulo(cred, nomeCred));
  else
    dlg.EscondePagina(false);
  platform::ui::ExecDialog(dlg);
}

void MostraRateio(QWidget* dono, TMesLancamentos& mes, const QString& lanc, const QString& deb,
                  const QString& cred, const QString& nomeDeb, const QString& nomeCred,
                  bool paginaDebito, bool paginaCredito) {
  MostraRateioDoMes(dono, mes.Contexto(), lanc, deb, cred, nomeDeb, nomeCred, paginaDebito,
                    paginaCredito);
}
