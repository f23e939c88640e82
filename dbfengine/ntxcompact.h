// Bottom-up NTX writing for the sorted builds: TXdNTXCompactIndex takes entries in final
// order and fills pages level by level, each page written once at increasing offsets; the
// header and the partial right edge are written at the end. The iterators hand back sorted
// entries from a block file of the compact build or from an intermediate NTX file.
//
// Block file (BlockSize bytes): entry count (2) at 0, slot table of capacity + 1 offsets (2
// each) from 2, slots of key size + 4 bytes: record number (4), key.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dbfengine/ntxformat.h"

namespace dbfengine {

class TProxyStream;
class TXdDBFCrypt;

struct TXdNTXEntry {
  uint32_t child = 0, rec = 0;
  std::string key;
};

class TXdNTXCompactIndex {
 public:
  explicit TXdNTXCompactIndex(int pagesPerBuffer);
  ~TXdNTXCompactIndex();
  TXdNTXCompactIndex(const TXdNTXCompactIndex&) = delete;
  TXdNTXCompactIndex& operator=(const TXdNTXCompactIndex&) = delete;

  // Target: a stream (borrowed, created empty here) or, when null, the file TargetFileName
  // (a new temporary file in TempDir when empty; its name is then in TargetFileName).
  TProxyStream* TargetStream = nullptr;
  QString TargetFileName;
  QString TempDir;
  // The table's cipher for a final index (borrowed; null for intermediate files): pages are
  // enciphered with their offsets, the header never.
  TXdDBFCrypt* Crypt = nullptr;
  void CreateEmptyIndex(const uint8_t* header);
  void AddItem(const TXdNTXEntry& x);
  // The same from bytes: len key bytes (cut or zero-filled to the key size).
  void AddItem(uint32_t rec, const uint8_t* key, size_t len);
  void CloseIndex();

 private:
  void AddAt(int level, uint32_t child, uint32_t rec, const void* key, size_t len);
  void WritePage(uint32_t pos, const uint8_t* page);
  void FlushBehind();
  void ReadPage(uint32_t pos, uint8_t* page);
  void WriteDirect(uint32_t pos, const uint8_t* page);
  void BalanceRightEdge();

  std::unique_ptr<TProxyStream> own_;
  TProxyStream* out_ = nullptr;
  std::array<uint8_t, kNtxPageSize> header_{};
  TNtxGeometry geo_;
  std::vector<std::array<uint8_t, kNtxPageSize>> levels_;
  uint32_t next_ = kNtxPageSize;
  int pagesPerBuffer_;
  std::vector<uint8_t> behind_;
  uint32_t behindPos_ = 0;
};

class TXdNTXIndexIterator {
 public:
  virtual ~TXdNTXIndexIterator() = default;
  virtual void Open() = 0;
  virtual void Close() = 0;
  virtual void Next() = 0;
  TXdNTXEntry Current;
  bool Eof = true;
};

class TXdNTXBlockIterator : public TXdNTXIndexIterator {
 public:
  TXdNTXBlockIterator(const QString& fileName, int keySize, int blockSize);
  ~TXdNTXBlockIterator() override;
  // Raises when the block cannot be read back whole or its slot table leaves the block.
  void Open() override;
  void Close() override;
  void Next() override;

 private:
  void Take();
  QString fileName_;
  int keySize_, blockSize_, pos_ = 0, count_ = 0;
  std::vector<uint8_t> block_;
};

class TXdNTXIterator : public TXdNTXIndexIterator {
 public:
  explicit TXdNTXIterator(const QString& fileName);
  ~TXdNTXIterator() override;
  void Open() override;
  void Close() override;
  void Next() override;

 private:
  void Read(int depth, uint32_t off);
  void Descend();
  void Take();
  QString fileName_;
  std::unique_ptr<TProxyStream> file_;
  TNtxGeometry geo_;
  std::vector<std::array<uint8_t, kNtxPageSize>> stack_;
  std::array<int, kNtxMaxDepth> pos_{};
  int depth_ = 0;
  uint32_t end_ = 0;
  int reads_ = 0;
};

}  // namespace dbfengine
