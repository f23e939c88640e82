#include "reporting/printdlg.h"

#include "platform/report/pageset.h"
#include "platform/report/renderer.h"
#include "platform/report/report.h"
#include "platform/ui/message_service.h"
#include "reporting/directprint.h"
#include "reporting/printmodes.h"
#include "uikit/mnemonicos.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <exception>

using namespace platform::ui;

std::function<TPrinterCaps(int)> TfrmZRPrintdlg::CapsOf = PrinterCaps;
QString TfrmZRPrintdlg::PrintToFile;
QString TfrmZRPrintdlg::TempFolder;

TfrmZRPrintdlg::TfrmZRPrintdlg(QWidget* owner, const QStringList* fontTable,
                               const QStringList* printerNames, bool hidePreview, bool condensed,
                               int mode, int paperCode, int printerIndex, int copies,
                               bool printAtOnce, TReport* report, TPageSet* pageSet)
    : QDialog(owner),
      fontTable_(fontTable),
      printerNames_(printerNames),
      report_(report),
      pageSet_(pageSet),
      hidePreview_(hidePreview),
      printAtOnce_(printAtOnce),
      condensedRequested_(condensed),
      condensedChosen_(condensed),
      mode_(mode),
      paperCode_(paperCode),
      printerIndex_(printerIndex),
      copies_(copies) {
  setObjectName(QStringLiteral("frmZRPrintdlg"));
  if (printAtOnce_) {
    printed_ = ImprimeRelatorio();
    return;
  }
  remembered_ = ReadPrintOption();
  BuildForm();
  FillImpressoras();
  FillPapeis();
  cmbprinter->setCurrentIndex(printerIndex_);
  cmbprinterChange();  // also when the index did not change
}

TfrmZRPrintdlg::~TfrmZRPrintdlg() = default;

// --- form --------------------------------------------------------------------------------

