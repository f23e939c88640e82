// Text routines of the kit: trimming, replacing, words and the keyed hex scrambler.
#pragma once

#include <QByteArray>
#include <QString>
#include <bitset>

// A set of 8-bit characters; characters above 255 are never members.
class TCharSet {
 public:
  TCharSet() = default;
  TCharSet(const char* members) : TCharSet(QString::fromLatin1(members)) {}
  TCharSet(const QString& members) {
    for (QChar c : members)
      if (c.unicode() < 256) bits_.set(c.unicode());
  }
  bool contains(QChar c) const { return c.unicode() < 256 && bits_.test(c.unicode()); }
  TCharSet& operator+=(QChar c) {
    if (c.unicode() < 256) bits_.set(c.unicode());
    return *this;
  }

 private:
  std::bitset<256> bits_;
};

bool OnlyCharsOf(const QString& text, const TCharSet& chars);
QString ReplaceAllText(const QString& text, const QString& search, const QString& replacement);
QString RemoveChar(const QString& text, QChar ch);
QString TrimLeadingSpaces(const QString& text);
QString TrimTrailingSpaces(const QString& text);
QString TrimSpaces(const QString& text);
QString RepeatChar(QChar ch, int n);

int CountWords(const QString& text, const TCharSet& delims);
int WordStart(int n, const QString& text, const TCharSet& delims);  // 1-based; 0 when none
QString NthWord(int n, const QString& text, const TCharSet& delims);

// Each byte XOR the key byte at its index mod the key length, as two lower-case hex digits.
QByteArray HexScramble(const QByteArray& key, const QByteArray& text);
QByteArray HexUnscramble(const QByteArray& key, const QByteArray& text);
// The same over the UTF-8 bytes of the texts.
QString HexScramble(const QString& key, const QString& text);
QString HexUnscramble(const QString& key, const QString& text);
