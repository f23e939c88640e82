// The chart configuration CGCF: one record per company and fiscal year giving the structure
// of account codes (levels, digits per level, the zero and dot options, the edit mask), the
// group kinds, the key accounts and the histories of the automatic entries.
//
// Stored mask (CTAMASCARA): for each level a run of "9" of the level's width, joined by
// "\." when the dot option is on, followed by ";0;_" (no literals saved, blank shown as "_").
// Widths 1, 1, 2, 3, 4 with dots: "9\.9\.99\.999\.9999;0;_". Empty: not configured.
#pragma once

#include <QString>
#include <QStringList>

#include "core/contas.h"

class TDataSet;

inline constexpr int kMinGrausPlano = 5;
// The dot option exists only below this number of levels.
inline constexpr int kGrausSemPonto = 10;

struct TConfigPlano {
  QString Codigo;            // CODIGO, company code
  int NumGraus = 0;          // NUM_GRAUS
  QString Mascara;           // CTAMASCARA as stored
  TDigitosGrau Digitos;      // DIG_G1..DIG_G15
  bool ZerosDireita = true;  // ZEROSDIR not "N"
  bool ZeroEGrau = false;    // ZEROEGRAU = "S"
  bool PontoNoGrau = true;   // PTONOGRAU not "N"
  TGruposConta Grupos;       // CODGRP1..CODGRP9 ("0" when null)
  QString PlanoGeral;        // PLANOGERAL, empty: chart built by hand
  // Key accounts, digits only.
  QString CtLucroVenda;     // CT_LUC_VDA
  QString CtPrejuizoVenda;  // CT_PRE_VDA
  QString CtCapital;        // CT_CAPITAL
  QString CtResultados;     // CT_RES_PER
  QString CtPrejuizosAcum;  // CT_PRE_ACU
  QString CtLucrosAcum;     // CT_LUC_ACU
  // Standard histories of the automatic entries, five digits.
  QString HistDepreciacao;       // HISTDEPREA
  QString HistBaixaBem;          // HISTBXBEM
  QString HistBaixaDeprec;       // HISTBXDEP
  QString HistVenda;             // HISTVENDA
  QString HistEncerramento;      // HISTENC
  bool RateioAutomatico = true;  // RACC

  // The mask is filled: the company's chart may be used.
  bool Configurado() const { return !Mascara.trimmed().isEmpty(); }
};

// ---- Options as stored ----
// LeZerosDireita, LeZeroEGrau and LePontoNoGrau: core/contas.h.
bool LeRateioAutomatico(const QString& racc);  // first character, upper case, not "M" or "N"
inline QString SimNao(bool valor) {
  return valor ? QStringLiteral("S") : QStringLiteral("N");
}

// ---- Masks ----
// Preview: a run of "0" per level (none for a level without width), joined by "." with dots.
QString MascaraPreview(const TDigitosGrau& digitos, int numGraus, bool ponto);
// The stored mask of the preview: "0" -> "9", "." -> "\.", then ";0;_".
QString MascaraArmazenada(const QString& preview);
// The stored mask of a level layout (MascaraArmazenada of its preview).
QString MascaraDosGraus(const TDigitosGrau& digitos, int numGraus, bool ponto);
// Number of digits of a mask (its "9"s or "0"s before any ";").
int DigitosMascara(const QString& mascara);

// ---- Checks of the configuration window (empty when accepted, else the message) ----
// More than 19 digits, or a level in use without a width.
QString VerificaEstruturaPlano(const TDigitosGrau& digitos, int numGraus, bool ponto);
// Kinds "1", "2" and "5" at most once, each of "1" to "5" at least once.
QString VerificaGruposPlano(const TGruposConta& grupos);
// Empty kinds take their defaults: 1..5 for groups 1..5, "0" for 6..9.
void CompletaGruposPlano(TGruposConta& grupos);

// ---- Group kinds ----
// "<VAZIO>", "ATIVO", "PASSIVO", "RECEITAS", "CUSTOS/DESPESAS", "RESULTADOS" (list position
// = stored kind).
const QStringList& TiposGrupoConta();
// The name of a stored kind; "<VAZIO>" for empty, "0" or unknown kinds.
QString NomeTipoGrupo(const QString& tipo);

// ---- Record ----
// Reads the current record of an open CGCF dataset (null fields give empty texts, "0" kinds
// and 0 widths).
TConfigPlano LeConfigPlano(TDataSet& cgcf);
// Writes the fields the configuration window stores into the current record, which must be
// in edit or insert: CODIGO, PLANOGERAL, NUM_GRAUS ("05".."15"), CTAMASCARA (built from the
// widths), DIG_G1..DIG_G15 (empty beyond NUM_GRAUS), the three options, CODGRP1..9, RACC,
// the six key accounts and five histories. It does not post.
void GravaConfigPlano(const TConfigPlano& config, TDataSet& cgcf);
