#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "tests/zip/zipreader_testutil.h"
#include "zip/decrypt.h"
#include "zip/zipexcept.h"
#include "zip/zipreader.h"

using namespace zip;
using readertest::BuildZip;
using readertest::TestEntry;
using readertest::TreeOf;
using ziptest::ReadFile;
using ziptest::TempDir;
using ziptest::WriteFile;
namespace fs = std::filesystem;

namespace {

// What the events of one run told.
struct Events {
  std::vector<std::pair<TSkipReason, std::string>> skipped;
  std::vector<int> badCrc;
  std::vector<std::string> boxes;
  int complete = -1;
};

void Watch(TZipReader& r, Events& ev) {
  r.OnSkippingFile = [&ev](TZipReader*, TSkipReason why, const std::string& name, int, bool&) {
    ev.skipped.emplace_back(why, name);
  };
  r.OnBadCRC = [&ev](TZipReader*, uint32_t, uint32_t, int index) { ev.badCrc.push_back(index); };
  r.OnMessageBox = [&ev](TZipReader*, const std::string& text, const std::string&,
                         TZipMessageKind) {
    ev.boxes.push_back(text);
    return false;
  };
  r.OnUnZipComplete = [&ev](TZipReader*, int n) { ev.complete = n; };
}

// A reader set to extract everything of archive into dest, recreating folders.
void SetAll(TZipReader& r, const std::string& archive, const std::string& dest) {
  r.SetZipName(archive);
  r.SetDestDir(dest);
  r.DoAll = true;
  r.RecreateDirs = true;
  r.OverwriteMode = TZipOverwriteMode::Always;
}

// Every file below root other than those under the allowed folder.
std::vector<std::string> FilesOutside(const std::string& root, const std::string& allowed) {
  std::vector<std::string> out;
  for (auto& e : fs::recursive_directory_iterator(root)) {
    std::string p = e.path().string();
    if (e.is_regular_file() && p.rfind(allowed, 0) != 0) out.push_back(p);
  }
  return out;
}

void WriteText(const std::string& name, const std::string& text) {
  fs::create_directories(fs::path(name).parent_path());
  std::ofstream(name, std::ios::binary) << text;
}

std::string ReadText(const std::string& name) {
  auto b = ReadFile(name);
  return std::string(b.begin(), b.end());
}

// The source tree the peers pack: text, binary, empty file, nested and empty folders.
void MakeSourceTree(const std::string& src) {
  std::string text;
  for (int i = 0; i < 4000; ++i) text += "Lançamento " + std::to_string(i * 7919 % 10007) + ";\n";
  WriteText(src + "/texto.txt", text);
  std::vector<uint8_t> bin(150000);
  uint32_t x = 12345;
  for (auto& b : bin) b = uint8_t((x = x * 1103515245u + 12345u) >> 23);
  fs::create_directories(src + "/pasta/sub");
  WriteFile(src + "/pasta/sub/binario.bin", bin);
  WriteText(src + "/vazio.txt", "");
  fs::create_directories(src + "/pasta/vazia");
}

}  // namespace

TEST(Extract, InfoZipArchivesExtractByteIdentical) {
  if (!readertest::HaveZip()) GTEST_SKIP() << "no /usr/bin/zip";
  TempDir dir;
  MakeSourceTree(dir.File("src"));
  const char* options[] = {"-0", "-1", "-9"};
  for (const char* opt : options) {
    std::string archive = dir.File(std::string("peer") + opt + ".zip");
    ASSERT_TRUE(readertest::Run(
        dir.Path(), std::string(readertest::kZip) + " -q -r " + opt + " '" + archive + "' src"));
    std::string out = dir.File(std::string("out") + opt);
    TZipReader r;
    Events ev;
    Watch(r, ev);
    SetAll(r, archive, out);
    int n = r.UnZip();
    EXPECT_EQ(n, r.GetCount()) << opt;
    EXPECT_TRUE(ev.skipped.empty() && ev.badCrc.empty()) << opt;
    EXPECT_EQ(TreeOf(out + "/src"), TreeOf(dir.File("src"))) << opt;
    EXPECT_TRUE(fs::is_directory(out + "/src/pasta/vazia")) << opt;
  }
}

