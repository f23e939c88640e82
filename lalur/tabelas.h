// The tables of the LALUR tax book and the code scheme of its lines.
//
//   file   folder        rows                                          first tag
//   LAPL   company/year  the LALUR chart: part A lines, part B groups  LAPLA CODIGO
//   LALA   company/year  part A manual adjustments                     LALAA CODIGO
//   LALI   company/year  part B accounts                               LALIA CODIGO
//   LALB   company/year  part B postings with running balance          LALBA CODIGO+DATA+SEQUENCIA
//   LALM   company/year  the lines of the issued book, per closing     LALMA
//   GEPL   root          dated share of the profit losses may absorb   GEPLA DATA
//
// A LAPL opened with no company and no year is the standard chart of the data folder.
//
// Line codes (five digits): the first digit is the class; "x0000" a group, "xxx00" a
// subgroup, anything else a detail line. 1xxxx are the fixed result lines, 2xxxx additions,
// 3xxxx exclusions, 4xxxx loss compensation, 5xxxx negative social-contribution base. The
// first character of LALI.CTALALUR is the class of a part B account.
//
// A closing D is issued when LALM holds ("A", D, D, "11000", "") or ("A", D, D, "12000", "").
#pragma once

#include <QDate>
#include <QString>

class TZrTable;

namespace LAPL {
inline constexpr char Arquivo[] = "LAPL";
inline constexpr char CODIGO[] = "CODIGO";
inline constexpr char NOME[] = "NOME";
inline constexpr char DESCRICAO[] = "DESCRICAO";
inline constexpr char DESATIVAR[] = "DESATIVAR";  // inactivation date; null = active
inline constexpr char CONTA[] = "CONTA";          // unmasked ledger account (CGPC.CODIGO)
inline constexpr char DELCSBCN[] = "DELCSBCN";    // "S": left out of the social-contribution base
inline constexpr char TagA[] = "LAPLA";           // CODIGO
inline constexpr char TagB[] = "LAPLB";           // NOME
inline constexpr char MascaraCodigo[] = "9\\.99\\.99;0;_";
}  // namespace LAPL

namespace LALA {
inline constexpr char Arquivo[] = "LALA";
inline constexpr char CODIGO[] = "CODIGO";
inline constexpr char CTALALUR[] = "CTALALUR";  // 2xxxx addition, 3xxxx exclusion
inline constexpr char DATA[] = "DATA";
inline constexpr char VALOR[] = "VALOR";  // signed as typed
inline constexpr char HISTORICO[] = "HISTORICO";
inline constexpr char TagA[] = "LALAA";  // CODIGO
inline constexpr char TagB[] = "LALAB";  // CTALALUR
inline constexpr char TagC[] = "LALAC";  // DATA
inline constexpr char TagD[] = "LALAD";  // VALOR
inline constexpr char TagE[] = "LALAE";  // HISTORICO
}  // namespace LALA

namespace LALI {
inline constexpr char Arquivo[] = "LALI";
inline constexpr char CODIGO[] = "CODIGO";
inline constexpr char NOME[] = "NOME";
inline constexpr char TIPOCONTA[] = "TIPOCONTA";  // "D" devedora, "C" credora
inline constexpr char DATA[] = "DATA";            // creation
inline constexpr char AUTOMATICO[] = "AUTOMATICO";
inline constexpr char CTALALUR[] = "CTALALUR";    // first character = class "2".."5"
inline constexpr char PERUSOSLD[] = "PERUSOSLD";  // automatic use, only positive values act
inline constexpr char TagA[] = "LALIA";           // CODIGO
inline constexpr char TagB[] = "LALIB";           // NOME
}  // namespace LALI

namespace LALB {
inline constexpr char Arquivo[] = "LALB";
inline constexpr char CODIGO[] = "CODIGO";
inline constexpr char DATA[] = "DATA";
inline constexpr char SEQUENCIA[] = "SEQUENCIA";  // "00".."99" per account and date
inline constexpr char MESCORRECA[] = "MESCORRECA";
inline constexpr char BASECOR[] = "BASECOR";
inline constexpr char COEFICIENT[] = "COEFICIENT";
inline constexpr char VRDEBITO[] = "VRDEBITO";
inline constexpr char VRCREDITO[] = "VRCREDITO";
// Balance after the posting on the natural side: "D" previous + debit - credit, "C" previous
// - debit + credit.
inline constexpr char SALDO[] = "SALDO";
inline constexpr char HISTORICO[] = "HISTORICO";
inline constexpr char AUTOMATICO[] = "AUTOMATICO";
inline constexpr char AJUSTE[] = "AJUSTE";  // "S" balance adjustment, not carried to part A
inline constexpr char TagA[] = "LALBA";     // CODIGO+DTOS(DATA)+SEQUENCIA
inline constexpr char TagB[] = "LALBB";     // CODIGO
inline constexpr char TagC[] = "LALBC";     // CODIGO+AJUSTE+DTOS(DATA)+SEQUENCIA
}  // namespace LALB

