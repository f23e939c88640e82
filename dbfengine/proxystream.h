// TProxyStream: every byte the engine reads or writes (tables, memo files, index files, sorter
// work files) goes through one proxy, so the same code works on a disk file, on a memory image
// the proxy owns, or on a stream the caller supplies.
//
// Storage kinds and what each operation does:
//   operation          pstFile                         pstInnerStream      pstOuterStream
//   Open               open FileName by AccessMode     position 0, open    position 0, open
//   CreateProxyStream  create or truncate, read-write  size 0, open        size 0, open
//   IsOpen             Handle > 0                      inner-open flag     outer-open flag
//   Close              close handle, Handle := -1      flag off, bytes kept  flag off, bytes kept
//   Read/Write/Seek    file calls; -1 on failure       stream calls        stream calls
//   SetEndOfFile       cut at current position         size := position    size := position
//   Lock/Unlock        byte-range lock (LockRegion)    always granted OnLockEvent/OnUnlockEvent
//                                                                          (refused when the
//                                                                          handler leaves the
//                                                                          result false; granted
//                                                                          without handler)
//
// State: closed -> (Open | CreateProxyStream) -> open -> Close -> closed. Owners change the
// storage kind, FileName, AccessMode and OuterStream only while closed. The proxy raises nothing:
// failures come back as -1, false, or IsOpen() false after Open.
//
// Share modes of pstFile: the open and share bits of AccessMode are kept between handles (in
// this and other processes) with shared byte-range locks on four marker bytes far beyond any
// data; an open that conflicts with an existing handle fails, as the share modes of the xBase
// platforms do.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "dbfengine/accessmode.h"
#include "dbfengine/xdstream.h"

namespace dbfengine {

enum class TProxyStreamType : uint8_t { pstFile = 0, pstInnerStream = 1, pstOuterStream = 2 };

class TProxyStream;

// Lock handlers of an outer stream: one call covers whatever range the engine asked for.
// The result variable is false on entry.
using TLockEvent = std::function<void(TProxyStream& sender, TProxyStreamType type,
                                      TXdStream* stream, bool& lockSuccess)>;
using TUnlockEvent = std::function<void(TProxyStream& sender, TProxyStreamType type,
                                        TXdStream* stream, bool& unlockSuccess)>;

// Told of every write and cut of a file stream once it is made (the table layer's redo log),
// and asked before it: false refuses it (errno says why), as a full disk would.
class TWriteObserver {
 public:
  virtual bool Writing() { return true; }
  virtual void Written(int64_t at, const void* bytes, int64_t count) = 0;
  virtual void Truncated(int64_t size) = 0;

 protected:
  ~TWriteObserver() = default;
};

// A test's hand on the disk: asked before every write and cut of a file stream, of every
// proxy in the process, it may fail the call (answer -1, errno set) or let only a part of a
// write through (a short write, as a full disk gives). Null outside tests, where the check
// costs one pointer test.
class TWriteFault {
 public:
  // Bytes of the write of count at offset at to let through: count for all of it; fewer
  // writes that many and fails the rest with errno set; -1 fails it whole. For a cut, count
  // is 0 and any answer below 0 fails it.
  virtual int64_t Allow(const TProxyStream& stream, int64_t at, int64_t count) = 0;

 protected:
  ~TWriteFault() = default;
};
// Borrowed; null removes it. Not for use while other threads write.
void SetWriteFault(TWriteFault* fault);

class TProxyStream {
 public:
  static constexpr int kCopyChunk = 61440;  // LoadFromFile copy buffer

  TProxyStream();
  ~TProxyStream();  // Close; the outer stream is left to its owner
  TProxyStream(const TProxyStream&) = delete;
  TProxyStream& operator=(const TProxyStream&) = delete;

  int Handle() const { return handle_; }
  TAccessMode& AccessMode() { return accessMode_; }
  const TAccessMode& AccessMode() const { return accessMode_; }
  const QString& FileName() const { return fileName_; }
  void SetFileName(const QString& name) { fileName_ = name; }
  TProxyStreamType ProxyStreamType() const { return type_; }
  void SetProxyStreamType(TProxyStreamType type) { type_ = type; }
  TXdMemoryStream& InnerStream() { return inner_; }
  TXdStream* OuterStream() const { return outer_; }
  // Borrowed: must outlive every use of the proxy while it is of kind pstOuterStream.
  void SetOuterStream(TXdStream* stream) { outer_ = stream; }
  TLockEvent OnLockEvent;
  TUnlockEvent OnUnlockEvent;
  // Borrowed; dropped when the stream closes.
  void SetWriteObserver(TWriteObserver* observer) { observer_ = observer; }
  TWriteObserver* WriteObserver() const { return observer_; }

  void Open();
  void CreateProxyStream();
  bool IsOpen() const;
  void Close();

  int64_t Read(void* buffer, int64_t count);
  int64_t Write(const void* buffer, int64_t count);
  // A file stream's write at an offset, the position left alone, for a caller that tells its
  // own log what changed (the observer is not told). Subject to the test's fault as Write is;
  // the bytes written, fewer on a short write, -1 (errno set) when none.
  int64_t WriteAt(int64_t at, const void* buffer, int64_t count);
  int64_t Seek(int64_t offset, int origin);
  void SetEndOfFile();
  // Current size of the storage, or -1 when closed or unknown.
  int64_t Size();
  bool Lock(int64_t offset, int64_t length);
  bool Unlock(int64_t offset, int64_t length);
  // While on, a file stream's unlocks are kept back: the bytes stay locked (locked again at no
  // cost) until turned off, when they go in as few calls as the bytes still held allow. For an
  // owner whose wider lock (its index lock) keeps every other writer of these bytes out.
  // [wideFrom, wideTo), when given: the first lock inside it tries the whole range at once,
  // the rest of it counted as kept back, so that later locks there cost no call either.
  void DeferUnlocks(bool on, int64_t wideFrom = 0, int64_t wideTo = 0);

  // Replaces the content with the named file's bytes (source opened read-only, deny-write).
  // The open state is not changed. False when the source cannot be read.
  bool LoadFromFile(const QString& name);

 private:
  TXdStream* MemoryStream();
  bool AcquireShareMarkers();
  void ReleaseDeferred();
  bool TakeWide(int64_t offset, int64_t to);

  // Sorted, disjoint, non-adjacent [from, to) byte ranges.
  using TRanges = std::vector<std::pair<int64_t, int64_t>>;

  int handle_ = -1;
  int64_t position_ = 0;  // of the file handle: reads and writes are positioned
  TAccessMode accessMode_;
  QString fileName_;
  TXdMemoryStream inner_;
  bool innerOpen_ = false;
  TXdStream* outer_ = nullptr;  // borrowed
  bool outerOpen_ = false;
  TProxyStreamType type_ = TProxyStreamType::pstFile;
  TWriteObserver* observer_ = nullptr;
  // The bytes this handle holds write-locked through Lock, as the system keeps them (ranges
  // merge and split); known while every lock taken was the handle's own exclusive one.
  TRanges locked_;
  TRanges released_;  // of locked_: unlocked by the owner, kept back while deferring
  bool locksKnown_ = true;
  bool deferUnlocks_ = false;
  int64_t wideFrom_ = 0;
  int64_t wideTo_ = 0;  // none tried (any more) when wideTo_ <= wideFrom_
};

}  // namespace dbfengine
