#include "reporting/previewlogic.h"

#include "platform/report/exportfilter.h"
#include "platform/report/pageset.h"
#include "report_fixture.h"
#include "reporting/exportsettings.h"
#include "reporting/filterlibrary.h"
#include "reporting/funcexport.h"
#include "reporting/printmodes.h"
#include "textfilter_fixture.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <stdexcept>

namespace {

// Puts the filter library back as it was, whatever filters the test added or removed.
struct LibraryGuard {
  // The settings object registers the program's own filters when first asked: asked here, so
  // that they are among what is saved and put back, for the tests that run after this one.
  QList<TExportFilterClass> saved = (ExportSettings(), ExportFilterLibrary());
  ~LibraryGuard() {
    const QList<TExportFilterClass> now = ExportFilterLibrary();
    for (const TExportFilterClass& c : now) UnregisterExportFilter(c.Name);
    for (const TExportFilterClass& c : saved) RegisterExportFilter(c);
  }
  // Removes every filter that could serve kind.
  void RemoveFiltersOf(TPreviewExport kind) {
    while (const TExportFilterClass* c = FindPreviewFilter(kind)) UnregisterExportFilter(c->Name);
  }
};

// A filter that writes one line per page, nothing at all, or fails.
class FakeFilter : public TExportFilter {
 public:
  enum class How { Write, Nothing, Throw };
  FakeFilter(const QString& fileName, How how) : file_(fileName), how_(how) {}
  QString FilterName() const override { return QStringLiteral("fake"); }
  void Start(const TPageSet&) override {
    if (how_ == How::Throw) throw std::runtime_error("disco cheio");
    if (how_ == How::Write) file_.open(QIODevice::WriteOnly);
  }
  void NewPage(const TPage& page) override {
    if (file_.isOpen()) file_.write(QByteArray::number(page.Number) + "\n");
  }
  void TextOut(const TPageItem&) override {}
  void EndPage(const TPage&) override {}
  void Finish() override { file_.close(); }

