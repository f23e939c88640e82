// zip_bench list ARCHIVE                  name, size and CRC of each entry
// zip_bench extract ARCHIVE DIR [MODE]    extraction through the reader component; MODE is
//                                         never (default), always, ifnewer or ifolder; exits 1
//                                         when an entry failed
// zip_bench inflate ARCHIVE...            every entry decoded to memory and checked; the
//                                         engine against zlib (inflate, or a copy for stored
//                                         entries, and zlib's CRC-32) on the stored and
//                                         deflated entries, MB/s of output, one row an
//                                         archive; last line "ratio <x>", the lowest row
#include <zlib.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "zip/crc32.h"
#include "zip/decode.h"
#include "zip/zipexcept.h"
#include "zip/zipreader.h"
#include "zip/ziprecords.h"

using namespace zip;

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: zip_bench list ARCHIVE\n"
               "       zip_bench extract ARCHIVE DIR [never|always|ifnewer|ifolder]\n"
               "       zip_bench inflate ARCHIVE...\n"
               "       zip_bench zip LEVEL OUT.zip PATH...\n"
               "       zip_bench update ARCHIVE FILE...\n"
               "       zip_bench big DIR [stored]\n"
               "       zip_bench deflate LEVEL FILE...\n");
  return 2;
}

int List(const std::string& archive) {
  TZipReader r;
  r.SetZipName(archive);
  r.ReadZip();
  for (int i = 0; i < r.GetCount(); ++i) {
    const TZipHeaderInfo& h = r.Entry(i);
    std::printf("%s\t%" PRIu64 "\t%08" PRIx32 "\n", h.Path().c_str(), h.UncompressedSize, h.Crc32);
  }
  return 0;
}

int Extract(const std::string& archive, const std::string& dir, const std::string& mode) {
  TZipReader r;
  r.SetZipName(archive);
  r.SetDestDir(dir);
  r.DoAll = true;
  r.RecreateDirs = true;
  r.OverwriteMode = mode == "always"    ? TZipOverwriteMode::Always
                    : mode == "ifnewer" ? TZipOverwriteMode::ifNewer
                    : mode == "ifolder" ? TZipOverwriteMode::ifOlder
                                        : TZipOverwriteMode::Never;
  int failed = 0;
  r.OnSkippingFile = [&](TZipReader*, TSkipReason why, const std::string& name, int, bool&) {
    static const char* const reasons[] = {"bad password", "exists", "cannot open", "cannot create",
                                          "unsafe name"};
    std::fprintf(stderr, "skipped %s: %s\n", name.c_str(), reasons[int(why)]);
    if (why != TSkipReason::srNoOverwrite) ++failed;
  };
  r.OnBadCRC = [&](TZipReader* s, uint32_t, uint32_t, int index) {
    std::fprintf(stderr, "bad data: %s\n", s->Entry(index).Path().c_str());
    ++failed;
  };
  int n = r.UnZip();
  std::printf("%d files extracted, %d failed\n", n, failed);
  return failed ? 1 : 0;
}

struct Stream {
  TDecodeParams params;
  uint32_t crc = 0;
  std::string name;
  std::vector<uint8_t> data;
};

// Compressed bytes of every unencrypted entry, read once so that only decoding is timed.
std::vector<Stream> LoadStreams(const std::string& archive) {
  TZipReader r;
  r.SetZipName(archive);
  r.ReadZip();
  std::ifstream in(archive, std::ios::binary);
  std::vector<Stream> out;
  for (int i = 0; i < r.GetCount(); ++i) {
    const TZipHeaderInfo& h = r.Entry(i);
    if (h.IsFolder() || h.Encrypted()) continue;
    uint8_t local[kLocalHeaderSize];
    in.seekg(std::streamoff(h.RelativeOffsetOfLocalHeader));
    in.read(reinterpret_cast<char*>(local), sizeof local);
    Stream s;
    s.params.method = h.CompressionMethod;
    s.params.flags = h.Flag;
    s.params.compressedSize = h.CompressedSize;
    s.params.uncompressedSize = h.UncompressedSize;
    s.crc = h.Crc32;
    s.name = h.Path();
    s.data.resize(h.CompressedSize);
    in.seekg(std::streamoff(h.RelativeOffsetOfLocalHeader) + kLocalHeaderSize +
             GetLE16(local + kLocalNameLengthOffset) + GetLE16(local + kLocalExtraLengthOffset));
    in.read(reinterpret_cast<char*>(s.data.data()), std::streamsize(s.data.size()));
    if (!in) throw EFatalUnzipError();
    out.push_back(std::move(s));
  }
  return out;
}

// Output into a buffer of the entry's size, with the CRC as extraction computes it.
class MemoryOutput : public TDecodedOutput {
 public:
  explicit MemoryOutput(std::vector<uint8_t>& buf) : buf_(buf) {}
  void WriteBlock(const uint8_t* data, size_t count) override {
    if (count > buf_.size() - pos_) throw EBiggerThanUncompressed();
    std::memcpy(buf_.data() + pos_, data, count);
    crc_ = Crc32Update(crc_, data, count);
    pos_ += count;
  }
  uint32_t Crc() const { return ~crc_; }

