// Codes of a fixed width kept as digits zero-filled on the left: cost centres (CGCC.CODIGO,
// CGLC.CENTCUSTO, CGRC.COD_CUSTO), standard histories (CGHP.CODIGO, CGLA.CODHIST), companies
// (GECE.CODIGO, CODCENTRAL) and asset numbers (CGAC.NUMEROBEM). Stored at full width, two codes
// of one kind compare as texts, as the index tags and CODIGO BETWEEN do, so a code typed short
// must become the stored code before it is looked up or compared.
#pragma once

#include <QString>

enum class TTipoCodigo { CentroCusto, Historico, Empresa, NumeroBem };

// 4, 5, 4 and 10.
int LarguraCodigo(TTipoCodigo tipo);

// The stored code of what was typed: mask literals and blanks dropped, zero-filled on the left
// to the kind's width. Empty stays empty; a text longer than the width stays as it is (it finds
// no code, where cutting or starring it could find another).
QString CodigoDigitado(TTipoCodigo tipo, const QString& texto);

// Every code of a kind, as the bounds of a key range: the first code that is not all zeros
// and the last one of the width ("0001" and "9999" for a cost centre).
struct TFaixaCodigos {
  QString primeiro, ultimo;
};
TFaixaCodigos FaixaCodigos(TTipoCodigo tipo);