 private:
  QFile file_;
  How how_;
};

TExportFilterClass FakeClass(const QString& name, const QString& extension, FakeFilter::How how) {
  return {name, extension, name,
          [how](const QString& fileName) { return std::make_unique<FakeFilter>(fileName, how); }};
}

TEST(PreviewPosition, MovesStayWithinThePages) {
  TPreviewPosition p;
  EXPECT_EQ(p.PageNumber(), 0);
  p.Next();
  EXPECT_EQ(p.PageNumber(), 0);  // no pages: nothing to show
  p.SetPageCount(5);
  EXPECT_EQ(p.PageNumber(), 1);
  const struct {
    int tag, expected;
  } moves[] = {{3, 2}, {3, 3}, {4, 5}, {3, 5}, {2, 4}, {1, 1}, {2, 1}, {9, 1}};
  for (const auto& m : moves) {
    p.Navigate(m.tag);
    EXPECT_EQ(p.PageNumber(), m.expected) << "tag " << m.tag;
  }
  p.GoTo(99);
  EXPECT_EQ(p.PageNumber(), 5);
  p.GoTo(-3);
  EXPECT_EQ(p.PageNumber(), 1);
  p.GoTo(4);
  p.SetPageCount(2);  // another, shorter report: the last page
  EXPECT_EQ(p.PageNumber(), 2);
  p.SetPageCount(0);
  EXPECT_EQ(p.PageNumber(), 0);
}

TEST(PreviewPosition, FitsThePageOrItsWidth) {
  const QSize a4(2100, 2970);  // 793.7 x 1122.5 pixels at 96 dpi
  EXPECT_EQ(TPreviewPosition::WidthZoom(a4, QSize(800, 600), 96), 100);
  EXPECT_EQ(TPreviewPosition::FitZoom(a4, QSize(800, 600), 96), 53);
  EXPECT_EQ(TPreviewPosition::WidthZoom(a4, QSize(1600, 600), 96), 201);
  EXPECT_EQ(TPreviewPosition::FitZoom(a4, QSize(1600, 2400), 96), 201);
  EXPECT_EQ(TPreviewPosition::FitZoom(QSize(), QSize(800, 600), 96), 100);  // no page
  EXPECT_GE(TPreviewPosition::FitZoom(a4, QSize(1, 1), 96), 1);
}

TEST(PreviewTexts, CaptionsPaperAndProgress) {
  EXPECT_EQ(PreviewCaption(QStringLiteral("Diário"), 1), QStringLiteral("Diário - 1 página"));
  EXPECT_EQ(PreviewCaption(QStringLiteral("Diário"), 12), QStringLiteral("Diário - 12 páginas"));
  EXPECT_EQ(PreviewCaption(QString(), 3), QStringLiteral("Visualizando relatório - 3 páginas"));
  EXPECT_EQ(SavedReportCaption(QStringLiteral("/tmp/a.rpag"), 1),
            QStringLiteral("Visualizando relatório gravado - /tmp/a.rpag - 1 página"));
  EXPECT_EQ(SavedReportCaption(QStringLiteral("b"), 2),
            QStringLiteral("Visualizando relatório gravado - b - 2 páginas"));

  const struct {
    int code;
    const char* text;
  } papers[] = {{0, "Custom"},
                {1, "Papel Carta"},
                {9, "Papel A4"},
                {14, "Papel Fólio"},
                {23, "Papel Envelope 14"},
                {24, "Custom"},
                {kCustomPaperCode, "Custom"}};
  for (const auto& p : papers) EXPECT_EQ(PaperLabel(p.code), QString::fromUtf8(p.text)) << p.code;

  QString shown = QStringLiteral("0%");
  QStringList seen;
  for (int p = 0; p <= 100; ++p) {
    const QString next = ProgressText(p, shown);
    if (next != shown) seen << next;
    shown = next;
  }
  EXPECT_EQ(seen.size(), 20);  // 5% ... 100%
  EXPECT_EQ(seen.first(), QStringLiteral("5%"));
  EXPECT_EQ(shown, QStringLiteral("100%"));
}

TEST(PreviewTexts, QuickPrintNeedsTheFontOfTheReport) {
  const QString both = FontTableEntry(0, QStringLiteral("Draft 12"), QStringLiteral("Draft 17"));
  const QString only12 = FontTableEntry(0, QStringLiteral("Draft 12"), QString());
  const QString only17 = FontTableEntry(0, QString(), QStringLiteral("Draft 17"));
  const QString none = QStringLiteral("0\n");
  EXPECT_TRUE(QuickPrintOffered(both, true));
  EXPECT_TRUE(QuickPrintOffered(both, false));
  EXPECT_FALSE(QuickPrintOffered(only12, true));
  EXPECT_TRUE(QuickPrintOffered(only12, false));
  EXPECT_TRUE(QuickPrintOffered(only17, true));
  EXPECT_FALSE(QuickPrintOffered(only17, false));
  EXPECT_FALSE(QuickPrintOffered(none, true));
  EXPECT_FALSE(QuickPrintOffered(none, false));
}

TEST(PreviewExports, FormatsAndFileNames) {
  const struct {
    TPreviewExport kind;
    const char *name, *extension;
  } formats[] = {{TPreviewExport::Txt, "relatorio.txt", ".txt"},
                 {TPreviewExport::Html, "relatorio.htm", ".htm"},
                 {TPreviewExport::Csv, "relatorio.csv", ".csv"},
                 {TPreviewExport::Xls, "relatorio.xls", ".xls"},
                 {TPreviewExport::Doc, "relatorio.doc", ".doc"},
                 {TPreviewExport::Pdf, "relatorio.pdf", ".pdf"}};
  for (const auto& f : formats) {
    const TPreviewExportFormat& format = PreviewExportFormat(f.kind);
    EXPECT_EQ(format.Kind, f.kind);
    EXPECT_EQ(format.DefaultName, QString::fromUtf8(f.name));
    EXPECT_EQ(format.Extension, QString::fromUtf8(f.extension));
    EXPECT_EQ(ExportFileName(QStringLiteral("/x/saida"), format.Extension),
              QStringLiteral("/x/saida") + format.Extension);
  }
  EXPECT_EQ(ExportFileName(QStringLiteral("/x/saida.dat"), QStringLiteral(".pdf")),
            QStringLiteral("/x/saida.dat"));
  EXPECT_EQ(ExportFileName(QStringLiteral("/x.d/saida"), QStringLiteral(".csv")),
            QStringLiteral("/x.d/saida.csv"));
  EXPECT_EQ(ExportFileName(QStringLiteral("/x/saida."), QStringLiteral(".txt")),
            QStringLiteral("/x/saida.txt"));
  EXPECT_EQ(DialogNameFilters(PreviewExportFormat(TPreviewExport::Html).DialogFilter),
            (QStringList{QStringLiteral("Arquivos htm (*.htm)"),
                         QStringLiteral("Arquivos html (*.html)")}));
  EXPECT_EQ(DialogNameFilters(QStringLiteral("Relatórios|*.rpag")),
            QStringList{QStringLiteral("Relatórios (*.rpag)")});
}

TEST(PreviewExports, FiltersAreFoundThroughTheLibrary) {
  LibraryGuard library;
  const TExportFilterClass* text = FindPreviewFilter(TPreviewExport::Txt);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Name, QStringLiteral("Text file"));

