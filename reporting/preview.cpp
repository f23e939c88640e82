#include "reporting/preview.h"

#include <sys/stat.h>

#include "platform/os/shell.h"
#include "platform/os/treepath.h"
#include "platform/print/printers.h"
#include "platform/report/pageset.h"
#include "platform/report/pagesetfile.h"
#include "platform/report/report.h"
#include "platform/ui/message_service.h"
#include "reporting/funcexport.h"
#include "reporting/previewcontrol.h"
#include "reporting/printdlg.h"
#include "reporting/printmodes.h"
#include "uikit/modalminimiser.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPrinterInfo>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <stdexcept>

using namespace platform::ui;

TfrmZRPrintPreview::TEmailComposer TfrmZRPrintPreview::EmailComposer;

namespace {

const QString kAtencao = QStringLiteral("Atenção!");
const QString kSaveTitle = QStringLiteral("Selecione o diretório e o nome do arquivo");
const QString kReportFilter = QStringLiteral("Arquivos de Relatórios (*.rpag)|*.rpag");

// Raised by a command that finds no page set to work on.
class ENoReport : public std::runtime_error {
 public:
  ENoReport() : std::runtime_error("no report") {}
};

void ProcessMessages() {
  QApplication::processEvents();
}

}  // namespace

// --- creation ----------------------------------------------------------------------------

TfrmZRPrintPreview::TfrmZRPrintPreview(QWidget* owner, TPageSet* pageSet, TReport* report)
    : QWidget(owner, Qt::Window), pageSet_(pageSet), report_(report) {
  setObjectName(QStringLiteral("frmZRPrintPreview"));
  (new TModalMinimiser(this))->setObjectName(QStringLiteral("ModalMinimiser1"));
  setWindowTitle(QStringLiteral("Visualizando Impressão..."));
  setFont(QFont(QStringLiteral("Arial"), 8));
  BuildForm();
  RpPreview1->SetPageSet(pageSet_);
  if (pageSet_ && !pageSet_->Title.isEmpty()) setWindowTitle(pageSet_->Title);

  // FormCreate
  const QString documents = PastaDocumentos();
  OpenDialog->setDirectory(documents);
  SaveDialog->setDirectory(documents);
  anexo_.clear();
  closing_ = false;
  if (const QScreen* screen = QApplication::primaryScreen())
    setGeometry(screen->availableGeometry());
  DisableFunctions();
}

TfrmZRPrintPreview::~TfrmZRPrintPreview() = default;

QAction* TfrmZRPrintPreview::Item(QAction*& item, const QString& objectName, const QString& caption,
                                  const QString& hint, QToolButton*& button,
                                  const QString& buttonName) {
  item = new QAction(caption, this);
  item->setObjectName(objectName);
  item->setToolTip(hint.isEmpty() ? caption : hint);
  item->setStatusTip(hint);
  button = new QToolButton(this);
  button->setObjectName(buttonName);
  button->setDefaultAction(item);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return item;
}

