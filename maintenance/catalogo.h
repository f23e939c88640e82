// What the maintenance work asks of the structure catalogue.
#pragma once

#include <QString>
#include <QStringList>

#include "core/estruturas.h"

// A table of the root: read from the root catalogue (GE..., CTUS, CTPF, CTUA, CTPA, CTAD, CTSD),
// or a "GE" code.
bool TabelaDaRaiz(const QString& codigo, const aStru& estruturas);

// The codes (and descriptions) of one level (0 general, 1 company, 2 year, 3 month); for level
// 0, raiz 1 keeps the root tables only, 2 the data directory's only, 0 both.
QStringList CodigosNivel(int nivel, const aStru& estruturas, int raiz = 0,
                         QStringList* descricoes = nullptr);
