#include "dbfengine/dbfmemo.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <string>

#include "dbfengine/companionfile.h"
#include "dbfengine/dbfcrypt.h"
#include "dbfengine/dbferror.h"
#include "dbfengine/dbffields.h"
#include "dbfengine/dbflocks.h"
#include "platform/os/treefile.h"
#include "platform/os/treepath.h"

namespace dbfengine {

namespace {

constexpr char kReadBlockError[] = "TXdDbfTable: Lob stream read block error!";
constexpr char kCreateError[] = "TXdDbfTable: Lob stream create error!";
constexpr char kSaveError[] = "TXdDbfTable: Lob stream save error!";
constexpr uint8_t kDBaseIVSignature[4] = {0xFF, 0xFF, 0x08, 0x00};
constexpr uint8_t kMemoEnd = 0x1A;

[[noreturn]] void DbfmemoDamaged(const std::string& what) {
  throw EXdDbfError("TXdDbfTable.SaveToLob: Memo file is damaged: " + what);
}

uint32_t GetLE(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
uint32_t GetBE(const uint8_t* p) {
  return uint32_t{p[3]} | uint32_t{p[2]} << 8 | uint32_t{p[1]} << 16 | uint32_t{p[0]} << 24;
}
void PutLE(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void PutBE(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[3 - i] = static_cast<uint8_t>(v >> (8 * i));
}

bool DbfmemoReadAt(TProxyStream& s, int64_t pos, void* buf, int64_t n) {
  return s.Seek(pos, soFromBeginning) == pos && s.Read(buf, n) == n;
}
void WriteAt(TProxyStream& s, int64_t pos, const void* buf, int64_t n) {
  if (s.Seek(pos, soFromBeginning) != pos || s.Write(buf, n) != n) {
    std::string text = errno ? std::strerror(errno) : "write failed";
    throw EXdDbfError("TXdDbfTable.SaveToLob: " + text);
  }
}

int64_t CeilDiv(int64_t a, int64_t b) {
  return (a + b - 1) / b;
}

bool IsLowKind(const TXdDBFFieldDef& def, std::initializer_list<TXdDBFType> kinds) {
  const uint8_t k = static_cast<uint8_t>(def.extend_type) & 0x7F;
  for (TXdDBFType t : kinds)
    if (k == static_cast<uint8_t>(t)) return true;
  return false;
}
bool IsTextPointerExt(const TXdDBFFieldDef& def) {
  return IsLowKind(def, {TXdDBFType::dbftClob, TXdDBFType::dbftBlob, TXdDBFType::dbftGraphic,
                         TXdDBFType::dbftFmtMemo, TXdDBFType::dbftDBFDataSet});
}
bool IsBinaryPointerExt(const TXdDBFFieldDef& def) {
  return IsLowKind(def,
                   {TXdDBFType::dbftClob_NB, TXdDBFType::dbftBlob_NB, TXdDBFType::dbftGraphic_NB,
                    TXdDBFType::dbftFmtMemo_NB, TXdDBFType::dbftDBFDataSet_NB});
}
bool IsTextExt(const TXdDBFFieldDef& def) {
  return IsLowKind(def, {TXdDBFType::dbftClob, TXdDBFType::dbftFmtMemo, TXdDBFType::dbftClob_NB,
                         TXdDBFType::dbftFmtMemo_NB});
}

// Unlocks on every way out of a save.
struct MemoLockGuard {
  TXdDBFLocks* locks;
  TProxyStream& stream;
  ~MemoLockGuard() {
    if (locks) locks->UnlockMemo(stream);
  }
};

QString OsErrorTail() {
  const int code = errno;
  return QStringLiteral(" !\r\n####> OS info\r\nError code: %1\r\nError message: %2")
      .arg(code)
      .arg(QString::fromLocal8Bit(std::strerror(code)));
}

}  // namespace

TMemoFamily MemoFamilyOf(xBaseVersion memoFormat) {
  switch (memoFormat) {
    case xBaseVersion::xBaseIV:
    case xBaseVersion::xBaseV:
    case xBaseVersion::xBaseVII:
      return TMemoFamily::mfDBaseIV;
    case xBaseVersion::xFoxPro:
    case xBaseVersion::xVisualFoxPro:
      return TMemoFamily::mfFoxPro;
    default:
      return TMemoFamily::mfDBaseIII;
  }
}

// The memo file as the disk spells it: DOS products wrote "NAME.DBT" beside "NAME.DBF".
QString TXdDbfMemo::OnDisk(const QString& name) const {
  return lob_->ProxyStreamType() == TProxyStreamType::pstFile ? FindCompanionFile(name) : name;
}

TXdDbfMemo::TXdDbfMemo() : lob_(std::make_unique<TProxyStream>()) {}
TXdDbfMemo::~TXdDbfMemo() = default;

QString TXdDbfMemo::LobFileName(const QString& dbfFileName, uint8_t version,
                                xBaseVersion memoFormat, bool forCreate) {
  const QFileInfo info(dbfFileName);
  const QString base = info.path() + QLatin1Char('/') + info.completeBaseName();
  switch (version) {
    case 0x83:
    case 0x8B:
    case 0x8C:
      return base + QStringLiteral(".dbt");
    case 0xF5:
      return base + QStringLiteral(".fpt");
    case 0x30:
    case 0x31:
      if (memoFormat == xBaseVersion::xVisualFoxPro) return base + QStringLiteral(".fpt");
      return forCreate ? base + QStringLiteral(".dbt") : QString();
    default:
      return forCreate ? base + QStringLiteral(".dbt") : QString();
  }
}

bool TXdDbfMemo::WriteLobHeader(uint8_t version, TProxyStream& stream, int blockSize) {
  if (blockSize <= 0 || blockSize > 0xFFFF) blockSize = 512;
  uint8_t header[kHeaderSize] = {};
  switch (version) {
    case 0x83:
      return stream.Write("Memo file v1", 12) == 12;
    case 0x8B:
    case 0x8C:
      PutLE(header, 1);
      header[20] = static_cast<uint8_t>(blockSize);
      header[21] = static_cast<uint8_t>(blockSize >> 8);
      return stream.Write(header, kHeaderSize) == kHeaderSize;
    case 0xF5:
    case 0x30:
    case 0x31:
      PutBE(header, 1);
      PutBE(header + 4, static_cast<uint32_t>(blockSize));
      return stream.Write(header, kHeaderSize) == kHeaderSize;
    default:
      return true;  // an empty file
  }
}

void TXdDbfMemo::Prepare(const QString& dbfFileName, uint8_t version, xBaseVersion memoFormat,
                         const TAccessMode& mode, TProxyStreamType storage, TXdStream* outer,
                         bool create) {
  lob_->Close();
  lob_->AccessMode() = mode;
  lob_->SetProxyStreamType(storage);
  lob_->SetOuterStream(outer);
  memoFormat_ = memoFormat;
  version_ = version;
  if (!create) return;
  lob_->SetFileName(OnDisk(LobFileName(dbfFileName, version, memoFormat, true)));
  lob_->CreateProxyStream();
  if (!lob_->IsOpen())
    throw EXdDbfError("TXdDbfTable.PrepareLobHandler: Can not create file \"" +
                      lob_->FileName().toStdString() + "\"");
  const bool written = WriteLobHeader(version, *lob_, LobBlockSize);
  lob_->Close();
  if (!written) throw EXdDbfError(kSaveError);
}

bool TXdDbfMemo::Open(const QString& dbfFileName, uint8_t version, xBaseVersion memoFormat,
                      const TAccessMode& mode, TProxyStreamType storage, TXdStream* outer) {
  Prepare(dbfFileName, version, memoFormat, mode, storage, outer, false);
  const QString name = OnDisk(LobFileName(dbfFileName, version, memoFormat));
  if (name.isEmpty()) return false;
  lob_->SetFileName(name);
  lob_->Open();
  if (!lob_->IsOpen()) return false;
  if (version == 0x83) {
    LobBlockSize = 512;
  } else {
    // A header too short to read keeps the block size at 0: reads and saves then report
    // the file as damaged instead of dividing by zero.
    LobBlockSize = ReadBlockSize(*lob_);
  }
  return true;
}

void TXdDbfMemo::Close() {
  lob_->Close();
}

int TXdDbfMemo::ReadBlockSize(TProxyStream& s) {
  uint8_t h[24];
  switch (MemoFamilyOf(memoFormat_)) {
    case TMemoFamily::mfDBaseIII:
      return 512;
    case TMemoFamily::mfDBaseIV:
      if (!DbfmemoReadAt(s, 0, h, 22)) return 0;
      return h[20] | h[21] << 8;
    case TMemoFamily::mfFoxPro:
      if (!DbfmemoReadAt(s, 0, h, 8)) return 0;
      return static_cast<int>(GetBE(h + 4) & 0xFFFF);
  }
  return 0;
}

// ---- field kinds and pointers -----------------------------------------------------------------

TXdDbfMemo::Pointer TXdDbfMemo::PointerKind(const TXdDBFFieldDef& def) const {
  const TMemoFamily family = MemoFamilyOf(memoFormat_);
  const char letter = def.field_type;
  const bool vfp = memoFormat_ == xBaseVersion::xVisualFoxPro;
  bool text = false, binary = false;
  if (letter == 'M') {
    text = true;
  } else if (letter == 'E') {
    text = IsTextPointerExt(def);
    binary = IsBinaryPointerExt(def);
  } else if (letter == 'B' || letter == 'G') {
    text = family == TMemoFamily::mfDBaseIV || (letter == 'G' && family == TMemoFamily::mfFoxPro);
  } else if (letter == 'P') {
    text = family == TMemoFamily::mfFoxPro;
  }
  if (binary) return Pointer::Binary;
  if (text) return vfp ? Pointer::Plain : Pointer::Text;
  return Pointer::None;
}

bool TXdDbfMemo::Translated(const TXdDBFFieldDef& def) const {
  if (!OEM) return false;
  if (def.field_type == 'M')
    return !(memoFormat_ == xBaseVersion::xVisualFoxPro && def.FieldFlag.BinaryColumn);
  return def.field_type == 'E' && IsTextExt(def);
}

bool TXdDbfMemo::DecodePointer(Pointer kind, const uint8_t* field, int width,
                               int64_t& value) const {
  if (!field || width <= 0) return false;
  if (kind == Pointer::Text) {
    const std::string s(reinterpret_cast<const char*>(field),
                        static_cast<size_t>(std::min(width, 10)));
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\0')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\0')) --b;
    if (a == b) return false;
    int64_t v = 0;
    for (size_t i = a; i < b; ++i) {
      if (s[i] < '0' || s[i] > '9') return false;
      v = v * 10 + (s[i] - '0');
    }
    value = v;
    return v > 0;  // block 0 is the header in every family
  }
  if (width < 4) return false;
  const uint32_t raw = GetLE(field);
  if (kind == Pointer::Binary) {
    if (!(raw & 0x80000000u)) return false;
    value = raw & 0x7FFFFFFFu;
    return true;
  }
  value = raw;  // Pointer::Plain
  return raw > 0;
}

void TXdDbfMemo::EncodePointer(Pointer kind, int64_t value, uint8_t* field, int width) const {
  if (kind == Pointer::Text) {
    std::string s = std::to_string(value);
    if (s.size() < 10) s.insert(0, 10 - s.size(), ' ');
    std::memcpy(field, s.data(), static_cast<size_t>(std::min<int>(width, 10)));
    return;
  }
  if (width < 4 || value > 0x7FFFFFFF) throw EXdDbfError(kSaveError);
  PutLE(field, static_cast<uint32_t>(value) | (kind == Pointer::Binary ? 0x80000000u : 0u));
}

void TXdDbfMemo::ClearPointer(Pointer kind, uint8_t* field, int width) const {
  std::memset(field, kind == Pointer::Text ? ' ' : 0, static_cast<size_t>(std::max(width, 0)));
}

// ---- reading ----------------------------------------------------------------------------------

QByteArray TXdDbfMemo::Read(const TXdDBFFieldDef& def, const uint8_t* field, int width) {
  const Pointer kind = PointerKind(def);
  if (kind == Pointer::None) throw EXdDbfError(kCreateError);
  int64_t ptr = 0;
  if (!IsOpen() || !DecodePointer(kind, field, width, ptr)) return QByteArray();
  TProxyStream& s = *lob_;
  const int64_t fileSize = s.Size();
  const TMemoFamily family = MemoFamilyOf(memoFormat_);
  QByteArray content;
  int64_t pos = 0;
  bool enciphered = true;

  if (family == TMemoFamily::mfDBaseIII) {
    pos = kind == Pointer::Binary ? ptr : ptr * 512;
    if (pos >= fileSize) throw EXdDbfError(kReadBlockError);
    if (def.field_type == 'M') {
      enciphered = false;
      s.Seek(pos, soFromBeginning);
      char piece[512];
      for (;;) {
        const int64_t got = s.Read(piece, sizeof piece);
        if (got <= 0) break;  // the end of the file ends a memo without its 0x1A
        const void* end = std::memchr(piece, kMemoEnd, static_cast<size_t>(got));
        if (end) {
          content.append(piece, static_cast<const char*>(end) - piece);
          break;
        }
        content.append(piece, static_cast<int>(got));
      }
    } else {
      uint8_t len[4];
      if (!DbfmemoReadAt(s, pos, len, 4)) throw EXdDbfError(kReadBlockError);
      const int64_t n = GetLE(len);
      if (pos + 4 + n > fileSize) throw EXdDbfError(kReadBlockError);
      content.resize(static_cast<int>(n));
      if (n > 0 && s.Read(content.data(), n) != n) throw EXdDbfError(kReadBlockError);
    }
  } else if (family == TMemoFamily::mfDBaseIV) {
    const int bs = ReadBlockSize(s);
    if (bs <= 0) throw EXdDbfError(kReadBlockError);
    pos = ptr * bs;
    uint8_t head[8];
    if (pos + 8 > fileSize || !DbfmemoReadAt(s, pos, head, 8)) throw EXdDbfError(kReadBlockError);
    if (std::memcmp(head, kDBaseIVSignature, 4) != 0) throw EXdDbfError(kReadBlockError);
    const int64_t n = int64_t{GetLE(head + 4)} - 8;
    if (n < 0 || pos + 8 + n > fileSize) throw EXdDbfError(kReadBlockError);
    content.resize(static_cast<int>(n));
    if (n > 0 && s.Read(content.data(), n) != n) throw EXdDbfError(kReadBlockError);
  } else {
    const int bs = ReadBlockSize(s);
    if (bs <= 0) throw EXdDbfError(kReadBlockError);
    pos = ptr * bs;
    uint8_t head[8];
    if (pos + 8 > fileSize || !DbfmemoReadAt(s, pos, head, 8)) throw EXdDbfError(kReadBlockError);
    const uint32_t type = GetBE(head);
    if (type != 0 && type != 1) throw EXdDbfError(kReadBlockError);
    const int64_t n = GetBE(head + 4);
    if (pos + 8 + n > fileSize) throw EXdDbfError(kReadBlockError);
    content.resize(static_cast<int>(n));
    if (n > 0 && s.Read(content.data(), n) != n) throw EXdDbfError(kReadBlockError);
  }
  if (enciphered && Crypt && Crypt->Active() && !content.isEmpty())
    Crypt->Decrypt(static_cast<uint32_t>(pos), content.data(), static_cast<int>(content.size()));
  if (Translated(def)) OemToAnsiBuff(content.data(), static_cast<size_t>(content.size()), OemPage);
  if (content.isNull()) content = QByteArray("");  // present but empty, unlike no content
  return content;
}

// ---- saving -----------------------------------------------------------------------------------

void TXdDbfMemo::Save(const TXdDBFFieldDef& def, uint8_t* field, int width,
                      const QByteArray& content, bool inPlace) {
  TProxyStream& target = packing_ && pack_ ? *pack_ : *lob_;
  if (!target.IsOpen()) return;
  const Pointer kind = PointerKind(def);
  if (kind == Pointer::None) throw EXdDbfError(kSaveError);
  // A save that cannot lock must fail loudly: the caller's post fails with it, and the
  // memo change is never dropped while the record claims success.
  if (Locks && !Locks->LockMemo(target))
    throw EXdDbfError("TXdDbfTable.SaveToLob: Can not lock memo file \"" +
                      target.FileName().toStdString() + "\"");
  MemoLockGuard unlock{Locks, target};
  SaveLocked(target, def, kind, field, width, content, inPlace);
}

void TXdDbfMemo::SaveLocked(TProxyStream& s, const TXdDBFFieldDef& def, Pointer kind,
                            uint8_t* field, int width, QByteArray content, bool inPlace) {
  const TMemoFamily family = MemoFamilyOf(memoFormat_);
  int bs = 512;
  if (family != TMemoFamily::mfDBaseIII) {
    bs = ReadBlockSize(s);
    if (bs <= 0) DbfmemoDamaged("block size 0");
  }
  if (content.isEmpty()) {
    ClearPointer(kind, field, width);
    return;
  }
  // A dBase III text memo ends at its first end mark: a text holding one would be read back cut.
  if (family == TMemoFamily::mfDBaseIII && def.field_type == 'M' &&
      content.contains(static_cast<char>(kMemoEnd)))
    throw EXdDbfError("TXdDbfTable.SaveToLob: A dBase III memo can not hold the byte 0x1A");
  const int64_t length = content.size();
  const int64_t fileSize = s.Seek(0, soFromEnd);
  if (fileSize < 0) throw EXdDbfError(kSaveError);
  int64_t oldPtr = 0;
  const bool hasOld = DecodePointer(kind, field, width, oldPtr);
  int64_t pos = 0;
  int64_t pointer = 0;
  // A FoxPro header's next-free past a content that never came would leave the file refused as
  // damaged at every later save: a failed save puts it back, and cuts what it wrote past the end.
  std::array<uint8_t, 8> oldHead{};
  bool headMoved = false;
  const auto putBackHead = [&] {
    if (!headMoved) return;
    try {
      WriteAt(s, 0, oldHead.data(), 8);
    } catch (...) {
    }
    if (s.Size() > fileSize && s.Seek(fileSize, soFromBeginning) == fileSize) s.SetEndOfFile();
  };

  if (inPlace && hasOld) {
    pointer = oldPtr;
    pos = family == TMemoFamily::mfDBaseIII && kind == Pointer::Binary ? oldPtr : oldPtr * bs;
  } else if (family == TMemoFamily::mfDBaseIII) {
    if (kind == Pointer::Binary) {
      pos = pointer = fileSize;
    } else {
      pointer = CeilDiv(fileSize, 512);
      if (pointer == 0) pointer = 1;  // block 0 holds the file's mark
      pos = pointer * 512;
    }
  } else if (family == TMemoFamily::mfDBaseIV) {
    linkUndo_.clear();
    try {
      if (!packing_ && hasOld && !keepChains_) FreeDBaseIV(s, bs, oldPtr);
      pointer = AllocateDBaseIV(s, bs, CeilDiv(length + 8, bs));
    } catch (...) {
      UndoLinks(s);
      throw;
    }
    pos = pointer * bs;
  } else {
    uint8_t h[8];
    if (!DbfmemoReadAt(s, 0, h, 8)) DbfmemoDamaged("no header");
    pointer = GetBE(h);
    // Block 0 is the header; far past the end would grow the file without bound.
    if (pointer <= 0) DbfmemoDamaged("next free block 0");
    // The header's next-free and block-size fields are rewritten after the data: a block
    // that starts on them would be overwritten.
    if (pointer * bs < 8) DbfmemoDamaged("next free block inside the header");
    if (pointer > CeilDiv(fileSize, bs) + 1)
      DbfmemoDamaged("next free block past the end of the file");
    std::memcpy(oldHead.data(), h, 8);
    PutBE(h, static_cast<uint32_t>(pointer + CeilDiv(length + 8, bs)));
    headMoved = true;
    try {
      WriteAt(s, 0, h, 8);
    } catch (...) {
      putBackHead();
      throw;
    }
    pos = pointer * bs;
  }

  const bool encipher = !(family == TMemoFamily::mfDBaseIII && def.field_type == 'M');
  if (Translated(def)) AnsiToOemBuff(content.data(), static_cast<size_t>(content.size()), OemPage);
  if (encipher && Crypt && Crypt->Active())
    Crypt->Encrypt(static_cast<uint32_t>(pos), content.data(), static_cast<int>(length));

  QByteArray out;
  if (family == TMemoFamily::mfDBaseIII) {
    if (def.field_type == 'M') {
      // Two end marks, as dBase III writes them: readers that stop at the first and readers
      // that look for the pair both find the end.
      out = content;
      out.append(static_cast<char>(kMemoEnd));
      out.append(static_cast<char>(kMemoEnd));
    } else {
      uint8_t len[4];
      PutLE(len, static_cast<uint32_t>(length));
      out = QByteArray(reinterpret_cast<const char*>(len), 4) + content;
    }
  } else if (family == TMemoFamily::mfDBaseIV) {
    uint8_t head[8];
    std::memcpy(head, kDBaseIVSignature, 4);
    PutLE(head + 4, static_cast<uint32_t>(length + 8));
    out = QByteArray(reinterpret_cast<const char*>(head), 8) + content;
    // The chain's last block is cleared to its end: a reused chain keeps no earlier text
    // there, which readers that read past the length (dbfread reads 8 bytes more) would show.
    out.append(QByteArray(static_cast<qsizetype>(CeilDiv(out.size(), bs) * bs - out.size()), '\0'));
  } else {
    const bool textBlock = (def.field_type == 'M' && !(memoFormat_ == xBaseVersion::xVisualFoxPro &&
                                                       def.FieldFlag.BinaryColumn)) ||
                           (def.field_type == 'E' && IsTextExt(def));
    uint8_t head[8];
    PutBE(head, textBlock ? 1 : 0);
    PutBE(head + 4, static_cast<uint32_t>(length));
    out = QByteArray(reinterpret_cast<const char*>(head), 8) + content;
  }
  if (family == TMemoFamily::mfDBaseIV && !inPlace && pos < fileSize) {
    // A reused free chain starts with its link: a write that fails part-way must not leave
    // the list pointing at half a content.
    std::array<uint8_t, 8> was{};
    if (DbfmemoReadAt(s, pos, was.data(), 8)) linkUndo_.emplace_back(pos, was);
  }
  try {
    WriteAt(s, pos, out.constData(), out.size());
  } catch (...) {
    UndoLinks(s);
    // What a failed write left past the old end is no content: the free list's last link
    // names the old end as the first block past the used area.
    if (family == TMemoFamily::mfDBaseIV && s.Size() > fileSize && s.Seek(fileSize, soFromBeginning) == fileSize)
      s.SetEndOfFile();
    putBackHead();
    throw;
  }
  linkUndo_.clear();
  if (keepChains_ && family == TMemoFamily::mfDBaseIV && !packing_) {
    if (hasOld) chains_.kept.push_back(oldPtr);
    chains_.added.push_back(pointer);
  }
  EncodePointer(kind, pointer, field, width);
}

void TXdDbfMemo::BeginRecordSaves() {
  keepChains_ = true;
  chains_ = {};
}

TXdDbfMemo::TChains TXdDbfMemo::EndRecordSaves() {
  keepChains_ = false;
  return std::exchange(chains_, {});
}

bool TXdDbfMemo::FreeChains(const std::vector<int64_t>& blocks) {
  if (blocks.empty()) return true;
  if (!lob_->IsOpen() || MemoFamilyOf(memoFormat_) != TMemoFamily::mfDBaseIV) return false;
  if (Locks && !Locks->LockMemo(*lob_)) return false;
  MemoLockGuard unlock{Locks, *lob_};
  const int bs = ReadBlockSize(*lob_);
  if (bs <= 0) return false;
  bool all = true;
  for (const int64_t block : blocks) {
    linkUndo_.clear();
    try {
      FreeDBaseIV(*lob_, bs, block);
    } catch (...) {
      UndoLinks(*lob_);
      all = false;
    }
  }
  linkUndo_.clear();
  return all;
}

// First fit over the free list; a list that loops or points into used blocks is damage, not
// a reason to hang or to grow the file without bound.
int64_t TXdDbfMemo::AllocateDBaseIV(TProxyStream& s, int bs, int64_t n) {
  const int64_t fileSize = s.Seek(0, soFromEnd);
  const int64_t endBlock = CeilDiv(fileSize, bs);
  uint8_t prevHead[8];
  if (!DbfmemoReadAt(s, 0, prevHead, 8)) DbfmemoDamaged("no header");
  int64_t prev = 0;
  int64_t cur = GetLE(prevHead);
  for (int64_t steps = 0;; ++steps) {
    if (steps > endBlock + 1) DbfmemoDamaged("the free-block list loops");
    if (cur < 1 || cur > endBlock + 1) DbfmemoDamaged("free-block list points outside the file");
    if (cur * bs >= fileSize) {
      uint8_t w[8];
      PutLE(w, static_cast<uint32_t>(cur + n));
      std::memcpy(w + 4, prevHead + 4, 4);
      WriteLink(s, prev * bs, w);
      return cur;
    }
    uint8_t link[8];
    if (!DbfmemoReadAt(s, cur * bs, link, 8))
      DbfmemoDamaged("free-block list points outside the file");
    if (std::memcmp(link, kDBaseIVSignature, 4) == 0)
      DbfmemoDamaged("free-block list points to a used block");
    const int64_t next = GetLE(link);
    const int64_t count = GetLE(link + 4);
    if (count < 1) DbfmemoDamaged("free chain of no blocks");
    if (n <= count) {
      uint8_t w[8];
      if (n < count) {
        PutLE(w, static_cast<uint32_t>(next));
        PutLE(w + 4, static_cast<uint32_t>(count - n));
        WriteLink(s, (cur + n) * bs, w);
        PutLE(w, static_cast<uint32_t>(cur + n));
      } else {
        PutLE(w, static_cast<uint32_t>(next));
      }
      std::memcpy(w + 4, prevHead + 4, 4);
      WriteLink(s, prev * bs, w);
      return cur;
    }
    prev = cur;
    std::memcpy(prevHead, link, 8);
    cur = next;
  }
}

void TXdDbfMemo::FreeDBaseIV(TProxyStream& s, int bs, int64_t block) {
  uint8_t head[8], chain[8];
  if (!DbfmemoReadAt(s, 0, head, 8) || !DbfmemoReadAt(s, block * bs, chain, 8)) return;
  // Only a used chain goes back to the list; freeing anything else would corrupt it.
  if (std::memcmp(chain, kDBaseIVSignature, 4) != 0) return;
  const int64_t length = GetLE(chain + 4);
  if (length < 8) return;
  uint8_t w[8];
  std::memcpy(w, head, 4);
  PutLE(w + 4, static_cast<uint32_t>(CeilDiv(length, bs)));
  WriteLink(s, block * bs, w);
  PutLE(w, static_cast<uint32_t>(block));
  std::memcpy(w + 4, head + 4, 4);
  WriteLink(s, 0, w);
}

void TXdDbfMemo::WriteLink(TProxyStream& s, int64_t pos, const uint8_t* link) {
  std::array<uint8_t, 8> was{};
  if (!DbfmemoReadAt(s, pos, was.data(), 8)) was.fill(0);  // past the end: nothing to keep
  linkUndo_.emplace_back(pos, was);
  WriteAt(s, pos, link, 8);
}

void TXdDbfMemo::UndoLinks(TProxyStream& s) {
  for (auto it = linkUndo_.rbegin(); it != linkUndo_.rend(); ++it) {
    try {
      WriteAt(s, it->first, it->second.data(), 8);
    } catch (...) {
      // Links rewrite bytes the file holds already: a full disk does not stop them.
    }
  }
  linkUndo_.clear();
}

// ---- pack -------------------------------------------------------------------------------------

void TXdDbfMemo::PackOpen(const QString& newName, uint8_t version) {
  pack_ = std::make_unique<TProxyStream>();
  pack_->SetFileName(newName);
  pack_->AccessMode() = lob_->AccessMode();
  pack_->SetProxyStreamType(TProxyStreamType::pstFile);
  pack_->CreateProxyStream();
  if (!pack_->IsOpen() || !WriteLobHeader(version, *pack_, LobBlockSize)) {
    pack_.reset();
    throw EXdDbfError("TXdDbfTable.PackLobHandlerOpen: Can not create file \"" +
                      newName.toStdString() + "\"");
  }
  packing_ = true;
}

void TXdDbfMemo::PackClose() {
  if (!pack_) return;
  const QString newName = pack_->FileName();
  const QString oldName = lob_->FileName();
  packing_ = false;
  pack_->Close();
  pack_.reset();
  lob_->Close();
  if (lob_->ProxyStreamType() == TProxyStreamType::pstFile) {
    errno = 0;
    if (!platform::os::UnlinkInTree(oldName) && errno != ENOENT)
      throw EXdDbfError(("TXdDbfTable.PackLobHandlerClose: Can not delete file \"" + oldName +
                         "\"" + OsErrorTail())
                            .toStdString());
    if (!platform::os::RenameInTree(newName, oldName))
      throw EXdDbfError(("TXdDbfTable.PackLobHandlerClose: Can not rename file \"" + newName +
                         "\" to \"" + oldName + "\"" + OsErrorTail())
                            .toStdString());
  } else {
    lob_->LoadFromFile(newName);
    platform::os::UnlinkInTree(newName);
  }
  lob_->Open();
}

}  // namespace dbfengine
