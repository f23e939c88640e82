#include "core/campos.h"

#include <QStringList>

#include "core/dinheiro.h"
#include "core/zrtable.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/dbe/dbetable.h"

QString TextoCampo(const TDataSet& t, const char* nome) {
  return t.FieldByName(nome)->AsString().trimmed();
}

QString TextoCampoSeHouver(const TDataSet& t, const char* nome) {
  const TField* f = t.FindField(nome);
  return f ? f->AsString().trimmed() : QString();
}

QVariantList ValoresDoRegistro(const TDataSet& t) {
  QVariantList v;
  for (int i = 0; i < t.FieldCount(); ++i) v << t.Fields()[i]->Value();
  return v;
}

void AplicaValores(TDataSet& t, const QVariantList& v) {
  for (int i = 0; i < v.size() && i < t.FieldCount(); ++i)
    if (t.Fields()[i]->FieldKind() == fkData) t.Fields()[i]->SetValue(v[i]);
}

void SomaCentavos(TDataSet& t, const char* campo, qint64 centavos) {
  t.FieldByName(campo)->SetAsFloat(Reais(LeCentavos(t, campo) + centavos));
}

void PostaOuCancela(TDataSet& t) {
  try {
    t.Post();
  } catch (...) {
    t.Cancel();
    throw;
  }
}

bool LocalizaVivo(dbe::TTable& t, const QVariantList& chave) {
  if (!t.FindKey(chave)) return false;
  const QStringList campos = t.KeyFieldNames();
  auto mesmaChave = [&] {
    for (int i = 0; i < chave.size() && i < campos.size(); ++i)
      if (t.FieldByName(campos[i])->AsString().trimmed() != chave[i].toString().trimmed())
        return false;
    return true;
  };
  while (t.IsDeleted()) {
    t.Next();
    if (t.Eof() || !mesmaChave()) return false;
  }
  return true;
}

bool LocalizaValor(TDataSet& dados, const QString& campo, const QString& valor) {
  if (auto* t = dynamic_cast<dbe::TTable*>(&dados)) {
    const QStringList chave = CamposDoIndice(*t).split(QLatin1Char(','));
    if (chave.size() == 2 && chave.at(1).compare(campo, Qt::CaseInsensitive) == 0) {
      t->SetKey();
      t->FieldByName(campo)->SetAsString(valor);
      return t->GotoKey();
    }
  }
  return dados.Locate(campo, valor, {});
}
