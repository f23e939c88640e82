// The result of a report run: pages of positioned items in 0.1 mm, consumed by the preview,
// the printer renderer and every export filter. Saved as a ".rpag" file (pagesetfile.cpp).
#pragma once

#include "platform/report/pagesetup.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <functional>
#include <vector>

enum class TPageItemKind : quint8 { Text = 1, Line = 2, Rectangle = 3, Ellipse = 4, Picture = 5 };
enum class TTextAlign : quint8 { Left = 0, Right = 1, Center = 2 };

// One thing drawn on a page. Positions are absolute on the sheet.
struct TPageItem {
  TPageItemKind Kind = TPageItemKind::Text;
  int X = 0, Y = 0, Width = 0, Height = 0;
  QString Text;              // Text: one printed line
  QFont Font;                // Text
  QColor Color = Qt::black;  // text colour, pen colour of lines and shapes
  QColor Background;         // invalid: transparent
  TTextAlign Align = TTextAlign::Left;
  int PenWidth = 0;  // lines and shapes, 0.1 mm (0: thinnest line)
  QColor Brush;      // shapes; invalid: not filled
  QImage Picture;    // Picture, drawn stretched into the rectangle
  QString Source;    // name of the report item that printed it
};

struct TPage {
  int Number = 0;  // 1-based, the engine's count
  std::vector<TPageItem> Items;
};

class TPageSet {
 public:
  QString Title;
  TPageSetup Setup;
  QFont DefaultFont;

  int PageCount() const { return static_cast<int>(pages_.size()); }
  // The page with its items. A packed page is unpacked into a cache of kUnpackedPages pages:
  // the reference holds until as many other packed pages have been asked for.
  const TPage& Page(int index) const;
  // A page to change: a packed one is unpacked for good.
  TPage& Page(int index);
  // The pages as they are held: a packed page out of the cache shows no items.
  const std::vector<TPage>& Pages() const { return pages_; }
  TPage& AddPage();
  void Clear();

  // A set that keeps a whole book (the preview's) holds its finished pages as bytes
  // (pageset.cpp), so that its memory is about the text of its pages, not their items.
  static constexpr int kUnpackedPages = 3;
  void Pack(int index);
  bool IsPacked(int index) const { return !packed_.at(static_cast<size_t>(index)).isEmpty(); }

  // Finished: the run reached its end; Cancelled: it stopped early at the user's request.
  bool Finished() const { return finished_; }
  bool Cancelled() const { return cancelled_; }
  void SetFinished(bool finished) { finished_ = finished; }
  void SetCancelled(bool cancelled) { cancelled_ = cancelled; }

  // Report file: raises ERptFileError (pagesetfile.h) on failure; a failed load leaves the
  // page set as it was.
  void SaveToFile(const QString& fileName) const;
  void LoadFromFile(const QString& fileName);
  QByteArray SaveToBytes() const;
  void LoadFromBytes(const QByteArray& bytes);

 private:
  void Unpack(int index) const;

  // Unpacking fills the page's items in place, also behind a const set.
  mutable std::vector<TPage> pages_;
  std::vector<QByteArray> packed_;  // per page; empty while the page holds its items
  mutable std::vector<int> unpacked_;  // packed pages whose items are there, oldest first
  // What packed items name by index: few distinct values serve a whole book.
  std::vector<QFont> packFonts_;
  std::vector<QColor> packColors_;
  std::vector<QImage> packPictures_;
  std::vector<QString> packSources_;
  bool finished_ = false;
  bool cancelled_ = false;
};
