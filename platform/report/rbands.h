// Bands of a report: horizontal strips of items printed by the band loop (report.cpp).
#pragma once

#include "platform/report/ritems.h"

#include <QColor>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TDataSet;
class TReport;

enum class TRBandType {
  Title,         // once, after the first page header
  PageHeader,    // top of every page
  ColumnHeader,  // under the page header (and title) on every page
  Detail,        // once per record of the report's dataset
  SubDetail,     // once per record of its own dataset, under each master record
  GroupHeader,   // when its group's expression changes
  GroupFooter,   // after the last record of a group; also headers/footers of sub-details
  Child,         // right under its parent band
  Summary,       // once, after the last record
  PageFooter     // bottom of every page
};

class TRChildBand;

class TRBand {
 public:
  using TBeforePrint = std::function<void(TRBand& band, bool& printBand)>;
  using TAfterPrint = std::function<void(TRBand& band, bool printed)>;

  TRBand(TReport* report, TRBandType type, const QString& name);
  virtual ~TRBand();
  TRBand(const TRBand&) = delete;
  TRBand& operator=(const TRBand&) = delete;

  QString Name;
  int Height = 0;  // 0.1 mm; a zero-height band prints nothing but runs its events
  bool Enabled = true;
  bool ForceNewPage = false;  // body bands: start on a fresh page
  QColor Color;               // background; invalid: none
  int Tag = 0;
  TBeforePrint BeforePrint;
  TAfterPrint AfterPrint;

  TRBandType Type() const { return type_; }
  TReport& Report() const { return *report_; }
  TRChildBand* Child() const { return child_; }
  // The band's height in its last print, stretched items included.
  int PrintedHeight() const { return printedHeight_; }

  // Adds an item owned by the band; text items take the report's font.
  template <class T>
  T* Add(const QString& name) {
    auto item = std::make_unique<T>(name);
    T* raw = item.get();
    Adopt(std::move(item));
    return raw;
  }
  // A label at x, y of w by h (0.1 mm), its caption aligned.
  TRLabel* AddLabel(const QString& name, const QString& caption, int x, int y, int w, int h,
                    TTextAlign align = TTextAlign::Left);
  // A shape of the kind given at x, y of w by h (0.1 mm).
  TRShape* AddShape(const QString& name, TRShapeKind kind, int x, int y, int w, int h);
  // A system value (the page number, the date, ...) after its text, at x, y of w by h.
  TRSysData* AddSysData(const QString& name, TRSysDataKind kind, const QString& text, int x, int y,
                        int w, int h, TTextAlign align = TTextAlign::Left);
  const std::vector<std::unique_ptr<TRPrintable>>& Items() const { return items_; }
  TRPrintable* FindItem(const QString& name) const;

 private:
  friend class TReport;
  void Adopt(std::unique_ptr<TRPrintable> item);

  TReport* report_;  // owner
  TRBandType type_;
  TRChildBand* child_ = nullptr;  // owned by the report
  std::vector<std::unique_ptr<TRPrintable>> items_;
  int printedHeight_ = 0;
};

class TRChildBand : public TRBand {
 public:
  TRChildBand(TReport* report, const QString& name, TRBand* parent)
      : TRBand(report, TRBandType::Child, name), parent_(parent) {}
  TRBand* ParentBand() const { return parent_; }

 private:
  TRBand* parent_;
};

class TRSubDetail;

// A group header: breaks when its expression's value changes from one record to the next.
class TRGroup : public TRBand {
 public:
  TRGroup(TReport* report, const QString& name, TRSubDetail* master)
      : TRBand(report, TRBandType::GroupHeader, name), master_(master) {}
  void SetExpression(const QString& text) { expr_.Parse(text); }
  QString Expression() const { return expr_.Text(); }
  TRBand* FooterBand = nullptr;   // printed when the group ends
  bool ReprintOnNewPage = false;  // header again under the page header of each new page
  TRSubDetail* Master() const { return master_; }  // nullptr: the report's own records

 private:
  friend class TReport;
  TRSubDetail* master_;
  TRExpression expr_;
  QVariant value_;     // value of the group being printed
  bool open_ = false;  // header printed, footer not yet
};

// Records of another dataset printed under each record of its master (the report, or an
// outer sub-detail). Moved with First/Next, so the dataset's own events fire.
class TRSubDetail : public TRBand {
 public:
  using TNeedData = std::function<void(TRSubDetail& band, bool& moreData)>;
  TRSubDetail(TReport* report, const QString& name, TRSubDetail* master)
      : TRBand(report, TRBandType::SubDetail, name), master_(master) {}
  TDataSet* DataSet = nullptr;  // borrowed
  TRBand* HeaderBand = nullptr;
  TRBand* FooterBand = nullptr;
  bool PrintIfEmpty = false;  // header and footer print even without records
  TRSubDetail* Master() const { return master_; }

 private:
  TRSubDetail* master_;
};
