// TfrmZRPrintdlg: the modal dialog through which every report reaches the printer. It picks
// printer, paper, margin shift, page range, copies and the print mode (normal through the
// driver, quick in the printer's device fonts, direct as raw text), prints inside the
// dialog and answers with its result: 1 printed, 2 preview, 3 cancelled or not printed.
// A print that fails is told to the user and answers 3, never 1.
#pragma once

#include "platform/print/printers.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPrinter;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TPageSet;
class TReport;

class TfrmZRPrintdlg : public QDialog {
  Q_OBJECT

 public:
  enum Result { mrImprimir = 1, mrVisualizar = 2, mrCancelar = 3 };

  // fontTable and printerNames are borrowed and must outlive the dialog; so are report and
  // pageSet. Without a report the dialog prints the page set. With printAtOnce the dialog
  // prints at once in mode and is never shown (Printed() tells the outcome).
  TfrmZRPrintdlg(QWidget* owner, const QStringList* fontTable, const QStringList* printerNames,
                 bool hidePreview, bool condensed, int mode, int paperCode, int printerIndex,
                 int copies, bool printAtOnce, TReport* report, TPageSet* pageSet);
  ~TfrmZRPrintdlg() override;

  // Test seams: the device capabilities of a printer index (default PrinterCaps), and a
  // file that takes every print instead of the printer (PDF for normal and quick prints,
  // the raw bytes for direct ones); TempFolder holds the direct mode's "relatorio.txt".
  static std::function<TPrinterCaps(int)> CapsOf;
  static QString PrintToFile;
  static QString TempFolder;

  bool ImprimeRelatorio();  // true when the report was printed
  void FillImpressoras();
  void FillPapeis();
  void SetPaper(int code);
  int CurrentPaper() const;
  bool ImpressaoRapida();
  bool ImpressaoDireta();

  int PrintMode() const { return mode_; }
  int PrinterIndex() const { return printerIndex_; }
  int PaperCode() const { return paperCode_; }
  int Copies() const { return copies_; }
  bool CondensedChosen() const { return condensedChosen_; }
  bool Printed() const { return printed_; }

  // --- controls --------------------------------------------------------------------------
  QComboBox* cmbprinter = nullptr;
  QPushButton* btnprop = nullptr;
  QComboBox* cbpaper = nullptr;
  QDoubleSpinBox* deslocamento = nullptr;
  QCheckBox* cbComprimido = nullptr;
  QRadioButton* rbTudo = nullptr;
  QRadioButton* rbpaginas = nullptr;
  QLabel* lblInicio = nullptr;
  QSpinBox* sedtInicio = nullptr;
  QLabel* lblFinal = nullptr;
  QSpinBox* SedtFinal = nullptr;
  QSpinBox* SedtCopias = nullptr;
  QRadioButton* RBnormal = nullptr;
  QRadioButton* RBRapido = nullptr;
  QRadioButton* RBdireto = nullptr;
  QPushButton* btnprint = nullptr;
  QPushButton* btnpreview = nullptr;
  QPushButton* btncancelar = nullptr;

  // --- handlers --------------------------------------------------------------------------
  void cmbprinterChange();
  void cbpaperChange();
  void btnpropClick();
  void RBClick(int tag);
  void cbComprimidoClick();
  void rbTudoClick();
  void rbpaginasClick();
  void sedtInicioExit();
  void SedtFinalExit();
  void SedtCopiasChange();
  void deslocamentoExit();
  void btnprintClick();
  void btnpreviewClick();
  void btncancelarClick();
  // Enter in "Tudo" or the last page moves to the copies; on a mode button, to "Imprimir".
  void rbTudoKeyPress();
  void RBnormalKeyPress();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildForm();
  QWidget* BuildPrinterPart();
  QWidget* BuildRangePart();
  QWidget* BuildModePart();
  QString PrinterName() const;
  QString FontEntry() const;
  int PrinterPaper() const;
  // Normal print of set through the printer, or raw text for the direct mode; failures are
  // told to the user and answer false.
  void SetUpPrinter(QPrinter& printer) const;
  bool PrinterReady(const QPrinter& printer) const;
  bool PrintFailed();  // tells the user; answers false
  // Prints set's pages, or without a set runs the report for the printer, each page printed
  // (in deviceFont when set) as it ends and let go; copies come collated, one pass each.
  bool PrintPages(const TPageSet* set, const QString& deviceFont, int from, int to);
  // Without a page set the report is run for the print, its pages sent to the text one by
  // one and let go.
  bool PrintDirectRange(const TPageSet* set, int from, int to);
  void Warn(const QString& text, const QString& caption);

  const QStringList* fontTable_;     // borrowed
  const QStringList* printerNames_;  // borrowed
  TReport* report_;                  // borrowed
  TPageSet* pageSet_;                // borrowed
  bool hidePreview_;
  bool printAtOnce_;
  bool condensedRequested_;
  bool condensedChosen_;
  int mode_;
  int paperCode_;
  int printerIndex_;
  int copies_;
  int remembered_ = 0;
  bool printed_ = false;
};