void TfrmZRPrintPreview::BuildForm() {
  // Each command is a menu item with its tool button, under the names the program gives them.
  struct TCommand {
    QAction* TfrmZRPrintPreview::*item;
    const char* itemName;
    const char* caption;
    const char* hint;  // none: the caption is the tooltip
    QToolButton* TfrmZRPrintPreview::*button;
    const char* buttonName;
    void (TfrmZRPrintPreview::*handler)();  // none: a page command, wired below
  };
  using T = TfrmZRPrintPreview;
  static const TCommand kCommands[] = {
      {&T::mnuAbrirRel, "mnuAbrirRel", "Abrir Relatório", "Abre arquivo de relatório salvo",
       &T::tlbtnOpen, "tlbtnOpen", &T::mnuAbrirRelClick},
      {&T::mnuSalvarRel, "mnuSalvarRel", "Salvar Relatório", "Salva relatório em arquivo",
       &T::tlbtnSave, "tlbtnSave", &T::mnuSalvarRelClick},
      {&T::mnuEnviarEMail, "mnuEnviarEMail", "Enviar por E-Email", "Envia relatório via E-Mail",
       &T::tlbEmail, "tlbEmail", &T::mnuEnviarEMailClick},
      {&T::mnuImprimir, "mnuImprimir", "Imprimir", "Imprime relatório", &T::tbImprimir,
       "tbImprimir", &T::mnuImprimirClick},
      {&T::mnuimpressaoRapida, "mnuimpressaoRapida", "Imprimir em modo rápido",
       "Imprime relatório em modo rápido", &T::tbfastprint, "tbfastprint",
       &T::mnuimpressaoRapidaClick},
      {&T::mnuimpressaodireta, "mnuimpressaodireta", "Imprimir em modo direto",
       "Imprime relatório em modo direto (matriciais)", &T::tbdirectprint, "tbdirectprint",
       &T::mnuimpressaodiretaClick},
      {&T::mnuConfigura, "mnuConfigura", "Configurar", "Configura impressão e impressora",
       &T::tlbtnConfigImpressora, "tlbtnConfigImpressora", &T::mnuConfiguraClick},
      {&T::mnuExportaTxt, "mnuExportaTxt", "Arquivo Texto (*.TXT)",
       "Exporta relatório para arquivo TXT", &T::tlbExpTxt, "tlbExpTxt", &T::mnuExportaTxtClick},
      {&T::mnuExportaHtml, "mnuExportaHtml", "Página da Internet (*.HTML)",
       "Exporta relatório para arquivo HTML", &T::tlbExpHtm, "tlbExpHtm", &T::mnuExportaHtmlClick},
      {&T::mnuExportaCsv, "mnuExportaCsv", "Caracter Separado por Vírgula (*.CSV)",
       "Exporta relatório para arquivo CSV", &T::tlbExpCsv, "tlbExpCsv", &T::mnuExportaCsvClick},
      {&T::mnuExportaXLS, "mnuExportaXLS", "Arquivo do Microsoft Excel (*.XLS)",
       "Exporta relatório para arquivo XLS", &T::tlbExpXLS, "tlbExpXLS", &T::mnuExportaXLSClick},
      {&T::mnuExportaDOC, "mnuExportaDOC", "Arquivo do Microsoft Word (*.DOC)",
       "Exporta relatório para arquivo DOC", &T::tlbExpDOC, "tlbExpDOC", &T::mnuExportaDOCClick},
      {&T::mnuExportaPDF, "mnuExportaPDF", "Arquivo do Acrobat Reader (*.PDF)", nullptr,
       &T::tlbExpPDF, "tlbExpPDF", &T::mnuExportaPDFClick},
      {&T::mnuPrimeiraPag, "mnuPrimeiraPag", "Primeira Página",
       "Desloca o relatório para a primeira página", &T::tlbFirst, "tlbFirst", nullptr},
      {&T::mnuAnteriorPag, "mnuAnteriorPag", "Página Anterior", "Volta uma página", &T::tlbPrior,
       "tlbPrior", nullptr},
      {&T::mnuProximaPag, "mnuProximaPag", "Próxima Página", "Avança uma página", &T::tlbNext,
       "tlbNext", nullptr},
      {&T::mnuUltimaPag, "mnuUltimaPag", "Última Página", "Desloca para última página", &T::tlbLast,
       "tlbLast", nullptr},
      {&T::mnuZoom, "mnuZoom", "Zoom", "Zoom tamanho da página", &T::tlbZoomToFit, "tlbZoomToFit",
       &T::mnuZoomClick},
      {&T::mnuZommTamPag, "mnuZommTamPag", "Zoom tamanho janela", "Zoom tamanho da janela",
       &T::tlbZoomToWidth, "tlbZoomToWidth", &T::mnuZommTamPagClick},
      {&T::mnuSair, "mnuSair", "Sair", "Fecha esta janela", &T::ToolButton2, "ToolButton2",
       &T::mnuSairClick},
  };
  for (const TCommand& c : kCommands) {
    Item(this->*c.item, QString::fromLatin1(c.itemName), QString::fromUtf8(c.caption),
         QString::fromUtf8(c.hint), this->*c.button, QString::fromLatin1(c.buttonName));
    if (c.handler) connect(this->*c.item, &QAction::triggered, this, c.handler);
  }
  // Esc is handled with the other keys the window sees first; shown on the item.
  mnuSair->setShortcut(QKeySequence(Qt::Key_Escape));
  mnuSair->setShortcutContext(Qt::WidgetShortcut);

  mnuPrimeiraPag->setData(1);
  mnuAnteriorPag->setData(2);
  mnuProximaPag->setData(3);
  mnuUltimaPag->setData(4);
  for (QAction* a : {mnuPrimeiraPag, mnuAnteriorPag, mnuProximaPag, mnuUltimaPag})
    connect(a, &QAction::triggered, this, [this, a] { NavegaPagina(a->data().toInt()); });

  OpenDialog = new QFileDialog(this);
  OpenDialog->setObjectName(QStringLiteral("OpenDialog"));
  OpenDialog->setAcceptMode(QFileDialog::AcceptOpen);
  OpenDialog->setFileMode(QFileDialog::ExistingFile);
  SaveDialog = new QFileDialog(this);
  SaveDialog->setObjectName(QStringLiteral("SaveDialog"));
  SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
  SaveDialog->setFileMode(QFileDialog::AnyFile);
  for (QFileDialog* d : {OpenDialog, SaveDialog})
    // The commands ask about replacing a file themselves, in the program's own words.
    d->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);

  RpPreview1 = new TRptPreview(this);
  RpPreview1->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(BuildUpperBar());
  layout->addWidget(RpPreview1, 1);
  layout->addWidget(BuildLowerBar());
  BuildMenu();

  // The window sees keys before its controls, and the wheel over the pages.
  for (QWidget* w : std::initializer_list<QWidget*>{RpPreview1, RpPreview1->viewport(), spinPg,
                                                    cmbPrinter, tkbZoom})
    w->installEventFilter(this);
}