  library.RemoveFiltersOf(TPreviewExport::Doc);
  library.RemoveFiltersOf(TPreviewExport::Html);
  EXPECT_EQ(FindPreviewFilter(TPreviewExport::Doc), nullptr);
  // Extensions match in any case and with or without their dot.
  RegisterExportFilter(
      FakeClass(QStringLiteral("rtf"), QStringLiteral(".rtf"), FakeFilter::How::Write));
  RegisterExportFilter(
      FakeClass(QStringLiteral("html"), QStringLiteral("HTML"), FakeFilter::How::Write));
  ASSERT_NE(FindPreviewFilter(TPreviewExport::Doc), nullptr);
  EXPECT_EQ(FindPreviewFilter(TPreviewExport::Doc)->Name, QStringLiteral("rtf"));
  EXPECT_EQ(FindPreviewFilter(TPreviewExport::Html)->Name, QStringLiteral("html"));
}

TEST(PreviewExports, SettingsTheExportsChangeStayChanged) {
  TextSettingsGuard textGuard;
  const TZRRptPDFSettings pdf = ExportSettings().PDF();
  ExportSettings().Text().PageBreaks = true;
  ApplyPreviewExportSettings(TPreviewExport::Txt);
  EXPECT_FALSE(ExportSettings().Text().PageBreaks);
  ExportSettings().PDF().ExportImages = false;
  ApplyPreviewExportSettings(TPreviewExport::Pdf);
  EXPECT_TRUE(ExportSettings().PDF().ExportImages);
  EXPECT_EQ(ExportSettings().PDF().ExportImageFormat(), TZRImageFormat::ifJPG);
  EXPECT_EQ(ExportSettings().PDF().JPEGQuality(), 80);
  ExportSettings().SetPDF(pdf);
}

