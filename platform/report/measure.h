// Text measured on the engine's device: 254 dots per inch, one dot per 0.1 mm. Needs a
// QGuiApplication (font database).
#pragma once

#include <QFont>
#include <QString>

int RptTextWidth(const QFont& font, const QString& text);
int RptLineHeight(const QFont& font);