QWidget* TfrmZRPrintPreview::BuildUpperBar() {
  ctrbarMain = new QWidget(this);
  ctrbarMain->setObjectName(QStringLiteral("ctrbarMain"));
  ctrbarMain->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* row = new QHBoxLayout(ctrbarMain);
  row->setContentsMargins(0, 0, 0, 0);

  tlbPadrao = new QToolBar(ctrbarMain);
  tlbPadrao->setObjectName(QStringLiteral("tlbPadrao"));
  tlbPadrao->addWidget(tlbtnOpen);
  tlbPadrao->addWidget(tlbtnSave);
  tlbPadrao->addSeparator();
  tlbPadrao->addWidget(tlbEmail);
  tlbPadrao->addSeparator();
  for (QToolButton* b : {tbImprimir, tbfastprint, tbdirectprint, tlbtnConfigImpressora})
    tlbPadrao->addWidget(b);

  tlbModoTexto = new QToolBar(ctrbarMain);
  tlbModoTexto->setObjectName(QStringLiteral("tlbModoTexto"));
  cmbPrinter = new QComboBox(tlbModoTexto);
  cmbPrinter->setObjectName(QStringLiteral("cmbPrinter"));
  cmbPrinter->setFixedWidth(255);
  cmbPrinter->setFont(QFont(QStringLiteral("Courier New"), 8));
  cmbPrinter->setToolTip(QStringLiteral("Impressoras"));
  tlbModoTexto->addWidget(cmbPrinter);
  connect(cmbPrinter, &QComboBox::currentIndexChanged, this, &TfrmZRPrintPreview::cmbPrinterChange);

  tlbNavigator = new QToolBar(ctrbarMain);
  tlbNavigator->setObjectName(QStringLiteral("tlbNavigator"));
  for (QToolButton* b : {tlbFirst, tlbPrior, tlbNext, tlbLast}) tlbNavigator->addWidget(b);
  tlbNavigator->addSeparator();
  tlbNavigator->addWidget(tlbZoomToFit);
  tlbNavigator->addWidget(tlbZoomToWidth);
  tlbNavigator->addSeparator();
  tlbNavigator->addWidget(ToolButton2);

  row->addWidget(tlbPadrao);
  row->addWidget(tlbModoTexto);
  row->addWidget(tlbNavigator);
  row->addStretch();
  return ctrbarMain;
}

