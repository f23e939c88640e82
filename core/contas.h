// Account-code rules: the level of a code, the value of a level's segment, the superior
// account, the display form, the indentation by level, the group kinds and the natural sign.
//
// An account code is a string of decimal digits without separators (at most 19), divided
// into levels 1 to 15 whose widths come from the chart configuration CGCF of the company
// and year. All routines are pure functions of their arguments except the two loaders,
// which read CGCF.
#pragma once

#include <QString>
#include <array>
#include <cstddef>

class TDataSet;
class TZrTable;

inline constexpr int kMaxGrausConta = 15;
inline constexpr int kMaxDigitosConta = 19;

// Digits of each level, index 1 to 15; 0 means that the level is not used. The levels in
// use are the first NumGraus() entries (the entries greater than 0).
struct TDigitosGrau {
  std::array<int, kMaxGrausConta> Valores{};

  int& operator[](int grau) { return Valores[std::size_t(grau - 1)]; }
  int operator[](int grau) const {
    return grau >= 1 && grau <= kMaxGrausConta ? Valores[std::size_t(grau - 1)] : 0;
  }
  // Number of entries greater than 0.
  int NumGraus() const;
  // Sum of the widths of levels 1 to grau (0 for grau < 1).
  int Soma(int grau) const;
  friend bool operator==(const TDigitosGrau&, const TDigitosGrau&) = default;
};

// Group kinds of the codes beginning with the digit 1 to 9 (CGCF.CODGRP1..CODGRP9):
// "0" none, "1" assets, "2" liabilities and equity, "3" revenues, "4" costs and expenses,
// "5" results.
struct TGruposConta {
  std::array<QString, 9> Tipos;

  QString& operator[](int digito) { return Tipos[std::size_t(digito - 1)]; }
  QString operator[](int digito) const {
    return digito >= 1 && digito <= 9 ? Tipos[std::size_t(digito - 1)] : QString();
  }
};

// Level of a code, 1 to 15; 0 for a code that is not valid in the chart (a zero segment
// before a filled last level without ZeroEGrau, or no level in use). Dots are ignored.
int GrauConta(const QString& codigo, bool zeroEGrau, const TDigitosGrau& digitos);

// Value of one level's segment; 0 when the segment is empty or not a number. Dots allowed.
quint64 ValorSegmentoConta(const QString& codigo, int grau, const TDigitosGrau& digitos);

// Code of the superior account; empty (without ZerosDireita) or all zeros for a level-1
// code. Dots allowed in the code; the result has none.
QString ContaSuperior(const QString& codigo, bool zerosDireita, bool zeroEGrau,
                      const TDigitosGrau& digitos);

// Display form: the first numGraus segments, separated by "." when the mask holds a ".".
// The code is not validated: missing segments are empty, characters past them dropped.
QString FormataConta(const QString& codigo, const QString& mascara, int numGraus,
                     const TDigitosGrau& digitos);

// The text preceded by one space per level above the code's own (its last non-zero
// segment); unchanged when every segment is zero.
QString IndentaConta(const QString& texto, const QString& codigo, int numGraus,
                     const TDigitosGrau& digitos);

// The chart's options as CGCF (and a standard chart's CGGP) stores them, read by the first
// letter in either case. Codes are zero-filled on the right and shown with dots unless the
// field says "N", so that a record written before the options existed keeps the codes its
// chart was made with; zero counts as a level only when the field says "S".
bool LeZerosDireita(const QString& valor);
bool LeZeroEGrau(const QString& valor);
bool LePontoNoGrau(const QString& valor);
// An option field's first letter, upper case, its blanks passed over.
QString PrimeiraLetra(const QString& valor);

// Reads the digits per level from CGCF of the company row's CODIGO and ANOCTB: the table
// (borrowed) gets that company and year and is opened with the catalogue; it is left open.
void CarregaDigitosGraus(TDataSet& empresa, TZrTable& tabCGCF, TDigitosGrau& digitos);

// The nine group kinds of the company and year; "0" for each when CGCF has no record or the
// field is null.
void CarregaGruposConta(const QString& empresa, const QString& ano, TGruposConta& grupos);

// Natural sign of an account: +1 for the kinds "1", "4" and "5" (debit nature), else -1.
int SinalConta(const TGruposConta& grupos, const QString& codigo);

// 0.0 when |valor| <= 0.000001, else valor * sinal.
double AplicaSinal(int sinal, double valor);
