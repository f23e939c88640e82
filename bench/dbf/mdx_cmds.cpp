// dbf_bench mdx FILE       builds FILE's production index (FILE with .MDX) with three tags,
//                          LANC (character), VALOR (numeric) and DATA (date), from every record,
//                          and prints the seconds of reading the keys and of sorting and writing
// dbf_bench findkey FILE K K keyed searches of random LANC keys in that index: microseconds per
//                          search with the file held exclusively (pages cached) and shared (the
//                          header read again under the lock at every search)
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "dbfengine/dbfexprvalue.h"
#include "dbfengine/dbftable.h"
#include "dbfengine/proxystream.h"
#include "platform/db/field.h"
#include "platform/dbe/mdxfile.h"
#include "platform/dbe/mdxindex.h"

using namespace dbfengine;

namespace {

using Pairs = std::vector<std::pair<std::string, uint32_t>>;

double Since(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

const uint8_t* U(const std::string& s) {
  return reinterpret_cast<const uint8_t*>(s.data());
}

bool OpenMdxStream(TProxyStream& s, const QString& name, bool create, bool shared) {
  s.SetFileName(name);
  s.AccessMode().SetAccessMode(
      TAccessMode::kOpenReadWrite |
      (shared ? TAccessMode::kShareDenyNone : TAccessMode::kShareExclusive));
  if (create)
    s.CreateProxyStream();
  else
    s.Open();
  return s.IsOpen();
}

}  // namespace

int MdxCommand(const QString& file) {
  TXdDbfTable t;
  t.SetDBFFileName(file);
  t.Open();
  auto start = std::chrono::steady_clock::now();
  Pairs lanc, valor, data;
  TField* fl = t.FieldByName("LANC");
  TField* fv = t.FieldByName("VALOR");
  TField* fd = t.FieldByName("DATA");
  for (t.First(); !t.Eof(); t.Next()) {
    const uint32_t rec = uint32_t(t.RecNo());
    std::string k = fl->AsString().toStdString();
    k.resize(5, ' ');
    lanc.emplace_back(k, rec);
    uint8_t b[12];
    dbe::EncodeNumericKey(fv->AsFloat(), b);
    valor.emplace_back(std::string(reinterpret_cast<char*>(b), 12), rec);
    dbe::EncodeDateKey(DateToDays(fd->AsDate()), fd->IsNull(), b);
    data.emplace_back(std::string(reinterpret_cast<char*>(b), 8), rec);
  }
  const double readSecs = Since(start);
  start = std::chrono::steady_clock::now();
  TProxyStream s;
  if (!OpenMdxStream(s, dbe::MdxFileNameFor(file), true, false)) {
    std::fprintf(stderr, "dbf_bench: cannot create the index file\n");
    return 1;
  }
  dbe::TMdxFile mdx(s);
  mdx.SetShared(false);
  mdx.Create(file.section('/', -1).section('.', 0, 0).toStdString());
  mdx.Lock();
  mdx.BeginUpdate();
  struct Tag {
    const char* name;
    char type;
    int len;
    Pairs* pairs;
  } tags[] = {{"LANC", 'C', 5, &lanc}, {"VALOR", 'N', 12, &valor}, {"DATA", 'D', 8, &data}};
  for (const Tag& tag : tags) {
    dbe::TMdxTagDef d;
    d.name = tag.name;
    d.keyExpression = tag.name;
    d.keyType = tag.type;
    d.keyLength = tag.len;
    dbe::TMdxTag& x = mdx.AddTag(d);
    std::stable_sort(tag.pairs->begin(), tag.pairs->end(), [&](const auto& a, const auto& b) {
      return x.Compare(U(a.first), U(b.first), x.KeyLength()) < 0;
    });
    x.BuildSorted(*tag.pairs);
  }
  mdx.EndUpdate();
  mdx.Unlock();
  const double buildSecs = Since(start);
  std::printf(
      "records %zu\nread keys %.3f s\nsort and write 3 tags %.3f s\nindex file %lld bytes\n",
      lanc.size(), readSecs, buildSecs, static_cast<long long>(s.Size()));
  return 0;
}

int FindKeyCommand(const QString& file, long k) {
  for (const bool shared : {false, true}) {
    TProxyStream s;
    if (!OpenMdxStream(s, dbe::MdxFileNameFor(file), false, shared)) {
      std::fprintf(stderr, "dbf_bench: cannot open the index file\n");
      return 1;
    }
    dbe::TMdxFile mdx(s);
    mdx.SetShared(shared);
    mdx.Open();
    dbe::TMdxTag* tag = mdx.FindTag("LANC");
    if (!tag) {
      std::fprintf(stderr, "dbf_bench: no tag LANC (run dbf_bench mdx first)\n");
      return 1;
    }
    std::vector<std::string> keys;
    for (bool ok = tag->First(); ok; ok = tag->Next()) keys.push_back(tag->CurrentKey());
    if (keys.empty()) return 1;
    std::mt19937_64 rng(5);
    std::vector<std::string> probes;
    for (long i = 0; i < k; ++i) probes.push_back(keys[rng() % keys.size()]);
    long found = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const std::string& p : probes) {
      if (!mdx.Lock()) continue;
      if (tag->SeekGE(U(p), tag->KeyLength()) && tag->CurrentKey() == p) ++found;
      mdx.Unlock();
    }
    const double secs = Since(start);
    std::printf("%s: %ld searches over %zu keys, %ld found, %.2f us per search\n",
                shared ? "shared" : "exclusive", k, keys.size(), found, secs * 1e6 / double(k));
  }
  return 0;
}
