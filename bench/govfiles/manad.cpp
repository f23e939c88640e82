// govfiles_bench manad DIR COMPANY YEAR OUT: the MANAD file of the whole year of a tree that
// journal_bench make wrote, against a plain scan of the month files. The company gets a city
// and the register an accountant and a responsible when they lack them (block 0 needs them).
#include <QDir>
#include <QFile>
#include <chrono>
#include <cstdio>

#include "bench/govfiles/comandos.h"
#include "core/zrtable.h"
#include "govfiles/manad.h"

namespace {

void LinhaGeralManadBench(const QString& arquivo, const QString& codigo, const QStringList& campos,
                          const QStringList& valores) {
  TZrTable t;
  if (!AbreArquivo(t, arquivo, {}, {}, {}, true, false, true) || t.LocalizaChave({codigo})) return;
  t.Append();
  for (int i = 0; i < campos.size(); ++i) t.FieldByName(campos[i])->SetAsString(valores[i]);
  t.Post();
}

void PreparaManadBench(const QString& empresa) {
  TZrTable gece;
  if (AbreArquivo(gece, QStringLiteral("GECE"), {}, {}, {}, true, false, true) && gece.LocalizaChave({empresa}) &&
      gece.FieldByName(QStringLiteral("COD_MUN"))->AsString().trimmed().isEmpty()) {
    gece.Edit();
    gece.FieldByName(QStringLiteral("COD_MUN"))->SetAsString(QStringLiteral("3550308"));
    gece.Post();
  }
  LinhaGeralManadBench("GECD", "3550308", {"CODIGO", "NOME", "UF"}, {"3550308", "SAO PAULO", "SP"});
  LinhaGeralManadBench("GESR", "9901", {"CODIGO", "NOME", "COD_MUN", "CONTADOR"}, {"9901", "CONTADOR", "3550308", "1"});
  LinhaGeralManadBench("GESR", "9902", {"CODIGO", "NOME", "COD_MUN", "RESP"}, {"9902", "RESPONSAVEL", "3550308", "1"});
}

int ManadBench(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "uso: govfiles_bench manad DIR COMPANY YEAR OUT\n");
    return 2;
  }
  TOpcoesManad o;
  o.Empresa = QString::fromLocal8Bit(argv[3]);
  o.Ano = QString::fromLocal8Bit(argv[4]);
  o.Contabilista = QStringLiteral("9901");
  o.Responsavel = QStringLiteral("9902");
  const QString saida = QDir().absoluteFilePath(QString::fromLocal8Bit(argv[5]));
  if (!AbreArvore(QString::fromLocal8Bit(argv[2]))) return 1;
  PreparaManadBench(o.Empresa);
  o.Encerramento = manadsinco::EncerramentosDoAno(o.Empresa, o.Ano).Escolha();

  long linhasMeses = 0;
  const double varredura = VarreMesesGovBench(o.Empresa, o.Ano, linhasMeses);
  TAvisosGeracao a;
  a.Mensagem = [](const QString&, const QString& t) { std::fprintf(stderr, "%s\n", qPrintable(t)); };
  TGeradorManad g(o, a);
  const auto inicio = std::chrono::steady_clock::now();
  const bool ok = g.Gera(saida);
  const double tempo = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  if (!ok) {
    std::fprintf(stderr, "falhou\n");
    return 1;
  }
  const qint64 linhas = g.LinhasEscritas();
  ImprimeMedidaGovBench("manad", linhasMeses, varredura, linhas, tempo);
  return 0;
}

const bool registradoManadBench = RegistraComandoBench("manad", &ManadBench, "DIR COMPANY YEAR OUT");

}  // namespace
