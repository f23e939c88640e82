// PDF 1.3 writer (ISO 32000's ancestor, the PDF Reference 1.3). Every line ends in CR LF.
//
// File layout, in order:
//   header       "%PDF-1.3" CR LF, bytes 25 E2 E3 CF D3, CR LF (17 bytes)
//   1 0 obj      /Type /Catalog /Pages 2 0 R
//   per page     page object    /Type /Page /Parent 2 0 R /Contents c 0 R
//                contents c     << /Length l 0 R >> stream ... endstream
//                length l       the stream's byte count
//                image objects  /Type /XObject /Subtype /Image /Name /Img<k> /Width /Height
//                               /BitsPerComponent 8 /ColorSpace/DeviceRGB [/Filter /DCTDecode]
//                               /Length, then the JPEG or raw RGB rows, top row first
//   2 0 obj      /Type /Pages /Count /MediaBox [0 0 w h] /Kids [...] /Resources 5 0 R
//   5 0 obj      /Font << /F<i> n 0 R ... >> /ProcSet 4 0 R /XObject << /Img<k> n 0 R ... >>
//   4 0 obj      [/PDF /Text /ImageC] or [/PDF /Text]
//   per font     /Type /Font /Subtype /TrueType /Name /F<i> /BaseFont /<name>
//                /Encoding /WinAnsiEncoding /FirstChar 32 /LastChar 255 /Widths [224]
//                /FontDescriptor d 0 R
//                descriptor d: /Type /FontDescriptor /FontName /Flags /FontBBox /Ascent
//                /Descent /CapHeight /AvgWidth /MaxWidth /StemV /ItalicAngle
//   3 0 obj      /Author /CreationDate (D:yyyymmddhhnnss+hh'mm') /Keywords /Creator
//                /Producer /Title [/Subject]
//   xref         "0 n+1", entries "%.10d %.5d f|n" CR LF (20 bytes each)
//   trailer      << /Root 1 0 R /Info 3 0 R /Size n+1 >> startxref <offset> %%EOF
//
// Content operators used: BT ET Tf Tc Td Tj rg RG w m l S re f q Q cm Do.
// Object numbers: 1 to 5 fixed; 6 and 7 the default font and its descriptor; then in the
// order of allocation (page, contents, length per page; fonts and images as first used).
#include "reporting/pdffilter.h"

#include "platform/report/pageset.h"
#include "reporting/exportsettings.h"
#include "reporting/funcexport.h"
#include "reporting/pdffilterfonts.h"
#include "reporting/pdffilterjpeg.h"

#include <QDateTime>
#include <QFile>
#include <QMap>
#include <QPainter>
#include "platform/os/savefile.h"
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {

constexpr double kPointsPerUnit = 72.0 / 254.0;    // 0.1 mm to points
constexpr qint64 kMaxPixels = 64LL * 1024 * 1024;  // largest picture embedded
const QByteArray kEol = "\r\n";

QByteArray Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
QByteArray Printf(const char* format, ...) {
  char buffer[128];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return QByteArray(buffer, std::clamp(n, 0, int(sizeof buffer) - 1));
}

QByteArray Int(qint64 v) {
  return QByteArray::number(v);
}

QByteArray Colour(const QColor& c) {
  const QColor rgb = c.isValid() ? c.toRgb() : QColor(Qt::black);
  // Every text sets its colour, and a page has one or two: the last one is written once.
  thread_local QRgb last = 0;
  thread_local QByteArray text;
  if (!text.isEmpty() && rgb.rgb() == last) return text;
  last = rgb.rgb();
  text = QByteArray::number(rgb.red() / 255.0, 'f', 4) + ' ' +
         QByteArray::number(rgb.green() / 255.0, 'f', 4) + ' ' +
         QByteArray::number(rgb.blue() / 255.0, 'f', 4);
  return text;
}

QByteArray EncodingName(TPDFFontEncoding e) {
  switch (e) {
    case TPDFFontEncoding::feMacRomanEncoding:
      return "MacRomanEncoding";
    case TPDFFontEncoding::feMacExpertEncoding:
      return "MacExpertEncoding";
    case TPDFFontEncoding::feStandardEncoding:
      return "StandardEncoding";
    case TPDFFontEncoding::fePDFDocEncoding:
      return "PDFDocEncoding";
    case TPDFFontEncoding::feWinAnsiEncoding:
      break;
  }
  return "WinAnsiEncoding";
}

QByteArray PdfString(const QString& text) {
  QString s = text;
  s.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
  s.replace(QLatin1Char('('), QLatin1String("\\("));
  s.replace(QLatin1Char(')'), QLatin1String("\\)"));
  return ToAnsi(s);
}

}  // namespace

