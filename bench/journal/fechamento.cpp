// journal_bench close DIR: on a tree made by make (work on a copy: it is rewritten), the
// twelve monthly closings and the annual one, each timed, then the carry-over of the balances
// into the next year. The bench chart has no result group: group 5 and its result account
// 5000000000 are added, and the first two analytic accounts of group 2 serve as accumulated
// profit and loss. Exits non-zero when a closing is refused or fails, or the result account
// is left with a balance.
#include <QDir>
#include <chrono>
#include <cstdio>

#include "bench/journal/arvore.h"
#include "bench/journal/caixas.h"
#include "bench/journal/comandos.h"
#include "core/contas.h"
#include "core/dinheiro.h"
#include "journal/saldos.h"
#include "core/zrtable.h"
#include "journal/encerramento.h"
#include "journal/tabelas.h"
#include "journal/transferencia.h"

namespace {

using Relogio = std::chrono::steady_clock;
const QString kResultado = QStringLiteral("5000000000");

double Segundos(Relogio::time_point inicio) {
  return std::chrono::duration<double>(Relogio::now() - inicio).count();
}

// Group 5 and its result account; answers the two accumulated accounts of group 2.
bool PreparaResultado(QString& lucros, QString& prejuizos) {
  TZrTable cf;
  if (!AbreArquivo(cf, "CGCF", kEmpresa, kAno, QString(), false, false, true) || cf.IsEmpty())
    return false;
  cf.First();
  cf.Edit();
  cf.FieldByName("CODGRP5")->SetAsString("5");
  cf.Post();
  TZrTable pc;
  if (!AbreArquivo(pc, "CGPC", kEmpresa, kAno, QString(), false, false, true)) return false;
  if (!pc.LocalizaChave({kResultado}))
    pc.AppendRecord({kResultado, "999", "00000", "RESULTADO DO PERIODO", "A", "01", QString()});
  for (pc.First(); !pc.Eof() && prejuizos.isEmpty(); pc.Next()) {
    const QString codigo = pc.FieldByName("CODIGO")->AsString().trimmed();
    if (!codigo.startsWith('2') || pc.FieldByName("TIPO")->AsString().trimmed() != "A") continue;
    (lucros.isEmpty() ? lucros : prejuizos) = codigo;
  }
  return !prejuizos.isEmpty();
}

TParametrosEncerramento Parametros(int mes, bool anual, const QString& lucros,
                                   const QString& prejuizos) {
  TParametrosEncerramento p;
  p.Empresa = kEmpresa;
  p.Ano = kAno;
  p.Data = QDate(kAnoNumero, mes, 1).addMonths(1).addDays(-1);
  p.Consolidado = anual;
  p.LucroAcumulado = lucros;
  p.PrejuizoAcumulado = prejuizos;
  p.Resultado = kResultado;
  return p;
}

// One closing with the wizard's checks; false after a message on stderr.
bool Encerra(const TParametrosEncerramento& p, const char* nome) {
  const TVerificacaoEncerramento v = VerificaEncerramento(p, QString());
  if (!v.Ok()) {
    std::fprintf(stderr, "%s: %s\n", nome, qPrintable(v.Mensagem));
    return false;
  }
  const auto inicio = Relogio::now();
  try {
    TEncerramento e(p);
    if (const QString recusa = e.VerificaGeracao(); !recusa.isEmpty()) {
      std::fprintf(stderr, "%s: %s\n", nome, qPrintable(recusa));
      return false;
    }
    e.Gera();
    std::printf("%s: %zu entries in %.3f s\n", nome, e.Lancamentos().size(), Segundos(inicio));
  } catch (const std::exception& x) {
    std::fprintf(stderr, "%s: %s\n", nome, x.what());
    return false;
  }
  return true;
}

qint64 SaldoResultado(int modo) {
  TZrTable sc;
  if (!AbreSaldos(sc, kEmpresa, kAno)) return -1;
  TGruposConta g;
  CarregaGruposConta(kEmpresa, kAno, g);
  TSaldoMes s;
  SaldoContaMes(kResultado, 12, modo, s, g, sc);
  return Centavos(s.SaldoAtual);
}

int Fecha(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "uso: journal_bench close DIR\n");
    return 2;
  }
  const QString dir = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
  TCaixasNoTerminal caixas;
  if (!AbreArvore(dir)) return 1;
  QString lucros, prejuizos;
  if (!PreparaResultado(lucros, prejuizos)) {
    std::fprintf(stderr, "o plano não pôde receber a conta de resultado\n");
    return 1;
  }
  // the wizard records the key accounts of the year, as the government files read them
  GravaContasChave(Parametros(1, false, lucros, prejuizos));
  const auto inicio = Relogio::now();
  for (int m = 1; m <= 12; ++m)
    if (!Encerra(Parametros(m, false, lucros, prejuizos),
                 qPrintable(QStringLiteral("monthly %1").arg(m, 2, 10, QLatin1Char('0')))))
      return 1;
  if (!Encerra(Parametros(12, true, lucros, prejuizos), "annual")) return 1;
  std::printf("closings: %.2f s\n", Segundos(inicio));
  const qint64 mensal = SaldoResultado(3), anual = SaldoResultado(4);
  std::printf("result account after the closings: monthly %lld, annual %lld cents\n",
              static_cast<long long>(mensal), static_cast<long long>(anual));

  const auto transferencia = Relogio::now();
  QString erro;
  const bool transferido = TransfereSaldos(kEmpresa, kAno, 4, erro);
  if (transferido)
    std::printf("carry-over into %d: %.2f s\n", kAnoNumero + 1, Segundos(transferencia));
  else
    std::fprintf(stderr, "carry-over: %s\n", qPrintable(erro));
  return mensal == 0 && anual == 0 && transferido && !caixas.Houve() ? 0 : 1;
}

const bool registrado = RegistraComandoBench("close", &Fecha, "DIR");

}  // namespace
