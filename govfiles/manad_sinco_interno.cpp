#include "govfiles/manad_sinco_interno.h"

#include "core/contas.h"
#include "core/zrtable.h"
#include "journal/tabelas.h"

namespace manadsinco {

QString TOpcoesPlano::Grupo(const QString& codigo) const {
  if (codigo.isEmpty() || !codigo.at(0).isDigit()) return QStringLiteral("0");
  const QString g = Grupos[codigo.at(0).digitValue()];
  return g.isEmpty() ? QStringLiteral("0") : g;
}

bool CarregaOpcoesPlano(const QString& empresa, const QString& ano, TOpcoesPlano& o) {
  o = TOpcoesPlano{};
  TZrTable cf;
  if (!AbreSeExiste(cf, QStringLiteral("CGCF"), empresa, ano)) return false;
  cf.First();
  if (cf.Eof()) return false;
  auto texto = [&cf](const QString& campo) {
    const TField* f = cf.FindField(campo);
    return f ? f->AsString().trimmed() : QString();
  };
  o.ZerosDireita = LeZerosDireita(texto(QStringLiteral("ZEROSDIR")));
  o.ZeroEGrau = LeZeroEGrau(texto(QStringLiteral("ZEROEGRAU")));
  for (int g = 1; g <= kMaxGrausConta; ++g) {
    bool ok = false;
    const int n = texto(QStringLiteral("DIG_G%1").arg(g)).toInt(&ok);
    o.Digitos[g] = ok ? n : 0;
  }
  for (int d = 1; d <= 9; ++d) {
    const QString v = texto(QStringLiteral("CODGRP%1").arg(d));
    o.Grupos[d] = v.isEmpty() ? QStringLiteral("0") : v;
  }
  return true;
}

TEncerramentosAno EncerramentosDoAno(const QString& empresa, const QString& ano) {
  TEncerramentosAno r;
  TZrTable sc;
  if (!AbreSeExiste(sc, QStringLiteral("CGSC"), empresa, ano)) return r;
  sc.SetIndexName(QStringLiteral("CGSCC"));
  for (int m = 1; m <= 12 && !r.Mensais; ++m)
    if (sc.FindKey({TextoMes(m), QStringLiteral("2")})) r.Mensais = true;
  r.Anual = sc.FindKey({QStringLiteral("12"), QStringLiteral("3")});
  return r;
}

int ModoSaldo(TEncerramento e) {
  switch (e) {
    case TEncerramento::Mensais: return 3;
    case TEncerramento::Anual: return 4;
    case TEncerramento::Nenhum: break;
  }
  return 0;
}

bool DocumentoExcluido(TEncerramento e, const QString& doc) {
  const QString d = doc.trimmed();
  const bool mensal = d == QLatin1String("99998"), anual = d == QLatin1String("99999");
  switch (e) {
    case TEncerramento::Mensais: return anual;
    case TEncerramento::Anual: return mensal;
    case TEncerramento::Nenhum: break;
  }
  // Mode 0 counts movement rows only: both closings stay out.
  return mensal || anual;
}

namespace {
QString TipoHistoricoSinco(const QString& empresa, QString* central) {
  TZrTable ge;
  if (!AbreSeExiste(ge, QStringLiteral("GECE"), {}, {}, {}, true)) return {};
  if (!ge.LocalizaChave({empresa})) return {};
  if (central) *central = ge.FieldByName(QStringLiteral("CODCENTRAL"))->AsString().trimmed();
  return ge.FieldByName(QStringLiteral("TIPO_HIST"))->AsString().trimmed();
}
}  // namespace

bool AbreHistoricos(TZrTable& cghp, const QString& empresa) {
  QString central;
  const QString tipo = TipoHistoricoSinco(empresa, &central);
  QString dona;  // empty: the system's table
  if (tipo == QLatin1String("1")) dona = empresa;
  else if (tipo == QLatin1String("2") && !central.isEmpty() &&
           TipoHistoricoSinco(central, nullptr) == QLatin1String("1"))
    dona = central;
  return AbreSeExiste(cghp, QStringLiteral("CGHP"), dona, {});
}

QString TextoHistorico(TZrTable& cghp, const QString& codHist, const QString& hist) {
  QString t;
  if (cghp.Active() && !codHist.trimmed().isEmpty() && cghp.LocalizaChave({codHist.trimmed()}))
    t = cghp.FieldByName(QStringLiteral("NOME"))->AsString().trimmed() + QLatin1Char(' ');
  return t + hist;
}

THistoricosManadSinco::THistoricosManadSinco(const QString& empresa) {
  TZrTable hp;
  if (!AbreHistoricos(hp, empresa)) return;
  Percorre(hp, [this](TZrTable& t) {
    nomes_.insert(t.FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed(),
                  t.FieldByName(QStringLiteral("NOME"))->AsString().trimmed());
    return true;
  });
}

QString THistoricosManadSinco::Texto(const QString& codHist, const QString& hist) const {
  const auto i = nomes_.constFind(codHist.trimmed());
  return i == nomes_.constEnd() ? hist : *i + QLatin1Char(' ') + hist;
}

void Percorre(TZrTable& tabela, const std::function<bool(TZrTable&)>& visita) {
  for (tabela.First(); !tabela.Eof(); tabela.Next())
    if (!visita(tabela)) return;
}

}  // namespace manadsinco
