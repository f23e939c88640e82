// The document consult's rules that need no window: which documents are up to date, the sort
// order of its titles and the deletion of a document's totals row.
#include "journal/documentos_con.h"

#include "core/campos.h"
#include "core/dinheiro.h"
#include "core/zrtable.h"
#include "journal/tabelas.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/syncscope.h"

bool DocumentoAtualizado(double totalDebito, double totalCredito, double totalInformado) {
  const qint64 informado = Centavos(totalInformado);
  return Centavos(totalDebito) == Centavos(totalCredito) &&
         (informado == 0 || informado == Centavos(totalDebito));
}

bool AceitaDocumento(TFiltroDocumentos filtro, double totalDebito, double totalCredito,
                     double totalInformado) {
  switch (filtro) {
    case TFiltroDocumentos::Atualizados:
      return DocumentoAtualizado(totalDebito, totalCredito, totalInformado);
    case TFiltroDocumentos::Pendentes:
      return !DocumentoAtualizado(totalDebito, totalCredito, totalInformado);
    case TFiltroDocumentos::Todos:
      break;
  }
  return true;
}

QString TextoPartida(const QString& partida) {
  const QString p = partida.trimmed();
  if (p == QLatin1String(CGLS::PartidaSimples)) return QStringLiteral("Simples");
  if (p == QLatin1String(CGLS::PartidaDobrada)) return QStringLiteral("Dobrada");
  return {};
}

bool TOrdemDocumentos::Clica(const QString& campo, bool ctrl, bool shift) {
  if (campo.compare(QLatin1String("DIFERENCA"), Qt::CaseInsensitive) == 0) return false;
  if (!ctrl && Marcados.contains(campo, Qt::CaseInsensitive)) return false;
  const QString item = shift ? campo + QStringLiteral(" DESC") : campo;
  if (!ctrl) {
    Marcados.clear();
    Lista = item;
  } else {
    Lista = Lista.isEmpty() ? item : Lista + QStringLiteral(", ") + item;
  }
  if (!Marcados.contains(campo, Qt::CaseInsensitive)) Marcados << campo;
  return true;
}

TExclusaoControleDoc ExcluiControleDocumento(const TContextoMes& mes, const QString& documento) {
  const QString doc = documento.trimmed();
  const int m = mes.NumeroMes();
  TZrTable docs, lancs;
  if (!AbreDocumentosMes(docs, mes.Empresa, mes.Ano, m) ||
      !AbreLancamentosMes(lancs, mes.Empresa, mes.Ano, m))
    throw std::runtime_error("Não foi possível abrir os arquivos do mês.");
  docs.SetIndexName(CGLS::TagCodigo);
  lancs.SetIndexName(CGLA::TagDoc);
  dbe::TSyncScope operacao;
  // The row's lock first: a station posting an entry of the document meanwhile either has
  // written the entry (seen below) or finds the row gone and inserts its own.
  for (int tentativa = 0;; ++tentativa) {
    if (!LocalizaVivo(docs, {doc})) return TExclusaoControleDoc::NaoExiste;
    try {
      docs.Edit();
    } catch (const dbe::EDbeError& e) {
      if (e.kind() != dbe::TDbeErrorKind::RecordLocked) throw;
      return TExclusaoControleDoc::EmUso;
    }
    if (!docs.IsDeleted()) break;
    docs.Cancel();  // deleted by another station between the search and the lock
    if (tentativa > 2) return TExclusaoControleDoc::NaoExiste;
  }
  if (LocalizaVivo(lancs, {doc})) {
    docs.Cancel();
    return TExclusaoControleDoc::TemLancamentos;
  }
  docs.Delete();
  operacao.End();
  return TExclusaoControleDoc::Excluido;
}
