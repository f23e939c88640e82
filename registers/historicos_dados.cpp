#include "registers/historicos_dados.h"

#include <QStringList>
#include <vector>

#include "core/zrtable.h"
#include "platform/db/field.h"
#include "platform/dbe/syncscope.h"
#include "registers/cadastros_comum.h"

namespace {

const char* const kCampos[] = {"NOME", "TPCOMPL", "HISTDLPA"};

struct TAlteracao {
  QString codigo;
  bool incluido = false;
  QStringList antes;  // values of kCampos before a replacement
};

QStringList Valores(TDataSet& t) {
  QStringList v;
  for (const char* c : kCampos) v << t.FieldByName(QString::fromLatin1(c))->AsString();
  return v;
}

void Desfaz(TZrTable& destino, const std::vector<TAlteracao>& feitas) {
  for (auto it = feitas.rbegin(); it != feitas.rend(); ++it) {
    if (destino.State() != dsBrowse) destino.Cancel();
    if (!destino.LocalizaChave({it->codigo})) continue;
    if (it->incluido) {
      destino.Delete();
      continue;
    }
    destino.Edit();
    for (int i = 0; i < 3; ++i)
      destino.FieldByName(QString::fromLatin1(kCampos[i]))->SetAsString(it->antes[i]);
    destino.Post();
  }
}

}  // namespace

QString TextoComplemento(const QString& tpcompl) {
  const QString v = tpcompl.trimmed();
  if (v == QLatin1String("1")) return QStringLiteral("1 - OBRIGATORIO");
  if (v == QLatin1String("2")) return QStringLiteral("2 - OPCIONAL");
  if (v == QLatin1String("3")) return QStringLiteral("3 - NAO TEM");
  return tpcompl + QString(11, QLatin1Char(' '));
}

QString TextoHistDLPA(const QString& histdlpa) {
  return histdlpa.trimmed().isEmpty() ? QStringLiteral("000") : histdlpa;
}

void PreparaTabelaHistoricos(TDataSet& cghp) {
  cghp.FieldByName(QStringLiteral("TPCOMPL"))->OnGetText = [](TField& f, QString& t, bool exibe) {
    t = ExibeFormatado(f, exibe) ? TextoComplemento(f.AsString()) : f.AsString();
  };
  cghp.FieldByName(QStringLiteral("HISTDLPA"))->OnGetText = [](TField& f, QString& t, bool exibe) {
    t = ExibeFormatado(f, exibe) ? TextoHistDLPA(f.AsString()) : f.AsString();
  };
}

QString EmpresaDaTabelaHistoricos(const QString& empresa, QString* nome) {
  TZrTable gece;
  QString dona = empresa;
  if (AbreArquivo(gece, QStringLiteral("GECE"), {}, {}, {}, true, false, true) &&
      gece.LocalizaChave({empresa})) {
    if (gece.FieldByName(QStringLiteral("TIPO_HIST"))->AsString().trimmed() == QLatin1String("2")) {
      const QString central = gece.FieldByName(QStringLiteral("CODCENTRAL"))->AsString().trimmed();
      if (!central.isEmpty() && gece.LocalizaChave({central})) dona = central;
    }
    if (nome && gece.FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed() == dona)
      *nome = gece.FieldByName(QStringLiteral("NOME"))->AsString().trimmed();
  }
  return dona;
}

int ImportaHistoricos(const QString& empresa, const QString& inicial, const QString& final,
                      bool sobrepor) {
  TZrTable geral, destino;
  AbreArquivo(geral, QStringLiteral("CGHP"), {}, {}, {}, false, false, true);
  AbreArquivo(destino, QStringLiteral("CGHP"), empresa, {}, {}, false, false, true);
  std::vector<TAlteracao> feitas;
  dbe::TBatchScope escopo;
  try {
    for (geral.First(); !geral.Eof(); geral.Next()) {
      const QString codigo = geral.FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed();
      if (codigo < inicial.left(5) || codigo > final.left(5)) continue;
      const QStringList novos = Valores(geral);
      TAlteracao a{codigo, false, {}};
      if (destino.LocalizaChave({codigo})) {
        if (!sobrepor) continue;
        a.antes = Valores(destino);
        destino.Edit();
      } else {
        a.incluido = true;
        destino.Append();
        destino.FieldByName(QStringLiteral("CODIGO"))->SetAsString(codigo);
      }
      for (int i = 0; i < 3; ++i)
        destino.FieldByName(QString::fromLatin1(kCampos[i]))->SetAsString(novos[i]);
      destino.Post();
      feitas.push_back(a);
    }
  } catch (...) {
    Desfaz(destino, feitas);
    throw;
  }
  escopo.End();
  return int(feitas.size());
}
