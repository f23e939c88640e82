#include "maintenance/capturacopia.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

#include "maintenance/restore.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/folderhold.h"
#include "platform/dbe/opmark.h"
#include "platform/dbe/swapjournal.h"
#include "platform/os/treepath.h"
#include "zip/crc32.h"

namespace {

std::chrono::milliseconds esperaMaxima{30000};

// A source as the copy found it: its identity and times taken before it was read, and the
// CRC of the bytes copied.
struct TFonte {
  dev_t dispositivo = 0;
  ino_t inode = 0;
  off_t tamanho = 0;
  timespec modificado{}, alterado{};
  uint32_t crc = 0;
};

bool MesmoMomento(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Whether an operation is under way in the folder: a station's record names a table it is
// writing, a batch hold's journal lies there, a swap of files is journalled, or a station
// holds the folder for a whole-file operation.
bool Ocupada(const QString& pasta) {
  if (dbe::opmark::UnderWay(pasta) || dbe::HeldNow(pasta)) return true;
  if (!dbe::HasSwapJournal(pasta)) return false;
  // A swap its station did not finish is finished (or undone) as a table's open would.
  try {
    dbe::RecoverSwap(pasta);
  } catch (const std::exception&) {
  }
  return dbe::HasSwapJournal(pasta);
}

bool AlgumaOcupada(const std::vector<QString>& pastas) {
  return std::any_of(pastas.begin(), pastas.end(), Ocupada);
}

// A link planted at a table's name (or on the way to it), or a file this user may not read,
// is refused in the user's words.
[[noreturn]] void NaoLeu(const std::string& arquivo, int erro = 0) {
  if (dbe::RefusedLink(erro))
    throw std::runtime_error(dbe::ERefusedName(dbe::TRefusal::Link, arquivo).Message());
  if (dbe::RefusedAccess(erro)) throw std::runtime_error(dbe::NoAccessTo(arquivo).Message());
  throw std::runtime_error("Não foi possível ler o arquivo " + arquivo);
}

// The file at origem, for reading: a pipe planted there must not hold the open (O_NONBLOCK,
// which a plain file ignores), and anything but a plain file is refused naming it.
int AbreOrigem(const std::string& origem, struct stat& st) {
  const int fd = platform::os::OpenInTree(QFile::decodeName(origem.c_str()), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return fd;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const bool comum = S_ISREG(st.st_mode);
    ::close(fd);
    if (comum) NaoLeu(origem);
    throw std::runtime_error(dbe::ERefusedName(dbe::TRefusal::NotAFile, origem).Message());
  }
  return fd;
}

// Reads fd to its end, handing each block to usa; false on a read error.
template <typename F>
bool LeTudo(int fd, std::vector<char>& bloco, F&& usa) {
  for (off_t em = 0;;) {
    const ssize_t n = ::pread(fd, bloco.data(), bloco.size(), em);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (!usa(bloco.data(), size_t(n))) return false;
    em += n;
  }
}

// Copies origem to destino (created), which gets origem's modification time: the archive
// dates its entries by it.
TFonte Copia(const std::string& origem, const std::string& destino, std::vector<char>& bloco) {
  struct stat st {};
  const int fd = AbreOrigem(origem, st);
  if (fd < 0) NaoLeu(origem, errno);
  TFonte f;
  f.dispositivo = st.st_dev;
  f.inode = st.st_ino;
  f.tamanho = st.st_size;
  f.modificado = st.st_mtim;
  f.alterado = st.st_ctim;
  const int saida = ::open(destino.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (saida < 0) {
    ::close(fd);
    throw std::runtime_error("Não foi possível gravar a cópia dos arquivos na pasta temporária.");
  }
  uint32_t crc = 0xFFFFFFFFu;
  bool gravou = true;
  const bool leu = LeTudo(fd, bloco, [&](const char* dados, size_t n) {
    crc = zip::Crc32Update(crc, dados, n);
    for (size_t feito = 0; feito < n;) {
      const ssize_t w = ::write(saida, dados + feito, n - feito);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return gravou = false;
      feito += size_t(w);
    }
    return true;
  });
  ::close(fd);
  const timespec tempos[2] = {{0, UTIME_OMIT}, st.st_mtim};
  gravou = gravou && ::futimens(saida, tempos) == 0;
  gravou = ::close(saida) == 0 && gravou;
  if (!gravou)
    throw std::runtime_error("Não foi possível gravar a cópia dos arquivos na pasta temporária.");
  if (!leu) NaoLeu(origem);
  f.crc = ~crc;
  return f;
}

// Whether origem is still the file copied, not written since, with the bytes copied. The
// times catch a write that put the same bytes back; the bytes, one within the clock's tick.
bool Igual(const std::string& origem, const TFonte& f, std::vector<char>& bloco) {
  struct stat st {};
  const int fd = AbreOrigem(origem, st);
  if (fd < 0) return false;
  bool igual = st.st_dev == f.dispositivo && st.st_ino == f.inode && st.st_size == f.tamanho &&
               MesmoMomento(st.st_mtim, f.modificado) && MesmoMomento(st.st_ctim, f.alterado);
  uint32_t crc = 0xFFFFFFFFu;
  igual = igual && LeTudo(fd, bloco, [&](const char* dados, size_t n) {
            crc = zip::Crc32Update(crc, dados, n);
            return true;
          });
  ::close(fd);
  return igual && ~crc == f.crc;
}

}  // namespace

ECopiaOcupada::ECopiaOcupada(const QString& assunto)
    : std::runtime_error(
          QStringLiteral(
              "Outras estações continuaram gravando nas %1 durante toda a espera, e não houve um "
              "momento em que todas estivessem completas para a cópia. A cópia de segurança não "
              "foi gravada: tente novamente em alguns instantes.")
              .arg(assunto.isEmpty() ? QStringLiteral("tabelas desta cópia") : assunto)
              .toStdString()) {}

std::chrono::milliseconds DefineEsperaMaximaCopia(std::chrono::milliseconds limite) {
  return std::exchange(esperaMaxima, limite);
}

void TCapturaCopia::TPreparo::Remove() {
  if (pasta.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(pasta, ec);
  pasta.clear();
}

// One capture is kept when, in this order: (R1) nothing is under way in the folders; (P1)
// every file is copied; (R2) still nothing is under way; (P2) every source still is the file
// copied, unwritten since and with the bytes copied. Why that is enough:
//   - every operation names each table it writes in its folder's record before its first
//     write and empties the record after its last (a batch, a swap and a whole-file operation
//     show by their journal or their hold for as long as they last); so an operation is, at
//     R1, either over or not yet begun, and likewise at R2;
//   - one not begun at R2 writes only after P1: nothing of it is in the copies;
//   - one over at R1 is whole in the sources before P1 copies them;
//   - one that began after R1 and was over by R2 wrote between them. Had it written a file
//     before P1 copied it and another after, P2 would find the second one changed since its
//     copy (its bytes, or its times when the bytes came back as they were). P2 finding no
//     file changed means every file copied is the file as it stood at R2.
// So the copies are the folders' files as they stood at R2, when no operation was half done.
// The files themselves are listed again after R1 and after R2 (relista): a table made before R1
// is copied, one made between them drops the capture. A single write outside any operation
// (a register's row) is whole in its table the same way: a copy taken in its middle changes
// before P2, or shows at the table check below.
TCapturaCopia::TCapturaCopia(const std::vector<manut::TEntradaZip>& entradas,
                             const QString& assunto, const TEsperaCopia& espera,
                             const TListaCopia& relista) {
  // Files the folders have gained since entradas was made (a month's first entry makes its
  // tables, and the balances take its figures): taken from a listing inside the window.
  auto novas = [&] {
    std::vector<manut::TEntradaZip> r;
    if (!relista) return r;
    std::set<std::string> dadas;
    for (const auto& e : entradas) dadas.insert(e.origem);
    for (auto& e : relista())
      if (!dadas.count(e.origem)) r.push_back(std::move(e));
    return r;
  };
  std::vector<QString> pastas;
  std::map<std::string, int> pastaDe;  // source folder -> its staging subfolder
  auto junta = [&](const std::vector<manut::TEntradaZip>& lista) {
    for (const auto& e : lista) {
      const std::string pasta = std::filesystem::path(e.origem).parent_path().string();
      if (pastaDe.emplace(pasta, int(pastaDe.size())).second)
        pastas.push_back(QFileInfo(QFile::decodeName(pasta.c_str())).absoluteFilePath());
    }
  };
  junta(entradas);
  junta(novas());
  std::vector<char> bloco(size_t(1) << 20);
  const auto limite = std::chrono::steady_clock::now() + esperaMaxima;
  auto pausa = std::chrono::milliseconds(20);
  std::vector<manut::TEntradaZip> todas;
  for (;;) {
    if (!AlgumaOcupada(pastas)) {
      todas = entradas;
      const std::vector<manut::TEntradaZip> acrescidas = novas();
      todas.insert(todas.end(), acrescidas.begin(), acrescidas.end());
      junta(acrescidas);  // a folder made meanwhile is checked from the next attempt on
      const QByteArray modelo = QFile::encodeName(QDir::tempPath() + "/orbalistra-copia-XXXXXX");
      std::vector<char> nome(modelo.begin(), modelo.end());
      nome.push_back('\0');
      if (!::mkdtemp(nome.data()))
        throw std::runtime_error("Não foi possível criar a pasta temporária da cópia.");
      preparo_.pasta = nome.data();
      for (const auto& [pasta, n] : pastaDe)
        if (::mkdir((preparo_.pasta + '/' + std::to_string(n)).c_str(), 0700) != 0)
          throw std::runtime_error("Não foi possível criar a pasta temporária da cópia.");
      copias_.clear();
      std::vector<TFonte> fontes;
      for (const auto& e : todas) {
        const std::filesystem::path origem(e.origem);
        const std::string destino = preparo_.pasta + '/' +
                                    std::to_string(pastaDe[origem.parent_path().string()]) + '/' +
                                    origem.filename().string();
        fontes.push_back(Copia(e.origem, destino, bloco));
        copias_.push_back({destino, e.nome});
      }
      bool iguais = !AlgumaOcupada(pastas);
      if (iguais && relista) {
        const std::vector<manut::TEntradaZip> depois = novas();
        iguais = depois.size() == acrescidas.size() &&
                 std::equal(depois.begin(), depois.end(), acrescidas.begin(),
                            [](const auto& a, const auto& b) { return a.origem == b.origem; });
      }
      for (size_t i = 0; iguais && i < todas.size(); ++i)
        iguais = Igual(todas[i].origem, fontes[i], bloco);
      if (iguais) break;
      preparo_.Remove();
      copias_.clear();
      ++descartadas_;
    }
    if (std::chrono::steady_clock::now() >= limite) throw ECopiaOcupada(assunto);
    // A pause that grows, a little uneven, so that two stations waiting do not meet again.
    const auto fim = std::chrono::steady_clock::now() + pausa +
                     std::chrono::milliseconds(QRandomGenerator::global()->bounded(int(pausa.count()) / 4 + 1));
    do {
      if (espera && !espera()) throw manut::ECancelado();
      std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
          std::chrono::milliseconds(25), fim - std::chrono::steady_clock::now()));
    } while (std::chrono::steady_clock::now() < fim);
    pausa = std::min(pausa * 2, std::chrono::milliseconds(500));
  }
  for (size_t i = 0; i < todas.size(); ++i) {
    const QString copia = QFile::decodeName(copias_[i].origem.c_str());
    if (!copia.endsWith(QLatin1String(".DBF"), Qt::CaseInsensitive)) continue;
    const QString motivo = MotivoTabelaInvalida(copia, false);
    if (!motivo.isEmpty())
      throw ETabelaIncompleta(
          QStringLiteral("O arquivo %1 %2: a cópia de segurança não foi gravada.")
              .arg(QString::fromStdString(todas[i].nome), motivo)
              .toStdString());
  }
}

TCapturaCopia::~TCapturaCopia() = default;
