#include "dbfengine/dbfcrypt.h"

#include <array>
#include <cstring>

#include "dbfengine/codepage.h"

namespace dbfengine {

namespace {

// Reflected polynomial 0xEDB88320.
const std::array<uint32_t, 256>& Table() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  return table;
}

// id-GostR3411-94-TestParamSet; row i substitutes the i-th least significant nibble.
constexpr uint8_t kSBox[8][16] = {
    {4, 10, 9, 2, 13, 8, 0, 14, 6, 11, 1, 12, 7, 15, 5, 3},
    {14, 11, 4, 12, 6, 13, 15, 10, 2, 3, 8, 1, 0, 7, 5, 9},
    {5, 8, 1, 13, 10, 3, 4, 2, 14, 15, 12, 7, 6, 0, 9, 11},
    {7, 13, 10, 1, 0, 8, 9, 15, 14, 4, 6, 12, 11, 2, 5, 3},
    {6, 12, 7, 1, 5, 15, 13, 8, 4, 10, 9, 14, 0, 3, 11, 2},
    {4, 11, 10, 0, 7, 2, 1, 13, 3, 6, 8, 5, 9, 12, 15, 14},
    {13, 11, 4, 1, 3, 15, 5, 9, 0, 10, 14, 7, 6, 8, 2, 12},
    {1, 15, 13, 0, 5, 7, 10, 4, 9, 2, 3, 14, 6, 11, 8, 12},
};

uint32_t RoundF(uint32_t x) {
  uint32_t y = 0;
  for (int i = 0; i < 8; ++i) y |= uint32_t{kSBox[i][(x >> (4 * i)) & 0xF]} << (4 * i);
  return (y << 11) | (y >> 21);
}

// Key order of the 32 rounds: K0..K7 three times, then K7..K0 (encryption).
constexpr int EncKeyIndex(int round) {
  return round < 24 ? round % 8 : 7 - round % 8;
}

void Rounds(uint32_t n[2], const uint32_t k[8], bool encrypt) {
  uint32_t n1 = n[0], n2 = n[1];
  for (int r = 0; r < 32; ++r) {
    const int idx = encrypt ? EncKeyIndex(r) : EncKeyIndex(31 - r);
    const uint32_t t = n2 ^ RoundF(n1 + k[idx]);
    n2 = n1;
    n1 = t;
  }
  // The last round does not swap.
  n[0] = n2;
  n[1] = n1;
}

void LoadBlock(const uint8_t* p, uint32_t n[2]) {
  for (int w = 0; w < 2; ++w)
    n[w] = uint32_t{p[4 * w]} | uint32_t{p[4 * w + 1]} << 8 | uint32_t{p[4 * w + 2]} << 16 |
           uint32_t{p[4 * w + 3]} << 24;
}
void StoreBlock(const uint32_t n[2], uint8_t* p) {
  for (int w = 0; w < 2; ++w)
    for (int b = 0; b < 4; ++b) p[4 * w + b] = static_cast<uint8_t>(n[w] >> (8 * b));
}

}  // namespace

uint32_t TGostCrypt::CrcTable(int index) {
  return Table()[static_cast<size_t>(index & 0xFF)];
}

uint32_t TGostCrypt::Crc32(const std::string& bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (const char ch : bytes) c = Table()[(c ^ static_cast<uint8_t>(ch)) & 0xFF] ^ (c >> 8);
  return ~c;
}

void TGostCrypt::CounterStep(uint32_t s[2]) {
  s[0] += 0x01010101u;
  const uint32_t before = s[1];
  s[1] += 0x01010104u;
  if (s[1] < before) ++s[1];  // modulo 2^32 - 1
}

TGostCrypt::TGostCrypt(const std::string& password) {
  crc_ = Crc32(password);
  uint32_t l[2] = {crc_, crc_ ^ CrcTable(10)};
  // Each pair of key words is enciphered under the key built so far.
  for (int i = 0; i < 4; ++i) {
    CounterStep(l);
    EncryptBlock(l);
    k_[2 * i] = l[0];
    k_[2 * i + 1] = l[1];
  }
}

void TGostCrypt::SetKey(const uint32_t key[8]) {
  std::memcpy(k_, key, sizeof k_);
}

