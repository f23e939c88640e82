// Internal to the renumbering: putting the new files of a month in place of the old ones.
#pragma once

#include <QString>
#include <vector>

namespace dbe {
class TFileSwap;
}  // namespace dbe

namespace renumera_interno {

// One table of the month: its folder, the old file's name on disk (without ".DBF"), the new
// file's folder and name, and the name the old one takes while the new one moves in.
struct TArquivoTroca {
  QString pasta, atual, pastaNova, novo, reserva;
};

// The folder of a run's copies (dbe::TFileSwap::CopiesFolder), taken away with what is left in
// it when the run ends, whichever way: its new files are in place, or not wanted.
struct TPastaCopias {
  QString pasta;
  TPastaCopias() = default;
  ~TPastaCopias();
  TPastaCopias(const TPastaCopias&) = delete;
  TPastaCopias& operator=(const TPastaCopias&) = delete;
};

// Renames every old file to its backup, then every new one to the old name, then removes the
// backups. A failed rename renames back, newest first, what was renamed, and raises
// EProcessoMes saying that nothing changed (or, when renaming back failed too, where each
// file lies). A backup that cannot be removed is left in the folder.
// troca: the run's swap, rooted at the month's folder, its description given.
void TrocaArquivos(dbe::TFileSwap& troca, const std::vector<TArquivoTroca>& arquivos,
                   const QString& mesAno);

}  // namespace renumera_interno
