#include "tests/common/morte_contada.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>

namespace morte {
namespace {

std::atomic<bool> contando{false};
std::atomic<long> feitas{0};
std::atomic<long> alvo{0};

template <class F>
F Real(const char* nome) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, nome));
}

// One change about to be made: the one the station dies at never happens.
void Conta() {
  if (!contando.load(std::memory_order_relaxed)) return;
  const long n = feitas.fetch_add(1) + 1;
  if (n == alvo.load()) {
    raise(SIGKILL);
    for (;;) pause();
  }
}

// Writes to a pipe, a socket or a terminal are not the station's files.
void ContaSeArquivo(int fd) {
  if (!contando.load(std::memory_order_relaxed)) return;
  struct stat st {};
  if (fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) Conta();
}

}  // namespace

void MataNaMudanca(long n) {
  feitas = 0;
  alvo = n;
  contando = true;
}

long Mudancas() {
  return feitas.load();
}

}  // namespace morte

extern "C" {

ssize_t write(int fd, const void* p, size_t n) {
  static auto real = morte::Real<ssize_t (*)(int, const void*, size_t)>("write");
  morte::ContaSeArquivo(fd);
  return real(fd, p, n);
}

ssize_t pwrite(int fd, const void* p, size_t n, off_t pos) {
  static auto real = morte::Real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  morte::ContaSeArquivo(fd);
  return real(fd, p, n, pos);
}

ssize_t pwrite64(int fd, const void* p, size_t n, off64_t pos) {
  static auto real = morte::Real<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
  morte::ContaSeArquivo(fd);
  return real(fd, p, n, pos);
}

ssize_t writev(int fd, const struct iovec* v, int n) {
  static auto real = morte::Real<ssize_t (*)(int, const struct iovec*, int)>("writev");
  morte::ContaSeArquivo(fd);
  return real(fd, v, n);
}

ssize_t pwritev(int fd, const struct iovec* v, int n, off_t pos) {
  static auto real = morte::Real<ssize_t (*)(int, const struct iovec*, int, off_t)>("pwritev");
  morte::ContaSeArquivo(fd);
  return real(fd, v, n, pos);
}

ssize_t pwritev64(int fd, const struct iovec* v, int n, off64_t pos) {
  static auto real =
      morte::Real<ssize_t (*)(int, const struct iovec*, int, off64_t)>("pwritev64");
  morte::ContaSeArquivo(fd);
  return real(fd, v, n, pos);
}

int ftruncate(int fd, off_t tamanho) {
  static auto real = morte::Real<int (*)(int, off_t)>("ftruncate");
  morte::ContaSeArquivo(fd);
  return real(fd, tamanho);
}

int ftruncate64(int fd, off64_t tamanho) {
  static auto real = morte::Real<int (*)(int, off64_t)>("ftruncate64");
  morte::ContaSeArquivo(fd);
  return real(fd, tamanho);
}

int fsync(int fd) {
  static auto real = morte::Real<int (*)(int)>("fsync");
  morte::ContaSeArquivo(fd);
  return real(fd);
}

int fdatasync(int fd) {
  static auto real = morte::Real<int (*)(int)>("fdatasync");
  morte::ContaSeArquivo(fd);
  return real(fd);
}

int rename(const char* a, const char* b) {
  static auto real = morte::Real<int (*)(const char*, const char*)>("rename");
  morte::Conta();
  return real(a, b);
}

int renameat(int de, const char* a, int para, const char* b) {
  static auto real = morte::Real<int (*)(int, const char*, int, const char*)>("renameat");
  morte::Conta();
  return real(de, a, para, b);
}

int renameat2(int de, const char* a, int para, const char* b, unsigned flags) {
  static auto real =
      morte::Real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
  morte::Conta();
  return real(de, a, para, b, flags);
}

int unlink(const char* caminho) {
  static auto real = morte::Real<int (*)(const char*)>("unlink");
  morte::Conta();
  return real(caminho);
}

int unlinkat(int dirfd, const char* caminho, int flags) {
  static auto real = morte::Real<int (*)(int, const char*, int)>("unlinkat");
  morte::Conta();
  return real(dirfd, caminho, flags);
}

int link(const char* a, const char* b) {
  static auto real = morte::Real<int (*)(const char*, const char*)>("link");
  morte::Conta();
  return real(a, b);
}

int linkat(int de, const char* a, int para, const char* b, int flags) {
  static auto real = morte::Real<int (*)(int, const char*, int, const char*, int)>("linkat");
  morte::Conta();
  return real(de, a, para, b, flags);
}

}  // extern "C"