TEST(Extract, EncryptedInfoZipArchiveNeedsItsPassword) {
  if (!readertest::HaveZip()) GTEST_SKIP() << "no /usr/bin/zip";
  TempDir dir;
  MakeSourceTree(dir.File("src"));
  for (const char* opt : {"-0", "-6"}) {
    std::string archive = dir.File(std::string("enc") + opt + ".zip");
    ASSERT_TRUE(readertest::Run(dir.Path(), std::string(readertest::kZip) + " -q -r " + opt +
                                                " -P 'senha secreta' '" + archive + "' src"));
    // Without a handler every encrypted file is skipped and nothing is written. The one-byte
    // check passes a wrong password once in 256 headers; only the empty file, which has no
    // data to check it against, is then written, rightly empty.
    const auto writtenEmpty = [](const std::string& out) {
      const auto tree = TreeOf(out);
      for (const auto& f : tree) EXPECT_TRUE(f.first.ends_with("vazio.txt") && f.second.empty());
      return tree.size();
    };
    {
      TZipReader r;
      Events ev;
      Watch(r, ev);
      const std::string out = dir.File(std::string("nada") + opt);
      SetAll(r, archive, out);
      r.UnZip();
      EXPECT_EQ(ev.skipped.size() + writtenEmpty(out), 3u) << opt;
      EXPECT_GE(ev.skipped.size(), 2u) << opt;
      for (auto& s : ev.skipped) EXPECT_EQ(s.first, TSkipReason::srBadPassword);
    }
    // A handler that answers with the same password is asked once per entry.
    {
      TZipReader r;
      Events ev;
      Watch(r, ev);
      int asked = 0;
      r.OnBadPassword = [&](TZipReader*, int, std::string&) { ++asked; };
      const std::string out = dir.File(std::string("pergunta") + opt);
      SetAll(r, archive, out);
      r.UnZip();
      EXPECT_EQ(size_t(asked) + writtenEmpty(out), 3u) << opt;
    }
    // The right answer opens them.
    TZipReader r;
    Events ev;
    Watch(r, ev);
    r.OnBadPassword = [](TZipReader*, int, std::string& pw) { pw = "senha secreta"; };
    std::string out = dir.File(std::string("out") + opt);
    SetAll(r, archive, out);
    r.UnZip();
    EXPECT_TRUE(ev.skipped.empty()) << opt;
    EXPECT_EQ(TreeOf(out + "/src"), TreeOf(dir.File("src"))) << opt;
  }
}

TEST(Extract, PythonZipfileArchivesExtractByteIdentical) {
  if (!ziptest::HavePython()) GTEST_SKIP() << "no /usr/bin/python3";
  TempDir dir;
  MakeSourceTree(dir.File("src"));
  const char* script =
      "import os, sys, zipfile\n"
      "src, out = sys.argv[1], sys.argv[2]\n"
      "for name, method in (('st.zip', zipfile.ZIP_STORED), ('df.zip', zipfile.ZIP_DEFLATED)):\n"
      "    with zipfile.ZipFile(os.path.join(out, name), 'w', method) as z:\n"
      "        for root, dirs, files in os.walk(src):\n"
      "            for d in dirs:\n"
      "                p = os.path.join(root, d)\n"
      "                z.write(p, os.path.relpath(p, src))\n"
      "            for f in files:\n"
      "                p = os.path.join(root, f)\n"
      "                z.write(p, os.path.relpath(p, src))\n"
      "        z.writestr('ação/é.txt', 'acentos')\n";
  ASSERT_TRUE(ziptest::RunPython(dir, script, dir.File("src") + " " + dir.Path()));
  WriteText(dir.File("src/ação/é.txt"), "acentos");
  for (const char* name : {"st.zip", "df.zip"}) {
    std::string out = dir.File(std::string("out-") + name);
    TZipReader r;
    Events ev;
    Watch(r, ev);
    SetAll(r, dir.File(name), out);
    r.UnZip();
    EXPECT_TRUE(ev.skipped.empty() && ev.badCrc.empty()) << name;
    EXPECT_EQ(TreeOf(out), TreeOf(dir.File("src"))) << name;
  }
}

