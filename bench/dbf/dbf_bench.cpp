// dbf_bench: speed of the DBF table component on a table shaped like the month entry file CGLA.
//
//   dbf_bench make N FILE   creates FILE with N entries of varied values, every 97th deleted
//   dbf_bench scan FILE     reads FILE in file order decoding every field, and reads its raw
//                           bytes, and prints records/s and MB/s of both and their ratio
//   dbf_bench dump FILE     prints the records as CSV ("*" in the first column for deleted ones);
//                           memo texts on one line, with "\n" and "\r" for line breaks
//   index, walk, seek       NTX tools, in ntx_cmds.cpp
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dbfengine/codepage.h"
#include "dbfengine/dbferror.h"
#include "dbfengine/dbfrecord.h"
#include "dbfengine/dbfrecordreader.h"
#include "dbfengine/dbftable.h"
#include "platform/db/dberrors.h"
#include "platform/db/field.h"

using namespace dbfengine;

// The benchmarks' pseudo-random numbers (xorshift64): the same rows on every run.
uint64_t XorShift(uint64_t& seed) {
  seed ^= seed << 13;
  seed ^= seed >> 7;
  seed ^= seed << 17;
  return seed;
}

namespace {

constexpr int kScanBuffer = 1 << 16;  // bytes per read, for the table and the raw read alike

struct CglaField {
  const char* name;
  char type;
  int len;
  int dec;
};

const CglaField kCgla[] = {
    {"LANC", 'C', 5, 0},    {"DOC", 'C', 5, 0},     {"DATA", 'D', 8, 0},    {"LANC_PAD", 'C', 5, 0},
    {"DEB", 'C', 19, 0},    {"CRED", 'C', 19, 0},   {"DEB_ACE", 'C', 3, 0}, {"DEB_AUX", 'C', 5, 0},
    {"CRE_ACE", 'C', 3, 0}, {"CRE_AUX", 'C', 5, 0}, {"VALOR", 'N', 16, 2},  {"CODHIST", 'C', 5, 0},
    {"HIST", 'C', 200, 0},  {"FLAG", 'C', 1, 0},    {"LANCRTB", 'C', 3, 0},
};

double Seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

QString Zero(long v, int width) {
  return QString::number(v).rightJustified(width, '0');
}

int Make(long n, const QString& file) {
  TXdDbfTable t;
  t.SetDBFFileName(file);
  t.SetDbfVersion(xBaseVersion::xBaseIII);
  for (const CglaField& f : kCgla) t.DBFFieldDefs().Add(f.name, f.type, f.len, f.dec);
  t.CreateTable();
  t.AccessMode().SetAccessMode(TAccessMode::kOpenReadWrite | TAccessMode::kShareExclusive);
  t.SetFastPostRecord(true);
  t.Open();
  static const char* words[] = {"Pagamento",     "fornecedor", "conforme", "NF",     "Recebimento",
                                "cliente",       "duplicata",  "juros",    "tarifa", "bancária",
                                "transferência", "entre",      "contas",   "ref.",   "competência"};
  uint64_t seed = 0x9E3779B97F4A7C15ull;
  auto rnd = [&seed] { return XorShift(seed); };
  const QDate month(2024, 3, 1);
  TField* fields[15];
  for (int i = 0; i < 15; ++i) fields[i] = t.FieldByName(kCgla[i].name);
  for (long i = 0; i < n; ++i) {
    t.Append();
    const long doc = i / 3 + 1;
    const bool debit = (i % 3) != 1, credit = (i % 3) != 2;
    QString hist;
    const int words_n = int(rnd() % 25);
    for (int w = 0; w < words_n; ++w) hist += QString(words[rnd() % 15]) + ' ';
    hist += QString::number(long(rnd() % 100000));
    fields[0]->SetAsString(Zero(i % 99999 + 1, 5));
    fields[1]->SetAsString(Zero((doc - 1) % 99999 + 1, 5));
    fields[2]->SetAsDate(month.addDays(long(rnd() % 31)));
    fields[3]->SetAsString(i % 7 == 0 ? Zero(long(rnd() % 500), 5) : QString("00000"));
    if (debit) fields[4]->SetAsString("1" + Zero(long(rnd() % 1000000000000ll), 12));
    if (credit) fields[5]->SetAsString("2" + Zero(long(rnd() % 1000000000000ll), 12));
    if (debit) fields[6]->SetAsString(Zero(long(rnd() % 1000), 3));
    if (debit) fields[7]->SetAsString(Zero(long(rnd() % 100000), 5));
    if (credit) fields[8]->SetAsString(Zero(long(rnd() % 1000), 3));
    if (credit) fields[9]->SetAsString(Zero(long(rnd() % 100000), 5));
    fields[10]->SetAsFloat(double(rnd() % 100000000) / 100.0 + 0.01);
    fields[11]->SetAsString(Zero(long(rnd() % 300), 5));
    fields[12]->SetAsString(hist);
    if (i % 11 == 0) fields[13]->SetAsString("X");
    if (i % 5 == 0) fields[14]->SetAsString("S");
    t.Post();
  }
  // Some entries deleted, as in a month that was edited.
  for (long r = 97; r <= n; r += 97) {
    t.SetRecNo(int(r));
    t.Delete();
  }
  t.Close();
  std::printf("%ld records written to %s\n", n, qPrintable(file));
  return 0;
}

// Raw read of the file's bytes, chunk by chunk; the checksum keeps the loop honest.
double RawRead(const QString& file, uint64_t& sum, int64_t& bytes) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot open " + file.toStdString());
  std::vector<char> buf(kScanBuffer);
  auto start = std::chrono::steady_clock::now();
  bytes = 0;
  for (;;) {
    qint64 n = f.read(buf.data(), kScanBuffer);
    if (n <= 0) break;
    bytes += n;
    for (qint64 i = 0; i < n; i += 64) sum += uint8_t(buf[i]);
  }
  return Seconds(start);
}

