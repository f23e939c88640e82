// The table the engine's hold, journal and redo-log tests work on: SALDOS (CODIGO, VALOR) with
// a tag on CODIGO, in a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>

#include "platform/db/field.h"
#include "platform/dbe/dbetable.h"

namespace dbe {

class TSaldosTest : public ::testing::Test {
 protected:
  // Makes the table, level 4 when asked (a level outside readers know).
  void Create(bool level4 = false) {
    TTable t;
    Prepare(t);
    if (level4) t.SetTableLevel(4);
    t.DBFFieldDefs().Add("CODIGO", 'C', 10);
    t.DBFFieldDefs().Add("VALOR", 'N', 10, 0);
    t.IndexDefs().Add("CODIGO", "CODIGO");
    t.CreateTable();
  }
  void Prepare(TTable& t) {
    t.SetDatabaseName(dir.path());
    t.SetTableName("SALDOS.DBF");
  }
  void Open(TTable& t, bool exclusive = false) {
    Prepare(t);
    t.SetExclusive(exclusive);
    t.SetIndexName("CODIGO");
    t.Open();
  }
  static QString Code(int i) { return QString("C%1").arg(i, 5, 10, QChar('0')); }
  static void Add(TTable& t, const QString& codigo, int valor) {
    t.Append();
    t.FieldByName("CODIGO")->SetAsString(codigo);
    t.FieldByName("VALOR")->SetAsInteger(valor);
    t.Post();
  }

  QTemporaryDir dir;
};

}  // namespace dbe