TEST(Extract, LegacyMethodsExtractToTheirText) {
  const std::string legacy = std::string(ORB_TESTDATA_DIR) + "/zip-legacy/";
  if (!fs::exists(legacy + "first.txt")) GTEST_SKIP() << "no legacy test data";
  auto text = ReadFile(legacy + "first.txt");
  for (const char* name : {"shrink.zip", "reduce.zip", "implode.zip"}) {
    TempDir dir;
    TZipReader r;
    Events ev;
    Watch(r, ev);
    SetAll(r, legacy + name, dir.Path());
    r.RecreateDirs = false;
    EXPECT_EQ(r.UnZip(), 1) << name;
    EXPECT_TRUE(ev.badCrc.empty()) << name;
    auto tree = TreeOf(dir.Path());
    ASSERT_EQ(tree.size(), 1u) << name;
    EXPECT_EQ(tree[0].second, text) << name;
  }
}

TEST(Extract, TargetFolderRule) {
  TempDir dir;
  std::string archive = dir.File("a.zip");
  WriteFile(archive, BuildZip({TestEntry("dados/2024/x.dbf", "x"), TestEntry("y.txt", "y")}));
  struct Case {
    bool recreate;
    std::string root;
    std::vector<std::string> expected;
  } cases[] = {
      {true, "", {"dados/2024/x.dbf", "y.txt"}},
      {true, "DADOS/", {"2024/x.dbf", "y.txt"}},
      {false, "", {"x.dbf", "y.txt"}},
  };
  for (auto& c : cases) {
    TempDir out;
    TZipReader r;
    SetAll(r, archive, out.Path() + "/");
    r.RecreateDirs = c.recreate;
    r.SetRootDir(c.root);
    EXPECT_EQ(r.UnZip(), 2);
    std::vector<std::string> names;
    for (auto& f : TreeOf(out.Path())) names.push_back(f.first);
    EXPECT_EQ(names, c.expected) << c.root;
  }
}

TEST(Extract, ChoosingEntriesByMaskAndMarks) {
  TempDir dir;
  std::string archive = dir.File("a.zip");
  WriteFile(archive, BuildZip({TestEntry("d/A.DBF", "a"), TestEntry("d/b.txt", "b"),
                               TestEntry("c.dbf", "c")}));
  TZipReader r;
  SetAll(r, archive, dir.File("out"));
  r.DoAll = false;
  int files = -1;
  r.OnStartUnZipInfo = [&](TZipReader*, int n, int64_t, bool&) { files = n; };
  EXPECT_EQ(r.UnZip(), 0);  // nothing asked for
  EXPECT_EQ(files, 0);
  r.FilesList() = {"*.dbf"};
  EXPECT_EQ(r.UnZip(), 2);
  EXPECT_TRUE(r.FilesList().empty());
  r.SetSelected(1, true);
  EXPECT_EQ(r.UnZipSelected(), 1);
  EXPECT_FALSE(r.Entry(1).Marked);
}

TEST(Extract, OverwriteModes) {
  TempDir dir;
  TestEntry e("a.txt", "NOVO");
  e.stamp = 0x5A8C6B2E;
  std::string archive = dir.File("a.zip");
  WriteFile(archive, BuildZip({e}));
  const std::string target = dir.File("out/a.txt");
  TDateTime entryTime = 0;
  ASSERT_TRUE(DosDateTimeToDateTime(e.stamp, entryTime));
  auto setTime = [&](int days) {
    // The existing file's stamp relative to the entry's, through a second extraction.
    TZipReader stamp;
    TestEntry old("a.txt", "VELHO");
    old.stamp = DateTimeToDosDateTime(entryTime + days);
    WriteFile(dir.File("old.zip"), BuildZip({old}));
    SetAll(stamp, dir.File("old.zip"), dir.File("out"));
    ASSERT_EQ(stamp.UnZip(), 1);
  };
  struct Case {
    TZipOverwriteMode mode;
    int existingAge;  // days of the existing file after the entry
    bool replaced;
  } cases[] = {
      {TZipOverwriteMode::Never, -1, false},  {TZipOverwriteMode::ifNewer, 0, false},
      {TZipOverwriteMode::ifNewer, -1, true}, {TZipOverwriteMode::ifOlder, 0, false},
      {TZipOverwriteMode::ifOlder, 1, true},  {TZipOverwriteMode::Prompt, 0, false},
      {TZipOverwriteMode::Always, 1, true},
  };
  for (auto& c : cases) {
    setTime(c.existingAge);
    TZipReader r;
    Events ev;
    Watch(r, ev);
    SetAll(r, archive, dir.File("out"));
    r.OverwriteMode = c.mode;
    r.UnZip();
    EXPECT_EQ(ReadText(target), c.replaced ? "NOVO" : "VELHO") << int(c.mode) << c.existingAge;
    if (!c.replaced) {
      ASSERT_EQ(ev.skipped.size(), 1u);
      EXPECT_EQ(ev.skipped[0].first, TSkipReason::srNoOverwrite);
    }
  }
  // Prompt asks the handler, which may answer yes.
  setTime(0);
  TZipReader r;
  SetAll(r, archive, dir.File("out"));
  r.OverwriteMode = TZipOverwriteMode::Prompt;
  r.OnPromptForOverwrite = [](TZipReader*, bool& yes, int, std::string&) { yes = true; };
  r.UnZip();
  EXPECT_EQ(ReadText(target), "NOVO");
}

