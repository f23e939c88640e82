// The entry form's OK: the checks, the hand-over to the posting engine, what the form does
// after a save, and its closing questions.
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/campos.h"
#include "core/codigos.h"
#include "core/dinheiro.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "journal/lancamentos_form.h"
#include "journal/mescontabil.h"
#include "journal/postagem.h"
#include "journal/rateio_form.h"
#include "journal/tabelas.h"
#include "platform/db/dbformat.h"
#include "platform/ui/message_service.h"
#include "uikit/calcedit.h"
#include "uikit/comboedit.h"
#include "uikit/kitmaskedits.h"
#include "uikit/spinedit.h"

using namespace platform::ui;

std::array<QString, 12> TfrmLancamentosContabeisCad::UltimosValores;

namespace {

QString SemZeros(QString s) {
  s.remove(QLatin1Char('0'));
  return s.trimmed();
}

bool Recusa(const QString& texto, QWidget* foco, const QString& titulo = QStringLiteral("Atenção !"),
            MsgDlgType tipo = mtWarning) {
  MessageDlg(texto, titulo, tipo, mbOK);
  if (foco && foco->isEnabled() && foco->isVisible()) foco->setFocus(Qt::OtherFocusReason);
  return false;
}

}  // namespace

TLancamento TfrmLancamentosContabeisCad::LancamentoDigitado() const {
  TLancamento l;
  if (Anterior) l = *Anterior;  // FLAG and LANCRTB go on unchanged
  l.LANC = Anterior ? Anterior->LANC : LancamentoAtual;
  l.DOC = documento_;
  const TContextoMes& c = mes_.Contexto();
  l.DATA = QDate(c.Ano.toInt(), c.NumeroMes(), spinDia->text().trimmed().toInt());
  l.LANC_PAD = ModoCodigo() == 2 ? lancPadrao_ : QStringLiteral("00000");
  l.DEB = CodigoDigitado(true);
  l.CRED = CodigoDigitado(false);
  l.DEB_ACE = l.DEB.isEmpty() ? QString() : medtAcessoDeb->Text().trimmed();
  l.DEB_AUX = l.DEB.isEmpty() ? QString() : kitcmbedtAuxDeb->Text().trimmed();
  l.CRE_ACE = l.CRED.isEmpty() ? QString() : medtAcessoCred->Text().trimmed();
  l.CRE_AUX = l.CRED.isEmpty() ? QString() : kitcmbedtAuxCred->Text().trimmed();
  l.VALOR = ArredondaCentavos(curEdtValor->Value());
  const QString hist = ::CodigoDigitado(TTipoCodigo::Historico, kitdbedtHist->Text());
  l.CODHIST = hist.isEmpty() ? QStringLiteral("00000") : hist;
  l.HIST = dbmemoComp->toPlainText();
  return l;
}

bool TfrmLancamentosContabeisCad::ValidaLadoConta(bool debito, const QString& codigo) {
  if (codigo.isEmpty()) return true;
  QWidget* foco = ModoCodigo() == 1 ? static_cast<QWidget*>(debito ? medtAcessoDeb : medtAcessoCred)
                                    : (debito ? kitdbedtDebt : kitdbedtCred);
  const QString lado = debito ? QStringLiteral("débito") : QStringLiteral("crédito");
  if (!ProcuraConta(codigo))
    return Recusa(QStringLiteral("Conta %1 é uma conta inválida.").arg(lado), foco);
  if (TextoCampo(*tabPlano, "TIPO") != QLatin1String("A"))
    return Recusa(QStringLiteral("Conta %1 é uma conta sintetica. Selecione uma conta Analitica "
                                 "antes de efetuar o lançamento.")
                      .arg(lado),
                  foco);
  return true;
}