TEST(PreviewExports, RunTellsWrittenNotCreatedAndMissingFilter) {
  TextSettingsGuard textGuard;
  LibraryGuard library;
  QTemporaryDir dir;
  FixtureReport fixture;
  const TPageSet& set = fixture.r.Prepare();

  const QString txt = dir.filePath(QStringLiteral("r.txt"));
  EXPECT_EQ(RunPreviewExport(set, TPreviewExport::Txt, txt), TPreviewExportResult::Written);
  const QString text = FromAnsi(ReadAll(txt));
  EXPECT_TRUE(text.contains(QStringLiteral("Fim do relatório")));
  EXPECT_FALSE(text.contains(QLatin1Char('\f')));  // no page breaks in the preview's export

  library.RemoveFiltersOf(TPreviewExport::Csv);
  const QString csv = dir.filePath(QStringLiteral("r.csv"));
  EXPECT_EQ(RunPreviewExport(set, TPreviewExport::Csv, csv), TPreviewExportResult::NoFilter);
  RegisterExportFilter(
      FakeClass(QStringLiteral("csv"), QStringLiteral("CSV"), FakeFilter::How::Nothing));
  EXPECT_EQ(RunPreviewExport(set, TPreviewExport::Csv, csv), TPreviewExportResult::NotCreated);
  RegisterExportFilter(
      FakeClass(QStringLiteral("csv"), QStringLiteral("CSV"), FakeFilter::How::Throw));
  EXPECT_THROW(RunPreviewExport(set, TPreviewExport::Csv, csv), std::runtime_error);
  RegisterExportFilter(
      FakeClass(QStringLiteral("csv"), QStringLiteral("CSV"), FakeFilter::How::Write));
  EXPECT_EQ(RunPreviewExport(set, TPreviewExport::Csv, csv), TPreviewExportResult::Written);
  EXPECT_EQ(ReadAll(csv).count('\n'), set.PageCount());
}

// A file that cannot be created: the PDF's box leads with its own words, the reason follows;
// the other formats keep the general line.
TEST(PreviewExports, APdfThatCannotBeCreatedLeadsWithItsOwnWords) {
  TextSettingsGuard textGuard;
  LibraryGuard library;
  QTemporaryDir dir;
  FixtureReport fixture;
  const TPageSet& set = fixture.r.Prepare();
  const struct {
    TPreviewExport kind;
    const char* nome;
    const char* primeira;
  } casos[] = {
      {TPreviewExport::Pdf, "falta/r.pdf", "Erro ao criar arquivo!"},
      {TPreviewExport::Txt, "falta/r.txt", "Relatório não foi criado corretamente."},
  };
  for (const auto& c : casos) {
    QString porque, detalhe, primeira;
    EXPECT_EQ(RunPreviewExport(set, c.kind, dir.filePath(QString::fromLatin1(c.nome)), &porque,
                               &detalhe, &primeira),
              TPreviewExportResult::NotCreated)
        << c.nome;
    EXPECT_EQ(primeira, QString::fromUtf8(c.primeira)) << c.nome;
    EXPECT_TRUE(porque.contains(QStringLiteral("não pôde ser criado"))) << porque.toStdString();
  }
}

// Pages full of text: every format writes well past a few KiB of it.
TPageSet PaginasCheias(int paginas) {
  TPageSet set = MakeGridSet(paginas);
  for (int p = 0; p < paginas; ++p)
    for (int l = 1; l <= 18; ++l) {
      AddText(set.Page(p), 1, l,
              QStringLiteral("%1 Lançamento de teste número %2")
                  .arg(p + 1, 4, 10, QLatin1Char('0'))
                  .arg(l));
      AddText(set.Page(p), 70, l, QStringLiteral("1.234,56"), TTextAlign::Right);
    }
  return set;
}

