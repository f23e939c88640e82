#include "registers/centros.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "core/zrtable.h"
#include "platform/dbe/syncscope.h"
#include "registers/plano.h"
#include "registers/plano_interno.h"

namespace {

QString Campo(TZrTable& t, const char* nome) {
  return t.FieldByName(QLatin1String(nome))->AsString().trimmed();
}

}  // namespace

QString TextoPercentual(double perc) {
  QString t = QString::number(std::round(perc * 100) / 100, 'f', 2);
  while (t.contains(QLatin1Char('.')) && (t.endsWith(QLatin1Char('0')) || t.endsWith('.')))
    t.chop(1);
  return t.replace(QLatin1Char('.'), QLatin1Char(','));
}

QString TextoPercentualDigitado(const QString& digitado) {
  if (digitado.trimmed().isEmpty()) return {};
  return QString::number(LePercentual(digitado), 'f', 2).replace(QLatin1Char('.'), ',');
}

double LePercentual(const QString& texto) {
  QString t = texto.trimmed();
  t.remove(QLatin1Char('%'));
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  // Plain digits only: a sign, an exponent, "nan" or "inf" would give a share that the list
  // line cannot carry back or that slips past the 100% rule.
  static const QRegularExpression numero(QStringLiteral("^\\+?(\\d+\\.?\\d*|\\.\\d+)$"));
  if (!numero.match(t).hasMatch()) return 0.0;
  bool ok = false;
  const double v = t.toDouble(&ok);
  return ok && std::isfinite(v) ? v : 0.0;
}

qint64 Centesimos(double perc) {
  // Saturated, so that any absurd stored value still counts as far over 100%.
  constexpr double limite = 1e15;
  if (std::isnan(perc)) return 0;
  return qint64(std::llround(std::clamp(perc * 100, -limite, limite)));
}

QString LinhaAssociacao(const QString& codigoFormatado, const QString& nome,
                        const QString& percTexto) {
  return codigoFormatado + QStringLiteral(" - ") + nome.trimmed() + QStringLiteral(" - ") +
         (percTexto.isEmpty() ? QStringLiteral("0") : percTexto) + QStringLiteral("%");
}

TLinhaAssociacao LeLinhaAssociacao(const QString& linha) {
  TLinhaAssociacao l;
  l.codigo = linha.section(QLatin1Char(' '), 0, 0).remove(QLatin1Char('.'));
  const int traco = linha.lastIndexOf(QLatin1Char('-'));
  l.perc = traco >= 0 ? LePercentual(linha.mid(traco + 1).remove(QLatin1Char(' '))) : 0.0;
  return l;
}

std::optional<qint64> ExcedeCem(const QStringList& linhas, double novo) {
  qint64 soma = Centesimos(novo);
  if (soma > 10000) return soma;
  for (const QString& l : linhas) {
    soma += Centesimos(LeLinhaAssociacao(l).perc);
    if (soma > 10000) return soma;
  }
  return std::nullopt;
}

QString MensagemExcedeCem(qint64 centesimos) {
  return QStringLiteral(
             "A distribuição dos saldos não pode ultrapassar a 100%.\rCom este centro "
             "de custo o total dos saldos seria de ") +
         TextoPercentual(double(centesimos) / 100) + QStringLiteral("%.");
}

qint64 ParticipacaoOutrosCentros(TZrTable& cgrc, const QString& conta, const QString& centro) {
  TPosicaoTabela volta(cgrc);
  cgrc.SetIndexName(QStringLiteral("CGRCB"));
  LocalizaProximo(cgrc, {conta});
  qint64 soma = 0;
  for (; !cgrc.Eof() && Campo(cgrc, "CONTA") == conta; cgrc.Next())
    if (Campo(cgrc, "COD_CUSTO") != centro)
      soma += Centesimos(cgrc.FieldByName(QStringLiteral("PERC"))->AsFloat());
  return soma;
}

