// Dashed rules of the banded layouts. A rule is written at its natural length for the
// printer and the plain-text export (their character lines hold it); the preview cuts it to
// what its band shows, and the other exports, whose pages are narrower than the printer's
// lines, to a fixed count of characters.
#pragma once

#include <QChar>
#include <QString>

class QFont;
class TReport;

// How many characters traco fit in unidades (report units) in the font.
int CaracteresNaLargura(const TReport& r, const QFont& fonte, QChar traco, int unidades);

// The rule as the run prints it: cut to caracteresNaTela on the screen, to
// caracteresExportados in an export other than plain text, whole otherwise.
QString CortaRegua(const TReport& r, const QString& regua, int caracteresNaTela,
                   int caracteresExportados);
