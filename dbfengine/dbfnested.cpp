#include "dbfengine/dbfnested.h"

#include "dbfengine/dbferror.h"
#include "dbfengine/dbfmemo.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"

namespace dbfengine {

TXdNestedDBF::TXdNestedDBF() : changeSource_(std::make_unique<TDataSource>()) {
  SetStorageType(TProxyStreamType::pstInnerStream);
  AccessMode().SetAccessMode(TAccessMode::kOpenReadWrite | TAccessMode::kShareDenyNone);
  changeSource_->OnDataChange = [this](TDataSource&, TField* field) {
    if (field && master_ && master_->Active())
      master_->DataEvent(deFieldChange, reinterpret_cast<qintptr>(field));
  };
  changeSource_->SetDataSet(this);
}

TXdNestedDBF::~TXdNestedDBF() {
  Detach();
  try {
    Close();
  } catch (...) {
    InternalHandleException();
  }
  changeSource_->SetDataSet(nullptr);
}

TField* TXdNestedDBF::DataSetField() const {
  if (!master_ || !master_->Active() || fieldName_.isEmpty()) return nullptr;
  return master_->FindField(fieldName_);
}

void TXdNestedDBF::SetDataSetField(TField* field) {
  CheckInactive();
  TXdDbfTable* master = nullptr;
  if (field) {
    master = dynamic_cast<TXdDbfTable*>(field->DataSet());
    if (!master) throw EXdDbfError("TXdNestedDBF.SetDataSetField: Invalid type cast");
    if (master == this)
      throw EXdDbfError("TXdNestedDBF.SetDataSetField: A table can not be its own master");
  }
  Detach();
  dataSetField_ = field;
  fieldName_ = field ? field->FullName() : QString();
  master_ = master;
  if (!master_) return;
  master_->AttachNested(this);
  SetDbfVersion(master_->DbfVersion());
  SetLobBlockSize(master_->LobBlockSize());
}

void TXdNestedDBF::Detach() {
  if (master_) master_->DetachNested(this);
  master_ = nullptr;
  dataSetField_ = nullptr;
  fieldName_.clear();
}

void TXdNestedDBF::MasterDestroyed() {
  try {
    Close();
  } catch (...) {
    InternalHandleException();
  }
  Detach();
}

void TXdNestedDBF::InternalOpen() {
  if (master_) {
    if (!master_->Active())
      throw EXdDbfError("TXdNestedDBF.InternalOpen: Master table is not open");
    dataSetField_ = master_->FieldByName(fieldName_);
    master_->LoadNestedTable(*this, *dataSetField_, Proxy().InnerStream());
    memo_ = master_->memo_;  // contents of memo fields live in the master's memo file
  }
  try {
    TXdDbfTable::InternalOpen();
  } catch (...) {
    memo_ = ownMemo_.get();
    throw;
  }
}

void TXdNestedDBF::InternalClose() {
  TXdDbfTable::InternalClose();
  memo_ = ownMemo_.get();  // borrowed only while open: the master may close or go next
}

void TXdNestedDBF::PrepareLobHandler(uint8_t, bool) {}

void TXdNestedDBF::CheckMasterTakesImage(const char* operation) {
  if (!master_ || !dataSetField_) return;
  const std::string op = std::string("TXdNestedDBF.") + operation + ": ";
  if (!master_->Active()) throw EXdDbfError(op + "Master table is not open");
  const TDataSetState state = master_->State();
  const bool editing = state == dsEdit || state == dsInsert;
  if (!editing && !master_->HasActiveRecord())
    throw EXdDbfError(op + "Master table has no current record");
  if (!editing && !master_->CanModify()) throw EXdDbfError(op + "Master table is read-only");
  if (!master_->memo_->IsOpen())
    throw EXdDbfError(op + "No memo file for field \"" + fieldName_.toStdString() + "\"");
}

void TXdNestedDBF::InternalPost() {
  CheckMasterTakesImage("InternalPost");
  TXdDbfTable::InternalPost();
  SaveImage(false);
}

void TXdNestedDBF::DeleteRecallRecord(bool doDelete) {
  CheckMasterTakesImage("DeleteRecallRecord");
  const bool wasDeleted = IsDeleted();
  const uint32_t n = HasActiveRecord() ? BufferRecNo(ActiveBuffer(), RecordLength()) : 0;
  TXdDbfTable::DeleteRecallRecord(doDelete);
  try {
    SaveImage(true);  // the image keeps its size
  } catch (...) {
    // The master kept the old image: so does this table, when the record is still at hand.
    if (wasDeleted != doDelete && HasActiveRecord() &&
        BufferRecNo(ActiveBuffer(), RecordLength()) == n)
      TXdDbfTable::DeleteRecallRecord(wasDeleted);
    throw;
  }
}

void TXdNestedDBF::SaveImage(bool inPlace) {
  if (!master_ || !dataSetField_) return;
  const std::vector<uint8_t>& data = Proxy().InnerStream().Data();
  master_->SaveToLob(
      *dataSetField_,
      QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size())),
      inPlace);
}

}  // namespace dbfengine
