// The print preview: TfrmZRPrintPreview shows a report's pages and pages through them,
// zooms, chooses the printer, prints in the three modes through the print dialog, saves and
// opens report files (".rpag"), exports through the filter library and mails the report.
#pragma once

#include "reporting/previewlogic.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QFileDialog;
class QLabel;
class QMenu;
class QSlider;
class QSpinBox;
class QToolBar;
class QToolButton;
class TPageSet;
class TReport;
class TRptPreview;

class TfrmZRPrintPreview : public QWidget {
  Q_OBJECT

 public:
  // pageSet and report are borrowed and must outlive the window (report may be nullptr).
  TfrmZRPrintPreview(QWidget* owner, TPageSet* pageSet, TReport* report = nullptr);
  ~TfrmZRPrintPreview() override;

  // The e-mail composer of the maintenance subsystem, wired by the application: shows the
  // composer modally with the attachment. Unset: the command tells that e-mail is missing.
  using TEmailComposer = std::function<void(QWidget* owner, const QString& attachment)>;
  static TEmailComposer EmailComposer;

  // Copies of the globals, set by the provider before CarregaImpressoras.
  bool Condensado = false;
  QStringList NomesImpressoras;
  QStringList FontesImpressoras;

  TPageSet* PageSet() const { return pageSet_; }
  TReport* Report() const { return report_; }
  QString AttachmentName() const { return anexo_; }
  bool Printing() const { return printing_; }
  int PrinterIndex() const { return printerIndex_; }

  // --- published operations -------------------------------------------------------------
  void CarregaImpressoras();
  void UpdateFormatoPagina();
  void DisableFunctions();
  void EnableFunctions();
  void SelecionaOpcoesImpressao();
  void NavegaPagina(int tag);

  // --- controls -------------------------------------------------------------------------
  TRptPreview* RpPreview1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QMenu* mnuExportar = nullptr;
  QWidget* ctrbarMain = nullptr;
  QToolBar* tlbPadrao = nullptr;
  QToolBar* tlbModoTexto = nullptr;
  QToolBar* tlbNavigator = nullptr;
  QComboBox* cmbPrinter = nullptr;
  QWidget* ControlBar1 = nullptr;
  QToolBar* tlbZoom = nullptr;
  QSlider* tkbZoom = nullptr;
  QLabel* lblZoom = nullptr;
  QSpinBox* spinPg = nullptr;
  QLabel* lbPagina = nullptr;
  QLabel* progresso = nullptr;
  QLabel* Estado = nullptr;
  QFileDialog* OpenDialog = nullptr;
  QFileDialog* SaveDialog = nullptr;

  QAction *mnuAbrirRel = nullptr, *mnuSalvarRel = nullptr, *mnuEnviarEMail = nullptr,
          *mnuImprimir = nullptr, *mnuimpressaoRapida = nullptr, *mnuimpressaodireta = nullptr,
          *mnuConfigura = nullptr, *mnuExportaTxt = nullptr, *mnuExportaHtml = nullptr,
          *mnuExportaCsv = nullptr, *mnuExportaXLS = nullptr, *mnuExportaDOC = nullptr,
          *mnuExportaPDF = nullptr, *mnuPrimeiraPag = nullptr, *mnuAnteriorPag = nullptr,
          *mnuProximaPag = nullptr, *mnuUltimaPag = nullptr, *mnuZoom = nullptr,
          *mnuZommTamPag = nullptr, *mnuSair = nullptr;
  QToolButton *tlbtnOpen = nullptr, *tlbtnSave = nullptr, *tlbEmail = nullptr,
              *tbImprimir = nullptr, *tbfastprint = nullptr, *tbdirectprint = nullptr,
              *tlbtnConfigImpressora = nullptr, *tlbExpTxt = nullptr, *tlbExpHtm = nullptr,
              *tlbExpCsv = nullptr, *tlbExpXLS = nullptr, *tlbExpDOC = nullptr,
              *tlbExpPDF = nullptr, *tlbFirst = nullptr, *tlbPrior = nullptr, *tlbNext = nullptr,
              *tlbLast = nullptr, *tlbZoomToFit = nullptr, *tlbZoomToWidth = nullptr,
              *ToolButton2 = nullptr;

  // --- handlers -------------------------------------------------------------------------
  void cmbPrinterChange();
  void RpPreview1PageAvailable(int pageNumber);
  void RpPreview1ProgressUpdate(int percent);
  void spinPgEnter();
  void spinPgChange();
  void mnuZoomClick();
  void mnuZommTamPagClick();
  void tkbZoomChange();
  void mnuAbrirRelClick();
  void mnuSalvarRelClick();
  void mnuEnviarEMailClick();
  void mnuImprimirClick();
  void mnuimpressaoRapidaClick();
  void mnuimpressaodiretaClick();
  void mnuConfiguraClick();
  void mnuExportaTxtClick() { Exporta(TPreviewExport::Txt); }
  void mnuExportaHtmlClick() { Exporta(TPreviewExport::Html); }
  void mnuExportaCsvClick() { Exporta(TPreviewExport::Csv); }
  void mnuExportaXLSClick() { Exporta(TPreviewExport::Xls); }
  void mnuExportaDOCClick() { Exporta(TPreviewExport::Doc); }
  void mnuExportaPDFClick() { Exporta(TPreviewExport::Pdf); }
  void mnuSairClick();
  // Keys the window sees before its controls; true when the key was used.
  bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
  // Wheel over the pages; always handled.
  void FormMouseWheel(int delta, Qt::KeyboardModifiers modifiers);

 signals:
  // The end-of-preview notification: the window closed and the preview call may return.
  void PreviewEnded();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildForm();
  QAction* Item(QAction*& item, const QString& objectName, const QString& caption,
                const QString& hint, QToolButton*& button, const QString& buttonName);
  QWidget* BuildUpperBar();
  QWidget* BuildLowerBar();
  void BuildMenu();
  QList<QAction*> CommandGroup() const;
  void SetQuickAndDirect(bool quick, bool direct);
  // Runs dialog (a file dialog set up for the command); the chosen path or empty.
  QString ChooseFile(QFileDialog* dialog, const QString& filter, const QString& title,
                     const QString& fileName);
  void Exporta(TPreviewExport kind);
  void PrintAtOnce(int mode);
  // A print command: the pages printed in mode at once, the window's commands held meanwhile.
  void Imprime(int mode, bool tellIfNone);
  // A zoom command: the pages zoomed by zoom, the slider and its label following.
  void Ajusta(void (TRptPreview::*zoom)());
  void PaginasSairam(int saida);  // a TReportOutput
  int PaperCode() const;
  bool CanClose();
  void NoReport();

  TPageSet* pageSet_;                 // borrowed, or loaded_
  TReport* report_;                   // borrowed; none once a saved report is opened
  std::unique_ptr<TPageSet> loaded_;  // the page set of an opened report file
  QString anexo_;                     // attachment of the next e-mail (an HTML export)
  int printerIndex_ = -1;             // printer of the pages (the engine keeps none)
  bool firstPage_ = false;
  bool closing_ = false;
  bool printing_ = false;
  bool exporting_ = false;
  bool ended_ = false;
};
