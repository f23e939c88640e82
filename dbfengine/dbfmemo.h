// Memo (LOB) files beside a table: ".dbt" for the dBase and Clipper kinds, ".fpt" for FoxPro.
// The record keeps a pointer; TXdDbfMemo reads and writes the contents behind it.
//
// dBase III family (.dbt), block size 512, no header read or kept up to date:
//   0     12   "Memo file v1" (creation; the rest of block 0 never holds data)
//   M memo     text, then 0x1A 0x1A (readers stop at the first), from a block boundary;
//              no length stored
//   E kinds    4-byte LE length, then the bytes
//   The next free place is derived from the file size.
//
// dBase IV family (.dbt):
//   0     4 LE  head of the free-block list (1 in a new file)
//   4     16    zero (bytes 4-7 kept whenever offset 0 is rewritten)
//   20    2 LE  block size
//   22    490   zero
//   used chain: FF FF 08 00, 4-byte LE length (8 + content), content
//   free chain: 4-byte LE next free chain, 4-byte LE block count
//   The last link of the free list names the first block past the used area.
//
// FoxPro family (.fpt), big-endian:
//   0     4 BE  next free block (1 in a new file)
//   4     4 BE  block size (low 16 bits used)
//   8     504   zero
//   content: 4-byte BE type (1 text, 0 binary or picture), 4-byte BE length, content.
//   Blocks are never reused.
//
// Record pointers: a text pointer is the block number right-aligned in 10 characters; a binary
// pointer is a 4-byte LE number whose bit 31 marks it present. Visual FoxPro stores plain
// 4-byte block numbers for the text kinds.
//
// States: closed -> Open/Prepare(create) -> open -> PackOpen -> packing (saves go to the new
// file, nothing is freed) -> PackClose (new file replaces the old one, reopened) -> open.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "dbfengine/accessmode.h"
#include "dbfengine/codepage.h"
#include "dbfengine/dbfformat.h"
#include "dbfengine/proxystream.h"

namespace dbfengine {

class TXdDBFCrypt;
class TXdDBFFieldDef;
class TXdDBFLocks;

enum class TMemoFamily : uint8_t { mfDBaseIII, mfDBaseIV, mfFoxPro };
TMemoFamily MemoFamilyOf(xBaseVersion memoFormat);

class TXdDbfMemo {
 public:
  static constexpr int kHeaderSize = 512;

  TXdDbfMemo();
  ~TXdDbfMemo();
  TXdDbfMemo(const TXdDbfMemo&) = delete;
  TXdDbfMemo& operator=(const TXdDbfMemo&) = delete;

  // --- settings ---------------------------------------------------------------------------
  int LobBlockSize = 512;  // block size of new dBase IV and FoxPro files; set by Open
  bool OEM = false;        // texts are OEM in the file
  TOemCodePage OemPage = TOemCodePage::cp850;
  TXdDBFCrypt* Crypt = nullptr;  // borrowed; used while active
  TXdDBFLocks* Locks = nullptr;  // borrowed; LobLockProtocol and WaitBusyRes apply to saves
  TProxyStream& Proxy() { return *lob_; }
  xBaseVersion MemoFormat() const { return memoFormat_; }

  // "name.dbt", "name.fpt", or empty when the version byte opens no memo file.
  static QString LobFileName(const QString& dbfFileName, uint8_t version, xBaseVersion memoFormat,
                             bool forCreate = false);
  // The creation header for the version byte, written at the stream's position.
  static bool WriteLobHeader(uint8_t version, TProxyStream& stream, int blockSize);

  // Gives the proxy the table's settings; with create, makes the file (empty) with its header
  // and closes it. The outer stream is borrowed.
  void Prepare(const QString& dbfFileName, uint8_t version, xBaseVersion memoFormat,
               const TAccessMode& mode, TProxyStreamType storage, TXdStream* outer, bool create);
  // Opens the memo file of the version byte and takes its block size; false when none opens.
  bool Open(const QString& dbfFileName, uint8_t version, xBaseVersion memoFormat,
            const TAccessMode& mode, TProxyStreamType storage, TXdStream* outer);
  void Close();
  bool IsOpen() const { return lob_->IsOpen(); }

