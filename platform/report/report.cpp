// The band loop.
//
//            Prepare
//   Idle -------------> Starting: BeforePrint fires; counters, sums and groups reset
//                          | StartPage
//                          v
//   +------------------> PageOpen: OnStartPage, page header, title (page 1 only), column
//   |                      |       header, reprinted group headers; bodyTop_ = y_
//   | BreakPage            | RunLevel(report)
//   | (band does not fit,  v
//   |  ForceNewPage,     Records, per record of a level (the report's dataset, NeedData, or
//   |  NewPage())          a sub-detail's dataset moved by First/Next):
//   |                        1. groups from the first changed one inwards: headers print
//   +--- EndPage <------     2. aggregates of the level add the record
//        (page footer,       3. detail band with its children
//         OnEndPage)         4. each sub-detail runs its own level under the record
//                            5. look at the next record (PeekRecord, no scroll events):
//                               footers of the groups that end print, innermost first,
//                               while the dataset still stands on the group's last record
//                            6. Next
//                          | level done: the remaining footers; sub-detail footer
//                          v
//                        Summary: summary band and its children
//                          | EndPage
//                          v
//                        Done: AfterPrint fires; page set finished (or cancelled)
//
// A band prints as: Enabled? -> BeforePrint (may refuse) -> ForceNewPage -> items prepared
// (OnPrint fires, stretch measured) -> BreakPage when a body band does not fit below y_ and
// the page already holds body bands -> items drawn -> y_ advances -> AfterPrint. Child bands
// follow their parent whether or not the parent printed: each decides for itself. A band
// that fits on no page prints anyway on a fresh page (clipped by the sheet), so the loop
// always advances.
#include "platform/report/report.h"

#include "platform/db/dataset.h"
#include "platform/db/field.h"

#include "platform/report/measure.h"

#include <algorithm>
#include <cmath>

namespace {

// Thrown inside the run when Cancel was asked; caught by Prepare.
struct ECancelRun {};

}  // namespace

TReport::TReport() {
  Font = QFont(QStringLiteral("Courier New"), 8);
}

TReport::~TReport() = default;

// --- layout -------------------------------------------------------------------------------

TRBand* TReport::AddBand(TRBandType type, const QString& name) {
  bands_.push_back(std::make_unique<TRBand>(this, type, name));
  return bands_.back().get();
}

TRChildBand* TReport::AddChild(TRBand* parent, const QString& name) {
  auto child = std::make_unique<TRChildBand>(this, name, parent);
  TRChildBand* raw = child.get();
  TRBand* last = parent;
  while (last->child_) last = last->child_;  // a second child chains under the first
  last->child_ = raw;
  bands_.push_back(std::move(child));
  return raw;
}

TRGroup* TReport::AddGroup(const QString& name, const QString& expression, TRSubDetail* master) {
  auto group = std::make_unique<TRGroup>(this, name, master);
  group->SetExpression(expression);
  TRGroup* raw = group.get();
  bands_.push_back(std::move(group));
  return raw;
}

TRSubDetail* TReport::AddSubDetail(const QString& name, TDataSet* dataSet, TRSubDetail* master) {
  auto sub = std::make_unique<TRSubDetail>(this, name, master);
  sub->DataSet = dataSet;
  TRSubDetail* raw = sub.get();
  bands_.push_back(std::move(sub));
  return raw;
}

TRBand* TReport::FindBand(const QString& name) const {
  for (const auto& band : bands_)
    if (band->Name.compare(name, Qt::CaseInsensitive) == 0) return band.get();
  return nullptr;
}

TRPrintable* TReport::FindItem(const QString& name) const {
  for (const auto& band : bands_)
    if (TRPrintable* item = band->FindItem(name)) return item;
  return nullptr;
}

void TReport::RegisterItem(TRPrintable* item) {
  if (auto* expr = dynamic_cast<TRExpr*>(item)) exprItems_.push_back(expr);
}

std::vector<TRGroup*> TReport::GroupsOf(TRSubDetail* level) const {
  std::vector<TRGroup*> groups;
  for (const auto& band : bands_)
    if (auto* group = dynamic_cast<TRGroup*>(band.get()); group && group->master_ == level)
      groups.push_back(group);
  return groups;
}

