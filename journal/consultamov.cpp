#include "journal/consultamov.h"

#include "core/contas.h"
#include "core/dinheiro.h"
#include "journal/saldos.h"
#include "platform/db/dbformat.h"

TMovimentoAnual MovimentoAnual(const QString& conta, int modo, const TGruposConta& grupos,
                               dbe::TTable& saldos) {
  TMovimentoAnual r;
  const qint64 sinal = SinalConta(grupos, conta);
  qint64 saldo = 0;
  for (int mes = 1; mes <= 12; ++mes) {
    TSaldoMes s;
    SaldoContaMes(conta, mes, modo, s, grupos, saldos);
    if (mes == 1) saldo = r.SaldoInicial = Centavos(s.SaldoAnterior);
    TMesConsulta& m = r.Meses[size_t(mes - 1)];
    m.Debito = Centavos(s.MovDebito);
    m.Credito = Centavos(s.MovCredito);
    // The floating sums of the query may drift by fractions of a cent over a year; the
    // chain in cents keeps every balance equal to the one before plus the month's movement.
    saldo += sinal * (m.Debito - m.Credito);
    m.Saldo = saldo;
  }
  return r;
}

QString NomeMesConsulta(int mes) {
  static const char* const nomes[12] = {"Janeiro", "Fevereiro", "Março",    "Abril",
                                        "Maio",    "Junho",     "Julho",    "Agosto",
                                        "Setembro", "Outubro",  "Novembro", "Dezembro"};
  return mes >= 1 && mes <= 12 ? QString::fromUtf8(nomes[mes - 1]) : QString();
}

QString TextoValorConsulta(qint64 centavos) {
  // A balance against the account's nature must keep its sign on screen and paper.
  return FormatFloat(QStringLiteral("#,##0.00;(#,##0.00)"), Reais(centavos));
}

QString ReduzidoConsulta(const QString& acesso, const QString& auxiliar) {
  if (acesso.trimmed().isEmpty()) return QString();
  return acesso.trimmed() + QLatin1Char('.') + auxiliar.trimmed();
}
