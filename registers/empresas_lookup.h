// The names the company and partner dialogs show beside a code, read from the shared
// registers (each call opens its table on its own, so no form's cursor moves).
#pragma once

#include <QString>

// The row of a register (file code) whose CODIGO is the code exists.
bool ExisteCodigo(const QString& arquivo, const QString& codigo);
// GECD: name + " - " + state; empty when the code is empty or unknown.
QString TextoCidade(const QString& codigo);
// GESR: the person's name; empty when unknown.
QString NomeResponsavel(const QString& codigo);
// GESR: the person's flag field ("SOCIO", "CONTADOR", "RESP"); empty when unknown.
QString FlagResponsavel(const QString& codigo, const QString& flag);
// CGMI: "- " + name + " (" + abbreviation + ")"; empty when unknown.
QString TextoMoeda(const QString& codigo);
// The filter of the centralising-company look-up: the companies other than this one that are
// not centralised themselves. A blank CODCENTRAL reads as null, so the filter names both.
QString FiltroCentralizadoras(const QString& codigo);
