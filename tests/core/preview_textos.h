// A preview that keeps the printed lines of each report the report entry shows, and whether
// it was shown condensed, then closes at once.
#pragma once

#include <QStringList>
#include <QWidget>

#include "platform/report/pageset.h"
#include "reporting/previewprovider.h"

class TPreviewTextos : public TRptPreviewInterface {
 public:
  TPreviewTextos(QStringList* textos, bool* condensado = nullptr)
      : textos_(textos), condensado_(condensado) {}
  QWidget* Show(TPageSet& set, TReport* r) override { return ShowModal(set, r); }
  QWidget* ShowModal(TPageSet& set, TReport*) override {
    if (condensado_) *condensado_ = PreviewCondensado;
    for (int n = 0; n < set.PageCount(); ++n)
      for (const TPageItem& i : set.Page(n).Items)
        if (i.Kind == TPageItemKind::Text) *textos_ << i.Text;
    return new QWidget;  // never shown: the preview call frees it at once
  }

 private:
  QStringList* textos_;
  bool* condensado_;
};
