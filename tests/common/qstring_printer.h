// How the tests print a QString in failure messages: quoted. One definition for every test
// program, so that files compiled together in one unity batch do not define it twice.
#pragma once

#include <QString>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}
