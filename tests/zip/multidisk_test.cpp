#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "tests/zip/zipreader_testutil.h"
#include "zip/zipexcept.h"
#include "zip/zipreader.h"

using namespace zip;
using readertest::BuildZip;
using readertest::CentralOffset;
using readertest::TestEntry;
using readertest::TreeOf;
using ziptest::TempDir;
using ziptest::WriteFile;
namespace fs = std::filesystem;

namespace {

// An Info-ZIP split set of the files in dir/src: set.z01 ... set.zNN and set.zip. Returns the
// number of files of the set.
int MakeSplitSet(const TempDir& dir) {
  fs::create_directories(dir.File("src"));
  std::vector<uint8_t> bin(180000);
  uint32_t x = 99;
  for (auto& b : bin) b = uint8_t((x = x * 1103515245u + 12345u) >> 23);
  WriteFile(dir.File("src/dados.bin"), bin);
  std::string text;
  for (int i = 0; i < 9000; ++i) text += std::to_string(i) + " conta\n";
  WriteFile(dir.File("src/texto.txt"), std::vector<uint8_t>(text.begin(), text.end()));
  if (!readertest::Run(dir.Path(), std::string(readertest::kZip) +
                                       " -q -r -1 -s 64k -z set.zip src < /dev/null"))
    return 0;
  int n = 1;
  while (fs::exists(dir.File("set.z" + std::string(n < 10 ? "0" : "") + std::to_string(n)))) ++n;
  return n;
}

std::string Ext3(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, ".%03d", n);
  return buf;
}

void RenameToBlocks(const TempDir& dir, int disks) {
  for (int i = 1; i < disks; ++i)
    fs::rename(dir.File("set.z" + std::string(i < 10 ? "0" : "") + std::to_string(i)),
               dir.File("set" + Ext3(i)));
  fs::rename(dir.File("set.zip"), dir.File("set" + Ext3(disks)));
}

// Compares two files a megabyte at a time.
bool SameFiles(const std::string& a, const std::string& b) {
  std::FILE* fa = std::fopen(a.c_str(), "rb");
  std::FILE* fb = std::fopen(b.c_str(), "rb");
  bool same = fa && fb;
  std::vector<char> ba(1 << 20), bb(1 << 20);
  while (same) {
    size_t na = std::fread(ba.data(), 1, ba.size(), fa);
    size_t nb = std::fread(bb.data(), 1, bb.size(), fb);
    same = na == nb && std::memcmp(ba.data(), bb.data(), na) == 0;
    if (na == 0) break;
  }
  if (fa) std::fclose(fa);
  if (fb) std::fclose(fb);
  return same;
}

}  // namespace

TEST(MultiDisk, InfoZipSplitSetWithTheEnginesBlockNames) {
  if (!readertest::HaveZip()) GTEST_SKIP() << "no /usr/bin/zip";
  TempDir dir;
  int disks = MakeSplitSet(dir);
  ASSERT_GT(disks, 2);
  // Blocks named as the engine names them: set.001, set.002, ..., the last one too.
  RenameToBlocks(dir, disks);
  TZipReader r;
  r.SetZipName(dir.File("set" + Ext3(disks)));
  r.ReadZip();
  EXPECT_EQ(r.NumDisks(), disks);
  EXPECT_EQ(r.GetMultiMode(), TMultiMode::mmBlocks);
  ASSERT_EQ(r.GetCount(), 3);
  r.SetDestDir(dir.File("out"));
  r.DoAll = r.RecreateDirs = true;
  EXPECT_EQ(r.UnZip(), 3);
  EXPECT_EQ(TreeOf(dir.File("out/src")), TreeOf(dir.File("src")));
}

