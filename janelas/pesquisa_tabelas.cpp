// The description of each table search and the routines the windows call.
#include <QHash>

#include "core/estruturas.h"
#include "janelas/pesquisa.h"

namespace {

using D = TDescricaoPesquisa;
const QList<bool> Z{true};  // one key, zero-filled

const QHash<QString, D>& Descricoes() {
  static const QHash<QString, D> d = {
      {"PesquisaCidades",
       {"GECD",
        {"CODIGO", "NOME", "UF"},
        {"Código", "Nome", "Estado"},
        {{"Código", "GECDA", {"CODIGO"}, {"Código"}, Z},
         {"Nome+UF", "GECDB", {"NOME", "UF"}, {"Cidade :", "Estado :"}, {}}}}},
      {"PesquisaUsuarios",
       {"CTUS",
        {"CODIGO", "NOME", "USUARIO"},
        {"Código", "Nome", "Usuário"},
        {{"Código", "CTUSA", {"CODIGO"}, {"Código"}, Z},
         {"Nome", "CTUSB", {"NOME"}, {"Nome :"}, {}}}}},
      {"PesquisaContasSPED",
       {"CTSD",
        {"CODIGO", "DESCRICAO", "TIPO", "DATAINIVAL", "DATAFIMVAL"},
        {"Código", "Descrição", "tipo", "Início Validade", "Fim Validade"},
        {{"Código", "CTSDA", {"CODIGO"}, {"Código"}, Z},
         {"Descrição", "CTSDB", {"DESCRICAO"}, {"Descrição"}, {}}}}},
      {"PesquisaPerfis",
       {"CTPF",
        {"CODIGO", "NOME"},
        {"Código", "Descrição"},
        {{"Código", "CTPFA", {"CODIGO"}, {"Código"}, Z},
         {"Descrição", "CTPFB", {"NOME"}, {"Descrição :"}, {}}}}},
      {"PesquisaResponsaveis",
       {"GESR",
        {"CODIGO", "NOME"},
        {"Código", "Nome"},
        {{"Código", "GESRA", {"CODIGO"}, {"Código : "}, Z},
         {"Nome", "GESRB", {"NOME"}, {"Nome : "}, {}}}}},
      {"PesquisaCNAE",
       {"GECN",
        {"CODIGO", "NOME"},
        {"Código", "Nome"},
        {{"Código", "GECNA", {"CODIGO"}, {"Código : "}, Z},
         {"Nome", "GECNB", {"NOME"}, {"Nome : "}, {}}}}},
      {"PesquisaHistoricos",
       {"CGHP",
        {"CODIGO", "NOME"},
        {"Código", "Nome"},
        {{"Código", "CGHPA", {"CODIGO"}, {"Código : "}, Z, {TTipoCodigo::Historico}},
         {"Nome", "CGHPB", {"NOME"}, {"Nome : "}, {}}}}},
      {"PesquisaHistoricosDLPA",
       {"CGHL",
        {"CODIGO", "descricao", "codgrupo"},
        {"Código", "Nome", "Grupo"},
        {{"Código", "CGHLA", {"CODIGO"}, {"Código : "}, Z}}}},
      {"PesquisaLancPadrao",
       {"CGLP",
        {"GRUPO", "DEBITO"},
        {"Grupo", "Nome"},
        {{"Código", "CGLPA", {"CODIGO"}, {"Código : "}, Z}}}},
      {"PesquisaLancPadrao+",
       {"CGLP",
        {"CODIGO", "DEBITO", "CREDITO", "HISTORICO"},
        {"Código", "Conta Débito", "Conta Crédito", "Histórico"},
        {{"Código", "CGLPA", {"CODIGO"}, {"Código : "}, Z}}}},
      {"PesquisaLancamentos",
       {"CGLA",
        {"lanc", "doc", "data", "deb", "cred", "valor"},
        {"Lanc.", "Doc.", "Data", "Debito", "Credito", "Valor"},
        {{"Número Lanç.", "CGLAA", {"LANC"}, {"Lanc. : "}, {}}}}},
      {"PesquisaEmpresas",
       {"GECE",
        {"CODIGO", "NOME"},
        {"Código", "Nome"},
        {{"Código", "GECEA", {"CODIGO"}, {"Código"}, Z, {TTipoCodigo::Empresa}},
         {"Nome", "GECEB", {"NOME"}, {"Nome :"}, {}}}}},
      {"PesquisaPlanoContas",
       {"CGPC",
        {"CODIGO", "NOME", "ACESSO", "Auxiliar"},
        {"Código", "Nome", "Acesso", "Auxiliar"},
        {{"Código", "CGPCA", {"CODIGO"}, {"Código : "}, {}},
         {"Nome", "CGPCB", {"NOME"}, {"Nome : "}, {}},
         {"Acesso+Auxiliar",
          "CGPCC",
          {"ACESSO", "AUXILIAR"},
          {"Acesso  :", "Auxiliar:"},
          {true, true},
          {TTipoCodigo::Acesso, TTipoCodigo::Auxiliar}}}}},
      {"PesquisaLalurLancB",
       {"LALB",
        {"CODIGO", "DATA", "SEQUENCIA", "MESCORRECA", "BASECOR", "COEFICIENT", "VRDEBITO",
         "VRCREDITO", "SALDO"},
        {"Código", "Data", "Sequência", "Mês Correção", "Base Correção", "Coeficiente",
         "Vlr. Débito", "Vlr. Crédito", "Saldo"},
        {{"Codigo",
          "LALBA",
          {"CODIGO", "DATA", "SEQUENCIA"},
          {"Código  :", "Data:", "Lanc.:"},
          {true, false, true}}}}},
      {"PesquisaLalurPlano",
       {"LAPL",
        {"CODIGO", "NOME", "DESATIVAR", "CONTA"},
        {"Código", "Nome", "Inativação", "Conta Contábil"},
        {{"Código", "LAPLA", {"CODIGO"}, {"Código : "}, {}},
         {"Nome", "LAPLB", {"NOME"}, {"Nome : "}, {}}}}},
      {"PesquisaLalurParteA",
       {"LALA",
        {"CODIGO", "CTALALUR", "DATA", "VALOR", "HISTORICO"},
        {"Código", "Conta", "Data", "Valor", "Histórico"},
        {{"Código", "LALAA", {"CODIGO"}, {"Código : "}, {}},
         {"Conta", "LALAB", {"CTALALUR"}, {"Conta : "}, {}}}}},
      {"PesquisaLalurParteB",
       {"LALI",
        {"CODIGO", "NOME", "DATA"},
        {"Código", "Nome", "Data"},
        {{"Código", "LALIA", {"CODIGO"}, {"Código : "}, {}},
         {"Nome", "LALIB", {"NOME"}, {"Nome : "}, {}}}}},
      {"PesquisaCentroCusto",
       {"CGCC",
        {"CODIGO", "NOME"},
        {"Código", "Nome"},
        // Typed short, as every field of a cost centre takes it: "5" is 0005.
        {{"Código", "CGCCA", {"CODIGO"}, {"Código : "}, Z, {TTipoCodigo::CentroCusto}},
         {"Nome", "CGCCB", {"NOME"}, {"Nome : "}, {}}}}},
      {"PesquisaDREMod2",
       {"CGDR",
        {"GRUPO", "TIPO", "ITEM", "DESCR"},
        {"Grupo", "Tipo", "Item", "Descrição"},
        {{"Grupo", "CGDRA", {"GRUPO", "TIPO", "ITEM"}, {"Grupo : ", "Tipo : ", "Item : "}, {}}}}},
      {"PesquisaDLPA",
       {"CGDL",
        {"CODIGO", "DESCRICAO"},
        {"Código", "Descricao"},
        {{"Código", "CGDLA", {"CODIGO"}, {"Código : "}, Z}}}},
      {"PesquisaIndices",
       {"CGMI",
        {"CODIGO", "NOME", "SIGLA"},
        {"Código", "Nome Moeda/Indice", "Sigla"},
        {{"Código", "CGMIA", {"CODIGO"}, {"Código : "}, Z}}}},
      {"PesquisaValoresIndices",
       {"CGMV",
        {"DATA", "VALOR"},
        {"Data", "Valor"},
        {{"Data", "CGMVB", {"DATA"}, {"Data : "}, {}}}}},
  };
  return d;
}

void PesquisaAbre(const char* rotina, const QStringList& lugar, const TAlvos& alvos,
          const QStringList& campos, const QString& filtro, bool enter, bool lancamentos = false,
          TDataSet* dados = nullptr) {
  const D* d = DescricaoPesquisa(QString::fromLatin1(rotina), lancamentos);
  QStringList tabela{d->arquivo};
  tabela << lugar;
  AbrePesquisa(tabela, d->camposGrade, d->titulosGrade, d->opcoes, campos, alvos, filtro, enter,
               dados);
}

}  // namespace