bool TfrmLancamentosContabeisCad::ValidaLancamento() {
  const TLancamento l = LancamentoDigitado();
  if (!ValidaLadoConta(true, l.DEB) || !ValidaLadoConta(false, l.CRED)) return false;
  const QString atencao = QStringLiteral("Atenção!");
  if (DocumentoDobrado() && !SemZeros(l.DEB).isEmpty() && !SemZeros(l.CRED).isEmpty()) {
    LimpaConta(true, false);
    LimpaConta(false, false);
    LimpaConta(true, true);
    LimpaConta(false, true);
    return Recusa(QStringLiteral("Este documento permite somente lançamentos de partidas dobradas, "
                                 "neste caso, deve ser preenchido somente a conta debito ou "
                                 "somente a conta crédito."),
                  spinDia, atencao);
  }
  QWidget* deb = ModoCodigo() == 1 ? static_cast<QWidget*>(medtAcessoDeb) : kitdbedtDebt;
  QWidget* cred = ModoCodigo() == 1 ? static_cast<QWidget*>(medtAcessoCred) : kitdbedtCred;
  if (!DocumentoDobrado()) {
    if (l.DEB.isEmpty())
      return Recusa(QStringLiteral("Conta a débito não foi preenchida. Lançamento não pode ser "
                                   "concluído."),
                    deb, atencao);
    if (l.CRED.isEmpty())
      return Recusa(QStringLiteral("Conta a crédito não foi preenchida. Lançamento não pode ser "
                                   "concluído."),
                    cred, atencao);
  } else if (l.DEB.isEmpty() && l.CRED.isEmpty()) {
    return Recusa(QStringLiteral("Conta a débito e conta a crédito estão em branco ou são "
                                 "inválidas. Cadastro não pode ser concluído."),
                  deb, atencao);
  }
  if (l.DEB == l.CRED)
    return Recusa(QStringLiteral("Conta débito e conta crédito não podem ser iguais."), deb);
  if (SemZeros(l.DOC).isEmpty())
    return Recusa(QStringLiteral("Não existe documento aberto, escolha um para fazer os "
                                 "lançamentos."),
                  cmbedtNumDoc, QStringLiteral("Confirmação!"), mtInformation);
  if (!l.DATA.isValid())
    return Recusa(QStringLiteral("O dia para o lançamento não foi informado."), spinDia);
  if (Centavos(l.VALOR) <= 0)
    return Recusa(QStringLiteral("Você precisa digitar um valor para esse lançamento."),
                  curEdtValor);
  // A history refused while typing (No to registering it) is refused here too.
  if (!SemZeros(l.CODHIST).isEmpty() && !HistoricoExiste(l.CODHIST))
    return Recusa(QStringLiteral("Histórico %1 não está cadastrado. Lançamento não pode ser "
                                 "concluído.")
                      .arg(l.CODHIST),
                  kitdbedtHist, atencao);
  if (regraComplemento_ == 1 && l.HIST.trimmed().isEmpty())
    return Recusa(QStringLiteral("Este histórico exige a digitação de um complemento."),
                  dbmemoComp);
  return VerificaDLPA(l);
}

bool TfrmLancamentosContabeisCad::VerificaDLPA(const TLancamento& l) {
  TZrTable& h = mes_.Historicos();
  if (SemZeros(l.CODHIST).isEmpty() || !h.Active() || !h.LocalizaChave({l.CODHIST})) return true;
  if (TextoCampo(h, "HISTDLPA").toInt() == 0) return true;
  const TContextoMes& c = mes_.Contexto();
  TZrTable dlpa;
  if (!AbreArquivo(dlpa, QStringLiteral("CGDX"), c.Empresa, c.Ano, {}, false, false, true))
    return true;
  for (const QString& conta : {l.DEB, l.CRED})
    if (!conta.isEmpty() && dlpa.LocalizaChave({conta})) return true;
  if (MessageDlg(QStringLiteral("O histórico deste lançamento possui associação com o histórico da "
                                "DLPA, porem nem a conta a débito nem a credito são contas de "
                                "lucros ou prejuízos acumulados. Deseja gravar mesmo assim ?"),
                 QStringLiteral("Informação!"), mtConfirmation, mbYesNo) == mrYes)
    return true;
  Foca(kitdbedtHist);
  return false;
}

