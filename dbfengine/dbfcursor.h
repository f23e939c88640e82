// The read-ahead window of a table: a block of C = BufferSize / record length record images
// read from the file in one call, with the record number of each slot, so a walk in file order
// reads BufferSize bytes at a time instead of one record.
//
// Window states (slot is the current slot, "filled" the slots that hold records):
//   filled from the start   slots 0 .. count-1 (First, Next window, GotoRecord)
//   filled from the end     slots C-count .. C-1 (Last, Prior window)
//   BOF                     before the first record: slot one before the first filled slot
//   EOF                     after the last record: slot one past the last filled slot
//
//   First    -> BOF, records 1.. in slots 0..       Last  -> EOF, records ..n in the last slots
//   Next     slot+1; past the filled slots: the records after the window's last one fill
//            slots 0.. (none: content kept, EOF)
//   Prior    slot-1; before the filled slots: the records before the window's first one fill
//            the last slots (none: BOF)
//   GotoRecord(n)  records from max(1, n - C/2) fill slots 0..; n's slot becomes current
//
// Only whole records are read: the count comes from the file size each time, so records that
// other processes append are seen when the next window is read; past the records already seen
// it goes only as far as the last record written (RecordsHeld), so a tail of zeros (a hole
// left by extending the file) is no records.
//
// In key order (a table with an active index, TXdWindowKeyOrder) the same slots are filled by
// the index's buffer fills instead of file reads:
//   First / Last   the first / last C records in key order (Last into the last slots)
//   Next window    the records following the window's last record in key order, into slots 0..
//                  (none: the index keeps its entry, the window its content, EOF)
//   Prior window   the records before the window's first record, into the last slots
//   GotoRecord(n)  n in slot 0 (or the record the index stands on for n's key, when n has no
//                  entry), then the next C - 1 records in key order; the index cannot stand
//                  there: empty window, BOF and EOF
// Keys that other processes add are seen when the next window is filled.
#pragma once

#include <cstdint>
#include <functional>

namespace dbfengine {

class TProxyStream;

// The key order a window follows. Every fill writes deciphered record images into
// consecutive slots of block and their numbers into recNos, and raises when the index file
// cannot be locked for it.
class TXdWindowKeyOrder {
 public:
  virtual ~TXdWindowKeyOrder() = default;
  // False: the window reads in file order.
  virtual bool WindowInKeyOrder() = 0;
  // count slots from slot 0 / into the last of count slots.
  virtual int WindowFillFirst(uint8_t* block, int count, int32_t* recNos) = 0;
  virtual int WindowFillLast(uint8_t* block, int count, int32_t* recNos) = 0;
  // The records after / before record rec (image: its record image) in key order; rec 0 starts
  // from the index's current entry. When none are there the index keeps its current entry.
  virtual int WindowFillNext(uint32_t rec, const uint8_t* image, uint8_t* block, int count,
                             int32_t* recNos) = 0;
  virtual int WindowFillPrior(uint32_t rec, const uint8_t* image, uint8_t* block, int count,
                              int32_t* recNos) = 0;
  // Puts the index on record rec; answers the record it stands on (another one when rec has
  // no entry of its own), 0 when it cannot.
  virtual uint32_t WindowPositionOn(uint32_t rec, const uint8_t* image) = 0;
};

class TXdDbfWindow {
 public:
  TXdDbfWindow() = default;
  ~TXdDbfWindow();
  TXdDbfWindow(const TXdDbfWindow&) = delete;
  TXdDbfWindow& operator=(const TXdDbfWindow&) = delete;

  // Takes the blocks from the engine's memory manager (owner: owner). stream is borrowed and
  // must stay open while the window is used. Capacity must be at least 1.
  void Setup(const void* owner, TProxyStream* stream, int headerLength, int recordLength,
             int capacity);
  void Release();
  bool IsSetUp() const { return block_ != nullptr; }

