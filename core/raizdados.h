// The data folder this station works on, held from the start: opened once at the path the
// station configured, the general folder above it taken from it, and every name of the tree
// reached beneath the two from then on (platform/os/treepath.h).
//
// The folder that holds the data folder is written by every member of the office, so any of
// them can rename the data folder away and put another folder, or a link, at its name. The
// station remembers, in the user's own settings (never in the share), which folder it last
// used: its device and inode, and whether the configured name was a link. A folder that
// differs is used only once the user agrees, told what changed; the agreement is remembered.
#pragma once

#include <QString>

// Holds the data folder at the configured path as the tree's roots, asking the user when it is
// not the folder remembered, and makes it the current folder. Sets DiretorioDados and
// DiretorioGeral. False (no roots left) when the folder cannot be opened or the user refused it.
bool AbreRaizes(const QString& configurada);

// What changed since the station last used the folder at configurada (empty: nothing, or a
// first use); the folder reached is the one now held as the data root.
QString MudancaPastaDados(const QString& configurada, bool atalhoAgora);
// Remembers the held data folder as the one used at configurada.
void LembraPastaDados(const QString& configurada, bool atalhoAgora);
