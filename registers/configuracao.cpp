// Storing the chart configuration and importing a standard chart.
#include "registers/configuracao.h"

#include <algorithm>
#include <exception>

#include "core/contas.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "platform/db/field.h"
#include "platform/dbe/syncscope.h"

namespace {

QString ConfiguracaoTexto(TDataSet& t, const QString& nome) {
  TField* f = t.FindField(nome);
  return f && !f->IsNull() ? f->AsString().trimmed() : QString();
}

bool AbrePlano(TZrTable& t, const QString& empresa, const QString& ano) {
  return AbreArquivo(t, QStringLiteral("CGPC"), empresa, ano, QString(), false, false, true);
}

}  // namespace

QString TPlanoPadrao::Item() const {
  return Codigo + QStringLiteral(" - ") + Nome;
}

TConfigPlano EstruturaPlanoPadrao(TDataSet& cggp) {
  TConfigPlano c;
  const int graus = ConfiguracaoTexto(cggp, QStringLiteral("NUM_GRAUS")).toInt();
  c.NumGraus = graus > 0 ? graus : kMinGrausPlano;
  c.Digitos[1] = c.Digitos[2] = 1;
  const int padrao[6] = {0, 0, 0, 1, 2, 5};  // empty levels 3, 4 and 5
  for (int i = 3; i <= kMaxGrausConta; ++i) {
    const int d = ConfiguracaoTexto(cggp, QStringLiteral("DIG_G") + QString::number(i)).toInt();
    c.Digitos[i] = d > 0 ? d : (i <= 5 ? padrao[i] : 0);
  }
  c.ZerosDireita = LeZerosDireita(ConfiguracaoTexto(cggp, QStringLiteral("ZEROSDIR")));
  c.ZeroEGrau = LeZeroEGrau(ConfiguracaoTexto(cggp, QStringLiteral("ZEROEGRAU")));
  c.PontoNoGrau = LePontoNoGrau(ConfiguracaoTexto(cggp, QStringLiteral("PTONOGRAU")));
  for (int i = 1; i <= 9; ++i) {
    c.Grupos[i] = ConfiguracaoTexto(cggp, QStringLiteral("CODGRP") + QString::number(i));
    if (c.Grupos[i].isEmpty()) c.Grupos[i] = QStringLiteral("0");
  }
  c.PlanoGeral = ConfiguracaoTexto(cggp, QStringLiteral("CODIGO"));
  return c;
}

std::vector<TPlanoPadrao> LePlanosPadrao() {
  std::vector<TPlanoPadrao> planos;
  TZrTable t;
  if (!AbreArquivo(t, QStringLiteral("CGGP"), QString(), QString(), QString(), false, false,
                   true))
    return planos;
  for (t.First(); !t.Eof(); t.Next())
    planos.push_back({ConfiguracaoTexto(t, QStringLiteral("CODIGO")),
                      ConfiguracaoTexto(t, QStringLiteral("NOME")), EstruturaPlanoPadrao(t)});
  std::sort(planos.begin(), planos.end(),
            [](const TPlanoPadrao& a, const TPlanoPadrao& b) { return a.Codigo < b.Codigo; });
  return planos;
}

QString TextoPlanoNaoCadastrado() {
  return QStringLiteral(
      "O PLANO DE CONTAS AINDA NÃO FOI CADASTRADO.\rESTA CONFIGURAÇÃO NÃO PODE SER DEFINIDA!");
}

bool PlanoTemContas(const QString& empresa, const QString& ano) {
  TZrTable t;
  return AbrePlano(t, empresa, ano) && !t.IsEmpty();
}

QString VerificaContasChaves(const TConfigPlano& c, const QString& empresa, const QString& ano) {
  const struct {
    const QString* conta;
    const char* nome;
  } chaves[] = {{&c.CtLucroVenda, "Lucro na venda"},    {&c.CtPrejuizoVenda, "Prejuízo na venda"},
                {&c.CtCapital, "Capital"},              {&c.CtResultados, "Resultados"},
                {&c.CtPrejuizosAcum, "Prejuízos acumulados"},
                {&c.CtLucrosAcum, "Lucros acumulados"}};
  TZrTable t;
  bool aberto = false;
  for (const auto& k : chaves) {
    const QString conta = SoDigitos(*k.conta);
    if (conta.isEmpty()) continue;
    if (!aberto && (!(aberto = AbrePlano(t, empresa, ano)) || t.IsEmpty()))
      return TextoPlanoNaoCadastrado();
    if (!t.Locate(QStringLiteral("CODIGO"), conta, {}))
      return QStringLiteral("A conta chave \"%1\" (%2) não está cadastrada no Plano de Contas "
                            "desta empresa.")
          .arg(QString::fromUtf8(k.nome), conta);
  }
  return QString();
}

