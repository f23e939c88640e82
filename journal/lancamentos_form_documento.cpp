// The entry form's start, its document, entry number, day, code-entry mode and value, and
// the keys every entry control shares.
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <algorithm>

#include "core/dinheiro.h"
#include "core/funcoes.h"
#include "core/layoutini.h"
#include "core/zrtable.h"
#include "janelas/padroes.h"
#include "journal/lancamentos_form.h"
#include "journal/mescontabil.h"
#include "journal/postagem.h"
#include "journal/tabelas.h"
#include "platform/db/dbformat.h"
#include "platform/ui/field_navigation.h"
#include "platform/ui/message_service.h"
#include "registers/editsaida.h"
#include "registers/historicos_dados.h"
#include "registers/plano.h"
#include "uikit/calcedit.h"
#include "uikit/comboedit.h"
#include "uikit/kitmaskedits.h"
#include "uikit/spinedit.h"

using namespace platform::ui;

namespace {

const QString kSecao = QStringLiteral("LANCAMENTOS");
const QString kChaveCodigo = QStringLiteral("Código");

QString Total(double valor) {
  return FormatFloat(QStringLiteral("#,##0.00;(#,##0.00)"), valor);
}

TConsultaDocumentos consultaDocumentos;
TConsultaMovimento consultaMovimento;

}  // namespace

void DefineConsultaDocumentos(TConsultaDocumentos consulta) {
  consultaDocumentos = std::move(consulta);
}

void DefineConsultaMovimento(TConsultaMovimento consulta) {
  consultaMovimento = std::move(consulta);
}

void TfrmLancamentosContabeisCad::ConsultaMovimento(bool debito) {
  const QString conta = CodigoDigitado(debito);
  if (consultaMovimento && !conta.isEmpty()) consultaMovimento(this, mes_, conta);
}

void TfrmLancamentosContabeisCad::LigaEventos() {
  auto* doc = static_cast<TEditComSaida<TComboEdit>*>(cmbedtNumDoc);
  doc->Saida = [this] { return cmbedtNumDocExit(); };
  doc->OnButtonClick = [this] {
    if (!consultaDocumentos) return;
    const QString escolhido = consultaDocumentos(this, mes_);
    if (escolhido.isEmpty()) return;
    cmbedtNumDoc->SetText(escolhido);
    Foca(cmbedtNumDoc);
  };
  // The partida is chosen beside the total: going to its items leaves the choice open, and
  // it is fixed when the user leaves the total and the items for the entries.
  medtSomaDocs->OnExit = [this] {
    if (Focado(bbtnOk) || IndoCancelar() || Focado(cmbedtNumDoc) || NaPartida()) return;
    medtSomaDocsExit();
  };
  for (QRadioButton* r : {rbtnSimples, rbtnDobrada}) r->installEventFilter(this);
  auto* numero = static_cast<TEditComSaida<TMaskEdit>*>(kitdbedtNumLanc);
  numero->Saida = [this] { return kitdbedtNumLancExit(); };
  numero->OnEnter = [this] {
    if (!Anterior && kitdbedtNumLanc->Text().trimmed().isEmpty())
      kitdbedtNumLanc->SetText(LancamentoAtual);
  };
  spinDia->OnExit = [this] { spinDiaExit(); };
  spinDia->OnChange = [this] {
    if (mudando_ || !spinDia->hasFocus() || spinDia->text().trimmed().size() < 2) return;
    QWidget* proximo = DepoisDoDia();
    if (!proximo) return Avanca();
    AvancaPara(proximo);
  };
  for (int i = 0; i < 3; ++i)
    connect(rbtnCodigo[size_t(i)], &QRadioButton::clicked, this,
            [this, i] { gpbCodPriRedClick(i); });
  curEdtValor->OnChange = [this] { curEdtValorChange(); };
  connect(bbtnOk, &QPushButton::clicked, this, [this] { bbtnOkClick(); });
  connect(bbtnCancela, &QPushButton::clicked, this, [this] { reject(); });
}