struct TZRRptPDFFilter::State {
  platform::os::TTreeSaveFile file;
  qint64 size = 0;            // bytes written so far: the next object's offset
  int objects = 5;            // last allocated object number
  QMap<int, qint64> offsets;  // object number -> file offset
  struct Font {
    QString name;
    TZRRptFontInfo info;
  };
  std::vector<Font> fonts;  // in resource order: /F0, /F1 ...
  std::vector<int> images;  // image object numbers in resource order: /Img0, /Img1 ...
  QByteArray kids;          // " 8 0 R 11 0 R ..."
  int pagesWritten = 0;
  int pageObject = 0, contentsObject = 0, lengthObject = 0;
  QByteArray content;                              // the page's content stream
  QByteArray imageBuffer;                          // the page's image objects
  std::vector<std::pair<qint64, int>> pageImages;  // offset in imageBuffer -> object
  QByteArray spacingText = Num(0);  // character spacing in force in the page's text state
  bool pageOpen = false;
  bool incompleto = false;  // a write was cut short (the disk filled): the file is not put in place

  void Write(const QByteArray& bytes) {
    if (file.write(bytes) != bytes.size()) incompleto = true;
    size += bytes.size();
  }
  // n 0 obj, the body (wrapped in << >> when it spans lines), endobj when closed.
  void WriteObject(int n, const QByteArray& body, bool closed = true) {
    offsets[n] = size;
    QByteArray out = Int(n) + " 0 obj" + kEol;
    if (body.contains(kEol))
      out += "<<" + kEol + body + kEol + ">>";
    else
      out += body;
    out += kEol;
    if (closed) out += "endobj" + kEol;
    Write(out);
  }
  int FontIndex(const tzrRptFontAttrib& attrib) {
    const QString name = PdfFontName(attrib);
    for (size_t i = 0; i < fonts.size(); ++i)
      if (fonts[i].name == name) return int(i);
    Font f{name, MeasurePdfFont(attrib)};
    f.info.FontObject = ++objects;
    f.info.DescriptorObject = ++objects;
    fonts.push_back(f);
    return int(fonts.size() - 1);
  }
};

TExportFilterClass TZRRptPDFFilter::FilterClass() {
  return FilterClassOf<TZRRptPDFFilter>(kFilterName, kExtension,
                                        TZRRptPDFFilter(QString()).Description());
}

TZRRptPDFFilter::TZRRptPDFFilter(const QString& fileName)
    : tzrRptDocumentFilter(fileName), d_(std::make_unique<State>()) {}

TZRRptPDFFilter::~TZRRptPDFFilter() = default;

QByteArray TZRRptPDFFilter::Num(double value) {
  if (!std::isfinite(value)) value = 0;
  return QByteArray::number(value, 'f', 4);
}

QByteArray TZRRptPDFFilter::TimeZoneSuffix(int bias) {
  QByteArray hours = Printf("%.2d", bias / -60);
  if (!hours.startsWith('-')) {
    hours.prepend('+');
    bias = -bias;
  }
  return hours + '\'' + Printf("%.2d", std::abs(bias % 60)) + '\'';
}

double TZRRptPDFFilter::ConvertX(double x) const {
  return x * kPointsPerUnit;
}

double TZRRptPDFFilter::ConvertY(double y) const {
  // While the page height is being computed it is still 0.
  if (PageHeight == 0) return y * kPointsPerUnit;
  return PageHeight - y * kPointsPerUnit;
}

QString TZRRptPDFFilter::EscapeText(const QString& text) const {
  QString s = text;
  s.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
  s.replace(QLatin1Char('('), QLatin1String("\\("));
  s.replace(QLatin1Char(')'), QLatin1String("\\)"));
  return s;
}

