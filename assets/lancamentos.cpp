// Posting, taking out and closed-month test of the asset documents of a month.
#include "assets/lancamentos.h"

#include "assets/tabelas.h"
#include "core/arquivoslivros.h"
#include "core/contas.h"
#include "journal/documentos.h"
#include "core/mesencerrado.h"
#include "core/recuperacao.h"
#include "core/situacaomes.h"
#include "core/zrtable.h"
#include "journal/tabelas.h"
#include "platform/dbe/syncscope.h"

namespace {

QString MesTexto(int mes) { return QStringLiteral("%1").arg(mes, 2, 10, QLatin1Char('0')); }

void Mostra(const TProgressoLancamentos& p, const QString& texto) {
  if (p.Processo) p.Processo(texto);
}

// A document of a month being posted shows a running bar: its steps are not counted.
void Ocupada(const TProgressoLancamentos& p, bool sim) {
  if (p.Barra) p.Barra(0, sim ? 0 : 100);
}

// Deletes the entries of a document that were written but never posted (nothing of them is
// in the totals, movement or balances). A failure leaves the month marked for reprocessing,
// which posts what is left, and answers false.
bool ExcluiLancamentosNaoPostados(const QString& documento, const QString& empresa,
                                  const QString& ano, int mes) {
  if (MesSobEncerramento(empresa, ano, mes)) return false;
  try {
    TZrTable cgla;
    if (!AbreLancamentosMes(cgla, empresa, ano, mes)) throw std::runtime_error("CGLA");
    cgla.SetIndexName(QString::fromLatin1(CGLA::TagDocLanc));
    cgla.SetRange({documento}, {documento});
    cgla.First();
    while (!cgla.Eof()) {
      if (cgla.IsDeleted()) {
        cgla.Next();
        continue;
      }
      cgla.Delete();
    }
    return true;
  } catch (...) {
    MarcaMesReprocessar(empresa, ano, mes);
  }
  return false;
}

// Whether the document of the month reached its totals, movement and balances: posting
// writes its totals row as part of a whole posting, and reprocessing rebuilds it. Entries
// left unposted (the entry-update option off) have none.
bool DocumentoPostado(const QString& documento, const QString& empresa, const QString& ano,
                      int mes) {
  TZrTable cgls;
  if (!AbreDocumentosMes(cgls, empresa, ano, mes)) throw std::runtime_error("CGLS");
  cgls.SetIndexName(QString::fromLatin1(CGLS::TagCodigo));
  if (!cgls.FindKey({documento})) return false;
  for (; !cgls.Eof(); cgls.Next()) {
    if (cgls.FieldByName(CGLS::CODIGO)->AsString().trimmed() != documento) return false;
    if (!cgls.IsDeleted()) return true;
  }
  return false;
}

// Takes the document of the month out before it is generated again or removed: a posted one
// with its amounts, an unposted one by deleting its entries alone, so a balance never loses
// what it never received. The month joins the list when it is done.
bool TiraDocumento(const QString& documento, const QString& empresa, const QString& ano,
                   const TProgressoLancamentos& progresso, TListaMeses& meses,
                   const TDigitosGrau& digitos, int mes, QString* erro) {
  if (meses.contains(MesTexto(mes))) return true;
  if (const QString recusa = RecusaPostagemMesEncerrado(empresa, ano, mes); !recusa.isEmpty()) {
    if (erro) *erro = recusa;
    return false;
  }
  bool postado = false;
  try {
    postado = DocumentoPostado(documento, empresa, ano, mes);
  } catch (const std::exception&) {
    if (erro)
      *erro = QStringLiteral("Os arquivos do mês %1 não puderam ser abertos.").arg(MesTexto(mes));
    return false;
  }
  if (postado)
    return DesatualizaDocumento(documento, empresa, ano, progresso, meses, digitos, mes, erro);
  if (!ExcluiLancamentosNaoPostados(documento, empresa, ano, mes)) {
    if (erro)
      *erro = QStringLiteral("Os lançamentos do documento %1 do mês %2 não puderam ser excluídos.")
                  .arg(documento, MesTexto(mes));
    return false;
  }
  AdicionaMesLista(meses, mes);
  return true;
}

}  // namespace

bool RegistraMesDocumento(const QString& /*documento*/, const TProgressoLancamentos& progresso,
                          TListaMeses& meses, int mes) {
  if (AdicionaMesLista(meses, mes)) Mostra(progresso, QStringLiteral("Processando mês ") + MesTexto(mes));
  return true;
}

bool ProcessaDocumentoMes(const QString& documento, const QString& empresa, const QString& ano,
                          const TProgressoLancamentos& progresso, int modo,
                          const TDigitosGrau& digitos, int mes, QString* erro) {
  try {
    {
      // a month never opened has none of its files yet: the table component makes them
      TZrTable cgla, cgls, cgmm, cgsc;
      if (!AbreLancamentosMes(cgla, empresa, ano, mes) ||
          !AbreDocumentosMes(cgls, empresa, ano, mes) ||
          !AbreMovimentoMes(cgmm, empresa, ano, mes) || !AbreSaldos(cgsc, empresa, ano)) {
        if (erro)
          *erro = QStringLiteral("Os arquivos do mês %1 não puderam ser abertos.").arg(MesTexto(mes));
        return false;
      }
    }
    Ocupada(progresso, true);
    TDocumentosMes(empresa, ano, MesTexto(mes), digitos).Atualiza(documento, modo);
    Ocupada(progresso, false);
    return true;
  } catch (const EDocumentoMes& e) {
    if (erro) *erro = e.Mensagem();
  } catch (const std::exception& e) {
    if (erro) *erro = QString::fromUtf8(e.what());
  }
  Ocupada(progresso, false);
  return false;
}

