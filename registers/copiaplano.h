// Copying a chart of accounts, with the settings that depend on it, from one company and
// fiscal year to another (or to another year of the same company).
//
// Everything is checked before the first write (companies, months, range, origin accounts,
// destination structure, entries already in the destination, the cash-book accounts); the
// writes then run in one batch scope over a backup of every destination file they touch, and
// a failure puts every file back as it was.
#pragma once

#include <QString>
#include <functional>

struct TOpcoesCopiaPlano {
  QString empOrigem, anoOrigem, empDestino, anoDestino;
  // As typed in fields of the origin chart's mask (mask characters allowed); made codes by the
  // origin chart's rules, and the range compared as text.
  QString contaInicial, contaFinal;
  bool excluirIntervalo = false;     // "Excl&uir intervalo no destino"
  bool sobrepor = false;             // "S&obrepor contas existentes"
  bool grupos = false, contasChaves = false, historicos = false, livroCaixa = false;
  bool centros = false, dre2 = false, dlpa = false, saldosIniciais = false;
  bool movimento = false;  // "E&xportar Movimento Mensal"
  int mesInicial = 1, mesFinal = 12;
};

// Rebuilds the document totals, balances and movement of one month of a company and year
// from its entries (installed by the journal subsystem); false with the reason in erro.
using TReconstroiMes =
    std::function<bool(const QString& empresa, const QString& ano, int mes, QString& erro)>;
void DefineReconstrucaoMes(TReconstroiMes f);
bool ReconstrucaoMesDisponivel();

class TCopiaPlano {
 public:
  // Called with the text of each step.
  std::function<void(const QString&)> Progresso;

  // Empty when the copy may run; else the message, and in campo the option concerned
  // ("origem", "destino", "mes", "conta", "movimento", "livrocaixa"; "tabela" for a table
  // that cannot be opened).
  QString Verifica(const TOpcoesCopiaPlano& o, QString* campo = nullptr);
  // Verifies, then copies. False (nothing changed in the destination) with the message.
  bool Executa(const TOpcoesCopiaPlano& o, QString& erro);

 private:
  void Copia(const TOpcoesCopiaPlano& o);
};