TEST(MultiDisk, InfoZipSplitSetThroughAHandler) {
  if (!readertest::HaveZip()) GTEST_SKIP() << "no /usr/bin/zip";
  TempDir dir;
  int disks = MakeSplitSet(dir);
  ASSERT_GT(disks, 2);
  TZipReader r;
  std::vector<int> asked;
  r.OnGetNextDisk = [&](TZipReader*, int n, std::string& name) {
    asked.push_back(n);
    name = n == disks ? dir.File("set.zip")
                      : dir.File("set.z" + std::string(n < 10 ? "0" : "") + std::to_string(n));
  };
  r.SetZipName(dir.File("set.zip"));
  r.SetDestDir(dir.File("out"));
  r.DoAll = r.RecreateDirs = true;
  r.SortMode = TZipSortMode::ByName;  // a set is still extracted in physical order
  EXPECT_EQ(r.UnZip(), 3);
  EXPECT_EQ(TreeOf(dir.File("out/src")), TreeOf(dir.File("src")));
  EXPECT_TRUE(std::is_sorted(asked.begin(), asked.end()));
  EXPECT_EQ(r.SortMode, TZipSortMode::ByName);
}

// A missing block ends the reading with an error once the prompt is refused.
TEST(MultiDisk, MissingBlockEndsTheRead) {
  if (!readertest::HaveZip()) GTEST_SKIP() << "no /usr/bin/zip";
  TempDir dir;
  int disks = MakeSplitSet(dir);
  ASSERT_GT(disks, 2);
  RenameToBlocks(dir, disks);
  fs::remove(dir.File("set.002"));

  const std::string last = dir.File("set" + Ext3(disks));
  // The default handler with nobody to answer the box.
  {
    TZipReader r;
    r.SetZipName(last);
    r.SetDestDir(dir.File("out"));
    r.DoAll = r.RecreateDirs = true;
    try {
      r.UnZip();
      FAIL() << "no error";
    } catch (const EUserCanceled& e) {
      EXPECT_STREQ(e.what(), "User canceled loading new disk.");
    }
  }
  // The box answered "OK" twice before giving up: asked three times, then the error.
  {
    TZipReader r;
    std::vector<std::string> texts;
    r.OnMessageBox = [&](TZipReader*, const std::string& text, const std::string&,
                         TZipMessageKind kind) {
      EXPECT_EQ(kind, TZipMessageKind::MissingBlock);
      texts.push_back(text);
      return texts.size() < 3;
    };
    r.SetZipName(last);
    r.SetDestDir(dir.File("out2"));
    r.DoAll = r.RecreateDirs = true;
    EXPECT_THROW(r.UnZip(), EUserCanceled);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "Block file " + dir.File("set.002") + " not found.");
  }
  // A handler naming a file that does not exist is asked again, as long as it answers so.
  {
    TZipReader r;
    int calls = 0;
    r.OnGetNextDisk = [&](TZipReader*, int n, std::string& name) {
      if (n != 2) {
        name = dir.File("set" + Ext3(n));
        return;
      }
      name = ++calls < 4 ? dir.File("nao-existe") : "";
    };
    r.SetZipName(last);
    r.SetDestDir(dir.File("out3"));
    r.DoAll = r.RecreateDirs = true;
    EXPECT_THROW(r.UnZip(), EUserCanceled);
    EXPECT_EQ(calls, 4);
  }
}

TEST(MultiDisk, ConfigurationFileSuppliesTheDirectory) {
  TempDir dir;
  auto full = BuildZip({TestEntry("a.txt", "alfa"), TestEntry("p/b.txt", "beta")}, "coment");
  const uint32_t central = CentralOffset(full);
  WriteFile(dir.File("arq.zip"), {full.begin(), full.begin() + central});
  WriteFile(dir.File("arq.zfc"), {full.begin() + central, full.end()});
  TZipReader r;
  bool incomplete = false;
  r.OnInCompleteZip = [&](TZipReader*, TIncompleteZipMode&) { incomplete = true; };
  r.SetZipName(dir.File("arq.zip"));
  r.ReadZip();
  EXPECT_FALSE(incomplete);
  ASSERT_EQ(r.GetCount(), 2);
  EXPECT_EQ(r.GetZipComment(), "coment");
  EXPECT_FALSE(r.EndCentral().CommentsChanged);
  r.SetDestDir(dir.File("out"));
  r.DoAll = r.RecreateDirs = true;
  EXPECT_EQ(r.UnZip(), 2);
  EXPECT_EQ(ziptest::ReadFile(dir.File("out/p/b.txt")), readertest::Bytes("beta"));
}

