// govfiles_bench COMMAND ARGS: see comandos.h.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <chrono>
#include <cstdio>

#include "bench/govfiles/comandos.h"
#include "core/estruturas.h"
#include "core/zrtable.h"

namespace {

std::vector<TComandoGovBench>& ListaGovBench() {
  static std::vector<TComandoGovBench> lista;  // filled before main by the registrations
  return lista;
}

}  // namespace

bool RegistraComandoGovBench(const char* nome, int (*executa)(int, char**), const char* uso) {
  ListaGovBench().push_back({nome, executa, uso});
  return true;
}

const std::vector<TComandoGovBench>& ComandosGovBench() { return ListaGovBench(); }

void PreparaCidadeGovBench(const QString& empresa) {
  TZrTable gece;
  if (AbreArquivo(gece, QStringLiteral("GECE"), {}, {}, {}, true, false, true) &&
      gece.LocalizaChave({empresa}) &&
      gece.FieldByName(QStringLiteral("COD_MUN"))->AsString().trimmed().isEmpty()) {
    gece.Edit();
    gece.FieldByName(QStringLiteral("COD_MUN"))->SetAsString(QStringLiteral("3550308"));
    gece.Post();
  }
  TZrTable gecd;
  if (AbreArquivo(gecd, QStringLiteral("GECD"), {}, {}, {}, true, false, true) &&
      !gecd.LocalizaChave({QStringLiteral("3550308")})) {
    gecd.Append();
    gecd.FieldByName(QStringLiteral("CODIGO"))->SetAsString(QStringLiteral("3550308"));
    gecd.FieldByName(QStringLiteral("NOME"))->SetAsString(QStringLiteral("SAO PAULO"));
    gecd.FieldByName(QStringLiteral("UF"))->SetAsString(QStringLiteral("SP"));
    gecd.Post();
  }
}

namespace {

double VarreMesesUmaVez(const QString& empresa, const QString& ano, long& linhas) {
  const auto inicio = std::chrono::steady_clock::now();
  linhas = 0;
  qsizetype tamanho = 0;
  for (int m = 1; m <= 12; ++m) {
    TZrTable t;
    const QString mm = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
    if (!AbreArquivo(t, QStringLiteral("CGLA"), empresa, ano, mm, false, false, true)) continue;
    const int campos = t.FieldCount();
    for (t.First(); !t.Eof(); t.Next()) {
      for (int i = 0; i < campos; ++i) tamanho += t.Fields()[i]->AsString().size();
      ++linhas;
    }
  }
  if (tamanho < 0) std::puts("");  // keeps the reads
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
}

}  // namespace

double VarreMesesGovBench(const QString& empresa, const QString& ano, long& linhas) {
  VarreMesesUmaVez(empresa, ano, linhas);  // warms the page cache for both
  return VarreMesesUmaVez(empresa, ano, linhas);
}

void ImprimeMedidaGovBench(const char* nome, long linhasMeses, double varredura, qint64 linhas,
                           double tempo) {
  std::printf("month rows %ld scanned in %.3f s\n", linhasMeses, varredura);
  std::printf("%s lines %lld in %.3f s: %.0f lines/s\n", nome, static_cast<long long>(linhas),
              tempo, double(linhas) / tempo);
  std::printf("ratio %.2f\n", tempo / varredura);
}

long LinhasArquivoGovBench(const QString& arquivo) {
  QFile f(arquivo);
  long n = 0;
  if (f.open(QIODevice::ReadOnly))
    while (!f.atEnd()) {
      f.readLine();
      ++n;
    }
  return n;
}

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc >= 2)
    for (const TComandoGovBench& c : ComandosGovBench())
      if (qstrcmp(argv[1], c.nome) == 0) return c.executa(argc, argv);
  std::fprintf(stderr, "uso:\n");
  for (const TComandoGovBench& c : ComandosGovBench())
    std::fprintf(stderr, "  govfiles_bench %s %s\n", c.nome, c.uso);
  return 2;
}