  // --- contents -----------------------------------------------------------------------------
  // field: the field's bytes in the record (width bytes). A null array when the field points to
  // nothing or the file is closed. Damaged files raise EXdDbfError ("TXdDbfTable: Lob stream
  // read block error!"), as do pointers past the end of the file.
  QByteArray Read(const TXdDBFFieldDef& def, const uint8_t* field, int width);
  // Stores content and puts its pointer into field (an empty content clears the field). Raises
  // EXdDbfError when the memo lock cannot be had, so the record is not posted without its memo.
  // inPlace: rewrite at the position the field points to (same size only).
  void Save(const TXdDBFFieldDef& def, uint8_t* field, int width, const QByteArray& content,
            bool inPlace = false);

  // --- a record's saves (dBase IV) ----------------------------------------------------------
  // Between BeginRecordSaves and EndRecordSaves a save leaves the chain the field pointed at in
  // use, since the record in the file still points at it until its own write succeeds; both
  // the kept chains and the new ones are handed back, for FreeChains once the caller knows
  // which of them no record points at. Other families reuse no space: the lists stay empty.
  void BeginRecordSaves();
  struct TChains {
    std::vector<int64_t> kept;   // pointed at by the record as it is in the file
    std::vector<int64_t> added;  // pointed at by the record being written
  };
  TChains EndRecordSaves();
  // Gives chains back to the free list under the memo lock. A failure (no lock, a write
  // refused) only leaves their space unused: false.
  bool FreeChains(const std::vector<int64_t>& blocks);

  // --- pack -------------------------------------------------------------------------------
  void PackOpen(const QString& newName, uint8_t version);
  // Closes both, replaces the memo file with the packed one and opens it again.
  void PackClose();
  bool Packing() const { return packing_; }

 private:
  enum class Pointer : uint8_t { Text, Binary, Plain, None };
  Pointer PointerKind(const TXdDBFFieldDef& def) const;
  bool Translated(const TXdDBFFieldDef& def) const;
  bool DecodePointer(Pointer kind, const uint8_t* field, int width, int64_t& value) const;
  void EncodePointer(Pointer kind, int64_t value, uint8_t* field, int width) const;
  void ClearPointer(Pointer kind, uint8_t* field, int width) const;

  void SaveLocked(TProxyStream& target, const TXdDBFFieldDef& def, Pointer kind, uint8_t* field,
                  int width, QByteArray content, bool inPlace);
  int64_t AllocateDBaseIV(TProxyStream& s, int blockSize, int64_t blocks);
  void FreeDBaseIV(TProxyStream& s, int blockSize, int64_t block);
  // Writes an 8-byte link of the dBase IV block lists, keeping what it held: a save that fails
  // after freeing the old chain puts every link back, so that the record, which still points
  // at that chain, does not point at free blocks the next save hands out.
  void WriteLink(TProxyStream& s, int64_t pos, const uint8_t* link);
  void UndoLinks(TProxyStream& s);
  int ReadBlockSize(TProxyStream& s);  // from the header of the family; 0 when unreadable
  QString OnDisk(const QString& name) const;

  std::unique_ptr<TProxyStream> lob_;
  std::unique_ptr<TProxyStream> pack_;
  xBaseVersion memoFormat_ = xBaseVersion::xUnknown;
  uint8_t version_ = 0;
  bool packing_ = false;
  bool keepChains_ = false;  // between BeginRecordSaves and EndRecordSaves
  TChains chains_;
  std::vector<std::pair<int64_t, std::array<uint8_t, 8>>> linkUndo_;  // in the order written
};

}  // namespace dbfengine