TEST(MultiDisk, SelfExtractingArchiveIsScannedAfterItsProgram) {
  TempDir dir;
  // A local header inside the "program" part must not be taken for an entry.
  auto decoy = BuildZip({TestEntry("isca.txt", "x")});
  std::vector<uint8_t> exe(decoy.begin(), decoy.end() - 22 - 46 - 8);
  exe.resize(14000, 0);
  auto archive = BuildZip({TestEntry("real.txt", "verdade")});
  exe.insert(exe.end(), archive.begin(), archive.begin() + CentralOffset(archive));
  WriteFile(dir.File("PROG.EXE"), exe);
  TZipReader r;
  r.IncompleteZipMode = TIncompleteZipMode::izAssumeBad;
  r.SetZipName(dir.File("PROG.EXE"));
  r.ReadZip();
  ASSERT_EQ(r.GetCount(), 1);
  EXPECT_EQ(r.GetFilename(0), "real.txt");
  EXPECT_EQ(r.Entry(0).RelativeOffsetOfLocalHeader, 14000u);
}

TEST(MultiDisk, FileOverOneHundredMegabytes) {
  if (!readertest::HaveZip()) GTEST_SKIP() << "no /usr/bin/zip";
  TempDir dir;
  const int64_t size = 100 * 1024 * 1024 + 12345;
  {
    // Sparse zeros with a few marks, so that misplaced blocks show.
    std::FILE* f = std::fopen(dir.File("grande.dat").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    for (int64_t at : {int64_t(0), int64_t(32767), int64_t(50000000), size - 6}) {
      std::fseek(f, long(at), SEEK_SET);
      std::fputs("marca", f);
    }
    std::fseek(f, long(size - 1), SEEK_SET);
    std::fputc('!', f);
    std::fclose(f);
  }
  ASSERT_TRUE(
      readertest::Run(dir.Path(), std::string(readertest::kZip) + " -q -1 g.zip grande.dat"));
  TZipReader r;
  r.SetZipName(dir.File("g.zip"));
  r.SetDestDir(dir.File("out"));
  r.DoAll = true;
  int lastPercent = -1;
  r.OnTotalPercentDone = [&](TZipReader*, int p) { lastPercent = p; };
  EXPECT_EQ(r.UnZip(), 1);
  EXPECT_EQ(lastPercent, 100);
  EXPECT_EQ(int64_t(fs::file_size(dir.File("out/grande.dat"))), size);
  EXPECT_TRUE(SameFiles(dir.File("out/grande.dat"), dir.File("grande.dat")));
}

namespace {

// Takes every set for removable disks, as a drive letter of a diskette drive would.
class SpanReader : public TZipReader {
 public:
  void SetMultiMode(TMultiMode m) override {
    TZipReader::SetMultiMode(m == TMultiMode::mmNone ? m : TMultiMode::mmSpan);
  }
};

}  // namespace

TEST(MultiDisk, SpannedDisksAreAskedForAndTheirLabelsChecked) {
  if (!readertest::HaveZip()) GTEST_SKIP() << "no /usr/bin/zip";
  TempDir dir;
  int disks = MakeSplitSet(dir);
  ASSERT_GT(disks, 2);
  // The "drive": one file of the archive's name and the volume label of the disk in it.
  fs::create_directories(dir.File("drive"));
  auto insert = [&](int n, const std::string& label) {
    std::string file = n == disks
                           ? dir.File("set.zip")
                           : dir.File("set.z" + std::string(n < 10 ? "0" : "") + std::to_string(n));
    fs::copy_file(file, dir.File("drive/set.zip"), fs::copy_options::overwrite_existing);
    ASSERT_TRUE(SetDiskLabel(dir.File("drive"), label));
  };
  insert(disks, "PKBACK# " + Ext3(disks).substr(1));

  SpanReader r;
  std::vector<std::string> asked;
  r.OnMessageBox = [&](TZipReader*, const std::string& text, const std::string&,
                       TZipMessageKind kind) {
    EXPECT_EQ(kind, TZipMessageKind::InsertDisk);
    asked.push_back(text);
    int n = 0;
    std::sscanf(text.c_str(), "Please insert disk %d", &n);
    // The first answer brings a diskette of another set.
    insert(n, asked.size() == 1 ? "OUTRO" : "PKBACK# " + Ext3(n).substr(1));
    return true;
  };
  r.SetZipName(dir.File("drive/set.zip"));
  r.SetDestDir(dir.File("out"));
  r.DoAll = r.RecreateDirs = true;
  EXPECT_EQ(r.UnZip(), 3);
  EXPECT_EQ(r.GetMultiMode(), TMultiMode::mmSpan);
  EXPECT_EQ(TreeOf(dir.File("out/src")), TreeOf(dir.File("src")));
  ASSERT_GE(asked.size(), size_t(disks));
  EXPECT_EQ(asked[0], "Please insert disk 1 of the multi-disk set.");
  EXPECT_EQ(asked[1], asked[0]);  // the wrong label asks again

  // Refusing a disk ends the run.
  SpanReader refused;
  refused.SetZipName(dir.File("drive/set.zip"));
  insert(disks, "PKBACK# " + Ext3(disks).substr(1));
  refused.SetDestDir(dir.File("out2"));
  refused.DoAll = true;
  EXPECT_THROW(refused.UnZip(), EUserCanceled);
}

namespace {

struct Listed {
  std::string path;
  uint64_t size;
  uint32_t crc;
  bool operator==(const Listed&) const = default;
};

// 7z's technical listing of an archive: the entries whose size and CRC it could tell.
// unsure gets the names it lists without them (an entry whose end it could not confirm).
std::vector<Listed> SevenZipListing(const std::string& archive, std::vector<std::string>& unsure) {
  std::vector<Listed> out;
  const std::string cmd = "7z l -slt -tzip '" + archive + "' 2>/dev/null";
  std::FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  std::string text;
  char line[4096];
  while (std::fgets(line, sizeof line, p)) text += line;
  pclose(p);
  const size_t start = text.find("\n----------\n");
  if (start == std::string::npos) return out;
  std::string path, size, crc;
  auto flush = [&] {
    if (path.empty()) return;
    if (!size.empty() && !crc.empty())
      out.push_back({path, std::stoull(size), uint32_t(std::stoul(crc, nullptr, 16))});
    else
      unsure.push_back(path);
    path.clear();
    size.clear();
    crc.clear();
  };
  size_t at = start + 12;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    const std::string l = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    auto value = [&l](const char* key, std::string& v) {
      const std::string k = std::string(key) + " = ";
      if (l.rfind(k, 0) != 0) return false;
      v = l.substr(k.size());
      return true;
    };
    std::string v;
    if (value("Path", v)) {
      flush();
      path = v;
    } else if (!value("Size", size)) {
      value("CRC", crc);
    }
  }
  flush();
  std::sort(out.begin(), out.end(),
            [](const Listed& a, const Listed& b) { return a.path < b.path; });
  return out;
}

}  // namespace

