#include "dbfengine/dbfnested.h"

#include "dbfengine/dbferror.h"
#include "platform/db/field.h"

namespace dbfengine {

TXdNestedDBF::TXdNestedDBF() {
  SetStorageType(TProxyStreamType::pstInnerStream);
  AccessMode().SetAccessMode(TAccessMode::kOpenReadWrite | TAccessMode::kShareDenyNone);
}

TXdNestedDBF::~TXdNestedDBF() {
  if (master_) master_->DetachNested(this);
  try {
    Close();
  } catch (...) {
    InternalHandleException();
  }
}

void TXdNestedDBF::SetDataSetField(TField* field) {
  CheckInactive();
  TXdDbfTable* master = nullptr;
  if (field) {
    master = dynamic_cast<TXdDbfTable*>(field->DataSet());
    if (!master) throw EXdDbfError("TXdNestedDBF.SetDataSetField: Invalid type cast");
  }
  if (master_) master_->DetachNested(this);
  dataSetField_ = field;
  fieldName_ = field ? field->FullName() : QString();
  master_ = master;
  if (!master_) return;
  master_->AttachNested(this);
  SetDbfVersion(master_->DbfVersion());
  SetLobBlockSize(master_->LobBlockSize());
}

void TXdNestedDBF::InternalOpen() {
  if (master_ && !fieldName_.isEmpty()) {
    dataSetField_ = master_->FieldByName(fieldName_);
    master_->LoadNestedTable(*this, *dataSetField_, Proxy().InnerStream());
  }
  TXdDbfTable::InternalOpen();
}

void TXdNestedDBF::InternalPost() {
  TXdDbfTable::InternalPost();
  SaveImage(false);
}

void TXdNestedDBF::DeleteRecallRecord(bool doDelete) {
  TXdDbfTable::DeleteRecallRecord(doDelete);
  SaveImage(true);  // the image keeps its size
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
