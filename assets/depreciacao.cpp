#include "assets/depreciacao.h"

#include <functional>
#include <stdexcept>

#include "assets/cadeia_interno.h"
#include "core/desfazer.h"
#include "core/recuperacao.h"
#include "core/zrtable.h"
#include "platform/dbe/syncscope.h"

using namespace ativo_interno;

namespace {

const QString kFlagDep = QString::fromLatin1(CGAS::FlagDepreciacao);

// Lets the window repaint and take input between assets of a long run.
void MantemJanelaViva() {
  AtendeJanela();
}

}  // namespace

double ValorDepreciacaoMes(TZrTable& bens, TZrTable& saldos, double& qtdBens, const QString& flag,
                           const QString& sequencia, bool apenasSaldos, double& unidades,
                           double& acumulado, const QDate& data) {
  TTrabalhoAtivo avulso;
  TCalculoBem c(avulso, bens, saldos, true, nullptr);
  c.CarregaAno(data.year());
  const int k = c.Posicao(data, flag, sequencia);
  const TAbertura a = c.AberturaAntes(k);
  qtdBens = DeDezMilesimos(a.G);
  unidades = DeDezMilesimos(a.U);
  acumulado = DeDezMilesimos(a.R);
  if (apenasSaldos) return 0;
  const qint64 p = c.Periodo(a, c.UltimaDepreciacaoAntes(k), data);
  acumulado = DeDezMilesimos(a.R + p);
  return DeDezMilesimos(p);
}

bool CalculaDepreciacaoMes(TTrabalhoAtivo& trabalho, TZrTable& bens, TZrTable& saldos,
                           const QString& flag, const QString& sequencia, double& valor,
                           double& acumulado, int modo, double indice, const QDate& data) {
  valor = 0;
  acumulado = 0;
  trabalho.Progresso.MostraRotulo(QStringLiteral("Calculando a depreciação"));
  trabalho.Progresso.MostraBem(0, 5);
  const qint64 x = DezMilesimos(indice);

  if (modo == mdGravaCorrente) {
    // The caller holds the row in edit or insert; the chain is read through the main cursor.
    if (!Editando(saldos) || !trabalho.Saldos || trabalho.Saldos == &saldos)
      throw std::logic_error("modo 4 requer a linha em edição e o cursor principal livre");
    TCalculoBem c(trabalho, bens, *trabalho.Saldos, true, nullptr);
    c.CarregaAno(data.year());
    const int k = c.Posicao(data, flag, sequencia);
    const TAbertura a = c.AberturaAntes(k);
    const qint64 p = c.Periodo(a, c.UltimaDepreciacaoAntes(k), data);
    if (p == 0) return false;
    const qint64 r = a.R + p;
    auto poe4 = [&](const char* campo, qint64 v) {
      saldos.FieldByName(QString::fromLatin1(campo))->SetAsFloat(DeDezMilesimos(v));
    };
    auto poe2 = [&](const char* campo, qint64 unidades) {
      saldos.FieldByName(QString::fromLatin1(campo))
          ->SetAsFloat(double(DivideParInt(i128(unidades) * x, 1000000)) / 100.0);
    };
    poe4(CGAS::BENSSLD, a.G);
    poe4(CGAS::CORINDSLD, a.U);
    poe2(CGAS::CORVRSLD, a.U);
    poe4(CGAS::DEPINDSOMA, p);
    poe2(CGAS::DEPVRSOMA, p);
    poe4(CGAS::DEPINDSLD, r);
    poe2(CGAS::DEPVRSLD, r);
    valor = DeDezMilesimos(p);
    acumulado = DeDezMilesimos(r);
    return true;
  }

  if (modo == mdSimula) {
    TCalculoBem c(trabalho, bens, saldos, false, nullptr);
    c.CarregaAno(data.year());
    qint64 r = 0;
    const int k = c.Posicao(data, flag, sequencia);
    const TAbertura a = c.AberturaAntes(k);
    const qint64 p = c.Periodo(a, c.UltimaDepreciacaoAntes(k), data);
    r = a.R + p;
    valor = DeDezMilesimos(p);
    acumulado = DeDezMilesimos(r);
    return p > 0;
  }

  // Every writing mode is whole or undone: the row, the asset and the rows after it.
  TGuardaPosicao guardaBaixas(trabalho.Baixas);
  dbe::TSyncScope escopo;
  TDesfazer desfazer;
  TCalculoBem c(trabalho, bens, saldos, true, &desfazer);
  c.CarregaAno(data.year());
  trabalho.Progresso.MostraBem(1, 5);
  bool gravou = false;
  switch (modo) {
    case mdGrava: {
      qint64 r = 0;
      const qint64 p = c.Depreciacao(data, x, true, false, &r);
      if (p > 0) {
        gravou = true;
        valor = DeDezMilesimos(p);
        acumulado = DeDezMilesimos(r);
        trabalho.Progresso.MostraBem(3, 5);
        c.RecalculaDesde(c.Posicao(data, kFlagDep, QString()) + 1);
      }
      break;
    }
    case mdRecalculaSeguintes: {
      const int k = c.Posicao(data, flag, sequencia);
      c.RecalculaDesde(c.Existe(k, data, flag, sequencia) ? k + 1 : k);
      break;
    }
    case mdRecalculaAno:
      c.RecalculaDesde(0);
      break;
    case mdRegrava: {
      qint64 r = 0;
      const qint64 p = c.Depreciacao(data, x, false, true, &r);
      gravou = p > 0;
      valor = DeDezMilesimos(p);
      acumulado = DeDezMilesimos(r);
      break;
    }
    default:
      throw std::invalid_argument("modo de depreciação desconhecido");
  }
  desfazer.Confirma();
  trabalho.Progresso.MostraBem(5, 5);
  return gravou;
}