// Archives whose writers put CRC and sizes in a data descriptor after the data (Python's
// zipfile writing to a stream, Info-ZIP with -fd, with -fd -fz the ZIP64 form), cut at several
// points and rebuilt from their local headers: the entries are those 7z lists, with 7z's
// sizes and CRCs, and every one extracts to its source bytes. An entry whose descriptor is
// cut off is left out, never listed with sizes it does not have.
TEST(MultiDisk, DamagedArchivesWithDataDescriptorsAreRebuiltAs7zListsThem) {
  if (!readertest::HaveZip() || !ziptest::HavePython() || !fs::exists("/usr/bin/7z"))
    GTEST_SKIP() << "zip, python3 or 7z missing";
  TempDir dir;
  const std::string src = dir.File("src");
  fs::create_directories(src);
  std::string text;
  for (int i = 0; i < 5; ++i) {
    text += "linha " + std::to_string(i) + " do arquivo de teste\n";
    std::vector<uint8_t> bytes;
    for (int k = 0; k < 40 + i * 60; ++k) bytes.insert(bytes.end(), text.begin(), text.end());
    WriteFile(src + "/f" + std::to_string(i) + ".txt", bytes);
  }
  std::vector<uint8_t> noise(3000);
  uint32_t x = 12345;
  for (uint8_t& b : noise) b = uint8_t((x = x * 1103515245u + 12345u) >> 24);
  WriteFile(src + "/bin.dat", noise);
  const char* script =
      "import io, os, sys, zipfile\n"
      "class Stream(io.RawIOBase):\n"
      "    def __init__(s): s.b = bytearray()\n"
      "    def writable(s): return True\n"
      "    def write(s, d): s.b += d; return len(d)\n"
      "src = sys.argv[1]\n"
      "for name, method in (('py-df.zip', zipfile.ZIP_DEFLATED), ('py-st.zip', "
      "zipfile.ZIP_STORED)):\n"
      "    w = Stream()\n"
      "    with zipfile.ZipFile(w, 'w', method) as z:\n"
      "        for f in sorted(os.listdir(src)):\n"
      "            with z.open(f, 'w') as o: o.write(open(os.path.join(src, f), 'rb').read())\n"
      "    open(os.path.join(src, '..', name), 'wb').write(bytes(w.b))\n";
  ASSERT_TRUE(ziptest::RunPython(dir, script, src));
  const std::string zip = readertest::kZip;
  ASSERT_TRUE(readertest::Run(src, zip + " -q -fd ../fd.zip *"));
  ASSERT_TRUE(readertest::Run(src, zip + " -q -fd -fz ../fdfz.zip *"));
  ASSERT_TRUE(readertest::Run(src, zip + " -q -fz ../fz.zip *"));

  for (const char* name : {"py-df.zip", "py-st.zip", "fd.zip", "fdfz.zip", "fz.zip"}) {
    const std::vector<uint8_t> whole = ziptest::ReadFile(dir.File(name));
    // The directory's first record names the first entry (ZIP64 ends keep no plain offset).
    const uint8_t sig[] = {'P', 'K', 1, 2};
    const int64_t central = std::search(whole.begin(), whole.end(), sig, sig + 4) - whole.begin();
    ASSERT_LT(central + 53, int64_t(whole.size())) << name;
    ASSERT_EQ(std::string(whole.begin() + central + 46, whole.begin() + central + 53), "bin.dat");
    const int64_t cuts[] = {central,     central + 30, central - 7,
                            central / 2, 40,           int64_t(whole.size()) - 5};
    for (int64_t cut : cuts) {
      SCOPED_TRACE(std::string(name) + " cut at " + std::to_string(cut));
      const std::string archive = dir.File("cut-" + std::to_string(cut) + "-" + name);
      WriteFile(archive, std::vector<uint8_t>(whole.begin(), whole.begin() + cut));
      std::vector<std::string> unsure;
      const std::vector<Listed> peer = SevenZipListing(archive, unsure);

      TZipReader r;
      r.IncompleteZipMode = TIncompleteZipMode::izAssumeBad;
      r.SetZipName(archive);
      r.SetDestDir(dir.File("out-" + std::to_string(cut) + "-" + name));
      r.DoAll = true;
      int reported = 0;
      r.OnBadCRC = [&reported](TZipReader*, uint32_t, uint32_t, int) { ++reported; };
      r.OnSkippingFile = [&reported](TZipReader*, TSkipReason, const std::string&, int, bool&) {
        ++reported;
      };
      int extracted = 0;
      bool premature = false;
      try {
        extracted = r.UnZip();
      } catch (const EBadZipFile&) {
        // no local header whole: nothing to list
      } catch (const EFatalUnzipError&) {
        premature = true;  // an entry whose data the cut took
      }
      std::vector<Listed> ours;
      for (int i = 0; i < r.GetCount(); ++i)
        ours.push_back({r.Entry(i).Path(), r.Entry(i).UncompressedSize, r.Entry(i).Crc32});
      std::sort(ours.begin(), ours.end(),
                [](const Listed& a, const Listed& b) { return a.path < b.path; });
      // 7z may leave the size of the last entry open where its descriptor ends the file.
      std::vector<Listed> sure;
      for (const Listed& l : ours)
        if (std::find(unsure.begin(), unsure.end(), l.path) == unsure.end()) sure.push_back(l);
      EXPECT_EQ(sure, peer);
      EXPECT_LE(ours.size(), peer.size() + unsure.size());
      // What is listed extracts to its source bytes, but for an entry whose sizes are in its
      // local header and whose data the cut took: its extraction reports it (a short file or a
      // bad CRC), never counts it as extracted.
      int whole = 0, cutOff = 0;
      for (int i = 0; i < r.GetCount(); ++i) {
        const TZipHeaderInfo& e = r.Entry(i);
        if (int64_t(e.RelativeOffsetOfLocalHeader + e.LocalSize() + e.CompressedSize) > cut) {
          EXPECT_FALSE(e.HasDataDescriptor()) << e.Path();
          ++cutOff;
          continue;
        }
        ++whole;
        EXPECT_TRUE(SameFiles(dir.File("out-" + std::to_string(cut) + "-" + name + "/" + e.Path()),
                              src + "/" + e.Path()))
            << e.Path();
      }
      if (!premature) {
        EXPECT_EQ(extracted, whole);
        EXPECT_EQ(reported, cutOff);
      }
      EXPECT_EQ(premature || reported > 0, cutOff > 0);
    }
  }
}

