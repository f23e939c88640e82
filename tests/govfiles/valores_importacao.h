// A table of values as an imported line writes them and what the reading must give.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "govfiles/importa_linha.h"

struct TCasoValorImportacao {
  const char* texto;
  bool ponto;  // "." is the decimal point
  bool ok;
  qint64 centavos;  // when ok
};

inline void ConfereValoresImportacao(std::initializer_list<TCasoValorImportacao> casos) {
  for (const TCasoValorImportacao& c : casos) {
    qint64 v = -1;
    EXPECT_EQ(LeValorImportacao(c.texto, c.ponto, v), c.ok) << c.texto;
    if (c.ok) {
      EXPECT_EQ(v, c.centavos) << c.texto;
    }
  }
}
