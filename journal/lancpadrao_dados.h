// Standard entries CGLP (data directory): groups of ready-made debit/credit pairs with a
// standard history, offered to the companies whose GECE.GRUPOLP names the group.
//
//   row     GRUPO        CODIGO          DEBITO               CREDITO             HISTORICO
//   group   four digits  "00000"         description          "N" main, "R" reduced codes
//   entry   its group    "00001".."99999" debit account        credit account      CGHP code
//
// What the windows show of these rows, which companies and histories go with a group, and the
// group delete, without a window.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

inline constexpr char kCodigoGrupoLP[] = "00000";
inline constexpr char kMascaraReduzido[] = "999.99999;0;_";

// "N - Código Principal", "R - Código Reduzido", or the value followed by "??????".
QString TipoContaLancPadrao(const QString& credito);

// A reduced code as typed ("1.23", "1  23   ") in its stored form: the three-digit access
// code and the five-digit auxiliary code, each zero-filled on the left. Empty when nothing
// was typed or a part does not fit.
QString CodigoReduzidoLancPadrao(const QString& texto);

// A chart mask (CGCF.CTAMASCARA) as an edit mask: "0" read as "9" when it has no "9", "."
// escaped when it has no "\", ";0;_" appended when missing. Empty stays empty.
QString MascaraEdicaoConta(const QString& ctamascara);
// Digits shown under an edit mask whose literals are not stored ("11101" under
// "9\.9\.9\.99;0;_" gives "1.1.1.01"); without a mask the text itself.
QString ExibeComMascara(const QString& digitos, const QString& mascara);

// A company offered a group: code, name and fiscal year.
struct TEmpresaGrupoLP {
  QString codigo, nome, ano;
  QString Texto() const;  // "0001 - ALFA - 2024"
};
// The companies whose GRUPOLP is the group, by code.
std::vector<TEmpresaGrupoLP> EmpresasDoGrupoLP(const QString& grupo);

// The company whose own CGHP a company's standard histories come from (its own with TIPO_HIST
// "1"; its head office's with "2" when that one has "1"); empty for the general table.
QString EmpresaHistoricosLP(const QString& empresa);

// A company's chart context for the entries: its fiscal year and its chart's edit mask.
struct TPlanoEmpresaLP {
  QString empresa, ano, mascara;
};
TPlanoEmpresaLP PlanoEmpresaLP(const QString& empresa);

// The companies that name the group, one line each ("Grupo de lançamentos padrão da empresa
// 0001 - ALFA"): a group in use cannot be deleted.
QStringList UsosGrupoLancPadrao(const QString& grupo);

// Deletes the group row and all its entries in one statement: whole or not at all (a row
// another station holds stops it before anything is written). The engine's error goes on.
// Answers the rows deleted.
int ExcluiGrupoLancPadrao(const QString& grupo);
