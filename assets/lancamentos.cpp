// Posting, taking out and closed-month test of the asset documents of a month.
#include "assets/lancamentos.h"

#include <QCoreApplication>

#include "core/arquivoslivros.h"
#include "journal/tabelas.h"
#include "core/contas.h"
#include "core/documentos.h"
#include "assets/tabelas.h"
#include "core/situacaomes.h"
#include "core/zrtable.h"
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
// which posts what is left.
void ExcluiLancamentosNaoPostados(const QString& documento, const QString& empresa,
                                  const QString& ano, int mes) {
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
  } catch (...) {
    MarcaMesReprocessar(empresa, ano, mes);
  }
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
    QCoreApplication::processEvents();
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
  QCoreApplication::processEvents();
  if (!ProcessaDocumentoMes(documento, empresa, ano, progresso, 3, digitos, mes, erro)) return false;
  AdicionaMesLista(meses, mes);
  return true;
}

bool MesEncerrado(const QString& empresa, const QString& ano, int mes) {
  TZrTable cgsc;
  if (!AbreSaldos(cgsc, empresa, ano)) return false;
  cgsc.SetIndexName(QString::fromLatin1(CGSC::TagMesTipo));
  // a closing leaves rows of its kind; deleted rows keep their keys until the file is packed
  const auto existe = [&cgsc](const QString& mm, const QString& tipo) {
    if (!cgsc.FindKey({mm, tipo})) return false;
    for (; !cgsc.Eof(); cgsc.Next()) {
      if (cgsc.FieldByName(CGSC::MES)->AsString().trimmed() != mm ||
          cgsc.FieldByName(CGSC::TIPO)->AsString().trimmed() != tipo)
        return false;
      if (!cgsc.IsDeleted()) return true;
    }
    return false;
  };
  if (existe(QStringLiteral("12"), QString::fromLatin1(CGSC::TipoEncerramentoAnual))) return true;
  for (int m = qMax(mes, 1); m <= 12; ++m)
    if (existe(MesTexto(m), QString::fromLatin1(CGSC::TipoEncerramentoMensal))) return true;
  return false;
}

TResultadoLancamentoAtivo LancamentosAtivo(const QString& empresa, const QString& ano,
                                           const TDigitosGrau& digitos, const TTabelasAtivo& t,
                                           const std::vector<int>& meses, bool gera, bool posta,
                                           const TProgressoLancamentos& progresso,
                                           const std::function<void(int mes)>& encerrado) {
  TResultadoLancamentoAtivo r;
  dbe::TBatchScope escopo;
  const QString d88 = QString::fromLatin1(DocAtivoBaixas);
  const QString d89 = QString::fromLatin1(DocAtivoDepreciacao);
  for (const int mes : meses) {
    Mostra(progresso, QString());
    if (MesEncerrado(empresa, ano, mes)) {
      if (encerrado) encerrado(mes);
      continue;
    }
    if (progresso.Mes) progresso.Mes(NomeMesAtivo(mes));
    // each document is taken out whole or not at all; a month whose take-out failed keeps
    // its posted documents and is not generated again
    QString erro;
    if (!DesatualizaDocumento(d88, empresa, ano, progresso, r.Meses99988, digitos, mes, &erro) ||
        !DesatualizaDocumento(d89, empresa, ano, progresso, r.Meses99989, digitos, mes, &erro))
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
  }
  escopo.End();
  return r;
}
