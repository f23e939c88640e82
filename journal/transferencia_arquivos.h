// Whole tables of a company's year handled as units: whether one exists, opening it only when
// it does, removing its files, emptying it, and copying rows between two tables by field name.
// Shared by the year transfer and the consolidation.
#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <set>

class TDataSet;
class TZrTable;

// The year folder of a company (ending in "/").
QString PastaAnoEmpresa(const QString& empresa, const QString& ano);
// Whether the folder holds the table's data file (in either case).
bool ExisteTabelaAno(const QString& arquivo, const QString& empresa, const QString& ano);
// Opens the table through the component (a missing one is created); raises
// std::runtime_error naming the table when it cannot be opened.
void AbreTabelaAno(TZrTable& t, const QString& arquivo, const QString& empresa,
                   const QString& ano, const QString& mes = QString());
// Opens it only when its file exists.
bool AbreTabelaAnoExistente(TZrTable& t, const QString& arquivo, const QString& empresa,
                            const QString& ano, const QString& mes = QString());
// Removes the table's data, index and memo files; raises when one cannot be removed.
void ApagaTabelaAno(const QString& arquivo, const QString& empresa, const QString& ano);
// Removes every row of an open table; it is reopened on its first tag.
void EsvaziaTabela(TZrTable& t);
// The fields of the current row of origem that destino has, into destino's record in edit
// or insert.
void CopiaCamposPorNome(const TDataSet& origem, TDataSet& destino);
// Every row of origem into destino: a row whose key (destino's first tag) destino holds
// replaces it, the others are appended. Asks parar after each row; false when it stopped.
bool AcrescentaOuAtualiza(TZrTable& origem, TZrTable& destino,
                          const std::function<bool()>& parar = {});
// Deletes the balance rows (CGSC, every kind) of the months given ("00".."12").
void ApagaMesesSaldos(TZrTable& cgsc, const std::set<QString>& meses);
// The reason of a failure in Portuguese, the engine's errors named by what they mean.
QString MotivoFalhaTabela(const std::exception& e);