TEST(Extract, ReadOnlyTargetIsReplacedOnlyWhenAllowed) {
  TempDir dir;
  std::string archive = dir.File("a.zip");
  WriteFile(archive, BuildZip({TestEntry("a.txt", "NOVO")}));
  for (bool allow : {false, true}) {
    const std::string target = dir.File("out/a.txt");
    WriteText(target, "VELHO");
    fs::permissions(target, fs::perms::owner_read);
    TZipReader r;
    Events ev;
    Watch(r, ev);
    SetAll(r, archive, dir.File("out"));
    r.ReplaceReadOnly = allow;
    r.UnZip();
    EXPECT_EQ(ReadText(target), allow ? "NOVO" : "VELHO");
    if (!allow) {
      ASSERT_EQ(ev.skipped.size(), 1u);
      EXPECT_EQ(ev.skipped[0].first, TSkipReason::srCreateError);
    }
    fs::permissions(target, fs::perms::owner_all);
  }
}

// A link another member planted at a target's name, leading to a read-only file of someone
// else's: the link is replaced, and what it leads to keeps its bytes and its bits.
TEST(Extract, ALinkAtAReadOnlyTargetIsReplacedNeverFollowed) {
  TempDir dir;
  std::string archive = dir.File("a.zip");
  WriteFile(archive, BuildZip({TestEntry("a.txt", "NOVO")}));
  const std::string fora = dir.File("fora.txt");
  WriteText(fora, "DELE");
  fs::permissions(fora, fs::perms::owner_read);
  fs::create_directories(dir.File("out"));
  fs::create_symlink(fora, dir.File("out/a.txt"));
  TZipReader r;
  SetAll(r, archive, dir.File("out"));
  r.ReplaceReadOnly = true;
  EXPECT_EQ(r.UnZip(), 1);
  EXPECT_EQ(ReadText(fora), "DELE");
  EXPECT_EQ(fs::status(fora).permissions(), fs::perms::owner_read);
  EXPECT_FALSE(fs::is_symlink(dir.File("out/a.txt")));
  EXPECT_EQ(ReadText(dir.File("out/a.txt")), "NOVO");
  fs::permissions(fora, fs::perms::owner_all);
}

TEST(Extract, StampAndAttributesOfTheExtractedFile) {
  TempDir dir;
  TestEntry ro("ro.txt", "r");
  ro.externalAttributes = 0x21;  // DOS read-only
  TestEntry unixMode("x.sh", "#!/bin/sh\n");
  unixMode.versionMadeBy = 0x031E;
  unixMode.externalAttributes = 0100750u << 16;
  std::string archive = dir.File("a.zip");
  WriteFile(archive, BuildZip({ro, unixMode}));
  TZipReader r;
  SetAll(r, archive, dir.File("out"));
  EXPECT_EQ(r.UnZip(), 2);
  EXPECT_EQ(FileDosDateTimeOf(dir.File("out/ro.txt")), ro.stamp);
  auto perms = [&](const char* n) { return fs::status(dir.File(n)).permissions(); };
  EXPECT_EQ(perms("out/ro.txt") & fs::perms::owner_write, fs::perms::none);
  EXPECT_EQ(perms("out/x.sh"), fs::perms(0750));
  fs::permissions(dir.File("out/ro.txt"), fs::perms::owner_all);
}

