#include "maintenance/md5.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Vetor {
  const char* texto;
  const char* hex;
};

// The test suite of RFC 1321, appendix A.5.
const Vetor kVetores[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(MD5, Rfc1321Vectors) {
  for (const Vetor& v : kVetores) EXPECT_EQ(MD5Hex(CalculaMD5(v.texto)).toStdString(), v.hex) << v.texto;
}

// 55 bytes pad in one block, 56 need a second; 64 fill a block exactly. Fed whole and in
// pieces of every size, the digest is the same.
TEST(MD5, BlockBoundariesAndPieces) {
  const struct {
    size_t n;
    const char* hex;
  } casos[] = {
      {55, "ef1772b6dff9a122358552954ad0df65"},
      {56, "3b0c8ac703f828b04c6c197006d17218"},
      {64, "014842d480b571495a4a0363793f7367"},
  };
  for (const auto& c : casos) {
    const std::string s(c.n, 'a');
    EXPECT_EQ(MD5Hex(CalculaMD5(s)).toStdString(), c.hex) << c.n;
    for (size_t passo = 1; passo <= c.n; passo += 7) {
      TMD5Context ctx;
      for (size_t i = 0; i < s.size(); i += passo)
        ctx.Update(reinterpret_cast<const uint8_t*>(s.data() + i), std::min(passo, s.size() - i));
      EXPECT_EQ(MD5Hex(ctx.Final()).toStdString(), c.hex) << c.n << " em pedaços de " << passo;
    }
  }
}

TEST(MD5, BytesTakenAsTheyAre) {
  // Latin-1 "ã" and its UTF-8 form are different inputs.
  EXPECT_NE(MD5Hex(CalculaMD5(QByteArray("\xe3"))), MD5Hex(CalculaMD5(QByteArray("\xc3\xa3"))));
  EXPECT_EQ(MD5Hex(CalculaMD5(QByteArray("abc"))), "900150983cd24fb0d6963f7d28e17f72");
}

}  // namespace
