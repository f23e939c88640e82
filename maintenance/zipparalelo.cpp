#include "maintenance/zipparalelo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <QFile>

#include "platform/os/treepath.h"

#include "zip/crc32.h"
#include "zip/decode.h"
#include "zip/deflate.h"
#include "zip/stream.h"
#include "zip/zipexcept.h"
#include "zip/zipreader.h"
#include "zip/ziprecords.h"
#include "zip/ziputil.h"

namespace manut {

namespace {

// Runs trabalho(i) for i in [0, n) on up to `threads` workers and hands each result to
// consome(i, result) on the calling thread in index order. At most `janela` results wait at
// once, so memory stays bounded by the largest files. The first exception of either side
// stops the workers and is raised here once they have ended.
template <class R>
void EmOrdem(int n, int threads, const std::function<R(int)>& trabalho,
             const std::function<void(int, R&)>& consome) {
  const int janela = std::max(2, threads * 2);
  std::mutex m;
  std::condition_variable cv;
  std::vector<std::optional<R>> prontos(static_cast<size_t>(n));
  std::vector<std::exception_ptr> erros(static_cast<size_t>(n));
  int proximo = 0, consumidos = 0;
  bool parar = false;

  auto worker = [&] {
    for (;;) {
      int i;
      {
        std::unique_lock lk(m);
        cv.wait(lk, [&] { return parar || proximo >= n || proximo < consumidos + janela; });
        if (parar || proximo >= n) return;
        i = proximo++;
      }
      std::optional<R> r;
      std::exception_ptr e;
      try {
        r.emplace(trabalho(i));
      } catch (...) {
        e = std::current_exception();
      }
      std::lock_guard lk(m);
      prontos[size_t(i)] = std::move(r);
      erros[size_t(i)] = e;
      if (e) parar = true;
      cv.notify_all();
    }
  };
  std::vector<std::thread> pool;
  for (int t = 0; t < std::max(1, std::min(threads, n)); ++t) pool.emplace_back(worker);

  std::exception_ptr falha;
  for (int i = 0; i < n && !falha; ++i) {
    std::optional<R> r;
    {
      std::unique_lock lk(m);
      cv.wait(lk, [&] { return prontos[size_t(i)].has_value() || erros[size_t(i)] || parar; });
      if (erros[size_t(i)]) {
        falha = erros[size_t(i)];
        break;
      }
      if (!prontos[size_t(i)]) {
        // Another index failed first: its exception is the one to raise.
        for (auto& e : erros)
          if (e) falha = e;
        break;
      }
      r = std::move(prontos[size_t(i)]);
      prontos[size_t(i)].reset();
    }
    try {
      consome(i, *r);
    } catch (...) {
      falha = std::current_exception();
    }
    std::lock_guard lk(m);
    consumidos = i + 1;
    if (falha) parar = true;
    cv.notify_all();
  }
  {
    std::lock_guard lk(m);
    parar = true;
    cv.notify_all();
  }
  for (auto& t : pool) t.join();
  if (falha) std::rethrow_exception(falha);
}

std::vector<uint8_t> LeArquivoInteiro(const std::string& nome) {
  // Never through a link: a table of the tree read for an archive is a file of the tree.
  const int fd = platform::os::OpenInTree(QFile::decodeName(nome.c_str()), O_RDONLY);
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(fd >= 0 ? ::fdopen(fd, "rb") : nullptr,
                                                     std::fclose);
  if (!f) {
    if (fd >= 0) ::close(fd);
    throw std::runtime_error("Não foi possível ler o arquivo " + nome);
  }
  struct stat st {};
  std::vector<uint8_t> dados(::fstat(fd, &st) == 0 ? size_t(st.st_size) : 0);
  size_t lidos = std::fread(dados.data(), 1, dados.size(), f.get());
  // A file that grows while it is read is taken as it was when opened; one that shrank is
  // taken as it is now.
  dados.resize(lidos);
  if (std::ferror(f.get())) throw std::runtime_error("Não foi possível ler o arquivo " + nome);
  return dados;
}

struct TComprimido {
  std::vector<uint8_t> dados;  // as they go into the archive
  uint64_t tamanho = 0;        // uncompressed
  uint32_t crc = 0;
  uint16_t metodo = 0;
  uint16_t atributosInternos = 0;
  uint32_t dataHora = 0;
};

class TFonteBuffer : public zip::TDeflateSource {
 public:
  explicit TFonteBuffer(const std::vector<uint8_t>& d) : d_(d) {}
  size_t Read(uint8_t* buffer, size_t count) override {
    const size_t n = std::min(count, d_.size() - pos_);
    std::copy_n(d_.data() + pos_, n, buffer);
    pos_ += n;
    return n;
  }

