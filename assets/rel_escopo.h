// What every asset report's options start with: the company, its fiscal year and the interval
// of (account, number) keys the dialog's box chose.
#pragma once

#include <QString>
#include <QVariantList>

struct TEscopoRelAtivo {
  QString empresa, ano;
  // Interval of (account, number) keys, texts without mask characters. An empty end is open:
  // no account limit on its side, and from the first number of the initial account to the
  // last number of the final one.
  bool intervalo = false;
  QString contaIni, numeroIni, contaFim, numeroFim;

  // The ends of the interval as keys of the register's first tag.
  QVariantList Inicio() const;
  QVariantList Fim() const;
  // The same ends as texts of the register's key order (ChaveContaBem).
  QString ChaveInicio() const;
  QString ChaveFim() const;
  // The initial key after the final one.
  bool Invertido() const;
  // The numbers of the account's assets inside the interval (the account lies in it).
  QString PrimeiroNumero(const QString& conta) const;
  QString UltimoNumero(const QString& conta) const;
};
