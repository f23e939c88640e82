#include "journal/lancpadrao_dados.h"

#include <algorithm>

#include "core/campos.h"
#include "journal/documentos.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "platform/dbe/query.h"

namespace {

bool AbreEmpresas(TZrTable& gece) {
  return AbreArquivo(gece, QStringLiteral("GECE"), {}, {}, {}, true, false, true);
}

QString Aspas(const QString& texto) {
  QString t = texto;
  return QLatin1Char('\'') + t.replace(QLatin1Char('\''), QStringLiteral("''")) +
         QLatin1Char('\'');
}

// The digits of a part zero-filled on the left; empty when it does not fit.
QString Parte(const QString& texto, int largura) {
  const QString d = SoDigitos(texto);
  if (d.size() > largura) return QString();
  return QString(largura - d.size(), QLatin1Char('0')) + d;
}

}  // namespace

QString TipoContaLancPadrao(const QString& credito) {
  const QString v = credito.trimmed();
  if (v == QLatin1String("N")) return QStringLiteral("N - Código Principal");
  if (v == QLatin1String("R")) return QStringLiteral("R - Código Reduzido");
  return credito + QStringLiteral("??????");
}

QString CodigoReduzidoLancPadrao(const QString& texto) {
  if (SoDigitos(texto).isEmpty()) return QString();
  // The dot of the mask parts the two codes; a stored value has none and parts at three.
  const int ponto = texto.indexOf(QLatin1Char('.'));
  const QString acesso = ponto >= 0 ? texto.left(ponto) : texto.left(3);
  const QString auxiliar = ponto >= 0 ? texto.mid(ponto + 1) : texto.mid(3);
  const QString a = Parte(acesso, 3), x = Parte(auxiliar, 5);
  return a.isEmpty() || x.isEmpty() ? QString() : a + x;
}

QString MascaraEdicaoConta(const QString& ctamascara) {
  QString m = ctamascara.trimmed();
  if (m.isEmpty()) return m;
  if (!m.contains(QLatin1Char('9'))) m.replace(QLatin1Char('0'), QLatin1Char('9'));
  if (!m.contains(QLatin1Char('\\'))) m.replace(QLatin1Char('.'), QStringLiteral("\\."));
  if (!m.endsWith(QLatin1String(";0;_"))) m += QStringLiteral(";0;_");
  return m;
}

QString ExibeComMascara(const QString& digitos, const QString& mascara) {
  if (mascara.isEmpty()) return digitos;
  const QString forma = mascara.section(QLatin1Char(';'), 0, 0);
  static const QString posicoes = QStringLiteral("90#AaLlCc");
  QString saida;
  int j = 0;
  for (int i = 0; i < forma.size() && j < digitos.size(); ++i) {
    const QChar c = forma[i];
    if (c == QLatin1Char('\\') && i + 1 < forma.size())
      saida += forma[++i];
    else if (posicoes.contains(c))
      saida += digitos[j++];
    else if (c != QLatin1Char('<') && c != QLatin1Char('>') && c != QLatin1Char('!'))
      saida += c;
  }
  return saida + digitos.mid(j);
}

QString TEmpresaGrupoLP::Texto() const {
  return codigo + QStringLiteral(" - ") + nome + QStringLiteral(" - ") + ano;
}

std::vector<TEmpresaGrupoLP> EmpresasDoGrupoLP(const QString& grupo) {
  std::vector<TEmpresaGrupoLP> r;
  const QString g = grupo.trimmed();
  TZrTable gece;
  if (g.isEmpty() || !AbreEmpresas(gece)) return r;
  for (gece.First(); !gece.Eof(); gece.Next())
    if (TextoCampoSeHouver(gece, "GRUPOLP") == g)
      r.push_back({TextoCampoSeHouver(gece, "CODIGO"), TextoCampoSeHouver(gece, "NOME"),
                   TextoCampoSeHouver(gece, "ANOCTB")});
  std::sort(r.begin(), r.end(), [](const auto& a, const auto& b) { return a.codigo < b.codigo; });
  return r;
}

QString EmpresaHistoricosLP(const QString& empresa) {
  return empresa.trimmed().isEmpty() ? QString() : EmpresaDosHistoricos(empresa.trimmed());
}

TPlanoEmpresaLP PlanoEmpresaLP(const QString& empresa) {
  TPlanoEmpresaLP p{empresa, {}, {}};
  TZrTable gece;
  if (!AbreEmpresas(gece) || !gece.LocalizaChave({empresa})) return p;
  p.ano = TextoCampoSeHouver(gece, "ANOCTB");
  TZrTable cgcf;
  if (!p.ano.isEmpty() &&
      AbreArquivo(cgcf, QStringLiteral("CGCF"), empresa, p.ano, {}, false, false, true)) {
    cgcf.First();
    if (!cgcf.Eof()) p.mascara = MascaraEdicaoConta(TextoCampoSeHouver(cgcf, "CTAMASCARA"));
  }
  return p;
}

QStringList UsosGrupoLancPadrao(const QString& grupo) {
  QStringList usos;
  for (const TEmpresaGrupoLP& e : EmpresasDoGrupoLP(grupo))
    usos << QStringLiteral("Grupo de lançamentos padrão da empresa ") + e.codigo +
                QStringLiteral(" - ") + e.nome;
  return usos;
}

int ExcluiGrupoLancPadrao(const QString& grupo) {
  // Never an empty group: the statement would match nothing useful and hide a caller's bug.
  if (grupo.trimmed().isEmpty()) return 0;
  dbe::TQuery q;
  q.SetDatabaseName(DiretorioDados);
  q.SetSQL({QStringLiteral("delete from cglp where grupo = ") + Aspas(grupo)});
  q.ExecSQL();
  return q.RowsAffected();
}