void TZRRptPDFFilter::Start(const TPageSet& pageSet) {
  PageHeight = 0;
  PageWidth = 0;
  tzrRptDocumentFilter::Start(pageSet);
}

void TZRRptPDFFilter::BeginJob() {
  State& s = *d_;
  // the caller tells the user, kErroCriacao first and then why, from FailureText
  if (!OpenOutput(s.file, OutputName())) {
    creationFailed_ = true;
    return;
  }
  s.Write("%PDF-1.3" + kEol + QByteArray("\x25\xE2\xE3\xCF\xD3") + kEol);
  s.objects = 5;
  s.WriteObject(1, "/Type /Catalog" + kEol + "/Pages 2 0 R");
  s.FontIndex(DefaultFont);
}

void TZRRptPDFFilter::NewPage(const TPage& page) {
  tzrRptDocumentFilter::NewPage(page);
  if (Aborted()) return;
  State& s = *d_;
  s.pageImages.clear();
  s.content.clear();
  s.imageBuffer.clear();
  s.spacingText = Num(0);
  s.pageObject = ++s.objects;
  s.contentsObject = ++s.objects;
  s.kids += ' ' + Int(s.pageObject) + " 0 R";
  s.lengthObject = ++s.objects;
  s.pageOpen = true;
}

void TZRRptPDFFilter::TextItem(const tzrRptTextRec& rec) {
  State& s = *d_;
  // Pictures and shapes collected before this text keep their place under it.
  if (!PendingPageText.isEmpty()) {
    s.content += PendingPageText.toLatin1();
    PendingPageText.clear();
  }
  const double toPoints = 72.0 / 96.0;  // measured sizes are 96-dpi pixels
  const double width = rec.TextWidth * toPoints;
  const double height = rec.TextHeight * toPoints;
  double x = rec.X;
  if (rec.Alignment == 1) x = x - width - 2;
  if (rec.Alignment == 2) x = x - width / 2 - 1;
  const int index = s.FontIndex(rec.Font);
  const TZRRptFontInfo& info = s.fonts[size_t(index)].info;
  const QByteArray bytes = ToAnsi(rec.Text);
  const int size = std::max(1, rec.Font.Size);
  // The escapes are no characters of the printed text.
  qsizetype chars = 0;
  long sum = 0;
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    auto b = static_cast<unsigned char>(bytes[i]);
    if (b == '\\') b = static_cast<unsigned char>(bytes[++i]);
    ++chars;
    if (b >= 32) sum += info.Widths[size_t(b - 32)];
  }
  const double pdfWidth = sum * size / 1000.0;
  const double spacing = chars > 0 ? (width - pdfWidth) / double(chars) : 0.0;
  const double baseline = rec.Y - height + 3;
  // Appended straight to the page's stream: a book's pages are mostly these few lines.
  QByteArray& out = s.content;
  const QByteArray colour = Colour(rec.Font.Color);
  out.append("BT\r\n").append(colour).append(" rg\r\n/F").append(Int(index)).append(' ');
  out.append(Int(size)).append(" Tf\r\n");
  // The spacing is part of the text state and outlives ET: write it whenever it changes.
  const QByteArray spacingText = Num(spacing);
  if (spacingText != s.spacingText) {
    out.append(spacingText).append(" Tc\r\n");
    s.spacingText = spacingText;
  }
  out.append(Num(x)).append(' ').append(Num(baseline)).append(" Td (").append(bytes);
  out.append(") Tj\r\nET");
  auto rule = [&](int thickness, int position) {
    const double t = std::max(1, thickness) * size / 1000.0;
    const double y = position * size / 1000.0 + baseline;
    out += kEol + colour + " RG" + kEol + Num(t) + " w" + kEol + Num(x) + ' ' + Num(y) + " m" +
           kEol + Num(x + width) + ' ' + Num(y) + " l" + kEol + "S";
  };
  if (rec.Font.Underline) rule(info.UnderlineThickness, info.UnderlinePosition);
  if (rec.Font.StrikeOut) rule(info.StrikeOutThickness, info.StrikeOutPosition);
  out.append(kEol);
}

