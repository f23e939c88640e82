#include "journal/campos.h"

#include "platform/db/dataset.h"
#include "platform/db/field.h"

QString TextoCampo(const TDataSet& t, const char* nome) {
  return t.FieldByName(QString::fromLatin1(nome))->AsString().trimmed();
}

QVariantList ValoresDoRegistro(const TDataSet& t) {
  QVariantList v;
  for (int i = 0; i < t.FieldCount(); ++i) v << t.Fields()[i]->Value();
  return v;
}

void AplicaValores(TDataSet& t, const QVariantList& v) {
  for (int i = 0; i < v.size() && i < t.FieldCount(); ++i) t.Fields()[i]->SetValue(v[i]);
}
