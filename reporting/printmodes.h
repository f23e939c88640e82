// What the print dialog decides, kept apart from its window: which modes a printer offers,
// the remembered mode, the paper list and codes, the margin shift and the page range.
#pragma once

#include <QString>
#include <QStringList>

struct TPage;
struct TPageSetup;

enum TPrintMode { pmNormal = 0, pmQuick = 1, pmDirect = 2 };

// Font-table entry of a printer: its index, LF, the 12-cpi device font, BS, the 17-cpi one.
// An entry without BS: the printer has no usable device fonts.
QString FontTableEntry(int printerIndex, const QString& font12, const QString& font17);
// The device font of the quick mode (17 cpi when condensed), or empty when there is none.
QString QuickModeFont(const QString& entry, bool condensed);
inline bool QuickModeAvailable(const QString& entry, bool condensed) {
  return !QuickModeFont(entry, condensed).isEmpty();
}
// The mode the dialog checks: the remembered one when the printer offers it, else normal.
int ChooseMode(int remembered, bool quickEnabled, bool directEnabled);

// "PrintOption" under \Software\ORBALISTRA of the current user: 0 when missing or unreadable.
int ReadPrintOption();
// False when the key could not be opened for writing.
bool WritePrintOption(int mode);

// The 23 paper names of the dialog; item i stands for paper code i + 1, which is also the
// engine's TPaperSize value.
const QStringList& PaperNames();
inline constexpr int kCustomPaperCode = 256;
int PaperCodeOfItem(int item);  // 0 when nothing is selected
int PaperItemOfCode(int code);  // -1 for codes outside 1 to 23
// The code of a printer's current paper (QPageSize id); kCustomPaperCode when not listed.
int PaperCodeOfPageSizeId(int pageSizeId);

// A shift in millimetres, positive to the right, within +-10.
bool MarginShiftValid(double millimetres);
void ShiftMargins(TPageSetup& page, double millimetres);
// The last page after the first was edited: never below the first.
inline int FixedLastPage(int first, int last) {
  return last < first ? first : last;
}

// The page's texts in the device font (the quick mode's print).
void UseDeviceFont(TPage& page, const QString& family);