QString GravaConfiguracao(TConfigPlano c, const QString& empresa, const QString& ano,
                          int* pagina) {
  const auto recusa = [pagina](int p, const QString& m) {
    if (pagina) *pagina = p;
    return m;
  };
  const bool ponto = c.PontoNoGrau && c.NumGraus < kGrausSemPonto;
  QString erro = VerificaEstruturaPlano(c.Digitos, c.NumGraus, ponto);
  if (!erro.isEmpty()) return recusa(0, erro);
  erro = VerificaGruposPlano(c.Grupos);
  if (!erro.isEmpty()) return recusa(1, erro);
  erro = VerificaContasChaves(c, empresa, ano);
  if (!erro.isEmpty()) return recusa(2, erro);
  CompletaGruposPlano(c.Grupos);
  c.Codigo = empresa;
  c.Digitos[1] = c.Digitos[2] = 1;
  TZrTable t;
  if (!AbreArquivo(t, QStringLiteral("CGCF"), empresa, ano, QString(), false, false, true))
    return recusa(0, QStringLiteral("Não foi possível abrir a configuração desta empresa."));
  dbe::TSyncScope escopo;
  t.First();
  if (t.IsEmpty())
    t.Append();
  else
    t.Edit();
  GravaConfigPlano(c, t);
  t.Post();
  escopo.End();
  return QString();
}

TImportacaoPlano ImportaPlanoPadrao(const QString& plano, const QString& empresa,
                                    const QString& ano,
                                    const std::function<void(int, int)>& progresso) {
  TImportacaoPlano r;
  struct Conta {
    QString codigo, nome, tipo;
  };
  std::vector<Conta> contas;
  TZrTable modelo;
  if (!AbreArquivo(modelo, QStringLiteral("CGPG"), QString(), QString(), QString(), false, false,
                   true)) {
    r.erro = QStringLiteral("CGPG não pôde ser aberto.");
    return r;
  }
  for (modelo.First(); !modelo.Eof(); modelo.Next())
    if (ConfiguracaoTexto(modelo, QStringLiteral("CODIGO")) == plano &&
        ConfiguracaoTexto(modelo, QStringLiteral("NECESSARIO")).toUpper() == QLatin1String("O"))
      contas.push_back({ConfiguracaoTexto(modelo, QStringLiteral("CONTA")),
                        ConfiguracaoTexto(modelo, QStringLiteral("NOME")),
                        ConfiguracaoTexto(modelo, QStringLiteral("TIPO"))});
  modelo.Close();
  std::stable_sort(contas.begin(), contas.end(),
                   [](const Conta& a, const Conta& b) { return a.codigo < b.codigo; });
  TZrTable cgpc;
  if (!AbrePlano(cgpc, empresa, ano)) {
    r.erro = QStringLiteral("CGPC não pôde ser aberto.");
    return r;
  }
  // Only an empty chart is filled, so undoing means removing what this run appended.
  if (!cgpc.IsEmpty()) {
    r.erro = QStringLiteral("O plano de contas já tem contas.");
    return r;
  }
  QStringList gravadas;
  try {
    dbe::TBatchScope lote;
    for (const Conta& c : contas) {
      cgpc.Append();
      cgpc.FieldByName(QStringLiteral("CODIGO"))->SetAsString(c.codigo);
      cgpc.FieldByName(QStringLiteral("NOME"))->SetAsString(c.nome);
      cgpc.FieldByName(QStringLiteral("TIPO"))->SetAsString(c.tipo);
      cgpc.Post();
      gravadas << c.codigo;
      if (progresso) progresso(int(gravadas.size()), int(contas.size()));
    }
    lote.End();
  } catch (const std::exception& e) {
    r.erro = QString::fromUtf8(e.what());
  }
  if (r.erro.isEmpty()) {
    r.ok = true;
    r.contas = int(gravadas.size());
    return r;
  }
  try {
    dbe::TBatchScope lote;
    if (cgpc.State() == dsInsert || cgpc.State() == dsEdit) cgpc.Cancel();
    for (const QString& codigo : gravadas)
      if (cgpc.Locate(QStringLiteral("CODIGO"), codigo, {})) cgpc.Delete();
    lote.End();
  } catch (const std::exception& e) {
    r.erro += QStringLiteral("; ao desfazer: ") + QString::fromUtf8(e.what());
  }
  return r;
}
