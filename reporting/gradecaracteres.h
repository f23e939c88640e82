// The listings of entries and of cost centres: a banded report laid out in characters of its
// font, whose rows are prepared before the run and walked one by one as the engine asks.
#pragma once

#include <QString>
#include <cstddef>

#include "platform/report/pageset.h"

class TRBand;
class TRLabel;
class TReport;

// A column is one character's width and a line one line's height (0.1 mm), both measured on
// the report's own font.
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

// The walk of the prepared rows: each run of the report (preview, print, export) starts again
// from the first, and the engine's OnNeedData takes the next.
class TPassoLinhas {
 public:
  void Reinicia() {
    atual_ = 0;
    iniciado_ = false;
  }
  // The next row; false past the last of total.
  bool Proxima(size_t total) {
    if (iniciado_) ++atual_;
    iniciado_ = true;
    return atual_ < total;
  }
  // The row in print: valid while Proxima answered true.
  size_t Atual() const { return atual_; }
  bool Iniciado() const { return iniciado_; }

 private:
  size_t atual_ = 0;
  bool iniciado_ = false;
};