QWidget* TfrmZRPrintPreview::BuildLowerBar() {
  ControlBar1 = new QWidget(this);
  ControlBar1->setObjectName(QStringLiteral("ControlBar1"));
  auto* row = new QHBoxLayout(ControlBar1);
  row->setContentsMargins(0, 0, 0, 0);
  tlbZoom = new QToolBar(ControlBar1);
  tlbZoom->setObjectName(QStringLiteral("tlbZoom"));
  for (QToolButton* b : {tlbExpTxt, tlbExpHtm, tlbExpCsv, tlbExpXLS, tlbExpDOC, tlbExpPDF})
    tlbZoom->addWidget(b);
  tlbZoom->addSeparator();
  tlbZoom->addWidget(new QLabel(QStringLiteral("Zoom:"), tlbZoom));
  tkbZoom = new QSlider(Qt::Horizontal, tlbZoom);
  tkbZoom->setObjectName(QStringLiteral("tkbZoom"));
  tkbZoom->setRange(TPreviewPosition::kMinZoom, TPreviewPosition::kMaxZoom);
  tkbZoom->setTickInterval(10);
  tkbZoom->setTickPosition(QSlider::TicksBelow);
  tkbZoom->setValue(100);
  tkbZoom->setFixedWidth(150);
  tlbZoom->addWidget(tkbZoom);
  lblZoom = new QLabel(QStringLiteral("100%"), tlbZoom);
  lblZoom->setObjectName(QStringLiteral("lblZoom"));
  lblZoom->setMinimumWidth(40);
  tlbZoom->addWidget(lblZoom);
  tlbZoom->addWidget(new QLabel(QStringLiteral("Pg. Nº.:     "), tlbZoom));
  spinPg = new QSpinBox(tlbZoom);
  spinPg->setObjectName(QStringLiteral("spinPg"));
  QFont bold = spinPg->font();
  bold.setBold(true);
  spinPg->setFont(bold);
  spinPg->setRange(1, 1);
  spinPg->setValue(1);
  tlbZoom->addWidget(spinPg);
  lbPagina = new QLabel(tlbZoom);
  lbPagina->setObjectName(QStringLiteral("lbPagina"));
  lbPagina->setMinimumWidth(110);
  tlbZoom->addWidget(lbPagina);
  progresso = new QLabel(tlbZoom);
  progresso->setObjectName(QStringLiteral("progresso"));
  progresso->setMinimumWidth(40);
  tlbZoom->addWidget(progresso);
  Estado = new QLabel(QStringLiteral("Montando..."), tlbZoom);
  Estado->setObjectName(QStringLiteral("Estado"));
  Estado->setStyleSheet(QStringLiteral("font-weight: bold; color: red;"));
  tlbZoom->addWidget(Estado);
  row->addWidget(tlbZoom);

  connect(tkbZoom, &QSlider::valueChanged, this, &TfrmZRPrintPreview::tkbZoomChange);
  connect(spinPg, &QSpinBox::valueChanged, this, &TfrmZRPrintPreview::spinPgChange);
  connect(spinPg, &QSpinBox::editingFinished, this, &TfrmZRPrintPreview::spinPgChange);
  return ControlBar1;
}

void TfrmZRPrintPreview::BuildMenu() {
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  PopupMenu1->addAction(mnuAbrirRel);
  PopupMenu1->addAction(mnuSalvarRel);
  PopupMenu1->addSeparator();
  PopupMenu1->addAction(mnuEnviarEMail);
  PopupMenu1->addSeparator();
  for (QAction* a : {mnuImprimir, mnuimpressaoRapida, mnuimpressaodireta, mnuConfigura})
    PopupMenu1->addAction(a);
  PopupMenu1->addSeparator();
  mnuExportar = PopupMenu1->addMenu(QStringLiteral("Exportar para"));
  mnuExportar->setObjectName(QStringLiteral("mnuExportar"));
  mnuExportar->menuAction()->setStatusTip(QStringLiteral("Exporta relatório"));
  for (QAction* a :
       {mnuExportaTxt, mnuExportaHtml, mnuExportaCsv, mnuExportaXLS, mnuExportaDOC, mnuExportaPDF})
    mnuExportar->addAction(a);
  PopupMenu1->addSeparator();
  for (QAction* a : {mnuPrimeiraPag, mnuAnteriorPag, mnuProximaPag, mnuUltimaPag})
    PopupMenu1->addAction(a);
  PopupMenu1->addSeparator();
  PopupMenu1->addAction(mnuZoom);
  PopupMenu1->addAction(mnuZommTamPag);
  PopupMenu1->addSeparator();
  PopupMenu1->addAction(mnuSair);
  auto popup = [this](QWidget* on) {
    connect(on, &QWidget::customContextMenuRequested, this,
            [this, on](const QPoint& p) { PopupMenu1->popup(on->mapToGlobal(p)); });
  };
  popup(RpPreview1);
  popup(ctrbarMain);
}

// --- published operations ----------------------------------------------------------------

void TfrmZRPrintPreview::CarregaImpressoras() {
  {
    const QSignalBlocker block(cmbPrinter);
    cmbPrinter->clear();
    for (const QString& name : NomesImpressoras) cmbPrinter->addItem(name.toUpper());
    int selected = DefaultPrinterIndex();
    if (selected < 0 || selected >= cmbPrinter->count()) selected = cmbPrinter->count() ? 0 : -1;
    cmbPrinter->setCurrentIndex(selected);
    printerIndex_ = selected;
  }
  const QFontMetrics metrics(cmbPrinter->font());
  int width = 0;
  for (int i = 0; i < cmbPrinter->count(); ++i) {
    const int w = metrics.horizontalAdvance(cmbPrinter->itemText(i));
    if (w > width) width = w + 30;
  }
  cmbPrinter->view()->setMinimumWidth(width);
  SetQuickAndDirect(false, false);
}

int TfrmZRPrintPreview::PaperCode() const {
  if (report_) return static_cast<int>(report_->Page.Paper);
  if (pageSet_) return static_cast<int>(pageSet_->Setup.Paper);
  return -1;
}