bool AtualizaDocumento(const QString& documento, const QString& empresa, const QString& ano,
                       const TProgressoLancamentos& progresso, const TListaMeses& meses,
                       const TDigitosGrau& digitos, QString* erro) {
  bool ok = true;
  for (const QString& mm : meses) {
    Mostra(progresso, QStringLiteral("Atualizando o documento ") + documento +
                          QStringLiteral(" mês ") + mm);
    AtendeJanela();
    if (ok) ok = ProcessaDocumentoMes(documento, empresa, ano, progresso, 1, digitos, mm.toInt(), erro);
  }
  return ok;
}

bool DesatualizaDocumento(const QString& documento, const QString& empresa, const QString& ano,
                          const TProgressoLancamentos& progresso, TListaMeses& meses,
                          const TDigitosGrau& digitos, int mes, QString* erro) {
  const QString mm = MesTexto(mes);
  if (meses.contains(mm)) return true;
  Mostra(progresso, QStringLiteral("Desatualizando o documento ") + documento +
                        QStringLiteral(" mês ") + mm);
  AtendeJanela();
  if (!ProcessaDocumentoMes(documento, empresa, ano, progresso, 3, digitos, mes, erro)) return false;
  AdicionaMesLista(meses, mes);
  return true;
}

QString AvisoReprocessarAtivo(const TListaMeses& meses) {
  QStringList nomes;
  for (const QString& mm : meses) nomes << NomeMesAtivo(mm.toInt());
  return QStringLiteral("Os lançamentos do ativo foram gravados sem atualizar os saldos (") +
         nomes.join(QStringLiteral(", ")) +
         QStringLiteral("). Execute o reprocessamento destes meses para atualizá-los.");
}

QString PalavrasLancamentosAtivo(bool gera, bool posta, const std::vector<int>& meses) {
  QStringList mm;
  for (int m : meses) mm << MesTexto(m);
  return QStringLiteral("ATIVO LANCAMENTOS %1 %2 %3")
      .arg(gera ? QStringLiteral("LANCAR") : QStringLiteral("EXCLUIR"),
           posta ? QStringLiteral("ATUALIZA") : QStringLiteral("SEMATUALIZAR"),
           mm.isEmpty() ? QStringLiteral("-") : mm.join(QLatin1Char(',')));
}

TResultadoLancamentoAtivo LancamentosAtivo(const QString& empresa, const QString& ano,
                                           const TDigitosGrau& digitos, const TTabelasAtivo& t,
                                           const std::vector<int>& meses, bool gera, bool posta,
                                           const TProgressoLancamentos& progresso,
                                           const std::function<void(int mes)>& encerrado) {
  TResultadoLancamentoAtivo r;
  dbe::TBatchScope escopo;
  // A station killed in the middle leaves documents half generated: the next one runs it again.
  dbe::NameOperation(*t.cgas, PalavrasLancamentosAtivo(gera, posta, meses));
  const QString d88 = QString::fromLatin1(DocAtivoBaixas);
  const QString d89 = QString::fromLatin1(DocAtivoDepreciacao);
  for (const int mes : meses) {
    Mostra(progresso, QString());
    if (MesSobEncerramento(empresa, ano, mes)) {
      if (encerrado) encerrado(mes);
      continue;
    }
    if (progresso.Mes) progresso.Mes(NomeMesAtivo(mes));
    // each document is taken out whole or not at all; a month whose take-out failed keeps
    // its posted documents and is not generated again
    QString erro;
    if (!TiraDocumento(d88, empresa, ano, progresso, r.Meses99988, digitos, mes, &erro) ||
        !TiraDocumento(d89, empresa, ano, progresso, r.Meses99989, digitos, mes, &erro))
      r.Falha += (r.Falha.isEmpty() ? QString() : QStringLiteral("\r")) + erro;
  }
  r.Vazio = r.Meses99988.isEmpty() && r.Meses99989.isEmpty();
  if (r.Vazio || !gera) {
    escopo.End();
    return r;
  }
  Mostra(progresso, QString());
  r.Geracao = GeraLancamentosAtivo(*t.cgac, *t.cgas, *t.cgal, progresso, r.Meses99988,
                                   r.Meses99989, *t.cgab, *t.cgpc, empresa, ano);
  if (posta) {
    if (progresso.Mes) progresso.Mes(QString());
    // Each generated document is posted whole; one that cannot be (and every one after it)
    // loses its entries again, so no month keeps entries its balances do not hold.
    bool ok = true;
    for (const auto& [doc, lista] : {std::pair{d89, &r.Geracao.Gerados99989},
                                     std::pair{d88, &r.Geracao.Gerados99988}})
      for (const QString& mm : *lista) {
        Mostra(progresso, QStringLiteral("Atualizando o documento ") + doc +
                              QStringLiteral(" mês ") + mm);
        QString erro;
        if (ok && ProcessaDocumentoMes(doc, empresa, ano, progresso, 1, digitos, mm.toInt(), &erro))
          continue;
        if (ok) r.Falha += (r.Falha.isEmpty() ? QString() : QStringLiteral("\r")) + erro;
        ok = false;
        ExcluiLancamentosNaoPostados(doc, empresa, ano, mm.toInt());
      }
    r.Postado = ok;
  } else {
    // Entries the balances do not hold yet: the month waits for its reprocessing, and says so.
    for (const TListaMeses* lista : {&r.Geracao.Gerados99989, &r.Geracao.Gerados99988})
      for (const QString& mm : *lista)
        if (AdicionaMesLista(r.Reprocessar, mm.toInt()))
          MarcaMesReprocessar(empresa, ano, mm.toInt());
  }
  escopo.End();
  return r;
}
