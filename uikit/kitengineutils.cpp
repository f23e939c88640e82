#include "uikit/kitengineutils.h"


void TCloneDbDataset::SetReadOnly(bool readOnly) {
  CheckInactive();
  TDataSet::SetReadOnly(readOnly);
}

void TCloneDbDataset::TakeCursorOf(dbe::TTable& source, bool reset) {
  const bool sameTable = DatabaseName() == source.DatabaseName() &&
                         TableName() == source.TableName() &&
                         TableLevel() == source.TableLevel();
  if (!sameTable || !source.Active()) {
    Close();
    SetDatabaseName(source.DatabaseName());
    SetTableLevel(source.TableLevel());
    SetTableName(source.TableName());
  }
  SetFilter(source.Filter());
  OnFilterRecord = source.OnFilterRecord;
  SetFiltered(reset ? false : source.Filtered());
  if (!source.Active()) return;
  if (!Active()) Open();
  TakeOrderOf(source, reset);
  // A copied cursor stands where its source stands; a reset one at the start.
  if (reset || (source.Bof() && source.Eof()))
    First();
  else
    SetRecNo(source.RecNo());
}

void TCloneTable::TakeOrderOf(dbe::TTable& source, bool reset) {
  CancelRange();
  if (reset)
    SetIndexName(QString());
  else if (!source.IndexName().isEmpty())
    SetIndexName(source.IndexName());
  else
    SetIndexFieldNames(source.IndexFieldNames());
}