std::vector<TRSubDetail*> TReport::SubDetailsOf(TRSubDetail* level) const {
  std::vector<TRSubDetail*> subs;
  for (const auto& band : bands_)
    if (auto* sub = dynamic_cast<TRSubDetail*>(band.get()); sub && sub->Master() == level)
      subs.push_back(sub);
  return subs;
}

// --- measuring and values -----------------------------------------------------------------

int TReport::TextWidth(const QFont& font, const QString& text) const {
  return RptTextWidth(font, text);
}

int TReport::LineHeight(const QFont& font) const {
  return RptLineHeight(font);
}

QVariant TReport::FieldValue(const QString& name, bool& found) const {
  found = false;
  QString fieldName = name;
  QString dataSetName;
  if (const qsizetype dot = name.lastIndexOf(QLatin1Char('.')); dot > 0) {
    dataSetName = name.left(dot);
    fieldName = name.mid(dot + 1);
  }
  // The innermost level being printed first, then outwards, then every sub-detail.
  std::vector<TDataSet*> order;
  for (auto it = levelStack_.rbegin(); it != levelStack_.rend(); ++it)
    order.push_back(*it ? (*it)->DataSet : DataSet);
  order.push_back(DataSet);
  for (const auto& band : bands_)
    if (auto* sub = dynamic_cast<TRSubDetail*>(band.get())) order.push_back(sub->DataSet);
  for (TDataSet* ds : order) {
    if (!ds || !ds->Active()) continue;
    if (!dataSetName.isEmpty() && ds->Name().compare(dataSetName, Qt::CaseInsensitive) != 0)
      continue;
    if (TField* field = ds->FindField(fieldName)) {
      found = true;
      return field->Value();
    }
  }
  // A qualifier naming no dataset of the report still finds the field by its own name.
  if (!dataSetName.isEmpty()) return FieldValue(fieldName, found);
  return QVariant();
}

int TReport::PageNumber() const {
  return page_ ? page_->Number : 0;
}

int TReport::BodyBottom() const {
  int bottom = Page.Height() - Page.BottomMargin;
  for (const auto& band : bands_)
    if (band->Type() == TRBandType::PageFooter && band->Enabled) bottom -= band->Height;
  return bottom;
}

// --- the run ------------------------------------------------------------------------------

TPageSet& TReport::Prepare(TReportOutput output, const QString& filterName) {
  pageSet_ = std::make_unique<TPageSet>();
  pageSet_->Title = Title;
  pageSet_->Setup = Page;
  pageSet_->DefaultFont = Font;
  output_ = output;
  filterName_ = filterName;
  page_ = nullptr;
  pageOpen_ = false;
  y_ = bodyTop_ = 0;
  detailNo_ = 0;
  cancelRequested_ = false;
  openGroups_.clear();
  levelStack_.clear();
  for (TRExpr* expr : exprItems_) expr->Reset();
  for (const auto& band : bands_)
    if (auto* group = dynamic_cast<TRGroup*>(band.get())) group->open_ = false;

  struct RunGuard {
    TReport& r;
    ~RunGuard() {
      r.running_ = r.inBody_ = r.breakingPage_ = false;
      r.levelStack_.clear();
    }
  } guard{*this};
  running_ = true;
  if (BeforePrint) BeforePrint(*this);
  StartPage();
  inBody_ = true;
  try {
    RunLevel(nullptr);
    for (const auto& band : bands_)
      if (band->Type() == TRBandType::Summary) PrintChain(band.get());
  } catch (const ECancelRun&) {
    pageSet_->SetCancelled(true);
  }
  inBody_ = false;
  EndPage();
  if (!pageSet_->Cancelled()) pageSet_->SetFinished(true);
  if (AfterPrint) AfterPrint(*this);
  return *pageSet_;
}

std::unique_ptr<TPageSet> TReport::TakePageSet() {
  return std::move(pageSet_);
}

void TReport::CheckCancel() {
  if (cancelRequested_) throw ECancelRun();
}