void TfrmLancamentosContabeisCad::bbtnOkClick() {
  if (!ValidaLancamento()) return;
  TGravacaoLancamento g;
  g.Lancamento = LancamentoDigitado();
  g.Anterior = Anterior;
  g.SomaInformada = ArredondaCentavos(medtSomaDocs->Value());
  g.PartidaDobrada = DocumentoDobrado();
  const Totais antes = Anterior ? LeTotais(documento_) : Totais{};
  TResultadoGravacao r;
  try {
    r = GravaLancamento(mes_, g);
  } catch (const EPostagem& e) {
    MessageDlg(e.Mensagem(), QStringLiteral("Atenção !"), mtError, mbOK);
    return;
  }
  TLancamento gravado = g.Lancamento;
  gravado.LANC = r.Lanc;
  LembraUltimosValores(gravado);
  if (g.Anterior) AvisaTotaisAlterados(antes);
  DepoisDeGravar(gravado, r.Lanc, r.RateioManualDebito, r.RateioManualCredito);
}

// A changed entry moves its document's totals: the user sees how.
void TfrmLancamentosContabeisCad::AvisaTotaisAlterados(const Totais& antes) {
  const Totais depois = LeTotais(documento_);
  if (!antes.existe || (Centavos(antes.debito) == Centavos(depois.debito) &&
                        Centavos(antes.credito) == Centavos(depois.credito)))
    return;
  const auto valor = [](double v) { return FormatFloat(QStringLiteral("#,##0.00"), v); };
  MessageDlg(QStringLiteral("Os totais do documento %1 foram alterados:\r\n\r\n"
                            "Total a Débito: %2 para %3\r\nTotal a Crédito: %4 para %5")
                 .arg(documento_, valor(antes.debito), valor(depois.debito), valor(antes.credito),
                      valor(depois.credito)),
             QStringLiteral("Informação !"), mtInformation, mbOK);
}

bool TfrmLancamentosContabeisCad::ConfirmaSaidaDocumento(const QString& doc) {
  const Totais t = LeTotais(doc);
  if (!t.existe) return true;
  // Enter stays: leaving is what would leave the document unbalanced.
  if (Centavos(t.debito) != Centavos(t.credito))
    return MessageDlg(QStringLiteral("Diferença nos Totais Déb/Crédito.\r\n\r\n Deseja sair ?"),
                      QStringLiteral("Atenção!"), mtConfirmation, mbYesNo, mbNo) == mrYes;
  // A typed total the entries do not reach leaves the document pending.
  if (Centavos(t.informado) != 0 && Centavos(t.informado) != Centavos(t.debito)) {
    const auto valor = [](double v) { return FormatFloat(QStringLiteral("#,##0.00"), v); };
    return MessageDlg(QStringLiteral("A soma do documento %1 é %2, mas seus lançamentos somam %3."
                                     "\r\nO documento ficará pendente.\r\n\r\n Deseja sair ?")
                          .arg(doc, valor(t.informado), valor(t.debito)),
                      QStringLiteral("Atenção!"), mtConfirmation, mbYesNo, mbNo) == mrYes;
  }
  return true;
}

void TfrmLancamentosContabeisCad::DepoisDeGravar(const TLancamento& l, const QString& lanc,
                                                 bool rateioDeb, bool rateioCred) {
  if (rateioDeb || rateioCred)
    MostraRateio(this, mes_, lanc, l.DEB, l.CRED, lblContaDeb->text(), lblContaCred->text(),
                 rateioDeb, rateioCred);
  ladoVazio_.clear();
  if (DocumentoDobrado())
    ladoVazio_ = l.DEB.isEmpty() ? QStringLiteral("D")
                                 : (l.CRED.isEmpty() ? QStringLiteral("C") : QString());
  CarregaDocumento(documento_);
  if (Tag == 1) {
    // The changed entry is saved: the form closes (a refused close keeps editing it).
    Anterior = l;
    digitando_ = false;
    if (FormCloseQuery()) {
      fechando_ = true;
      QDialog::accept();
    }
    return;
  }
  IniciaNovoLancamento();
}