const TDescricaoPesquisa* DescricaoPesquisa(const QString& rotina, bool lancamentos) {
  const QString chave = rotina == QLatin1String("PesquisaLancPadrao") && lancamentos
                            ? rotina + QLatin1Char('+')
                            : rotina;
  auto it = Descricoes().constFind(chave);
  return it == Descricoes().cend() ? nullptr : &it.value();
}

void PesquisaCidades(const TAlvos& a, const QStringList& c, bool enter) {
  PesquisaAbre("PesquisaCidades", {}, a, c, {}, enter);
}
void PesquisaUsuarios(const TAlvos& a, const QStringList& c, bool enter) {
  PesquisaAbre("PesquisaUsuarios", {}, a, c, {}, enter);
}
void PesquisaContasSPED(const TAlvos& a, const QStringList& c, const QString& filtro, bool enter) {
  PesquisaAbre("PesquisaContasSPED", {}, a, c, filtro, enter);
}
void PesquisaPerfis(const TAlvos& a, const QStringList& c, bool enter) {
  PesquisaAbre("PesquisaPerfis", {}, a, c, {}, enter);
}
void PesquisaResponsaveis(const TAlvos& a, const QStringList& c, const QString& filtro) {
  PesquisaAbre("PesquisaResponsaveis", {}, a, c, filtro, true);
}
void PesquisaCNAE(const TAlvos& a, const QStringList& c) {
  PesquisaAbre("PesquisaCNAE", {}, a, c, {}, true);
}
void PesquisaHistoricos(const TAlvos& a, const QStringList& c, const QString& empresa) {
  PesquisaAbre("PesquisaHistoricos", {empresa}, a, c, {}, true);
}
void PesquisaHistoricosDLPA(const TAlvos& a, const QStringList& c) {
  PesquisaAbre("PesquisaHistoricosDLPA", {}, a, c, {}, true);
}
void PesquisaLancPadrao(const TAlvos& a, const QStringList& c, const QString& filtro,
                        bool lancamentos, TDataSet* dados) {
  PesquisaAbre("PesquisaLancPadrao", {}, a, c, filtro, true, lancamentos, dados);
}
void PesquisaLancamentos(const TAlvos& a, const QStringList& c, const QString& empresa,
                         const QString& ano, const QString& mes) {
  PesquisaAbre("PesquisaLancamentos", {empresa, ano, mes}, a, c, {}, true);
}
void PesquisaEmpresas(const TAlvos& a, const QStringList& c, const QString& filtro) {
  PesquisaAbre("PesquisaEmpresas", {}, a, c, filtro, true);
}
void PesquisaPlanoContas(const TAlvos& a, const QStringList& c, const QString& empresa,
                         const QString& ano, const QString& filtro, bool enter) {
  PesquisaAbre("PesquisaPlanoContas", {empresa, ano}, a, c, filtro, enter);
}
void PesquisaLalurLancB(const TAlvos& a, const QStringList& c, const QString& empresa,
                        const QString& ano, const QString& filtro, bool enter) {
  PesquisaAbre("PesquisaLalurLancB", {empresa, ano}, a, c, filtro, enter);
}
void PesquisaLalurPlano(const TAlvos& a, const QStringList& c, const QString& empresa,
                        const QString& ano, const QString& filtro, bool enter) {
  PesquisaAbre("PesquisaLalurPlano", {empresa, ano}, a, c, filtro, enter);
}
void PesquisaLalurParteA(const TAlvos& a, const QStringList& c, const QString& empresa,
                         const QString& ano, const QString& filtro, bool enter) {
  PesquisaAbre("PesquisaLalurParteA", {empresa, ano}, a, c, filtro, enter);
}
void PesquisaLalurParteB(const TAlvos& a, const QStringList& c, const QString& empresa,
                         const QString& ano, const QString& filtro, bool enter) {
  PesquisaAbre("PesquisaLalurParteB", {empresa, ano}, a, c, filtro, enter);
}
void PesquisaCentroCusto(const TAlvos& a, const QStringList& c, const QString& empresa,
                         const QString& ano) {
  PesquisaAbre("PesquisaCentroCusto", {empresa, ano}, a, c, {}, true);
}
void PesquisaDREMod2(const TAlvos& a, const QStringList& c, const QString& empresa) {
  PesquisaAbre("PesquisaDREMod2", {empresa}, a, c, {}, true);
}
void PesquisaDLPA(const TAlvos& a, const QStringList& c) {
  PesquisaAbre("PesquisaDLPA", {}, a, c, {}, true);
}
void PesquisaIndices(const TAlvos& a, const QStringList& c) {
  PesquisaAbre("PesquisaIndices", {}, a, c, {}, true);
}
void PesquisaValoresIndices(const TAlvos& a, const QStringList& c, const QString& filtro) {
  PesquisaAbre("PesquisaValoresIndices", {}, a, c, filtro, true);
}
