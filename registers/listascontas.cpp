#include "registers/listascontas.h"

#include "core/zrtable.h"
#include "platform/dbe/syncscope.h"
#include "registers/plano.h"
#include "registers/plano_interno.h"

namespace {

QString ListascontasCampo(TZrTable& t, const char* nome) {
  return t.FieldByName(QLatin1String(nome))->AsString().trimmed();
}

bool NaLista(TZrTable& lista, const QString& conta) {
  return LocalizaNoIndice(lista, lista.ZRArquivo() + QLatin1Char('A'), {conta});
}

}  // namespace

TAdicaoLista ContasParaAdicionar(TZrTable& plano, TZrTable& lista, const QString& codigoDado,
                                 bool dlpa, const TContextoPlano& c) {
  const QString codigo = codigoDado.trimmed();
  if (codigo.isEmpty())
    return {QStringLiteral("Digite uma conta para adicioná-la à lista."),
            QStringLiteral("Atenção!"),
            {}};
  if (!LocalizaNoIndice(plano, QStringLiteral("CGPCA"), {codigo}))
    return {QStringLiteral("Conta não foi encontrada no Plano de Contas."),
            QStringLiteral("Atenção !"),
            {}};
  if (NaLista(lista, codigo))
    return {dlpa ? QStringLiteral("Conta já está associada à DLPA.")
                 : QStringLiteral("Conta já está associada ao Livro Caixa."),
            QStringLiteral("Atenção !"),
            {}};
  if (ListascontasCampo(plano, "TIPO") == QLatin1String("A")) return {{}, {}, {codigo}};
  // Only the accounts below the synthetic one: the analytic account that follows a synthetic
  // account without sub-accounts belongs to another branch.
  const QString prefixo = c.ZerosDireita ? c.Prefixo(codigo) : codigo;
  const auto abaixo = [&] {
    return !plano.Eof() && ListascontasCampo(plano, "TIPO") == QLatin1String("A") &&
           ListascontasCampo(plano, "CODIGO").startsWith(prefixo);
  };
  plano.Next();
  if (!abaixo())
    return {QStringLiteral("Esta conta é uma conta Sintética e não poderá ser adicionada."),
            QStringLiteral("Atenção !"),
            {}};
  TAdicaoLista r;
  r.lote = true;
  for (; abaixo(); plano.Next()) {
    const QString conta = ListascontasCampo(plano, "CODIGO");
    if (!NaLista(lista, conta)) r.contas << conta;
  }
  return r;
}

void AdicionaContas(TZrTable& lista, const QStringList& contas, const QString& lp) {
  dbe::TSyncScope escrita;  // the rows reach the disk together
  for (const QString& conta : contas) {
    lista.Append();
    lista.FieldByName(QStringLiteral("CONTA"))->SetAsString(conta);
    if (TField* f = lista.FindField(QStringLiteral("LP"))) f->SetAsString(lp);
    lista.Post();
  }
}

QString TextoLucroPrejuizo(const QString& lp) {
  if (lp.trimmed() == QLatin1String("L")) return QStringLiteral("Lucro");
  if (lp.trimmed() == QLatin1String("P")) return QStringLiteral("Prejuízo");
  return {};
}
