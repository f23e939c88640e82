// The fixture report and a page with every item kind, exported by the document filters and
// read back by independent programs from Debian (poppler, qpdf, xlrd, unrtf, LibreOffice).
#pragma once

#include "platform/report/pageset.h"
#include "report_fixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QProcess>
#include <QStringList>

// Output of program with args, or an empty string and ok false when it fails.
inline QString RunPeer(const QString& program, const QStringList& args, bool* ok = nullptr,
                       const QString& workDir = QString()) {
  QProcess p;
  if (!workDir.isEmpty()) p.setWorkingDirectory(workDir);
  p.start(program, args);
  const bool done = p.waitForFinished(120000);
  const bool good = done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  if (ok) *ok = good;
  return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

inline bool HasPeer(const QString& path) {
  return QFile::exists(path);
}

// Debian's Python: its packages (xlrd) load in it only.
inline const QString kPeerPython = QStringLiteral("/usr/bin/python3");

// The JSON array a Python script prints about the file at path; ok false, and the test
// failed, when the script fails.
inline QJsonArray PythonJson(const QString& script, const QString& path, bool* ok) {
  QProcess p;
  p.start(kPeerPython, {QStringLiteral("-c"), script, path});
  p.waitForFinished(60000);
  *ok = p.exitCode() == 0;
  EXPECT_TRUE(*ok) << p.readAllStandardError().toStdString();
  return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

// The two pages of the fixture report, run for export.
inline const TPageSet& FixturePages(FixtureReport& fixture, const QString& filterName) {
  return fixture.r.Prepare(TReportOutput::Export, filterName);
}

// One page of every item kind: texts in three fonts and three alignments, a horizontal and
// a vertical line, a filled rectangle, an ellipse and a picture.
inline TPageSet EveryKindPage() {
  TPageSet set;
  set.Title = QStringLiteral("Todos os itens");
  set.DefaultFont = QFont(QStringLiteral("Courier New"), 10);
  set.Setup.Paper = TPaperSize::A4;
  TPage& page = set.AddPage();
  page.Number = 1;
  auto text = [&](int x, int y, int w, const QFont& font, TTextAlign align, const QString& s,
                  const QColor& color = Qt::black) {
    TPageItem item;
    item.Kind = TPageItemKind::Text;
    item.X = x;
    item.Y = y;
    item.Width = w;
    item.Height = 50;
    item.Font = font;
    item.Align = align;
    item.Text = s;
    item.Color = color;
    page.Items.push_back(item);
  };
  QFont bold(QStringLiteral("Arial"), 14);
  bold.setBold(true);
  QFont italic(QStringLiteral("Times New Roman"), 12);
  italic.setItalic(true);
  QFont under(QStringLiteral("Courier New"), 10);
  under.setUnderline(true);
  text(100, 100, 1900, bold, TTextAlign::Center, QStringLiteral("Balanço Patrimonial"));
  text(100, 200, 800, set.DefaultFont, TTextAlign::Left, QStringLiteral("Ativo (circulante)"));
  text(1000, 200, 900, set.DefaultFont, TTextAlign::Right, QStringLiteral("1.234,56"));
  text(100, 300, 800, italic, TTextAlign::Left, QStringLiteral("Caixa \\ bancos"), QColor(Qt::red));
  text(1000, 300, 900, under, TTextAlign::Right, QStringLiteral("(230,45)"));
  auto shape = [&](TPageItemKind kind, int x, int y, int w, int h) -> TPageItem& {
    TPageItem item;
    item.Kind = kind;
    item.X = x;
    item.Y = y;
    item.Width = w;
    item.Height = h;
    item.PenWidth = 3;
    page.Items.push_back(item);
    return page.Items.back();
  };
  shape(TPageItemKind::Line, 100, 400, 1800, 0);
  shape(TPageItemKind::Line, 1000, 450, 0, 300);
  shape(TPageItemKind::Rectangle, 100, 450, 800, 300).Brush = QColor(200, 220, 255);
  shape(TPageItemKind::Ellipse, 1100, 450, 600, 300).Color = Qt::blue;
  TPageItem& pic = shape(TPageItemKind::Picture, 100, 800, 400, 300);
  pic.Picture = QImage(40, 30, QImage::Format_RGB32);
  pic.Picture.fill(Qt::green);
  {
    QPainter p(&pic.Picture);
    p.fillRect(0, 0, 20, 15, Qt::red);
  }
  text(100, 1200, 1800, set.DefaultFont, TTextAlign::Left, QStringLiteral("Fim da página"));
  return set;
}

// The fixture report's texts, each found in text after the one before it. Readers join the
// title's spaced letters with fewer blanks than the report has, so blanks are folded.
inline void AssertFixtureLinesInOrder(const QString& text) {
  static const char* const kLines[] = {"D I A R I O    G E R A L",
                                       "FOLHA: 1",
                                       "Mês 01",
                                       "1110001",
                                       "Saldo de abertura",
                                       "1.500,00",
                                       "1120003",
                                       "Pagamento de água e luz",
                                       "(230,45)",
                                       "Receita de serviços § 2º",
                                       "12.345,67",
                                       "Total do mês",
                                       "13.615,22",
                                       "FOLHA: 2",
                                       "Mês 02",
                                       "Transferência à filial",
                                       "Manutenção da impressora",
                                       "Depreciação de máquinas",
                                       "1.234.567,80",
                                       "1.235.467,70",
                                       "Fim do relatório"};
  const QString flat = text.simplified();
  qsizetype at = 0;
  for (const char* line : kLines) {
    const QString piece = QString::fromUtf8(line).simplified();
    const qsizetype found = flat.indexOf(piece, at);
    ASSERT_GE(found, 0) << line << "\n" << text.toStdString();
    at = found + piece.size();
  }
}