// The disk fills while an export writes (the file size capped in a child process, SIGXFSZ
// ignored so that the write fails): every format is reported not written with its reason, the
// file that was there is left as it was and no temporary file stays behind. The cap is met
// part-way through a long report (8 KiB) and in the last write of a short one (64 bytes: the
// write that is cut short rather than refused). The same export without the cap writes the
// whole file.
TEST(PreviewExports, AFullDiskLeavesTheOldFileAndSaysWhy) {
  TextSettingsGuard textGuard;
  LibraryGuard library;
  const struct {
    int paginas;
    rlim_t limite;
  } tamanhos[] = {{40, 8192}, {1, 64}};
  const TPreviewExport formatos[] = {TPreviewExport::Txt, TPreviewExport::Html,
                                     TPreviewExport::Csv, TPreviewExport::Xls,
                                     TPreviewExport::Doc, TPreviewExport::Pdf};
  for (const auto& tamanho : tamanhos)
    for (const TPreviewExport kind : formatos) {
      const TPageSet set = PaginasCheias(tamanho.paginas);
      const QString ext = PreviewExportFormat(kind).Extension;
      SCOPED_TRACE(ext.toStdString() + " " + std::to_string(tamanho.limite));
      QTemporaryDir dir;
      const QString alvo = dir.filePath(QStringLiteral("relatorio") + ext);
      {
        QFile antigo(alvo);
        ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
        antigo.write("o relatório anterior");
      }
      const pid_t filho = ::fork();
      ASSERT_GE(filho, 0);
      if (filho == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limite{tamanho.limite, tamanho.limite};
        if (::setrlimit(RLIMIT_FSIZE, &limite) != 0) ::_exit(10);
        QString porque, detalhe;
        const TPreviewExportResult r = RunPreviewExport(set, kind, alvo, &porque, &detalhe);
        if (r != TPreviewExportResult::NotCreated) ::_exit(11);
        if (!porque.contains(QStringLiteral("não pôde ser gravado"))) ::_exit(12);
        if (detalhe.isEmpty()) ::_exit(13);
        ::_exit(0);
      }
      int estado = 0;
      ASSERT_EQ(::waitpid(filho, &estado, 0), filho);
      ASSERT_TRUE(WIFEXITED(estado)) << estado;
      EXPECT_EQ(WEXITSTATUS(estado), 0);
      EXPECT_EQ(ReadAll(alvo), QByteArray("o relatório anterior"));
      EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                QStringList{QStringLiteral("relatorio") + ext});

      QString porque;
      EXPECT_EQ(RunPreviewExport(set, kind, alvo, &porque), TPreviewExportResult::Written);
      EXPECT_TRUE(porque.isEmpty()) << porque.toStdString();
      EXPECT_GT(QFileInfo(alvo).size(), qint64(tamanho.limite));
      EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
}

// The attachment of an e-mail is written to the temporary folder under a name of its own,
// never as "REL.TXT" in the current (data) directory.
TEST(PreviewEmail, AttachmentGoesToTheTemporaryFolderUnderAUniqueName) {
  QTemporaryDir temp, work;
  FixtureReport fixture;
  const TPageSet& set = fixture.r.Prepare();
  const QByteArray tmpdir = qgetenv("TMPDIR");
  qputenv("TMPDIR", QFile::encodeName(temp.path()));
  const QString current = QDir::currentPath();
  QDir::setCurrent(work.path());
  const QString first = WriteEmailAttachment(set);
  const QString second = WriteEmailAttachment(set);
  QDir::setCurrent(current);
  qputenv("TMPDIR", tmpdir);

  ASSERT_FALSE(first.isEmpty());
  ASSERT_FALSE(second.isEmpty());
  EXPECT_NE(first, second);
  for (const QString& path : {first, second}) {
    EXPECT_EQ(QFileInfo(path).canonicalPath(), QDir(temp.path()).canonicalPath());
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("REL_")));
    EXPECT_TRUE(path.endsWith(QStringLiteral(".TXT")));
    EXPECT_EQ(ReadAll(path), AsciiReportText(set));
  }
  EXPECT_TRUE(QDir(work.path()).entryList(QDir::Files).isEmpty());

  const QByteArray ascii = AsciiReportText(set);
  EXPECT_TRUE(ascii.contains(ToAnsi(QStringLiteral("Pagamento de água e luz"))));
  EXPECT_TRUE(ascii.contains("\r\n"));
  EXPECT_EQ(ascii.count('\f'), set.PageCount() - 1);

  EXPECT_TRUE(WriteEmailAttachment(set, temp.filePath(QStringLiteral("falta"))).isEmpty());
}

}  // namespace
