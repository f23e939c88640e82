// Helpers of the writer's tests: source trees, the Info-ZIP and Python peers, and a writer set
// up the way the tests use it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/zip/ziptest.h"
#include "zip/zipwriter.h"

namespace writertest {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

inline const char kUnzip[] = "/usr/bin/unzip";
inline const char kZip[] = "/usr/bin/zip";

inline bool HavePeers() {
  return fs::exists(kUnzip) && fs::exists(kZip) && ziptest::HavePython();
}

// Runs a shell command; true when it exits with 0. Output goes to a log beside the archive.
inline bool Sh(const std::string& cmd) {
  return std::system((cmd + " >/dev/null 2>&1").c_str()) == 0;
}

inline bool UnzipTest(const std::string& archive) {
  return Sh(std::string(kUnzip) + " -tq '" + archive + "'");
}
inline bool ZipTest(const std::string& archive) {
  return Sh(std::string(kZip) + " -T '" + archive + "'");
}

// Python's zipfile reads every entry and compares it with the file below root of the same
// name; folders must exist; count is the number of entries expected (-1: any).
inline bool PythonMatches(const ziptest::TempDir& dir, const std::string& archive,
                          const std::string& root, int count = -1) {
  std::string script =
      "import sys, zipfile, os\n"
      "z = zipfile.ZipFile(sys.argv[1])\n"
      "if z.testzip() is not None: sys.exit(2)\n"
      "names = z.namelist()\n"
      "if int(sys.argv[3]) >= 0 and len(names) != int(sys.argv[3]): sys.exit(3)\n"
      "for n in names:\n"
      "    p = os.path.join(sys.argv[2], n)\n"
      "    if n.endswith('/'):\n"
      "        if not os.path.isdir(p): sys.exit(4)\n"
      "    elif z.read(n) != open(p, 'rb').read(): sys.exit(5)\n";
  std::ofstream(dir.File("check.py")) << script;
  return Sh(std::string(ziptest::kPython) + " '" + dir.File("check.py") + "' '" + archive + "' '" +
            root + "' " + std::to_string(count));
}

inline void Put(const std::string& name, const std::string& text) {
  fs::create_directories(fs::path(name).parent_path());
  ziptest::WriteFile(name, Bytes(text.begin(), text.end()));
}

inline void Put(const std::string& name, const Bytes& data) {
  fs::create_directories(fs::path(name).parent_path());
  ziptest::WriteFile(name, data);
}

inline Bytes Random(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes b(n);
  for (auto& c : b) c = uint8_t(rng());
  return b;
}

// Lines of a ledger export: compressible text.
inline std::string Ledger(size_t lines, uint32_t seed) {
  std::mt19937 rng(seed);
  std::string s;
  for (size_t i = 0; i < lines; ++i)
    s += std::to_string(i) + ";1.1.0" + std::to_string(rng() % 9) + ";PAGAMENTO NF " +
         std::to_string(rng() % 100000) + ";" + std::to_string(rng() % 100000) + ",00\r\n";
  return s;
}

// The bytes of a file, read in one piece (quicker than ziptest::ReadFile for large files).
inline Bytes Slurp(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  Bytes b(fs::file_size(name));
  in.read(reinterpret_cast<char*>(b.data()), std::streamsize(b.size()));
  return b;
}

// The bytes of a file, as text.
inline std::string Text(const std::string& name) {
  Bytes b = ziptest::ReadFile(name);
  return std::string(b.begin(), b.end());
}

// Adds files (paths below root) to an existing archive, stored relative to root; the number
// of entries added.
inline int AddFiles(const std::string& archive, const std::string& root,
                    const std::vector<std::string>& files) {
  zip::TZipWriter w;
  w.SetZipName(archive);
  w.SetRootDir(root);
  w.SetRelativePaths(true);
  for (const std::string& f : files) w.FilesList().push_back(root + "/" + f);
  return w.Zip();
}

// Entries of an archive as our reader sees them: path -> bytes, folders with empty data.
inline std::vector<std::string> Names(zip::TZipReader& r) {
  std::vector<std::string> v;
  for (int i = 0; i < r.GetCount(); ++i) v.push_back(r.GetPathname(i) + r.GetFilename(i));
  return v;
}

}  // namespace writertest
