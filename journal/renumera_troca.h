// Internal to the renumbering: putting the new files of a month in place of the old ones.
#pragma once

#include <QString>
#include <vector>

namespace renumera_interno {

// One table of the month: its folder, the old file's name on disk (without ".DBF"), the new
// file's and the name the old one takes while the new one moves in.
struct TArquivoTroca {
  QString pasta, atual, novo, reserva;
};

// Renames every old file to its backup, then every new one to the old name, then removes the
// backups. A failed rename renames back, newest first, what was renamed, and raises
// EProcessoMes saying that nothing changed (or, when renaming back failed too, where each
// file lies). A backup that cannot be removed is left in the folder.
void TrocaArquivos(const std::vector<TArquivoTroca>& arquivos, const QString& mesAno);

// Removes a table's files (data, index, memo) by its name without ".DBF"; never raises.
void ApagaTabela(const QString& pasta, const QString& nome);

}  // namespace renumera_interno
