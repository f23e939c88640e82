#include "uikit/fileedit.h"

#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>

#include "platform/os/treepath.h"
#include "platform/ui/message_service.h"
#include "uikit/fileutil.h"
#include "uikit/kitutils.h"

QString QuoteFileName(const QString& name) {
  if (name.contains(QLatin1Char(' ')) && !name.startsWith(QLatin1Char('"')))
    return QLatin1Char('"') + name + QLatin1Char('"');
  return name;
}

// ---- TFileDirEdit ----

TFileDirEdit::TFileDirEdit(QWidget* parent) : TCustomComboEdit(parent) {}

void TFileDirEdit::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls())
    event->acceptProposedAction();
  else
    TCustomComboEdit::dragEnterEvent(event);
}

void TFileDirEdit::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.isEmpty()) {
    TCustomComboEdit::dropEvent(event);
    return;
  }
  ForgetChosenFiles();
  for (const QUrl& url : urls) {
    ReceiveDroppedFile(url.toLocalFile().left(255));
    if (!MultipleFiles()) break;
  }
  if (OnDropFiles) OnDropFiles();
  event->acceptProposedAction();
}

// ---- TFilenameEdit ----

TFilenameEdit::TFilenameEdit(QWidget* parent) : TFileDirEdit(parent) {
  SetGlyphKind(gkDefault);
}

QString TFilenameEdit::UnquoteFileName(const QString& text) {
  if (!text.isEmpty() && platform::os::ExistsInTree(text)) return text;
  return GetCmdParam(text, 0);
}

QString TFilenameEdit::FileName() const {
  return UnquoteFileName(Text());
}

void TFilenameEdit::SetFileName(const QString& name) {
  if (!name.isEmpty() && !IsValidFileName(UnquoteFileName(name)))
    throw EComboEditError(QStringLiteral("Invalid file name - %1").arg(name));
  SetText(QuoteFileName(name));
  ForgetChosenFiles();
}

void TFilenameEdit::SetAllowMultiSelect(bool value) {
  if (value == multiSelect_) return;
  multiSelect_ = value;
  if (!value) ForgetChosenFiles();
}

void TFilenameEdit::ReceiveDroppedFile(const QString& name) {
  if (!multiSelect_) {
    SetFileName(name);
    return;
  }
  if (files_.isEmpty()) SetFileName(name);
  files_ << name;
}

QString TFilenameEdit::QtFilter() const {
  // "Name|pattern|Name|pattern" becomes Qt's ";;"-separated "Name (pattern)".
  const QStringList parts = Filter.split(QLatin1Char('|'));
  QStringList out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString label = parts[i];
    const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
    if (!label.contains(QLatin1Char('(')))
      label += QStringLiteral(" (") + patterns + QLatin1Char(')');
    out << label;
  }
  return out.join(QStringLiteral(";;"));
}

void TFilenameEdit::ClickButton() {
  TCustomComboEdit::ClickButton();
  QString name = UnquoteFileName(Text());
  bool action = true;
  if (OnBeforeDialog) OnBeforeDialog(this, name, action);
  if (!action) return;
  QFileDialog dialog(this, DialogTitle);
  dialog.setObjectName(QStringLiteral("FilenameEditDialog"));
  const bool save = dialogKind_ == dkSave || dialogKind_ == dkSavePicture;
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save           ? QFileDialog::AnyFile
                     : multiSelect_ ? QFileDialog::ExistingFiles
                                    : QFileDialog::ExistingFile);
  QString filter = Filter;
  if (dialogKind_ == dkOpenPicture || dialogKind_ == dkSavePicture)
    filter = QStringLiteral(
                 "Pictures (*.bmp;*.jpg;*.jpeg;*.gif;*.png)|*.bmp;*.jpg;*.jpeg;*.gif;*.png|") +
             Filter;
  const QString saved = Filter;
  Filter = filter;
  const QStringList filters = QtFilter().split(QStringLiteral(";;"));
  Filter = saved;
  dialog.setNameFilters(filters);
  if (FilterIndex >= 1 && FilterIndex <= filters.size())
    dialog.selectNameFilter(filters[FilterIndex - 1]);
  if (!DefaultExt.isEmpty()) dialog.setDefaultSuffix(DefaultExt);
  if (IsValidFileName(name)) {
    const QFileInfo info(name);
    if (!info.path().isEmpty() && IsExistingDirectory(info.path())) InitialDir = info.path();
    dialog.selectFile(info.fileName());
  }
  if (!InitialDir.isEmpty()) dialog.setDirectory(InitialDir);
  const bool ok = platform::ui::ExecDialog(dialog) == QDialog::Accepted;
  if (ok && !dialog.selectedFiles().isEmpty()) {
    name = dialog.selectedFiles().first();
    files_ = dialog.selectedFiles();
  }
  if (focusPolicy() != Qt::NoFocus && isEnabled()) setFocus();
  action = ok;
  if (OnAfterDialog) OnAfterDialog(this, name, action);
  if (!action) return;
  SetText(QuoteFileName(name));
  InitialDir = QFileInfo(name).path();
}
