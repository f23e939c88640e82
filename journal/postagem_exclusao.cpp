// Deleting an entry and taking back everything it had posted.
#include "core/campos.h"
#include "core/desfazer.h"
#include "core/dinheiro.h"
#include "core/mesencerrado.h"
#include "core/situacaomes.h"
#include "core/zrtable.h"
#include "journal/lancamento.h"
#include "journal/mescontabil.h"
#include "journal/postagem.h"
#include "journal/postagem_linhas.h"
#include "journal/tabelas.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/syncintent.h"
#include "platform/dbe/syncscope.h"

namespace {

using namespace postagem;

// Takes the entry's record lock and deletes it; answers it as it was on disk. Refused, with
// nothing changed, while another station has the entry in edit.
TLancamento ApagaLancamento(TMesLancamentos& mes, TDesfazer& desfazer, const QString& lanc) {
  TZrTable& t = mes.LancamentosPorNumero();
  if (!LocalizaVivo(t, {lanc}))
    throw EPostagem(QStringLiteral("O lançamento %1 não existe mais: foi excluído em outra estação.")
                        .arg(lanc),
                    false);
  try {
    t.Edit();
  } catch (const dbe::EDbeError& e) {
    if (e.kind() != dbe::TDbeErrorKind::RecordLocked) throw;
    throw EPostagem(QStringLiteral("O lançamento %1 está sendo alterado em outra estação e não "
                                   "pode ser excluído agora.")
                        .arg(lanc),
                    false);
  }
  const TLancamento l = TLancamento::DoRegistro(t);
  t.Delete();
  RegistraDesfaz(desfazer, 11, [&mes, l] {
    TZrTable& t = mes.LancamentosPorNumero();
    t.Append();
    l.GravaNoRegistro(t);
    t.Post();
  });
  return l;
}

}  // namespace

void ExcluiLancamento(TMesLancamentos& mes, const QString& lanc) {
  const QString numero = lanc.trimmed();
  const TContextoMes& c = mes.Contexto();
  if (const QString recusa = RecusaPostagemMesEncerrado(mes.Saldos(), c.NumeroMes());
      !recusa.isEmpty())
    throw EPostagem(recusa, false);
  if (const QString recusa = RecusaMesBloqueado(mes); !recusa.isEmpty())
    throw EPostagem(recusa, false);
  dbe::TOperationScope operacao;  // the deletion and its reversal reach the disk together
  TDesfazer desfazer;
  try {
    // Named in the record of operations under way in one write, not one write each.
    dbe::IntendWrites({&mes.LancamentosPorNumero(), &mes.Documentos(), &mes.Saldos(),
                       &mes.Movimento()});
    // Nothing is taken back before the entry itself is gone: a refused deletion changes nothing.
    Passo(11);
    const TLancamento l = ApagaLancamento(mes, desfazer, numero);
    const QString tipo = TipoSaldoDocumento(l.DOC);
    Passo(12);
    MoveTotais(mes, desfazer, 12, l.DOC, -TTotais::Do(l), std::nullopt, false);
    Passo(13);
    if (!l.DEB.isEmpty())
      EstornaSaldos(mes, desfazer, 13, CGSC::DEBITO, l.DEB, tipo, Centavos(l.VALOR));
    if (!l.CRED.isEmpty())
      EstornaSaldos(mes, desfazer, 13, CGSC::CREDITO, l.CRED, tipo, Centavos(l.VALOR));
    Passo(14);
    ApagaMovimento(mes, desfazer, 14, l.LANC);
    Passo(15);
    ApagaRateio(mes, desfazer, 15, l.LANC, {});
    Passo(16);
    ApagaTotaisSemLancamentos(mes, desfazer, 16, l.DOC);
    operacao.End();
    desfazer.Confirma();
  } catch (const std::exception& e) {
    Falha(mes, desfazer, QStringLiteral("O lançamento não foi excluído"), e);
  }
}
