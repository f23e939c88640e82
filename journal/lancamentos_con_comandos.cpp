// The journal browse's commands on entries: add, change and delete through the entry form and
// the posting engine, and the cost-centre split of the current entry.
#include <QAction>

#include "core/campos.h"
#include "core/funcoes.h"
#include "core/mesencerrado.h"
#include "core/zrtable.h"
#include "janelas/padroes.h"
#include "journal/lancamentos_con.h"
#include "journal/lancamentos_form.h"
#include "journal/postagem.h"
#include "journal/rateio_form.h"
#include "journal/tabelas.h"
#include "platform/ui/message_service.h"
#include "uikit/kitdbgrid.h"

using namespace platform::ui;

namespace {

QString NomeConta(TZrTable& plano, const QString& conta) {
  return !conta.isEmpty() && plano.LocalizaChave({conta}) ? TextoCampo(plano, "NOME") : QString();
}

// Said before an entry is typed or a deletion confirmed: the posting would refuse it at the end.
bool AvisaMesEncerrado(const TContextoMes& c) {
  const QString recusa = RecusaPostagemMesEncerrado(c.Empresa, c.Ano, c.NumeroMes());
  if (recusa.isEmpty()) return false;
  MessageDlg(recusa, QStringLiteral("Atenção !"), mtWarning, mbOK);
  return true;
}

}  // namespace

// While the entry form or a deletion works on the month's cursors; the grid is read again
// after it, on every way out.
class TfrmLancamentosContabeisCon::EmOperacao {
 public:
  explicit EmOperacao(TfrmLancamentosContabeisCon& f) : f_(f) { f_.emOperacao_ = true; }
  ~EmOperacao() {
    f_.emOperacao_ = false;
    f_.AtualizaGrade();
  }

 private:
  TfrmLancamentosContabeisCon& f_;
};

void TfrmLancamentosContabeisCon::mnuIncluirClick() {
  if (ocupado_ || !ConfereMes() || !mesAberto_) return;
  if (AvisaMesEncerrado(mes_->Contexto())) return;
  TZrTable& lanc = mes_->Lancamentos();
  if (lanc.Filtered()) lanc.SetFiltered(false);
  ExecutaCadastro(0, QString());
}

void TfrmLancamentosContabeisCon::mnuAlterarClick() {
  if (ocupado_ || !ConfereMes()) return;
  VerificaSituacaoMes();
  if (!mesAberto_) return;
  TZrTable& lanc = mes_->Lancamentos();
  if (lanc.IsEmpty()) {
    MessageDlg(QStringLiteral("Não existe lançamento para ser alterado."),
               QStringLiteral("Atenção!"), mtInformation, mbOK);
    return;
  }
  if (RegistroBloqueado(lanc, true)) {
    MessageDlg(QStringLiteral("Este lançamento esta sendo alterado por outro usuário."),
               QStringLiteral("Atenção!"), mtWarning, mbOK);
    return;
  }
  if (DocumentoEncerramento(TextoCampo(lanc, CGLA::DOC))) {
    MessageDlg(QStringLiteral("Este lançamento foi gerado pelo sistema e não pode ser alterado."),
               QStringLiteral("Atenção!"), mtInformation, mbOK);
    return;
  }
  if (AvisaMesEncerrado(mes_->Contexto())) return;
  ExecutaCadastro(1, TextoCampo(lanc, CGLA::LANC));
}

void TfrmLancamentosContabeisCon::ExecutaCadastro(int tag, const QString& lanc) {
  EmOperacao emOperacao(*this);
  TfrmLancamentosContabeisCad cadastro(*mes_, tag, lanc, this);
  cadastro.RateioAutomatico = mes_->Contexto().RateioAutomatico;
  ExecDialog(cadastro);
}

void TfrmLancamentosContabeisCon::mnuExluirLancClick() {
  if (ocupado_) return;
  TZrTable* lanc = mes_ ? &mes_->Lancamentos() : nullptr;
  if (lanc && !lanc->IsEmpty() && DocumentoEncerramento(TextoCampo(*lanc, CGLA::DOC))) {
    MessageDlg(
        QStringLiteral("Estes lançamentos foram gerados pelo sistema e não podem ser excluídos."),
        QStringLiteral("Informação !"), mtInformation, mbOK);
    return;
  }
  if (!ConfereMes()) return;
  if (lanc->IsEmpty()) {
    MessageDlg(QStringLiteral("Não existe lançamentos para serem excluídos."),
               QStringLiteral("Confirmação!"), mtInformation, mbOK);
    return;
  }
  // The command is off in a locked month; its key must not get round that.
  if (!mesAberto_) return;
  if (AvisaMesEncerrado(mes_->Contexto())) return;
  if (MessageDlg(QStringLiteral("Deseja excluir lançamento?"), QStringLiteral("Atenção!"),
                 mtConfirmation, mbYesNo, mbNo) != mrYes)
    return;
  EmOperacao emOperacao(*this);
  try {
    ExcluiLancamento(*mes_, TextoCampo(*lanc, CGLA::LANC));
  } catch (const EPostagem& e) {
    MessageDlg(e.Mensagem(), QStringLiteral("Atenção !"), mtWarning, mbOK);
  }
}

void TfrmLancamentosContabeisCon::mnuCentroCustosClick() {
  if (ocupado_ || !ConfereMes()) return;
  TZrTable& lanc = mes_->Lancamentos();
  if (lanc.IsEmpty()) return;
  const QString deb = TextoCampo(lanc, CGLA::DEB), cred = TextoCampo(lanc, CGLA::CRED);
  MostraRateio(this, *mes_, TextoCampo(lanc, CGLA::LANC), deb, cred,
               NomeConta(mes_->Plano(), deb), NomeConta(mes_->Plano(), cred), !deb.isEmpty(),
               !cred.isEmpty());
}

std::function<void(TfrmLancamentosContabeisCon&)> AbreListagemLancamentos;

void TfrmLancamentosContabeisCon::mnuRelatorioClick() {
  if (ocupado_) return;
  if (!mes_) {
    MessageDlg(QStringLiteral("Selecione o mês antes de realizar esta operação !"),
               QStringLiteral("Atenção !"), mtWarning, mbOK);
    return;
  }
  if (mes_->Lancamentos().IsEmpty()) {
    MessageDlg(QStringLiteral("Não existem lançamentos para serem listados."),
               QStringLiteral("Informação!"), mtInformation, mbOK);
    return;
  }
  if (AbreListagemLancamentos) AbreListagemLancamentos(*this);
}

void TfrmLancamentosContabeisCon::AtualizaGrade() {
  if (!mes_) return;
  TZrTable& lanc = mes_->Lancamentos();
  if (lanc.Active()) lanc.Refresh();
  tabLancAfterScroll();
  MostraReprocessar();
  kitdbgrdConsulta->setFocus(Qt::OtherFocusReason);
}
