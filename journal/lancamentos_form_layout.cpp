// The entry form's controls, where they sit and which handler each event runs.
#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/estruturas.h"
#include "core/excecoes.h"
#include "core/layoutini.h"
#include "core/zrtable.h"
#include "dbfengine/companionfile.h"
#include "janelas/padroes.h"
#include "journal/lancamentos_form.h"
#include "journal/mescontabil.h"
#include "platform/os/treepath.h"
#include "platform/ui/field_navigation.h"
#include "platform/ui/message_service.h"
#include "platform/ui/tab_order.h"
#include "registers/editsaida.h"
#include "registers/plano.h"
#include "uikit/calcedit.h"
#include "uikit/comboedit.h"
#include "uikit/kitmaskedits.h"
#include "uikit/spinedit.h"

namespace {

using TComboEditSaida = TEditComSaida<TComboEdit>;

// The value takes no sign from the keyboard: an entry's value is always positive.
class TEditValor : public TCurrencyEdit {
 public:
  using TCurrencyEdit::TCurrencyEdit;

 protected:
  bool KeyPress(QChar& ch) override {
    if (ch == QLatin1Char('-')) return true;
    return TCurrencyEdit::KeyPress(ch);
  }
};

// The complement: typed in capitals; Enter moves on, Up on the first line and Down on the last
// leave it (the form decides where to).
class TMemoComplemento : public QPlainTextEdit {
 public:
  using QPlainTextEdit::QPlainTextEdit;
  std::function<void(bool acima)> Sai;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    const bool semMod = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (semMod && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
      if (Sai) Sai(false);
      return;
    }
    const QTextCursor c = textCursor();
    if (semMod && e->key() == Qt::Key_Up && c.blockNumber() == 0 && Sai) {
      Sai(true);
      return;
    }
    if (semMod && e->key() == Qt::Key_Down && c.blockNumber() == document()->blockCount() - 1 &&
        Sai) {
      Sai(false);
      return;
    }
    const QString t = e->text();
    if (!t.isEmpty() && t != t.toUpper()) {
      QKeyEvent maiuscula(e->type(), e->key(), e->modifiers(), t.toUpper(), e->isAutoRepeat(),
                          ushort(e->count()));
      QPlainTextEdit::keyPressEvent(&maiuscula);
      return;
    }
    QPlainTextEdit::keyPressEvent(e);
  }
};

QLabel* Figura(QWidget* pai) {
  auto* l = new QLabel(QStringLiteral("0,00"), pai);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  l->setMinimumWidth(110);
  l->setFrameShape(QFrame::StyledPanel);
  return l;
}

template <class Edit>
Edit* NovoEdit(QWidget* pai, const char* nome, const QString& mascara, int largura) {
  auto* e = new Edit(pai);
  e->setObjectName(QLatin1String(nome));
  if (!mascara.isEmpty()) e->SetEditMask(mascara);
  e->setFixedWidth(largura);
  return e;
}

}  // namespace

TfrmLancamentosContabeisCad::TfrmLancamentosContabeisCad(TMesLancamentos& mes, int tag,
                                                         const QString& lanc, QWidget* parent)
    : QDialog(parent), Tag(tag), LancamentoAtual(lanc), mes_(mes) {
  setObjectName(QStringLiteral("frmLancamentosContabeisCad"));
  setProperty(platform::ui::kOwnTabOrderProperty, true);
  const TContextoMes& c = mes_.Contexto();
  setWindowTitle(QStringLiteral("Lançamentos Contábeis: %1 - %2").arg(c.Empresa, c.NomeEmpresa));
  RateioAutomatico = c.RateioAutomatico;
  plano_ = std::make_unique<TContextoPlano>();
  if (!TContextoPlano::DaConfiguracao(c.Empresa, c.Ano, *plano_)) {
    plano_->Empresa = c.Empresa;
    plano_->Ano = c.Ano;
  }
  plano_->NomeEmpresa = c.NomeEmpresa;
  plano_->Mascara = c.Mascara;
  plano_->NumGraus = c.NumGraus;
  plano_->Digitos = c.Digitos;
  plano_->ZerosDireita = c.ZerosDireita;
  plano_->ZeroEGrau = c.ZeroEGrau;
  plano_->PontoNoGrau = c.PontoNoGrau;
  CriaControles();
  LigaEventos();
  LigaEventosContas();
  LigaTeclas();
}