bool TfrmLancamentosContabeisCad::CmFormSetupCad() {
  const TContextoMes& c = mes_.Contexto();
  tabPlano = std::make_unique<TZrTable>(this);
  AbrePlanoContas(*tabPlano, *plano_);
  if (!c.GrupoLancPadrao.isEmpty()) {
    tabCGLP = std::make_unique<TZrTable>(this);
    AbreArquivo(*tabCGLP, QStringLiteral("CGLP"), {}, {}, {}, false, false, true);
  }
  mes_.AbreHistoricos();
  const QString tipo = mes_.Contexto().TipoHistorico;
  if (tipo == QLatin1String("1") || tipo == QLatin1String("2")) {
    const QString dono = QStringLiteral("\"%1\".").arg(EmpresaDaTabelaHistoricos(c.Empresa));
    kitdbedtHist->setToolTip(QStringLiteral("Digite o código do Histórico da empresa ") + dono);
    kitdbedtHist->SetButtonHint(QStringLiteral("Consultar Histórico da empresa ") + dono);
  } else {
    kitdbedtHist->setToolTip(QStringLiteral("Digite o código do Histórico Padrão"));
    kitdbedtHist->SetButtonHint(QStringLiteral("Consultar Histórico Padrão"));
  }
  if (Tag == 0) {
    try {
      LancamentoAtual = ProximoNumeroLancamento(mes_);
    } catch (const EPostagem& e) {
      MessageDlg(e.Mensagem(), QStringLiteral("Atenção !"), mtWarning, mbOK);
      return false;
    }
    Foca(cmbedtNumDoc);
  } else {
    TZrTable& t = mes_.LancamentosPorNumero();
    t.Refresh();
    if (!t.LocalizaChave({LancamentoAtual})) {
      // Another station deleted it meanwhile: there is nothing to change.
      MessageDlg(QStringLiteral("Lançamento %1 não encontrado.").arg(LancamentoAtual),
                 QStringLiteral("Atenção !"), mtWarning, mbOK);
      return false;
    }
    CarregaLancamento(TLancamento::DoRegistro(t));
    Foca(spinDia);
  }
  digitando_ = true;
  iniciado_ = true;
  int modo = LeLayoutInteiro(kSecao, kChaveCodigo, 1);
  if (modo < 0 || modo > 2) modo = 1;
  // A click on a disabled item changes nothing: the first item stays.
  if (modo == 2 && !(tabCGLP && tabCGLP->Active() && !DocumentoDobrado())) modo = 0;
  gpbCodPriRedClick(modo);
  return true;
}

// ---- document ----

bool TfrmLancamentosContabeisCad::cmbedtNumDocExit() {
  if (IndoCancelar() || saindoSemVerificar_) return true;
  const QString doc = PreencheZeros(cmbedtNumDoc->Text().trimmed(), kLarguraNumero, true);
  mudando_ = true;
  cmbedtNumDoc->SetText(doc);
  mudando_ = false;
  if (doc == QLatin1String("00000")) {
    MessageDlg(QStringLiteral("Número de documento Inválido!"), QStringLiteral("Confirmação!"),
               mtInformation, mbOK);
    return false;
  }
  if (DocumentoReservado(doc)) {
    MessageDlg(QStringLiteral("Os números de documentos acima de 90000 estão reservados para uso "
                              "interno do sistema nas integrações, encerramentos, etc. e por isso "
                              "não poderão ser utilizados."),
               QStringLiteral("Informação !"), mtWarning, mbOK);
    return false;
  }
  if (doc == documento_) return true;
  if (!documento_.isEmpty() && !ConfirmaSaidaDocumento(documento_)) {
    mudando_ = true;
    cmbedtNumDoc->SetText(documento_);
    mudando_ = false;
    return false;
  }
  CarregaDocumento(doc);
  if (!LeTotais(doc).existe) {
    if (MessageDlg(QStringLiteral("Documento inexistente. Deseja cadastrar?"),
                   QStringLiteral("Confirmação!"), mtConfirmation, mbYesNo) != mrYes) {
      cmbedtNumDoc->selectAll();
      return false;
    }
    // A new document: its partida is chosen and its total typed.
    gpbPartida->setEnabled(true);
    MostraPartida(QString());
    medtSomaDocs->setEnabled(true);
    medtSomaDocs->SetValue(0);
  }
  documento_ = doc;
  ladoVazio_.clear();
  bbtnOk->setEnabled(pgcArea->currentWidget() == pnlLancamento);
  Foca(medtSomaDocs);
  return true;
}

