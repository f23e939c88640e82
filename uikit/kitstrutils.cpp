#include "uikit/kitstrutils.h"

bool OnlyCharsOf(const QString& text, const TCharSet& chars) {
  for (QChar c : text)
    if (!chars.contains(c)) return false;
  return true;
}

QString ReplaceAllText(const QString& text, const QString& search, const QString& replacement) {
  if (search.isEmpty()) return text;
  QString result;
  qsizetype from = 0;
  for (;;) {
    const qsizetype at = text.indexOf(search, from);
    if (at < 0) break;
    result += QStringView(text).mid(from, at - from);
    result += replacement;
    from = at + search.size();  // never search the inserted replacement again
  }
  result += QStringView(text).mid(from);
  return result;
}

QString RemoveChar(const QString& text, QChar ch) {
  QString result = text;
  result.remove(ch);
  return result;
}

QString TrimLeadingSpaces(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && text[i] == QLatin1Char(' ')) ++i;
  return text.mid(i);
}

QString TrimTrailingSpaces(const QString& text) {
  qsizetype n = text.size();
  while (n > 0 && text[n - 1] == QLatin1Char(' ')) --n;
  return text.left(n);
}

QString TrimSpaces(const QString& text) {
  return TrimTrailingSpaces(TrimLeadingSpaces(text));
}

QString RepeatChar(QChar ch, int n) {
  return n <= 0 ? QString() : QString(n, ch);
}

int CountWords(const QString& text, const TCharSet& delims) {
  int count = 0;
  bool inWord = false;
  for (QChar c : text) {
    const bool delim = delims.contains(c);
    if (!delim && !inWord) ++count;
    inWord = !delim;
  }
  return count;
}

int WordStart(int n, const QString& text, const TCharSet& delims) {
  if (n < 1) return 0;
  int count = 0;
  bool inWord = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const bool delim = delims.contains(text[i]);
    if (!delim && !inWord && ++count == n) return int(i) + 1;
    inWord = !delim;
  }
  return 0;
}

QString NthWord(int n, const QString& text, const TCharSet& delims) {
  const int start = WordStart(n, text, delims);
  if (start == 0) return QString();
  qsizetype end = start - 1;
  while (end < text.size() && !delims.contains(text[end])) ++end;
  return text.mid(start - 1, end - (start - 1));
}

QByteArray HexScramble(const QByteArray& key, const QByteArray& text) {
  static const char kDigits[] = "0123456789abcdef";
  QByteArray out;
  out.reserve(text.size() * 2);
  for (qsizetype i = 0; i < text.size(); ++i) {
    auto b = quint8(text[i]);
    if (!key.isEmpty()) b ^= quint8(key[i % key.size()]);
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0F];
  }
  return out;
}

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

QByteArray HexUnscramble(const QByteArray& key, const QByteArray& text) {
  QByteArray out;
  for (qsizetype i = 0; i + 1 < text.size(); i += 2) {
    const int hi = HexDigit(text[i]);
    const int lo = HexDigit(text[i + 1]);
    auto b = quint8(hi < 0 || lo < 0 ? 32 : hi * 16 + lo);
    if (!key.isEmpty()) b ^= quint8(key[(i / 2) % key.size()]);
    out += char(b);
  }
  return out;
}

QString HexScramble(const QString& key, const QString& text) {
  return QString::fromLatin1(HexScramble(key.toUtf8(), text.toUtf8()));
}

QString HexUnscramble(const QString& key, const QString& text) {
  return QString::fromUtf8(HexUnscramble(key.toUtf8(), text.toLatin1()));
}
