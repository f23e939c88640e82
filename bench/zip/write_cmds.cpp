// The writing commands of zip_bench:
// zip_bench zip LEVEL OUT.zip PATH...     archives files and folders (recursing) through the
//                                         writer component; prints entries, sizes and MB/s
// zip_bench update ARCHIVE FILE...       adds the files (names without folders) to an existing
//                                         archive through the writer's update path
// zip_bench big DIR [stored]             DIR/big.zip from a sparse file of 4 GiB + 1 MiB and a
//                                         small file after it, deflated (or stored, when the
//                                         archive itself passes 4 GiB), read back; prints the
//                                         entries' sizes and offsets (check with unzip -t)
// zip_bench deflate LEVEL FILE...         our deflater beside zlib's raw deflate at the same
//                                         level on the same bytes: sizes, MB/s, and last the
//                                         lines "size_ratio <ours/zlib>" and
//                                         "speed_ratio <ours/zlib>" (zlib is only the yardstick)
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "zip/deflate.h"
#include "zip/zipwriter.h"

using namespace zip;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

std::vector<uint8_t> Slurp(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<uint8_t> ZlibDeflate(z_stream& z, const std::vector<uint8_t>& in) {
  std::vector<uint8_t> out(deflateBound(&z, in.size()) + 16);
  deflateReset(&z);
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = uInt(in.size());
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  return out;
}

bool ZlibInflatesTo(const std::vector<uint8_t>& z, const std::vector<uint8_t>& expected) {
  z_stream s{};
  inflateInit2(&s, -15);
  std::vector<uint8_t> out(expected.size() + 1);
  s.next_in = const_cast<Bytef*>(z.data());
  s.avail_in = uInt(z.size());
  s.next_out = out.data();
  s.avail_out = uInt(out.size());
  int rc = inflate(&s, Z_FINISH);
  bool ok = rc == Z_STREAM_END && s.total_out == expected.size() &&
            std::equal(expected.begin(), expected.end(), out.begin());
  inflateEnd(&s);
  return ok;
}

int Deflate(int level, const std::vector<std::string>& files) {
  std::vector<std::vector<uint8_t>> inputs;
  uint64_t inBytes = 0;
  for (const auto& f : files) {
    inputs.push_back(Slurp(f));
    inBytes += inputs.back().size();
  }
  if (inBytes == 0) {
    std::fprintf(stderr, "zip_bench: no input bytes\n");
    return 2;
  }
  TDeflater ours;
  z_stream z{};
  deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);

  // Several rounds, the best time of each side, so that a busy moment does not decide.
  double bestOurs = 1e30, bestZlib = 1e30;
  uint64_t oursSize = 0, zlibSize = 0;
  bool bad = false;
  for (int round = 0; round < 5; ++round) {
    uint64_t os = 0, zs = 0;
    double to = 0, tz = 0;
    for (const auto& in : inputs) {
      auto t0 = Clock::now();
      TMemorySource src(in);
      TVectorSink sink;
      ours.Deflate(level, src, sink, false);
      auto t1 = Clock::now();
      std::vector<uint8_t> zo = ZlibDeflate(z, in);
      auto t2 = Clock::now();
      to += Seconds(t0, t1);
      tz += Seconds(t1, t2);
      os += sink.bytes.size();
      zs += zo.size();
      if (round == 0 && !ZlibInflatesTo(sink.bytes, in)) bad = true;
    }
    bestOurs = std::min(bestOurs, to);
    bestZlib = std::min(bestZlib, tz);
    oursSize = os;
    zlibSize = zs;
  }
  deflateEnd(&z);
  double mb = double(inBytes) / 1e6;
  std::printf("files: %zu, input: %.2f MB, level %d\n", inputs.size(), mb, level);
  std::printf("ours: %llu bytes (%.2f%%), %.1f MB/s\n", (unsigned long long)oursSize,
              100.0 * double(oursSize) / double(inBytes), mb / bestOurs);
  std::printf("zlib: %llu bytes (%.2f%%), %.1f MB/s\n", (unsigned long long)zlibSize,
              100.0 * double(zlibSize) / double(inBytes), mb / bestZlib);
  if (bad) std::printf("ERROR: zlib's inflate does not give the input back\n");
  std::printf("size_ratio %.4f\n", double(oursSize) / double(zlibSize));
  std::printf("speed_ratio %.3f\n", bestZlib / bestOurs);
  return bad ? 1 : 0;
}