namespace {

// Frame lines of a rectangle with its top edge at y: all four sides as one path.
QByteArray FrameLines(double x, double y, double w, double h, double penWidth,
                      const QColor& colour) {
  using F = TZRRptPDFFilter;
  return kEol + F::Num(penWidth) + " w" + kEol + Colour(colour) + " RG" + kEol + F::Num(x) + ' ' +
         F::Num(y - h) + ' ' + F::Num(w) + ' ' + F::Num(h) + " re" + kEol + "S";
}

}  // namespace

void TZRRptPDFFilter::Line(const TPageItem& item) {
  if (!InRange()) return;
  if (!ContentBegun) BeginPageContent();
  const double x1 = ConvertX(item.X), y1 = ConvertY(item.Y);
  const double x2 = ConvertX(double(item.X) + item.Width),
               y2 = ConvertY(double(item.Y) + item.Height);
  const QByteArray out = "q" + kEol + Num(item.PenWidth * kPointsPerUnit) + " w" + kEol +
                         Colour(item.Color) + " RG" + kEol + Num(x1) + ' ' + Num(y1) + " m" + kEol +
                         Num(x2) + ' ' + Num(y2) + " l" + kEol + "S" + kEol + "Q";
  PendingPageText += QString::fromLatin1(out) + QStringLiteral("\r\n");
}

QString TZRRptPDFFilter::RenderShape(const TPageItem& item, const QRectF&) {
  const double x = ConvertX(item.X), y = ConvertY(item.Y);
  const double w = item.Width * kPointsPerUnit, h = item.Height * kPointsPerUnit;
  if (item.Kind == TPageItemKind::Rectangle) {
    // A rectangle is a background and frame drawing.
    QByteArray out = "q";
    if (item.Brush.isValid())
      out += kEol + "0 w" + kEol + Colour(item.Brush) + " rg" + kEol + Num(x) + ' ' + Num(y - h) +
             ' ' + Num(w) + ' ' + Num(h) + " re" + kEol + "f";
    if (item.PenWidth > 0 || !item.Brush.isValid())
      out += FrameLines(x, y, w, h, item.PenWidth * kPointsPerUnit, item.Color);
    out += kEol + "Q";
    return QString::fromLatin1(out);
  }
  // Other shapes travel as a picture of the shape, drawn at the screen's size on white.
  const QSize size(std::max(1, qRound(item.Width * 96.0 / 254.0)),
                   std::max(1, qRound(item.Height * 96.0 / 254.0)));
  if (size.width() > 4000 || size.height() > 4000) return QString();
  TPageItem picture = item;
  picture.Kind = TPageItemKind::Picture;
  picture.Picture = QImage(size, QImage::Format_RGB32);
  picture.Picture.fill(Qt::white);
  QPainter painter(&picture.Picture);
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(item.Color);
  pen.setWidthF(std::max(1.0, item.PenWidth * 96.0 / 254.0));
  painter.setPen(item.PenWidth > 0 || !item.Brush.isValid() ? pen : QPen(Qt::NoPen));
  painter.setBrush(item.Brush.isValid() ? QBrush(item.Brush) : QBrush(Qt::NoBrush));
  const double half = pen.widthF() / 2;
  painter.drawEllipse(QRectF(half, half, size.width() - 2 * half, size.height() - 2 * half));
  painter.end();
  return RenderPicture(picture, QRectF());
}

