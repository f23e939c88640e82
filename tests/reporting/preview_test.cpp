#include "reporting/preview.h"

#include "platform/os/shell.h"
#include "platform/report/exportfilter.h"
#include "platform/report/pageset.h"
#include "platform/report/report.h"
#include "platform/ui/scoped_responder.h"
#include "report_fixture.h"
#include "reporting/directprint.h"
#include "reporting/exportsettings.h"
#include "reporting/filterlibrary.h"
#include "reporting/funcexport.h"
#include "reporting/previewcontrol.h"
#include "reporting/previewlogic.h"
#include "reporting/printdlg.h"
#include "reporting/printmodes.h"
#include "textfilter_fixture.h"
#include "uikit/modalminimiser.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWheelEvent>
#include <csignal>

using namespace platform::ui;

namespace {

// Answers the next file dialog with name and checks its title.
std::function<int(QDialog&)> Choose(const QString& name, const QString& title) {
  return [name, title](QDialog& d) {
    auto* files = qobject_cast<QFileDialog*>(&d);
    EXPECT_NE(files, nullptr);
    if (!files) return int(QDialog::Rejected);
    EXPECT_EQ(files->windowTitle(), title);
    files->selectFile(name);
    return int(QDialog::Accepted);
  };
}

const QString kSaveTitle = QStringLiteral("Selecione o diretório e o nome do arquivo");

// Stands for the HTML filter where it is not built in.
class HtmlStub : public TExportFilter {
 public:
  explicit HtmlStub(const QString& name) : file_(name) {}
  QString FilterName() const override { return QStringLiteral("html de teste"); }
  void Start(const TPageSet&) override { file_.open(QIODevice::WriteOnly); }
  void NewPage(const TPage&) override {}
  void TextOut(const TPageItem& item) override { file_.write(item.Text.toUtf8() + "<br>"); }
  void EndPage(const TPage&) override {}
  void Finish() override { file_.close(); }

 private:
  QFile file_;
};

// A preview on the fixture's report, as the provider opens it: a dot-matrix printer with
// both device fonts and a colour laser without any.
class PreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TfrmZRPrintdlg::CapsOf = [](int index) {
      return index == 0 ? TPrinterCaps{2, true} : TPrinterCaps{1 << 24, false};
    };
    TfrmZRPrintdlg::PrintToFile = dir.filePath(QStringLiteral("saida.prn"));
    TfrmZRPrintdlg::TempFolder = dir.path();
    platform::os::SetUrlOpener([this](const QUrl& url) {
      opened << url.toLocalFile();
      return true;
    });
    fixture.ds->AppendRecord(
        {QStringLiteral("03"), QStringLiteral("1110001"), QStringLiteral("Saldo de março"), 10.0});
    set = &fixture.r.Prepare();
    ASSERT_GE(set->PageCount(), 3);
    w = std::make_unique<TfrmZRPrintPreview>(nullptr, set, &fixture.r);
    w->NomesImpressoras = {QStringLiteral("Matricial"), QStringLiteral("Laser Cores")};
    w->FontesImpressoras = {
        FontTableEntry(0, QStringLiteral("Draft 12cpi"), QStringLiteral("Draft 17cpi")),
        FontTableEntry(1, QString(), QString())};
    w->CarregaImpressoras();
    w->cmbPrinter->setCurrentIndex(0);
    w->resize(900, 700);
    w->show();
    w->RpPreview1PageAvailable(set->PageCount());
  }
  void TearDown() override {
    w.reset();
    TfrmZRPrintdlg::CapsOf = PrinterCaps;
    TfrmZRPrintdlg::PrintToFile.clear();
    TfrmZRPrintdlg::TempFolder.clear();
    TfrmZRPrintPreview::EmailComposer = nullptr;
    platform::os::SetUrlOpener(nullptr);
  }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, QWidget* to = nullptr) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(to ? to : w.get(), &press);
  }
  QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

  QTemporaryDir dir;
  TextSettingsGuard textGuard;
  FixtureReport fixture;
  TPageSet* set = nullptr;
  std::unique_ptr<TfrmZRPrintPreview> w;
  QStringList opened;
};