TfrmLancamentosContabeisCad::~TfrmLancamentosContabeisCad() = default;

void TfrmLancamentosContabeisCad::CriaControles() {
  auto* raiz = new QVBoxLayout(this);
  raiz->addWidget(CriaCabecalho());
  pgcArea = new QStackedWidget(this);
  pnlImagem = new QLabel(pgcArea);
  pnlImagem->setObjectName(QStringLiteral("pnlImagem"));
  pnlImagem->setAlignment(Qt::AlignCenter);
  pnlImagem->setFrameShape(QFrame::StyledPanel);
  pgcArea->addWidget(pnlImagem);
  pgcArea->addWidget(CriaAreaLancamento());
  raiz->addWidget(pgcArea, 1);
  raiz->addWidget(CriaTotais());
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  bbtnOk = new QPushButton(QStringLiteral("&OK"), this);
  bbtnOk->setObjectName(QStringLiteral("bbtnOk"));
  bbtnOk->setAutoDefault(false);
  bbtnOk->setEnabled(false);
  bbtnCancela = new QPushButton(QStringLiteral("&Cancela"), this);
  bbtnCancela->setObjectName(QStringLiteral("bbtnCancela"));
  bbtnCancela->setAutoDefault(false);
  botoes->addWidget(bbtnOk);
  botoes->addWidget(bbtnCancela);
  raiz->addLayout(botoes);
  pgcArea->setCurrentWidget(pnlImagem);
  pnlLancamento->setEnabled(false);
}

QWidget* TfrmLancamentosContabeisCad::CriaCabecalho() {
  auto* w = new QWidget(this);
  auto* h = new QHBoxLayout(w);
  h->setContentsMargins(0, 0, 0, 0);

  auto* gpbMes = new QGroupBox(QStringLiteral("MÊS / ANO"), w);
  auto* lm = new QVBoxLayout(gpbMes);
  lblMesAno = new QLabel(gpbMes);
  lblMesAno->setObjectName(QStringLiteral("lblMesAno"));
  QFont f = lblMesAno->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 4);
  lblMesAno->setFont(f);
  lm->addWidget(lblMesAno);
  h->addWidget(gpbMes);

  auto* gpbDoc = new QGroupBox(w);
  auto* g = new QGridLayout(gpbDoc);
  cmbedtNumDoc = NovoEdit<TComboEditSaida>(gpbDoc, "cmbedtNumDoc", QStringLiteral("99999;0; "), 70);
  cmbedtNumDoc->ClickKey = VK_F2;
  cmbedtNumDoc->SetGlyphKind(gkEllipsis);
  medtSomaDocs = new TCurrencyEdit(gpbDoc);
  medtSomaDocs->setObjectName(QStringLiteral("medtSomaDocs"));
  medtSomaDocs->SetDisplayFormat(QStringLiteral(",0.00;-,0.00;"));
  medtSomaDocs->setFixedWidth(110);
  medtSomaDocs->setEnabled(false);
  g->addWidget(NovoRotulo(QStringLiteral("&Nº Doc.:"), cmbedtNumDoc, gpbDoc), 0, 0);
  g->addWidget(cmbedtNumDoc, 0, 1);
  g->addWidget(NovoRotulo(QStringLiteral("So&ma do Doc.:"), medtSomaDocs, gpbDoc), 1, 0);
  g->addWidget(medtSomaDocs, 1, 1);
  h->addWidget(gpbDoc);

  gpbPartida = new QGroupBox(w);
  gpbPartida->setObjectName(QStringLiteral("gpbPartida"));
  auto* lp = new QVBoxLayout(gpbPartida);
  rbtnSimples = new QRadioButton(QStringLiteral("Partida &Simples"), gpbPartida);
  rbtnDobrada = new QRadioButton(QStringLiteral("Partida Do&brada / Multipla"), gpbPartida);
  rbtnSimples->setChecked(true);
  lp->addWidget(rbtnSimples);
  lp->addWidget(rbtnDobrada);
  lblPartida = new QLabel(gpbPartida);
  lblPartida->setObjectName(QStringLiteral("lblPartida"));
  lblPartida->setFont(f);
  lblPartida->hide();
  lp->addWidget(lblPartida);
  gpbPartida->setEnabled(false);
  h->addWidget(gpbPartida);

  gpbCodPriRed = new QGroupBox(w);
  gpbCodPriRed->setObjectName(QStringLiteral("gpbCodPriRed"));
  auto* lc = new QVBoxLayout(gpbCodPriRed);
  const QStringList itens = {QStringLiteral("Codigo No&rmal"), QStringLiteral("Código Redu&zido"),
                             QStringLiteral("Lanc. &Padrão")};
  for (int i = 0; i < 3; ++i) {
    rbtnCodigo[size_t(i)] = new QRadioButton(itens[i], gpbCodPriRed);
    lc->addWidget(rbtnCodigo[size_t(i)]);
  }
  rbtnCodigo[0]->setChecked(true);
  gpbCodPriRed->setEnabled(false);
  h->addWidget(gpbCodPriRed);
  h->addStretch();
  return w;
}

