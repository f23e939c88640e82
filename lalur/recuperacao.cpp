#include "lalur/recuperacao.h"

#include <QDate>
#include <QStringList>
#include <QtGlobal>
#include <exception>
#include <stdexcept>

#include "core/desfazer.h"
#include "core/excecoes.h"
#include "core/recuperacao.h"
#include "core/zrtable.h"
#include "lalur/diario_interno.h"
#include "lalur/tabelas.h"
#include "platform/dbe/syncscope.h"

namespace {

QString Data(const QDate& d) {
  return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// Takes the closings from d on out, in a batch named with the words the dead run left (a kill
// now is found again); with f and g valid, the part B rows as the removal takes them too.
void Apaga(const QString& empresa, const QString& ano, const QString& palavras, const QDate& d,
           const QDate& f, const QDate& g) {
  TZrTable lm, lb, li;
  const bool parteB = f.isValid() && g.isValid();
  if (!AbreLinhasLalur(lm, empresa, ano) ||
      (parteB && (!AbreLancamentosParteB(lb, empresa, ano) || !AbreContasParteB(li, empresa, ano))))
    throw std::runtime_error("as tabelas do Lalur não puderam ser abertas");
  dbe::TBatchScope escopo;
  dbe::NameOperation(lm, palavras);
  TDesfazer desfazer;
  TDiarioLalur diario(desfazer);
  ApagaLalurDesde(lm, parteB ? &lb : nullptr, parteB ? &li : nullptr, d, f, g, diario, {});
  desfazer.Confirma();
  escopo.End();
}

bool RecuperaLalur(const QString& pasta, const QStringList& nomes) {
  const auto refaz = [&pasta](const TOperacaoInterrompida& op) {
    const QStringList& w = op.w;
    const QString &empresa = op.empresa, &ano = op.ano, &palavras = op.palavras;
    const bool processa = w.size() == 3 && w[1] == QLatin1String("PROCESSAMENTO");
    const bool exclui = w.size() == 5 && w[1] == QLatin1String("EXCLUSAO");
    const QDate d = w.size() > 2 ? QDate::fromString(w[2], Qt::ISODate) : QDate();
    const QDate f = exclui ? QDate::fromString(w[3], Qt::ISODate) : QDate();
    const QDate g = exclui ? QDate::fromString(w[4], Qt::ISODate) : QDate();
    if ((!processa && !exclui) || !d.isValid() || (exclui && (!f.isValid() || !g.isValid()))) {
      qWarning("unknown LALUR operation left under way in %s: %s", qUtf8Printable(pasta),
               qUtf8Printable(palavras));
      return true;
    }
    QString texto =
        (processa ? QStringLiteral("O processamento do LALUR do encerramento de %1 de outra "
                                   "estação na empresa %2, exercício %3, foi interrompido antes "
                                   "de terminar.")
                  : QStringLiteral("A exclusão do LALUR do encerramento de %1 de outra estação "
                                   "na empresa %2, exercício %3, foi interrompida antes de "
                                   "terminar."))
            .arg(Data(d), empresa, ano);
    try {
      Apaga(empresa, ano, palavras, d, f, g);
      texto += processa
                   ? QStringLiteral("\rO LALUR desse encerramento e dos seguintes ficou como não "
                                    "emitido: processe-o de novo (Calcular Lalur) antes de "
                                    "imprimir o livro.")
                   : QStringLiteral("\rA exclusão foi concluída: o LALUR desse encerramento e dos "
                                    "seguintes ficou como não emitido.");
      AvisaRecuperacao(texto, processa);
    } catch (const std::exception& e) {
      texto += QStringLiteral("\rNão foi possível %1 agora (%2): %3 o LALUR de %4 antes de "
                              "imprimir o livro.")
                   .arg(processa ? QStringLiteral("marcá-lo como não emitido")
                                 : QStringLiteral("concluí-la"),
                        MensagemParaUsuario(e),
                        processa ? QStringLiteral("processe de novo") : QStringLiteral("exclua"),
                        Data(d));
      AvisaRecuperacao(texto, true);
      return false;  // the record stays: the next open tries again, and tells again until done
    }
    return true;
  };
  return RefazOperacoes(pasta, nomes, QStringLiteral("LALUR"), refaz);
}

}  // namespace

void InstalaRecuperacaoLalur() {
  RegistraParteRecuperacao(&RecuperaLalur);
}