TEST_F(PreviewTest, OpensOnTheFinishedReport) {
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Diário - %1 páginas").arg(set->PageCount()));
  EXPECT_EQ(w->Estado->text(), QStringLiteral("Terminado"));
  EXPECT_EQ(w->progresso->text(), QStringLiteral("100%"));
  EXPECT_EQ(w->lbPagina->text(), QStringLiteral("Custom"));  // the fixture's own paper
  EXPECT_EQ(w->cmbPrinter->itemText(0), QStringLiteral("MATRICIAL"));
  for (QAction* a : {w->mnuAbrirRel, w->mnuSalvarRel, w->mnuEnviarEMail, w->mnuImprimir,
                     w->mnuConfigura, w->mnuExportaTxt, w->mnuExportaPDF})
    EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
  EXPECT_TRUE(w->tlbtnSave->isEnabled());  // tool buttons follow their items
  EXPECT_EQ(w->tlbtnSave->text(), QStringLiteral("Salvar Relatório"));
  EXPECT_EQ(w->mnuProximaPag->toolTip(), QStringLiteral("Avança uma página"));
  EXPECT_EQ(w->RpPreview1->PageNumber(), 1);
  EXPECT_EQ(w->lblZoom->text(), QStringLiteral("%1%").arg(w->tkbZoom->value()));

  // Quick and direct printing as the selected printer offers them.
  EXPECT_TRUE(w->mnuimpressaoRapida->isEnabled());
  EXPECT_TRUE(w->mnuimpressaodireta->isEnabled());
  w->cmbPrinter->setCurrentIndex(1);
  EXPECT_FALSE(w->mnuimpressaoRapida->isEnabled());
  EXPECT_FALSE(w->mnuimpressaodireta->isEnabled());
  EXPECT_EQ(w->PrinterIndex(), 1);

  w->DisableFunctions();
  EXPECT_FALSE(w->mnuExportaCsv->isEnabled());
  EXPECT_FALSE(w->cmbPrinter->isEnabled());
  EXPECT_TRUE(w->mnuProximaPag->isEnabled());  // navigation, zoom and exit stay on
  EXPECT_TRUE(w->mnuZoom->isEnabled());
  EXPECT_TRUE(w->mnuSair->isEnabled());
}

TEST_F(PreviewTest, CaptionOfOnePageAndOfAReportWithoutTitle) {
  TPageSet one;
  one.AddPage().Number = 1;
  one.SetFinished(true);
  TfrmZRPrintPreview single(nullptr, &one);
  // minimised, the modal dialog takes the program down with it
  EXPECT_NE(single.findChild<TModalMinimiser*>("ModalMinimiser1"), nullptr);
  single.RpPreview1PageAvailable(1);
  EXPECT_EQ(single.windowTitle(), QStringLiteral("Visualizando relatório - 1 página"));
  one.Title = QStringLiteral("Razão");
  single.RpPreview1PageAvailable(1);
  EXPECT_EQ(single.windowTitle(), QStringLiteral("Razão - 1 página"));
  // Without a report attached quick and direct printing stay off.
  EXPECT_FALSE(single.mnuimpressaoRapida->isEnabled());
  EXPECT_FALSE(single.mnuimpressaodireta->isEnabled());
}

// The report viewer opens on an empty report so that a saved one can be opened.
TEST_F(PreviewTest, EmptyReportOffersOpeningAndTellsThereIsNoReport) {
  TPageSet empty;
  empty.SetFinished(true);
  TfrmZRPrintPreview viewer(nullptr, &empty);
  viewer.RpPreview1PageAvailable(0);
  EXPECT_TRUE(viewer.mnuAbrirRel->isEnabled());
  EXPECT_EQ(viewer.RpPreview1->PageNumber(), 0);
  ScopedResponder answers;
  answers.Expect(mrOk)
      .WithText(QStringLiteral("Não existe relatório aberto."))
      .WithCaption(QStringLiteral("Atenção!"))
      .WithIcon(MsgIcon::Warning);
  viewer.mnuProximaPag->trigger();
}

