// Enumerations and small types of the dataset model.
#pragma once

#include <QByteArray>
#include <QFlags>

class TDataSet;
class TField;

// Field data types. Names and order follow the classic dataset framework so that code
// written against it reads the same here.
enum TFieldType {
  ftUnknown,
  ftString,
  ftSmallint,
  ftInteger,
  ftWord,
  ftBoolean,
  ftFloat,
  ftCurrency,
  ftBCD,
  ftDate,
  ftTime,
  ftDateTime,
  ftBytes,
  ftVarBytes,
  ftAutoInc,
  ftBlob,
  ftMemo,
  ftGraphic,
  ftFmtMemo,
  ftParadoxOle,
  ftDBaseOle,
  ftTypedBinary,
  ftCursor,
  ftFixedChar,
  ftWideString,
  ftLargeint,
  ftADT,
  ftArray,
  ftReference,
  ftDataSet,
  ftOraBlob,
  ftOraClob,
  ftVariant,
  ftInterface,
  ftIDispatch,
  ftGuid,
  ftTimeStamp,
  ftFMTBcd
};

// The English name of a field type ("String", "Integer", ...), used in error texts.
const char* FieldTypeName(TFieldType type);

// The families of field types that searches, expressions and edits treat alike.
bool IsTextFieldType(TFieldType type);      // string, fixed char, wide string, GUID
bool IsNumericFieldType(TFieldType type);   // integers, floats, currency, BCD
bool IsTemporalFieldType(TFieldType type);  // date, time, date-time, time stamp

enum TFieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc, fkAggregate };

enum TDataSetState {
  dsInactive,      // closed
  dsBrowse,        // open, no pending changes
  dsEdit,          // the active record is being changed
  dsInsert,        // a new record is being built (Insert or Append)
  dsSetKey,        // a derived table collects search key values (FindKey, GotoKey)
  dsCalcFields,    // OnCalcFields runs; field reads use the record being calculated
  dsFilter,        // OnFilterRecord runs; field reads use the record under test
  dsNewValue,      // reserved for derived datasets
  dsOldValue,      // reserved for derived datasets
  dsCurValue,      // reserved for derived datasets
  dsBlockRead,     // reserved for derived datasets
  dsInternalCalc,  // reserved for derived datasets
  dsOpening        // Open is running
};

// Notifications a dataset sends through its data sources to the data links.
enum TDataEvent {
  deFieldChange,         // info: the TField* that changed
  deRecordChange,        // info: 0, the whole active record changed (Edit, Cancel)
  deDataSetChange,       // the dataset was repositioned or its contents changed
  deDataSetScroll,       // info: the signed distance moved by Next/Prior/MoveBy
  deLayoutChange,        // fields added, removed, shown, hidden or moved
  deUpdateRecord,        // controls must write their pending edits into the fields
  deUpdateState,         // State or Active changed
  deCheckBrowseMode,     // the dataset leaves edit/insert (Post or Cancel)
  dePropertyChange,      // a field property such as DisplayLabel changed
  deFieldListChange,     // the field list changed
  deFocusControl,        // info: the TField* whose control should take focus
  deParentScroll,        // reserved
  deConnectChange,       // reserved
  deReconcileError,      // reserved
  deDisabledStateChange  // reserved
};

// Record fetch protocol between TDataSet and a derived dataset.
enum TGetMode { gmCurrent, gmNext, gmPrior };
enum TGetResult { grOK, grBOF, grEOF, grError };

// Bookmark flag stored in each record buffer by the derived dataset.
enum TBookmarkFlag { bfCurrent, bfBOF, bfEOF, bfInserted };

enum TResyncModeFlag { rmExact = 1, rmCenter = 2 };
Q_DECLARE_FLAGS(TResyncMode, TResyncModeFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TResyncMode)

enum TLocateOption { loCaseInsensitive = 1, loPartialKey = 2 };
Q_DECLARE_FLAGS(TLocateOptions, TLocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TLocateOptions)

// Answer of OnPostError / OnEditError / OnDeleteError handlers.
enum TDataAction { daFail, daAbort, daRetry };

enum TBlobStreamMode { bmRead, bmWrite, bmReadWrite };

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// A bookmark is opaque data chosen by the derived dataset; empty means "no bookmark".
using TBookmark = QByteArray;

// A record buffer is memory the derived dataset allocates and lays out as it wishes.
using TRecordBuffer = char*;
