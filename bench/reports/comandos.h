// The commands of reports_bench, each in its own file, which registers
// itself: static const bool registrado = RegistraComandoBench("diario", &Diario, "DIR OUT.pdf");
#pragma once

#include <QString>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/journal/comandos.h"

using TRelogioBench = std::chrono::steady_clock;
double SegundosDesde(TRelogioBench::time_point inicio);

// The tree of DIR open with company 0001 active, and message boxes printed and answered with
// their default (nobody is there to click). Kept for the command's run.
class TEmpresaDoBench;
struct TFechaEmpresaDoBench {
  void operator()(TEmpresaDoBench* e) const;
};
using TEmpresaAbertaBench = std::unique_ptr<TEmpresaDoBench, TFechaEmpresaDoBench>;
// Null, after a message, when the tree or the company is not there.
TEmpresaAbertaBench AbreEmpresaDoBench(const QString& dir);

class TReport;
// One run of a report for export, its pages written to a PDF; times in seconds from the start
// of the set-up (first: until the first page was ready, what the preview waits for).
struct TTemposPdfBench {
  double run = 0;  // the run, its pages written as they end
  double total = 0;
  double primeira = -1;
  int paginas = 0;
};
// With --first-page the run stops once the first page is ready and nothing is exported (for
// `perf record` of what the preview waits for).
TTemposPdfBench ExportaPdfBench(TReport& r, TRelogioBench::time_point inicio, const QString& saida);
// True when the command line asked for --first-page (main takes it out of argv).
extern bool gSoPrimeiraPaginaBench;
// The lines query_s, run_s, total_s, first_page_s and pages_per_s.
void ImprimeTemposPdfBench(double consulta, const TTemposPdfBench& t);