TEST_F(PreviewTest, PagesThroughItemsKeysWheelAndPageField) {
  const int last = set->PageCount();
  const struct {
    QAction* item;
    int page;
  } moves[] = {{w->mnuProximaPag, 2},    {w->mnuProximaPag, 3},         {w->mnuUltimaPag, last},
               {w->mnuProximaPag, last}, {w->mnuAnteriorPag, last - 1}, {w->mnuPrimeiraPag, 1},
               {w->mnuAnteriorPag, 1}};
  for (const auto& m : moves) {
    m.item->trigger();
    EXPECT_EQ(w->RpPreview1->PageNumber(), m.page) << m.item->objectName().toStdString();
    EXPECT_EQ(w->spinPg->value(), m.page);
  }
  const QImage first = w->RpPreview1->PageImage();
  Key(Qt::Key_PageDown);
  EXPECT_EQ(w->RpPreview1->PageNumber(), 2);
  EXPECT_NE(w->RpPreview1->PageImage(), first);
  Key(Qt::Key_End, Qt::NoModifier, w->spinPg);  // the window sees keys first
  EXPECT_EQ(w->RpPreview1->PageNumber(), last);
  Key(Qt::Key_Home);
  EXPECT_EQ(w->RpPreview1->PageNumber(), 1);
  Key(Qt::Key_PageUp);
  EXPECT_EQ(w->RpPreview1->PageNumber(), 1);

  // Ctrl with the wheel towards the user: next page; away from the user: previous page.
  w->FormMouseWheel(-120, Qt::ControlModifier);
  EXPECT_EQ(w->RpPreview1->PageNumber(), 2);
  w->FormMouseWheel(120, Qt::ControlModifier);
  EXPECT_EQ(w->RpPreview1->PageNumber(), 1);

  // The page field goes where it is told, within the pages.
  w->spinPg->setValue(3);
  EXPECT_EQ(w->RpPreview1->PageNumber(), 3);
  w->spinPgEnter();
  EXPECT_EQ(w->spinPg->maximum(), last);
  w->spinPg->setValue(99);
  EXPECT_EQ(w->RpPreview1->PageNumber(), last);
  EXPECT_EQ(w->spinPg->value(), last);
}

TEST_F(PreviewTest, ZoomTrackBarFitsAndScrollKeys) {
  w->tkbZoom->setValue(50);
  EXPECT_EQ(w->lblZoom->text(), QStringLiteral("50%"));
  EXPECT_EQ(w->RpPreview1->Zoom(), 50);
  const int half = w->RpPreview1->PageImage().width();
  w->tkbZoom->setValue(100);
  EXPECT_NEAR(w->RpPreview1->PageImage().width(), 2 * half, 2);

  w->mnuZoom->trigger();  // the whole page in the window
  EXPECT_LE(w->RpPreview1->PageImage().height(), w->RpPreview1->viewport()->height());
  EXPECT_EQ(w->lblZoom->text(), QStringLiteral("%1%").arg(w->tkbZoom->value()));
  w->mnuZommTamPag->trigger();  // the page's width
  EXPECT_LE(w->RpPreview1->PageImage().width(), w->RpPreview1->viewport()->width());

  // A tall page: Alt+Down scrolls by a tenth of the range, the wheel by its delta.
  w->resize(500, 300);
  w->tkbZoom->setValue(150);
  QApplication::processEvents();
  QScrollBar* bar = w->RpPreview1->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 10);
  bar->setValue(0);
  Key(Qt::Key_Down, Qt::AltModifier);
  EXPECT_EQ(bar->value(), bar->maximum() / 10);
  Key(Qt::Key_Up, Qt::AltModifier);
  EXPECT_EQ(bar->value(), 0);
  w->FormMouseWheel(-5, Qt::NoModifier);
  EXPECT_EQ(bar->value(), 5);
  EXPECT_EQ(w->RpPreview1->PageNumber(), 1);
}

