// Level widths of a chart of accounts written as a list, for tests.
#pragma once

#include <initializer_list>

#include "core/contas.h"

inline TDigitosGrau Larguras(std::initializer_list<int> larguras) {
  TDigitosGrau d;
  int i = 1;
  for (int l : larguras) d[i++] = l;
  return d;
}