namespace {

// The month's step on every asset in key order, under one batch and with the overall progress;
// the month is registered for the journal postings first. The run is named in the folder's
// record of operations under way: a station killed in the middle has the next one run it
// again (RecuperaAtivo).
void ParaCadaBem(TTrabalhoAtivo& trabalho, const QDate& data, bool calcula,
                 const std::function<void(TZrTable& bens)>& passo) {
  if (!trabalho.Bens || !trabalho.Saldos) throw std::logic_error("tabelas do ativo não abertas");
  TLoteIndices indices;
  dbe::TBatchScope lote;
  dbe::NameOperation(*trabalho.Saldos, PalavrasDepreciacao(calcula, data));
  trabalho.RegistraMes(trabalho.Meses99989, data.month());
  TZrTable& bens = *trabalho.Bens;
  if (bens.IndexName() != QLatin1String(CGAC::TagChave)) bens.SetIndexName(CGAC::TagChave);
  const int total = bens.RecordCount();
  trabalho.Progresso.MostraGeral(0, total);
  int n = 0;
  for (bens.First(); !bens.Eof(); bens.Next()) {
    passo(bens);
    trabalho.Progresso.MostraGeral(++n, total);
    MantemJanelaViva();
  }
}

}  // namespace

void CalculaDepreciacao(TTrabalhoAtivo& trabalho, double indice, const QDate& data) {
  ParaCadaBem(trabalho, data, true, [&](TZrTable& bens) {
    const QDate aquis = bens.FieldByName(CGAC::DATAAQUIS)->AsDate();
    QDate inicio = aquis;
    for (const char* campo : {CGAC::DATABAL, CGAC::DATAINIDEP}) {
      const QDate d = bens.FieldByName(QString::fromLatin1(campo))->AsDate();
      if (d.isValid() && (!inicio.isValid() || d > inicio)) inicio = d;
    }
    if (bens.FieldByName(CGAC::TAXADEP)->AsFloat() > 0 && aquis.isValid() && aquis < data &&
        (!inicio.isValid() || data >= inicio)) {
      double valor = 0, acumulado = 0;
      CalculaDepreciacaoMes(trabalho, bens, *trabalho.Saldos, kFlagDep, QString(), valor,
                            acumulado, mdGrava, indice, data);
    }
  });
}

