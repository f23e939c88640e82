// The chart configuration record CGCF: options, masks, checks and the record's fields.
#include "registers/configplano.h"

#include "core/funcoes.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"

namespace {

QString Texto(TDataSet& tabela, const QString& nome) {
  TField* campo = tabela.FindField(nome);
  return campo && !campo->IsNull() ? campo->AsString().trimmed() : QString();
}

void Grava(TDataSet& tabela, const QString& nome, const QString& valor) {
  if (TField* campo = tabela.FindField(nome)) campo->SetAsString(valor);
}

// The record's fields that hold a code as typed: the accounts (written as digits only) and the
// histories, each with its member.
struct TCampoCodigo {
  const char* campo;
  QString TConfigPlano::*membro;
};
constexpr TCampoCodigo kContasConfig[] = {
    {"CT_LUC_VDA", &TConfigPlano::CtLucroVenda},    {"CT_PRE_VDA", &TConfigPlano::CtPrejuizoVenda},
    {"CT_CAPITAL", &TConfigPlano::CtCapital},       {"CT_RES_PER", &TConfigPlano::CtResultados},
    {"CT_PRE_ACU", &TConfigPlano::CtPrejuizosAcum}, {"CT_LUC_ACU", &TConfigPlano::CtLucrosAcum},
};
constexpr TCampoCodigo kHistoricosConfig[] = {
    {"HISTDEPREA", &TConfigPlano::HistDepreciacao}, {"HISTBXBEM", &TConfigPlano::HistBaixaBem},
    {"HISTBXDEP", &TConfigPlano::HistBaixaDeprec},  {"HISTVENDA", &TConfigPlano::HistVenda},
    {"HISTENC", &TConfigPlano::HistEncerramento},
};

}  // namespace

bool LeRateioAutomatico(const QString& racc) {
  const QString c = PrimeiraLetra(racc);
  return c != QLatin1String("M") && c != QLatin1String("N");
}

QString MascaraPreview(const TDigitosGrau& digitos, int numGraus, bool ponto) {
  QStringList runs;
  for (int i = 1; i <= numGraus && i <= kMaxGrausConta; ++i)
    runs << QString(std::max(digitos[i], 0), QLatin1Char('0'));
  return runs.join(ponto ? QStringLiteral(".") : QString());
}

QString MascaraArmazenada(const QString& preview) {
  QString m = preview;
  m.replace(QLatin1Char('0'), QLatin1Char('9'));
  m.replace(QLatin1String("."), QLatin1String("\\."));
  return m + QStringLiteral(";0;_");
}

QString MascaraDosGraus(const TDigitosGrau& digitos, int numGraus, bool ponto) {
  return MascaraArmazenada(MascaraPreview(digitos, numGraus, ponto && numGraus < kGrausSemPonto));
}

int DigitosMascara(const QString& mascara) {
  int n = 0;
  for (QChar c : mascara.section(QLatin1Char(';'), 0, 0))
    if (c == QLatin1Char('9') || c == QLatin1Char('0')) ++n;
  return n;
}

QString VerificaEstruturaPlano(const TDigitosGrau& digitos, int numGraus, bool ponto) {
  const QString preview = MascaraPreview(digitos, numGraus, ponto);
  const int total = int(SoDigitos(preview).size());
  if (total > kMaxDigitosConta)
    return QStringLiteral(
               "A mascara do Plano de Contas não pode exceder à 19 digitos.\r"
               "Atualmente ela está com %1 digitos.")
        .arg(total);
  // Every level in use needs a width: a gap would shift the levels below it and make every
  // level count of the chart wrong.
  for (int i = 1; i <= numGraus && i <= kMaxGrausConta; ++i)
    if (digitos[i] <= 0)
      return QStringLiteral(
          "Mascara inválida. Complete os digitos para completar a quantidade de graus "
          "escolhida.");
  return QString();
}

QString VerificaGruposPlano(const TGruposConta& grupos) {
  int conta[6] = {0, 0, 0, 0, 0, 0};
  for (const QString& tipo : grupos.Tipos) {
    bool ok = false;
    const int t = tipo.trimmed().toInt(&ok);
    if (ok && t >= 1 && t <= 5) ++conta[t];
  }
  const struct {
    int tipo;
    const char* nome;
  } unicos[] = {{1, "Ativo"}, {2, "Passivo"}, {5, "Resultado"}};
  for (const auto& u : unicos)
    if (conta[u.tipo] > 1)
      return QStringLiteral("\"%1\" não pode se repetir em mais de um grupo. Proceda a correção.")
          .arg(QString::fromUtf8(u.nome));
  const char* const nomes[6] = {"", "Ativo", "Passivo", "Receitas", "Custos/Despesas", "Resultado"};
  for (int t = 1; t <= 5; ++t)
    if (conta[t] == 0)
      return QStringLiteral("\"%1\" não foi informado. Escolha um grupo para o mesmo.")
          .arg(QString::fromUtf8(nomes[t]));
  return QString();
}

