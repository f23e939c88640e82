#include "registers/planolistagens.h"

#include <algorithm>

#include "core/dmmain.h"
#include "core/zrtable.h"
#include "registers/centros.h"
#include "registers/plano.h"
#include "registers/plano_interno.h"
#include "registers/planorel.h"

namespace {

QString PlanolistagensCampo(TZrTable& t, const char* nome) {
  return t.FieldByName(QLatin1String(nome))->AsString().trimmed();
}

QStringList CabecalhoEmpresa(const TContextoPlano& c) {
  return {QStringLiteral("EMPRESA: ") + c.Empresa + QStringLiteral(" - ") + c.NomeEmpresa,
          TZrEmpresa().LinhaDocumentos(c.Empresa, true, true, true)};
}

// The shares of an account: centre, name and percentage.
QStringList Participacoes(TZrTable& cgrc, TZrTable& cgcc, const QString& conta) {
  QStringList linhas;
  for (const QString& l : LinhasDaConta(cgrc, cgcc, conta)) {
    const TLinhaAssociacao a = LeLinhaAssociacao(l);
    const QString nome = l.section(QStringLiteral(" - "), 1, -2);
    linhas << a.codigo + QStringLiteral("  ") + nome.leftJustified(32, QLatin1Char(' ')) +
                  TextoPercentual(a.perc) + QStringLiteral("%");
  }
  return linhas;
}

}  // namespace

std::shared_ptr<TListagem> ListagemPlanoGeral(const TContextoPlano& c, TZrTable& plano,
                                              TZrTable* cgrc, TZrTable* cgcc,
                                              const TOpcoesPlanoRel& o) {
  auto l = std::make_shared<TListagem>();
  l->titulo = QStringLiteral("PLANO DE CONTAS");
  l->esquerda = QStringLiteral("DATA: ") + o.data.toString(QStringLiteral("dd/MM/yyyy"));
  l->rotuloPagina = QStringLiteral("FOLHA: ");
  l->paginaInicial = o.paginaInicial;
  l->cabecalho = CabecalhoEmpresa(c);
  l->colunas = {{QStringLiteral("CONTA"), 24},
                {QStringLiteral("COD. RED."), 9},
                {QStringLiteral("GRAU"), 4},
                {QStringLiteral("TIPO"), 4},
                {QStringLiteral("DESCRICAO"), 40}};
  if (o.sped) l->colunas.push_back({QStringLiteral("CONTA SPED"), 20});
  TPosicaoTabela volta(plano);
  plano.SetIndexName(QStringLiteral("CGPCA"));
  LocalizaProximo(plano, {o.contaInicial});
  for (; !plano.Eof(); plano.Next()) {
    const QString codigo = PlanolistagensCampo(plano, "CODIGO");
    if (!o.contaFinal.isEmpty() && codigo > o.contaFinal) break;
    const QStringList sub = cgrc && cgcc ? Participacoes(*cgrc, *cgcc, codigo) : QStringList();
    if (o.somenteComCentros && sub.isEmpty()) continue;
    const QString acesso = PlanolistagensCampo(plano, "ACESSO"),
                  aux = PlanolistagensCampo(plano, "AUXILIAR");
    const int grau = c.Grau(codigo);
    const QString tipo = PlanolistagensCampo(plano, "TIPO");
    TLinhaListagem linha;
    linha.textos = {
        c.Formata(codigo), aux.isEmpty() ? acesso : acesso + QLatin1Char('.') + aux,
        QString::number(grau), tipo,
        IndentaConta(PlanolistagensCampo(plano, "NOME"), codigo, c.NumGraus, c.Digitos)};
    if (o.sped) linha.textos << PlanolistagensCampo(plano, "CONTA_SPED");
    linha.branco = o.saltoPorGrupo ? tipo == QLatin1String("S") : grau == 1;
    if (o.somenteComCentros) linha.sub = sub;
    l->linhas.push_back(linha);
  }
  return l;
}

QString VerificaContaAuxiliar(const TContextoPlano& c, TZrTable& plano, const QString& codigo) {
  if (codigo.trimmed().isEmpty()) return QStringLiteral("Nenhuma conta foi informada.");
  TPosicaoTabela volta(plano);
  if (!LocalizaNoIndice(plano, QStringLiteral("CGPCA"), {codigo.trimmed()}))
    return QStringLiteral("Conta informada não existe no plano de contas.");
  if (c.Grau(codigo) + 1 != c.NumGraus)
    return QStringLiteral(
        "Conta informada não é uma conta de penultimo grau. Relatório não "
        "poderá ser impresso.");
  return {};
}

std::shared_ptr<TListagem> ListagemPlanoAuxiliar(const TContextoPlano& c, TZrTable& plano,
                                                 const QString& codigoDado, bool porNome) {
  const QString t = codigoDado.trimmed();
  const int w = c.Digitos[c.NumGraus];
  const QString frente = c.ZerosDireita ? t.left(t.size() - w) : t;
  auto l = std::make_shared<TListagem>();
  QString nomeConta;
  struct Conta {
    QString codigo, nome, acesso, aux, tipo;
  };
  std::vector<Conta> contas;
  {
    TPosicaoTabela volta(plano);
    if (LocalizaNoIndice(plano, QStringLiteral("CGPCA"), {t}))
      nomeConta = PlanolistagensCampo(plano, "NOME");
    LocalizaProximo(plano, {frente});
    for (; !plano.Eof(); plano.Next()) {
      const QString codigo = PlanolistagensCampo(plano, "CODIGO");
      if (!codigo.startsWith(frente)) break;
      if (codigo == t) continue;
      contas.push_back(
          {codigo, PlanolistagensCampo(plano, "NOME"), PlanolistagensCampo(plano, "ACESSO"),
           PlanolistagensCampo(plano, "AUXILIAR"), PlanolistagensCampo(plano, "TIPO")});
    }
  }
  if (porNome)
    std::stable_sort(contas.begin(), contas.end(),
                     [](const Conta& a, const Conta& b) { return a.nome < b.nome; });
  l->titulo = QStringLiteral("PLANO AUXILIAR DA CONTA : ") + c.Formata(t) + QStringLiteral(" - ") +
              nomeConta;
  l->esquerda = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
  l->rotuloPagina = QStringLiteral("FOLHA: ");
  l->cabecalho =
      QStringList{QStringLiteral("CLASSIFICACAO : ") +
                  (porNome ? QStringLiteral("NOME DA CONTA") : QStringLiteral("CODIGO DA CONTA"))} +
      CabecalhoEmpresa(c);
  l->colunas = {{QStringLiteral("CONTA"), 24},
                {QStringLiteral("COD. RED."), 9},
                {QStringLiteral("TIPO"), 9},
                {QStringLiteral("DESCRICAO"), 40}};
  for (const Conta& k : contas) {
    const QString reduzido =
        k.acesso.isEmpty()
            ? QString()
            : k.acesso + QLatin1Char('.') + (k.aux.isEmpty() ? QStringLiteral("00000") : k.aux);
    l->linhas.push_back(
        {{c.Formata(k.codigo), reduzido,
          k.tipo == QLatin1String("A") ? QStringLiteral("ANALITICA") : QStringLiteral("SINTETICA"),
          k.nome},
         false,
         {}});
  }
  return l;
}
