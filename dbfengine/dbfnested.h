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
//               put into edit when browsing; its own Post writes the pointer to disk); a
//               deletion mark keeps the image's size and is rewritten in place
//   master moves, opens or cancels: the nested table closes and opens again from the master's
//               current record
//
// The image is enciphered with the master's cipher in both directions. Memo fields of the
// nested table itself are not kept (their contents live only in memory).
#pragma once

#include "dbfengine/dbftable.h"

class TField;

namespace dbfengine {

class TXdNestedDBF : public TXdDbfTable {
 public:
  TXdNestedDBF();
  ~TXdNestedDBF() override;

  // The master's nested-table field (its dataset must be a TXdDbfTable and outlive this table;
  // the field is found again by name whenever the nested table opens, since the master makes
  // new field objects at its own open). Null detaches. Closing the master closes this table.
  TField* DataSetField() const { return dataSetField_; }
  void SetDataSetField(TField* field);
  TXdDbfTable* Master() const { return master_; }

  void DeleteRecallRecord(bool doDelete) override;

 protected:
  void InternalOpen() override;
  void InternalPost() override;

 private:
  void SaveImage(bool inPlace);

  TField* dataSetField_ = nullptr;  // borrowed; found again by name at every open
  QString fieldName_;
  TXdDbfTable* master_ = nullptr;  // borrowed: the field's dataset
};

}  // namespace dbfengine