QStringList LinhasDoCentro(TZrTable& cgrc, TZrTable& plano, const TContextoPlano& c,
                           const QString& centro) {
  QStringList linhas;
  TPosicaoTabela volta(cgrc);
  cgrc.SetIndexName(QStringLiteral("CGRCA"));
  LocalizaProximo(cgrc, {centro});
  for (; !cgrc.Eof() && Campo(cgrc, "COD_CUSTO") == centro; cgrc.Next()) {
    const QString conta = Campo(cgrc, "CONTA");
    QString nome;
    {
      TPosicaoTabela voltaPlano(plano);
      if (LocalizaNoIndice(plano, QStringLiteral("CGPCA"), {conta})) nome = Campo(plano, "NOME");
    }
    linhas << LinhaAssociacao(c.Formata(conta), nome,
                              TextoPercentual(cgrc.FieldByName(QStringLiteral("PERC"))->AsFloat()));
  }
  linhas.sort();
  return linhas;
}

QStringList LinhasDaConta(TZrTable& cgrc, TZrTable& cgcc, const QString& conta) {
  QStringList linhas;
  TPosicaoTabela volta(cgrc);
  cgrc.SetIndexName(QStringLiteral("CGRCB"));
  LocalizaProximo(cgrc, {conta});
  for (; !cgrc.Eof() && Campo(cgrc, "CONTA") == conta; cgrc.Next()) {
    const QString centro = Campo(cgrc, "COD_CUSTO");
    QString nome;
    {
      TPosicaoTabela voltaCentros(cgcc);
      if (LocalizaNoIndice(cgcc, QStringLiteral("CGCCA"), {centro})) nome = Campo(cgcc, "NOME");
    }
    linhas << LinhaAssociacao(centro, nome,
                              TextoPercentual(cgrc.FieldByName(QStringLiteral("PERC"))->AsFloat()));
  }
  linhas.sort();
  return linhas;
}

void GravaLinhas(TZrTable& cgrc, const QString& dono, bool porCentro, const QStringList& linhas) {
  dbe::TSyncScope escrita;  // the rows reach the disk together
  TPosicaoTabela volta(cgrc);
  for (const QString& linha : linhas) {
    const TLinhaAssociacao l = LeLinhaAssociacao(linha);
    const QString centro = porCentro ? dono : l.codigo;
    const QString conta = porCentro ? l.codigo : dono;
    if (LocalizaNoIndice(cgrc, QStringLiteral("CGRCA"), {centro, conta}))
      cgrc.Edit();
    else
      cgrc.Append();
    cgrc.FieldByName(QStringLiteral("COD_CUSTO"))->SetAsString(centro);
    cgrc.FieldByName(QStringLiteral("CONTA"))->SetAsString(conta);
    cgrc.FieldByName(QStringLiteral("PERC"))->SetAsFloat(l.perc);
    cgrc.Post();
  }
}

bool ExcluiAssociacao(TZrTable& cgrc, const QString& centro, const QString& conta) {
  TPosicaoTabela volta(cgrc);
  if (!LocalizaNoIndice(cgrc, QStringLiteral("CGRCA"), {centro, conta})) return false;
  cgrc.Delete();
  return true;
}

QString MotivoNaoExcluirCentro(const TContextoPlano& c, const QString& centro) {
  for (int m = 1; m <= 12; ++m) {
    const QString mes = QString::number(m).rightJustified(2, QLatin1Char('0'));
    TZrTable t;
    if (!AbreSeExiste(t, QStringLiteral("CGLC"), c, mes)) continue;
    t.SetIndexName(QStringLiteral("CGLCC"));
    LocalizaProximo(t, {centro});
    if (!t.Eof() && Campo(t, "CENTCUSTO") == centro)
      return QStringLiteral(
          "Existem lançamentos associados a este centro de custo, o mesmo não "
          "poderá ser excluído.");
  }
  TZrTable cgrc;
  if (AbreSeExiste(cgrc, QStringLiteral("CGRC"), c)) {
    cgrc.SetIndexName(QStringLiteral("CGRCA"));
    LocalizaProximo(cgrc, {centro});
    if (!cgrc.Eof() && Campo(cgrc, "COD_CUSTO") == centro)
      return QStringLiteral(
          "Existem contas associadas a este centro de custo, o mesmo não poderá "
          "ser excluído.");
  }
  return {};
}
