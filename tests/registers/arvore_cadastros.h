// A data tree with the program's catalogue for the shared registers' tests, and rows written
// into any of its tables.
#pragma once

#include <QDate>
#include <QMap>
#include <QVariant>

#include "tests/core/dadostemp_shell.h"

// Appends a row to a table of the tree; the values by field name.
inline void Linha(const QString& arquivo, const QMap<QString, QVariant>& valores,
                  const QString& empresa = {}, const QString& ano = {}, const QString& mes = {}) {
  const bool geral = arquivo.startsWith("GE");
  TZrTable t;
  ASSERT_TRUE(AbreArquivo(t, arquivo, empresa, ano, mes, geral, false, true))
      << arquivo.toStdString();
  t.Append();
  for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
    if (it.value().typeId() == QMetaType::QDate)
      t.FieldByName(it.key())->SetAsDate(it.value().toDate());
    else if (it.value().typeId() == QMetaType::Double)
      t.FieldByName(it.key())->SetAsFloat(it.value().toDouble());
    else
      t.FieldByName(it.key())->SetAsString(it.value().toString());
  }
  t.Post();
}

// The values of one field over a table, in its first tag's order.
inline QStringList Coluna(const QString& arquivo, const QString& campo,
                          const QString& empresa = {}) {
  TZrTable t;
  EXPECT_TRUE(AbreArquivo(t, arquivo, empresa, {}, {}, arquivo.startsWith("GE"), false, true));
  QStringList r;
  for (t.First(); !t.Eof(); t.Next()) r << t.FieldByName(campo)->AsString().trimmed();
  return r;
}