void TReport::RunLevel(TRSubDetail* level) {
  TDataSet* ds = level ? level->DataSet : DataSet;
  const bool needData = !level && !ds && OnNeedData;
  if (level && !ds) return;
  if (ds) ds->First();
  const bool empty = ds ? ds->Eof() : false;
  if (level && empty && !level->PrintIfEmpty) return;
  levelStack_.push_back(level);
  if (level && level->HeaderBand) PrintChain(level->HeaderBand);
  const std::vector<TRGroup*> groups = GroupsOf(level);
  const std::vector<TRSubDetail*> subs = SubDetailsOf(level);
  TRBand* detail = level;
  if (!level)
    for (const auto& band : bands_)
      if (band->Type() == TRBandType::Detail) {
        detail = band.get();
        break;
      }
  bool more = !empty;  // without data and without NeedData the detail prints once
  if (needData) {
    more = false;
    OnNeedData(*this, more);
  }
  while (more) {
    CheckCancel();
    const size_t changed = FirstBreak(groups);
    CloseGroups(groups, changed);
    OpenGroups(groups, changed);
    Accumulate(level);
    if (!level) ++detailNo_;
    if (detail) PrintChain(detail);
    for (TRSubDetail* sub : subs) RunLevel(sub);
    if (ds) {
      // Footers print while the dataset still stands on the group's last record.
      size_t ending = 0;
      if (!groups.empty()) {
        const bool hasNext = ds->PeekRecord(1, [&](TDataSet&) { ending = FirstBreak(groups); });
        if (!hasNext) ending = 0;
        CloseGroups(groups, ending);
      }
      ds->Next();
      more = !ds->Eof();
    } else if (needData) {
      more = false;
      OnNeedData(*this, more);
    } else {
      more = false;
    }
  }
  CloseGroups(groups, 0);
  if (level && level->FooterBand) PrintChain(level->FooterBand);
  levelStack_.pop_back();
}

// Index of the first group (outermost first) whose value differs from the one being printed
// or that is not open; groups.size() when none breaks.
size_t TReport::FirstBreak(const std::vector<TRGroup*>& groups) const {
  for (size_t i = 0; i < groups.size(); ++i) {
    TRGroup* g = groups[i];
    if (!g->open_) return i;
    const QVariant v = g->expr_.Evaluate(
        [this](const QString& name, bool& found) { return FieldValue(name, found); });
    if (v != g->value_) return i;
  }
  return groups.size();
}

void TReport::CloseGroups(const std::vector<TRGroup*>& groups, size_t from) {
  for (size_t i = groups.size(); i-- > from;) {
    TRGroup* g = groups[i];
    if (!g->open_) continue;
    g->open_ = false;
    openGroups_.erase(std::remove(openGroups_.begin(), openGroups_.end(), g), openGroups_.end());
    if (g->FooterBand) PrintChain(g->FooterBand);
  }
}

void TReport::OpenGroups(const std::vector<TRGroup*>& groups, size_t from) {
  for (size_t i = from; i < groups.size(); ++i) {
    TRGroup* g = groups[i];
    g->value_ = g->expr_.Evaluate(
        [this](const QString& name, bool& found) { return FieldValue(name, found); });
    PrintChain(g);
    // Open only now: a break while the header itself prints must not reprint it twice.
    g->open_ = true;
    openGroups_.push_back(g);
  }
}

void TReport::Accumulate(TRSubDetail* level) {
  for (TRExpr* expr : exprItems_)
    if (expr->Master == level && expr->expr_.IsAggregate())
      expr->expr_.Accumulate(
          [this](const QString& name, bool& found) { return FieldValue(name, found); });
}

// --- bands --------------------------------------------------------------------------------

void TReport::PrintChain(TRBand* band) {
  for (TRBand* b = band; b; b = b->Child()) PrintOne(b);
}

TRBandType TReport::RootType(const TRBand* band) {
  while (auto* child = dynamic_cast<const TRChildBand*>(band)) band = child->ParentBand();
  return band->Type();
}

bool TReport::IsBodyBand(const TRBand* band) const {
  switch (RootType(band)) {
    case TRBandType::PageHeader:
    case TRBandType::PageFooter:
    case TRBandType::Title:
    case TRBandType::ColumnHeader:
      return false;
    default:
      return true;
  }
}