TEST_F(PreviewTest, SavesAndReopensTheReportFile) {
  const QString file = Path("diario");  // saved as typed, no extension added
  {
    ScopedResponder answers;
    answers.ExpectDialog(Choose(file, kSaveTitle));
    w->mnuSalvarRelClick();
  }
  ASSERT_TRUE(QFile::exists(file));
  const QByteArray saved = ReadAll(file);

  // No to the replace question leaves the file alone; Yes replaces it.
  TPageSet other;
  other.AddPage().Number = 1;
  other.SaveToFile(Path("outro.rpag"));
  {
    ScopedResponder answers;
    answers.ExpectDialog(Choose(Path("outro.rpag"), kSaveTitle));
    answers.Expect(mrNo)
        .WithText(QStringLiteral("Já existe um relatório com este nome, desej substitui-lo?"))
        .WithCaption(QStringLiteral("Atenção!"));
    w->mnuSalvarRelClick();
  }
  EXPECT_NE(ReadAll(Path("outro.rpag")), saved);
  {
    ScopedResponder answers;
    answers.ExpectDialog(Choose(Path("outro.rpag"), kSaveTitle));
    answers.Expect(mrYes);
    w->mnuSalvarRelClick();
  }
  EXPECT_EQ(ReadAll(Path("outro.rpag")), saved);

  {
    ScopedResponder answers;
    answers.ExpectDialog(Choose(file, QStringLiteral("Selecione o arquivo a ser aberto")));
    w->mnuAbrirRelClick();
  }
  ASSERT_NE(w->PageSet(), set);
  EXPECT_EQ(w->Report(), nullptr);  // detached for good
  EXPECT_EQ(w->PageSet()->SaveToBytes(), set->SaveToBytes());
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Visualizando relatório gravado - %1 - %2 páginas")
                                  .arg(file)
                                  .arg(set->PageCount()));
  EXPECT_EQ(w->RpPreview1->PageNumber(), 1);
  w->mnuUltimaPag->trigger();
  EXPECT_EQ(w->RpPreview1->PageNumber(), set->PageCount());
  EXPECT_TRUE(w->mnuSalvarRel->isEnabled());
  EXPECT_FALSE(w->mnuimpressaoRapida->isEnabled());
  EXPECT_FALSE(w->mnuimpressaodireta->isEnabled());
  w->cmbPrinter->setCurrentIndex(1);
  w->cmbPrinter->setCurrentIndex(0);
  EXPECT_FALSE(w->mnuimpressaoRapida->isEnabled());
  EXPECT_FALSE(w->mnuimpressaodireta->isEnabled());
}

// A file that cannot be replaced is told as such; nothing is claimed written.
TEST_F(PreviewTest, FilesThatCannotBeReplacedAreTold) {
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("pasta.rpag")));
  {
    ScopedResponder answers;
    answers.ExpectDialog(Choose(Path("pasta.rpag"), kSaveTitle));
    answers.Expect(mrYes);
    answers.Expect(mrOk).WithTextContaining(QStringLiteral("Não foi possível gravar"));
    w->mnuSalvarRelClick();
  }
  EXPECT_TRUE(QFileInfo(Path("pasta.rpag")).isDir());
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("pasta.txt")));
  {
    ScopedResponder answers;
    answers.ExpectDialog(Choose(Path("pasta.txt"), kSaveTitle));
    answers.Expect(mrYes);
    answers.Expect(mrOk).WithTextContaining(
        QStringLiteral("O arquivo \"pasta.txt\" não pôde ser criado"));
    w->mnuExportaTxtClick();
  }
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("pasta.pdf")));
  {
    ScopedResponder answers;
    answers.ExpectDialog(Choose(Path("pasta.pdf"), kSaveTitle));
    answers.Expect(mrYes);
    answers.Expect(mrOk).WithText(
        QStringLiteral("Erro ao criar arquivo!\r\rO arquivo \"pasta.pdf\" não pôde ser criado. "
                       "Verifique se a pasta existe e se você pode gravar nela."));
    w->mnuExportaPDFClick();
  }
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_TRUE(w->mnuExportaTxt->isEnabled());
}

// The open dialog is the window's own, kept between commands: it comes back with no file
// name, not with the one chosen before, which the user's typing would have been added to.
TEST_F(PreviewTest, TheOpenDialogComesBackWithoutTheNameChosenBefore) {
  const QString aberto = QStringLiteral("Selecione o arquivo a ser aberto");
  {
    ScopedResponder answers;
    answers.ExpectDialog(Choose(Path("falta.rpag"), aberto));
    answers.Expect(mrOk).WithText(QStringLiteral("Nome de relatório incorreto ou inexistente!"));
    w->mnuAbrirRelClick();
  }
  ScopedResponder answers;
  answers.ExpectDialog([](QDialog& d) {
    auto* nome = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    EXPECT_NE(nome, nullptr);
    EXPECT_EQ(nome ? nome->text() : QStringLiteral("?"), QString());
    return int(QDialog::Rejected);
  });
  w->mnuAbrirRelClick();
}

