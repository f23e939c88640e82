// Data routines of the function library: record locks, stepping back a query, LALUR codes.
#include <memory>

#include "core/funcoes.h"
#include "platform/db/dataset.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/dbetable.h"

bool RegistroBloqueado(dbe::TTable& tabela, bool outrosUsuarios) {
  if (!tabela.Active() || tabela.IsEmpty()) return false;
  // This table's own edit holds the record's lock until Post or Cancel.
  if (tabela.State() == dsEdit) return true;
  // No other cursor can hold a lock on a table opened exclusively.
  if (!outrosUsuarios || tabela.Exclusive()) return false;

  // A second cursor tries the record's write lock: locks are taken per open file, so a
  // lock held by another cursor of this program counts as well as another station's.
  auto clone = std::make_unique<dbe::TTable>();
  clone->SetDatabaseName(tabela.DatabaseName());
  clone->SetTableName(tabela.TableName());
  // The probe asks whether the record is locked now; it does not wait for the lock.
  clone->SetWaitBusyRes(1);
  const int recNo = tabela.RecNo();
  clone->Open();
  struct Fecha {
    dbe::TTable& t;
    ~Fecha() {
      if (t.State() == dsEdit) t.Cancel();
      t.Close();
    }
  } fecha{*clone};
  clone->SetRecNo(recNo);
  try {
    clone->Edit();
  } catch (const dbe::EDbeError& e) {
    if (e.kind() == dbe::TDbeErrorKind::RecordLocked) return true;
    throw;
  }
  clone->Cancel();
  return false;
}

void RecuaRegistro(TDataSet& consulta, QString& texto) {
  consulta.Prior();
  texto.clear();
}

int GrauContaLalur(const QString& codigo) {
  if (codigo.mid(1, 4) == QLatin1String("0000")) return 1;
  if (codigo.mid(1, 2) != QLatin1String("00") && codigo.mid(3, 2) == QLatin1String("00")) return 2;
  return 3;
}

QString PrefixoContaLalur(const QString& codigo) {
  switch (GrauContaLalur(codigo)) {
    case 1:
      return codigo.left(1);
    case 2:
      return codigo.left(3);
    default:
      return QString();
  }
}
