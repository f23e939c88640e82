// Writes the seed corpora of the fuzz targets with the project's own writers: small valid files
// of every kind a target reads, so that fuzzing starts past the header checks.
//   make_seeds OUTDIR    (OUTDIR/<target>/<name> for each seed)
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>
#include <string>
#include <vector>

#include "dbfengine/dbfntx.h"
#include "dbfengine/dbftable.h"
#include "dbfengine/ntxindex.h"
#include "dbfengine/proxystream.h"
#include "platform/db/field.h"
#include "platform/dbe/mdxfile.h"
#include "platform/report/pageset.h"
#include "uikit/gifimage.h"
#include "zip/zipwriter.h"

using namespace dbfengine;

namespace {

QString out;
constexpr uint32_t kReadWrite = TAccessMode::kOpenReadWrite | TAccessMode::kShareExclusive;

QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Seed(const char* target, const QString& name, const QByteArray& bytes) {
  QDir().mkpath(out + "/" + target);
  QFile f(out + "/" + target + "/" + name);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

QByteArray Le32(size_t n) {
  const char b[4] = {char(n), char(n >> 8), char(n >> 16), char(n >> 24)};
  return QByteArray(b, 4);
}

// A table of several field types and, with a memo field, its memo file.
void Tables(const QString& dir) {
  const struct {
    const char* name;
    xBaseVersion version;
  } kinds[] = {{"iii", xBaseVersion::xBaseIII},     {"iv", xBaseVersion::xBaseIV},
               {"vii", xBaseVersion::xBaseVII},     {"fox", xBaseVersion::xFoxPro},
               {"vfp", xBaseVersion::xVisualFoxPro}};
  for (const auto& k : kinds) {
    for (bool memo : {false, true}) {
      const QString dbf = dir + QString("/%1%2.dbf").arg(k.name).arg(memo ? "m" : "");
      TXdDbfTable t;
      t.SetDBFFileName(dbf);
      t.SetDbfVersion(k.version);
      t.DBFFieldDefs().Add("CODIGO", 'C', 8);
      t.DBFFieldDefs().Add("VALOR", 'N', 12, 2);
      t.DBFFieldDefs().Add("DATA", 'D');
      t.DBFFieldDefs().Add("ATIVO", 'L');
      if (memo) t.DBFFieldDefs().Add("NOTA", 'M');
      t.CreateTable();
      t.AccessMode().SetAccessMode(kReadWrite);
      t.Open();
      for (int i = 0; i < 3; ++i) {
        t.Append();
        t.FieldByName("CODIGO")->SetAsString(QString("1.1.%1").arg(i));
        t.FieldByName("VALOR")->SetAsString(QString::number(i * 12.5 - 3));
        t.FieldByName("DATA")->SetAsString(QString("0%1/02/2024").arg(i + 1));
        t.FieldByName("ATIVO")->SetAsString(i % 2 ? "True" : "False");
        if (memo) t.FieldByName("NOTA")->SetAsString(QString("nota %1 ").repeated(i * 40 + 1).arg(i));
        t.Post();
      }
      t.Close();
      const QByteArray table = Read(dbf);
      const QString base = QString(k.name) + (memo ? "-memo" : "");
      Seed("dbf_open_fuzz", base + ".dbf", table);
      if (!memo) continue;
      QByteArray memoFile = Read(QString(dbf).replace(".dbf", ".dbt"));
      if (memoFile.isEmpty()) memoFile = Read(QString(dbf).replace(".dbf", ".fpt"));
      Seed("dbf_memo_fuzz", base, Le32(size_t(table.size())) + table + memoFile);
      // The memo target: dialect, field kind, the first record's 10-byte memo reference.
      const int recordStart = (uint8_t(table[8]) | uint8_t(table[9]) << 8) + 1;
      QByteArray ref = table.mid(recordStart + (table.size() - recordStart) / 3 - 10, 10);
      const char kind = k.version == xBaseVersion::xBaseIII ? 0
                        : k.version == xBaseVersion::xBaseIV || k.version == xBaseVersion::xBaseVII
                            ? 1
                            : k.version == xBaseVersion::xFoxPro ? 2 : 3;
      Seed("dbfmemo_fuzz", base, QByteArray(1, kind) + QByteArray(1, 0) + ref + memoFile);
    }
  }
}

// NTX indexes over a table of names, of a few sizes and key lengths.
void Ntx(const QString& dir) {
  const QString dbf = dir + "/names.dbf";
  {
    TXdDbfTable t;
    t.SetDBFFileName(dbf);
    t.SetDbfVersion(xBaseVersion::xBaseIII);
    t.DBFFieldDefs().Add("NAME", 'C', 10);
    t.DBFFieldDefs().Add("QTY", 'N', 6);
    t.CreateTable();
    t.AccessMode().SetAccessMode(kReadWrite);
    t.Open();
    for (int i = 0; i < 400; ++i) {
      t.Append();
      t.FieldByName("NAME")->SetAsString(QString("N%1").arg((i * 7919) % 1000, 4, 10, QChar('0')));
      t.FieldByName("QTY")->SetAsString(QString::number(i % 37));
      t.Post();
    }
    t.Close();
  }
  const struct {
    const char* name;
    const char* expr;
  } kinds[] = {{"name", "NAME"}, {"qty", "QTY"}, {"both", "NAME+STR(QTY,6)"}};
  for (const auto& k : kinds) {
    const QString ntx = dir + QString("/%1.ntx").arg(k.name);
    TXdDBFNTX t;
    t.SetDBFFileName(dbf);
    t.AccessMode().SetAccessMode(kReadWrite);
    t.Open();
    TXdNTXIndex& ix = t.AddIndex(ntx);
    ix.SetKeyExpresion(k.expr);
    ix.CreateIndex(true, 2000);
    t.Close();
    Seed("ntx_open_fuzz", k.name, Read(ntx));
  }
}

// MDX files with several tags of each key type, small and of several levels.
void Mdx(const QString& dir) {
  for (int records : {3, 60, 900}) {
    const QString name = dir + QString("/t%1.mdx").arg(records);
    TProxyStream s;
    s.SetFileName(name);
    s.AccessMode().SetAccessMode(TAccessMode::kOpenReadWrite | TAccessMode::kShareDenyNone);
    s.CreateProxyStream();
    {
      dbe::TMdxFile f(s);
      f.Create("T");
      f.Lock();
      f.BeginUpdate();
      f.AddTag({"CODIGO", "CODIGO", "", 'C', 8, false, false});
      f.AddTag({"VALOR", "VALOR", "", 'N', 0, false, false});
      f.AddTag({"DATA", "DATA", "", 'D', 0, false, true});
      f.AddTag({"UNICO", "CODIGO+NOME", "ATIVO", 'C', 20, true, false});
      for (int i = 1; i <= records; ++i) {
        std::string code = "C" + std::to_string((i * 7919) % 100000);
        code.resize(8, ' ');
        f.Tag(0).Insert(reinterpret_cast<const uint8_t*>(code.data()), uint32_t(i));
        uint8_t num[dbe::kMdxNumericKeyLength];
        dbe::EncodeNumericKey(i * 1.25 - 40, num);
        f.Tag(1).Insert(num, uint32_t(i));
        uint8_t date[dbe::kMdxDateKeyLength];
        dbe::EncodeDateKey(45000 + i % 400, false, date);
        f.Tag(2).Insert(date, uint32_t(i));
        std::string both = code + "NOME " + std::to_string(i);
        both.resize(20, ' ');
        f.Tag(3).Insert(reinterpret_cast<const uint8_t*>(both.data()), uint32_t(i));
      }
      f.EndUpdate();
      f.Unlock();
    }
    s.Close();
    Seed("mdx_open_fuzz", QString("tags-%1").arg(records), Read(name));
  }
}

// Archives stored and deflated, one spanned over blocks with its ".zfc" file.
void Zips(const QString& dir) {
  const QString src = dir + "/src";
  QDir().mkpath(src + "/sub");
  auto put = [](const QString& path, const QByteArray& b) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(b);
  };
  put(src + "/a.txt", "pequeno texto");
  put(src + "/sub/b.txt", QByteArray("linha repetida do balancete\n").repeated(60));
  put(src + "/empty.txt", "");
  for (int level : {0, 1, 6, 9}) {
    const std::string name = (dir + QString("/l%1.zip").arg(level)).toStdString();
    zip::TZipWriter w;
    w.SetZipName(name);
    w.SetRootDir(src.toStdString());
    w.PackLevel = level;
    w.SetRelativePaths(true);
    w.FilesList() = {(src + "/*").toStdString()};
    w.Zip();
    const QByteArray archive = Read(QString::fromStdString(name));
    Seed("zip_reader_fuzz", QString("level%1.zip").arg(level), archive);
    // The raw deflate stream of every entry, from its local header (offsets 18, 26, 28, 30).
    auto u16 = [&](qsizetype at) { return int(uint8_t(archive[at]) | uint8_t(archive[at + 1]) << 8); };
    for (qsizetype at = 0, n = 0; level > 0 && archive.mid(at, 4) == "PK\3\4"; ++n) {
      const qsizetype size = u16(at + 18) | qsizetype(u16(at + 20)) << 16;
      const qsizetype data = at + 30 + u16(at + 26) + u16(at + 28);
      Seed("zip_inflate_fuzz", QString("level%1-%2").arg(level).arg(n), archive.mid(data, size));
      at = data + size;
    }
  }
  const std::string set = (dir + "/a.zip").toStdString();
  zip::TZipWriter w;
  w.SetZipName(set);
  w.SetRootDir(src.toStdString());
  w.PackLevel = 0;
  w.SetRelativePaths(true);
  w.MultiZipInfo.MultiMode = zip::TMultiMode::mmBlocks;
  w.MultiZipInfo.FirstBlockSize = 700;
  w.MultiZipInfo.BlockSize = 900;
  w.MultiZipInfo.SaveZipInfoOnFirstDisk = true;
  w.FilesList() = {(src + "/*").toStdString()};
  w.Zip();
  QByteArray seed;
  for (const char* ext : {"/a.001", "/a.zfc", "/a.002"}) {
    const QByteArray b = Read(dir + ext);
    seed += Le32(size_t(b.size())) + b;
  }
  Seed("zip_zfc_fuzz", "blocks", seed + Read(dir + "/a.003"));
}

QImage Picture(int w, int h, int colours) {
  QImage img(w, h, QImage::Format_RGB32);
  QPainter p(&img);
  p.fillRect(img.rect(), Qt::white);
  for (int i = 0; i < colours; ++i)
    p.fillRect(i * w / colours, (i * 5) % h, w / colours + 1, h / 2,
               QColor::fromHsv(i * 360 / colours, 200, 220));
  p.end();
  return img;
}

void Pictures() {
  const struct {
    int w, h, colours;
  } sizes[] = {{4, 2, 2}, {23, 17, 16}, {64, 48, 200}};
  for (const auto& s : sizes) {
    const QImage img = Picture(s.w, s.h, s.colours);
    TKitGIFImage gif;
    gif.Assign(img);
    if (s.w > 20) gif.AppendFrame(Picture(s.h, s.w, 3));
    Seed("uikit_gif_fuzz", QString("%1x%2.gif").arg(s.w).arg(s.h), gif.SaveToBytes());
    for (int quality : {30, 90}) {
      QByteArray jpg;
      QBuffer b(&jpg);
      b.open(QIODevice::WriteOnly);
      img.save(&b, "JPG", quality);
      Seed("uikit_jpeg_fuzz", QString("%1x%2-q%3.jpg").arg(s.w).arg(s.h).arg(quality), jpg);
    }
  }
}

void PageSets() {
  TPageSet set;
  set.Title = QStringLiteral("Balancete de Verificação");
  set.SetFinished(true);
  for (int p = 1; p <= 2; ++p) {
    TPage& page = set.AddPage();
    page.Number = p;
    const TPageItemKind kinds[] = {TPageItemKind::Text, TPageItemKind::Line,
                                   TPageItemKind::Rectangle, TPageItemKind::Ellipse,
                                   TPageItemKind::Picture};
    for (TPageItemKind kind : kinds) {
      TPageItem item;
      item.Kind = kind;
      item.X = 100 * p, item.Y = 50, item.Width = 400, item.Height = 40;
      item.Text = QStringLiteral("Ativo Circulante 1.1.01 R$ 1.234,56");
      item.Font.setBold(p == 2);
      item.Brush = kind == TPageItemKind::Ellipse ? QColor(Qt::gray) : QColor();
      if (kind == TPageItemKind::Picture) item.Picture = Picture(8, 6, 3);
      item.Source = QStringLiteral("qrlConta");
      page.Items.push_back(item);
    }
  }
  Seed("pageset_fuzz", "balancete.rpag", set.SaveToBytes());
  TPageSet empty;
  Seed("pageset_fuzz", "empty.rpag", empty.SaveToBytes());
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds OUTDIR\n");
    return 2;
  }
  out = QString::fromLocal8Bit(argv[1]);
  QTemporaryDir dir;
  Tables(dir.path());
  Ntx(dir.path());
  Mdx(dir.path());
  Zips(dir.path());
  Pictures();
  PageSets();
  return 0;
}