void TfrmZRPrintPreview::UpdateFormatoPagina() {
  const int code = PaperCode();
  lbPagina->setText(code < 0 ? QString() : PaperLabel(code));
}

QList<QAction*> TfrmZRPrintPreview::CommandGroup() const {
  return {mnuAbrirRel,    mnuSalvarRel,  mnuEnviarEMail, mnuImprimir,   mnuConfigura, mnuExportaTxt,
          mnuExportaHtml, mnuExportaCsv, mnuExportaXLS,  mnuExportaDOC, mnuExportaPDF};
}

void TfrmZRPrintPreview::SetQuickAndDirect(bool quick, bool direct) {
  mnuimpressaoRapida->setEnabled(quick);
  mnuimpressaodireta->setEnabled(direct);
}

void TfrmZRPrintPreview::DisableFunctions() {
  for (QAction* a : CommandGroup()) a->setEnabled(false);
  cmbPrinter->setEnabled(false);
  SetQuickAndDirect(false, false);
  ProcessMessages();
}

void TfrmZRPrintPreview::EnableFunctions() {
  for (QAction* a : CommandGroup()) a->setEnabled(true);
  cmbPrinter->setEnabled(true);
  if (pageSet_ && report_) SelecionaOpcoesImpressao();
  ProcessMessages();
}

void TfrmZRPrintPreview::SelecionaOpcoesImpressao() {
  if (!report_) {
    SetQuickAndDirect(false, false);
    return;
  }
  const int index = cmbPrinter->currentIndex();
  const bool direct = index >= 0 && SuitsDirectMode(TfrmZRPrintdlg::CapsOf(index));
  const QString entry =
      index >= 0 && index < FontesImpressoras.size() ? FontesImpressoras.at(index) : QString();
  SetQuickAndDirect(QuickPrintOffered(entry, Condensado), direct);
}

void TfrmZRPrintPreview::NoReport() {
  MessageDlg(QStringLiteral("Não existe relatório aberto."), kAtencao, mtWarning, mbOK);
}

void TfrmZRPrintPreview::NavegaPagina(int tag) {
  ProcessMessages();
  if (!RpPreview1->PageSet() || RpPreview1->PageSet()->PageCount() == 0) {
    NoReport();
    return;
  }
  RpPreview1->Navigate(tag);
  const QSignalBlocker block(spinPg);
  spinPg->setRange(1, RpPreview1->PageSet()->PageCount());
  spinPg->setValue(RpPreview1->PageNumber());
}

// --- page events -------------------------------------------------------------------------

void TfrmZRPrintPreview::showEvent(QShowEvent* event) {
  firstPage_ = true;
  QWidget::showEvent(event);
}

void TfrmZRPrintPreview::RpPreview1PageAvailable(int pageNumber) {
  RpPreview1->PagesChanged();
  if (firstPage_) {
    RpPreview1->ZoomToWidth();
    {
      const QSignalBlocker block(tkbZoom);
      tkbZoom->setValue(RpPreview1->Zoom());
    }
    lblZoom->setText(QStringLiteral("%1%").arg(RpPreview1->Zoom()));
    progresso->setText(QStringLiteral("0%"));
    DisableFunctions();
    firstPage_ = false;
  }
  setWindowTitle(PreviewCaption(pageSet_ ? pageSet_->Title : QString(), pageNumber));
  if (pageSet_ && pageSet_->Finished()) {
    if (closing_) return;
    Estado->setText(QStringLiteral("Terminado"));
    Estado->setStyleSheet(QStringLiteral("font-weight: bold; color: green;"));
    progresso->setText(QStringLiteral("100%"));
    EnableFunctions();
    cmbPrinterChange();
  } else if (report_ && report_->Running()) {
    Estado->setText(QStringLiteral("Montando..."));
    Estado->setStyleSheet(QStringLiteral("font-weight: bold; color: red;"));
  } else {
    Estado->setText(QStringLiteral("Pronto"));
    Estado->setStyleSheet(QStringLiteral("font-weight: bold; color: black;"));
  }
}

void TfrmZRPrintPreview::RpPreview1ProgressUpdate(int percent) {
  progresso->setText(ProgressText(percent, progresso->text()));
}

// --- printer -----------------------------------------------------------------------------

