// The files of a backup as they stood at one moment between operations. Other stations go on
// writing while a backup is made: zipped live, a table being appended could be captured torn
// (a header count that does not match its records) and an entry's tables half posted (CGLA
// holding an entry whose balances CGSC lacks). So the files are first copied, quickly, into a
// staging folder of the capture's own under the temporary folder, and the copy is kept only
// when nothing was under way in their folders before and after it and every source still
// reads as it was copied; otherwise it is dropped and tried again after a growing pause, up to
// a bound. The archive is then made from the staged copies.
#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <vector>

#include "maintenance/zipparalelo.h"

// Other stations kept writing the tables throughout the wait: no moment between their
// operations was found. what() says so in the user's words.
class ECopiaOcupada : public std::runtime_error {
 public:
  explicit ECopiaOcupada(const QString& assunto);
};

// A table captured between operations that is not whole even so (damaged on the disk):
// what() names it and says why, in the user's words.
class ETabelaIncompleta : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Called a few times a second while the capture waits for other stations (to keep a window
// alive and say that it waits); answering false stops the capture with ECancelado.
using TEsperaCopia = std::function<bool()>;

// The files the archive takes as the folders hold them now (the same rules that made the
// entries), for files made since the entries were listed.
using TListaCopia = std::function<std::vector<manut::TEntradaZip>()>;

// How long a capture waits for a moment between operations (about half a minute); tests
// shorten it. Answers the bound it replaces.
std::chrono::milliseconds DefineEsperaMaximaCopia(std::chrono::milliseconds limite);

// The staged copies of entradas (each origem a table folder's file), and of the files relista
// finds besides them at the moment of the capture (after them). The constructor captures
// or raises: ECopiaOcupada past the bound, ECancelado when espera says stop, ETabelaIncompleta
// for a staged .DBF that does not open whole the way the restore checks it, and
// std::runtime_error for a source that cannot be read or a staging folder that cannot be
// written. The staging folder goes with the object, and with the constructor's exception.
class TCapturaCopia {
 public:
  // assunto: what the tables are, for the refusal ("tabelas da empresa 0001, ano 2025").
  TCapturaCopia(const std::vector<manut::TEntradaZip>& entradas, const QString& assunto,
                const TEsperaCopia& espera, const TListaCopia& relista = {});
  ~TCapturaCopia();
  TCapturaCopia(const TCapturaCopia&) = delete;
  TCapturaCopia& operator=(const TCapturaCopia&) = delete;

  // The entries with each origem at its staged copy (which keeps the source's modification
  // time) and the stored names unchanged.
  const std::vector<manut::TEntradaZip>& Entradas() const { return copias_; }
  // How many captures were dropped before this one was kept.
  int Descartadas() const { return descartadas_; }

 private:
  // The staging folder of the attempt under way, removed with it.
  struct TPreparo {
    std::string pasta;
    ~TPreparo() { Remove(); }
    void Remove();
  };
  TPreparo preparo_;
  std::vector<manut::TEntradaZip> copias_;
  int descartadas_ = 0;
};
