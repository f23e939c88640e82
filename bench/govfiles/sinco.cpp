// govfiles_bench sinco DIR COMPANY YEAR OUT: the four SINCO files of the whole year (the
// from-2002 mode, January to December) of a tree that journal_bench make wrote, and their
// archive, in the folder OUT, against a plain scan of the month files.
#include <QDir>
#include <QFile>
#include <chrono>
#include <cstdio>

#include "bench/govfiles/comandos.h"
#include "govfiles/sinco.h"
#include "govfiles/sinco_arquivo.h"

namespace {

int SincoBench(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "uso: govfiles_bench sinco DIR COMPANY YEAR OUT\n");
    return 2;
  }
  TOpcoesSinco o;
  o.Empresa = QString::fromLocal8Bit(argv[3]);
  o.Ano = QString::fromLocal8Bit(argv[4]);
  o.MesInicial = 1;
  o.MesFinal = 12;
  o.Pasta = QDir().absoluteFilePath(QString::fromLocal8Bit(argv[5]));
  QDir().mkpath(o.Pasta);
  if (!AbreArvore(QString::fromLocal8Bit(argv[2]))) return 1;
  o.Encerramento = manadsinco::EncerramentosDoAno(o.Empresa, o.Ano).Escolha();

  long linhasMeses = 0;
  const double varredura = VarreMesesGovBench(o.Empresa, o.Ano, linhasMeses);
  TAvisosGeracao a;
  a.Mensagem = [](const QString&, const QString& t) { std::fprintf(stderr, "%s\n", qPrintable(t)); };
  TAvisosDisco d;
  d.Confirma = [](const QString&) { return true; };
  const auto inicio = std::chrono::steady_clock::now();
  TGeradorSinco g(o, a);
  bool ok = g.GeraArquivos();
  const double arquivos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  const TResultadoDisco disco =
      ok ? GeraDisco(o.Pasta, NomeArquivoZipSinco(TModoSinco::AMI, o.Empresa, 1, o.Ano), g.Arquivos(), d)
         : TResultadoDisco{};
  const double tempo = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  if (!ok || disco.Volumes == 0) {
    std::fprintf(stderr, "falhou\n");
    return 1;
  }
  const TArquivosSinco& n = g.Arquivos();
  const long linhas = LinhasArquivoGovBench(n.SM) + LinhasArquivoGovBench(n.LC) + LinhasArquivoGovBench(n.CB) + LinhasArquivoGovBench(n.PC);
  std::printf("month rows %ld scanned in %.3f s\n", linhasMeses, varredura);
  std::printf("files %.3f s, archive %.3f s\n", arquivos, tempo - arquivos);
  std::printf("sinco lines %ld (archive %lld bytes) in %.3f s: %.0f lines/s\n", linhas,
              static_cast<long long>(disco.Tamanho), tempo, double(linhas) / tempo);
  std::printf("ratio %.2f\n", tempo / varredura);
  return 0;
}

const bool registradoSincoBench = RegistraComandoBench("sinco", &SincoBench, "DIR COMPANY YEAR OUT");

}  // namespace
