// Readable gtest output for the Qt values these tests compare.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
  *os << '[' << l.join(QLatin1String(", ")).toStdString() << ']';
}
inline void PrintTo(const QVariant& v, std::ostream* os) {
  if (v.typeId() == QMetaType::QVariantList) {
    QStringList parts;
    for (const QVariant& e : v.toList()) parts << e.toString();
    *os << "QVariant([" << parts.join(QLatin1String(", ")).toStdString() << "])";
  } else {
    *os << "QVariant(" << v.typeName() << ", " << v.toString().toStdString() << ')';
  }
}