QWidget* TfrmLancamentosContabeisCad::CriaAreaLancamento() {
  pnlLancamento = new QWidget(pgcArea);
  pnlLancamento->setObjectName(QStringLiteral("pnlLancamento"));
  auto* g = new QGridLayout(pnlLancamento);
  const TContextoMes& c = mes_.Contexto();
  QString mascaraConta = c.Mascara;
  mascaraConta.replace(QLatin1Char('_'), QLatin1Char(' '));

  kitdbedtNumLanc =
      NovoEdit<TEditComSaida<TMaskEdit>>(pnlLancamento, "kitdbedtNumLanc", "99999;0; ", 70);
  spinDia = new TKitSpinEdit(pnlLancamento);
  spinDia->setObjectName(QStringLiteral("spinDia"));
  spinDia->MinValue = 1;
  spinDia->MaxValue = c.UltimoDia().isValid() ? c.UltimoDia().day() : 31;
  spinDia->SetMaxLength(2);
  // A day the month has not is refused, not brought down to the month's last day.
  spinDia->OnValidate = [this] {
    const int ultimo = int(spinDia->MaxValue);
    const QString t = spinDia->text().trimmed();
    bool numero = false;
    const int dia = t.toInt(&numero);
    // No day yet (empty, or the edit's 0) is for OK to ask for.
    if (t.isEmpty() || (numero && dia >= 0 && dia <= ultimo)) return true;
    if (QApplication::focusWidget() == bbtnCancela) return true;  // giving up is no entry
    platform::ui::MessageDlg(QStringLiteral("Data inválida!"), QStringLiteral("ATENÇÃO !"),
                             platform::ui::mtWarning, platform::ui::mbOK);
    return false;
  };
  spinDia->setFixedWidth(60);
  kitdbedtLPadrao =
      NovoEdit<TComboEditSaida>(pnlLancamento, "kitdbedtLPadrao", QStringLiteral("99999;0; "), 80);
  kitdbedtLPadrao->ClickKey = VK_F2;
  kitdbedtLPadrao->setEnabled(false);
  auto* linha = new QHBoxLayout;
  linha->addWidget(NovoRotulo(QStringLiteral("Nº &Lanc.:"), kitdbedtNumLanc, pnlLancamento));
  linha->addWidget(kitdbedtNumLanc);
  linha->addSpacing(12);
  linha->addWidget(NovoRotulo(QStringLiteral("D&ia:"), spinDia, pnlLancamento));
  linha->addWidget(spinDia);
  linha->addSpacing(12);
  linha->addWidget(NovoRotulo(QStringLiteral("L. P&adrão:"), kitdbedtLPadrao, pnlLancamento));
  linha->addWidget(kitdbedtLPadrao);
  linha->addStretch();
  g->addLayout(linha, 0, 0, 1, 3);

  // One side's edits, each into the member the form knows it by.
  auto criaLado = [&](bool debito, int row, TComboEdit*& codigo, TMaskEdit*& acesso,
                      TComboEdit*& aux, QWidget*& reduzido, QLabel*& nome, QLabel*& rotulo,
                      QToolButton*& saldo) {
    const char* suf = debito ? "Deb" : "Cred";
    auto* edit = NovoEdit<TComboEditSaida>(pnlLancamento, debito ? "kitdbedtDebt" : "kitdbedtCred",
                                           mascaraConta, 190);
    edit->ClickKey = VK_F2;
    codigo = edit;
    reduzido = new QWidget(pnlLancamento);
    reduzido->setObjectName(QStringLiteral("pnlReduzido%1").arg(QLatin1String(suf)));
    auto* hr = new QHBoxLayout(reduzido);
    hr->setContentsMargins(0, 0, 0, 0);
    acesso = NovoEdit<TMaskEdit>(reduzido, debito ? "medtAcessoDeb" : "medtAcessoCred",
                                 QStringLiteral("999;0; "), 45);
    auto* auxiliar = NovoEdit<TComboEditSaida>(
        reduzido, debito ? "kitcmbedtAuxDeb" : "kitcmbedtAuxCred", QStringLiteral("99999;0; "), 80);
    auxiliar->ClickKey = VK_F2;
    aux = auxiliar;
    hr->addWidget(acesso);
    hr->addWidget(new QLabel(QStringLiteral("."), reduzido));
    hr->addWidget(aux);
    hr->addStretch();
    reduzido->hide();
    saldo = new QToolButton(pnlLancamento);
    saldo->setObjectName(debito ? QStringLiteral("sbtDebito") : QStringLiteral("sbtCredito"));
    saldo->setText(QStringLiteral("$"));
    saldo->setToolTip(QStringLiteral("Consulta de saldos [F3]"));
    saldo->setFocusPolicy(Qt::NoFocus);
    nome = new QLabel(pnlLancamento);
    nome->setMinimumWidth(260);
    rotulo = NovoRotulo(debito ? QStringLiteral("&Débito:") : QStringLiteral("Crédi&to:"), codigo,
                        pnlLancamento);
    auto* campos = new QHBoxLayout;
    campos->addWidget(codigo);
    campos->addWidget(reduzido);
    campos->addWidget(saldo);
    campos->addWidget(nome, 1);
    g->addWidget(rotulo, row, 0);
    g->addLayout(campos, row, 1, 1, 2);
  };
  criaLado(true, 1, kitdbedtDebt, medtAcessoDeb, kitcmbedtAuxDeb, pnlReduzidoDeb, lblContaDeb,
           lblDebito, sbtDebito);
  criaLado(false, 2, kitdbedtCred, medtAcessoCred, kitcmbedtAuxCred, pnlReduzidoCred, lblContaCred,
           lblCredito, sbtCredito);

  kitdbedtHist =
      NovoEdit<TComboEditSaida>(pnlLancamento, "kitdbedtHist", QStringLiteral("99999;0; "), 80);
  kitdbedtHist->ClickKey = VK_F2;
  lblDescHist = new QLabel(pnlLancamento);
  lblDescHist->setObjectName(QStringLiteral("lblDescHist"));
  auto* hist = new QHBoxLayout;
  hist->addWidget(kitdbedtHist);
  hist->addWidget(lblDescHist, 1);
  g->addWidget(NovoRotulo(QStringLiteral("&Histórico:"), kitdbedtHist, pnlLancamento), 3, 0);
  g->addLayout(hist, 3, 1, 1, 2);

  auto* memo = new TMemoComplemento(pnlLancamento);
  memo->Sai = [this](bool acima) {
    if (!acima)
      Foca(curEdtValor);
    else
      Foca(kitdbedtHist->isEnabled() ? static_cast<QWidget*>(kitdbedtHist) : kitdbedtLPadrao);
  };
  dbmemoComp = memo;
  dbmemoComp->setObjectName(QStringLiteral("dbmemoComp"));
  dbmemoComp->setTabChangesFocus(true);
  dbmemoComp->setFixedHeight(64);
  g->addWidget(NovoRotulo(QStringLiteral("Complem&ento"), dbmemoComp, pnlLancamento), 4, 0,
               Qt::AlignTop);
  g->addWidget(dbmemoComp, 4, 1, 1, 2);

  curEdtValor = new TEditValor(pnlLancamento);
  curEdtValor->setObjectName(QStringLiteral("curEdtValor"));
  curEdtValor->SetDisplayFormat(QStringLiteral(",0.00;-,0.00;"));
  curEdtValor->setFixedWidth(130);
  auto* valor = new QHBoxLayout;
  valor->addWidget(curEdtValor);
  valor->addStretch();
  g->addWidget(NovoRotulo(QStringLiteral("&Valor"), curEdtValor, pnlLancamento), 5, 0);
  g->addLayout(valor, 5, 1, 1, 2);
  g->setColumnStretch(2, 1);
  return pnlLancamento;
}