namespace LALM {
inline constexpr char Arquivo[] = "LALM";
inline constexpr char TIPOLIVRO[] = "TIPOLIVRO";  // "A" or "B"
inline constexpr char DATAENC[] = "DATAENC";      // the closing the line belongs to
inline constexpr char DATA[] = "DATA";
inline constexpr char CONTALALUR[] = "CONTALALUR";  // A: LAPL code; B: LALI code
inline constexpr char SEQUENCIA[] = "SEQUENCIA";    // empty on the fixed result lines
inline constexpr char HISTORICO[] = "HISTORICO";
inline constexpr char SALDO[] = "SALDO";
inline constexpr char DEBITO[] = "DEBITO";
inline constexpr char CREDITO[] = "CREDITO";
inline constexpr char BASECOR[] = "BASECOR";
inline constexpr char COEFICIENT[] = "COEFICIENT";
inline constexpr char MESCOR[] = "MESCOR";
inline constexpr char TagA[] = "LALMA";  // TIPOLIVRO+DATAENC+DATA+CONTALALUR+SEQUENCIA
inline constexpr char TagB[] = "LALMB";  // TIPOLIVRO+DATAENC+CONTALALUR+DATA+SEQUENCIA
inline constexpr char ParteA[] = "A";
inline constexpr char ParteB[] = "B";
}  // namespace LALM

namespace GEPL {
inline constexpr char Arquivo[] = "GEPL";
inline constexpr char DATA[] = "DATA";
inline constexpr char PERCCOMP[] = "PERCCOMP";  // 0..100
inline constexpr char TagA[] = "GEPLA";         // DATA
}  // namespace GEPL

// The fixed and reserved line codes of LAPL.
namespace LinhaLalur {
inline constexpr char LucroPeriodo[] = "11000";
inline constexpr char PrejuizoPeriodo[] = "12000";
inline constexpr char LucroResultado[] = "13000";          // "LUCRO DO RESULTADO"
inline constexpr char LucroAntesCompensacao[] = "13100";   // "LUCRO DO RESULTADO ANTES DA COMPENSAÇÃO"
inline constexpr char PrejuizoResultado[] = "14000";       // "PREJUIZO DO RESULTADO"
inline constexpr char TotalCompensacao[] = "15000";        // "TOTAL DA COMPENSACAO"
inline constexpr char AdicoesIni[] = "20000";
inline constexpr char AdicoesFim[] = "29999";
inline constexpr char ExclusoesIni[] = "30000";
inline constexpr char ExclusoesFim[] = "39999";
inline constexpr char ContasPrejuizo[] = "40000";      // loss accounts the processing creates
inline constexpr char ContasBaseNegativa[] = "50000";  // negative-base accounts it creates
}  // namespace LinhaLalur

// Names the processing gives the fixed lines it creates when missing.
inline constexpr char NomeLucroResultado[] = "LUCRO DO RESULTADO";
inline constexpr char NomeLucroAntesCompensacao[] = "LUCRO DO RESULTADO ANTES DA COMPENSAÇÃO";
inline constexpr char NomePrejuizoResultado[] = "PREJUIZO DO RESULTADO";
inline constexpr char NomeTotalCompensacao[] = "TOTAL DA COMPENSACAO";

// ---- openers: the table (borrowed) on its first tag, a missing file created empty; they
// answer whether the table is active. Errors of the engine propagate.
// LAPL of the company year; with empty empresa and ano the standard chart of the data folder.
bool AbrePlanoLalur(TZrTable& tabela, const QString& empresa, const QString& ano);
bool AbreAjustesParteA(TZrTable& tabela, const QString& empresa, const QString& ano);
bool AbreContasParteB(TZrTable& tabela, const QString& empresa, const QString& ano);
bool AbreLancamentosParteB(TZrTable& tabela, const QString& empresa, const QString& ano);
bool AbreLinhasLalur(TZrTable& tabela, const QString& empresa, const QString& ano);
bool AbrePercentuaisLalur(TZrTable& tabela);  // GEPL, shared by every company

// ---- line codes ----
// 1 group ("x0000"), 2 subgroup ("xxx00"), 3 detail.
int GrauLinhaLalur(const QString& codigo);
// The class of a part B account: the first character of its CTALALUR ('2'..'5'), or '\0'.
QChar ClasseContaParteB(const QString& ctaLalur);

// ---- reads and numbering (the tables are borrowed; index and position are restored) ----
// Whether the LALUR of closing D was issued (its 11000 or 12000 line exists in LALM).
bool LalurEmitido(TZrTable& lalm, const QDate& dataEnc);
// The next free SEQUENCIA of an "A" line of closing dataEnc for line and date: the last in
// LALMB order plus one, two digits; "00" when none. Raises when "99" is taken.
QString ProximaSequenciaLivro(TZrTable& lalm, const QDate& dataEnc, const QString& linha,
                              const QDate& data);
// The next SEQUENCIA of the account's postings dated data; "00" when none. Raises when "99"
// is taken.
QString ProximaSequenciaParteB(TZrTable& lalb, const QString& conta, const QDate& data);
// The SALDO of the account's last posting dated up to data in LALBA order; 0 when none.
// temLancamento (may be null) tells whether such a posting exists.
double SaldoParteB(TZrTable& lalb, const QString& conta, const QDate& data,
                   bool* temLancamento = nullptr);
// The highest LALI.CODIGO plus one, five digits; "00001" when LALI is empty (the code
// "00000" means no account).
QString ProximoCodigoParteB(TZrTable& lali);
// The share of a value: valor x percentual / 100 rounded to cents, an exact half to the even
// cent, computed on the decimal values (no binary drift).
double PercentualArredondado(double valor, double percentual);