void TfrmLancamentosContabeisCad::medtSomaDocsExit() {
  if (documento_.isEmpty()) return;
  HabilitaArea(true);
  if (lblPartida->isHidden())
    MostraPartida(rbtnDobrada->isChecked() ? QString::fromLatin1(CGLS::PartidaDobrada)
                                           : QString::fromLatin1(CGLS::PartidaSimples));
  if (!Anterior) kitdbedtNumLanc->SetText(LancamentoAtual);
  HabilitaLancPadrao();
  Foca(spinDia);
}

TfrmLancamentosContabeisCad::Totais TfrmLancamentosContabeisCad::LeTotais(const QString& doc) {
  Totais t;
  TZrTable& d = mes_.Documentos();
  d.Refresh();
  if (doc.isEmpty() || !d.LocalizaChave({doc})) return t;
  t.existe = true;
  t.informado = d.FieldByName(CGLS::SOMAVALINF)->AsFloat();
  t.calculado = d.FieldByName(CGLS::SOMAVALCAL)->AsFloat();
  t.debito = d.FieldByName(CGLS::SOMAVALDEB)->AsFloat();
  t.credito = d.FieldByName(CGLS::SOMAVALCRE)->AsFloat();
  t.partida = d.FieldByName(CGLS::PARTIDA)->AsString().trimmed();
  return t;
}

void TfrmLancamentosContabeisCad::MostraTotais(const Totais& t) {
  lblValCalc->setText(Total(t.calculado));
  lblTotDeb->setText(Total(t.debito));
  lblTotCred->setText(Total(t.credito));
  QPalette p = lblValCalc->palette();
  p.setColor(QPalette::WindowText, Centavos(t.informado) > Centavos(t.calculado) ? Qt::black
                                                                                  : Qt::red);
  lblValCalc->setPalette(p);
}

void TfrmLancamentosContabeisCad::MostraPartida(const QString& partida) {
  const bool conhecida = partida == QLatin1String(CGLS::PartidaSimples) ||
                         partida == QLatin1String(CGLS::PartidaDobrada);
  rbtnSimples->setVisible(!conhecida);
  rbtnDobrada->setVisible(!conhecida);
  lblPartida->setVisible(conhecida);
  const bool dobrada = partida == QLatin1String(CGLS::PartidaDobrada);
  (dobrada ? rbtnDobrada : rbtnSimples)->setChecked(true);
  lblPartida->setText(dobrada ? QStringLiteral("Partida Dobrada ou Múltipla")
                              : QStringLiteral("Partida Simples"));
}

bool TfrmLancamentosContabeisCad::DocumentoDobrado() const {
  return rbtnDobrada->isChecked();
}

void TfrmLancamentosContabeisCad::CarregaDocumento(const QString& doc) {
  const Totais t = LeTotais(doc);
  MostraTotais(t);
  if (!t.existe) return;
  medtSomaDocs->setEnabled(true);
  medtSomaDocs->SetValue(t.informado);
  MostraPartida(t.partida);
  gpbPartida->setEnabled(true);
  HabilitaLancPadrao();
  HabilitaArea(true);
}

void TfrmLancamentosContabeisCad::HabilitaArea(bool habilita) {
  pnlLancamento->setEnabled(habilita);
  pgcArea->setCurrentWidget(habilita ? pnlLancamento : static_cast<QWidget*>(pnlImagem));
  bbtnOk->setEnabled(habilita);
}

void TfrmLancamentosContabeisCad::HabilitaLancPadrao() {
  gpbCodPriRed->setEnabled(true);
  rbtnCodigo[2]->setEnabled(tabCGLP && tabCGLP->Active() && !DocumentoDobrado());
}

// ---- the entry ----

