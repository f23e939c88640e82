// The chart tree on a chart of N accounts (5,000 by default) in 5 levels (widths 1, 1, 1, 2,
// 5): writing the tree file from CGPC in code order, reading it back and filling the tree
// view, as "Atualizar" of the chart browse does.
//
// Prints each step's time and, last, "tree <milliseconds> ms for <N> accounts".
//
//   plano_bench [N]
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "core/estruturas.h"
#include "core/zrtable.h"
#include "platform/db/field.h"
#include "registers/plano.h"
#include "registers/planoarvore.h"

namespace {

arqstr EntradaPlano() {
  arqstr e;
  e.file_name = QStringLiteral("CGPC");
  e.Origem = QChar('E');
  e.Campos = {{"CODIGO", QChar('C'), 19, 0, "Codigo", ""}, {"ACESSO", QChar('C'), 3, 0, "A", ""},
              {"AUXILIAR", QChar('C'), 5, 0, "X", ""},     {"NOME", QChar('C'), 30, 0, "N", ""},
              {"TIPO", QChar('C'), 1, 0, "T", ""},         {"GRAU", QChar('C'), 2, 0, "G", ""},
              {"CONTA_SPED", QChar('C'), 30, 0, "S", ""}};
  e.Indices = {
      {"CGPCA", "CODIGO", "0010 PLANO"}, {"CGPCB", "NOME", ""}, {"CGPCC", "ACESSO+AUXILIAR", ""}};
  return e;
}

double Ms(std::chrono::steady_clock::time_point a) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count();
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int n = argc > 1 ? std::atoi(argv[1]) : 5000;
  QTemporaryDir tmp;
  DiretorioGeral = tmp.path() + '/';
  DiretorioDados = DiretorioGeral + "DADOS/";
  QDir().mkpath(DiretorioDados);
  Estruturas = {EntradaPlano()};

  TContextoPlano c;
  c.Empresa = "0001";
  c.Ano = "2024";
  c.Mascara = "9\\.9\\.9\\.99\\.99999;0;_";
  c.NumGraus = 5;
  const int larguras[] = {1, 1, 1, 2, 5};
  for (int i = 0; i < 5; ++i) c.Digitos[i + 1] = larguras[i];
  TZrTable plano;
  if (!AbrePlanoContas(plano, c)) return 1;
  // Groups 1..4, 3 sub-groups each, 4 kinds each, then analytic accounts to reach n.
  int total = 0;
  auto conta = [&](const QString& codigo, const char* tipo) {
    plano.AppendRecord({codigo, "", "", "CONTA " + codigo, tipo, "", ""});
    ++total;
  };
  const int analiticas = std::max(1, (n - 4 - 12 - 48 - 96 + 95) / 96);
  for (int g = 1; g <= 4 && total < n; ++g) {
    conta(QString("%1000000000").arg(g), "S");
    for (int s = 1; s <= 3; ++s) {
      conta(QString("%1%200000000").arg(g).arg(s), "S");
      for (int k = 1; k <= 4; ++k) {
        conta(QString("%1%2%30000000").arg(g).arg(s).arg(k), "S");
        for (int j = 1; j <= 2; ++j) {
          const QString q = QString("%1%2%3%4").arg(g).arg(s).arg(k).arg(j, 2, 10, QChar('0'));
          conta(q + "00000", "S");
          for (int a = 1; a <= analiticas && total < n; ++a)
            conta(q + QString::number(a).rightJustified(5, '0'), "A");
        }
      }
    }
  }

  const QString arquivo = tmp.filePath("plano.pln");
  auto t0 = std::chrono::steady_clock::now();
  EscreveArvorePlano(arquivo, plano, c);
  const double escrita = Ms(t0);
  auto t1 = std::chrono::steady_clock::now();
  const auto linhas = LeArvorePlano(arquivo);
  const double leitura = Ms(t1);
  QTreeWidget arvore;
  arvore.setUniformRowHeights(true);
  auto t2 = std::chrono::steady_clock::now();
  CarregaArvore(&arvore, linhas);
  arvore.expandAll();
  const double carga = Ms(t2);
  std::printf("accounts %d (%zu lines)\n", total, linhas.size());
  std::printf("write %.1f ms\nread %.1f ms\nfill+expand %.1f ms\n", escrita, leitura, carga);
  std::printf("tree %.1f ms for %d accounts\n", escrita + leitura + carga, total);
  return 0;
}
