// The page set in memory, and its packed pages.
//
// A packed page is qCompress (zlib, fastest level) of, in the machine's byte order (it never
// leaves the process):
//
//   size  meaning
//   4     item count N
//   N items:
//     1     kind (TPageItemKind)
//     4 x 4 x, y, width, height (0.1 mm)
//     1     alignment
//     4     pen width
//     2     font: index in packFonts_
//     2 x 3 colour, background, brush: indexes in packColors_
//     4     picture: index in packPictures_, -1 for none
//     2     source: index in packSources_
//     4     text length L in UTF-16 units (all bits set: a null text, no units follow)
//     2 x L the text
//
// The values themselves stay whole in the tables (fonts and colours as Qt holds them,
// pictures shared with the run's own), so an unpacked page is the page that was packed.
#include "platform/report/pageset.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kMaxIndex = 0xFFFF;  // a 2-byte table index
constexpr quint32 kNullText = 0xFFFFFFFF;  // filters may tell a null text from an empty one

template <class T>
void Put(QByteArray& out, T v) {
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

template <class T>
T Get(const char*& in) {
  T v;
  std::memcpy(&v, in, sizeof v);
  in += sizeof v;
  return v;
}

// Index of value in table, added at the end when missing; -1 when the table is full.
template <class T, class Same>
int IndexOf(std::vector<T>& table, const T& value, Same same) {
  for (size_t i = table.size(); i-- > 0;)
    if (same(table[i], value)) return static_cast<int>(i);
  if (table.size() > kMaxIndex) return -1;
  table.push_back(value);
  return static_cast<int>(table.size() - 1);
}

}  // namespace

TPage& TPageSet::AddPage() {
  pages_.emplace_back();
  packed_.emplace_back();
  pages_.back().Number = static_cast<int>(pages_.size());
  return pages_.back();
}

void TPageSet::Clear() {
  pages_.clear();
  packed_.clear();
  unpacked_.clear();
  packFonts_.clear();
  packColors_.clear();
  packPictures_.clear();
  packSources_.clear();
  finished_ = cancelled_ = false;
}

const TPage& TPageSet::Page(int index) const {
  const TPage& page = pages_.at(static_cast<size_t>(index));
  if (IsPacked(index)) Unpack(index);
  return page;
}

TPage& TPageSet::Page(int index) {
  TPage& page = pages_.at(static_cast<size_t>(index));
  if (IsPacked(index)) {
    Unpack(index);
    unpacked_.erase(std::remove(unpacked_.begin(), unpacked_.end(), index), unpacked_.end());
    packed_[static_cast<size_t>(index)].clear();
  }
  return page;
}

void TPageSet::Pack(int index) {
  TPage& page = pages_.at(static_cast<size_t>(index));
  if (IsPacked(index)) return;
  QByteArray out;
  Put<quint32>(out, static_cast<quint32>(page.Items.size()));
  for (const TPageItem& item : page.Items) {
    const int font = IndexOf(packFonts_, item.Font, std::equal_to<QFont>());
    const auto sameColor = std::equal_to<QColor>();
    const int color = IndexOf(packColors_, item.Color, sameColor);
    const int background = IndexOf(packColors_, item.Background, sameColor);
    const int brush = IndexOf(packColors_, item.Brush, sameColor);
    const int source = IndexOf(packSources_, item.Source, std::equal_to<QString>());
    int picture = -1;
    if (!item.Picture.isNull())
      picture = IndexOf(packPictures_, item.Picture, [](const QImage& a, const QImage& b) {
        return a.cacheKey() == b.cacheKey();
      });
    // A table that ran full (never in a real book): the page keeps its items.
    if (font < 0 || color < 0 || background < 0 || brush < 0 || source < 0 ||
        (!item.Picture.isNull() && picture < 0))
      return;
    Put<quint8>(out, static_cast<quint8>(item.Kind));
    for (const qint32 v : {item.X, item.Y, item.Width, item.Height}) Put<qint32>(out, v);
    Put<quint8>(out, static_cast<quint8>(item.Align));
    Put<qint32>(out, item.PenWidth);
    for (const int i : {font, color, background, brush}) Put<quint16>(out, static_cast<quint16>(i));
    Put<qint32>(out, picture);
    Put<quint16>(out, static_cast<quint16>(source));
    Put<quint32>(out, item.Text.isNull() ? kNullText : static_cast<quint32>(item.Text.size()));
    out.append(reinterpret_cast<const char*>(item.Text.utf16()), item.Text.size() * 2);
  }
  packed_[static_cast<size_t>(index)] = qCompress(out, 1);
  std::vector<TPageItem>().swap(page.Items);
  unpacked_.erase(std::remove(unpacked_.begin(), unpacked_.end(), index), unpacked_.end());
}

void TPageSet::Unpack(int index) const {
  const auto cached = std::find(unpacked_.begin(), unpacked_.end(), index);
  if (cached != unpacked_.end()) {  // the most recent now
    unpacked_.erase(cached);
    unpacked_.push_back(index);
    return;
  }
  const QByteArray bytes = qUncompress(packed_[static_cast<size_t>(index)]);
  const char* in = bytes.constData();
  std::vector<TPageItem> items(Get<quint32>(in));
  for (TPageItem& item : items) {
    item.Kind = static_cast<TPageItemKind>(Get<quint8>(in));
    item.X = Get<qint32>(in);
    item.Y = Get<qint32>(in);
    item.Width = Get<qint32>(in);
    item.Height = Get<qint32>(in);
    item.Align = static_cast<TTextAlign>(Get<quint8>(in));
    item.PenWidth = Get<qint32>(in);
    item.Font = packFonts_[Get<quint16>(in)];
    item.Color = packColors_[Get<quint16>(in)];
    item.Background = packColors_[Get<quint16>(in)];
    item.Brush = packColors_[Get<quint16>(in)];
    if (const qint32 picture = Get<qint32>(in); picture >= 0)
      item.Picture = packPictures_[static_cast<size_t>(picture)];
    item.Source = packSources_[Get<quint16>(in)];
    const quint32 length = Get<quint32>(in);
    if (length == kNullText) continue;
    item.Text = QString(reinterpret_cast<const QChar*>(in), static_cast<qsizetype>(length));
    in += qsizetype(length) * 2;
  }
  pages_[static_cast<size_t>(index)].Items = std::move(items);
  unpacked_.push_back(index);
  if (unpacked_.size() > static_cast<size_t>(kUnpackedPages)) {
    std::vector<TPageItem>().swap(pages_[static_cast<size_t>(unpacked_.front())].Items);
    unpacked_.erase(unpacked_.begin());
  }
}