void TfrmLancamentosContabeisCad::CarregaLancamento(const TLancamento& l) {
  Anterior = l;
  LancamentoAtual = l.LANC;
  mudando_ = true;
  documento_ = l.DOC;
  cmbedtNumDoc->SetText(l.DOC);
  kitdbedtNumLanc->SetText(l.LANC);
  spinDia->SetText(l.DATA.isValid() ? PreencheZeros(l.DATA.day(), 2, true) : QString());
  lancPadrao_ = l.LANC_PAD.isEmpty() ? QStringLiteral("00000") : l.LANC_PAD;
  kitdbedtLPadrao->SetText(lancPadrao_);
  kitdbedtDebt->SetText(l.DEB);
  medtAcessoDeb->SetText(l.DEB_ACE);
  kitcmbedtAuxDeb->SetText(l.DEB_AUX);
  kitdbedtCred->SetText(l.CRED);
  medtAcessoCred->SetText(l.CRE_ACE);
  kitcmbedtAuxCred->SetText(l.CRE_AUX);
  MostraConta(true);
  MostraConta(false);
  kitdbedtHist->SetText(l.CODHIST);
  ProcuraHistorico(l.CODHIST);
  dbmemoComp->setPlainText(l.HIST);
  ConfiguraComplemento();
  LimitaComplemento();
  curEdtValor->SetValue(l.VALOR);
  mudando_ = false;
  CarregaDocumento(l.DOC);
  if (l.DEB.isEmpty() != l.CRED.isEmpty()) rbtnDobrada->setChecked(true);
  HabilitaLancPadrao();
  cmbedtNumDoc->setEnabled(false);
  kitdbedtNumLanc->setEnabled(false);
}

bool TfrmLancamentosContabeisCad::kitdbedtNumLancExit() {
  if (IndoCancelar() || saindoSemVerificar_) return true;
  const QString n = PreencheZeros(kitdbedtNumLanc->Text().trimmed(), kLarguraNumero, true);
  kitdbedtNumLanc->SetText(n);
  if (n == QLatin1String("00000")) {
    MessageDlg(QStringLiteral("Número de lançamento Inválido!"), QStringLiteral("Confirmação!"),
               mtInformation, mbOK);
    return false;
  }
  HabilitaLancPadrao();
  if (Anterior) return true;  // the number of an entry being changed is fixed
  TZrTable& t = mes_.LancamentosPorNumero();
  t.Refresh();
  if (t.LocalizaChave({n})) {
    if (MessageDlg(QStringLiteral("Este lançamento já existe. Deseja alterar ?"),
                   QStringLiteral("Atenção !"), mtConfirmation, mbYesNo, mbNo) != mrYes)
      return false;
    const TLancamento existente = TLancamento::DoRegistro(t);
    if (DocumentoEncerramento(existente.DOC)) {
      // Closing entries are changed by the closings only, as in the browse.
      MessageDlg(QStringLiteral("Este lançamento foi gerado pelo sistema e não pode ser alterado."),
                 QStringLiteral("Atenção!"), mtInformation, mbOK);
      return false;
    }
    CarregaLancamento(existente);
    Foca(spinDia);
    return true;
  }
  LancamentoAtual = n;
  return true;
}

void TfrmLancamentosContabeisCad::spinDiaExit() {
  const QString t = spinDia->text().trimmed();
  if (t.isEmpty()) return;
  mudando_ = true;
  spinDia->SetText(PreencheZeros(t, 2, true));
  mudando_ = false;
}

void TfrmLancamentosContabeisCad::curEdtValorChange() {
  if (mudando_) return;
  if (curEdtValor->Value() >= 0) return;
  MessageDlg(QStringLiteral("Valor de lançamento inválido"), QStringLiteral("Erro"), mtError,
             mbOK);
  mudando_ = true;
  curEdtValor->Clear();
  mudando_ = false;
}

// ---- code-entry mode ----

int TfrmLancamentosContabeisCad::ModoCodigo() const {
  for (int i = 0; i < 3; ++i)
    if (rbtnCodigo[size_t(i)]->isChecked()) return i;
  return 0;
}