void TfrmZRPrintPreview::cmbPrinterChange() {
  ProcessMessages();
  const int index = cmbPrinter->currentIndex();
  if (RpPreview1->PageSet() && index >= 0 && index < NomesImpressoras.size()) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(NomesImpressoras.at(index));
    const int code = info.isNull() ? 0 : PaperCodeOfPageSizeId(info.defaultPageSize().id());
    // A paper outside the list (custom sizes) leaves the pages' paper as it is.
    if (PaperItemOfCode(code) >= 0) {
      if (report_) {
        if (!report_->Running()) report_->Page.Paper = TPaperSize(code);
      } else if (pageSet_) {
        pageSet_->Setup.Paper = TPaperSize(code);
      }
    }
  }
  printerIndex_ = index;
  UpdateFormatoPagina();
  SelecionaOpcoesImpressao();
}

// --- page field and zoom -----------------------------------------------------------------

void TfrmZRPrintPreview::spinPgEnter() {
  if (!RpPreview1->PageSet() || RpPreview1->PageSet()->PageCount() == 0) {
    NoReport();
    return;
  }
  const QSignalBlocker block(spinPg);
  spinPg->setRange(1, RpPreview1->PageSet()->PageCount());
}

void TfrmZRPrintPreview::spinPgChange() {
  if (!RpPreview1->PageSet()) return;
  RpPreview1->SetPageNumber(spinPg->value());
  const QSignalBlocker block(spinPg);
  spinPg->setValue(RpPreview1->PageNumber());
}

void TfrmZRPrintPreview::mnuZoomClick() {
  Ajusta(&TRptPreview::ZoomToFit);
}

void TfrmZRPrintPreview::mnuZommTamPagClick() {
  Ajusta(&TRptPreview::ZoomToWidth);
}

void TfrmZRPrintPreview::Ajusta(void (TRptPreview::*zoom)()) {
  (RpPreview1->*zoom)();
  const QSignalBlocker block(tkbZoom);
  tkbZoom->setValue(RpPreview1->Zoom());
  lblZoom->setText(QStringLiteral("%1%").arg(tkbZoom->value()));
}

void TfrmZRPrintPreview::tkbZoomChange() {
  lblZoom->setText(QStringLiteral("%1%").arg(tkbZoom->value()));
  RpPreview1->SetZoom(tkbZoom->value());
}

// --- files -------------------------------------------------------------------------------

QString TfrmZRPrintPreview::ChooseFile(QFileDialog* dialog, const QString& filter,
                                       const QString& title, const QString& fileName) {
  dialog->setWindowTitle(title);
  dialog->setNameFilters(DialogNameFilters(filter));
  if (!fileName.isEmpty()) {
    dialog->selectFile(fileName);
  } else if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
    // The dialog is kept between commands: a name chosen before would stay in the field, and
    // what the user types would be added to it.
    name->clear();
  }
  if (ExecDialog(*dialog) != QDialog::Accepted) return QString();
  const QStringList chosen = dialog->selectedFiles();
  return chosen.isEmpty() ? QString() : chosen.first();
}

void TfrmZRPrintPreview::mnuAbrirRelClick() {
  ProcessMessages();
  const QString name = ChooseFile(OpenDialog, kReportFilter,
                                  QStringLiteral("Selecione o arquivo a ser aberto"), QString());
  if (name.isEmpty()) return;
  struct stat st {};
  if (!platform::os::StatInTree(name, st) || !S_ISREG(st.st_mode)) {
    MessageDlg(QStringLiteral("Nome de relatório incorreto ou inexistente!"), kAtencao,
               mtInformation, mbOK);
    return;
  }
  DisableFunctions();
  // Loaded apart: a damaged file leaves the pages shown as they were.
  auto loaded = std::make_unique<TPageSet>();
  try {
    loaded->LoadFromFile(name);
  } catch (const ERptFileError& e) {
    MessageDlg(e.Message(), kAtencao, mtWarning, mbOK);
    EnableFunctions();
    return;
  }
  report_ = nullptr;  // the window works on the file's pages from now on
  loaded_ = std::move(loaded);
  pageSet_ = loaded_.get();
  RpPreview1->SetPageSet(pageSet_);
  RpPreview1->SetPageNumber(1);
  {
    const QSignalBlocker block(spinPg);
    spinPg->setRange(1, std::max(1, pageSet_->PageCount()));
    spinPg->setValue(RpPreview1->PageNumber());
  }
  setWindowTitle(SavedReportCaption(name, pageSet_->PageCount()));
  EnableFunctions();
  cmbPrinterChange();
}

