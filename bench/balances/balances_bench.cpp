// Balance changes through the roll-up: N postings (100,000 by default) spread over a chart of
// 500 analytic accounts in 5 levels (widths 1, 1, 2, 2, 4), each carried to its four superior
// accounts in the year's CGSC, opened through the table component. Prints the changes per
// second as its last line.
//
//   balances_bench [N]
#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "core/contas.h"
#include "core/estruturas.h"
#include "core/saldos.h"
#include "core/zrtable.h"
#include "journal/tabelas.h"
#include "platform/db/field.h"

namespace {

// The catalogue entry of CGSC, so that the benchmark needs no catalogue file.
arqstr EntradaSaldos() {
  arqstr e;
  e.file_name = CGSC::Arquivo;
  e.Origem = QChar('E');
  e.Campos = {{CGSC::CONTAS, QChar('C'), 19, 0, "Conta", ""},
              {CGSC::MES, QChar('C'), 2, 0, "Mes", ""},
              {CGSC::TIPO, QChar('C'), 1, 0, "Tipo", ""},
              {CGSC::DEBITO, QChar('N'), 15, 2, "Debito", ""},
              {CGSC::CREDITO, QChar('N'), 15, 2, "Credito", ""}};
  e.Indices = {{CGSC::TagConta, "CONTAS+MES+TIPO", "0010 SALDOS"},
               {CGSC::TagMesTipo, "MES+TIPO", ""}};
  return e;
}

// 2 groups x 2 x 5 x 5 x 5 = 500 analytic codes.
std::vector<QString> Analiticas() {
  std::vector<QString> contas;
  for (int g1 = 1; g1 <= 2; ++g1)
    for (int g2 = 1; g2 <= 2; ++g2)
      for (int g3 = 1; g3 <= 5; ++g3)
        for (int g4 = 1; g4 <= 5; ++g4)
          for (int g5 = 1; g5 <= 5; ++g5)
            contas.push_back(QStringLiteral("%1%2%3%4%5")
                                 .arg(g1)
                                 .arg(g2)
                                 .arg(g3, 2, 10, QChar('0'))
                                 .arg(g4, 2, 10, QChar('0'))
                                 .arg(g5, 4, 10, QChar('0')));
  return contas;
}

}  // namespace

int main(int argc, char** argv) {
  const long n = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 100000;
  if (n <= 0) {
    std::fprintf(stderr, "uso: balances_bench [N]\n");
    return 2;
  }
  QTemporaryDir tmp;
  DiretorioGeral = tmp.path() + "/";
  DiretorioDados = DiretorioGeral + "DADOS/";
  QDir().mkpath(DiretorioDados);
  Estruturas = {EntradaSaldos()};

  TDigitosGrau digitos;
  const int larguras[] = {1, 1, 2, 2, 4};
  for (int i = 1; i <= 5; ++i) digitos[i] = larguras[i - 1];
  const std::vector<QString> contas = Analiticas();

  TZrTable saldos;
  if (!AbreSaldos(saldos, "0001", "2024")) {
    std::fprintf(stderr, "CGSC não abriu\n");
    return 1;
  }
  std::mt19937 rng(2024);
  double total = 0;
  const auto inicio = std::chrono::steady_clock::now();
  for (long i = 0; i < n; ++i) {
    const QString& conta = contas[rng() % contas.size()];
    const QString mes = TextoMes(int(rng() % 12) + 1);
    const double valor = double(rng() % 100000 + 1) / 100;
    const bool debito = rng() % 2 == 0;
    AtualizaSaldoConta(debito ? CGSC::DEBITO : CGSC::CREDITO, conta, mes, CGSC::TipoMovimento,
                       valor, saldos, true, false, digitos);
    if (debito) total += valor;
  }
  const double segundos =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();

  // the two level-1 accounts hold every debit posted
  double nivel1 = 0;
  for (const char* conta : {"1000000000", "2000000000"})
    for (int m = 1; m <= 12; ++m)
      if (LocalizaSaldo(saldos, conta, TextoMes(m), CGSC::TipoMovimento))
        nivel1 += saldos.FieldByName(CGSC::DEBITO)->AsFloat();
  std::printf("%ld alterações em %zu contas analíticas, %d linhas de saldo\n", n, contas.size(),
              saldos.RecordCount());
  std::printf("débitos lançados %.2f, no grau 1 %.2f\n", total, nivel1);
  std::printf("%.1f s\n", segundos);
  std::printf("%.0f changes/s\n", segundos > 0 ? double(n) / segundos : 0.0);
  return 0;
}
