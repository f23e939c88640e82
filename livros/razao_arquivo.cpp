#include "livros/razao_arquivo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "dbfengine/dbfformat.h"
#include "platform/os/treepath.h"

TArquivoRazao::~TArquivoRazao() {
  if (fd_ >= 0) ::close(fd_);
}

bool TArquivoRazao::Abre(const QString& caminho) {
  if (caminho.isEmpty() || fd_ >= 0) return false;
  // A table of the tree: reached beneath its root, never through a link on the way.
  fd_ = platform::os::OpenInTree(caminho, O_RDONLY);
  if (fd_ < 0) return false;
  struct stat st {};
  uint8_t h[dbfengine::kDbfHeaderSize];
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || !LeTudo(h, sizeof h, 0)) return false;
  const dbfengine::TDbfHeader cabecalho = dbfengine::TDbfHeader::Decode(h);
  if (cabecalho.headerLength < int(sizeof h) || cabecalho.recordLength < 1 ||
      st.st_size < cabecalho.headerLength)
    return false;
  cabecalho_.resize(cabecalho.headerLength);
  if (!LeTudo(reinterpret_cast<uint8_t*>(cabecalho_.data()), cabecalho.headerLength, 0))
    return false;
  tamanho_ = cabecalho.recordLength;
  registros_ = dbfengine::RecordsHeld(fd_, st.st_size, cabecalho.headerLength,
                                      cabecalho.recordLength, cabecalho.recordCount);
  return true;
}

bool TArquivoRazao::Le(size_t de, size_t n, uint8_t* destino) const {
  return LeTudo(destino, n * tamanho_, size_t(cabecalho_.size()) + de * tamanho_);
}

bool TArquivoRazao::LeTudo(uint8_t* p, size_t n, size_t onde) const {
  while (n > 0) {
    const ssize_t lidos = ::pread(fd_, p, n, off_t(onde));
    if (lidos < 0 && errno == EINTR) continue;
    if (lidos <= 0) return false;
    p += lidos;
    n -= size_t(lidos);
    onde += size_t(lidos);
  }
  return true;
}

bool MesmoLeiauteRazao(const QByteArray& a, const QByteArray& b) {
  constexpr qsizetype kDepoisDaContagem = 8;  // bytes 1 to 7: last write and record count
  return a.size() == b.size() && a.size() > kDepoisDaContagem && a[0] == b[0] &&
         std::memcmp(a.constData() + kDepoisDaContagem, b.constData() + kDepoisDaContagem,
                     size_t(a.size() - kDepoisDaContagem)) == 0;
}