 private:
  std::vector<uint8_t>& buf_;
  size_t pos_ = 0;
  uint32_t crc_ = 0xFFFFFFFFu;
};

uint32_t OursOnce(const Stream& s, std::vector<uint8_t>& buf) {
  TMemoryInput in(s.data.data(), s.data.size());
  MemoryOutput out(buf);
  DecodeEntry(s.params, in, out);
  return out.Crc();
}

// What an extractor built on zlib does: inflate for deflated entries, a copy for stored ones,
// and zlib's CRC-32.
uint32_t ZlibOnce(const Stream& s, std::vector<uint8_t>& buf) {
  if (s.params.method == 0) {
    std::memcpy(buf.data(), s.data.data(), buf.size());
    return uint32_t(crc32(0, buf.data(), uInt(buf.size())));
  }
  z_stream z{};
  inflateInit2(&z, -15);
  z.next_in = const_cast<Bytef*>(s.data.data());
  z.avail_in = uInt(s.data.size());
  z.next_out = buf.data();
  z.avail_out = uInt(buf.size());
  int rc = inflate(&z, Z_FINISH);
  size_t produced = buf.size() - z.avail_out;
  inflateEnd(&z);
  if (rc != Z_STREAM_END) return ~s.crc;
  return uint32_t(crc32(0, buf.data(), uInt(produced)));
}

double BenchSeconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

bool Timed(const Stream& s) {
  return s.params.method == 0 || s.params.method == 8;
}

// One archive: its stored and deflated entries through both sides; the ratio zlib/ours of
// the best times, 0 when it has no such entries.
double InflateArchive(const std::string& archive, int& bad) {
  std::vector<Stream> streams = LoadStreams(archive);
  std::vector<uint8_t> buf;
  uint64_t bytes = 0, stored = 0;
  for (const Stream& s : streams) {
    buf.assign(s.params.uncompressedSize, 0);
    uint32_t crc = 0;
    try {
      crc = OursOnce(s, buf);
    } catch (const Exception& e) {
      std::fprintf(stderr, "%s: %s\n", s.name.c_str(), e.what());
    }
    if (crc != s.crc) {
      std::fprintf(stderr, "bad data: %s\n", s.name.c_str());
      ++bad;
    }
    if (Timed(s)) bytes += s.params.uncompressedSize;
    if (s.params.method == 0) stored += s.params.uncompressedSize;
  }
  // Alternating rounds, best of each, so that neither side gets a warmer machine.
  double bestOurs = 1e30, bestZlib = 1e30;
  auto start = std::chrono::steady_clock::now();
  for (int round = 0; bytes && round < 30 && (round < 5 || BenchSeconds(start) < 4); ++round) {
    auto t = std::chrono::steady_clock::now();
    for (const Stream& s : streams)
      if (Timed(s)) {
        buf.resize(s.params.uncompressedSize);
        if (OursOnce(s, buf) != s.crc) ++bad;
      }
    bestOurs = std::min(bestOurs, BenchSeconds(t));
    t = std::chrono::steady_clock::now();
    for (const Stream& s : streams)
      if (Timed(s)) {
        buf.resize(s.params.uncompressedSize);
        if (ZlibOnce(s, buf) != s.crc) ++bad;
      }
    bestZlib = std::min(bestZlib, BenchSeconds(t));
  }
  double mb = double(bytes) / 1e6;
  double ratio = bytes ? bestZlib / bestOurs : 0;
  std::printf("%-28s %6zu %9.1f %7.1f%% %10.1f %10.1f %7.2f\n", archive.c_str(), streams.size(),
              mb, bytes ? 100.0 * double(stored) / double(bytes) : 0.0,
              bytes ? mb / bestOurs : 0.0, bytes ? mb / bestZlib : 0.0, ratio);
  return ratio;
}

int Inflate(const std::vector<std::string>& archives) {
  std::printf("%-28s %6s %9s %8s %10s %10s %7s\n", "archive", "entries", "MB", "stored",
              "ours MB/s", "zlib MB/s", "ratio");
  int bad = 0;
  double worst = 1e30;
  for (const std::string& a : archives) worst = std::min(worst, InflateArchive(a, bad));
  if (bad) std::printf("%d entries decoded wrongly\n", bad);
  std::printf("ratio %.2f\n", worst);
  return bad ? 1 : 0;
}

}  // namespace

// zip, update and deflate (write_cmds.cpp); -1 for any other command.
int RunWriteCommand(const std::string& cmd, int argc, char** argv);

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  std::string cmd = argv[1];
  try {
    if (int rc = RunWriteCommand(cmd, argc, argv); rc >= 0) return rc;
    if (cmd == "list") return List(argv[2]);
    if (cmd == "extract" && argc >= 4) return Extract(argv[2], argv[3], argc > 4 ? argv[4] : "");
    if (cmd == "inflate") return Inflate(std::vector<std::string>(argv + 2, argv + argc));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zip_bench: %s\n", e.what());
    return 2;
  }
  return Usage();
}
