// Internal to the closing (journal/encerramento*.cpp): the state of one generation.
#pragma once

#include <QString>
#include <vector>

#include "core/contas.h"
#include "core/desfazer.h"
#include "core/zrtable.h"
#include "journal/encerramento.h"
#include "journal/mescontabil.h"

namespace encerramento_interno {

struct TContaEncerrar {
  QString codigo;
  bool receita = false;  // group kind "3"; otherwise "4" or "5"
};

// The entry number as five digits.
QString NumeroLancamento(int n);

}  // namespace encerramento_interno

struct TEncerramento::TDados {
  explicit TDados(const TParametrosEncerramento& parametros);

  TParametrosEncerramento p;
  TContextoMes c;  // chart of the company's year
  TGruposConta grupos;
  TZrTable cgla, cgls, cgmm;  // the month's files, exclusive
  TZrTable cgsc;              // shared: other months are posted meanwhile
  bool exclusivo = false, gerado = false;
  int numero = 0;  // the next entry number to try
  QString codHist, textoHist;

  void AbreSaldos();
  void LeHistorico();
  // Holds the month's entry, totals and movement files; EEncerramento naming the one held
  // elsewhere.
  void AbreMesExclusivo();
  // The analytic accounts of the closed groups but the result account, in code order.
  std::vector<encerramento_interno::TContaEncerrar> ContasAEncerrar();
  // The account's balance through the closing month in the closing's mode, in cents.
  qint64 Saldo(const QString& conta);
  // The account's code by the chart mask, "  -  " and its name.
  QString RotuloConta(const QString& conta);
  // Stores one entry and applies it (steps 1 to 4), each registered in desfazer.
  TLancamentoEncerramento Posta(const QString& deb, const QString& cred, qint64 centavos,
                                TDesfazer& desfazer);
  // Leaves every file in browse after a step that raised.
  void CancelaPendentes();
};
