// The account movement consultation's figures: for one account, the balance brought into the
// year and each month's debits, credits and closing balance in a balance mode, in cents.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>

struct TGruposConta;
namespace dbe {
class TTable;
}

// One month of the consultation, in cents; the balance is signed in the account's natural
// direction.
struct TMesConsulta {
  qint64 Debito = 0;
  qint64 Credito = 0;
  qint64 Saldo = 0;
  bool operator==(const TMesConsulta&) const = default;
};

struct TMovimentoAnual {
  qint64 SaldoInicial = 0;  // balance before January
  std::array<TMesConsulta, 12> Meses{};
};

// The two balance modes of the consultation.
inline constexpr int kModoNormal = 3;       // movement with the monthly closings
inline constexpr int kModoConsolidado = 4;  // movement with the annual closing

// The twelve months of the account from CGSC (borrowed, left on its record and tag). Each
// month's movements come from SaldoContaMes; the balances are chained in whole cents from
// the opening balance, so each one is exactly the one before plus the month's movement.
TMovimentoAnual MovimentoAnual(const QString& conta, int modo, const TGruposConta& grupos,
                               dbe::TTable& saldos);

// "Janeiro".."Dezembro" as the consultation writes them; empty outside 1..12.
QString NomeMesConsulta(int mes);
// The grid's and the report's money text: "#,##0.00", negatives in parentheses.
QString TextoValorConsulta(qint64 centavos);
// The reduced code "ACESSO.AUXILIAR"; empty when the access part is blank.
QString ReduzidoConsulta(const QString& acesso, const QString& auxiliar);
