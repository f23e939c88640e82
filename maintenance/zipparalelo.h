// Whole-archive work for backup and restore, spread over a pool of threads one file at a time:
// writing an archive (each file deflated by the engine's deflater on a worker, the entries
// written in list order by the calling thread), and reading every entry of an archive back
// with its CRC checked (test, or extraction through a handler).
//
// The archive written is an ordinary zip file: local header, data, central directory, end
// record (ZIP64 records when counts or sizes need them); the sizes are known before a local
// header is written, so no entry carries a data descriptor.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace manut {

// A file to put in an archive: its path on disk and its name inside the archive ("/"
// between folders).
struct TEntradaZip {
  std::string origem;
  std::string nome;
};

// Reported on the calling thread after each file; answering false stops the run, which
// then raises ECancelado.
using TProgressoZip = std::function<bool(int64_t feito, int64_t total)>;

class ECancelado : public std::runtime_error {
 public:
  ECancelado() : std::runtime_error("Operação cancelada pelo usuário") {}
};

// An archive that fails its test: the message names the entry; Detalhe() is the zip engine's
// own text when it had one, for the error log.
class EArquivoDanificado : public std::runtime_error {
 public:
  explicit EArquivoDanificado(const std::string& motivo, std::string detalhe = {})
      : std::runtime_error(motivo), detalhe_(std::move(detalhe)) {}
  const std::string& Detalhe() const { return detalhe_; }

 private:
  std::string detalhe_;
};

// An archive that could not be written: what() says why in the user's words, Detalhe() is the
// engine's own text, for the error log.
class EGravacaoZip : public std::runtime_error {
 public:
  EGravacaoZip(const std::string& motivo, std::string detalhe)
      : std::runtime_error(motivo), detalhe_(std::move(detalhe)) {}
  const std::string& Detalhe() const { return detalhe_; }

 private:
  std::string detalhe_;
};

// Threads the work uses by default: the processors, one to four.
int ThreadsDisponiveis();

// Writes a new archive at destino (replacing a file of that name) with the entries in order;
// returns the number of entries. A source that cannot be read raises std::runtime_error
// naming it, a failure of the archive's own writing EGravacaoZip; on any exception the partly
// written file is removed.
int EscreveZip(const std::string& destino, const std::vector<TEntradaZip>& entradas, int nivel,
               const std::string& comentario, const TProgressoZip& progresso, int threads = 0);

// Where a chosen entry's data go: the path of a file to create or replace (its folder must
// exist), or empty to test the entry only. Called on a worker thread.
using TDestinoEntrada = std::function<std::string(int indice, const std::string& nome)>;

// Reads the directory with the engine's reader and decodes every entry whose index
// `escolhida` accepts (all when empty) block by block, checking local header against
// directory, size and CRC; a file written gets the entry's date. Raises EArquivoDanificado
// for the first entry that fails (a file it was writing is then incomplete: the caller
// discards it), ECancelado when progress says stop. Returns the number of entries decoded.
int LeZip(const std::string& arquivo, const TDestinoEntrada& destino,
          const std::function<bool(int)>& escolhida, const TProgressoZip& progresso,
          int threads = 0);

// The directory of an archive, in order (the engine's reader).
struct TInfoEntrada {
  std::string nome;
  uint32_t dataHora = 0;  // DOS stamp
  uint64_t tamanho = 0, comprimido = 0;
};
std::vector<TInfoEntrada> DiretorioZip(const std::string& arquivo,
                                       std::string* comentario = nullptr);

}  // namespace manut
