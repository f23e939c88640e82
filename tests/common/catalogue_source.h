// A table made with the fields that the shipped catalogue source (data/catalogue/*.txt)
// gives its code, for tests of code that reads or writes that table.
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include "platform/dbe/dbetable.h"

// Creates pasta/<codigo>.DBF with the fields of the table codigo in the catalogue source file
// catalogo ("geral.txt", "contabil.txt") and opens it in t.
inline void CriaDoCatalogo(dbe::TTable& t, const QString& catalogo, const QString& codigo,
                           const QString& pasta) {
  QFile f(QStringLiteral(ORB_SOURCE_DIR "/data/catalogue/") + catalogo);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
  QTextStream in(&f);
  bool naTabela = false;
  int campos = 0;
  while (!in.atEnd()) {
    const QStringList p = in.readLine().simplified().split(' ');
    if (p.value(0) == "table") naTabela = p.value(1) == codigo;
    if (!naTabela || p.value(0) != "field" || p.size() < 4) continue;
    const QStringList w = p[3].split('.');
    t.DBFFieldDefs().Add(p[1], p[2].at(0).toLatin1(), w[0].toInt(), w.value(1).toInt());
    ++campos;
  }
  ASSERT_GT(campos, 0) << codigo.toStdString();
  t.SetDatabaseName(pasta);
  t.SetTableName(codigo + ".DBF");
  t.CreateTable();
  t.Open();
}