void ExcluiDepreciacaoBem(TTrabalhoAtivo& trabalho, double indice, const QDate& data) {
  Q_UNUSED(indice);  // later rows take the index value of their own dates
  if (!trabalho.Bens || !trabalho.Saldos) throw std::logic_error("tabelas do ativo não abertas");
  trabalho.Progresso.MostraRotulo(QStringLiteral("Excluindo a depreciação"));
  trabalho.Progresso.MostraBem(0, 4);
  TGuardaPosicao guardaBaixas(trabalho.Baixas);
  dbe::TSyncScope escopo;
  TDesfazer desfazer;
  TCalculoBem c(trabalho, *trabalho.Bens, *trabalho.Saldos, true, &desfazer);
  c.CarregaAno(data.year());
  const QDate inicioMes(data.year(), data.month(), 1);
  int k = c.Posicao(inicioMes, QString(), QString());
  bool excluiu = false;
  for (int i = k; i < int(c.Linhas().size());) {
    const TLinha& l = c.Linhas()[size_t(i)];
    if (l.data.month() != data.month()) break;
    if (l.flag == kFlagDep) {
      c.ExcluiLinha(i);
      excluiu = true;
    } else {
      ++i;
    }
  }
  trabalho.Progresso.MostraBem(2, 4);
  if (!excluiu) return;
  trabalho.RegistraMes(trabalho.Meses99989, data.month());
  // The rows after the removed month take up the months it covered.
  c.RecalculaDesde(k);
  desfazer.Confirma();
  trabalho.Progresso.MostraBem(4, 4);
}

void ExcluiDepreciacao(TTrabalhoAtivo& trabalho, double indice, const QDate& data) {
  ParaCadaBem(trabalho, data, false,
              [&](TZrTable&) { ExcluiDepreciacaoBem(trabalho, indice, data); });
}

void ExcluiDepreciacaoSemBem(TTrabalhoAtivo& trabalho, const QDate& data) {
  if (!trabalho.Saldos) throw std::logic_error("tabelas do ativo não abertas");
  TZrTable& saldos = *trabalho.Saldos;
  dbe::TBatchScope lote;
  dbe::NameOperation(saldos, PalavrasDepreciacao(false, data));
  saldos.SetIndexName(QString::fromLatin1(CGAS::TagC));
  saldos.SetRange({QStringLiteral("1"), QDate(data.year(), data.month(), 1)},
                  {QStringLiteral("1"), QDate(data.year(), data.month(), 1).addMonths(1).addDays(-1)});
  saldos.First();
  while (!saldos.Eof()) {
    if (saldos.IsDeleted()) {
      saldos.Next();
      continue;
    }
    saldos.Delete();
  }
  saldos.CancelRange();
  saldos.SetIndexName(QString::fromLatin1(CGAS::TagA));
  lote.End();
}

QString PalavrasDepreciacao(bool calcula, const QDate& data) {
  return QStringLiteral("ATIVO DEPRECIACAO %1 %2")
      .arg(calcula ? QStringLiteral("CALCULO") : QStringLiteral("EXCLUSAO"),
           data.toString(Qt::ISODate));
}

void RecalculaCadeiaBem(TTrabalhoAtivo& trabalho, TZrTable& bens, const QDate& data,
                        const QString& flag, const QString& sequencia) {
  if (!trabalho.Saldos) throw std::logic_error("tabelas do ativo não abertas");
  TGuardaPosicao guardaBaixas(trabalho.Baixas);
  dbe::TSyncScope escopo;
  TDesfazer desfazer;
  TCalculoBem c(trabalho, bens, *trabalho.Saldos, true, &desfazer);
  const int ano = data.isValid() ? data.year() : trabalho.Saldos->ZREmp_Ano().toInt();
  c.CarregaAno(ano);
  if (!data.isValid()) {
    c.RecalculaDesde(0);
  } else {
    const int k = c.Posicao(data, flag, sequencia);
    c.RecalculaDesde(c.Existe(k, data, flag, sequencia) ? k + 1 : k);
  }
  desfazer.Confirma();
}