void TReport::PrintOne(TRBand* band) {
  if (!band->Enabled) return;
  bool print = true;
  if (band->BeforePrint) band->BeforePrint(*band, print);
  if (!print) {
    band->printedHeight_ = 0;
    if (band->AfterPrint) band->AfterPrint(*band, false);
    return;
  }
  const bool body = IsBodyBand(band);
  // Group headers alone (just opened, or reprinted) do not make a page worth leaving.
  if (body && band->ForceNewPage && pageHasRecords_) BreakPage();
  std::vector<TRPrintable*> items;
  for (const auto& item : band->Items())
    if (item->Enabled) items.push_back(item.get());
  int height = band->Height;
  for (TRPrintable* item : items) {
    item->Prepare();
    height = std::max(height, item->Top + item->PreparedHeight());
  }
  if (band->Height == 0 && height > 0) {
    // A zero-height band stays a break detector: nothing of it shows.
    items.clear();
    height = 0;
  }
  if (body && height > 0 && y_ + height > BodyBottom() && y_ > bodyTop_) BreakPage();
  const int x = Page.LeftMargin;
  if (band->Color.isValid() && height > 0) {
    TPageItem background;
    background.Kind = TPageItemKind::Rectangle;
    background.X = x;
    background.Y = y_;
    background.Width = Page.Width() - Page.LeftMargin - Page.RightMargin;
    background.Height = height;
    background.Color = band->Color;
    background.Brush = band->Color;
    background.Source = band->Name;
    page_->Items.push_back(std::move(background));
  }
  for (TRPrintable* item : items) item->Emit(x + item->Left, y_ + item->Top, page_->Items);
  y_ += height;
  band->printedHeight_ = height;
  if (body && height > 0 && RootType(band) != TRBandType::GroupHeader) pageHasRecords_ = true;
  for (TRPrintable* item : items) item->AfterEmit();
  if (band->AfterPrint) band->AfterPrint(*band, true);
}

// --- pages --------------------------------------------------------------------------------

void TReport::StartPage() {
  page_ = &pageSet_->AddPage();
  pageOpen_ = true;
  pageHasRecords_ = false;
  y_ = Page.TopMargin;
  bodyTop_ = y_;
  const bool wasBody = inBody_;
  inBody_ = false;  // NewPage from a page header event would recurse
  if (OnStartPage) OnStartPage(*this);
  for (const auto& band : bands_)
    if (band->Type() == TRBandType::PageHeader) PrintChain(band.get());
  if (page_->Number == 1)
    for (const auto& band : bands_)
      if (band->Type() == TRBandType::Title) PrintChain(band.get());
  for (const auto& band : bands_)
    if (band->Type() == TRBandType::ColumnHeader) PrintChain(band.get());
  bodyTop_ = y_;
  breakingPage_ = true;
  const std::vector<TRGroup*> open = openGroups_;
  for (TRGroup* g : open)
    if (g->ReprintOnNewPage) PrintChain(g);
  breakingPage_ = false;
  bodyTop_ = y_;
  inBody_ = wasBody;
}

void TReport::EndPage() {
  if (!pageOpen_) return;
  pageOpen_ = false;
  for (const auto& band : bands_) {
    if (band->Type() != TRBandType::PageFooter || !band->Enabled) continue;
    y_ = Page.Height() - Page.BottomMargin - band->Height;
    PrintChain(band.get());
  }
  if (OnEndPage) OnEndPage(*this);
  if (OnPageDone) {
    OnPageDone(*pageSet_, *page_);
    std::vector<TPageItem>().swap(page_->Items);
  }
  if (OnProgress) OnProgress(*this, pageSet_->PageCount());
}

void TReport::BreakPage() {
  if (breakingPage_) return;  // a reprinted header that does not fit stays on this page
  breakingPage_ = true;
  const bool wasBody = inBody_;
  inBody_ = false;
  EndPage();
  breakingPage_ = false;
  CheckCancel();
  inBody_ = wasBody;
  StartPage();
}

void TReport::NewPage() {
  if (!running_ || !inBody_ || breakingPage_) return;
  BreakPage();
}
