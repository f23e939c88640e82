// Table encryption: records, memo contents and index pages enciphered on disk.
//
// Two built-in methods, both keyed from the CRC-32 of the password:
//   cmXOR   a keystream of the words (CRC32(P) xor T[c], T[c]) advanced by the GOST counter step
//   cmGost  GOST 28147-89 (32-round simple substitution, S-boxes of the GOST R 34.11-94 test
//           parameter set, RFC 4357) in a feedback mode restarted from the context of every call
// T is the CRC-32 table, c the low 8 bits of the context the caller passes:
//   record        whole record (deletion flag included)   record number, from 1
//   memo content  the content only                         its byte position in the memo file
//   index page    the 1,024-byte page                      its offset in the index file
// Every call starts again from its context, so any unit can be transformed alone, in any order;
// sizes never change. A wrong password gives garbage, not an error.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace dbfengine {

enum class TCryptMethod : uint8_t { cmNone, cmXOR, cmGost };

// The GOST 28147-89 engine with the key derived from a password.
class TGostCrypt {
 public:
  // password: the bytes of the password (the table's code page).
  explicit TGostCrypt(const std::string& password);

  static uint32_t Crc32(const std::string& bytes);
  static uint32_t CrcTable(int index);

  // One 64-bit block, words in place (n[0] is the first, little-endian word of the block).
  void EncryptBlock(uint32_t n[2]) const;
  void DecryptBlock(uint32_t n[2]) const;
  // The counter-mode step on a pair of words.
  static void CounterStep(uint32_t s[2]);

  void EncryptBuffer(uint32_t context, uint8_t* buffer, int size);
  void DecryptBuffer(uint32_t context, uint8_t* buffer, int size);
  // The XOR method: its own inverse.
  void XorBuffer(uint32_t context, uint8_t* buffer, int size) const;

  void SetKey(const uint32_t key[8]);  // known-answer tests
  uint32_t Key(int i) const { return k_[i]; }
  uint32_t PasswordCrc() const { return crc_; }

 private:
  void Transform(uint32_t context, uint8_t* buffer, int size, bool encrypt);

  uint32_t s_[2] = {0, 0};  // running state of one call
  uint32_t k_[8] = {};
  uint32_t crc_ = 0;
};

class TXdDBFCrypt;
using TOnCrypt = std::function<void(TXdDBFCrypt& sender, uint32_t context, void* buffer, int size)>;
using TCryptNotifyEvent = std::function<void(TXdDBFCrypt& sender)>;

// The encryption settings a table owns (published as Crypt). Callers test Active before each
// call and encipher a copy of a record, so the record buffer keeps the plain text.
class TXdDBFCrypt {
 public:
  TXdDBFCrypt();
  ~TXdDBFCrypt();  // deactivates first
  TXdDBFCrypt(const TXdDBFCrypt&) = delete;
  TXdDBFCrypt& operator=(const TXdDBFCrypt&) = delete;

  bool Active() const { return active_; }
  // True: OnActivateCrypt when assigned, else the cipher object of cmXOR/cmGost is built from
  // Password. False: OnDeactivateCrypt when assigned, else the cipher object is freed.
  // Setting the current value does nothing.
  void SetActive(bool active);

  TCryptMethod CryptMethod = TCryptMethod::cmNone;
  QString Password;  // taken at activation

  TCryptNotifyEvent OnActivateCrypt;
  TCryptNotifyEvent OnDeactivateCrypt;
  TOnCrypt OnEncrypt;  // replace the built-in transformation when assigned
  TOnCrypt OnDecrypt;

  void Encrypt(uint32_t context, void* buffer, int size);
  void Decrypt(uint32_t context, void* buffer, int size);

  // The units of a table, with their contexts. Records: the caller passes a copy when
  // writing, so its record buffer keeps the plain text.
  void EncryptRecord(uint32_t recNo, uint8_t* image, int recordLength) {
    Encrypt(recNo, image, recordLength);
  }
  void DecryptRecord(uint32_t recNo, uint8_t* image, int recordLength) {
    Decrypt(recNo, image, recordLength);
  }
  static constexpr int kIndexPageSize = 1024;
  void EncryptIndexPage(int64_t offset, uint8_t* page) {
    Encrypt(static_cast<uint32_t>(offset), page, kIndexPageSize);
  }
  void DecryptIndexPage(int64_t offset, uint8_t* page) {
    Decrypt(static_cast<uint32_t>(offset), page, kIndexPageSize);
  }

  bool HasCipher() const { return cipher_ != nullptr; }

 private:
  bool active_ = false;
  std::unique_ptr<TGostCrypt> cipher_;  // while active with a built-in method
};

}  // namespace dbfengine
