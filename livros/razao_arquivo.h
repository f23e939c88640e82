#pragma once
// TArquivoRazao: a table's file read straight from the disk, whole records in file order, for
// the ledger, which reads each month's movement file whole: the table's record window does it
// a few records a refill, asking the file's size at each. It reads, of the header:
//
//   offset  size  meaning
//   0       1     version byte
//   1       3     date of the last write
//   4       4     record count (not used: the file's size gives it, as the program counts)
//   8       2     bytes before the first record, little-endian (at least the 32 of this table)
//   10      2     bytes a record, little-endian (at least 1)
//   12      ...   the rest of the header and the field descriptors, up to the first record
//
// It holds no lock: what it reads may be written by another station meanwhile, as any reader
// of the table's records without the table's hold.

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

class TArquivoRazao {
 public:
  TArquivoRazao() = default;
  ~TArquivoRazao();
  TArquivoRazao(const TArquivoRazao&) = delete;
  TArquivoRazao& operator=(const TArquivoRazao&) = delete;

  // False when there is no regular file at caminho (a link is not followed) or its header is
  // not a table's.
  bool Abre(const QString& caminho);
  // The bytes before the first record.
  const QByteArray& Cabecalho() const { return cabecalho_; }
  size_t Tamanho() const { return tamanho_; }
  // The whole records the file held when it was opened.
  size_t Registros() const { return registros_; }
  // Records [de, de + n) (from 0) into destino; false on a short or failed read.
  bool Le(size_t de, size_t n, uint8_t* destino) const;
  // Calls comRegistro(image) with each record in file order (the deleted ones too), a slice
  // at a time read into fatia; false when a read fails or comRegistro answers false. The
  // image lasts until the next call. One fatia serves the files a caller walks in turn:
  // memory a process has not yet written costs it far more than the copy from the system's
  // cache.
  template <typename F>
  bool Percorre(std::vector<uint8_t>& fatia, F&& comRegistro);

 private:
  bool LeTudo(uint8_t* p, size_t n, size_t onde) const;

  // Below the size malloc maps apart, which it takes from memory freed before.
  static constexpr size_t kFatia = 120 * 1024;

  int fd_ = -1;
  QByteArray cabecalho_;
  size_t tamanho_ = 0, registros_ = 0;
};

template <typename F>
bool TArquivoRazao::Percorre(std::vector<uint8_t>& fatia, F&& comRegistro) {
  const size_t porFatia = std::max<size_t>(1, kFatia / std::max<size_t>(1, tamanho_));
  if (fatia.size() < porFatia * tamanho_) fatia.resize(porFatia * tamanho_);
  for (size_t de = 0; de < registros_; de += porFatia) {
    const size_t n = std::min(porFatia, registros_ - de);
    if (!Le(de, n, fatia.data())) return false;
    for (size_t r = 0; r < n; ++r)
      if (!comRegistro(static_cast<const uint8_t*>(fatia.data() + r * tamanho_))) return false;
  }
  return true;
}

// Whether two files, by the bytes before their records (Cabecalho), hold their fields in the
// same places: the same bytes but for the date of the last write and the record count.
bool MesmoLeiauteRazao(const QByteArray& a, const QByteArray& b);