QWidget* TfrmLancamentosContabeisCad::CriaTotais() {
  auto* w = new QGroupBox(this);
  auto* h = new QHBoxLayout(w);
  lblValCalc = Figura(w);
  lblValCalc->setObjectName(QStringLiteral("lblValCalc"));
  lblTotDeb = Figura(w);
  lblTotDeb->setObjectName(QStringLiteral("lblTotDeb"));
  lblTotCred = Figura(w);
  lblTotCred->setObjectName(QStringLiteral("lblTotCred"));
  h->addWidget(new QLabel(QStringLiteral("Valor Calculado:"), w));
  h->addWidget(lblValCalc);
  h->addSpacing(16);
  h->addWidget(new QLabel(QStringLiteral("Total a Débito:"), w));
  h->addWidget(lblTotDeb);
  h->addSpacing(16);
  h->addWidget(new QLabel(QStringLiteral("Total a Crédito:"), w));
  h->addWidget(lblTotCred);
  h->addStretch();
  return w;
}

void TfrmLancamentosContabeisCad::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (preparado_) return;
  preparado_ = true;
  const TContextoMes& c = mes_.Contexto();
  lblMesAno->setText(c.Mes + QLatin1Char('/') + c.Ano);
  if (!Anterior && Tag == 0) {
    const QString figura =
        dbfengine::FindCompanionFile(QDir(DiretorioDados).filePath(QStringLiteral("logocad.bmp")));
    // Read beneath the tree's root: a link planted at its name shows nothing.
    QByteArray bytes;
    if (QPixmap imagem; platform::os::ReadInTree(figura, bytes) && imagem.loadFromData(bytes))
      pnlImagem->setPixmap(imagem);
  }
  // The set-up runs once the window is on screen, so that its messages have an owner.
  QTimer::singleShot(0, this, [this] {
    bool ok = false;
    ExecutaProtegido([&] { ok = CmFormSetupCad(); });
    if (!ok) QDialog::reject();
  });
}
