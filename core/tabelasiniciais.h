// Tables the program ships filled (the cities, the activity codes, ...): the build writes them
// under "TabelasIniciais" beside the program, "Geral" holding the tables of the data root and
// "Dados" those of the data directory (data/CMakeLists.txt, orb_shipped_table).
#pragma once

#include <QString>
#include <QStringList>

// Copies every shipped table (data file with its index file) whose data file the data tree
// lacks: a new tree starts with them filled; a table the tree already has is never touched.
// Each table appears complete or not at all, so another station starting at the same moment
// never opens a half-copied one. Answers the tables copied ("GECD.DBF", ...).
QStringList InstalaTabelasIniciais(const QString& pastaPrograma, const QString& diretorioDados);

// Copies from into to (a file of the tree) through a temporary name in to's folder, made by the
// tree's rule; false when to exists or the copy fails (nothing is left behind).
bool CopiaParaArvore(const QString& from, const QString& to);
