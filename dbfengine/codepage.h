// Code pages at the engine's edge. Table bytes are ANSI (Windows-1252) unless the table's OEM
// option is on, in which case they are OEM (code page 850 by default, 437 on request). The
// engine moves byte strings; QString appears only in the conversions to and from Unicode.
// Characters that the target page lacks become '?'.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class QString;
class QStringView;

namespace dbfengine {

enum class TOemCodePage { cp850, cp437 };

// In place over exactly n bytes (embedded zeros pass unchanged).
void OemToAnsiBuff(char* buffer, size_t n, TOemCodePage page = TOemCodePage::cp850);
void AnsiToOemBuff(char* buffer, size_t n, TOemCodePage page = TOemCodePage::cp850);

std::string OemToAnsi(std::string_view text, TOemCodePage page = TOemCodePage::cp850);
std::string AnsiToOem(std::string_view text, TOemCodePage page = TOemCodePage::cp850);

QString AnsiToQString(std::string_view ansi);
std::string QStringToAnsi(const QString& text);
QString OemToQString(std::string_view oem, TOemCodePage page = TOemCodePage::cp850);
std::string QStringToOem(const QString& text, TOemCodePage page = TOemCodePage::cp850);
// The first n characters of text (n <= its length) into out, one byte each, in the OEM page
// when oem is set, else in Windows-1252: what QStringToOem and QStringToAnsi give, without a
// string of their own.
void QStringToBytes(QStringView text, size_t n, bool oem, TOemCodePage page, char* out);

}  // namespace dbfengine