void TfrmLancamentosContabeisCad::gpbCodPriRedClick(int item) {
  rbtnCodigo[size_t(item)]->setChecked(true);
  const bool padrao = item == 2, reduzido = item == 1;
  for (QWidget* w : {static_cast<QWidget*>(kitdbedtDebt), static_cast<QWidget*>(kitdbedtCred),
                     static_cast<QWidget*>(pnlReduzidoDeb), static_cast<QWidget*>(pnlReduzidoCred),
                     static_cast<QWidget*>(kitdbedtHist)})
    w->setEnabled(!padrao);
  kitdbedtLPadrao->setEnabled(padrao);
  if (!padrao) {
    lancPadrao_ = QStringLiteral("00000");
    kitdbedtLPadrao->SetText(lancPadrao_);
  }
  kitdbedtDebt->setVisible(!reduzido);
  kitdbedtCred->setVisible(!reduzido);
  pnlReduzidoDeb->setVisible(reduzido);
  pnlReduzidoCred->setVisible(reduzido);
  lblDebito->setBuddy(reduzido ? static_cast<QWidget*>(medtAcessoDeb) : kitdbedtDebt);
  lblCredito->setBuddy(reduzido ? static_cast<QWidget*>(medtAcessoCred) : kitdbedtCred);
  if (pgcArea->currentWidget() == pnlImagem && iniciado_) {
    if (medtSomaDocs->isEnabled())
      Foca(medtSomaDocs);
    else
      Foca(padrao ? static_cast<QWidget*>(kitdbedtLPadrao) : spinDia);
  } else if (iniciado_ && TrocandoModoCodigo()) {
    // Chosen while an entry is typed: the typing goes on in the side still without account.
    const bool debito = CodigoDigitado(true).isEmpty();
    Foca(padrao      ? static_cast<QWidget*>(kitdbedtLPadrao)
         : reduzido ? static_cast<QWidget*>(debito ? medtAcessoDeb : medtAcessoCred)
                    : static_cast<QWidget*>(debito ? kitdbedtDebt : kitdbedtCred));
  }
  if (DocumentoDobrado()) {
    for (bool debito : {true, false})
      if (CodigoDigitado(debito).isEmpty()) LimpaConta(debito, true);
    HabilitaCodigosReduzidos();
  }
  GravaLayoutInteiro(kSecao, kChaveCodigo, item);
}

// ---- keys ----

void TfrmLancamentosContabeisCad::LigaTeclas() {
  for (QWidget* w : pnlLancamento->findChildren<QWidget*>()) w->installEventFilter(this);
  teclas_ = std::make_unique<platform::ui::KeyHookScope>([this](QWidget* foco, QKeyEvent* k) {
    if (foco && foco->window() == this && TeclaDeConta(foco, k)) return true;
    return platform::ui::FieldNavigationHook::NavigateKey(foco, k);
  });
}

bool TfrmLancamentosContabeisCad::NaPartida() const {
  return Focado(rbtnSimples) || Focado(rbtnDobrada);
}

// A new document's partida is offered and not yet fixed (the entry area may still be open
// from the document before).
bool TfrmLancamentosContabeisCad::PartidaEmAberto() const {
  return gpbPartida->isEnabled() && !rbtnDobrada->isHidden() && lblPartida->isHidden();
}

bool TfrmLancamentosContabeisCad::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && (watched == rbtnSimples || watched == rbtnDobrada)) {
    if (!NaPartida() && !Focado(medtSomaDocs) && !Focado(cmbedtNumDoc) && !IndoCancelar() &&
        QApplication::focusWidget() && QApplication::focusWidget()->window() == this &&
        PartidaEmAberto()) {
      saindoItem_ = static_cast<QWidget*>(watched);
      razaoSaidaItem_ = static_cast<QFocusEvent*>(event)->reason();
      medtSomaDocsExit();
      saindoItem_ = nullptr;
    }
    return QDialog::eventFilter(watched, event);
  }
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  auto* k = static_cast<QKeyEvent*>(event);
  auto* w = qobject_cast<QWidget*>(watched);
  const bool ctrl = k->modifiers() & Qt::ControlModifier;
  const bool teclado = k->modifiers() & Qt::KeypadModifier;
  if (ctrl && teclado && (k->key() == Qt::Key_Plus || k->key() == Qt::Key_Minus)) {
    if (k->key() == Qt::Key_Plus)
      EscalaJanela(this, 100, 90);
    else
      EscalaJanela(this, 90, 100);
    return true;
  }
  if ((k->key() == Qt::Key_PageUp || k->key() == Qt::Key_PageDown) && !Anterior) {
    RepeteValor(w, k->key() == Qt::Key_PageDown);
    return true;
  }
  if (k->key() == Qt::Key_F3 && (w == kitdbedtDebt || w == kitcmbedtAuxDeb)) {
    ConsultaMovimento(true);
    return true;
  }
  if (k->key() == Qt::Key_F3 && (w == kitdbedtCred || w == kitcmbedtAuxCred)) {
    ConsultaMovimento(false);
    return true;
  }
  if (TeclaDeConta(w, k)) return true;
  return QDialog::eventFilter(watched, event);
}

