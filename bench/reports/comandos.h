// The commands of reports_bench, each in its own file, which registers
// itself: static const bool registrado = RegistraComandoBench("diario", &Diario, "DIR OUT.pdf");
#pragma once

#include <QString>
#include <chrono>
#include <memory>
#include <vector>

struct TComandoBench {
  const char* nome;
  int (*executa)(int argc, char** argv);  // argv[1] is the command's name
  const char* uso;                        // its arguments, for the usage text
};

bool RegistraComandoBench(const char* nome, int (*executa)(int, char**), const char* uso);
const std::vector<TComandoBench>& ComandosBench();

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