TEST_F(PreviewTest, OpeningAMissingOrDamagedFileKeepsThePages) {
  {
    ScopedResponder answers;
    answers.ExpectDialog(
        Choose(Path("falta.rpag"), QStringLiteral("Selecione o arquivo a ser aberto")));
    answers.Expect(mrOk)
        .WithText(QStringLiteral("Nome de relatório incorreto ou inexistente!"))
        .WithIcon(MsgIcon::Information);
    w->mnuAbrirRelClick();
  }
  QFile bad(Path("ruim.rpag"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("nao e um relatorio");
  bad.close();
  {
    ScopedResponder answers;
    answers.ExpectDialog(
        Choose(bad.fileName(), QStringLiteral("Selecione o arquivo a ser aberto")));
    answers.Expect(mrOk).WithIcon(MsgIcon::Warning);
    w->mnuAbrirRelClick();
  }
  {
    ScopedResponder answers;  // cancelled: nothing happens
    answers.ExpectDialog([](QDialog&) { return int(QDialog::Rejected); });
    w->mnuAbrirRelClick();
  }
  EXPECT_EQ(w->PageSet(), set);
  EXPECT_EQ(w->Report(), &fixture.r);
  EXPECT_TRUE(w->mnuAbrirRel->isEnabled());
}

TEST_F(PreviewTest, ExportsThroughTheFileDialog) {
  {
    ScopedResponder answers;
    answers.ExpectDialog([&](QDialog& d) {
      auto& files = static_cast<QFileDialog&>(d);
      EXPECT_EQ(files.windowTitle(), kSaveTitle);
      EXPECT_EQ(files.nameFilters(), QStringList{QStringLiteral("Arquivo texto (*.txt)")});
      files.selectFile(Path("saida"));
      return int(QDialog::Accepted);
    });
    w->mnuExportaTxtClick();
  }
  const QString txt = Path("saida.txt");
  ASSERT_TRUE(QFile::exists(txt));
  EXPECT_TRUE(FromAnsi(ReadAll(txt)).contains(QStringLiteral("Fim do relatório")));
  EXPECT_EQ(opened, QStringList{QFileInfo(txt).absoluteFilePath()});
  EXPECT_FALSE(ExportSettings().Text().PageBreaks);
  EXPECT_TRUE(w->mnuExportaTxt->isEnabled());

  // No to the replace question writes nothing.
  QFile old(txt);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("antigo");
  old.close();
  {
    ScopedResponder answers;
    answers.ExpectDialog(Choose(Path("saida.txt"), kSaveTitle));
    answers.Expect(mrNo)
        .WithText(QStringLiteral("Já existe um relatório com este nome, deseja substitui-lo?"))
        .WithIcon(MsgIcon::Information);
    w->mnuExportaTxtClick();
  }
  EXPECT_EQ(ReadAll(txt), QByteArray("antigo"));
  {
    ScopedResponder answers;
    answers.ExpectDialog(Choose(Path("saida.txt"), kSaveTitle));
    answers.Expect(mrYes);
    w->mnuExportaTxtClick();
  }
  EXPECT_NE(ReadAll(txt), QByteArray("antigo"));
}

// What a Debian peer prints for a file; empty when the peer is missing.
QString PeerText(const QString& program, const QStringList& args) {
  if (!QFile::exists(program)) return QString();
  QProcess p;
  p.start(program, args);
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

TEST_F(PreviewTest, ExportsEveryFormatThroughItsFilter) {
  const struct {
    QAction* item;
    TPreviewExport kind;
    QByteArray start;  // what the file begins with
  } formats[] = {{w->mnuExportaTxt, TPreviewExport::Txt, QByteArray()},
                 {w->mnuExportaHtml, TPreviewExport::Html, QByteArray()},
                 {w->mnuExportaCsv, TPreviewExport::Csv, QByteArray()},
                 {w->mnuExportaXLS, TPreviewExport::Xls, QByteArray()},
                 {w->mnuExportaDOC, TPreviewExport::Doc, QByteArray("{\\rtf")},
                 {w->mnuExportaPDF, TPreviewExport::Pdf, QByteArray("%PDF")}};
  for (const auto& f : formats) {
    if (!FindPreviewFilter(f.kind)) {
      ADD_FAILURE() << "no filter for " << f.item->objectName().toStdString();
      continue;
    }
    {
      ScopedResponder answers;
      answers.ExpectDialog(Choose(Path("todos"), kSaveTitle));
      f.item->trigger();
    }
    const QString name = Path("todos") + PreviewExportFormat(f.kind).Extension;
    const QByteArray bytes = ReadAll(name);
    EXPECT_TRUE(bytes.startsWith(f.start)) << name.toStdString();
    EXPECT_FALSE(bytes.isEmpty()) << name.toStdString();
    EXPECT_EQ(opened.value(opened.size() - 1), QFileInfo(name).absoluteFilePath());
  }
  const QString fim = QStringLiteral("Fim do relat");
  EXPECT_TRUE(ReadAll(Path("todos.htm")).contains(fim.toUtf8()) ||
              FromAnsi(ReadAll(Path("todos.htm"))).contains(fim));
  EXPECT_TRUE(FromAnsi(ReadAll(Path("todos.csv"))).contains(fim) ||
              ReadAll(Path("todos.csv")).contains(fim.toUtf8()));
  const QString pdf = PeerText(QStringLiteral("/usr/bin/pdftotext"), {Path("todos.pdf"), "-"});
  if (QFile::exists("/usr/bin/pdftotext")) {
    EXPECT_TRUE(pdf.contains(fim)) << pdf.toStdString();
  }
  const QString xls = PeerText(
      QStringLiteral("/usr/bin/python3"),
      {QStringLiteral("-c"),
       QStringLiteral("import sys, xlrd\n"
                      "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                      "print('\\n'.join(str(c.value) for r in range(s.nrows) for c in s.row(r)))"),
       Path("todos.xls")});
  if (QFile::exists("/usr/bin/python3")) {
    EXPECT_TRUE(xls.contains(fim)) << xls.toStdString();
  }
  const QString rtf = PeerText(QStringLiteral("/usr/bin/unrtf"), {"--text", Path("todos.doc")});
  if (QFile::exists("/usr/bin/unrtf")) {
    EXPECT_TRUE(rtf.contains(fim)) << rtf.toStdString();
  }
}

// A format whose filter writes nothing, or that has no filter registered, is told.
TEST_F(PreviewTest, ExportsThatWriteNothingAreTold) {
  const QList<TExportFilterClass> saved = ExportFilterLibrary();
  while (const TExportFilterClass* c = FindPreviewFilter(TPreviewExport::Xls))
    UnregisterExportFilter(c->Name);
  {
    ScopedResponder answers;
    answers.ExpectDialog(Choose(Path("planilha"), kSaveTitle));
    answers.Expect(mrOk).WithText(
        QStringLiteral("A exportação para XLS não está disponível nesta versão."));
    w->mnuExportaXLSClick();
  }
  EXPECT_FALSE(QFile::exists(Path("planilha.xls")));
  EXPECT_TRUE(w->mnuExportaXLS->isEnabled());
  for (const TExportFilterClass& c : saved) RegisterExportFilter(c);
}

TEST_F(PreviewTest, EmailAttachesATemporaryTextOrTheLastHtmlExport) {
  {
    ScopedResponder answers;  // no composer in this build
    answers.Expect(mrOk).WithTextContaining(QStringLiteral("e-mail"));
    w->mnuEnviarEMailClick();
  }
  QTemporaryDir temp;
  const QByteArray tmpdir = qgetenv("TMPDIR");
  qputenv("TMPDIR", QFile::encodeName(temp.path()));
  QStringList attached;
  QByteArray content;
  TfrmZRPrintPreview::EmailComposer = [&](QWidget*, const QString& attachment) {
    attached << attachment;
    content = ReadAll(attachment);
  };
  w->mnuEnviarEMailClick();
  w->mnuEnviarEMailClick();
  ASSERT_EQ(attached.size(), 2);
  EXPECT_NE(attached[0], attached[1]);
  EXPECT_EQ(QFileInfo(attached[0]).absolutePath(), QDir::cleanPath(temp.path()));
  EXPECT_EQ(content, AsciiReportText(*set));
  EXPECT_FALSE(QFile::exists(attached[0]));  // removed once the composer is done
  EXPECT_FALSE(QFile::exists(attached[1]));

  // A failing composer still leaves no temporary file behind.
  TfrmZRPrintPreview::EmailComposer = [&](QWidget*, const QString& attachment) {
    attached << attachment;
    throw std::runtime_error("sem servidor");
  };
  w->mnuEnviarEMailClick();
  EXPECT_FALSE(QFile::exists(attached.last()));
  qputenv("TMPDIR", tmpdir);
}

TEST_F(PreviewTest, HtmlExportBecomesTheNextAttachment) {
  const QList<TExportFilterClass> saved = ExportFilterLibrary();
  if (!FindPreviewFilter(TPreviewExport::Html))
    RegisterExportFilter(
        {QStringLiteral("html de teste"), QStringLiteral("HTM"), QString(),
         [](const QString& name) { return std::unique_ptr<TExportFilter>(new HtmlStub(name)); }});
  {
    ScopedResponder answers;
    answers.ExpectDialog(Choose(Path("pagina"), kSaveTitle));
    w->mnuExportaHtmlClick();
  }
  const QString html = QFileInfo(Path("pagina.htm")).absoluteFilePath();
  ASSERT_TRUE(QFile::exists(html));
  EXPECT_EQ(QFileInfo(w->AttachmentName()).absoluteFilePath(), html);
  QStringList attached;
  TfrmZRPrintPreview::EmailComposer = [&](QWidget*, const QString& a) { attached << a; };
  w->mnuEnviarEMailClick();
  w->mnuEnviarEMailClick();
  ASSERT_EQ(attached.size(), 2);
  EXPECT_EQ(QFileInfo(attached[0]).absoluteFilePath(), html);
  EXPECT_TRUE(QFile::exists(html));  // the export is the user's file: kept
  EXPECT_TRUE(QFileInfo(attached[1]).fileName().startsWith(QStringLiteral("REL_")));
  EXPECT_TRUE(w->AttachmentName().isEmpty());
  for (const TExportFilterClass& c : ExportFilterLibrary()) UnregisterExportFilter(c.Name);
  for (const TExportFilterClass& c : saved) RegisterExportFilter(c);
}

TEST_F(PreviewTest, PrintsInTheThreeModes) {
  w->mnuImprimir->trigger();
  EXPECT_TRUE(ReadAll(TfrmZRPrintdlg::PrintToFile).startsWith("%PDF"));
  EXPECT_FALSE(w->Printing());
  EXPECT_TRUE(w->mnuImprimir->isEnabled());
  QFile::remove(TfrmZRPrintdlg::PrintToFile);

  w->mnuimpressaoRapida->trigger();
  EXPECT_TRUE(ReadAll(TfrmZRPrintdlg::PrintToFile).startsWith("%PDF"));
  QFile::remove(TfrmZRPrintdlg::PrintToFile);

  w->mnuimpressaodireta->trigger();
  EXPECT_TRUE(ReadAll(TfrmZRPrintdlg::PrintToFile).startsWith(DirectStartSequence()));
  EXPECT_TRUE(w->mnuimpressaodireta->isEnabled());
}

// A book's layout counts its sheets only when its pages leave the program: the preview tells
// the report after a print or a written export, never for a cancelled export.
TEST_F(PreviewTest, PrintsAndWrittenExportsAreToldToTheReport) {
  std::vector<TReportOutput> told;
  fixture.r.AfterOutput = [&](TReport&, TReportOutput o) { told.push_back(o); };
  w->mnuImprimir->trigger();
  ASSERT_EQ(told, std::vector<TReportOutput>{TReportOutput::Printer});
  {
    ScopedResponder answers;  // the file dialog cancelled
    answers.ExpectDialog([](QDialog&) { return int(QDialog::Rejected); });
    w->mnuExportaTxtClick();
  }
  EXPECT_EQ(told.size(), 1u);
  {
    ScopedResponder answers;
    answers.ExpectDialog(Choose(Path("livro.txt"), kSaveTitle));
    w->mnuExportaTxtClick();
  }
  EXPECT_EQ(told, (std::vector<TReportOutput>{TReportOutput::Printer, TReportOutput::Export}));
}

// The disk fills during an export from the preview (a child process whose files may not pass
// 64 bytes): the user is told the file was not written and why, the report that was there
// stays, nothing is opened or offered, the book's sheet counter is not told and the system's
// own words go to the error log.
TEST_F(PreviewTest, AFullDiskExportIsToldLeavesTheOldFileAndCountsNoSheets) {
  const QString alvo = Path("livro.txt");
  {
    QFile antigo(alvo);
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.write("o livro anterior");
  }
  const pid_t filho = ::fork();
  ASSERT_GE(filho, 0);
  if (filho == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limite{64, 64};
    if (::setrlimit(RLIMIT_FSIZE, &limite) != 0) ::_exit(10);
    int falhas = 0;
    std::vector<TReportOutput> contados;
    fixture.r.AfterOutput = [&](TReport&, TReportOutput o) { contados.push_back(o); };
    QString registrado;
    ExportFailureLog() = [&](const QString& d) { registrado = d; };
    {
      ScopedResponder answers([&](const QString& m) {
        ++falhas;
        fprintf(stderr, "%s\n", qPrintable(m));
      });
      answers.ExpectDialog(Choose(alvo, kSaveTitle));
      answers.Expect(mrYes).WithTextContaining(QStringLiteral("deseja substitui-lo"));
      answers.Expect(mrOk).WithTextContaining(QStringLiteral("não pôde ser gravado"));
      w->mnuExportaTxtClick();
      if (answers.Pending() != 0) ++falhas;
    }
    ExportFailureLog() = nullptr;
    if (falhas) ::_exit(11);
    if (!contados.empty()) ::_exit(12);
    if (!opened.isEmpty()) ::_exit(13);
    if (registrado.isEmpty()) ::_exit(14);
    if (!w->mnuExportaTxt->isEnabled()) ::_exit(15);
    ::_exit(0);
  }
  int estado = 0;
  ASSERT_EQ(::waitpid(filho, &estado, 0), filho);
  ASSERT_TRUE(WIFEXITED(estado)) << estado;
  EXPECT_EQ(WEXITSTATUS(estado), 0);
  EXPECT_EQ(ReadAll(alvo), QByteArray("o livro anterior"));
  EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("livro*")}, QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("livro.txt")});
}

TEST_F(PreviewTest, ConfigureTakesThePrinterTheDialogPrintedOn) {
  w->cmbPrinter->setCurrentIndex(0);
  {
    ScopedResponder answers;
    answers.ExpectDialog([](QDialog& d) {
      auto& dlg = static_cast<TfrmZRPrintdlg&>(d);
      EXPECT_FALSE(dlg.btnpreview->isVisibleTo(&dlg));
      dlg.cmbprinter->setCurrentIndex(1);
      dlg.cmbprinterChange();
      dlg.btnprintClick();
      EXPECT_EQ(dlg.PrinterIndex(), 1);
      return dlg.result();
    });
    w->mnuConfiguraClick();
  }
  EXPECT_EQ(w->cmbPrinter->currentIndex(), 1);
  EXPECT_FALSE(w->mnuimpressaodireta->isEnabled());
  EXPECT_TRUE(ReadAll(TfrmZRPrintdlg::PrintToFile).startsWith("%PDF"));
}

TEST_F(PreviewTest, CloseIsRefusedWhileExporting) {
  {
    ScopedResponder answers;
    answers.ExpectDialog([&](QDialog&) {
      w->close();
      EXPECT_TRUE(w->isVisible());
      return int(QDialog::Rejected);
    });
    w->mnuExportaCsvClick();
  }
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(w->close());
}

TEST_F(PreviewTest, EscClosesAndEndsThePreview) {
  bool ended = false;
  QObject::connect(w.get(), &TfrmZRPrintPreview::PreviewEnded, [&] { ended = true; });
  Key(Qt::Key_Escape);
  EXPECT_TRUE(ended);
  EXPECT_FALSE(w->isVisible());
}

}  // namespace
