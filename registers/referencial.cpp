#include "registers/referencial.h"

#include <algorithm>
#include <functional>

#include "core/zrtable.h"
#include "platform/dbe/syncscope.h"
#include "registers/plano_interno.h"

bool AbreReferencial(TZrTable& t) {
  return AbreArquivo(t, QStringLiteral("CTSD"), {}, {}, {}, true, false, true);
}

QString DescricaoReferencial(TZrTable& ctsd, const QString& codigo) {
  const QString c = codigo.trimmed();
  if (c.isEmpty() || !LocalizaNoIndice(ctsd, QStringLiteral("CTSDA"), {c})) return {};
  return ctsd.FieldByName(QStringLiteral("DESCRICAO"))->AsString().trimmed();
}

QString VerificaContaReferencial(TZrTable& ctsd, const QString& codigo) {
  const QString c = codigo.trimmed();
  if (c.isEmpty()) return {};
  if (!LocalizaNoIndice(ctsd, QStringLiteral("CTSDA"), {c}))
    return QStringLiteral("Conta SPED não encontrada no Plano de Contas Referencial.");
  if (ctsd.FieldByName(QStringLiteral("TIPO"))->AsString().trimmed() != QLatin1String("A"))
    return QStringLiteral("Somente contas SPED analíticas podem ser associadas.");
  return {};
}

int AssociaReferencial(TZrTable& plano, const QStringList& contas, const QString& referencial,
                       bool sobrepor) {
  dbe::TSyncScope escrita;  // the rows reach the disk together
  TPosicaoTabela volta(plano);
  int alteradas = 0;
  for (const QString& conta : contas) {
    if (!LocalizaNoIndice(plano, QStringLiteral("CGPCA"), {conta.trimmed()})) continue;
    TField* f = plano.FieldByName(QStringLiteral("CONTA_SPED"));
    if (!sobrepor && !referencial.isEmpty() && !f->AsString().trimmed().isEmpty()) continue;
    plano.Edit();
    f->SetAsString(referencial.trimmed());
    plano.Post();
    ++alteradas;
  }
  return alteradas;
}

// ---- lists of the association window ------------------------------------------------------

namespace {

void Ordena(std::vector<TContaAssociacao>& v) {
  std::sort(v.begin(), v.end(), [](const TContaAssociacao& a, const TContaAssociacao& b) {
    return a.codigo < b.codigo;
  });
}

bool Contem(const std::vector<TContaAssociacao>& v, const QString& codigo) {
  return std::any_of(v.begin(), v.end(),
                     [&](const TContaAssociacao& c) { return c.codigo == codigo; });
}

// Calls f with every analytic account of the chart in code order.
void PorAnalitica(TZrTable& plano, const std::function<void(const TContaAssociacao&)>& f) {
  TPosicaoTabela volta(plano);
  plano.SetIndexName(QStringLiteral("CGPCA"));
  for (plano.First(); !plano.Eof(); plano.Next()) {
    if (plano.FieldByName(QStringLiteral("TIPO"))->AsString().trimmed() != QLatin1String("A"))
      continue;
    f({plano.FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed(),
       plano.FieldByName(QStringLiteral("NOME"))->AsString().trimmed(),
       plano.FieldByName(QStringLiteral("CONTA_SPED"))->AsString().trimmed()});
  }
}

}  // namespace

void TListasAssociacao::CarregaEsquerda(TZrTable& plano, bool todas) {
  esquerda.clear();
  PorAnalitica(plano, [&](const TContaAssociacao& c) {
    if ((todas || c.contaSped.isEmpty()) && !Contem(direita, c.codigo)) esquerda.push_back(c);
  });
}

void TListasAssociacao::MoveDireita(const QStringList& codigos) {
  for (const QString& codigo : codigos) {
    auto it = std::find_if(esquerda.begin(), esquerda.end(),
                           [&](const TContaAssociacao& c) { return c.codigo == codigo; });
    if (it == esquerda.end()) continue;
    if (!Contem(direita, codigo)) direita.push_back(*it);
    esquerda.erase(it);
  }
  Ordena(direita);
}

void TListasAssociacao::MoveEsquerda(const QStringList& codigos, bool todas) {
  for (const QString& codigo : codigos) {
    auto it = std::find_if(direita.begin(), direita.end(),
                           [&](const TContaAssociacao& c) { return c.codigo == codigo; });
    if (it == direita.end()) continue;
    if ((todas || it->contaSped.isEmpty()) && !Contem(esquerda, codigo)) esquerda.push_back(*it);
    direita.erase(it);
  }
  Ordena(esquerda);
}

int TListasAssociacao::MoveFaixa(TZrTable& plano, const QString& inicial, const QString& final,
                                 bool sobrepor) {
  const QString ini = inicial.trimmed(), fim = final.trimmed();
  if (fim.isEmpty()) return 0;
  int movidas = 0;
  PorAnalitica(plano, [&](const TContaAssociacao& c) {
    if (c.codigo.compare(ini, Qt::CaseInsensitive) < 0 ||
        c.codigo.compare(fim, Qt::CaseInsensitive) > 0)
      return;
    if (!sobrepor && !c.contaSped.isEmpty()) return;
    if (Contem(direita, c.codigo)) return;
    direita.push_back(c);
    ++movidas;
  });
  Ordena(direita);
  return movidas;
}

QStringList TListasAssociacao::CodigosDireita() const {
  QStringList l;
  for (const TContaAssociacao& c : direita) l << c.codigo;
  return l;
}
