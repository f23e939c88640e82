// Renumbering a month's entries: new consecutive numbers in document or date order, the
// cost-centre split CGLCmm and the movement CGMMmm carried along.
//
//   1  CGLAmm, CGLCmm, CGMMmm opened for exclusive use (in that order), all three before
//      anything is created
//   2  refused before anything is written: an empty month, a first number below 1, or a run
//      that would pass 99999
//   3  the three copied into new files "_CGLAmm_MMddhhmm" (and _CGLC, _CGMM) of the year folder,
//      each entry under its new number with its split and movement rows; the copy is synced
//   4  the old files renamed to backups ("..._ANT"), the new ones renamed into place, the
//      backups removed
//
// A cancellation or failure before step 4 removes the new files and leaves the old ones as
// they were; a failed rename in step 4 renames back what was renamed, so the month is again as
// it was (and when even that fails, the message names where each file lies). Split and movement
// rows whose number matches no entry are not carried. Totals and balances do not depend on
// entry numbers and are not touched.
#pragma once

#include <QString>
#include <functional>

class TAcompanhamento;

enum class TOrdemRenumeracao { Documento, Data };

struct TPedidoRenumeracao {
  QString Empresa, Ano;
  int Mes = 1;
  TOrdemRenumeracao Ordem = TOrdemRenumeracao::Documento;
  int Inicio = 1;  // the first new number
};

enum class TFimRenumeracao {
  Concluida,
  Cancelada,         // stopped by the user before the swap: nothing changed
  MesVazio,          // the month has no entries: nothing changed
  NumerosEsgotados,  // the numbers would pass 99999 (or start below 1): nothing changed
};

struct TResultadoRenumeracao {
  TFimRenumeracao Fim = TFimRenumeracao::Concluida;
  long Lancamentos = 0;
  QString Primeiro, Ultimo;  // the first and last new numbers
};

// Renumbers the month. The progress (borrowed, may be null: the progress window) may stop it
// while the copy is made. Raises EProcessoMes when a file is in use elsewhere or a step failed,
// with a message that says what failed and where the month's files are.
TResultadoRenumeracao RenumeraMes(const TPedidoRenumeracao& pedido,
                                  TAcompanhamento* acompanhamento = nullptr);

// The message of a refused run whose numbers would pass 99999.
QString MensagemNumerosEsgotados(const TPedidoRenumeracao& pedido, long lancamentos);

// Test hook: called with the path of the file before each rename of step 4 (and of its undo)
// and the new name; a test throws from it to make that rename fail. Null in the program.
extern std::function<void(const QString& de, const QString& para)> RenumeracaoAntesDeRenomear;