// Existing files are replaced only by complete, checked contents.
TEST(Extract, FailedEntryLeavesTheExistingFileAsItWas) {
  TempDir dir;
  const std::string big(100000, 'n');
  TestEntry badCrc("ruim.txt", "conteudo novo");
  badCrc.crc = 0x12345678;
  TestEntry unknown("desconhecido.txt", "zzz");
  unknown.method = 99;
  TestEntry empty("vazio-desconhecido.txt", "");
  empty.method = 7;
  std::string archive = dir.File("a.zip");
  WriteFile(archive, BuildZip({badCrc, unknown, empty}));
  for (const char* n : {"ruim.txt", "desconhecido.txt", "vazio-desconhecido.txt"})
    WriteText(dir.File(std::string("out/") + n), "VELHO");

  TZipReader r;
  Events ev;
  Watch(r, ev);
  SetAll(r, archive, dir.File("out"));
  EXPECT_EQ(r.UnZip(), 0);
  EXPECT_EQ(ev.badCrc.size(), 3u);
  EXPECT_EQ(ev.boxes,
            (std::vector<std::string>{"Unknown Compression Method", "Unknown Compression Method"}));
  for (const char* n : {"ruim.txt", "desconhecido.txt", "vazio-desconhecido.txt"})
    EXPECT_EQ(ReadText(dir.File(std::string("out/") + n)), "VELHO") << n;
  EXPECT_EQ(TreeOf(dir.File("out")).size(), 3u);  // no temporary file left

  // A cancel in the middle of a file ends the run; the old file stays whole.
  WriteFile(archive, BuildZip({TestEntry("grande.txt", big)}));
  WriteText(dir.File("out/grande.txt"), "VELHO");
  TZipReader c;
  Events cev;
  Watch(c, cev);
  SetAll(c, archive, dir.File("out"));
  c.OnFilePercentDone = [](TZipReader* s, int) { s->CancelTheOperation(); };
  EXPECT_THROW(c.UnZip(), EUserCanceled);
  EXPECT_EQ(cev.complete, 0);
  EXPECT_EQ(ReadText(dir.File("out/grande.txt")), "VELHO");
  EXPECT_EQ(TreeOf(dir.File("out")).size(), 4u);
}

// Names that would reach outside the target are refused, with or without a RootDir taken off;
// the run goes on with the good entry.
TEST(Extract, StoredNamesNeverLeaveTheTarget) {
  TempDir dir;
  const std::string outside = dir.File("fora");
  // refused: skipped as unsafe; otherwise written below the target, its absolute part kept.
  struct Case {
    std::string name;
    std::string root;
    bool refused;
  } cases[] = {
      {"../fora.txt", "", true},
      {"a/../../fora.txt", "", true},
      {"..\\fora2.txt", "", true},
      {outside + "/abs.txt", "", true},
      {"C:/fora3.txt", "", true},
      {"C:fora4.txt", "", true},
      {"a/b/../../../fora5.txt", "", true},
      {"abc/../fora6.txt", "abc/", true},
      {"abc/" + outside + "/raiz.txt", "abc/", false},
      {"ABC/" + outside + "/raiz2.txt", "abc", false},
      {"abc/C:/raiz3.txt", "abc/", false},
      {"abc/" + outside + "/", "abc/", false},
  };
  for (const Case& c : cases) {
    std::string archive = dir.File("a.zip");
    WriteFile(archive, BuildZip({TestEntry(c.name, "mal"), TestEntry("abc/bom.txt", "bem")}));
    for (bool recreate : {true, false}) {
      TZipReader r;
      Events ev;
      Watch(r, ev);
      SetAll(r, archive, dir.File("alvo/fundo"));
      r.RecreateDirs = recreate;
      r.SetRootDir(c.root);
      EXPECT_EQ(r.UnZip(), c.refused ? 1 : 2) << c.name;
      ASSERT_EQ(ev.skipped.size(), c.refused ? 1u : 0u) << c.name;
      for (auto& s : ev.skipped) EXPECT_EQ(s.first, TSkipReason::srUnsafeName);
      EXPECT_EQ(FilesOutside(dir.Path(), dir.File("alvo/fundo/")),
                std::vector<std::string>{archive})
          << c.name << " recreate " << recreate;
      EXPECT_FALSE(fs::exists(outside)) << c.name;
      fs::remove_all(dir.File("alvo"));
    }
  }
}