// The moves between the sides of a double document. They come before the application's
// Enter-as-Tab: that would walk past a side the tab order leaves out.
bool TfrmLancamentosContabeisCad::TeclaDeConta(QWidget* w, QKeyEvent* k) {
  if (k->type() != QEvent::KeyPress || (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
    return false;
  const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
  // Enter on the total or the partida of a new document takes the item chosen and opens the
  // entries (the next field in the chain would be a partida item or Cancel).
  const bool escolhendo = PartidaEmAberto();
  if (enter && escolhendo && (w == medtSomaDocs || w == rbtnSimples || w == rbtnDobrada)) {
    medtSomaDocsExit();
    return true;
  }
  // Up and Down switch between the two items, one above the other.
  if (escolhendo && (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) &&
      (w == rbtnSimples || w == rbtnDobrada)) {
    QRadioButton* outro = w == rbtnSimples ? rbtnDobrada : rbtnSimples;
    outro->setChecked(true);
    Foca(outro);
    return true;
  }
  if (enter && w == spinDia) {
    if (QWidget* proximo = DepoisDoDia()) {
      Foca(proximo);
      return true;
    }
    return false;
  }
  if (!DocumentoDobrado()) return false;
  if (enter && w == kitdbedtDebt && kitdbedtCred->isEnabled()) {
    Foca(kitdbedtCred);
    return true;
  }
  if (k->key() == Qt::Key_Up && w == kitdbedtCred && CodigoDigitado(false).isEmpty()) {
    Foca(kitdbedtDebt);
    return true;
  }
  return false;
}

// The day leads to the same field on every line, typed or left with Enter: the standard
// entry, else the debit side, whichever side the entry before left blank (Tab keeps the tab
// order, which passes over that side).
QWidget* TfrmLancamentosContabeisCad::DepoisDoDia() const {
  QWidget* w = kitdbedtLPadrao->isEnabled() ? static_cast<QWidget*>(kitdbedtLPadrao)
               : ModoCodigo() == 1          ? static_cast<QWidget*>(medtAcessoDeb)
                                            : kitdbedtDebt;
  return w->isEnabled() && w->isVisible() ? w : nullptr;
}

void TfrmLancamentosContabeisCad::Avanca() {
  focusNextChild();
  platform::ui::FieldNavigationHook::AdvancedByItself(QApplication::focusWidget());
}

void TfrmLancamentosContabeisCad::AvancaPara(QWidget* w) {
  if (Foca(w)) platform::ui::FieldNavigationHook::AdvancedByItself(QApplication::focusWidget());
}

bool TfrmLancamentosContabeisCad::Foca(QWidget* w) {
  if (!w || !w->isEnabled() || !w->isVisible() || AtalhoEmCurso(w)) return false;
  w->setFocus(Qt::OtherFocusReason);
  return true;
}

// The rules run on leaving a field (the document total opens the entry on its day, a history
// opens its complement) move the focus on as Enter would. An Alt+letter has already put the
// focus on its caption's field when they run; moving it again would send the keys typed next
// into the wrong field (the value's "150,00" into the day and the debit).
bool TfrmLancamentosContabeisCad::AtalhoEmCurso(QWidget* w) const {
  QWidget* saindo = saindoItem_;
  Qt::FocusReason razao = razaoSaidaItem_;
  if (TCustomComboEdit* e = TCustomComboEdit::Leaving(); e && e->window() == this) {
    saindo = e;
    razao = e->ExitReason();
  }
  if (!saindo || razao != Qt::ShortcutFocusReason || w == saindo) return false;
  QWidget* alvo = QApplication::focusWidget();
  return alvo && alvo != saindo && alvo != w && alvo->window() == this;
}

bool TfrmLancamentosContabeisCad::Focado(QWidget* w) const {
  return QApplication::focusWidget() == w;
}

bool TfrmLancamentosContabeisCad::IndoCancelar() const {
  return Focado(bbtnCancela) && QGuiApplication::mouseButtons() != Qt::NoButton;
}

bool TfrmLancamentosContabeisCad::TrocandoModoCodigo() const {
  return std::any_of(rbtnCodigo.begin(), rbtnCodigo.end(),
                     [this](QRadioButton* r) { return Focado(r); });
}
