#include "dbfengine/dbfcrypt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace dbfengine;

namespace {

std::vector<uint8_t> Bytes(const std::string& s) {
  return {s.begin(), s.end()};
}

TEST(GostCryptTest, CrcAndCounterStep) {
  EXPECT_EQ(TGostCrypt::CrcTable(1), 0x77073096u);
  EXPECT_EQ(TGostCrypt::Crc32(""), 0u);
  EXPECT_EQ(TGostCrypt::Crc32("123456789"), 0xCBF43926u);
  uint32_t s[2] = {0xFFFFFFFFu, 0xFFFFFFF0u};
  TGostCrypt::CounterStep(s);
  EXPECT_EQ(s[0], 0x01010100u);
  EXPECT_EQ(s[1], 0x010100F4u + 1);  // the carry adds one: modulo 2^32 - 1
}

// The first step of the GOST R 34.11-94 hash example enciphers the zero block under
// K1 = 733D2C20 65686573 74746769 79676120 626E7373 20657369 326C6568 33206D54
// (k0 the least significant word) and gets 42ABBCCE 32BC0B1B.
TEST(GostCryptTest, BlockCipherKnownAnswer) {
  TGostCrypt g("");
  const uint32_t key[8] = {0x33206D54, 0x326C6568, 0x20657369, 0x626E7373,
                           0x79676120, 0x74746769, 0x65686573, 0x733D2C20};
  g.SetKey(key);
  uint32_t n[2] = {0, 0};
  g.EncryptBlock(n);
  EXPECT_EQ(n[0], 0x32BC0B1Bu);
  EXPECT_EQ(n[1], 0x42ABBCCEu);
  g.DecryptBlock(n);
  EXPECT_EQ(n[0], 0u);
  EXPECT_EQ(n[1], 0u);
}

TEST(GostCryptTest, GostRoundTripsPerContextWithTail) {
  TXdDBFCrypt crypt;
  crypt.CryptMethod = TCryptMethod::cmGost;
  crypt.Password = QStringLiteral("segredo");
  crypt.SetActive(true);
  // 13 bytes: one whole block and a 5-byte tail.
  for (const std::string text : {"ABCDEFGHIJKLM", "x", "", "0123456789abcdef0123456789abcdef"}) {
    std::vector<uint8_t> buf = Bytes(text), second = buf;
    crypt.Encrypt(1, buf.data(), static_cast<int>(buf.size()));
    crypt.Encrypt(2, second.data(), static_cast<int>(second.size()));
    if (!text.empty()) {
      EXPECT_NE(buf, Bytes(text)) << text;
      EXPECT_NE(buf, second) << text;
    }
    crypt.Decrypt(1, buf.data(), static_cast<int>(buf.size()));
    EXPECT_EQ(buf, Bytes(text));
  }

  // A record-sized buffer never shows its text, and only the low 8 bits of the context count.
  std::string record = " 00001JOAO DA SILVA         SAO PAULO           ";
  std::vector<uint8_t> a = Bytes(record), b = a;
  crypt.Encrypt(5, a.data(), static_cast<int>(a.size()));
  crypt.Encrypt(5 + 256, b.data(), static_cast<int>(b.size()));
  EXPECT_EQ(a, b);
  EXPECT_EQ(std::string(a.begin(), a.end()).find("SILVA"), std::string::npos);
  crypt.DecryptRecord(5, a.data(), static_cast<int>(a.size()));
  EXPECT_EQ(a, Bytes(record));

  std::vector<uint8_t> page(TXdDBFCrypt::kIndexPageSize, 'k'), copy = page;
  crypt.EncryptIndexPage(1024 * 7, page.data());
  EXPECT_NE(page, copy);
  crypt.DecryptIndexPage(1024 * 7, page.data());
  EXPECT_EQ(page, copy);
}

TEST(GostCryptTest, XorIsItsOwnInverseAndEmptyPasswordWorks) {
  TXdDBFCrypt crypt;
  crypt.CryptMethod = TCryptMethod::cmXOR;
  crypt.SetActive(true);  // empty password: CRC 0, still a key
  ASSERT_TRUE(crypt.HasCipher());
  const std::vector<uint8_t> plain = Bytes("memo text that spans more than one 8-byte word");
  std::vector<uint8_t> a = plain, b = plain;
  crypt.Encrypt(1, a.data(), static_cast<int>(a.size()));
  crypt.Encrypt(257, b.data(), static_cast<int>(b.size()));
  EXPECT_NE(a, plain);
  EXPECT_EQ(a, b);
  crypt.Encrypt(1, a.data(), static_cast<int>(a.size()));
  EXPECT_EQ(a, plain);

  TGostCrypt g("");
  EXPECT_EQ(g.PasswordCrc(), 0u);
  bool anyKey = false;
  for (int i = 0; i < 8; ++i) anyKey = anyKey || g.Key(i) != 0;
  EXPECT_TRUE(anyKey);
}

TEST(GostCryptTest, ActivationAndEvents) {
  TXdDBFCrypt crypt;
  crypt.CryptMethod = TCryptMethod::cmGost;
  int activations = 0, encrypts = 0;
  crypt.OnActivateCrypt = [&](TXdDBFCrypt&) { ++activations; };
  crypt.SetActive(true);
  crypt.SetActive(true);
  EXPECT_EQ(activations, 1);
  EXPECT_FALSE(crypt.HasCipher());  // the event replaced the built-in set-up
  crypt.SetActive(false);
  crypt.OnActivateCrypt = nullptr;
  crypt.SetActive(true);
  EXPECT_TRUE(crypt.HasCipher());

  crypt.OnEncrypt = [&](TXdDBFCrypt&, uint32_t context, void* buffer, int size) {
    ++encrypts;
    EXPECT_EQ(context, 7u);
    static_cast<uint8_t*>(buffer)[size - 1] = '!';
  };
  std::vector<uint8_t> buf = Bytes("abcdefghij");
  crypt.Encrypt(7, buf.data(), static_cast<int>(buf.size()));
  EXPECT_EQ(encrypts, 1);
  EXPECT_EQ(buf, Bytes("abcdefghi!"));  // only the event changed the bytes

  crypt.SetActive(false);
  EXPECT_FALSE(crypt.HasCipher());
  crypt.CryptMethod = TCryptMethod::cmNone;
  crypt.OnEncrypt = nullptr;
  crypt.SetActive(true);
  buf = Bytes("plain");
  crypt.Encrypt(1, buf.data(), 5);
  EXPECT_EQ(buf, Bytes("plain"));
}

}  // namespace
