// A banded report laid out in characters of its font, as the listings of documents and of
// cost centres are: a column is one character's width and a line one line's height (0.1 mm),
// both measured on the report's own font.
#pragma once

#include <QString>

#include "platform/report/pageset.h"

class TRBand;
class TRLabel;
class TReport;

struct TGradeCaracteres {
  int coluna = 17;
  int altura = 35;
  int colunas = 110;  // the columns between the margins

  // Gives the report Courier New 8 on a portrait page and measures the grid on them.
  void Prepara(TReport& r);
  // A label largura columns wide (at least one) from column col on line linha of the band.
  TRLabel* Rotulo(TRBand* b, const QString& nome, int col, int largura, int linha,
                  TTextAlign alinha = TTextAlign::Left) const;
  // A rule of tracos dashes, largura columns wide, on line linha: cut to the page's columns on
  // the screen and to 114 characters in the exports other than plain text.
  TRLabel* Regua(TRBand* b, const QString& nome, int linha, int largura, int tracos) const;
};