void CompletaGruposPlano(TGruposConta& grupos) {
  for (int i = 1; i <= 9; ++i)
    if (grupos[i].trimmed().isEmpty())
      grupos[i] = i <= 5 ? QString::number(i) : QStringLiteral("0");
}

const QStringList& TiposGrupoConta() {
  static const QStringList tipos = {
      QStringLiteral("<VAZIO>"),  QStringLiteral("ATIVO"),           QStringLiteral("PASSIVO"),
      QStringLiteral("RECEITAS"), QStringLiteral("CUSTOS/DESPESAS"), QStringLiteral("RESULTADOS")};
  return tipos;
}

QString NomeTipoGrupo(const QString& tipo) {
  bool ok = false;
  const int t = tipo.trimmed().toInt(&ok);
  return TiposGrupoConta().value(ok && t >= 0 && t <= 5 ? t : 0);
}

TConfigPlano LeConfigPlano(TDataSet& cgcf) {
  TConfigPlano c;
  c.Codigo = Texto(cgcf, QStringLiteral("CODIGO"));
  c.NumGraus = Texto(cgcf, QStringLiteral("NUM_GRAUS")).toInt();
  c.Mascara = Texto(cgcf, QStringLiteral("CTAMASCARA"));
  for (int i = 1; i <= kMaxGrausConta; ++i) {
    const int d = Texto(cgcf, QStringLiteral("DIG_G") + QString::number(i)).toInt();
    c.Digitos[i] = d > 0 ? d : 0;
  }
  c.ZerosDireita = LeZerosDireita(Texto(cgcf, QStringLiteral("ZEROSDIR")));
  c.ZeroEGrau = LeZeroEGrau(Texto(cgcf, QStringLiteral("ZEROEGRAU")));
  c.PontoNoGrau = LePontoNoGrau(Texto(cgcf, QStringLiteral("PTONOGRAU")));
  for (int i = 1; i <= 9; ++i) {
    c.Grupos[i] = Texto(cgcf, QStringLiteral("CODGRP") + QString::number(i));
    if (c.Grupos[i].isEmpty()) c.Grupos[i] = QStringLiteral("0");
  }
  c.PlanoGeral = Texto(cgcf, QStringLiteral("PLANOGERAL"));
  for (const TCampoCodigo& f : kContasConfig) c.*f.membro = Texto(cgcf, QLatin1String(f.campo));
  for (const TCampoCodigo& f : kHistoricosConfig) c.*f.membro = Texto(cgcf, QLatin1String(f.campo));
  c.RateioAutomatico = LeRateioAutomatico(Texto(cgcf, QStringLiteral("RACC")));
  return c;
}

void GravaConfigPlano(const TConfigPlano& c, TDataSet& cgcf) {
  const bool ponto = c.PontoNoGrau && c.NumGraus < kGrausSemPonto;
  Grava(cgcf, QStringLiteral("CODIGO"), c.Codigo);
  Grava(cgcf, QStringLiteral("PLANOGERAL"), c.PlanoGeral);
  Grava(cgcf, QStringLiteral("NUM_GRAUS"), PreencheZeros(c.NumGraus, 2, true));
  Grava(cgcf, QStringLiteral("CTAMASCARA"), MascaraDosGraus(c.Digitos, c.NumGraus, ponto));
  for (int i = 1; i <= kMaxGrausConta; ++i)
    Grava(cgcf, QStringLiteral("DIG_G") + QString::number(i),
          i <= c.NumGraus && c.Digitos[i] > 0 ? QString::number(c.Digitos[i]) : QString());
  Grava(cgcf, QStringLiteral("ZEROSDIR"), SimNao(c.ZerosDireita));
  Grava(cgcf, QStringLiteral("ZEROEGRAU"), SimNao(c.ZeroEGrau));
  Grava(cgcf, QStringLiteral("PTONOGRAU"), SimNao(ponto));
  for (int i = 1; i <= 9; ++i)
    Grava(cgcf, QStringLiteral("CODGRP") + QString::number(i), c.Grupos[i]);
  Grava(cgcf, QStringLiteral("RACC"), SimNao(c.RateioAutomatico));
  for (const TCampoCodigo& f : kContasConfig)
    Grava(cgcf, QLatin1String(f.campo), SoDigitos(c.*f.membro));
  for (const TCampoCodigo& f : kHistoricosConfig) Grava(cgcf, QLatin1String(f.campo), c.*f.membro);
}
