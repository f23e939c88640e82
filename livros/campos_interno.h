// Internal to the books: the readers of dataset fields and typed numbers that several pages and
// layouts share, kept in one place so that files compiled together define them once.
#pragma once

#include <QString>

#include "platform/db/dataset.h"
#include "platform/db/field.h"

// The trimmed text of a field the dataset must have (FieldByName raises when it lacks it).
inline QString Campo(const TDataSet& t, const char* nome) {
  return t.FieldByName(QString::fromLatin1(nome))->AsString().trimmed();
}

// The trimmed text of a field, or empty where the dataset lacks it.
inline QString CampoSeHouver(const TDataSet& t, const char* nome) {
  const TField* f = t.FindField(QString::fromLatin1(nome));
  return f ? f->AsString().trimmed() : QString();
}

// A whole number typed in a box, or padrao where the text holds none.
inline int Inteiro(const QString& texto, int padrao) {
  bool ok = false;
  const int v = texto.trimmed().toInt(&ok);
  return ok ? v : padrao;
}
