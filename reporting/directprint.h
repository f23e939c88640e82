// Direct printing to dot-matrix printers: the report as lines of the text export, sent as one
// raw job with ESC/P codes (reset, PC437 table, draft, pitch) and the accented letters mapped
// to the printer's character table.
//
// Job bytes, per copy:
//   start sequence  1B 40 0D 1B 74 01 1B 36 1B 52 01 1B 78 00 1B 50 0D
//   per line        prefix (1B 50 0F condensed, else 1B 4D 12) + line cut to its width,
//                   mapped, + 0D 0A; a line that starts with a form feed goes without 0D 0A
#pragma once

#include <QByteArray>
#include <QString>

class TPageSet;
class TReport;

QByteArray DirectStartSequence();
// Condensed (ESC P SI) only when the report asks for it and the user keeps it chosen.
QByteArray DirectLinePrefix(bool condensedRequested, bool condensedChosen);
int DirectLineWidth(bool condensedRequested);  // 145 condensed, else 110
// Windows-1252 text mapped to the printer's PC437 table (French set for "§", "ã" and "õ"
// overstruck with "~").
QByteArray MapDirectChars(const QByteArray& ansi);
// One line of the text file as the printer gets it. The line is cut to width (width + 1 for
// a form-feed line) before the map, so a full line keeps its last characters however many
// bytes the map inserts.
QByteArray DirectLineBytes(const QByteArray& ansiLine, int width);

struct TDirectPrintJob {
  QString PrinterName;  // CUPS queue
  QString OutputFile;   // when set, the job's bytes go to this file instead
  QString TempFolder;   // folder of "relatorio.txt"; empty: the system's
  bool CondensedRequested = false;
  bool CondensedChosen = false;
  int Copies = 1;
  int FirstPage = 0, LastPage = 0;  // 0 and 0: every page
};

enum class TDirectPrintResult {
  Printed,
  JobNotOpened,  // the printer would not take a raw job
  NotCreated,    // the text export made no file
  WriteFailed,   // the spooler refused bytes; the job was ended
};

// Exports pageSet through the text filter with the current text settings, then sends it.
TDirectPrintResult PrintDirect(const TPageSet& pageSet, const TDirectPrintJob& job);
// The same for a report run for it: each page goes to the text as it ends and is let go, so
// that a book's memory does not grow with its pages. A run that fails or is cancelled sends
// nothing (NotCreated); its errors pass on.
TDirectPrintResult PrintDirect(TReport& report, const TDirectPrintJob& job);
