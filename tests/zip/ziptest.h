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
  std::string cmd = std::string(kPython) + " " + file + " " + arg;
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
