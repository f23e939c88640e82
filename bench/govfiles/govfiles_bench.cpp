// govfiles_bench COMMAND ARGS: see comandos.h.
#include <QDir>
#include <QFile>
#include <chrono>
#include <cstdio>

#include "bench/govfiles/comandos.h"
#include "core/estruturas.h"
#include "core/zrtable.h"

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

void PreparaSignatariosGovBench(const QString& empresa) {
  auto pessoa = [](const QString& codigo, const QString& nome, const QString& cpf,
                   const QString& crc) {
    TZrTable sr;
    if (!AbreArquivo(sr, QStringLiteral("GESR"), {}, {}, {}, true, false, true) ||
        sr.LocalizaChave({codigo}))
      return;
    sr.Append();
    sr.FieldByName(QStringLiteral("CODIGO"))->SetAsString(codigo);
    sr.FieldByName(QStringLiteral("NOME"))->SetAsString(nome);
    sr.FieldByName(QStringLiteral("TIPO_DOC"))->SetAsString(QStringLiteral("1"));
    sr.FieldByName(QStringLiteral("NUM_DOC"))->SetAsString(cpf);
    sr.FieldByName(QStringLiteral("CRC"))->SetAsString(crc);
    sr.Post();
  };
  pessoa(QStringLiteral("9911"), QStringLiteral("CONTADOR"), QStringLiteral("11144477735"),
         QStringLiteral("SP123456"));
  pessoa(QStringLiteral("9912"), QStringLiteral("SOCIO"), QStringLiteral("52998224725"), {});
  // the company's window keeps "0000" for no accountant
  auto semContador = [](TZrTable& t) {
    return t.FieldByName(QStringLiteral("CONTADOR"))->AsString().remove(QLatin1Char('0')).trimmed()
        .isEmpty();
  };
  TZrTable gece;
  if (AbreArquivo(gece, QStringLiteral("GECE"), {}, {}, {}, true, false, true) &&
      gece.LocalizaChave({empresa}) && semContador(gece)) {
    gece.Edit();
    gece.FieldByName(QStringLiteral("CONTADOR"))->SetAsString(QStringLiteral("9911"));
    gece.Post();
  }
  TZrTable so;
  if (AbreArquivo(so, QStringLiteral("CGSO"), empresa, {}, {}, false, false, true) &&
      !so.LocalizaChave({QStringLiteral("9912")})) {
    so.Append();
    so.FieldByName(QStringLiteral("CODIGO"))->SetAsString(QStringLiteral("9912"));
    so.FieldByName(QStringLiteral("QUALSPED"))->SetAsString(QStringLiteral("205"));
    so.FieldByName(QStringLiteral("IDQUALSPED"))->SetAsString(QStringLiteral("ADMINISTRADOR"));
    so.Post();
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
  return MainBench(argc, argv, [](int, char**) {
    std::fprintf(stderr, "uso:\n");
    ListaComandosBench("  ", "govfiles_bench");
    return 2;
  });
}
