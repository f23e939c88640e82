// Reprocessing: a month's derived tables rebuilt from its entries CGLAmm.
//
//   CGLSmm   the sums of every document's row set from its entries (SOMAVALINF and PARTIDA of
//            existing rows kept; a missing row inserted with 0 and "S" when every entry of the
//            document has both sides, else "D"); rows of documents without entries: zero sums
//   CGSC     the month's rows (every kind) replaced by the sums of its entries per account and
//            kind, each rolled up to every superior account; other months untouched
//   CGMMmm   two rows per entry, every other row deleted
//
// The month's files CGLA, CGLS and CGMM are held for exclusive use while it runs; the balance
// rows are written under their record locks. Everything is read and checked before anything is
// written: the entries are read once, their accounts checked against the chart, the new rows
// computed in cents, and the rows of the three tables compared with them. Only rows that differ
// are written: a month already right is left untouched (a mark an earlier failure left is
// cleared). Otherwise the month is marked for reprocessing (core/situacaomes.h), the changes
// written in one batch scope and the mark cleared. A failure while writing leaves the mark:
// the month is in a state the next reprocessing repairs, and the message says so.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "core/contas.h"
#include "journal/mescontabil.h"

class TAcompanhamento;

// The company's chart context of a year that the run uses: the month context of the year
// (its month is January's and goes unused; each run names its own).
struct TConfigReprocessa : TContextoMes {
  // Read from the company's register and the year's CGCF; std::runtime_error with a
  // Portuguese message when either is missing.
  static TConfigReprocessa DaEmpresa(const QString& empresa, const QString& ano);
  // The company whose standard histories the entries name (EmpresaDosHistoricos), read once
  // for the months of a run; asked again by each month when unset.
  std::optional<QString> EmpresaHistoricos;
};

enum class TFimMes {
  Concluido,      // the month was rebuilt and its mark cleared
  Cancelado,      // the user stopped it before anything was written
  ContasAusentes, // entries name accounts the chart lacks: nothing written
};

struct TResultadoMes {
  TFimMes Fim = TFimMes::Concluido;
  QStringList ContasAusentes;  // distinct debit accounts in order, then credit accounts
  long Lancamentos = 0;
};

// Reprocesses one month (1..12). The progress (borrowed, may be null: the progress window)
// takes the texts of each stage and may stop the run before the writing starts. Raises
// EProcessoMes when a file is in use elsewhere (nothing written) or the writing failed (the
// month left marked for reprocessing).
TResultadoMes ReprocessaMes(const TConfigReprocessa& config, int mes,
                            TAcompanhamento* acompanhamento = nullptr);

// The message of an entry account the chart lacks, as the processing lists them.
QString MensagemContaAusente(const TConfigReprocessa& config, const QString& conta, int mes);

// Has every station's table open put right first what a dead station left half written
// (platform/dbe/opmark.h): the months it was writing are reprocessed, or marked for
// reprocessing when that cannot be done now (a file in use elsewhere), and the user is told;
// then each subsystem's own part runs (core/recuperacao.h). The program calls it once at its
// start, with the parts of the other subsystems.
void InstalaRecuperacaoOperacoes();

// The words an import of entries of document doc into the month leaves in the record of
// operations under way while it runs: "IMPORTACAO mm doc". The next station, after the month
// is reprocessed, says which document was cut short and marks the month.
QString PalavrasImportacao(int mes, const QString& doc);
