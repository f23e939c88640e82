#include "platform/report/exportfilter.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/report/pageset.h"

void TExportFilter::Abort(const QString& why, const QString& detail) {
  aborted_ = true;
  if (failure_.isEmpty()) {
    failure_ = why;
    detail_ = detail;
  }
}

bool TExportFilter::OpenOutput(QSaveFile& file, const QString& fileName) {
  file.setFileName(fileName);
  if (file.open(QIODevice::WriteOnly)) return true;
  Abort(QStringLiteral("O arquivo \"%1\" não pôde ser criado. Verifique se a pasta existe e "
                       "se você pode gravar nela.")
            .arg(QDir::toNativeSeparators(QFileInfo(fileName).fileName())),
        file.errorString());
  return false;
}

bool TExportFilter::CommitOutput(QSaveFile& file) {
  if (!file.isOpen()) return false;
  if (Aborted()) {
    file.cancelWriting();
    file.commit();  // discards the temporary file; the target stays as it was
    return false;
  }
  // a write that failed (a full disk, a size limit) is remembered by the file: commit refuses
  if (file.commit()) return true;
  Abort(QStringLiteral("O arquivo \"%1\" não pôde ser gravado por completo: o disco pode estar "
                       "cheio. Libere espaço e exporte novamente; o arquivo anterior, se havia, "
                       "foi mantido.")
            .arg(QFileInfo(file.fileName()).fileName()),
        file.errorString());
  return false;
}

void ExportPageSet(const TPageSet& pageSet, TExportFilter& filter) {
  filter.Start(pageSet);
  for (const TPage& page : pageSet.Pages()) {
    if (filter.Aborted()) break;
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
  filter.Finish();
}
