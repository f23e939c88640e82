// Carrying a company's year into the next: the chart configuration and the chosen registers
// copied into the next year's folder, each account's December balance written as the next
// year's opening balance, the fixed assets carried with their balances, the tax-book tables
// copied, and the company's year and book numbers advanced.
//
//   step  what                                     next year's files
//   1     chart configuration                      CGCF replaced
//   2     chart (item 0)                           CGPC replaced
//   3     balances                                 CGSC: only the opening rows ("00") replaced;
//                                                  accounts missing from CGPC added
//   4     cost centres, shares, cash book (2-4)    CGCC, CGRC, CGCX replaced
//   5     fixed assets                             CGAC: assets appended or updated
//   6     tax book                                 LAPL, LALI, LALB replaced (empty when none)
//   7     DLPA (item 7)                            CGHP, CGDX, CGHL, CGDL replaced
//   8     company                                  GECE: next year, books + 1, pages "0001"
//
// Whole or nothing: the next year's folder is held against other stations for the run, and
// copies of the files it writes are taken before it starts with a journalled swap armed to put
// them back when a step fails, the user cancels or the process dies (at the folder's next
// open). The company is advanced last, once the next year is whole on the disk; its failure
// puts the next year back from copies in a temporary folder. A "replaced" table mirrors the
// origin's: it is absent in the next year when the origin year has none (the tax-book tables
// are created empty).
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <functional>

enum TItemTransferencia : int {
  itPlano,        // "PLANO DE CONTAS"
  itSaldos,       // "SALDO DAS CONTAS" (always)
  itCentros,      // "CENTRO DE CUSTO"
  itRelacaoCC,    // "RELAÇÃO C.C. & CONTAS"
  itLivroCaixa,   // "CONTAS DO LIVRO CAIXA"
  itBens,         // "BENS DO ATIVO" (always)
  itLalur,        // "L.A.L.U.R." (always)
  itDlpa,         // "D.L.P.A."
  kItensTransferencia
};

// State of an item in the destination list.
enum class TEstadoItem { Nenhum, Manter, Transferir };

QString NomeItemTransferencia(int item);
QStringList TabelasItemTransferencia(int item);
// Items carried whatever the lists say.
bool ItemObrigatorio(int item);
// Whether the next year already holds the item's table (any of them for the DLPA).
bool DestinoTemItem(int item, const QString& empresa, const QString& anoDestino);

struct TOpcoesTransferencia {
  QString Empresa, Ano;  // the origin: the company's current year
  int Modo = 0;          // 3 "Mensal" (monthly closings), 4 "Consolidado" (annual closing)
  std::array<TEstadoItem, kItensTransferencia> Itens{};
  bool SobreporBens = true;  // assets present in both years take the origin's values

  QString AnoDestino() const { return QString::number(Ano.toInt() + 1); }
  // The lists' initial states: Manter where the next year holds the table, else Transferir.
  static TOpcoesTransferencia Iniciais(const QString& empresa, const QString& ano, int modo);
};

// Whether December of the year holds the closing the mode includes (kind "2" for 3, "3" for
// 4). Without it revenues and expenses would be carried as opening balances.
bool ExisteEncerramentoDezembro(const QString& empresa, const QString& ano, int modo);
// The warning of a transfer without that closing (a Yes/No question).
QString AvisoSemEncerramento(const QString& ano, int modo);

class TTransferenciaSaldos {
 public:
  // Each may be empty. Passo: the step's text; Progresso: done of total within a step;
  // Cancelada: asked after each account, asset and row.
  std::function<void(const QString& texto)> Passo;
  std::function<void(int feito, int total)> Progresso;
  std::function<bool()> Cancelada;

  // Empty when the transfer may run; else the message, nothing written.
  QString Verifica(const TOpcoesTransferencia& o);
  // Verifies, then runs in one batch scope. False with the message when it was refused,
  // failed or was cancelled; the next year and the company are then as they were.
  bool Executa(const TOpcoesTransferencia& o, QString& erro);

 private:
  struct TExecucao;
};

// The transfer with the lists' initial states, for callers without a window.
bool TransfereSaldos(const QString& empresa, const QString& ano, int modo, QString& erro);

// A carry-over a dead station left in the next year's folder pasta (its words among nomes:
// the company, the year and the next). Its copies put back, the notice of its swap told it;
// the next year whole, the company is moved to it when it was not, and the user told either
// way. False when it must wait for the next open.
bool RecuperaTransferencias(const QString& pasta, const QStringList& nomes);