// Sequential walk through the dataset (First/Next), every field decoded into its native value.
double DatasetScan(const QString& file, uint64_t& sum, long& records) {
  TXdDbfTable t;
  t.SetDBFFileName(file);
  t.SetBufferSize(kScanBuffer);
  t.Open();
  std::vector<const TXdDBFFieldDef*> defs;
  for (TField* f : t.Fields()) defs.push_back(TXdDbfTable::FieldDefOf(*f));
  alignas(8) char native[512];
  const TDbfRecordContext& ctx = t.RecordContext();
  auto start = std::chrono::steady_clock::now();
  records = 0;
  for (t.First(); !t.Eof(); t.Next()) {
    const uint8_t* image = t.RecordImage();
    for (const TXdDBFFieldDef* d : defs)
      if (ReadFieldData(*d, image, native, ctx)) sum += uint8_t(native[0]);
    ++records;
  }
  double s = Seconds(start);
  t.Close();
  return s;
}

// Sequential walk with the bulk record reader, every field decoded.
double ReaderScan(const QString& file, uint64_t& sum, long& records) {
  TXdDbfTable t;
  t.SetDBFFileName(file);
  t.SetBufferSize(kScanBuffer);
  t.Open();
  TXdDbfRecordReader reader(t);
  const int fields = reader.FieldCount();
  std::vector<TDbfFieldValue> values(static_cast<size_t>(fields));
  int pick = 0;
  auto start = std::chrono::steady_clock::now();
  records = 0;
  for (reader.First(); reader.Next();) {
    reader.DecodeAll(values.data());
    // One field a record keeps the checksum honest without weighing on the loop.
    const TDbfFieldValue& v = values[size_t(pick)];
    sum += uint64_t(v.length + v.integer + v.day) + v.isNull;
    if (++pick == fields) pick = 0;
    ++records;
  }
  double s = Seconds(start);
  t.Close();
  return s;
}

int Scan(const QString& file) {
  uint64_t sum = 0;
  int64_t bytes = 0;
  long records = 0, datasetRecords = 0;
  RawRead(file, sum, bytes);  // bring the file into the page cache
  double raw = 1e30, dec = 1e30, ds = 1e30;
  for (int i = 0; i < 5; ++i) {
    raw = std::min(raw, RawRead(file, sum, bytes));
    dec = std::min(dec, ReaderScan(file, sum, records));
    ds = std::min(ds, DatasetScan(file, sum, datasetRecords));
  }
  const double mb = double(bytes) / 1e6;
  std::printf("records %ld, bytes %lld (checksum %llu)\n", records, (long long)bytes,
              (unsigned long long)(sum & 0xFFFF));
  std::printf("dataset %12.0f records/s  %9.1f MB/s  (%.3f s; First/Next and field buffers)\n",
              datasetRecords / ds, mb / ds, ds);
  std::printf("decode  %12.0f records/s  %9.1f MB/s  (%.3f s)\n", records / dec, mb / dec, dec);
  std::printf("raw     %12.0f records/s  %9.1f MB/s  (%.3f s)\n", records / raw, mb / raw, raw);
  std::printf("ratio %.3f\n", raw / dec);
  return 0;
}

