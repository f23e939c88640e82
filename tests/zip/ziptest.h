// Helpers shared by the zip engine's tests: a temporary folder, whole-file reads and the
// Python peer.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace ziptest {

inline const char kPython[] = "/usr/bin/python3";

class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("ziptest-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string Path() const { return path_.string(); }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline std::vector<uint8_t> ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::string& name, const std::vector<uint8_t>& data) {
  std::ofstream out(name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

inline bool HavePython() {
  return std::filesystem::exists(kPython);
}

// Runs a Python script with the given argument; true when it exits with 0.
inline bool RunPython(const TempDir& dir, const std::string& script, const std::string& arg) {
  std::string file = dir.File("script.py");
  std::ofstream(file) << script;
  std::string cmd(kPython);
  cmd.append(" ").append(file).append(" ").append(arg);
  return std::system(cmd.c_str()) == 0;
}

// Writes bits least significant first, as deflate and the older methods read them.
class BitWriter {
 public:
  void Put(uint32_t value, unsigned bits) {
    for (unsigned i = 0; i < bits; ++i) PutBit((value >> i) & 1);
  }
  // A Huffman code is sent most significant bit first.
  void PutCode(uint32_t code, unsigned len) {
    for (unsigned i = len; i-- > 0;) PutBit((code >> i) & 1);
  }
  std::vector<uint8_t> Bytes() const { return bytes_; }

 private:
  void PutBit(unsigned b) {
    if (n_ % 8 == 0) bytes_.push_back(0);
    bytes_.back() |= static_cast<uint8_t>(b << (n_ % 8));
    ++n_;
  }
  std::vector<uint8_t> bytes_;
  size_t n_ = 0;
};

}  // namespace ziptest

#include "zip/crc32.h"
#include "zip/decode.h"
#include "zip/zipexcept.h"

namespace ziptest {

// The single entry of an archive in the legacy test data, taken from its local header.
struct LegacyEntry {
  zip::TDecodeParams params;
  uint32_t crc = 0;
  std::vector<uint8_t> data;  // compressed bytes
};

inline LegacyEntry LoadLegacyEntry(const std::string& archive) {
  auto bytes = ReadFile(std::string(ORB_TESTDATA_DIR) + "/zip-legacy/" + archive);
  auto u16 = [&](size_t at) { return static_cast<uint16_t>(bytes.at(at) | bytes.at(at + 1) << 8); };
  auto u32 = [&](size_t at) { return static_cast<uint32_t>(u16(at) | u16(at + 2) << 16); };
  LegacyEntry e;
  e.params.flags = u16(6);
  e.params.method = u16(8);
  e.crc = u32(14);
  e.params.compressedSize = u32(18);
  e.params.uncompressedSize = u32(22);
  size_t start = 30 + u16(26) + u16(28);
  e.data.assign(bytes.begin() + start, bytes.begin() + start + e.params.compressedSize);
  return e;
}

inline std::vector<uint8_t> LegacyText() {
  return ReadFile(std::string(ORB_TESTDATA_DIR) + "/zip-legacy/first.txt");
}

// Feeds random bytes and every cut of good data to a decoder: it must end with an exception
// of the engine or with output, never crash or overrun (the sanitizers watch).
template <class Decode>
void ShakeDecoder(const std::vector<uint8_t>& good, Decode decode) {
  std::mt19937 rng(42);
  for (int round = 0; round < 300; ++round) {
    std::vector<uint8_t> data = good;
    if (round < 100) {
      data.resize(rng() % (good.size() + 1));
    } else if (round < 200) {
      for (int k = 0; k < 1 + round % 8; ++k) data[rng() % data.size()] ^= 1u << (rng() % 8);
    } else {
      for (auto& b : data) b = static_cast<uint8_t>(rng());
    }
    try {
      decode(data);
    } catch (const zip::Exception&) {
    }
  }
}

}  // namespace ziptest
