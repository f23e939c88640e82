// What every asset report's options start with: the company, its fiscal year and the interval
// of (account, number) keys the dialog's box chose.
#pragma once

#include <QString>

struct TEscopoRelAtivo {
  QString empresa, ano;
  // Interval of (account, number) keys, texts without mask characters.
  bool intervalo = false;
  QString contaIni, numeroIni, contaFim, numeroFim;
};