QString TZRRptPDFFilter::RenderPicture(const TPageItem& item, const QRectF&) {
  State& s = *d_;
  const TZRRptPDFSettings& settings = ExportSettings().PDF();
  if (!settings.ExportImages || item.Picture.isNull()) return QString();
  QImage image = item.Picture;
  if (settings.ImageDPI != -1 && settings.ImageDPI > 0) {
    const double w = std::round(double(settings.ImageDPI) * item.Width * kPointsPerUnit / 72);
    const double h = std::round(double(settings.ImageDPI) * item.Height * kPointsPerUnit / 72);
    // A resize past what memory holds leaves the picture out.
    if (std::max(1.0, w) * std::max(1.0, h) > double(kMaxPixels)) return QString();
    const QSize target(std::max(1, int(w)), std::max(1, int(h)));
    image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  if (image.isNull() || qint64(image.width()) * image.height() > kMaxPixels) return QString();
  // Transparent parts lie on the white sheet.
  if (image.hasAlphaChannel()) {
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter p(&flat);
    p.drawImage(0, 0, image);
    p.end();
    image = flat;
  }
  QByteArray data, filter;
  if (settings.ExportImageFormat() == TZRImageFormat::ifJPG) {
    data = EncodeJpeg(image, settings.JPEGQuality());
    filter = "/Filter /DCTDecode";
  }
  if (data.isEmpty()) {
    filter.clear();
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    data.reserve(qsizetype(rgb.width()) * rgb.height() * 3);
    for (int row = 0; row < rgb.height(); ++row)
      data.append(reinterpret_cast<const char*>(rgb.constScanLine(row)), rgb.width() * 3);
  }
  const int n = ++s.objects;
  const int k = int(s.images.size());
  s.images.push_back(n);
  s.pageImages.emplace_back(s.imageBuffer.size(), n);
  s.imageBuffer += Int(n) + " 0 obj" + kEol + "<<" + kEol + "/Type /XObject" + kEol +
                   "/Subtype /Image" + kEol + "/Name /Img" + Int(k) + kEol + "/Width " +
                   Int(image.width()) + kEol + "/Height " + Int(image.height()) + kEol +
                   "/BitsPerComponent 8" + kEol + "/ColorSpace/DeviceRGB" + kEol + filter + kEol +
                   "/Length " + Int(data.size()) + kEol + ">>" + kEol + "stream" + kEol + data +
                   kEol + "endstream" + kEol + "endobj" + kEol;
  const double x = ConvertX(item.X), y = ConvertY(item.Y);
  const double w = item.Width * kPointsPerUnit, h = item.Height * kPointsPerUnit;
  return QString::fromLatin1("q" + kEol + Num(w) + " 0 0 " + Num(h) + ' ' + Num(x) + ' ' +
                             Num(y - h) + " cm" + kEol + "/Img" + Int(k) + " Do" + kEol + "Q");
}

void TZRRptPDFFilter::EndPage(const TPage& page) {
  State& s = *d_;
  if (!Aborted() && s.pageOpen) {
    s.content += PendingPageText.toLatin1();
    PendingPageText.clear();
    s.WriteObject(s.pageObject, "/Type /Page" + kEol + "/Parent 2 0 R" + kEol + "/Contents " +
                                    Int(s.contentsObject) + " 0 R");
    s.WriteObject(s.contentsObject, "<< /Length " + Int(s.lengthObject) + " 0 R >>", false);
    s.Write("stream" + kEol + s.content + kEol + "endstream" + kEol + "endobj" + kEol);
    s.WriteObject(s.lengthObject, Int(s.content.size()));
    for (const auto& [offset, object] : s.pageImages) s.offsets[object] = s.size + offset;
    s.Write(s.imageBuffer);
    ++s.pagesWritten;
    s.pageOpen = false;
  }
  s.content.clear();
  s.imageBuffer.clear();
  tzrRptDocumentFilter::EndPage(page);
}

void TZRRptPDFFilter::EndJob() {
  State& s = *d_;
  const TZRRptPDFSettings& settings = ExportSettings().PDF();
  const QDateTime now = QDateTime::currentDateTime();
  const QByteArray zone = TimeZoneSuffix(-now.offsetFromUtc() / 60);
  // The count is that of the pages written, so the tree always matches its kids.
  s.WriteObject(2, "/Type /Pages" + kEol + "/Count " + Int(s.pagesWritten) + kEol +
                       "/MediaBox [0 0 " + Num(PageWidth) + ' ' + Num(PageHeight) + "]" + kEol +
                       "/Kids [" + s.kids.mid(1) + "]" + kEol + "/Resources 5 0 R");
  QByteArray resources;
  if (!s.fonts.empty()) {
    resources += "/Font <<" + kEol;
    for (size_t i = 0; i < s.fonts.size(); ++i)
      resources += "/F" + Int(qint64(i)) + ' ' + Int(s.fonts[i].info.FontObject) + " 0 R" + kEol;
    resources += ">>" + kEol;
  }
  resources += "/ProcSet 4 0 R";
  if (!s.images.empty()) {
    resources += kEol + "/XObject <<";
    for (size_t k = 0; k < s.images.size(); ++k)
      resources += kEol + "/Img" + Int(qint64(k)) + ' ' + Int(s.images[k]) + " 0 R";
    resources += " >>";
  }
  if (!resources.contains(kEol)) resources = "<< " + resources + " >>";
  s.WriteObject(5, resources);
  s.WriteObject(4, settings.ExportImages ? "[/PDF /Text /ImageC]" : "[/PDF /Text]");
  for (size_t i = 0; i < s.fonts.size(); ++i) {
    const State::Font& f = s.fonts[i];
    const TZRRptFontInfo& m = f.info;
    const QByteArray name = ToAnsi(f.name);
    QByteArray widths;
    for (int w : m.Widths) widths += (widths.isEmpty() ? "" : " ") + Int(w);
    s.WriteObject(m.FontObject, "/Type /Font" + kEol + "/Subtype /TrueType" + kEol + "/Name /F" +
                                    Int(qint64(i)) + kEol + "/BaseFont /" + name + kEol +
                                    "/Encoding /" + EncodingName(settings.FontEncoding) + kEol +
                                    "/FirstChar 32" + kEol + "/LastChar 255" + kEol + "/Widths [" +
                                    widths + "]" + kEol + "/FontDescriptor " +
                                    Int(m.DescriptorObject) + " 0 R");
    s.WriteObject(
        m.DescriptorObject,
        "/Type /FontDescriptor" + kEol + "/FontName /" + name + kEol + "/Flags " + Int(m.Flags) +
            kEol + Printf("/FontBBox [%d %d %d %d]", m.BoxLeft, m.BoxBottom, m.BoxRight, m.BoxTop) +
            kEol + "/Ascent " + Int(m.Ascent) + kEol + "/Descent " + Int(m.Descent) + kEol +
            "/CapHeight " + Int(m.CapHeight) + kEol + "/AvgWidth " + Int(m.AvgWidth) + kEol +
            "/MaxWidth " + Int(m.MaxWidth) + kEol + "/StemV " + Int(m.StemV) + kEol +
            "/ItalicAngle " + Int(m.ItalicAngle));
  }
  QByteArray info =
      "/Author (" + PdfString(settings.Author) + ")" + kEol +
      "/CreationDate (D:" + now.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + zone + ")" +
      kEol + "/Keywords (" + PdfString(settings.Keywords) + ")" + kEol + "/Creator (" +
      PdfString(settings.Creator) + ")" + kEol + "/Producer (" + PdfString(kProducer) + ")" + kEol +
      "/Title (" + PdfString(settings.Title.isEmpty() ? Title : settings.Title) + ")";
  if (!settings.Subject.isEmpty()) info += kEol + "/Subject (" + PdfString(settings.Subject) + ")";
  s.WriteObject(3, info);
  const qint64 xref = s.size;
  QByteArray table = "xref" + kEol + "0 " + Int(s.objects + 1) + kEol +
                     Printf("%.10d %.5d %s", 0, 65535, "f") + kEol;
  for (int n = 1; n <= s.objects; ++n) {
    const auto it = s.offsets.constFind(n);
    table +=
        (it == s.offsets.cend() ? Printf("%.10d %.5d %s", 0, 65535, "f")
                                : Printf("%.10lld %.5d %s", static_cast<long long>(*it), 0, "n")) +
        kEol;
  }
  table += "trailer" + kEol + "<<" + kEol + "/Root 1 0 R" + kEol + "/Info 3 0 R" + kEol + "/Size " +
           Int(s.objects + 1) + kEol + ">>" + kEol + "startxref" + kEol + Int(xref) + kEol +
           "%%EOF";
  s.Write(table);
  if (s.incompleto) AbortIncomplete(s.file);
  CommitOutput(s.file);
  s.fonts.clear();
  s.images.clear();
  s.offsets.clear();
}