void TGostCrypt::EncryptBlock(uint32_t n[2]) const {
  Rounds(n, k_, true);
}
void TGostCrypt::DecryptBlock(uint32_t n[2]) const {
  Rounds(n, k_, false);
}

void TGostCrypt::Transform(uint32_t context, uint8_t* buffer, int size, bool encrypt) {
  if (!buffer || size <= 0) return;
  const int c = static_cast<int>(context & 0xFF);
  s_[0] = CrcTable(255 - c) ^ CrcTable(c);
  s_[1] = CrcTable(c);
  int pos = 0;
  for (; pos + 8 <= size; pos += 8) {
    uint32_t b[2];
    LoadBlock(buffer + pos, b);
    EncryptBlock(s_);
    CounterStep(s_);
    if (encrypt) {
      EncryptBlock(b);
      b[0] ^= s_[0];
      b[1] ^= s_[1];
    } else {
      b[0] ^= s_[0];
      b[1] ^= s_[1];
      DecryptBlock(b);
    }
    StoreBlock(b, buffer + pos);
  }
  if (pos < size) {
    uint8_t tail[8] = {};
    std::memcpy(tail, buffer + pos, static_cast<size_t>(size - pos));
    uint32_t b[2];
    LoadBlock(tail, b);
    EncryptBlock(s_);
    CounterStep(s_);
    b[0] ^= s_[0];
    b[1] ^= s_[1];
    StoreBlock(b, tail);
    std::memcpy(buffer + pos, tail, static_cast<size_t>(size - pos));
  }
}

void TGostCrypt::EncryptBuffer(uint32_t context, uint8_t* buffer, int size) {
  Transform(context, buffer, size, true);
}
void TGostCrypt::DecryptBuffer(uint32_t context, uint8_t* buffer, int size) {
  Transform(context, buffer, size, false);
}

void TGostCrypt::XorBuffer(uint32_t context, uint8_t* buffer, int size) const {
  if (!buffer || size <= 0) return;
  const int c = static_cast<int>(context & 0xFF);
  uint32_t w[2] = {crc_ ^ CrcTable(c), CrcTable(c)};
  uint8_t stream[8];
  StoreBlock(w, stream);
  for (int i = 0; i < size; ++i) {
    if (i > 0 && i % 8 == 0) {
      CounterStep(w);
      StoreBlock(w, stream);
    }
    buffer[i] ^= stream[i % 8];
  }
}

// ---- TXdDBFCrypt ----------------------------------------------------------------------------

TXdDBFCrypt::TXdDBFCrypt() = default;

TXdDBFCrypt::~TXdDBFCrypt() {
  // An event handler must not throw out of a destructor; the cipher goes with the object.
  try {
    SetActive(false);
  } catch (...) {
  }
}

void TXdDBFCrypt::SetActive(bool active) {
  if (active == active_) return;
  if (active) {
    if (OnActivateCrypt)
      OnActivateCrypt(*this);
    else if (CryptMethod != TCryptMethod::cmNone)
      cipher_ = std::make_unique<TGostCrypt>(QStringToAnsi(Password));
  } else {
    if (OnDeactivateCrypt)
      OnDeactivateCrypt(*this);
    else
      cipher_.reset();
  }
  active_ = active;
}

void TXdDBFCrypt::Encrypt(uint32_t context, void* buffer, int size) {
  if (OnEncrypt) {
    OnEncrypt(*this, context, buffer, size);
    return;
  }
  if (!cipher_) return;
  if (CryptMethod == TCryptMethod::cmGost)
    cipher_->EncryptBuffer(context, static_cast<uint8_t*>(buffer), size);
  else if (CryptMethod == TCryptMethod::cmXOR)
    cipher_->XorBuffer(context, static_cast<uint8_t*>(buffer), size);
}

void TXdDBFCrypt::Decrypt(uint32_t context, void* buffer, int size) {
  if (OnDecrypt) {
    OnDecrypt(*this, context, buffer, size);
    return;
  }
  if (!cipher_) return;
  if (CryptMethod == TCryptMethod::cmGost)
    cipher_->DecryptBuffer(context, static_cast<uint8_t*>(buffer), size);
  else if (CryptMethod == TCryptMethod::cmXOR)
    cipher_->XorBuffer(context, static_cast<uint8_t*>(buffer), size);
}

}  // namespace dbfengine