// A descriptor may come without its signature (the older writers): found by the sizes it
// holds and the record signature after it. A stored entry whose bytes begin with what looks
// like a descriptor of an empty entry is told apart by the CRC of its bytes.
TEST(MultiDisk, DataDescriptorsWithoutSignatureAreFound) {
  if (!ziptest::HavePython()) GTEST_SKIP() << "no /usr/bin/python3";
  TempDir dir;
  const char* script =
      "import io, sys, zipfile, struct\n"
      "class Stream(io.RawIOBase):\n"
      "    def __init__(s): s.b = bytearray()\n"
      "    def writable(s): return True\n"
      "    def write(s, d): s.b += d; return len(d)\n"
      "w = Stream()\n"
      "decoy = b'PK\\x07\\x08' + struct.pack('<III', 0x12345678, 0, 0) + b'PK\\x03\\x04'\n"
      "with zipfile.ZipFile(w, 'w', zipfile.ZIP_STORED) as z:\n"
      "    for name, data in (('a.txt', b'alfa ' * 40), ('isca.bin', decoy * 3), ('b.txt', b'')):\n"
      "        with z.open(name, 'w') as o: o.write(data)\n"
      "open(sys.argv[1], 'wb').write(bytes(w.b))\n";
  ASSERT_TRUE(ziptest::RunPython(dir, script, dir.File("st.zip")));
  std::vector<uint8_t> bytes = ziptest::ReadFile(dir.File("st.zip"));
  TZipReader whole;
  whole.SetZipName(dir.File("st.zip"));
  whole.ReadZip();
  ASSERT_EQ(whole.GetCount(), 3);
  // Drop each descriptor's signature (from the last, so earlier positions stay) and the
  // directory.
  std::vector<Listed> expected;
  int64_t directory = int64_t(bytes.size());
  for (int i = whole.GetCount() - 1; i >= 0; --i) {
    const TZipHeaderInfo& e = whole.Entry(i);
    expected.push_back({e.Path(), e.UncompressedSize, e.Crc32});
    const int64_t at = int64_t(e.RelativeOffsetOfLocalHeader + e.LocalSize() + e.CompressedSize);
    ASSERT_EQ(GetLE32(bytes.data() + at), kDescriptorSignature);
    if (i == whole.GetCount() - 1) directory = at + 16;
    bytes.erase(bytes.begin() + directory, bytes.end());
    bytes.erase(bytes.begin() + at, bytes.begin() + at + 4);
    directory -= 4;
  }
  std::sort(expected.begin(), expected.end(),
            [](const Listed& a, const Listed& b) { return a.path < b.path; });
  WriteFile(dir.File("semassinatura.zip"), bytes);
  TZipReader r;
  r.IncompleteZipMode = TIncompleteZipMode::izAssumeBad;
  r.SetZipName(dir.File("semassinatura.zip"));
  r.SetDestDir(dir.File("out"));
  r.DoAll = true;
  EXPECT_EQ(r.UnZip(), 3);
  std::vector<Listed> ours;
  for (int i = 0; i < r.GetCount(); ++i)
    ours.push_back({r.Entry(i).Path(), r.Entry(i).UncompressedSize, r.Entry(i).Crc32});
  std::sort(ours.begin(), ours.end(),
            [](const Listed& a, const Listed& b) { return a.path < b.path; });
  EXPECT_EQ(ours, expected);
  EXPECT_EQ(fs::file_size(dir.File("out/isca.bin")), 3u * 20u);
}