  // Deciphers a record image after it is read (record number, image); unset when none.
  std::function<void(uint32_t, uint8_t*)> OnRecordRead;
  // Borrowed, must outlive the window; null: file order only.
  void SetKeyOrder(TXdWindowKeyOrder* keyOrder) { keyOrder_ = keyOrder; }

  void First();
  void Last();
  bool Next() {  // false: EOF
    // Within the filled slots of a window read from the start: the common step of a walk.
    if (!fromEnd_ && slot_ >= 0 && slot_ + 1 < count_) {
      ++slot_;
      bof_ = eof_ = false;
      return true;
    }
    return NextSlow();
  }
  bool Prior();  // false: BOF
  // Reads the window around record n; false (and BOF and EOF) when nothing could be read.
  bool GotoRecord(uint32_t n);
  // Makes the slot holding n current; false when n is not in the window.
  bool FindSlot(uint32_t n);
  // Puts an image written to the file into the slot that holds its record, if any.
  void UpdateRecord(uint32_t n, const uint8_t* image);
  // Forgets the content (the next move reads again).
  void Invalidate();

  bool Bof() const { return bof_; }
  bool Eof() const { return eof_; }
  bool HasCurrent() const {
    return !bof_ && !eof_ && slot_ >= FirstFilled() && slot_ <= LastFilled();
  }
  const uint8_t* Current() const { return block_ + size_t(slot_) * recordLength_; }
  uint32_t CurrentRecNo() const { return recNos_[slot_]; }

  int Capacity() const { return capacity_; }
  int Count() const { return count_; }
  int Slot() const { return slot_; }
  bool FromEnd() const { return fromEnd_; }
  uint32_t RecNoAt(int slot) const { return recNos_[slot]; }
  // Records in the file now (RecordsHeld: a tail past those already seen held that was never
  // written is no records).
  uint32_t FileRecordCount() const;
  // Records the open found held (the header's count at least): believed without a look.
  void SetHeldRecords(uint32_t n) { held_ = n; }
  // True when record n is in the file. A shared table only grows, so a count seen once holds
  // until the window is invalidated; the file is asked only for records beyond it.
  bool HasRecord(uint32_t n) {
    if (n <= knownCount_) return true;
    knownCount_ = FileRecordCount();
    return n <= knownCount_;
  }
  // Record n is in the file (this table has just written it).
  void Written(uint32_t n) {
    if (n > knownCount_) knownCount_ = n;
    if (n > held_) held_ = n;
  }

 private:
  bool NextSlow();
  bool InKeyOrder() const { return keyOrder_ && keyOrder_->WindowInKeyOrder(); }
  int32_t* SlotNumbers() { return reinterpret_cast<int32_t*>(recNos_); }
  uint8_t* SlotImage(int slot) { return block_ + size_t(slot) * recordLength_; }
  // The key-order forms of the moves above.
  void FirstByKey();
  void LastByKey();
  bool NextWindowByKey();
  bool PriorWindowByKey();
  bool GotoRecordByKey(uint32_t n);
  void Empty();
  int FirstFilled() const { return fromEnd_ ? capacity_ - count_ : 0; }
  int LastFilled() const { return fromEnd_ ? capacity_ - 1 : count_ - 1; }
  // Reads records first.. (at most want, only whole records) into slots from firstSlot;
  // answers how many were read.
  int ReadRecords(uint32_t first, int want, int firstSlot);

  const void* owner_ = nullptr;
  TProxyStream* stream_ = nullptr;  // borrowed
  TXdWindowKeyOrder* keyOrder_ = nullptr;  // borrowed
  int headerLength_ = 0;
  int recordLength_ = 0;
  int capacity_ = 0;
  uint32_t knownCount_ = 0;  // records the file held when last asked
  mutable uint32_t held_ = 0;   // records known to be written (FileRecordCount)
  uint8_t* block_ = nullptr;    // capacity records + 10 spare bytes
  uint32_t* recNos_ = nullptr;  // one per slot
  int count_ = 0;
  bool fromEnd_ = false;
  int slot_ = -1;
  bool bof_ = true;
  bool eof_ = true;
};

}  // namespace dbfengine
