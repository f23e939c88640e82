// Data upgrades run after the table component rebuilt a chart table to a new layout.
#pragma once

#include <QString>

class TZrTable;

// CGCF: turns an old-form account mask (0.0.00) into the edit mask (9\.9\.99;0;_). An
// empty mask stays empty: the chart is not configured.
void AtualizaCGCF(TZrTable& tabela);
// CGPC: fills GRAU with each account's level, by the same year's chart configuration.
void AtualizaGrausCGPC(TZrTable& tabela);
// Registers both in the catalogue's upgrade list (once).
void RegistraAtualizacoesPlano();

// The edit mask of a stored mask in the old form; other masks come back unchanged.
QString ConverteMascaraAntiga(const QString& mascara);
