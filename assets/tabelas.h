// The fixed-asset tables of a company and fiscal year, in its year folder:
//
//   file   rows                                                   key
//   CGAC   the register, one row per asset                        asset
//   CGAS   dated balance rows: FLAG "1" depreciation of a month,  asset, DATA, FLAG, BXSEQ
//          FLAG "0" a write-off; each holds the position after it
//   CGAB   the write-offs                                         asset, BXDATA, BXSEQ
//   CGAL   journal lines of a write-off (SEQLANC 2, 4, 5, 6)      write-off, SEQLANC
//
// An asset is the triple (CONTA, NUMEROBEM, DATAAQUIS). Values come in two measures: index
// units (IND columns, 4 decimals) and money (VR columns, 2 decimals), money being units times
// the index value of the row's date. Both are rounded half to even on their exact decimals.
//
// The rows of an asset in a year form a balance chain ordered by (DATA, FLAG, BXSEQ): on one
// date the write-offs come first, by sequence, then the depreciation row. Every reader of the
// chain uses this order, so a recalculation always sees the predecessor the row was made from.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>

class TDataSet;
class TZrTable;

namespace CGAC {
inline constexpr char Arquivo[] = "CGAC";
inline constexpr char CONTA[] = "CONTA";
inline constexpr char NUMEROBEM[] = "NUMEROBEM";
inline constexpr char DATAAQUIS[] = "DATAAQUIS";
inline constexpr char DESCRICAO[] = "DESCRICAO";
inline constexpr char QTINICIAL[] = "QTINICIAL";    // goods at the start
inline constexpr char VRAQUIS[] = "VRAQUIS";        // money
inline constexpr char DATABAL[] = "DATABAL";
inline constexpr char VRBALANCO[] = "VRBALANCO";    // money
inline constexpr char VRIND[] = "VRIND";            // fixed index value, 0 for the day's
inline constexpr char QTIND[] = "QTIND";            // units
inline constexpr char TAXADEP[] = "TAXADEP";        // percent a year
inline constexpr char CTADEP[] = "CTADEP";          // accumulated depreciation account
inline constexpr char CTADEPDESP[] = "CTADEPDESP";  // depreciation expense account
inline constexpr char VRDEP[] = "VRDEP";            // money
inline constexpr char QTINDDEP[] = "QTINDDEP";      // units
inline constexpr char DATAINIDEP[] = "DATAINIDEP";
inline constexpr char TagChave[] = "CGACA";  // asset
}  // namespace CGAC

namespace CGAS {
inline constexpr char Arquivo[] = "CGAS";
inline constexpr char DATA[] = "DATA";
inline constexpr char BXSEQ[] = "BXSEQ";
inline constexpr char CORINDSOMA[] = "CORINDSOMA";
inline constexpr char CORINDDIM[] = "CORINDDIM";
inline constexpr char CORINDSLD[] = "CORINDSLD";
inline constexpr char CORVRSOMA[] = "CORVRSOMA";
inline constexpr char CORVRDIM[] = "CORVRDIM";
inline constexpr char CORVRSLD[] = "CORVRSLD";
inline constexpr char DEPINDSOMA[] = "DEPINDSOMA";
inline constexpr char DEPINDDIM[] = "DEPINDDIM";
inline constexpr char DEPINDSLD[] = "DEPINDSLD";
inline constexpr char DEPVRSOMA[] = "DEPVRSOMA";
inline constexpr char DEPVRDIM[] = "DEPVRDIM";
inline constexpr char DEPVRSLD[] = "DEPVRSLD";
inline constexpr char BENSSOMA[] = "BENSSOMA";
inline constexpr char BENSDIM[] = "BENSDIM";
inline constexpr char BENSSLD[] = "BENSSLD";
inline constexpr char FLAG[] = "FLAG";
inline constexpr char FlagDepreciacao[] = "1";
inline constexpr char FlagBaixa[] = "0";
inline constexpr char TagA[] = "CGASA";  // asset, DATA, FLAG, BXSEQ: the chain order
inline constexpr char TagB[] = "CGASB";  // asset, DATA, BXSEQ
inline constexpr char TagC[] = "CGASC";  // FLAG, DATA: a month's depreciation rows
inline constexpr char TagD[] = "CGASD";  // asset, FLAG, DATA, BXSEQ
inline constexpr char TagF[] = "CGASF";  // asset, DATA (no order among rows of one date)
}  // namespace CGAS

namespace CGAB {
inline constexpr char Arquivo[] = "CGAB";
inline constexpr char BXDATA[] = "BXDATA";
inline constexpr char BXSEQ[] = "BXSEQ";
inline constexpr char BXINDICE[] = "BXINDICE";
inline constexpr char TIPOBAIXA[] = "TIPOBAIXA";  // "0" total, "1" goods, "2" units, "3" money
inline constexpr char BXVRINF[] = "BXVRINF";
inline constexpr char VALORVENDA[] = "VALORVENDA";
inline constexpr char BXQTINDICE[] = "BXQTINDICE";
inline constexpr char CALCDEPR[] = "CALCDEPR";  // "T" depreciate up to the write-off date
inline constexpr char BXQTINDDEP[] = "BXQTINDDEP";
inline constexpr char TagA[] = "CGABA";  // asset, BXDATA, BXSEQ
inline constexpr char TagB[] = "CGABB";  // BXDATA first
inline constexpr char TagC[] = "CGABC";  // asset, BXDATA, BXSEQ
}  // namespace CGAB