void TfrmLancamentosContabeisCad::IniciaNovoLancamento() {
  const QString ultimo = Anterior ? Anterior->LANC : LancamentoAtual;
  Anterior.reset();
  try {
    LancamentoAtual = ProximoNumeroLancamento(mes_);
  } catch (const EPostagem&) {
    // The save proved the month readable; the engine moves a taken number on when writing.
    LancamentoAtual = PreencheZeros(qMax(1, ultimo.toInt() + 1), kLarguraNumero, true);
  }
  // The fields are emptied for the next entry: leaving them now is no typing to check.
  const bool quieto = saindoSemVerificar_;
  saindoSemVerificar_ = true;
  mudando_ = true;
  kitdbedtNumLanc->SetText(LancamentoAtual);
  lancPadrao_ = QStringLiteral("00000");
  kitdbedtLPadrao->SetText(lancPadrao_);
  for (bool debito : {true, false}) {
    LimpaConta(debito, false);
    LimpaConta(debito, true);
  }
  kitdbedtHist->SetText({});
  lblDescHist->clear();
  regraComplemento_ = 0;
  maxComplemento_ = 199;
  dbmemoComp->clear();
  curEdtValor->SetValue(0);
  mudando_ = false;
  cmbedtNumDoc->setEnabled(true);
  kitdbedtNumLanc->setEnabled(true);
  ConfiguraComplemento();
  HabilitaCodigosReduzidos();
  ConfiguraPartida();
  Foca(spinDia);
  saindoSemVerificar_ = quieto;
  digitando_ = true;
}

void TfrmLancamentosContabeisCad::LembraUltimosValores(const TLancamento& l) {
  // the value in cents: a text of the double would keep six significant digits
  const QString valor = QString::number(Centavos(l.VALOR));
  UltimosValores = {l.LANC,    QString::number(l.DATA.day()), l.LANC_PAD, l.DEB,
                    l.DEB_ACE, l.DEB_AUX,                     l.CRED,     l.CRE_ACE,
                    l.CRE_AUX, l.CODHIST,                     l.HIST,     valor};
}

void TfrmLancamentosContabeisCad::RepeteValor(QWidget* campo, bool avanca) {
  const QWidget* ordem[] = {kitdbedtNumLanc, spinDia,          kitdbedtLPadrao, kitdbedtDebt,
                            medtAcessoDeb,   kitcmbedtAuxDeb,  kitdbedtCred,    medtAcessoCred,
                            kitcmbedtAuxCred, kitdbedtHist,    dbmemoComp,      curEdtValor};
  int i = 0;
  while (i < 12 && ordem[i] != campo) ++i;
  if (i == 12) return;
  const QString v = UltimosValores[size_t(i)];
  if (campo == spinDia)
    spinDia->SetText(v.isEmpty() ? v : PreencheZeros(v, 2, true));
  else if (campo == dbmemoComp)
    dbmemoComp->setPlainText(v);
  else if (campo == curEdtValor)
    curEdtValor->SetValue(Reais(v.toLongLong()));  // kept in cents: no digit is lost
  else if (auto* e = dynamic_cast<TCustomComboEdit*>(campo))
    e->SetText(v);
  if (avanca) Avanca();
}

// ---- closing ----

bool TfrmLancamentosContabeisCad::FormCloseQuery() {
  if (!iniciado_) return true;
  if (!documento_.isEmpty()) {
    const Totais t = LeTotais(documento_);
    const bool pendente = t.existe && (Centavos(t.debito) != Centavos(t.credito) ||
                                       (Centavos(t.informado) != 0 &&
                                        Centavos(t.informado) != Centavos(t.debito)));
    if (pendente) return ConfirmaSaidaDocumento(documento_);
  }
  // No is the default: an Esc or Enter typed on by habit must not throw away a line typed
  // and not yet posted.
  if (digitando_)
    return MessageDlg(QStringLiteral("Terminar digitação de lançamentos ?"),
                      QStringLiteral("Atenção !"), mtConfirmation, mbYesNo, mbNo) == mrYes;
  return true;
}

void TfrmLancamentosContabeisCad::reject() {
  if (!fechando_ && !FormCloseQuery()) return;
  fechando_ = true;
  digitando_ = false;
  if (tabPlano) tabPlano->Close();
  if (tabCGLP) tabCGLP->Close();
  QDialog::reject();
}