void TfrmZRPrintPreview::mnuSalvarRelClick() {
  ProcessMessages();
  if (!RpPreview1->PageSet()) {
    NoReport();
    return;
  }
  const QString name =
      ChooseFile(SaveDialog, kReportFilter, kSaveTitle, QStringLiteral("Relatorio.rpag"));
  if (name.isEmpty()) return;
  if (platform::os::ExistsInTree(name) &&
      MessageDlg(QStringLiteral("Já existe um relatório com este nome, desej substitui-lo?"),
                 kAtencao, mtInformation, mbYesNo) != mrYes)
    return;
  // The file is replaced only once the new one is complete: a failed write keeps the old.
  try {
    RpPreview1->PageSet()->SaveToFile(name);
  } catch (const ERptFileError& e) {
    MessageDlg(e.Message(), kAtencao, mtWarning, mbOK);
  }
}

// --- e-mail ------------------------------------------------------------------------------

void TfrmZRPrintPreview::mnuEnviarEMailClick() {
  ProcessMessages();
  if (!EmailComposer) {
    MessageDlg(QStringLiteral("O envio de relatórios por e-mail não está disponível nesta versão."),
               kAtencao, mtInformation, mbOK);
    return;
  }
  if (!RpPreview1->PageSet()) return;
  QString temporary;
  try {
    QString attachment = anexo_;
    if (attachment.isEmpty()) {
      temporary = WriteEmailAttachment(*RpPreview1->PageSet());
      attachment = temporary;
    }
    if (!attachment.isEmpty()) EmailComposer(this, attachment);
  } catch (...) {
    // The command ends silently; the attachment is cleaned up below.
  }
  anexo_.clear();
  if (!temporary.isEmpty()) QFile::remove(temporary);
}

// --- printing ----------------------------------------------------------------------------

void TfrmZRPrintPreview::mnuImprimirClick() {
  Imprime(pmNormal, true);
}

// The quick and direct modes say nothing when there are no pages.
void TfrmZRPrintPreview::mnuimpressaoRapidaClick() {
  Imprime(pmQuick, false);
}

void TfrmZRPrintPreview::mnuimpressaodiretaClick() {
  Imprime(pmDirect, false);
}

void TfrmZRPrintPreview::Imprime(int mode, bool tellIfNone) {
  DisableFunctions();
  ProcessMessages();
  printing_ = true;
  if (RpPreview1->PageSet())
    PrintAtOnce(mode);
  else if (tellIfNone)
    NoReport();
  printing_ = false;
  EnableFunctions();
}

void TfrmZRPrintPreview::PrintAtOnce(int mode) {
  // The dialog prints while it is made, tells the user of failures, and is never shown.
  TfrmZRPrintdlg dialog(this, &FontesImpressoras, &NomesImpressoras, true, Condensado, mode,
                        PaperCode(), cmbPrinter->currentIndex(), 1, true, nullptr,
                        RpPreview1->PageSet());
  if (dialog.Printed()) PaginasSairam(int(TReportOutput::Printer));
}

// The report's own pages left the program: its layout may record it (a book's sheet counter).
void TfrmZRPrintPreview::PaginasSairam(int saida) {
  if (report_ && report_->AfterOutput)
    report_->AfterOutput(*report_, static_cast<TReportOutput>(saida));
}

void TfrmZRPrintPreview::mnuConfiguraClick() {
  ProcessMessages();
  if (!RpPreview1->PageSet()) {
    NoReport();
    return;
  }
  TfrmZRPrintdlg dialog(this, &FontesImpressoras, &NomesImpressoras, true, Condensado, pmNormal,
                        PaperCode(), cmbPrinter->currentIndex(), 1, false, nullptr,
                        RpPreview1->PageSet());
  if (ExecDialog(dialog) != TfrmZRPrintdlg::mrImprimir) return;
  if (dialog.Printed()) PaginasSairam(int(TReportOutput::Printer));
  {
    const QSignalBlocker block(cmbPrinter);
    cmbPrinter->setCurrentIndex(dialog.PrinterIndex());
  }
  printerIndex_ = cmbPrinter->currentIndex();
  UpdateFormatoPagina();
  SelecionaOpcoesImpressao();
}

// --- exports -----------------------------------------------------------------------------

