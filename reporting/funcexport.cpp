#include "reporting/funcexport.h"

#include "platform/report/measure.h"
#include "platform/report/pagesetup.h"

#include <QDir>
#include <QFont>
#include <QHash>
#include <QStandardPaths>
#include <algorithm>
#include <deque>

int MensagemBotoes(const QString& text, const QString& caption, platform::ui::MsgDlgType type,
                   const QStringList& captions, platform::ui::MsgDlgButtons buttons) {
  return platform::ui::MessageDlgCaptions(text, caption, type, captions, buttons);
}

QString TrocaTexto(const QString& text, const QString& search, const QString& replacement) {
  if (search.isEmpty()) return text;
  QString result;
  qsizetype from = 0;
  for (;;) {
    const qsizetype at = text.indexOf(search, from, Qt::CaseInsensitive);
    if (at < 0) break;
    result += QStringView(text).mid(from, at - from);
    result += replacement;
    from = at + search.size();
  }
  result += QStringView(text).mid(from);
  return result;
}

namespace {

// Measures of one font: an export measures every text it places, and a book's pages repeat
// a few fonts and many texts (dates, headings, account names); each is shaped once.
struct TMedidasFonte {
  QFont fonte;
  int altura = 0;
  QHash<QString, int> larguras;
};
constexpr int kFontesMedidas = 8;
constexpr qsizetype kLargurasPorFonte = 1 << 16;  // then the fonts' texts start again

}  // namespace

QSizeF TamanhoTexto(const QFont& font, const QString& text) {
  if (text.isEmpty()) return QSizeF(0, 0);
  thread_local std::deque<TMedidasFonte> medidas;
  auto it = std::find_if(medidas.begin(), medidas.end(),
                         [&font](const TMedidasFonte& m) { return m.fonte == font; });
  if (it == medidas.end()) {
    if (medidas.size() >= size_t(kFontesMedidas)) medidas.pop_back();
    medidas.push_front({font, RptLineHeight(font), {}});
    it = medidas.begin();
  }
  TMedidasFonte& m = *it;
  auto largura = m.larguras.constFind(text);
  if (largura == m.larguras.cend()) {
    if (m.larguras.size() >= kLargurasPorFonte) m.larguras.clear();
    largura = m.larguras.insert(text, RptTextWidth(font, text));
  }
  // The engine measures at 254 dpi; the filters think in 96-dpi screen pixels.
  const double toPixels = 96.0 / kUnitsPerInch;
  return QSizeF(*largura * toPixels, m.altura * toPixels);
}

QString NomeCurtoArquivo(const QString& fileName) {
  return fileName;
}

QString PastaDocumentos() {
  const QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return path.isEmpty() ? QDir::homePath() : path;
}

namespace {

// Windows-1252 bytes 0x80 to 0x9F; 0 marks the five bytes the code page leaves undefined.
constexpr char16_t kAnsi80[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                  0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

QByteArray ToAnsi(const QString& text) {
  QByteArray out;
  out.reserve(text.size());
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
      out += char(u);
      continue;
    }
    char b = '?';
    for (int i = 0; i < 32; ++i)
      if (kAnsi80[i] == u) b = char(0x80 + i);
    out += b;
  }
  return out;
}

QString FromAnsi(const QByteArray& bytes) {
  QString out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    if (b >= 0x80 && b < 0xA0)
      out += QChar(kAnsi80[b - 0x80] ? kAnsi80[b - 0x80] : char16_t(b));
    else
      out += QChar(char16_t(b));
  }
  return out;
}