 private:
  const std::vector<uint8_t>& d_;
  size_t pos_ = 0;
};

class TDestinoBuffer : public zip::TDeflateSink {
 public:
  explicit TDestinoBuffer(std::vector<uint8_t>& d) : d_(d) {}
  void Write(const uint8_t* data, size_t count) override { d_.insert(d_.end(), data, data + count); }

 private:
  std::vector<uint8_t>& d_;
};

TComprimido Comprime(const TEntradaZip& e, int nivel) {
  thread_local zip::TDeflater deflater;
  TComprimido c;
  c.dataHora = zip::FileDosDateTimeOf(e.origem);
  const std::vector<uint8_t> dados = LeArquivoInteiro(e.origem);
  c.tamanho = dados.size();
  c.crc = zip::Crc32(dados.data(), dados.size());
  if (nivel <= 0 || dados.empty()) {
    c.dados = dados;
    return c;
  }
  c.dados.reserve(dados.size() / 3 + 64);
  TFonteBuffer fonte(dados);
  TDestinoBuffer destino(c.dados);
  const zip::TDeflateResult r = deflater.Deflate(std::clamp(nivel, 1, 9), fonte, destino);
  c.metodo = r.stored ? 0 : 8;
  c.atributosInternos = r.internalAttributes;
  return c;
}

// The archive made anew in its folder, with the folder's group and bits: another member of the
// office restores it; a link planted at its name is removed, never written through.
int CriaNaPasta(const std::string& destino) {
  const int fd = platform::os::CreateTreeFile(QFile::decodeName(destino.c_str()),
                                              platform::os::TAtName::Replace);
  if (fd < 0)
    throw zip::EFCreateError("Cannot create file \"" + destino + "\". " + std::strerror(errno));
  return fd;
}

int Threads(int pedidas) { return pedidas > 0 ? pedidas : ThreadsDisponiveis(); }

}  // namespace

// More workers than four only contend for the disk and the window of waiting results.
int ThreadsDisponiveis() { return int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u)); }

int EscreveZip(const std::string& destino, const std::vector<TEntradaZip>& entradas, int nivel,
               const std::string& comentario, const TProgressoZip& progresso, int threads) {
  int64_t total = 0, feito = 0;
  for (const auto& e : entradas) total += std::max<int64_t>(zip::FileSizeOf(e.origem), 0);
  std::vector<std::unique_ptr<zip::TZipHeaderInfo>> registros;
  try {
    zip::TFileStream saida(CriaNaPasta(destino), destino);
    EmOrdem<TComprimido>(
        int(entradas.size()), Threads(threads),
        [&](int i) { return Comprime(entradas[size_t(i)], nivel); },
        [&](int i, TComprimido& c) {
          auto rec = std::make_unique<zip::TZipHeaderInfo>();
          rec->SetPath(entradas[size_t(i)].nome);
          rec->FileNameLength = uint16_t(rec->ArchiveName().size());
          rec->LastModFileTimeDate = c.dataHora;
          rec->Crc32 = c.crc;
          rec->CompressionMethod = c.metodo;
          if (c.metodo == 8) rec->Flag |= zip::DeflateFlagBits(nivel);
          rec->InternalFileAttributes = c.atributosInternos;
          rec->UncompressedSize = c.tamanho;
          rec->CompressedSize = c.dados.size();
          rec->Zip64Local = rec->NeedsZip64();
          rec->WriteLocal(saida);
          saida.WriteBuffer(c.dados.data(), int64_t(c.dados.size()));
          registros.push_back(std::move(rec));
          feito += int64_t(c.tamanho);
          if (progresso && !progresso(feito, total)) throw ECancelado();
        });
    zip::TEndCentral fim;
    fim.CentralOffset = uint64_t(saida.Position());
    for (auto& rec : registros) rec->WriteCentral(saida);
    fim.CentralSize = uint64_t(saida.Position()) - fim.CentralOffset;
    fim.EntriesThisDisk = fim.TotalEntries = registros.size();
    if (!comentario.empty()) fim.SetComment(comentario);
    fim.WriteEnd(saida);
    // On the device before it may replace an older backup, and every failure to keep it
    // (write-back, quota, a share that refuses at close) fails the run.
    saida.FlushToDevice();
    saida.Close();
  } catch (const zip::Exception& e) {
    platform::os::UnlinkInTree(QFile::decodeName(destino.c_str()));
    const bool cheio = dynamic_cast<const zip::ENotEnoughRoom*>(&e) ||
                       dynamic_cast<const zip::EWriteError*>(&e);
    const bool criar = dynamic_cast<const zip::EFCreateError*>(&e) ||
                       dynamic_cast<const zip::EFOpenError*>(&e);
    throw EGravacaoZip(cheio   ? "Falha ao gravar a cópia: a unidade de destino está cheia ou "
                                 "recusou a gravação."
                       : criar ? "Falha ao gravar a cópia: o arquivo não pôde ser criado na "
                                 "pasta de destino."
                               : "Falha ao gravar a cópia.",
                       e.what());
  } catch (...) {
    platform::os::UnlinkInTree(QFile::decodeName(destino.c_str()));
    throw;
  }
  return int(registros.size());
}

