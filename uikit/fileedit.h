// File-name edits: a combo edit whose button opens a file dialog (through the message
// service), with dropped files and quoting of names that hold blanks.
#pragma once

#include <QStringList>

#include "uikit/comboedit.h"

class QFileDialog;

enum TFileDialogKind { dkOpen, dkSave, dkOpenPicture, dkSavePicture };
enum TFileEditStyle { fsEdit, fsComboBox };

// A name with a blank that is not quoted yet gets double quotes; any other comes back as is.
QString QuoteFileName(const QString& name);

class TFileDirEdit : public TCustomComboEdit {
 public:
  explicit TFileDirEdit(QWidget* parent = nullptr);

  bool AcceptFiles() const { return acceptDrops(); }
  void SetAcceptFiles(bool value) { setAcceptDrops(value); }
  using TExecOpenDialogEvent =
      std::function<void(TFileDirEdit* sender, QString& name, bool& action)>;
  TExecOpenDialogEvent OnBeforeDialog;
  TExecOpenDialogEvent OnAfterDialog;
  std::function<void()> OnDropFiles;

 protected:
  virtual void ReceiveDroppedFile(const QString& name) = 0;
  virtual void ForgetChosenFiles() {}
  virtual bool MultipleFiles() const { return false; }
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
};

class TFilenameEdit : public TFileDirEdit {
 public:
  explicit TFilenameEdit(QWidget* parent = nullptr);

  QString FileName() const;
  void SetFileName(const QString& name);  // throws EComboEditError for an invalid name
  TFileDialogKind DialogKind() const { return dialogKind_; }
  void SetDialogKind(TFileDialogKind kind) { dialogKind_ = kind; }
  QString DefaultExt;
  TFileEditStyle FileEditStyle = fsEdit;
  QString Filter = QStringLiteral("All files (*.*)|*.*");
  int FilterIndex = 1;
  QString InitialDir;
  QStringList HistoryList;
  bool AllowMultiSelect() const { return multiSelect_; }
  void SetAllowMultiSelect(bool value);
  QString DialogTitle = QStringLiteral("Browse");
  QStringList DialogFiles() const { return files_; }
  // The file name as the file dialog sees it: the text when such a file exists, else the
  // first token of the text read as a command line.
  static QString UnquoteFileName(const QString& text);
  void ClickButton() override;

 protected:
  QPixmap DefaultButtonGlyph() const override { return KitEditGlyph(QStringLiteral("FEDITBMP")); }
  void ReceiveDroppedFile(const QString& name) override;
  void ForgetChosenFiles() override { files_.clear(); }
  bool MultipleFiles() const override { return multiSelect_; }

 private:
  QString QtFilter() const;
  TFileDialogKind dialogKind_ = dkOpen;
  bool multiSelect_ = false;
  QStringList files_;
};
