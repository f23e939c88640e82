// govfiles_bench fcont DIR COMPANY YEAR OUT: the FCONT file (quarterly, entries exported) of
// the whole year of a tree that journal_bench make wrote and journal_bench close closed,
// against a plain scan of the month files. A tree without its closings (or without the key
// accounts they record) is refused, as the dialog refuses it; the company gets a city and its
// signatories when it lacks them (0000 and J930 need them).
#include <QDir>
#include <QFile>
#include <chrono>
#include <cstdio>

#include "bench/govfiles/comandos.h"
#include "core/zrtable.h"
#include "govfiles/fcont.h"

namespace {

int FcontBench(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "uso: govfiles_bench fcont DIR COMPANY YEAR OUT\n");
    return 2;
  }
  const QString dir = QString::fromLocal8Bit(argv[2]);
  TParametrosFcont p;
  p.Empresa = QString::fromLocal8Bit(argv[3]);
  p.Ano = QString::fromLocal8Bit(argv[4]);
  p.TipoEncerramento = 0;
  p.ExportaLancamentos = true;
  const QString saida = QDir().absoluteFilePath(QString::fromLocal8Bit(argv[5]));
  if (!AbreArvore(dir)) return 1;
  PreparaCidadeGovBench(p.Empresa);
  PreparaSignatariosGovBench(p.Empresa);

  long linhasMeses = 0;
  const double varredura = VarreMesesGovBench(p.Empresa, p.Ano, linhasMeses);

  TEventosFcont ev;
  ev.ConfirmaSemReferencial = [] { return true; };
  ev.Aviso = [](const QString& texto, const QString&, bool) {
    std::fprintf(stderr, "%s\n", qPrintable(texto));
  };
  QString erro;
  const auto inicio = std::chrono::steady_clock::now();
  const bool ok = GeraFcont(p, saida, ev, &erro);
  const double tempo =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  if (!ok) {
    std::fprintf(stderr, "falhou: %s\n", qPrintable(erro));
    return 1;
  }
  const long linhas = LinhasArquivoGovBench(saida);
  ImprimeMedidaGovBench("fcont", linhasMeses, varredura, linhas, tempo);
  return 0;
}

const bool registradoFcontBench =
    RegistraComandoBench("fcont", &FcontBench, "DIR COMPANY YEAR OUT");

}  // namespace
