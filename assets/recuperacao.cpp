#include "assets/recuperacao.h"

#include <QDate>
#include <QStringList>
#include <QtGlobal>
#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

#include "assets/depreciacao.h"
#include "assets/lancamentos.h"
#include "assets/tabelas.h"
#include "core/assinatura.h"
#include "core/excecoes.h"
#include "core/recuperacao.h"
#include "core/zrtable.h"
#include "platform/dbe/syncscope.h"

namespace {

QString ListaDatas(const std::vector<QDate>& datas) {
  QStringList nomes;
  for (const QDate& d : datas)
    nomes << QStringLiteral("%1 (%2)").arg(NomeMesAtivo(d.month()),
                                            d.toString(QStringLiteral("dd/MM/yyyy")));
  if (nomes.size() < 2) return nomes.join(QString());
  const QString ultimo = nomes.takeLast();
  return nomes.join(QStringLiteral(", ")) + QStringLiteral(" e ") + ultimo;
}

// Runs the months again in date order, in one batch that names them as the first run did.
void Refaz(const QString& empresa, const QString& ano, bool calcula,
           const std::vector<QDate>& datas) {
  TZrTable cgcf, saldos, plano, baixas, lucro, bens;
  if (!AbreArquivo(cgcf, QStringLiteral("CGCF"), empresa, ano, {}, false, false, true) ||
      !AbreSaldosBens(saldos, empresa, ano) ||
      !AbreArquivo(plano, QStringLiteral("CGPC"), empresa, ano, {}, false, false, true) ||
      !AbreBaixasBens(baixas, empresa, ano) || !AbreLancamentosBaixa(lucro, empresa, ano) ||
      !AbreBens(bens, empresa, ano))
    throw std::runtime_error("as tabelas do ativo não puderam ser abertas");
  QStringList meses89, meses88;
  TTrabalhoAtivo t =
      TTrabalhoAtivo::Sobre(&bens, &saldos, &baixas, &lucro, &cgcf, &plano, &meses89, &meses88);
  dbe::TBatchScope escopo;
  for (const QDate& data : datas) {
    if (calcula) {
      // An asset's row found written again brings the rows after it up to date.
      CalculaDepreciacao(t, ValorUFIR(data), data);
      continue;
    }
    ExcluiDepreciacao(t, ValorUFIR(data), data);
    ExcluiDepreciacaoSemBem(t, data);
    // An asset whose row the dead run removed before the rows after it were brought up to
    // date is passed over by the removal (it has no row left): every chain is, from the month.
    bens.SetIndexName(QString::fromLatin1(CGAC::TagChave));
    for (bens.First(); !bens.Eof(); bens.Next())
      RecalculaCadeiaBem(t, bens, QDate(data.year(), data.month(), 1), QString(), QString());
  }
  escopo.End();
}

bool RecuperaAtivo(const QString& pasta, const QStringList& nomes) {
  std::vector<QDate> calculos, exclusoes;
  for (const QString& p : PalavrasOperacao(nomes, QStringLiteral("ATIVO"))) {
    const QStringList w = p.split(QLatin1Char(' '));
    const QDate data = w.size() == 4 ? QDate::fromString(w[3], Qt::ISODate) : QDate();
    if (w.size() != 4 || w[1] != QLatin1String("DEPRECIACAO") || !data.isValid()) {
      qWarning("unknown asset operation left under way in %s: %s", qUtf8Printable(pasta),
               qUtf8Printable(p));
      continue;
    }
    if (w[2] == QLatin1String("CALCULO")) calculos.push_back(data);
    else if (w[2] == QLatin1String("EXCLUSAO")) exclusoes.push_back(data);
  }
  if (calculos.empty() && exclusoes.empty()) return true;
  QString empresa, ano;
  if (!EmpresaAnoDaPasta(pasta, empresa, ano)) return false;
  bool tudo = true;
  for (const bool calcula : {false, true}) {
    std::vector<QDate>& datas = calcula ? calculos : exclusoes;
    if (datas.empty()) continue;
    std::sort(datas.begin(), datas.end());
    datas.erase(std::unique(datas.begin(), datas.end()), datas.end());
    QString texto =
        (calcula ? QStringLiteral("O cálculo da depreciação de %1 de outra estação na empresa "
                                  "%2, exercício %3, foi interrompido antes de terminar.")
                 : QStringLiteral("A exclusão da depreciação de %1 de outra estação na empresa "
                                  "%2, exercício %3, foi interrompida antes de terminar."))
            .arg(ListaDatas(datas), empresa, ano);
    try {
      Refaz(empresa, ano, calcula, datas);
      texto += calcula ? QStringLiteral("\rA depreciação foi calculada de novo para todos os bens.")
                       : QStringLiteral("\rA depreciação foi excluída de novo de todos os bens.");
      AvisaRecuperacao(texto, false);
    } catch (const std::exception& e) {
      // The record stays: the next open runs it again, and tells again until it is done.
      tudo = false;
      texto += QStringLiteral("\rNão foi possível refazê-%1 agora (%2): %3 a depreciação de %4 "
                              "novamente antes de emitir relatórios do ativo ou fazer os seus "
                              "lançamentos contábeis.")
                   .arg(calcula ? QStringLiteral("lo") : QStringLiteral("la"), MensagemParaUsuario(e),
                        calcula ? QStringLiteral("calcule") : QStringLiteral("exclua"),
                        ListaDatas(datas));
      AvisaRecuperacao(texto, true);
    }
  }
  return tudo;
}

}  // namespace

void InstalaRecuperacaoAtivo() {
  RegistraParteRecuperacao(&RecuperaAtivo);
}
