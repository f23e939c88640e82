// An account in use stays in the chart: balances, entries, shares and lists all refer to it by
// its code, and a deleted account would leave them pointing at nothing.
#include <QFileInfo>

#include "core/zrtable.h"
#include "registers/plano.h"
#include "registers/plano_interno.h"

namespace {

QString PlanoExclusaoCampo(TZrTable& t, const QString& nome) {
  return t.FieldByName(nome)->AsString().trimmed();
}

// A row of the table whose first key field (on the tag) equals the code.
bool TemLinha(const TContextoPlano& c, const QString& arquivo, const QString& mes,
              const QString& indice, const QString& campo, const QString& codigo) {
  TZrTable t;
  if (!AbreSeExiste(t, arquivo, c, mes)) return false;
  t.SetIndexName(indice);
  LocalizaProximo(t, {codigo});
  return !t.Eof() && PlanoExclusaoCampo(t, campo) == codigo;
}

QString Mes(int m) {
  return QString::number(m).rightJustified(2, QLatin1Char('0'));
}

}  // namespace

QString MotivoNaoExcluirConta(const QString& codigoDado, const QString& nome,
                              const TContextoPlano& c, TZrTable& plano) {
  const QString codigo = codigoDado.trimmed();
  if (TemLinha(c, QStringLiteral("CGSC"), {}, QStringLiteral("CGSCA"), QStringLiteral("CONTAS"),
               codigo))
    return QStringLiteral("Existe saldo nesta conta e ela não pode ser deletada.");

  {
    // The next account in code order that begins with the account's own levels is below it.
    TPosicaoTabela volta(plano);
    const QString prefixo = c.ZerosDireita ? c.Prefixo(codigo) : codigo;
    plano.SetIndexName(QStringLiteral("CGPCA"));
    LocalizaProximo(plano, {prefixo});
    for (; !plano.Eof(); plano.Next()) {
      const QString outro = PlanoExclusaoCampo(plano, QStringLiteral("CODIGO"));
      if (!outro.startsWith(prefixo)) break;
      if (outro != codigo)
        return QStringLiteral("A conta ") + c.Formata(codigo) + QStringLiteral(" - ") +
               nome.trimmed() +
               QStringLiteral(
                   " não poderá ser excluída pois existem subcontas pertencentes a ela. "
                   "Para excluí-la, apague antes todas as suas contas inferiores.");
    }
  }

  if (TemLinha(c, QStringLiteral("CGRC"), {}, QStringLiteral("CGRCB"), QStringLiteral("CONTA"),
               codigo))
    return QStringLiteral(
        "Existem centros de custo associados a esta conta e ela não pode ser excluída.");
  if (TemLinha(c, QStringLiteral("CGCX"), {}, QStringLiteral("CGCXA"), QStringLiteral("CONTA"),
               codigo))
    return QStringLiteral("Esta conta pertence ao Livro Caixa e não pode ser excluída.");
  if (TemLinha(c, QStringLiteral("CGDX"), {}, QStringLiteral("CGDXA"), QStringLiteral("CONTA"),
               codigo))
    return QStringLiteral("Esta conta pertence à D.L.P.A. e não pode ser excluída.");
  for (int m = 1; m <= 12; ++m) {
    const QString mes = Mes(m);
    if (TemLinha(c, QStringLiteral("CGLA"), mes, QStringLiteral("CGLAH"), QStringLiteral("DEB"),
                 codigo) ||
        TemLinha(c, QStringLiteral("CGLA"), mes, QStringLiteral("CGLAI"), QStringLiteral("CRED"),
                 codigo))
      return QStringLiteral("Existem lançamentos nesta conta no mês ") + mes +
             QStringLiteral(" e ela não pode ser excluída.");
  }
  return {};
}