namespace CGAL {
inline constexpr char Arquivo[] = "CGAL";
inline constexpr char BXDATA[] = "BXDATA";
inline constexpr char BXSEQ[] = "BXSEQ";
inline constexpr char SEQLANC[] = "SEQLANC";
inline constexpr char CONTADEB[] = "CONTADEB";
inline constexpr char CONTACRE[] = "CONTACRE";
inline constexpr char VALOR[] = "VALOR";
inline constexpr char CODHIST[] = "CODHIST";
inline constexpr char TagA[] = "CGALA";  // write-off, SEQLANC
inline constexpr char TagB[] = "CGALB";  // write-off
inline constexpr char TagC[] = "CGALC";  // BXDATA
}  // namespace CGAL

// The asset triple as the four tables repeat it.
struct TChaveBem {
  QString CONTA;
  QString NUMEROBEM;
  QDate DATAAQUIS;
  bool operator==(const TChaveBem&) const = default;
};
// The triple of the current row of any of the four tables (trimmed texts).
TChaveBem ChaveBem(const TDataSet& tabela);

// Open the asset tables of a company's year on their first tag (a missing file is created);
// they answer whether the table is active. The table is borrowed.
bool AbreBens(TZrTable& tabela, const QString& empresa, const QString& ano);
bool AbreSaldosBens(TZrTable& tabela, const QString& empresa, const QString& ano);
bool AbreBaixasBens(TZrTable& tabela, const QString& empresa, const QString& ano,
                    bool exclusiva = false);
bool AbreLancamentosBaixa(TZrTable& tabela, const QString& empresa, const QString& ano);

// ---- the two measures ----
// Index units are carried as whole ten-thousandths and money as whole cents. A value read
// from a table is taken at its decimal text (the shortest that reads back as the same
// double), so 2.675 is two and 675 thousandths, not the binary number below it.
qint64 DezMilesimos(double unidades);  // 4 decimals, ties to even
double DeDezMilesimos(qint64 dezMilesimos);
qint64 CentavosPar(double valor);  // 2 decimals, ties to even
// Rounded values as the tables store them.
double ArredondaIndice(double unidades);  // 4 decimals, ties to even
double ArredondaValor(double valor);      // 2 decimals, ties to even
// Units times an index value, in money rounded to cents (ties to even), exactly.
double ValorEmDinheiro(double unidades, double indice);
// Money divided by an index value, in units to 4 decimals (ties to even), exactly; 0 when the
// index value is not positive.
double UnidadesDoValor(double valor, double indice);

// ---- month lists ----
// The months whose asset documents must be posted again: "01".."12", sorted, no duplicates.
// Adds the month and answers whether it was new.
bool AdicionaMesLista(QStringList& lista, int mes);

// What a long calculation shows while it runs: the step's label and two bars (the run and the
// current asset). Any member may be empty. Called on the calling thread.
struct TProgressoAtivo {
  std::function<void(const QString&)> Rotulo;
  std::function<void(int posicao, int maximo)> Geral;
  std::function<void(int posicao, int maximo)> Bem;

  void MostraRotulo(const QString& texto) const {
    if (Rotulo) Rotulo(texto);
  }
  void MostraGeral(int posicao, int maximo) const {
    if (Geral) Geral(posicao, maximo);
  }
  void MostraBem(int posicao, int maximo) const {
    if (Bem) Bem(posicao, maximo);
  }
};

// The tables and lists a calculation works on, opened by the caller on the active company and
// year and passed unchanged from call to call. All borrowed: they must outlive the calls.
// Saldos is the main CGAS cursor; the routines leave it without range on return.
struct TTrabalhoAtivo {
  TZrTable* Bens = nullptr;           // CGAC
  TZrTable* Saldos = nullptr;         // CGAS
  TZrTable* Baixas = nullptr;         // CGAB
  TZrTable* LucroPrej = nullptr;      // CGAL
  TZrTable* ConfigEmpresa = nullptr;  // CGCF
  TZrTable* PlanoContas = nullptr;    // CGPC (read by the postings)
  QStringList* Meses99989 = nullptr;  // months whose depreciation document changed
  QStringList* Meses99988 = nullptr;  // months whose write-off document changed
  TProgressoAtivo Progresso;

  // Adds the month to a list (when given) and shows "Processando mês mm" when it is new.
  void RegistraMes(QStringList* lista, int mes) const;

  // A calculation over these tables and month lists (plano may be null), without progress.
  static TTrabalhoAtivo Sobre(TZrTable* bens, TZrTable* saldos, TZrTable* baixas,
                              TZrTable* lucroPrej, TZrTable* config, TZrTable* plano,
                              QStringList* meses89, QStringList* meses88);
};