std::string CsvCell(const QString& s) {
  std::string u = s.toUtf8().toStdString();
  if (u.find_first_of(",\"\n\r") == std::string::npos) return u;
  std::string q = "\"";
  for (char c : u) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

int Dump(const QString& file) {
  TXdDbfTable t;
  t.SetDBFFileName(file);
  t.Open();
  std::string line;
  for (TField* f : t.Fields()) line += "," + CsvCell(f->FieldName());
  std::puts(line.c_str());
  for (t.First(); !t.Eof(); t.Next()) {
    line = t.IsDeleted() ? "*" : "";
    const uint8_t* image = t.RecordImage();
    for (TField* f : t.Fields()) {
      const TXdDBFFieldDef* d = TXdDbfTable::FieldDefOf(*f);
      QString cell;
      if (!f->IsNull()) {
        switch (d->field_type) {
          case 'N':
          case 'F':
            cell =
                QString::fromLatin1(reinterpret_cast<const char*>(image + d->Offset()), d->Width())
                    .trimmed();
            break;
          case 'D':
            cell = f->AsDate().toString("yyyy-MM-dd");
            break;
          case 'L':
            cell = f->AsBoolean() ? "T" : "F";
            break;
          case 'C': {
            QString s = f->AsString();
            while (s.endsWith(' ')) s.chop(1);
            cell = s;
            break;
          }
          case 'M':  // the memo's text on one line
            cell = f->AsString()
                       .replace(QLatin1Char('\\'), QLatin1String("\\\\"))
                       .replace(QLatin1Char('\r'), QLatin1String("\\r"))
                       .replace(QLatin1Char('\n'), QLatin1String("\\n"));
            break;
          default:
            cell = f->AsString();
            break;
        }
      }
      line += "," + CsvCell(cell);
    }
    std::puts(line.c_str());
  }
  return 0;
}

int Usage() {
  std::fputs(
      "usage: dbf_bench make N FILE | scan FILE | dump FILE | sort N MB | mdx FILE |"
      " findkey FILE K | make7 [N] FILE | sql FILE | sqlwrite FILE | index FILE EXPR OUT.NTX |"
      " walk FILE INDEX.NTX | seek FILE INDEX.NTX K\n",
      stderr);
  return 2;
}

}  // namespace

int SortCommand(long n, long mb);               // sort_cmd.cpp
int MdxCommand(const QString& file);            // mdx_cmds.cpp
int Make7Command(long n, const QString& file);  // make7_cmd.cpp
int FindKeyCommand(const QString& file, long k);
int SqlCommand(const QString& file);                                             // sql_cmd.cpp
int IndexCommand(const QString& file, const QString& expr, const QString& ntx);  // ntx_cmds.cpp
int WalkCommand(const QString& file, const QString& ntx);
int SeekCommand(const QString& file, const QString& ntx, long k);
int SqlWriteCommand(const QString& file);  // sqlwrite_cmd.cpp

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  try {
    if (args.size() == 4 && args[1] == "make") return Make(args[2].toLong(), args[3]);
    if (args.size() == 3 && args[1] == "scan") return Scan(args[2]);
    if (args.size() == 3 && args[1] == "dump") return Dump(args[2]);
    if (args.size() == 4 && args[1] == "sort")
      return SortCommand(args[2].toLong(), args[3].toLong());
    if (args.size() == 3 && args[1] == "mdx") return MdxCommand(args[2]);
    if (args.size() == 4 && args[1] == "make7") return Make7Command(args[2].toLong(), args[3]);
    if (args.size() == 3 && args[1] == "make7") return Make7Command(1000000, args[2]);
    if (args.size() == 4 && args[1] == "findkey") return FindKeyCommand(args[2], args[3].toLong());
    if (args.size() == 3 && args[1] == "sql") return SqlCommand(args[2]);
    if (args.size() == 3 && args[1] == "sqlwrite") return SqlWriteCommand(args[2]);
    if (args.size() == 5 && args[1] == "index") return IndexCommand(args[2], args[3], args[4]);
    if (args.size() == 4 && args[1] == "walk") return WalkCommand(args[2], args[3]);
    if (args.size() == 5 && args[1] == "seek")
      return SeekCommand(args[2], args[3], args[4].toLong());
  } catch (const EDatabaseError& e) {
    std::fprintf(stderr, "dbf_bench: %s\n", qPrintable(e.Message()));
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dbf_bench: %s\n", e.what());
    return 1;
  }
  return Usage();
}
