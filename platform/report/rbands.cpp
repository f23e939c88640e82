#include "platform/report/rbands.h"

#include "platform/report/report.h"

TRBand::TRBand(TReport* report, TRBandType type, const QString& name)
    : Name(name), report_(report), type_(type) {}

TRBand::~TRBand() = default;

void TRBand::Adopt(std::unique_ptr<TRPrintable> item) {
  item->band_ = this;
  if (auto* text = dynamic_cast<TRTextItem*>(item.get())) text->Font = report_->Font;
  report_->RegisterItem(item.get());
  items_.push_back(std::move(item));
}

TRPrintable* TRBand::FindItem(const QString& name) const {
  for (const auto& item : items_)
    if (item->Name.compare(name, Qt::CaseInsensitive) == 0) return item.get();
  return nullptr;
}

namespace {

void Place(TRPrintable& item, int x, int y, int w, int h) {
  item.Left = x;
  item.Top = y;
  item.Width = w;
  item.Height = h;
}

}  // namespace

TRLabel* TRBand::AddLabel(const QString& name, const QString& caption, int x, int y, int w, int h,
                          TTextAlign align) {
  auto* l = Add<TRLabel>(name);
  l->Caption = caption;
  l->Alignment = align;
  Place(*l, x, y, w, h);
  return l;
}

TRSysData* TRBand::AddSysData(const QString& name, TRSysDataKind kind, const QString& text, int x,
                              int y, int w, int h, TTextAlign align) {
  auto* s = Add<TRSysData>(name);
  s->Data = kind;
  s->Text = text;
  s->Alignment = align;
  Place(*s, x, y, w, h);
  return s;
}

TRShape* TRBand::AddShape(const QString& name, TRShapeKind kind, int x, int y, int w, int h) {
  auto* s = Add<TRShape>(name);
  s->Shape = kind;
  Place(*s, x, y, w, h);
  return s;
}
