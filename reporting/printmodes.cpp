#include "reporting/printmodes.h"

#include "platform/os/registry.h"
#include "platform/report/pageset.h"

#include <QPageSize>
#include <cmath>

QString FontTableEntry(int printerIndex, const QString& font12, const QString& font17) {
  if (font12.isEmpty() && font17.isEmpty()) return QString::number(printerIndex) + u'\n';
  return QString::number(printerIndex) + u'\n' + font12 + u'\b' + font17;
}

QString QuickModeFont(const QString& entry, bool condensed) {
  const qsizetype bs = entry.indexOf(u'\b');
  if (bs < 0) return QString();
  if (condensed) return entry.mid(bs + 1);
  const qsizetype lf = entry.indexOf(u'\n');
  return entry.mid(lf + 1, bs - lf - 1);
}

int ChooseMode(int remembered, bool quickEnabled, bool directEnabled) {
  if (remembered == pmQuick && quickEnabled) return pmQuick;
  if (remembered == pmDirect && directEnabled) return pmDirect;
  return pmNormal;
}

namespace {
const QString kKey = QStringLiteral("\\Software\\ORBALISTRA");
const QString kValue = QStringLiteral("PrintOption");
}  // namespace

int ReadPrintOption() {
  platform::os::Registry reg(platform::os::HKEY_CURRENT_USER);
  if (!reg.OpenKey(kKey, true)) return 0;
  return reg.ReadInteger(kValue, 0);
}

bool WritePrintOption(int mode) {
  platform::os::Registry reg(platform::os::HKEY_CURRENT_USER);
  if (!reg.OpenKey(kKey, true)) return false;
  try {
    reg.WriteInteger(kValue, mode);
  } catch (const platform::os::RegistryError&) {
    return false;
  }
  return true;
}

const QStringList& PaperNames() {
  static const QStringList names{
      QStringLiteral("Papel Carta"),       QStringLiteral("Papel Carta S"),
      QStringLiteral("Papel Tablóide"),    QStringLiteral("Papel Ledger"),
      QStringLiteral("Papel Ofício"),      QStringLiteral("Papel Statement"),
      QStringLiteral("Papel Executivo"),   QStringLiteral("Papel A3"),
      QStringLiteral("Papel A4"),          QStringLiteral("Papel A4 S"),
      QStringLiteral("Papel A5"),          QStringLiteral("Papel B4"),
      QStringLiteral("Papel B5"),          QStringLiteral("Papel Fólio"),
      QStringLiteral("Papel Quarto"),      QStringLiteral("Papel 10x14"),
      QStringLiteral("Papel 11x17"),       QStringLiteral("Papel Note"),
      QStringLiteral("Papel Envelope 9"),  QStringLiteral("Papel Envelope 10"),
      QStringLiteral("Papel Envelope 11"), QStringLiteral("Papel Envelope 12"),
      QStringLiteral("Papel Envelope 14")};
  return names;
}

int PaperCodeOfItem(int item) {
  return item < 0 || item >= 23 ? 0 : item + 1;
}

int PaperItemOfCode(int code) {
  return code < 1 || code > 23 ? -1 : code - 1;
}

int PaperCodeOfPageSizeId(int pageSizeId) {
  switch (QPageSize::PageSizeId(pageSizeId)) {
    case QPageSize::Letter:
      return 1;
    case QPageSize::Tabloid:
      return 3;
    case QPageSize::Ledger:
      return 4;
    case QPageSize::Legal:
      return 5;
    case QPageSize::Statement:
      return 6;
    case QPageSize::Executive:
      return 7;
    case QPageSize::A3:
      return 8;
    case QPageSize::A4:
      return 9;
    case QPageSize::A5:
      return 11;
    case QPageSize::JisB4:
      return 12;
    case QPageSize::JisB5:
      return 13;
    case QPageSize::Folio:
      return 14;
    case QPageSize::Quarto:
      return 15;
    case QPageSize::Imperial10x14:
      return 16;
    case QPageSize::Note:
      return 18;
    case QPageSize::Envelope9:
      return 19;
    case QPageSize::Envelope10:
      return 20;
    case QPageSize::Envelope11:
      return 21;
    case QPageSize::Envelope12:
      return 22;
    case QPageSize::Envelope14:
      return 23;
    default:
      return kCustomPaperCode;
  }
}

bool MarginShiftValid(double millimetres) {
  return std::abs(millimetres) <= 10.0;
}

void ShiftMargins(TPageSetup& page, double millimetres) {
  const int units = int(std::lround(millimetres * 10));
  page.LeftMargin += units;
  page.RightMargin -= units;
}

void UseDeviceFont(TPage& page, const QString& family) {
  for (TPageItem& item : page.Items)
    if (item.Kind == TPageItemKind::Text) item.Font.setFamily(family);
}