namespace {

// Compressed bytes of one entry straight from the archive file, a block at a time.
class TEntradaArquivo : public zip::TCompressedInput {
 public:
  struct ETruncado {};
  explicit TEntradaArquivo(std::FILE* f) : f_(f) {}
  void ReadBlock(uint8_t* buffer, size_t count) override {
    if (std::fread(buffer, 1, count, f_) != count) throw ETruncado();
  }

 private:
  std::FILE* f_;
};

// Decoded bytes to a file (or nowhere, for a test), with their CRC and count.
class TSaidaArquivo : public zip::TDecodedOutput {
 public:
  TSaidaArquivo(std::FILE* f, uint64_t limite) : f_(f), limite_(limite) {}
  void WriteBlock(const uint8_t* data, size_t count) override {
    total_ += count;
    if (total_ > limite_) throw zip::EZipDataError("larger than its stated size");
    reg_ = zip::Crc32Update(reg_, data, count);
    if (f_ && std::fwrite(data, 1, count, f_) != count) throw std::runtime_error("write");
  }
  uint32_t Crc() const { return ~reg_; }
  uint64_t Total() const { return total_; }

 private:
  std::FILE* f_;
  uint64_t limite_, total_ = 0;
  uint32_t reg_ = 0xFFFFFFFFu;
};

using TArquivoC = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// Set on the open file, before it is closed: its name may meanwhile hold another's link.
void DefineDataHora(int fd, uint32_t dos) {
  std::tm t{};
  t.tm_year = int((dos >> 25) & 0x7F) + 80;
  t.tm_mon = int((dos >> 21) & 0x0F) - 1;
  t.tm_mday = int((dos >> 16) & 0x1F);
  t.tm_hour = int((dos >> 11) & 0x1F);
  t.tm_min = int((dos >> 5) & 0x3F);
  t.tm_sec = int(dos & 0x1F) * 2;
  t.tm_isdst = -1;
  const std::time_t quando = std::mktime(&t);
  if (quando == -1) return;
  const timespec ts[2] = {{quando, 0}, {quando, 0}};
  ::futimens(fd, ts);
}

// Reads one entry's local header and data from its own handle and decodes them into destino
// (nothing kept when it is empty).
void DecodificaEntrada(const std::string& arquivo, const zip::TZipHeaderInfo& h,
                       const std::string& destino) {
  const std::string nome = h.Path();
  auto danificado = [&](const std::string& motivo) {
    return EArquivoDanificado("Arquivo " + nome + " danificado na cópia (" + motivo + ").");
  };
  if (h.Encrypted()) throw danificado("protegido por senha");
  if (!zip::IsSupportedMethod(h.CompressionMethod)) throw danificado("método desconhecido");
  // The archive may lie in the office's tree: never read through a link.
  const int fdArquivo = platform::os::OpenNamedFile(QFile::decodeName(arquivo.c_str()), O_RDONLY);
  TArquivoC f(fdArquivo >= 0 ? ::fdopen(fdArquivo, "rb") : nullptr, std::fclose);
  if (!f) {
    if (fdArquivo >= 0) ::close(fdArquivo);
    throw EArquivoDanificado("Não foi possível abrir " + arquivo);
  }
  uint8_t local[zip::kLocalHeaderSize];
  if (fseeko(f.get(), off_t(h.RelativeOffsetOfLocalHeader), SEEK_SET) != 0 ||
      std::fread(local, 1, sizeof local, f.get()) != sizeof local ||
      zip::GetLE32(local) != zip::kLocalSignature)
    throw danificado("cabeçalho local ausente");
  const uint16_t nomeLen = zip::GetLE16(local + 26), extraLen = zip::GetLE16(local + 28);
  // Another name of the same length is another file's data as well.
  std::string nomeLocal(nomeLen, '\0');
  if (nomeLen != h.FileNameLength ||
      (nomeLen && std::fread(nomeLocal.data(), 1, nomeLen, f.get()) != nomeLen) ||
      !h.IsStoredName(std::move(nomeLocal)))
    throw danificado("nome diferente do diretório");
  if (fseeko(f.get(), off_t(extraLen), SEEK_CUR) != 0) throw danificado("dados truncados");

  TArquivoC out(nullptr, std::fclose);
  if (!destino.empty()) {
    const int fd = platform::os::CreateTreeFile(QFile::decodeName(destino.c_str()),
                                                platform::os::TAtName::Replace, O_WRONLY);
    if (fd >= 0) out.reset(::fdopen(fd, "wb"));
    if (!out) {
      if (fd >= 0) ::close(fd);
      throw std::runtime_error("Não foi possível gravar " + destino);
    }
  }
  zip::TDecodeParams p;
  p.method = h.CompressionMethod;
  p.flags = h.Flag;
  p.compressedSize = h.CompressedSize;
  p.uncompressedSize = h.UncompressedSize;
  TEntradaArquivo in(f.get());
  TSaidaArquivo saida(out.get(), h.UncompressedSize);
  try {
    zip::DecodeEntry(p, in, saida);
  } catch (const TEntradaArquivo::ETruncado&) {
    throw danificado("dados truncados");
  } catch (const zip::Exception&) {
    throw danificado("dados corrompidos");
  } catch (const std::runtime_error&) {
    throw std::runtime_error("Não foi possível gravar " + destino);
  }
  if (saida.Total() != h.UncompressedSize || saida.Crc() != h.Crc32)
    throw danificado("CRC não confere");
  if (out && std::fflush(out.get()) != 0)
    throw std::runtime_error("Não foi possível gravar " + destino);
  if (out) DefineDataHora(::fileno(out.get()), h.LastModFileTimeDate);
  if (out && std::fclose(out.release()) != 0)
    throw std::runtime_error("Não foi possível gravar " + destino);
}

void LeDiretorio(zip::TZipReader& r, const std::string& arquivo) {
  // An archive cut short (no end record) is refused: read in part from its local headers it
  // would restore some tables of a backup and leave the others as they are.
  r.IncompleteZipMode = zip::TIncompleteZipMode::izAssumeNotAZip;
  try {
    r.SetZipName(arquivo);
    r.ReadZip();
  } catch (const zip::Exception& e) {
    throw EArquivoDanificado("O arquivo " + arquivo + " não é uma cópia de segurança legível.",
                             arquivo + ": " + e.what());
  }
}

}  // namespace