void TfrmZRPrintdlg::BuildForm() {
  setWindowTitle(QStringLiteral("Imprimir"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFont(QFont(QStringLiteral("Arial"), 8));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(BuildPrinterPart());
  auto* middle = new QHBoxLayout;
  middle->addWidget(BuildRangePart());
  middle->addWidget(BuildModePart());
  layout->addLayout(middle);

  auto* buttons = new QHBoxLayout;
  btnprint = new QPushButton(QStringLiteral("&Imprimir"), this);
  btnpreview = new QPushButton(QStringLiteral("&Visualizar"), this);
  btncancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
  buttons->addStretch();
  buttons->addWidget(btnprint);
  buttons->addWidget(btnpreview);
  buttons->addWidget(btncancelar);
  layout->addLayout(buttons);
  btnprint->setDefault(true);
  btnprint->setEnabled(report_ || pageSet_);
  if (hidePreview_)
    btnpreview->hide();  // the layout moves "Imprimir" into its place
  else
    btnpreview->setEnabled(report_ != nullptr);

  for (QWidget* w :
       std::initializer_list<QWidget*>{rbTudo, SedtFinal, RBnormal, RBRapido, RBdireto})
    w->installEventFilter(this);
  connect(btnprint, &QPushButton::clicked, this, &TfrmZRPrintdlg::btnprintClick);
  connect(btnpreview, &QPushButton::clicked, this, &TfrmZRPrintdlg::btnpreviewClick);
  connect(btncancelar, &QPushButton::clicked, this, &TfrmZRPrintdlg::btncancelarClick);
  // With "Páginas" chosen the range's labels show beside "&Tudo": a label gives way.
  DesfazLetrasRepetidas(this);
}

QWidget* TfrmZRPrintdlg::BuildPrinterPart() {
  auto* box = new QWidget(this);
  auto* grid = new QGridLayout(box);
  cmbprinter = new QComboBox(box);
  btnprop = new QPushButton(QStringLiteral("&Propriedades"), box);
  btnprop->setFocusPolicy(Qt::ClickFocus);
  cbpaper = new QComboBox(box);
  deslocamento = new QDoubleSpinBox(box);
  deslocamento->setDecimals(1);
  // Wider than the valid range so that the check on leaving the field can speak.
  deslocamento->setRange(-99.9, 99.9);
  deslocamento->setValue(0);
  cbComprimido = new QCheckBox(QStringLiteral("Condensado"), box);
  cbComprimido->setVisible(false);
  auto label = [box](const QString& text, QWidget* buddy) {
    auto* l = new QLabel(text, box);
    l->setBuddy(buddy);
    return l;
  };
  grid->addWidget(label(QStringLiteral("I&mpressora :"), cmbprinter), 0, 0);
  grid->addWidget(cmbprinter, 0, 1);
  grid->addWidget(btnprop, 0, 2);
  grid->addWidget(label(QStringLiteral("P&apel :"), cbpaper), 1, 0);
  grid->addWidget(cbpaper, 1, 1);
  grid->addWidget(label(QStringLiteral("A&juste da margem [mm] :"), deslocamento), 2, 0);
  grid->addWidget(deslocamento, 2, 1);
  grid->addWidget(cbComprimido, 2, 2);

  connect(cmbprinter, &QComboBox::activated, this, [this] { cmbprinterChange(); });
  connect(cbpaper, &QComboBox::activated, this, [this] { cbpaperChange(); });
  connect(btnprop, &QPushButton::clicked, this, &TfrmZRPrintdlg::btnpropClick);
  connect(deslocamento, &QDoubleSpinBox::editingFinished, this, &TfrmZRPrintdlg::deslocamentoExit);
  connect(cbComprimido, &QCheckBox::toggled, this, [this] { cbComprimidoClick(); });
  return box;
}

QWidget* TfrmZRPrintdlg::BuildRangePart() {
  auto* column = new QWidget(this);
  auto* v = new QVBoxLayout(column);
  auto* range = new QGroupBox(QStringLiteral("Intervalo"), column);
  auto* grid = new QGridLayout(range);
  rbTudo = new QRadioButton(QStringLiteral("&Tudo"), range);
  rbpaginas = new QRadioButton(QStringLiteral("Pá&ginas"), range);
  rbTudo->setChecked(true);
  sedtInicio = new QSpinBox(range);
  SedtFinal = new QSpinBox(range);
  for (QSpinBox* s : {sedtInicio, SedtFinal}) {
    s->setRange(1, 99999);
    s->setValue(1);
  }
  lblInicio = new QLabel(QStringLiteral("d&e:"), range);
  lblInicio->setBuddy(sedtInicio);
  lblFinal = new QLabel(QStringLiteral("a&té:"), range);
  lblFinal->setBuddy(SedtFinal);
  grid->addWidget(rbTudo, 0, 0);
  grid->addWidget(rbpaginas, 1, 0);
  grid->addWidget(lblInicio, 1, 1);
  grid->addWidget(sedtInicio, 1, 2);
  grid->addWidget(lblFinal, 1, 3);
  grid->addWidget(SedtFinal, 1, 4);
  rbTudoClick();

  auto* copiesBox = new QGroupBox(QStringLiteral("Copias"), column);
  auto* h = new QHBoxLayout(copiesBox);
  SedtCopias = new QSpinBox(copiesBox);
  SedtCopias->setRange(1, 9999);
  SedtCopias->setValue(copies_ < 1 ? 1 : copies_);
  auto* l = new QLabel(QStringLiteral("&Nº :"), copiesBox);
  l->setBuddy(SedtCopias);
  h->addWidget(l);
  h->addWidget(SedtCopias);
  v->addWidget(range);
  v->addWidget(copiesBox);

  connect(rbTudo, &QRadioButton::clicked, this, &TfrmZRPrintdlg::rbTudoClick);
  connect(rbpaginas, &QRadioButton::clicked, this, &TfrmZRPrintdlg::rbpaginasClick);
  connect(sedtInicio, &QSpinBox::editingFinished, this, &TfrmZRPrintdlg::sedtInicioExit);
  connect(SedtFinal, &QSpinBox::editingFinished, this, &TfrmZRPrintdlg::SedtFinalExit);
  connect(SedtCopias, &QSpinBox::valueChanged, this, [this] { SedtCopiasChange(); });
  return column;
}

QWidget* TfrmZRPrintdlg::BuildModePart() {
  auto* box = new QGroupBox(QStringLiteral("Modo"), this);
  auto* v = new QVBoxLayout(box);
  RBnormal = new QRadioButton(QStringLiteral("N&ormal"), box);
  RBRapido = new QRadioButton(QStringLiteral("&Rápido"), box);
  RBdireto = new QRadioButton(QStringLiteral("&Direto"), box);
  auto* group = new QButtonGroup(box);
  const QRadioButton* buttons[] = {RBnormal, RBRapido, RBdireto};
  for (int tag = 0; tag < 3; ++tag) {
    QRadioButton* b = const_cast<QRadioButton*>(buttons[tag]);
    group->addButton(b, tag);
    v->addWidget(b);
    // Checking a button, by the user or by the dialog, runs the shared handler.
    connect(b, &QRadioButton::toggled, this, [this, tag](bool on) {
      if (on) RBClick(tag);
    });
  }
  return box;
}

// --- printers and paper ------------------------------------------------------------------

void TfrmZRPrintdlg::FillImpressoras() {
  cmbprinter->clear();
  const QStringList names = printerNames_ ? *printerNames_ : QStringList();
  cmbprinter->addItems(names);
  if (printerIndex_ < 0 || printerIndex_ >= names.size()) {
    const qsizetype def = names.indexOf(QPrinterInfo::defaultPrinterName());
    printerIndex_ = def >= 0 ? int(def) : (names.isEmpty() ? -1 : 0);
  }
  const QFontMetrics fm(cmbprinter->font());
  int widest = 0;
  for (const QString& n : names) widest = std::max(widest, fm.horizontalAdvance(n));
  cmbprinter->view()->setMinimumWidth(widest + 30);
}

void TfrmZRPrintdlg::FillPapeis() {
  cbpaper->clear();
  cbpaper->addItems(PaperNames());
  const QFontMetrics fm(cbpaper->font());
  int widest = 0;
  for (const QString& n : PaperNames()) widest = std::max(widest, fm.horizontalAdvance(n));
  cbpaper->view()->setMinimumWidth(widest + 30);
}

void TfrmZRPrintdlg::SetPaper(int code) {
  const int item = PaperItemOfCode(code);
  if (item >= 0) cbpaper->setCurrentIndex(item);
}

int TfrmZRPrintdlg::CurrentPaper() const {
  return PaperCodeOfItem(cbpaper->currentIndex());
}

QString TfrmZRPrintdlg::PrinterName() const {
  if (!printerNames_ || printerIndex_ < 0 || printerIndex_ >= printerNames_->size())
    return QString();
  return printerNames_->at(printerIndex_);
}

QString TfrmZRPrintdlg::FontEntry() const {
  if (!fontTable_ || printerIndex_ < 0 || printerIndex_ >= fontTable_->size()) return QString();
  return fontTable_->at(printerIndex_);
}

int TfrmZRPrintdlg::PrinterPaper() const {
  const QPrinterInfo info = QPrinterInfo::printerInfo(PrinterName());
  if (info.isNull()) return paperCode_;
  return PaperCodeOfPageSizeId(info.defaultPageSize().id());
}

void TfrmZRPrintdlg::cmbprinterChange() {
  printerIndex_ = cmbprinter->currentIndex();
  paperCode_ = PrinterPaper();
  SetPaper(paperCode_);
  if (!report_) {
    RBnormal->setChecked(true);
    mode_ = pmNormal;
    RBRapido->setEnabled(false);
    RBdireto->setEnabled(false);
    return;
  }
  RBdireto->setEnabled(printerIndex_ >= 0 && SuitsDirectMode(CapsOf(printerIndex_)));
  RBRapido->setEnabled(QuickModeAvailable(FontEntry(), condensedRequested_));
  const int mode = ChooseMode(remembered_, RBRapido->isEnabled(), RBdireto->isEnabled());
  (mode == pmQuick ? RBRapido : mode == pmDirect ? RBdireto : RBnormal)->setChecked(true);
  mode_ = mode;
}

void TfrmZRPrintdlg::cbpaperChange() {
  paperCode_ = CurrentPaper();
}

void TfrmZRPrintdlg::btnpropClick() {
  QPrinter printer;
  printer.setPrinterName(PrinterName());
  QPageSetupDialog dialog(&printer, this);
  ExecDialog(dialog);
  paperCode_ = PaperCodeOfPageSizeId(printer.pageLayout().pageSize().id());
  SetPaper(paperCode_);
}

// --- small handlers ----------------------------------------------------------------------

void TfrmZRPrintdlg::RBClick(int tag) {
  // Normal is written but not remembered here, so that a printer chosen later that offers
  // the remembered mode gets it back while the dialog is open.
  if (WritePrintOption(tag) && tag != pmNormal) remembered_ = tag;
  mode_ = tag;
  cbComprimido->setVisible(tag == pmDirect);
  if (tag == pmDirect) {
    cbComprimido->setChecked(condensedRequested_);
    cbComprimidoClick();
  }
}

void TfrmZRPrintdlg::cbComprimidoClick() {
  condensedChosen_ = cbComprimido->isChecked();
}

void TfrmZRPrintdlg::rbTudoClick() {
  for (QWidget* w : std::initializer_list<QWidget*>{lblInicio, sedtInicio, lblFinal, SedtFinal})
    w->setEnabled(false);
}

void TfrmZRPrintdlg::rbpaginasClick() {
  for (QWidget* w : std::initializer_list<QWidget*>{lblInicio, sedtInicio, lblFinal, SedtFinal})
    w->setEnabled(true);
  sedtInicio->setFocus();
}

void TfrmZRPrintdlg::sedtInicioExit() {
  SedtFinal->setValue(FixedLastPage(sedtInicio->value(), SedtFinal->value()));
}

void TfrmZRPrintdlg::SedtFinalExit() {
  if (SedtFinal->value() < sedtInicio->value()) SedtFinal->setFocus();
}

void TfrmZRPrintdlg::SedtCopiasChange() {
  copies_ = SedtCopias->value();
}

void TfrmZRPrintdlg::deslocamentoExit() {
  if (MarginShiftValid(deslocamento->value())) return;
  Warn(QStringLiteral("Margem inválida!"), QStringLiteral("ATENÇÃO !"));
  deslocamento->setValue(0);
  deslocamento->setFocus();
}

void TfrmZRPrintdlg::btnpreviewClick() {
  done(mrVisualizar);
}
void TfrmZRPrintdlg::btncancelarClick() {
  done(mrCancelar);
}

void TfrmZRPrintdlg::btnprintClick() {
  for (QWidget* w : findChildren<QWidget*>())
    if (qobject_cast<QPushButton*>(w) || qobject_cast<QComboBox*>(w) ||
        qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QRadioButton*>(w) ||
        qobject_cast<QCheckBox*>(w))
      w->setEnabled(false);
  printed_ = ImprimeRelatorio();
  done(printed_ ? mrImprimir : mrCancelar);
}

void TfrmZRPrintdlg::rbTudoKeyPress() {
  SedtCopias->setFocus();
}
void TfrmZRPrintdlg::RBnormalKeyPress() {
  btnprint->setFocus();
}

bool TfrmZRPrintdlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Enter moves on instead of pressing the default button.
      if (watched == rbTudo || watched == SedtFinal) {
        rbTudoKeyPress();
        return true;
      }
      if (watched == RBnormal || watched == RBRapido || watched == RBdireto) {
        RBnormalKeyPress();
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmZRPrintdlg::Warn(const QString& text, const QString& caption) {
  MessageDlg(text, caption, mtWarning, mbOK);
}

// --- printing ----------------------------------------------------------------------------

bool TfrmZRPrintdlg::ImprimeRelatorio() {
  if (!report_ && !pageSet_) return false;
  const bool shown = !printAtOnce_;
  int from = 0, to = 0;
  if (shown && rbpaginas->isChecked()) {
    from = sedtInicio->value();
    to = SedtFinal->value();
  }
  const bool paperListed = PaperItemOfCode(paperCode_) >= 0;
  TPageSetup saved;
  if (report_) {
    saved = report_->Page;
    if (paperListed) report_->Page.Paper = TPaperSize(paperCode_);
    if (mode_ == pmDirect) report_->Page.BottomMargin = 200;
    if (shown && deslocamento->value() != 0) ShiftMargins(report_->Page, deslocamento->value());
  } else if (paperListed) {
    pageSet_->Setup.Paper = TPaperSize(paperCode_);
  }
  bool ok = false;
  try {
    if (mode_ == pmDirect) {
      ok = PrintDirectRange(pageSet_, from, to);
    } else {
      const QString font =
          mode_ == pmQuick ? QuickModeFont(FontEntry(), condensedRequested_) : QString();
      if (mode_ == pmQuick && font.isEmpty()) {
        Warn(QStringLiteral("A impressora selecionada não é compatível com o modo rápido!"),
             QStringLiteral("Atenção!"));
      } else {
        ok = PrintPages(pageSet_, font, from, to);
      }
    }
  } catch (const std::exception& e) {
    Warn(QStringLiteral("Não foi possível imprimir o relatório:\r%1")
             .arg(QString::fromUtf8(e.what())),
         QStringLiteral("Atenção!"));
    ok = false;
  }
  QApplication::processEvents();
  if (report_) report_->Page = saved;
  return ok;
}

void TfrmZRPrintdlg::SetUpPrinter(QPrinter& printer) const {
  if (!PrintToFile.isEmpty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(PrintToFile);
  } else {
    printer.setPrinterName(PrinterName());
  }
}

bool TfrmZRPrintdlg::PrinterReady(const QPrinter& printer) const {
  return (!PrintToFile.isEmpty() || !PrinterName().isEmpty()) && printer.isValid();
}

bool TfrmZRPrintdlg::PrintFailed() {
  Warn(QStringLiteral("Não foi possível imprimir o relatório na impressora \"%1\".")
           .arg(PrintToFile.isEmpty() ? PrinterName() : PrintToFile),
       QStringLiteral("Atenção!"));
  return false;
}

bool TfrmZRPrintdlg::PrintPages(const TPageSet* set, const QString& deviceFont, int from,
                                int to) {
  QPrinter printer(QPrinter::HighResolution);
  SetUpPrinter(printer);
  if (!PrinterReady(printer)) return PrintFailed();
  TPrintOptions options;
  options.FromPage = from;
  options.ToPage = to;
  TPagePrinter out(printer, options);  // one copy a pass: the copies come collated
  auto print = [&out, &deviceFont](const TPageSet& pages, const TPage& page) {
    if (deviceFont.isEmpty()) return out.Print(pages, page);
    TPage copy = page;
    UseDeviceFont(copy, deviceFont);
    return out.Print(pages, copy);
  };
  TReport* report = set ? nullptr : report_;
  struct Unhook {
    TReport* r;
    ~Unhook() {
      if (r) r->OnPageDone = nullptr;  // it points at this frame
    }
  } unhook{report};
  bool going = true;
  if (report)
    report->OnPageDone = [&print, &going, report](const TPageSet& pages, const TPage& page) {
      going = print(pages, page);
      if (!going) report->Cancel();  // the printer would not start: no page more can go
    };
  try {
    // Each copy is a new run of the report (the same pages each time), so that no copy needs
    // the pages of the one before.
    for (int c = 0; going && c < std::max(1, copies_); ++c) {
      if (report) {
        if (report->Prepare(TReportOutput::Printer).Cancelled()) break;
      } else {
        for (int p = 0; going && p < set->PageCount(); ++p) going = print(*set, set->Page(p));
      }
    }
  } catch (...) {
    out.Abort();
    if (!PrintToFile.isEmpty()) QFile::remove(PrintToFile);
    throw;
  }
  return out.End() || PrintFailed();
}

bool TfrmZRPrintdlg::PrintDirectRange(const TPageSet* set, int from, int to) {
  TDirectPrintJob job;
  job.PrinterName = PrinterName();
  job.OutputFile = PrintToFile;
  job.TempFolder = TempFolder;
  job.CondensedRequested = condensedRequested_;
  job.CondensedChosen = condensedChosen_;
  job.Copies = copies_;
  job.FirstPage = from;
  job.LastPage = to;
  switch (set ? PrintDirect(*set, job) : PrintDirect(*report_, job)) {
    case TDirectPrintResult::Printed:
      return true;
    case TDirectPrintResult::JobNotOpened:
      Warn(QStringLiteral(
               "A impressora selecionada não é compatível com o modo de impressão direta!"),
           QStringLiteral("Atenção!"));
      return false;
    case TDirectPrintResult::NotCreated:
      MessageDlg(QStringLiteral("Relatório não foi criado corretamente e não poderá ser impresso."),
                 QStringLiteral("Atenção !"), mtInformation, mbOK);
      return false;
    case TDirectPrintResult::WriteFailed:
      Warn(QStringLiteral("Não foi possível enviar o relatório à impressora."),
           QStringLiteral("Atenção!"));
      return false;
  }
  return false;
}

bool TfrmZRPrintdlg::ImpressaoRapida() {
  const TPageSet* set = pageSet_ ? pageSet_ : report_ ? report_->PageSet() : nullptr;
  if (!set) return false;
  const QString font = QuickModeFont(FontEntry(), condensedRequested_);
  if (font.isEmpty()) {
    Warn(QStringLiteral("A impressora selecionada não é compatível com o modo rápido!"),
         QStringLiteral("Atenção!"));
    return false;
  }
  return PrintPages(set, font, 0, 0);
}

bool TfrmZRPrintdlg::ImpressaoDireta() {
  const TPageSet* set = pageSet_ ? pageSet_ : report_ ? report_->PageSet() : nullptr;
  return set && PrintDirectRange(set, 0, 0);
}
