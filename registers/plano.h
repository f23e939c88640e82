// The chart of accounts CGPC of a company and fiscal year: the chart context the windows share,
// the rules of typing a new account (code, superior account, proposed type), the reduced-code
// rules, the import of missing superior accounts from the standard chart and the rules that
// keep an account in use from being deleted.
//
// CGPC (year level): CODIGO C19 (digits only, unique), ACESSO C3 and AUXILIAR C5 (reduced
// code), NOME C30, TIPO C1 ("S" synthetic, "A" analytic), GRAU C2 ("01".."15", may be empty
// in rows other routines wrote), CONTA_SPED C30 (CTSD.CODIGO). Tags CGPCA CODIGO, CGPCB NOME,
// CGPCC ACESSO+AUXILIAR.
#pragma once

#include <QString>

#include "core/contas.h"

class TZrTable;

// The chart a window works on: company, year and the structure of its codes.
struct TContextoPlano {
  QString Empresa, Ano, NomeEmpresa;
  QString PlanoGeral;  // the company's standard chart (CGGP.CODIGO), empty: none
  QString Mascara;     // edit mask of a code ("9\.9\.99;0;_")
  int NumGraus = 0;
  TDigitosGrau Digitos;
  bool ZerosDireita = true, ZeroEGrau = false, PontoNoGrau = true;

  // The active-company context, the company's name read from GECE.
  static TContextoPlano DaEmpresaAtiva();
  // Reads CGCF of the company and year (and the name from GECE); false when it has no
  // record or no mask.
  static bool DaConfiguracao(const QString& empresa, const QString& ano, TContextoPlano& c);

  QString Formata(const QString& codigo) const;
  int Grau(const QString& codigo) const;
  // GRAU read as a number, else the level computed from the code.
  int GrauGravado(const QString& grau, const QString& codigo) const;
  // The code cut to its own level: the segments 1..grau, each at its width with leading zeros.
  QString Prefixo(const QString& codigo) const;
  // The year folder with a trailing separator.
  QString PastaAno() const;
};

// "Sintética" for "S", "Analítica" for "A"; anything else as it is (outros) or empty.
QString TextoTipoConta(const QString& tipo, bool outros = false);

// Opens CGPC of the context's company and year on CGPCA (creating it when missing).
bool AbrePlanoContas(TZrTable& t, const TContextoPlano& c);
// Opens a year-level table only when its file exists (no empty table is created).
bool AbreSeExiste(TZrTable& t, const QString& arquivo, const TContextoPlano& c,
                  const QString& mes = QString());

// ---- typing a new account ----

// The code as typed: the field's text with the mask's separators removed and blanks kept.
// Trailing blanks are dropped; with ZerosDireita blanks become "0" up to the full length; without
// it the code is rebuilt from its first grau segments, a short segment zero-filled on the left.
struct TCodigoDigitado {
  QString codigo;
  int grau = 0;
};
TCodigoDigitado NormalizaCodigoDigitado(const QString& texto, const TContextoPlano& c);

// ---- codes compared, ranges of codes ----
// Codes in the normal form compare as texts, as CODIGO BETWEEN does on the tables: in a chart
// without zeros on the right "2" comes after "1999999999" and before "21".
int ComparaCodigos(const QString& a, const QString& b);

// A range of codes in the normal form, both ends included. An empty end is open: no limit on
// that side.
struct TIntervaloCodigos {
  QString ini, fim;
  // The ends as typed in fields of the chart's mask, each made a code by NormalizaCodigoDigitado.
  static TIntervaloCodigos Digitado(const QString& ini, const QString& fim,
                                    const TContextoPlano& c);
  bool Contem(const QString& codigo) const;
  // Both ends read as numbers and the first greater ("Conta inicial está maior que conta
  // final."); false when an end is empty or not a number.
  bool InvertidoComoNumeros() const;
};

// The outcome of the checks on leaving the code field of a new account.
struct TVerificaCodigo {
  enum Resultado {
    Aceito,
    Recusado,         // mensagem/titulo say why
    SuperiorAusente,  // the superior account is missing and the standard chart has the code
  } resultado = Aceito;
  QString mensagem, titulo;
};
// plano: CGPC open (its tag and position are restored). cgpg: the standard charts' accounts,
// may be null when the company has none.
TVerificaCodigo VerificaCodigoNovo(const TCodigoDigitado& d, const TContextoPlano& c,
                                   TZrTable& plano, TZrTable* cgpg);

// How the type of a new account of this level is chosen.
enum class TTipoProposto { Analitica, Sintetica, Escolha };
TTipoProposto TipoProposto(int grau, int numGraus);

// Creates in the chart every missing superior account of codigo that the company's standard
// chart has (name and type copied, level computed) and returns the standard chart's name of
// codigo itself (empty when it has none). cgpg: CGPG open; plano: CGPC open.
QString ImportaContasSuperiores(const QString& codigo, const TContextoPlano& c, TZrTable& cgpg,
                                TZrTable& plano);
// The standard chart's row of the account (CGPG positioned on it); false when missing.
bool ContaNoPlanoPadrao(TZrTable& cgpg, const QString& planoGeral, const QString& conta);

// ---- reduced code ----
// Access part: trimmed, zero-filled on the left to 3; empty stays empty (no reduced code).
QString NormalizaAcesso(const QString& acesso);
// Auxiliary part: trimmed, zero-filled on the left to 5; empty gives "00000".
QString NormalizaAuxiliar(const QString& auxiliar);
// Another account (not codigo) holds exactly this pair.
bool CodigoReduzidoEmUso(TZrTable& plano, const QString& codigo, const QString& acesso,
                         const QString& auxiliar);
// The OK checks of an analytic account's reduced code, whatever its level: empty when
// accepted, else "Este Código reduzido já existe, tente outro !" or "Conflito na utilização
// do código reduzido !". An empty access part is no reduced code and always accepted.
QString VerificaCodigoReduzido(TZrTable& plano, const QString& codigo, const QString& acesso,
                               const QString& auxiliar);

// ---- deleting ----
// Empty when the account may be deleted; else the message that says why it is in use: a
// balance row of any month and kind, a sub-account, cost-centre shares, the cash-book or
// DLPA list, or an entry of any month. plano: CGPC open (tag and position restored).
QString MotivoNaoExcluirConta(const QString& codigo, const QString& nome, const TContextoPlano& c,
                              TZrTable& plano);