int LeZip(const std::string& arquivo, const TDestinoEntrada& destino,
          const std::function<bool(int)>& escolhida, const TProgressoZip& progresso,
          int threads) {
  zip::TZipReader r;
  LeDiretorio(r, arquivo);
  std::vector<int> indices;
  int64_t total = 0, feito = 0;
  for (int i = 0; i < r.GetCount(); ++i) {
    if (escolhida && !escolhida(i)) continue;
    indices.push_back(i);
    total += int64_t(r.Entry(i).UncompressedSize);
  }
  EmOrdem<int>(
      int(indices.size()), Threads(threads),
      [&](int k) {
        const zip::TZipHeaderInfo& h = r.Entry(indices[size_t(k)]);
        DecodificaEntrada(arquivo, h, destino ? destino(indices[size_t(k)], h.Path()) : std::string());
        return k;
      },
      [&](int k, int&) {
        feito += int64_t(r.Entry(indices[size_t(k)]).UncompressedSize);
        if (progresso && !progresso(feito, total)) throw ECancelado();
      });
  return int(indices.size());
}

std::vector<TInfoEntrada> DiretorioZip(const std::string& arquivo, std::string* comentario) {
  zip::TZipReader r;
  LeDiretorio(r, arquivo);
  std::vector<TInfoEntrada> nomes;
  for (int i = 0; i < r.GetCount(); ++i) {
    const zip::TZipHeaderInfo& h = r.Entry(i);
    nomes.push_back({h.Path(), h.LastModFileTimeDate, h.UncompressedSize, h.CompressedSize});
  }
  if (comentario) *comentario = r.GetZipComment();
  return nomes;
}

}  // namespace manut
