// A message box none of the books' tests expected: answered by failing the test.
#pragma once

#include <QString>
#include <gtest/gtest.h>

inline void Falha(const QString& m) {
  ADD_FAILURE() << m.toStdString();
}
