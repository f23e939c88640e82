// A preview that writes the report to a PDF file instead of showing it, and the file's text as
// pdftotext reads it: listings are checked by an independent reader, not by our own.
#pragma once

#include <QProcess>
#include <QString>
#include <QWidget>
#include <utility>

#include "platform/report/exportfilter.h"
#include "reporting/pdffilter.h"
#include "reporting/previewprovider.h"

class TPreviewPdf : public TRptPreviewInterface {
 public:
  explicit TPreviewPdf(QString arquivo) : arquivo_(std::move(arquivo)) {}
  QWidget* Show(TPageSet& set, TReport* r) override { return ShowModal(set, r); }
  QWidget* ShowModal(TPageSet& set, TReport*) override {
    TZRRptPDFFilter filtro(arquivo_);
    ExportPageSet(set, filtro);
    return new QWidget;
  }

 private:
  QString arquivo_;
};

inline QString PdfTexto(const QString& arquivo) {
  QProcess p;
  p.start("/usr/bin/pdftotext", {"-layout", arquivo, "-"});
  p.waitForFinished(20000);
  return QString::fromUtf8(p.readAllStandardOutput());
}
