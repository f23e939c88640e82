// A disk that a power cut may leave with any part of what was written since the last sync.
//
// A forked station runs with every write, cut, create, rename, removal and sync it makes in
// the data tree recorded (the C library's calls, taken in this test program: the engine's own
// files and Qt's alike). A cut point is a place in that record; the disk then holds, of each
// file, what its last sync before the point put there plus a chosen part (none, all, or each
// one on its own by a seed) of the writes since, and of each folder the entries its last sync
// put there plus a chosen part of the creates, renames and removals since: a file made since
// its folder's last sync may be absent, or there and empty; a folder is an entry of its parent
// like a file, and what lies in a folder whose own entry the cut lost is lost with it. The
// tree is rebuilt in place with
// every file keeping its inode (the redo logs know their files by inode and birth), from hard
// links kept aside of every file the tree ever had; a file's links asked of an open file
// (fstat) leave that one out, as no station's disk holds it.
//
// The station adds its own marks to the record (Marca): what it reported saved, and what it
// was about to do, read back against the tables after the cut.
#pragma once

#include <sys/types.h>

#include <QString>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace disco {

enum class TTipo : uint8_t { Escrita, Corte, SyncArquivo, SyncPasta, SyncTudo, Cria, Renomeia,
                             Remove, Marca, CriaPasta, RemovePasta };

// A sync of a file, a folder or the whole file system: the only points where the disk's
// state is known whole.
inline bool Sincroniza(TTipo t) {
  return t == TTipo::SyncArquivo || t == TTipo::SyncPasta || t == TTipo::SyncTudo;
}

struct TEvento {
  TTipo tipo = TTipo::Marca;
  uint64_t ino = 0;
  int64_t pos = 0;       // a write's offset, a cut's size
  std::string bytes;     // a write's bytes; a mark's text
  std::string caminho;   // in the tree (from its root): an entry, a synced folder
  std::string destino;   // a rename's new name
};

// The tree as the disk would hold it: names to inodes, inodes to their bytes, and the folders
// beneath the root.
struct TArvore {
  std::map<std::string, uint64_t> entradas;
  std::map<uint64_t, std::string> dados;
  std::set<std::string> pastas;
};

// Starts recording in this process (the forked station) the calls on files under raiz; the
// inodes made are linked into guarda (a folder of the same file system outside raiz).
void Grava(const QString& raiz, const QString& guarda);
// Stops and answers what was recorded.
std::vector<TEvento> Para();
// A station's mark, recorded in order with its writes.
void Marca(const std::string& texto);

// Every file under raiz, read, and linked into guarda by inode: the disk before the station.
TArvore Fotografa(const QString& raiz, const QString& guarda);

// What to keep of the writes made since the last sync: none, all, each write and entry on its
// own by a seed, or each 512-byte sector of a file a prefix in time of the writes that touched
// it (a write reaches the disk sector by sector) with the file's size a prefix of its own.
enum class TPolitica { Nenhuma, Todas, Sorteio, Setores };

// The disk at cut point corte (events before it made) after a power cut.
TArvore NoCorte(const TArvore& antes, const std::vector<TEvento>& eventos, size_t corte,
                TPolitica politica, unsigned semente);

// Makes the tree under raiz what arvore says, each inode from its link in guarda.
void Reconstroi(const QString& raiz, const QString& guarda, const TArvore& arvore);

// Writes or reads a record (the forked station hands it over in a file).
void Salva(const std::vector<TEvento>& eventos, const QString& arquivo);
std::vector<TEvento> Carrega(const QString& arquivo);

}  // namespace disco