int Zip(int level, const std::string& out, const std::vector<std::string>& paths) {
  TZipWriter w;
  w.PackLevel = level;
  w.SetStorePaths(true);
  w.SetRelativePaths(true);
  w.DoProcessMessages = false;
  std::error_code ec;
  std::filesystem::remove(out, ec);
  w.SetZipName(out);
  uint64_t bytes = 0;
  for (const auto& p : paths) {
    namespace fs = std::filesystem;
    fs::path abs = fs::absolute(p);
    if (fs::is_directory(abs)) {
      // The folder's contents, stored relative to its parent.
      w.SetRootDir(abs.parent_path().string());
      w.FilesList().push_back(abs.string() + "/*");
      for (auto& e : fs::recursive_directory_iterator(abs))
        if (e.is_regular_file()) bytes += e.file_size();
    } else {
      w.SetRootDir(abs.parent_path().string());
      w.FilesList().push_back(abs.string());
      bytes += fs::file_size(abs);
    }
  }
  auto t0 = Clock::now();
  int n = w.Zip();
  auto t1 = Clock::now();
  double mb = double(bytes) / 1e6;
  std::printf("entries added: %d, input %.2f MB, archive %llu bytes, %.1f MB/s\n", n, mb,
              (unsigned long long)std::filesystem::file_size(out), mb / Seconds(t0, t1));
  return 0;
}

int Update(const std::string& archive, const std::vector<std::string>& files) {
  if (!std::filesystem::exists(archive)) {
    std::fprintf(stderr, "zip_bench: %s does not exist\n", archive.c_str());
    return 2;
  }
  TZipWriter w;
  w.DoProcessMessages = false;
  w.SetZipName(archive);
  for (const auto& f : files) w.FilesList().push_back(std::filesystem::absolute(f).string());
  int n = w.Zip();
  std::printf("entries added: %d, entries now: %d\n", n, w.GetCount());
  return 0;
}

int Big(const std::string& dir, bool stored) {
  namespace fs = std::filesystem;
  fs::create_directories(dir);
  const std::string sparse = dir + "/zeros.bin", small = dir + "/depois.txt";
  const std::string archive = dir + "/big.zip";
  std::ofstream(sparse).close();
  fs::resize_file(sparse, (uint64_t(1) << 32) + (1u << 20));
  std::ofstream(small) << "depois do limite\n";
  std::error_code ec;
  fs::remove(archive, ec);
  TZipWriter w;
  w.DoProcessMessages = false;
  w.PackLevel = stored ? 0 : 1;
  w.SetZipName(archive);
  w.FilesList() = {sparse, small};
  auto t0 = Clock::now();
  int n = w.Zip();
  double s = Seconds(t0, Clock::now());
  TZipReader r;
  r.SetZipName(archive);
  r.ReadZip();
  for (int i = 0; i < r.GetCount(); ++i) {
    const TZipHeaderInfo& h = r.Entry(i);
    std::printf("%s\tsize %llu\tcompressed %llu\toffset %llu\n", h.Path().c_str(),
                (unsigned long long)h.UncompressedSize, (unsigned long long)h.CompressedSize,
                (unsigned long long)h.RelativeOffsetOfLocalHeader);
  }
  std::printf("entries added: %d, archive %llu bytes, ZIP64 end records: %s, %.1f s\n", n,
              (unsigned long long)fs::file_size(archive),
              r.EndCentral().NeedsZip64() ? "yes" : "no", s);
  fs::remove(sparse, ec);
  return r.GetCount() == 2 ? 0 : 1;
}

}  // namespace

// -1 when cmd is not a writing command.
int RunWriteCommand(const std::string& cmd, int argc, char** argv) {
  if (cmd == "big") return Big(argv[2], argc > 3 && std::string(argv[3]) == "stored");
  if (cmd != "zip" && cmd != "deflate" && cmd != "update") return -1;
  if (argc < 4) return -1;
  if (cmd == "update") return Update(argv[2], std::vector<std::string>(argv + 3, argv + argc));
  int level = std::atoi(argv[2]);
  if (cmd == "deflate") return Deflate(level, std::vector<std::string>(argv + 3, argv + argc));
  if (argc < 5) return -1;
  return Zip(level, argv[3], std::vector<std::string>(argv + 4, argv + argc));
}
