// govfiles_bench ecd DIR COMPANY YEAR OUT: the SPED ECD file of the whole year of a tree that
// journal_bench make wrote, checked for success, against a plain scan of the month files.
// The tree's company gets a city, its signatories and the result accounts their group kind
// when it lacks them (the file needs them); nothing else of the tree is written.
#include <QDir>
#include <QFile>
#include <chrono>
#include <cstdio>

#include "bench/govfiles/comandos.h"
#include "core/zrtable.h"
#include "govfiles/sped_abertura.h"
#include "govfiles/sped_blocos.h"
#include "govfiles/sped_ecd.h"
#include "govfiles/sped_escrita.h"
#include "govfiles/sped_plano.h"

namespace {

void PreparaEmpresaEcdBench(const QString& empresa, const QString& ano) {
  PreparaCidadeGovBench(empresa);
  PreparaSignatariosGovBench(empresa);
  TZrTable cf;
  if (sped::AbreSeExiste(cf, QStringLiteral("CGCF"), empresa, ano)) {
    cf.First();
    if (!cf.Eof() && cf.FieldByName(QStringLiteral("CODGRP5"))->AsString().trimmed().isEmpty()) {
      cf.Edit();
      cf.FieldByName(QStringLiteral("CODGRP5"))->SetAsString(QStringLiteral("5"));
      cf.Post();
    }
  }
}

int EcdBench(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "uso: govfiles_bench ecd DIR COMPANY YEAR OUT\n");
    return 2;
  }
  const QString dir = QString::fromLocal8Bit(argv[2]);
  const QString empresa = QString::fromLocal8Bit(argv[3]);
  const QString ano = QString::fromLocal8Bit(argv[4]);
  const QString saida = QDir().absoluteFilePath(QString::fromLocal8Bit(argv[5]));
  if (!AbreArvore(dir)) return 1;
  PreparaEmpresaEcdBench(empresa, ano);

  long linhasMeses = 0;
  const double varredura = VarreMesesGovBench(empresa, ano, linhasMeses);

  sped::TContextoSped ctx;
  ctx.Empresa = empresa;
  ctx.Ano = ano;
  ctx.MesInicial = 1;
  ctx.MesFinal = 12;
  ctx.NumeroLivro = QStringLiteral("0001");
  ctx.NaturezaLivro = QStringLiteral("DIARIO GERAL");
  const sped::TRecusaSped recusa = sped::ValidaGeracaoSped(ctx);
  if (!recusa.Vazia()) {
    std::fprintf(stderr, "%s\n", qPrintable(recusa.Mensagem));
    return 1;
  }
  QString erro;
  const auto inicio = std::chrono::steady_clock::now();
  const bool ok = sped::GeraArquivoSped(ctx, saida, erro);
  const double tempo = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  if (!ok) {
    std::fprintf(stderr, "falhou: %s\n", qPrintable(erro));
    return 1;
  }
  const long linhas = LinhasArquivoGovBench(saida);
  // where the time goes, block by block, into a scratch file
  {
    sped::TEscritaSped e;
    if (e.Abre(saida + QStringLiteral(".blocos"))) {
      ctx.Escrita = &e;
      auto mede = [&](const char* nome, void (*f)(sped::TContextoSped&)) {
        const auto t0 = std::chrono::steady_clock::now();
        f(ctx);
        std::printf("  %-6s %.3f s\n", nome,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
      };
      mede("config", &sped::CarregaConfiguracaoSped);
      mede("0000", [](sped::TContextoSped& c) { sped::GeraRegistro0000(c); });
      mede("I050", &sped::GeraPlanoContasI050);
      mede("I150", &sped::GeraSaldosI150);
      mede("I200", &sped::GeraLancamentosI200);
      mede("I350", &sped::GeraSaldosI350);
      mede("J005", &sped::GeraDemonstracoesJ005);
      mede("J930", &sped::GeraSignatariosJ930);
      ctx.Escrita = nullptr;
    }
  }
  ImprimeMedidaGovBench("ecd", linhasMeses, varredura, linhas, tempo);
  return 0;
}

const bool registradoEcdBench =
    RegistraComandoBench("ecd", &EcdBench, "DIR COMPANY YEAR OUT");

}  // namespace
