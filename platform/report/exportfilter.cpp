#include "platform/report/exportfilter.h"

#include <QDir>
#include <QFileInfo>

#include "platform/report/pageset.h"
#include "platform/report/report.h"
#include "platform/os/savefile.h"

namespace {

QString TextoIncompleto(const QString& fileName) {
  return QStringLiteral(
             "O arquivo \"%1\" não pôde ser gravado por completo: o disco pode estar "
             "cheio. Libere espaço e exporte novamente; o arquivo anterior, se havia, "
             "foi mantido.")
      .arg(QFileInfo(fileName).fileName());
}

}  // namespace

void TExportFilter::AbortIncomplete(const QFileDevice& file) {
  Abort(TextoIncompleto(file.fileName()), file.errorString());
}

void TExportFilter::Abort(const QString& why, const QString& detail) {
  aborted_ = true;
  if (failure_.isEmpty()) {
    failure_ = why;
    detail_ = detail;
  }
}

bool TExportFilter::OpenOutput(platform::os::TTreeSaveFile& file, const QString& fileName) {
  file.setFileName(fileName);
  if (file.open(QIODevice::WriteOnly)) return true;
  Abort(QStringLiteral("O arquivo \"%1\" não pôde ser criado. Verifique se a pasta existe e "
                       "se você pode gravar nela.")
            .arg(QDir::toNativeSeparators(QFileInfo(fileName).fileName())),
        file.errorString());
  return false;
}

bool TExportFilter::WriteOutput(platform::os::TTreeSaveFile& file, const QByteArray& bytes) {
  if (Aborted() || !file.isOpen()) return false;
  if (file.write(bytes) == bytes.size()) return true;
  AbortIncomplete(file);
  return false;
}

bool TExportFilter::CommitOutput(platform::os::TTreeSaveFile& file) {
  if (!file.isOpen()) return false;
  if (Aborted()) {
    file.cancelWriting();
    file.commit();  // discards the temporary file; the target stays as it was
    return false;
  }
  QString why;
  if (platform::os::CommitWhole(file, &why)) return true;
  Abort(TextoIncompleto(file.fileName()), why);
  return false;
}

void ExportPage(const TPage& page, TExportFilter& filter) {
  filter.NewPage(page);
  for (const TPageItem& item : page.Items) {
    if (filter.Aborted()) break;
    switch (item.Kind) {
      case TPageItemKind::Text:
        filter.TextOut(item);
        break;
      case TPageItemKind::Line:
        filter.Line(item);
        break;
      case TPageItemKind::Rectangle:
      case TPageItemKind::Ellipse:
        filter.Shape(item);
        break;
      case TPageItemKind::Picture:
        filter.Picture(item);
        break;
    }
  }
  if (!filter.Aborted()) filter.EndPage(page);
}

void ExportPageSet(const TPageSet& pageSet, TExportFilter& filter) {
  filter.Start(pageSet);
  for (int p = 0; p < pageSet.PageCount(); ++p) {
    if (filter.Aborted()) break;
    ExportPage(pageSet.Page(p), filter);
  }
  filter.Finish();
}

TPageSet& ExportReport(TReport& report, TExportFilter& filter) {
  if (filter.NeedsWholePageSet()) {
    TPageSet& pageSet = report.Prepare(TReportOutput::Export, filter.FilterName());
    ExportPageSet(pageSet, filter);
    return pageSet;
  }
  bool started = false;
  report.OnPageDone = [&report, &filter, &started](const TPageSet& pageSet, const TPage& page) {
    if (!started) {
      started = true;
      filter.Start(pageSet);
    }
    if (!filter.Aborted()) ExportPage(page, filter);
    if (filter.Aborted()) report.Cancel();  // no page more can be written
  };
  struct Unhook {
    TReport& r;
    ~Unhook() { r.OnPageDone = nullptr; }  // it points at this frame
  } unhook{report};
  TPageSet* pageSet = nullptr;
  try {
    pageSet = &report.Prepare(TReportOutput::Export, filter.FilterName());
  } catch (...) {
    if (started) {
      filter.AbortRun();
      filter.Finish();
    }
    throw;
  }
  if (!started) filter.Start(*pageSet);
  if (pageSet->Cancelled()) filter.AbortRun();
  filter.Finish();
  return *pageSet;
}