// An empty DestDir (or "/", which loses its delimiter) is refused before anything is read.
TEST(Extract, EmptyDestDirIsRefused) {
  TempDir dir;
  std::string archive = dir.File("a.zip");
  WriteFile(archive, BuildZip({TestEntry("bom.txt", "bem")}));
  for (const char* dest : {"", "/"}) {
    TZipReader r;
    SetAll(r, archive, dest);
    EXPECT_THROW(r.UnZip(), ENoDestDir) << dest;
    EXPECT_FALSE(fs::exists("/bom.txt"));
  }
}

// Damaged archives: each gives its error, and nothing is written outside the target.
TEST(Extract, HostileArchives) {
  TempDir dir;
  // A deflate stream that never ends: a fixed block, not the last, of endless matches.
  ziptest::BitWriter w;
  w.Put(0, 1);
  w.Put(1, 2);
  w.PutCode(0x30, 8);  // literal 0
  for (int i = 0; i < 2000; ++i) {
    w.PutCode(0xC5, 8);  // length 258
    w.PutCode(0, 5);     // distance 1
  }
  auto endless = w.Bytes();
  TestEntry tooLong("sem-fim.bin", std::string(endless.begin(), endless.end()));
  tooLong.method = 8;
  tooLong.uncompressed = 4096;
  TestEntry runsOut = tooLong;
  runsOut.name = "sem-fim2.bin";
  runsOut.uncompressed = 0xFFFFFFF0u;
  TestEntry badCrc("crc.txt", "dados");
  badCrc.crc = 1;
  TestEntry noLocal("sem-local.txt", "abc");
  noLocal.offset = 5;  // inside the first entry's header
  TestEntry otherLocal("CGLA01.DBF", "dados de outra tabela");
  otherLocal.localName = "CGLA02.DBF";  // Python's zipfile refuses it; Info-ZIP warns

  auto good = BuildZip({TestEntry("bom.txt", "bem"), TestEntry("b2.txt", std::string(500, 'b'))});
  TEndCentral end;
  TMemoryStream ms(good);
  ASSERT_TRUE(end.FindEnd(ms));
  std::vector<uint8_t> truncated(good.begin(), good.begin() + end.CentralOffset - 100);
  std::vector<uint8_t> pointsBeyond(kEndRecordSize);
  PutLE32(pointsBeyond.data(), kEndSignature);
  PutLE16(&pointsBeyond[8], 1);
  PutLE16(&pointsBeyond[10], 1);
  PutLE32(&pointsBeyond[16], 100000);
  TestEntry longStored("longo.txt", "abc");
  auto beyondData = BuildZip({longStored});
  PutLE32(&beyondData[beyondData.size() - kEndRecordSize - kCentralRecordSize - 9 + 20], 1000000);

  enum Outcome { kBadCrc, kIncomplete, kBadZip, kPremature };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    Outcome outcome;
  } cases[] = {
      {"deflate past its size", BuildZip({tooLong, TestEntry("bom.txt", "bem")}), kBadCrc},
      {"deflate past its input", BuildZip({runsOut, TestEntry("bom.txt", "bem")}), kBadCrc},
      {"crc mismatch", BuildZip({badCrc, TestEntry("bom.txt", "bem")}), kBadCrc},
      {"no local header", BuildZip({TestEntry("bom.txt", "bem"), noLocal}), kBadCrc},
      {"local header of another name", BuildZip({TestEntry("bom.txt", "bem"), otherLocal}),
       kBadCrc},
      {"truncated", truncated, kIncomplete},
      {"directory beyond the file", pointsBeyond, kBadZip},
      {"stored data beyond the file", beyondData, kPremature},
  };
  for (auto& c : cases) {
    TempDir work;
    std::string archive = work.File("h.zip");
    WriteFile(archive, c.bytes);
    TZipReader r;
    Events ev;
    Watch(r, ev);
    SetAll(r, archive, work.File("alvo"));
    switch (c.outcome) {
      case kBadCrc:
        EXPECT_EQ(r.UnZip(), 1) << c.what;
        EXPECT_EQ(ev.badCrc.size(), 1u) << c.what;
        EXPECT_EQ(ReadText(work.File("alvo/bom.txt")), "bem") << c.what;
        EXPECT_EQ(TreeOf(work.File("alvo")).size(), 1u) << c.what;
        break;
      case kIncomplete:
        EXPECT_THROW(r.UnZip(), EIncompleteZip) << c.what;
        break;
      case kBadZip:
        EXPECT_THROW(r.UnZip(), EBadZipFile) << c.what;
        break;
      case kPremature:
        EXPECT_THROW(r.UnZip(), EFatalUnzipError) << c.what;
        break;
    }
    EXPECT_EQ(FilesOutside(work.Path(), work.File("alvo/")), std::vector<std::string>{archive})
        << c.what;
  }
}

