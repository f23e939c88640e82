// A program another station may start, reached from the file system's root through folders
// that no member of the office can change: each folder on the way (links followed, the folder
// that holds a link checked as well) belongs to root, to the administrator (the owner of the
// program's own folder) or to this user, and no one else may write it, unless it is sticky
// and what is taken from it belongs to one of them (no one else may then rename it away). The
// program itself belongs to root or the administrator and no one else may write it. The same
// check OpenSSH makes of its keys' folders and sudo of its files; it needs no root of the data
// tree, and runs before they exist.
#pragma once

#include <QString>

struct TProgramaProtegido {
  TProgramaProtegido() = default;
  ~TProgramaProtegido();
  TProgramaProtegido(TProgramaProtegido&& outro) noexcept;
  TProgramaProtegido& operator=(TProgramaProtegido&&) = delete;
  TProgramaProtegido(const TProgramaProtegido&) = delete;

  int arquivo = -1;  // the program, open for reading; -1 when refused
  int pasta = -1;    // its folder (O_PATH), where the files beside it are taken from
  QString recusa;    // why it may not be run, in Portuguese; empty when it may
  QString proteger;  // the folder the administrator must protect (empty: the file itself)
};

TProgramaProtegido AbreProgramaProtegido(const QString& caminho);

// A file of the folder (a descriptor of it) by its name in any case, never through a link;
// -1 when there is none.
int AbreNaPastaProtegida(int pasta, const QString& nome);
