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

TRLabel* TRBand::AddLabel(const QString& name, const QString& caption, int x, int y, int w, int h,
                          TTextAlign align) {
  auto* l = Add<TRLabel>(name);
  l->Caption = caption;
  l->Left = x;
  l->Top = y;
  l->Width = w;
  l->Height = h;
  l->Alignment = align;
  return l;
}