// A wrong password that passes the one-byte header check shows as a CRC failure, which asks
// for the password again; the entry is then extracted once more.
TEST(Extract, WrongPasswordPassingTheHeaderCheckIsAskedAgain) {
  const std::string text = "balanço patrimonial";
  const uint32_t crc = Crc32(text.data(), text.size());
  std::vector<uint8_t> data(12, 0x33);
  data[11] = uint8_t(crc >> 24);
  data.insert(data.end(), text.begin(), text.end());
  TZipKeys keys;
  keys.InitKeys("certa");
  keys.EncryptBlock(data.data(), data.size());
  // A wrong password whose decrypted header ends in the same check byte.
  std::string wrong;
  for (int i = 0; wrong.empty(); ++i) {
    std::vector<uint8_t> header(data.begin(), data.begin() + 12);
    TZipKeys k;
    if (k.DecryptHeader("errada" + std::to_string(i), header.data()) == uint8_t(crc >> 24))
      wrong = "errada" + std::to_string(i);
  }
  TestEntry e("cifrado.txt", std::string(data.begin(), data.end()));
  e.flag = 1;
  e.crc = crc;
  e.uncompressed = uint32_t(text.size());
  TempDir dir;
  WriteFile(dir.File("c.zip"), BuildZip({e}));
  TZipReader r;
  Events ev;
  Watch(r, ev);
  std::vector<std::string> answers = {wrong, "certa"};
  size_t asked = 0;
  r.OnBadPassword = [&](TZipReader*, int, std::string& pw) { pw = answers.at(asked++); };
  SetAll(r, dir.File("c.zip"), dir.File("out"));
  EXPECT_EQ(r.UnZip(), 1);
  EXPECT_EQ(asked, 2u);
  EXPECT_TRUE(ev.skipped.empty() && ev.badCrc.empty());
  EXPECT_EQ(ReadText(dir.File("out/cifrado.txt")), text);
}

// Names near the file system's 255 bytes extract as Info-ZIP extracts them: the temporary file
// beside the target must not pass that limit.
TEST(Extract, NamesUpToTheFileSystemLimitExtract) {
  if (!readertest::HaveZip()) GTEST_SKIP() << "no /usr/bin/zip";
  TempDir dir;
  std::vector<std::string> names;
  for (size_t length : {200u, 244u, 245u, 250u, 254u, 255u}) {
    std::string name = std::to_string(length) + "-";
    name += std::string(length - name.size() - 4, 'n') + ".txt";
    names.push_back(name);
    WriteText(dir.File("src/" + name), "conteúdo " + name);
  }
  const std::string archive = dir.File("longos.zip");
  ASSERT_TRUE(readertest::Run(dir.File("src"),
                              std::string(readertest::kZip) + " -q '" + archive + "' *.txt"));
  TZipReader r;
  Events ev;
  Watch(r, ev);
  SetAll(r, archive, dir.File("out"));
  EXPECT_EQ(r.UnZip(), int(names.size()));
  EXPECT_TRUE(ev.skipped.empty());
  EXPECT_EQ(TreeOf(dir.File("out")), TreeOf(dir.File("src")));
  ASSERT_TRUE(readertest::Run(dir.Path(), "unzip -qq -d peer '" + archive + "'"));
  EXPECT_EQ(TreeOf(dir.File("peer")), TreeOf(dir.File("src")));
  for (auto& e : fs::directory_iterator(dir.File("out")))
    EXPECT_EQ(e.path().filename().string().find(".ztm"), std::string::npos) << e.path();
}
