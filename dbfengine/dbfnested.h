// TXdNestedDBF: a table whose whole DBF image is the content of one field of another table.
//
// The outer table (the master) holds the image in its memo file behind a field of extended
// kind dbftDBFDataSet (text pointer) or dbftDBFDataSet_NB (binary pointer). The nested table
// keeps the image in the inner memory stream of its proxy:
//
//   open        master.LoadNestedTable: the field's content into the inner stream; an empty
//               field gives an empty table made from the child definitions of the master's
//               field definition
//   post/delete the inner stream's bytes become the master field's new content (the master is
//               put into edit when browsing and told of the field change; its own Post writes
//               the pointer to disk); a deletion mark keeps the image's size and is rewritten
//               in place
//   master moves, opens or cancels: the nested table closes and opens again from the master's
//               current record
//
// Memo fields of the nested table keep their contents in the master's memo file, through the
// master's memo object (its format, block size, lock and cipher); the nested table opens and
// closes no memo file of its own. The image is enciphered with the master's cipher in both
// directions. Field changes of the nested table are passed on to the master's data links.
#pragma once

#include <memory>

#include "dbfengine/dbftable.h"

class TField;
class TDataSource;

namespace dbfengine {

class TXdNestedDBF : public TXdDbfTable {
 public:
  TXdNestedDBF();
  ~TXdNestedDBF() override;

  // The master's nested-table field (its dataset must be a TXdDbfTable and outlive this table,
  // or detach it by its destruction; the field is found again by name whenever the nested
  // table opens, since the master makes new field objects at its own open). Null detaches.
  // Closing the master closes this table.
  // Null while the master is closed (its field objects are made anew when it opens).
  TField* DataSetField() const;
  void SetDataSetField(TField* field);
  TXdDbfTable* Master() const { return master_; }

  void DeleteRecallRecord(bool doDelete) override;

 protected:
  void InternalOpen() override;
  void InternalClose() override;
  void InternalPost() override;
  // The master owns the memo file: nothing is made, opened or closed here.
  void PrepareLobHandler(uint8_t version, bool create) override;
  void OpenLobHandler() override {}
  void CloseLobHandler() override {}
  void MasterDestroyed() override;

 private:
  void Detach();
  // Raises before the inner stream changes when the master could not take the new image.
  void CheckMasterTakesImage(const char* operation);
  void SaveImage(bool inPlace);

  TField* dataSetField_ = nullptr;  // borrowed; found again by name at every open
  QString fieldName_;
  TXdDbfTable* master_ = nullptr;              // borrowed: the field's dataset
  std::unique_ptr<TDataSource> changeSource_;  // passes field changes on to the master
};

}  // namespace dbfengine
