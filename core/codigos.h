// Codes of a fixed width kept as digits zero-filled on the left: cost centres (CGCC.CODIGO,
// CGLC.CENTCUSTO, CGRC.COD_CUSTO), standard histories (CGHP.CODIGO, CGLA.CODHIST), standard
// entries (CGLP.CODIGO, CGLA.LANC_PAD), companies
// (GECE.CODIGO, CODCENTRAL), asset numbers (CGAC.NUMEROBEM), the two parts of an account's
// reduced code (CGPC.ACESSO and AUXILIAR, CGLA.DEB_ACE, DEB_AUX, CRE_ACE, CRE_AUX) and LALUR
// accounts (LAPL.CODIGO, LALA.CODIGO and CTALALUR, LALI.CODIGO and CTALALUR). Stored at
// full width, two codes of one kind compare as texts, as the index tags and CODIGO BETWEEN do,
// so a code typed short must become the stored code before it is looked up or compared.
#pragma once

#include <QString>
#include <optional>

enum class TTipoCodigo {
  CentroCusto,
  Historico,
  Empresa,
  NumeroBem,
  Acesso,
  Auxiliar,
  LancamentoPadrao,
  ContaLalur
};

// 4, 5, 4, 10, 3, 5, 5 and 5.
int LarguraCodigo(TTipoCodigo tipo);

// The stored code of what was typed: mask literals and blanks dropped, zero-filled on the left
// to the kind's width. Empty stays empty; a text longer than the width stays as it is (it finds
// no code, where cutting or starring it could find another).
QString CodigoDigitado(TTipoCodigo tipo, const QString& texto);

// The two parts of a reduced code as typed. The access is the code: left empty there is no
// reduced code, whatever the auxiliary holds (both parts come back empty). An auxiliary left
// empty beside an access is "00000", the account the access alone names.
struct TCodigoReduzido {
  QString acesso, auxiliar;
  bool Vazio() const { return acesso.isEmpty(); }
};
TCodigoReduzido CodigoReduzidoDigitado(const QString& acesso, const QString& auxiliar);

// Every code of a kind, as the bounds of a key range: the first code that is not all zeros
// and the last one of the width ("0001" and "9999" for a cost centre).
struct TFaixaCodigos {
  QString primeiro, ultimo;
};
TFaixaCodigos FaixaCodigos(TTipoCodigo tipo);

// A range typed as its two ends, each as CodigoDigitado has it; an empty end is the first or
// the last code of the kind (FaixaCodigos). Both ends empty is no range: nothing to pick by.
std::optional<TFaixaCodigos> FaixaDigitada(TTipoCodigo tipo, const QString& de,
                                           const QString& ate);

// A code of another system's file or table: digits only and no more than the kind's width,
// zero-filled as typed codes are. Empty stays empty; anything else (a blank, a sign, a letter,
// a separator, too many digits) is no code of the kind: nothing, for the reader to refuse
// rather than pad into some other code. Trimming a field is the reader's business.
std::optional<QString> CodigoLido(TTipoCodigo tipo, const QString& texto);

// Whether the text is a code of the kind as stored: exactly its width of digits.
bool CodigoCompleto(TTipoCodigo tipo, const QString& codigo);
