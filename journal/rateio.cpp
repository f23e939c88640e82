// The cost-centre shares of an account applied to an entry's value.
#include <QStringList>

#include "core/dinheiro.h"
#include "core/zrtable.h"
#include "journal/mescontabil.h"
#include "journal/postagem.h"
#include "registers/centros.h"

std::vector<TParteRateio> RateioDaConta(TMesLancamentos& mes, const QString& conta, double valor) {
  std::vector<TParteRateio> partes;
  const QString chave = conta.trimmed();
  if (chave.isEmpty() || !mes.TemRateio()) return partes;
  const TContextoMes& c = mes.Contexto();
  TZrTable cgrc;
  if (!AbreArquivo(cgrc, QStringLiteral("CGRC"), c.Empresa, c.Ano, {}, false, false, true))
    return partes;
  cgrc.SetIndexName(QStringLiteral("CGRCB"));  // CONTA+COD_CUSTO: the account's centres in order
  QStringList centros;
  std::vector<qint64> centesimos;
  cgrc.FindNearest({chave});
  for (; !cgrc.Eof(); cgrc.Next()) {
    if (cgrc.FieldByName(QStringLiteral("CONTA"))->AsString().trimmed() != chave) break;
    const TField* perc = cgrc.FieldByName(QStringLiteral("PERC"));
    centros << cgrc.FieldByName(QStringLiteral("COD_CUSTO"))->AsString().trimmed();
    centesimos.push_back(perc->IsNull() ? 0 : Centesimos(perc->AsFloat()));
  }
  const std::vector<qint64> valores = RateiaCentavos(Centavos(valor), centesimos);
  for (size_t i = 0; i < valores.size(); ++i) partes.push_back({centros[int(i)], Reais(valores[i])});
  return partes;
}