void TfrmZRPrintPreview::Exporta(TPreviewExport kind) {
  DisableFunctions();
  ProcessMessages();
  exporting_ = true;
  const TPreviewExportFormat& format = PreviewExportFormat(kind);
  try {
    if (!RpPreview1->PageSet()) throw ENoReport();
    const QString chosen =
        ChooseFile(SaveDialog, format.DialogFilter, kSaveTitle, format.DefaultName);
    if (!chosen.isEmpty()) {
      const QString name = ExportFileName(chosen, format.Extension);
      bool go = true;
      if (platform::os::ExistsInTree(name)) {
        // the old file is replaced only once the new one is written whole
        go =
            MessageDlg(QStringLiteral("Já existe um relatório com este nome, deseja substitui-lo?"),
                       kAtencao, mtInformation, mbYesNo) == mrYes;
      }
      if (go) {
        QString why, detail, firstLine;
        switch (RunPreviewExport(*RpPreview1->PageSet(), kind, name, &why, &detail, &firstLine)) {
          case TPreviewExportResult::Written:
            PaginasSairam(int(TReportOutput::Export));
            if (kind == TPreviewExport::Html) anexo_ = name;
            platform::os::OpenDocument(name);
            break;
          case TPreviewExportResult::NotCreated:
            if (!detail.isEmpty() && ExportFailureLog())
              ExportFailureLog()(QStringLiteral("Exportação de \"%1\": %2").arg(name, detail));
            MessageDlg(firstLine + (why.isEmpty() ? QString() : QStringLiteral("\r\r") + why),
                       kAtencao, mtWarning, mbOK);
            break;
          case TPreviewExportResult::NoFilter:
            MessageDlg(QStringLiteral("A exportação para %1 não está disponível nesta versão.")
                           .arg(format.Extension.mid(1).toUpper()),
                       kAtencao, mtInformation, mbOK);
            break;
        }
      }
    }
  } catch (const std::exception&) {
    NoReport();
  }
  exporting_ = false;
  EnableFunctions();
}

// --- keys, wheel and closing ---------------------------------------------------------------

bool TfrmZRPrintPreview::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  if (modifiers & Qt::AltModifier) {
    QScrollBar* bar = nullptr;
    int sign = 1;
    switch (key) {
      case Qt::Key_Left:
        bar = RpPreview1->horizontalScrollBar(), sign = -1;
        break;
      case Qt::Key_Right:
        bar = RpPreview1->horizontalScrollBar();
        break;
      case Qt::Key_Up:
        bar = RpPreview1->verticalScrollBar(), sign = -1;
        break;
      case Qt::Key_Down:
        bar = RpPreview1->verticalScrollBar();
        break;
      default:
        return false;
    }
    bar->setValue(bar->value() + sign * ((bar->maximum() - bar->minimum()) / 10));
    return true;
  }
  switch (key) {
    case Qt::Key_Escape:
      mnuSair->trigger();
      return true;
    case Qt::Key_PageUp:
      mnuAnteriorPag->trigger();
      return true;
    case Qt::Key_PageDown:
      mnuProximaPag->trigger();
      return true;
    case Qt::Key_End:
      mnuUltimaPag->trigger();
      return true;
    case Qt::Key_Home:
      mnuPrimeiraPag->trigger();
      return true;
    default:
      return false;
  }
}

void TfrmZRPrintPreview::FormMouseWheel(int delta, Qt::KeyboardModifiers modifiers) {
  if (modifiers & Qt::ControlModifier) {
    (delta > 0 ? mnuAnteriorPag : mnuProximaPag)->trigger();
    return;
  }
  QScrollBar* bar = RpPreview1->verticalScrollBar();
  bar->setValue(bar->value() - delta);
}

void TfrmZRPrintPreview::keyPressEvent(QKeyEvent* event) {
  if (!FormKeyDown(event->key(), event->modifiers())) QWidget::keyPressEvent(event);
}

bool TfrmZRPrintPreview::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      if (FormKeyDown(key->key(), key->modifiers())) return true;
      // A key typed in the page field acts on the page it holds before the key lands.
      if (watched == spinPg) spinPgChange();
      break;
    }
    case QEvent::FocusIn:
      if (watched == spinPg) spinPgEnter();
      break;
    case QEvent::Wheel:
      if (watched == RpPreview1->viewport()) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        FormMouseWheel(wheel->angleDelta().y(), wheel->modifiers());
        return true;
      }
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

void TfrmZRPrintPreview::mnuSairClick() {
  close();
}

bool TfrmZRPrintPreview::CanClose() {
  // Printing and exporting read the pages under the window's handlers.
  if (printing_ || exporting_) return false;
  closing_ = true;
  DisableFunctions();
  // A build still running is asked to stop at its next page. Nothing waits for it here:
  // the build runs further down this same stack, and the caller that runs it frees the
  // window only after the run has returned, so the pages outlive every use by the window.
  if (report_ && report_->Running()) report_->Cancel();
  return true;
}

void TfrmZRPrintPreview::closeEvent(QCloseEvent* event) {
  if (!CanClose()) {
    event->ignore();
    return;
  }
  event->accept();
  if (!ended_) {
    ended_ = true;
    emit PreviewEnded();
  }
}
