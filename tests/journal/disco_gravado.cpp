#include "tests/journal/disco_gravado.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <tuple>

namespace disco {
namespace {

std::atomic<bool> gravando{false};
std::mutex mutex;
std::string raiz;    // absolute, ending in '/'
std::string guarda;  // absolute, ending in '/'
std::vector<TEvento> eventos;
std::set<uint64_t> inodes;  // of the tree's files, made or found
// The folder of links kept aside by the last snapshot or rebuild, ending in '/': set before a
// station runs, read only while it does.
std::string aparte;

template <class F>
F Real(const char* nome) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, nome));
}

// The absolute path of a call's argument, its folder resolved; empty when outside the tree.
std::string NaArvore(int dirfd, const char* caminho) {
  if (!caminho || !*caminho) return {};
  std::string p;
  if (caminho[0] == '/') {
    p = caminho;
  } else {
    char base[PATH_MAX];
    if (dirfd == AT_FDCWD) {
      if (!getcwd(base, sizeof base)) return {};
    } else {
      const std::string link = "/proc/self/fd/" + std::to_string(dirfd);
      const ssize_t n = readlink(link.c_str(), base, sizeof base - 1);
      if (n <= 0) return {};
      base[n] = 0;
    }
    p = std::string(base) + '/' + caminho;
  }
  const size_t barra = p.find_last_of('/');
  char pasta[PATH_MAX];
  if (!realpath(barra == 0 ? "/" : p.substr(0, barra).c_str(), pasta)) return {};
  std::string r = std::string(pasta) + '/' + p.substr(barra + 1);
  if (r.compare(0, raiz.size(), raiz) != 0) return {};
  return r.substr(raiz.size());
}

// A folder's path as the calls may spell it, without the slash after its name.
std::string SemBarraFinal(const char* caminho) {
  std::string p = caminho ? caminho : "";
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

std::string PastaDe(const std::string& rel) {
  const size_t barra = rel.find_last_of('/');
  return barra == std::string::npos ? std::string() : rel.substr(0, barra);
}

void Anota(TEvento e) {
  std::lock_guard g(mutex);
  eventos.push_back(std::move(e));
}

// A file of the tree open on fd: its inode, 0 when it is none.
uint64_t InodeDoArquivo(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  std::lock_guard g(mutex);
  return inodes.count(st.st_ino) ? st.st_ino : 0;
}

void Guarda(const std::string& rel, uint64_t ino) {
  const std::string destino = guarda + std::to_string(ino);
  link((raiz + rel).c_str(), destino.c_str());  // EEXIST: already kept
}

void Aberto(int fd, const std::string& rel, int flags, bool existia) {
  if (fd < 0) return;
  struct stat st {};
  if (fstat(fd, &st) != 0) return;
  if ((flags & O_TMPFILE) == O_TMPFILE) {  // unnamed, in the folder rel: named by a link later
    std::lock_guard g(mutex);
    inodes.insert(st.st_ino);
    return;
  }
  if (!S_ISREG(st.st_mode)) return;
  if (!existia) {
    {
      std::lock_guard g(mutex);
      inodes.insert(st.st_ino);
    }
    Guarda(rel, st.st_ino);
    Anota({TTipo::Cria, st.st_ino, 0, {}, rel, {}});
  } else if (flags & O_TRUNC) {
    if (InodeDoArquivo(fd)) Anota({TTipo::Corte, uint64_t(st.st_ino), 0, {}, {}, {}});
  }
}

int Abre(const char* nome, int dirfd, const char* caminho, int flags, mode_t modo) {
  using F = int (*)(int, const char*, int, ...);
  static F real = Real<F>("openat64");
  if (!gravando.load() || !(flags & (O_CREAT | O_TRUNC | O_TMPFILE)))
    return real(dirfd, caminho, flags, modo);
  (void)nome;
  const std::string rel = NaArvore(dirfd, caminho);
  if (rel.empty()) return real(dirfd, caminho, flags, modo);
  struct stat st {};
  const bool existia = (flags & O_TMPFILE) == O_TMPFILE || lstat((raiz + rel).c_str(), &st) == 0;
  const int fd = real(dirfd, caminho, flags, modo);
  Aberto(fd, rel, flags, existia);
  return fd;
}

void Escrito(int fd, const void* p, ssize_t n, int64_t pos) {
  if (n <= 0) return;
  const uint64_t ino = InodeDoArquivo(fd);
  if (ino) Anota({TTipo::Escrita, ino, pos, std::string(static_cast<const char*>(p), size_t(n)), {}, {}});
}

void Sincronizado(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    char alvo[PATH_MAX];
    const ssize_t n = readlink(link.c_str(), alvo, sizeof alvo - 1);
    if (n <= 0) return;
    std::string p(alvo, size_t(n));
    p += '/';
    if (p.compare(0, raiz.size(), raiz) != 0) return;
    p = p.substr(raiz.size());
    if (!p.empty()) p.pop_back();
    Anota({TTipo::SyncPasta, 0, 0, {}, p, {}});
  } else if (const uint64_t ino = InodeDoArquivo(fd)) {
    Anota({TTipo::SyncArquivo, ino, 0, {}, {}, {}});
  }
}

}  // namespace

void Grava(const QString& r, const QString& g) {
  raiz = QDir(r).canonicalPath().toStdString() + '/';
  guarda = QDir(g).canonicalPath().toStdString() + '/';
  aparte = guarda;
  eventos.clear();
  inodes.clear();
  for (QDirIterator it(r, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
    struct stat st {};
    if (lstat(QFile::encodeName(it.next()).constData(), &st) == 0) inodes.insert(st.st_ino);
  }
  gravando = true;
}

std::vector<TEvento> Para() {
  gravando = false;
  std::lock_guard g(mutex);
  return std::move(eventos);
}

void Marca(const std::string& texto) {
  if (gravando.load()) Anota({TTipo::Marca, 0, 0, texto, {}, {}});
}

TArvore Fotografa(const QString& r, const QString& g) {
  TArvore a;
  aparte = QDir(g).canonicalPath().toStdString() + '/';
  const std::string base = QDir(r).canonicalPath().toStdString() + '/';
  for (QDirIterator it(r, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                       QDirIterator::Subdirectories);
       it.hasNext();) {
    const std::string p = QFile::encodeName(QFileInfo(it.next()).canonicalFilePath()).toStdString();
    if (p.size() > base.size()) a.pastas.insert(p.substr(base.size()));
  }
  for (QDirIterator it(r, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
    const QString caminho = it.next();
    struct stat st {};
    const QByteArray nativo = QFile::encodeName(QFileInfo(caminho).canonicalFilePath());
    if (lstat(nativo.constData(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + caminho.toStdString());
    const QByteArray bytes = f.readAll();
    a.entradas[nativo.toStdString().substr(base.size())] = st.st_ino;
    a.dados[st.st_ino] = bytes.toStdString();
    link(nativo.constData(), (QDir(g).canonicalPath() + u'/' + QString::number(st.st_ino)).toLocal8Bit().constData());
  }
  return a;
}

namespace {

void Aplica(std::string& dados, const TEvento& e) {
  if (e.tipo == TTipo::Corte) {
    dados.resize(size_t(e.pos));
    return;
  }
  const size_t fim = size_t(e.pos) + e.bytes.size();
  if (dados.size() < fim) dados.resize(fim);
  std::memcpy(dados.data() + e.pos, e.bytes.data(), e.bytes.size());
}

void AplicaEntrada(TArvore& a, const TEvento& e) {
  switch (e.tipo) {
    case TTipo::Cria:
      a.entradas[e.caminho] = e.ino;
      a.dados.try_emplace(e.ino);
      break;
    case TTipo::CriaPasta:
      a.pastas.insert(e.caminho);
      break;
    case TTipo::RemovePasta:
      a.pastas.erase(e.caminho);
      break;
    case TTipo::Renomeia: {
      if (a.pastas.erase(e.caminho)) {
        a.pastas.insert(e.destino);
        const std::string de = e.caminho + '/';
        for (auto p = a.pastas.lower_bound(de);
             p != a.pastas.end() && p->compare(0, de.size(), de) == 0;) {
          a.pastas.insert(e.destino + '/' + p->substr(de.size()));
          p = a.pastas.erase(p);
        }
      }
      auto it = a.entradas.find(e.caminho);
      if (it != a.entradas.end()) {
        const uint64_t ino = it->second;
        a.entradas.erase(it);
        a.entradas[e.destino] = ino;
        break;
      }
      // A folder renamed: every file beneath it goes with it.
      const std::string de = e.caminho + '/';
      std::vector<std::pair<std::string, uint64_t>> movidos;
      auto f = a.entradas.lower_bound(de);
      while (f != a.entradas.end() && f->first.compare(0, de.size(), de) == 0) {
        movidos.emplace_back(e.destino + '/' + f->first.substr(de.size()), f->second);
        f = a.entradas.erase(f);
      }
      for (auto& [nome, ino] : movidos) a.entradas[nome] = ino;
      break;
    }
    case TTipo::Remove:
      a.entradas.erase(e.caminho);
      break;
    default:
      break;
  }
}

// A name is on the disk only while every folder above it is.
void SemOrfaos(TArvore& a) {
  const auto visivel = [&](const std::string& nome) {
    for (size_t barra = nome.find('/'); barra != std::string::npos; barra = nome.find('/', barra + 1))
      if (!a.pastas.count(nome.substr(0, barra))) return false;
    return true;
  };
  std::erase_if(a.pastas, [&](const std::string& p) { return !visivel(p); });
  std::erase_if(a.entradas, [&](const auto& e) { return !visivel(e.first); });
}

// The size a file's writes and cuts leave it.
int64_t TamanhoApos(int64_t tamanho, const TEvento& e) {
  return e.tipo == TTipo::Corte ? e.pos : std::max<int64_t>(tamanho, e.pos + int64_t(e.bytes.size()));
}

// A file's writes since its sync reaching the disk sector by sector: each sector as some
// prefix in time of the writes left it, the size as some prefix left it.
void PorSetores(std::string& dados, const std::vector<const TEvento*>& l, std::mt19937& rng) {
  constexpr int64_t kSetor = 512;
  std::set<int64_t> tocados;
  int64_t tamanho = int64_t(dados.size());
  for (const TEvento* e : l) {
    const int64_t depois = TamanhoApos(tamanho, *e);
    const int64_t de = e->tipo == TTipo::Corte ? std::min(depois, tamanho) : e->pos;
    const int64_t ate = e->tipo == TTipo::Corte ? std::max(depois, tamanho)
                                                : e->pos + int64_t(e->bytes.size());
    for (int64_t s = de / kSetor; s * kSetor < ate; ++s) tocados.insert(s);
    tamanho = depois;
  }
  std::map<size_t, std::vector<int64_t>> quando;  // writes kept -> sectors so left
  for (int64_t s : tocados) quando[rng() % (l.size() + 1)].push_back(s);
  const size_t doTamanho = rng() % (l.size() + 1);
  std::string simulado = dados;
  std::map<int64_t, std::string> setores;
  int64_t final = int64_t(dados.size());
  for (size_t k = 0; k <= l.size(); ++k) {
    for (int64_t s : quando[k]) {
      std::string b(size_t(kSetor), '\0');
      if (s * kSetor < int64_t(simulado.size()))
        simulado.copy(b.data(), size_t(kSetor), size_t(s * kSetor));
      setores[s] = std::move(b);
    }
    if (k == doTamanho) final = int64_t(simulado.size());
    if (k < l.size()) Aplica(simulado, *l[k]);
  }
  dados.resize(size_t(final));
  for (const auto& [s, b] : setores)
    if (s * kSetor < final)
      dados.replace(size_t(s * kSetor), size_t(std::min(kSetor, final - s * kSetor)), b, 0,
                    size_t(std::min(kSetor, final - s * kSetor)));
}

}  // namespace

TArvore NoCorte(const TArvore& antes, const std::vector<TEvento>& ev, size_t corte,
                TPolitica politica, unsigned semente) {
  TArvore disco = antes;
  std::map<uint64_t, std::vector<size_t>> escritas;       // by inode, since its last sync
  std::map<std::string, std::vector<size_t>> entradas;   // by folder, since its last sync
  auto syncArquivo = [&](uint64_t ino) {
    for (size_t i : escritas[ino]) Aplica(disco.dados[ino], ev[i]);
    escritas.erase(ino);
  };
  auto syncPasta = [&](const std::string& pasta) {
    for (size_t i : entradas[pasta]) {
      // A folder moves with every name in it, those its own sync has not put on the disk too.
      if (ev[i].tipo == TTipo::Renomeia && disco.pastas.count(ev[i].caminho)) {
        const std::string de = ev[i].caminho + '/';
        std::vector<size_t> dentro;
        for (auto& [outra, l] : entradas) {
          if (outra == pasta || (outra + '/').compare(0, de.size(), de) != 0) continue;
          std::erase_if(l, [&](size_t j) {
            if (j > i) return false;
            dentro.push_back(j);
            return true;
          });
        }
        std::sort(dentro.begin(), dentro.end());
        for (size_t j : dentro) AplicaEntrada(disco, ev[j]);
      }
      AplicaEntrada(disco, ev[i]);
    }
    entradas.erase(pasta);
  };
  for (size_t i = 0; i < corte && i < ev.size(); ++i) {
    const TEvento& e = ev[i];
    switch (e.tipo) {
      case TTipo::Escrita:
      case TTipo::Corte:
        escritas[e.ino].push_back(i);
        break;
      case TTipo::SyncArquivo:
        syncArquivo(e.ino);
        break;
      case TTipo::SyncPasta:
        syncPasta(e.caminho);
        break;
      case TTipo::SyncTudo: {
        std::vector<size_t> todas;
        for (auto& [pasta, l] : entradas) todas.insert(todas.end(), l.begin(), l.end());
        std::sort(todas.begin(), todas.end());
        for (size_t j : todas) AplicaEntrada(disco, ev[j]);
        entradas.clear();
        while (!escritas.empty()) syncArquivo(escritas.begin()->first);
        break;
      }
      case TTipo::Cria:
        disco.dados.try_emplace(e.ino);  // no bytes yet, whatever its folder keeps
        entradas[PastaDe(e.caminho)].push_back(i);
        break;
      case TTipo::Renomeia:  // kept or lost whole, with the folder it names into
        entradas[PastaDe(e.destino)].push_back(i);
        break;
      case TTipo::Remove:
      case TTipo::CriaPasta:
      case TTipo::RemovePasta:
        entradas[PastaDe(e.caminho)].push_back(i);
        break;
      case TTipo::Marca:
        break;
    }
  }
  // What the cut kept of the rest, each write and entry on its own.
  std::mt19937 rng(semente);
  auto fica = [&] {
    return politica == TPolitica::Todas ||
           ((politica == TPolitica::Sorteio || politica == TPolitica::Setores) && rng() % 2);
  };
  if (politica == TPolitica::Setores) {
    for (auto& [ino, l] : escritas) {
      std::vector<const TEvento*> desde;
      for (size_t i : l) desde.push_back(&ev[i]);
      PorSetores(disco.dados[ino], desde, rng);
    }
    escritas.clear();
  }
  std::vector<size_t> restantes;
  for (auto& [pasta, l] : entradas) restantes.insert(restantes.end(), l.begin(), l.end());
  for (auto& [ino, l] : escritas) restantes.insert(restantes.end(), l.begin(), l.end());
  std::sort(restantes.begin(), restantes.end());
  for (size_t i : restantes) {
    if (!fica()) continue;
    const TEvento& e = ev[i];
    if (e.tipo == TTipo::Escrita || e.tipo == TTipo::Corte)
      Aplica(disco.dados[e.ino], e);
    else
      AplicaEntrada(disco, e);
  }
  SemOrfaos(disco);
  return disco;
}

namespace {
// Each file as the last rebuild left it: (inode, size, time), and the bytes' hash.
std::map<std::string, std::pair<std::tuple<uint64_t, int64_t, int64_t, int64_t>, size_t>> deixados;
}  // namespace

void Reconstroi(const QString& r, const QString& g, const TArvore& arvore) {
  const std::string base = QDir(r).canonicalPath().toStdString() + '/';
  aparte = QDir(g).canonicalPath().toStdString() + '/';
  std::map<std::string, uint64_t> atuais;
  for (QDirIterator it(r, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
       it.hasNext();) {
    const std::string p = QFile::encodeName(it.next()).toStdString();
    struct stat st {};
    if (lstat(p.c_str(), &st) != 0) continue;
    atuais[p.substr(base.size())] = S_ISREG(st.st_mode) ? uint64_t(st.st_ino) : 0;
  }
  for (const auto& [rel, ino] : atuais) {
    auto it = arvore.entradas.find(rel);
    if (it == arvore.entradas.end() || it->second != ino) unlink((base + rel).c_str());
  }
  // Folders the disk does not hold go, the deepest first; those it holds are there.
  std::vector<std::string> pastas;
  for (QDirIterator it(r, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
       it.hasNext();) {
    const std::string p = QFile::encodeName(it.next()).toStdString().substr(base.size());
    if (!arvore.pastas.count(p)) pastas.push_back(p);
  }
  std::sort(pastas.rbegin(), pastas.rend());
  for (const std::string& p : pastas) QDir(QString::fromStdString(base + p)).removeRecursively();
  for (const std::string& p : arvore.pastas) QDir().mkpath(QString::fromStdString(base + p));
  for (const auto& [rel, ino] : arvore.entradas) {
    auto it = atuais.find(rel);
    if (it == atuais.end() || it->second != ino) {
      QDir().mkpath(QString::fromStdString(base + PastaDe(rel)));
      if (link((aparte + std::to_string(ino)).c_str(), (base + rel).c_str()) != 0)
        throw std::runtime_error("cannot link " + rel);
    }
    const std::string& dados = arvore.dados.at(ino);
    // A file as the last rebuild left it (its size and time) holds it still: only those the
    // station or the recovery changed are read.
    struct stat st {};
    if (lstat((base + rel).c_str(), &st) != 0) throw std::runtime_error("cannot find " + rel);
    const auto marca = std::make_tuple(uint64_t(st.st_ino), int64_t(st.st_size),
                                       int64_t(st.st_mtim.tv_sec), int64_t(st.st_mtim.tv_nsec));
    auto visto = deixados.find(rel);
    const size_t resumo = std::hash<std::string>()(dados);
    if (visto != deixados.end() && visto->second.first == marca && visto->second.second == resumo)
      continue;
    const int fd = open((base + rel).c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open " + rel);
    std::string agora(size_t(st.st_size), '\0');
    bool igual = pread(fd, agora.data(), agora.size(), 0) == ssize_t(agora.size()) && agora == dados;
    if (!igual && (ftruncate(fd, 0) != 0 ||
                   pwrite(fd, dados.data(), dados.size(), 0) != ssize_t(dados.size()))) {
      close(fd);
      throw std::runtime_error("cannot write " + rel);
    }
    fstat(fd, &st);
    close(fd);
    deixados[rel] = {std::make_tuple(uint64_t(st.st_ino), int64_t(st.st_size),
                                     int64_t(st.st_mtim.tv_sec), int64_t(st.st_mtim.tv_nsec)),
                     resumo};
  }
}

void Salva(const std::vector<TEvento>& ev, const QString& arquivo) {
  QFile f(arquivo);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("cannot save");
  auto texto = [&](const std::string& s) {
    const uint64_t n = s.size();
    f.write(reinterpret_cast<const char*>(&n), sizeof n);
    f.write(s.data(), qint64(n));
  };
  for (const TEvento& e : ev) {
    f.write(reinterpret_cast<const char*>(&e.tipo), 1);
    f.write(reinterpret_cast<const char*>(&e.ino), sizeof e.ino);
    f.write(reinterpret_cast<const char*>(&e.pos), sizeof e.pos);
    texto(e.bytes);
    texto(e.caminho);
    texto(e.destino);
  }
  if (!f.flush()) throw std::runtime_error("cannot save");
}

std::vector<TEvento> Carrega(const QString& arquivo) {
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot load");
  const QByteArray b = f.readAll();
  std::vector<TEvento> ev;
  size_t p = 0;
  auto le = [&](void* d, size_t n) {
    if (p + n > size_t(b.size())) throw std::runtime_error("torn record");
    std::memcpy(d, b.constData() + p, n);
    p += n;
  };
  auto texto = [&] {
    uint64_t n = 0;
    le(&n, sizeof n);
    std::string s(n, '\0');
    le(s.data(), n);
    return s;
  };
  while (p < size_t(b.size())) {
    TEvento e;
    le(&e.tipo, 1);
    le(&e.ino, sizeof e.ino);
    le(&e.pos, sizeof e.pos);
    e.bytes = texto();
    e.caminho = texto();
    e.destino = texto();
    ev.push_back(std::move(e));
  }
  return ev;
}

// A file's links as a disk would count them: without the one kept aside to rebuild the tree,
// which no station's disk has (the engine refuses a table with a second name).
void SemOLinkAparte(int r, struct stat* st) {
  if (r != 0 || !st || aparte.empty() || !S_ISREG(st->st_mode) || st->st_nlink < 2) return;
  struct stat g {};
  if (lstat((aparte + std::to_string(st->st_ino)).c_str(), &g) == 0 && g.st_ino == st->st_ino &&
      g.st_dev == st->st_dev)
    --st->st_nlink;
}

}  // namespace disco

// The C library's calls that change files, recorded while a station runs under Grava.

extern "C" {

// The mode is an argument only when the flags make a file.
#define DISCO_MODO(flags, modo)          \
  mode_t modo = 0;                       \
  if ((flags) & (O_CREAT | O_TMPFILE)) { \
    va_list a_;                          \
    va_start(a_, flags);                 \
    modo = va_arg(a_, mode_t);           \
    va_end(a_);                          \
  }

int open(const char* caminho, int flags, ...) {
  DISCO_MODO(flags, modo);
  return disco::Abre("open", AT_FDCWD, caminho, flags, modo);
}
int open64(const char* caminho, int flags, ...) {
  DISCO_MODO(flags, modo);
  return disco::Abre("open64", AT_FDCWD, caminho, flags, modo);
}
int openat(int dirfd, const char* caminho, int flags, ...) {
  DISCO_MODO(flags, modo);
  return disco::Abre("openat", dirfd, caminho, flags, modo);
}
int openat64(int dirfd, const char* caminho, int flags, ...) {
  DISCO_MODO(flags, modo);
  return disco::Abre("openat64", dirfd, caminho, flags, modo);
}
int __open_2(const char* caminho, int flags) {
  return disco::Abre("open", AT_FDCWD, caminho, flags, 0);
}
int __open64_2(const char* caminho, int flags) {
  return disco::Abre("open", AT_FDCWD, caminho, flags, 0);
}
int __openat_2(int dirfd, const char* caminho, int flags) {
  return disco::Abre("openat", dirfd, caminho, flags, 0);
}
int __openat64_2(int dirfd, const char* caminho, int flags) {
  return disco::Abre("openat", dirfd, caminho, flags, 0);
}
int creat(const char* caminho, mode_t modo) {
  return disco::Abre("creat", AT_FDCWD, caminho, O_CREAT | O_WRONLY | O_TRUNC, modo);
}
int creat64(const char* caminho, mode_t modo) {
  return disco::Abre("creat", AT_FDCWD, caminho, O_CREAT | O_WRONLY | O_TRUNC, modo);
}

ssize_t write(int fd, const void* p, size_t n) {
  using F = ssize_t (*)(int, const void*, size_t);
  static F real = disco::Real<F>("write");
  if (!disco::gravando.load()) return real(fd, p, n);
  off_t pos = lseek(fd, 0, SEEK_CUR);
  if (pos >= 0 && (fcntl(fd, F_GETFL) & O_APPEND)) pos = lseek(fd, 0, SEEK_END);
  const ssize_t r = real(fd, p, n);
  if (pos >= 0) disco::Escrito(fd, p, r, pos);
  return r;
}
// A stream's bytes, at the place they take in its file: the C library's own flush writes them
// past this program's write.
size_t fwrite(const void* p, size_t tamanho, size_t n, FILE* f) {
  using F = size_t (*)(const void*, size_t, size_t, FILE*);
  static F real = disco::Real<F>("fwrite");
  if (!disco::gravando.load()) return real(p, tamanho, n, f);
  const off_t pos = ftello(f);
  const size_t r = real(p, tamanho, n, f);
  if (pos >= 0) disco::Escrito(fileno(f), p, ssize_t(r * tamanho), pos);
  return r;
}
ssize_t pwrite(int fd, const void* p, size_t n, off_t pos) {
  using F = ssize_t (*)(int, const void*, size_t, off_t);
  static F real = disco::Real<F>("pwrite");
  const ssize_t r = real(fd, p, n, pos);
  if (disco::gravando.load()) disco::Escrito(fd, p, r, pos);
  return r;
}
ssize_t pwrite64(int fd, const void* p, size_t n, off_t pos) {
  using F = ssize_t (*)(int, const void*, size_t, off_t);
  static F real = disco::Real<F>("pwrite64");
  const ssize_t r = real(fd, p, n, pos);
  if (disco::gravando.load()) disco::Escrito(fd, p, r, pos);
  return r;
}
int ftruncate(int fd, off_t tamanho) {
  using F = int (*)(int, off_t);
  static F real = disco::Real<F>("ftruncate");
  const int r = real(fd, tamanho);
  if (r == 0 && disco::gravando.load())
    if (const uint64_t ino = disco::InodeDoArquivo(fd))
      disco::Anota({disco::TTipo::Corte, ino, tamanho, {}, {}, {}});
  return r;
}
int ftruncate64(int fd, off_t tamanho) {
  using F = int (*)(int, off_t);
  static F real = disco::Real<F>("ftruncate64");
  const int r = real(fd, tamanho);
  if (r == 0 && disco::gravando.load())
    if (const uint64_t ino = disco::InodeDoArquivo(fd))
      disco::Anota({disco::TTipo::Corte, ino, tamanho, {}, {}, {}});
  return r;
}
int fsync(int fd) {
  using F = int (*)(int);
  static F real = disco::Real<F>("fsync");
  const int r = real(fd);
  if (r == 0 && disco::gravando.load()) disco::Sincronizado(fd);
  return r;
}
int fdatasync(int fd) {
  using F = int (*)(int);
  static F real = disco::Real<F>("fdatasync");
  const int r = real(fd);
  if (r == 0 && disco::gravando.load()) disco::Sincronizado(fd);
  return r;
}
int syncfs(int fd) {
  using F = int (*)(int);
  static F real = disco::Real<F>("syncfs");
  const int r = real(fd);
  if (r == 0 && disco::gravando.load()) disco::Anota({disco::TTipo::SyncTudo, 0, 0, {}, {}, {}});
  return r;
}
void sync() {
  using F = void (*)();
  static F real = disco::Real<F>("sync");
  real();
  if (disco::gravando.load()) disco::Anota({disco::TTipo::SyncTudo, 0, 0, {}, {}, {}});
}

int renameat2(int de, const char* a, int para, const char* b, unsigned flags) {
  using F = int (*)(int, const char*, int, const char*, unsigned);
  static F real = disco::Real<F>("renameat2");
  if (!disco::gravando.load()) return real(de, a, para, b, flags);
  const std::string ra = disco::NaArvore(de, a), rb = disco::NaArvore(para, b);
  const int r = real(de, a, para, b, flags);
  if (r == 0 && !ra.empty() && !rb.empty())
    disco::Anota({disco::TTipo::Renomeia, 0, 0, {}, ra, rb});
  return r;
}
int renameat(int de, const char* a, int para, const char* b) {
  return renameat2(de, a, para, b, 0);
}
int rename(const char* a, const char* b) {
  return renameat2(AT_FDCWD, a, AT_FDCWD, b, 0);
}
int unlinkat(int dirfd, const char* caminho, int flags) {
  using F = int (*)(int, const char*, int);
  static F real = disco::Real<F>("unlinkat");
  if (!disco::gravando.load()) return real(dirfd, caminho, flags);
  const std::string rel = disco::NaArvore(dirfd, disco::SemBarraFinal(caminho).c_str());
  const int r = real(dirfd, caminho, flags);
  if (r == 0 && !rel.empty())
    disco::Anota({(flags & AT_REMOVEDIR) ? disco::TTipo::RemovePasta : disco::TTipo::Remove, 0, 0,
                  {}, rel, {}});
  return r;
}
int rmdir(const char* caminho) {
  return unlinkat(AT_FDCWD, caminho, AT_REMOVEDIR);
}
int mkdirat(int dirfd, const char* caminho, mode_t modo) {
  using F = int (*)(int, const char*, mode_t);
  static F real = disco::Real<F>("mkdirat");
  if (!disco::gravando.load()) return real(dirfd, caminho, modo);
  const std::string rel = disco::NaArvore(dirfd, disco::SemBarraFinal(caminho).c_str());
  const int r = real(dirfd, caminho, modo);
  if (r == 0 && !rel.empty()) disco::Anota({disco::TTipo::CriaPasta, 0, 0, {}, rel, {}});
  return r;
}
int mkdir(const char* caminho, mode_t modo) {
  return mkdirat(AT_FDCWD, caminho, modo);
}
int unlink(const char* caminho) {
  return unlinkat(AT_FDCWD, caminho, 0);
}
// An unnamed file named (made with O_TMPFILE), or a second name.
int linkat(int de, const char* a, int para, const char* b, int flags) {
  using F = int (*)(int, const char*, int, const char*, int);
  static F real = disco::Real<F>("linkat");
  if (!disco::gravando.load()) return real(de, a, para, b, flags);
  const std::string rb = disco::NaArvore(para, b);
  const int r = real(de, a, para, b, flags);
  if (r == 0 && !rb.empty()) {
    struct stat st {};
    if (lstat((disco::raiz + rb).c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      {
        std::lock_guard g(disco::mutex);
        disco::inodes.insert(st.st_ino);
      }
      disco::Guarda(rb, st.st_ino);
      disco::Anota({disco::TTipo::Cria, uint64_t(st.st_ino), 0, {}, rb, {}});
    }
  }
  return r;
}

// What a station asks of a file it holds open.
int fstat(int fd, struct stat* st) {
  using F = int (*)(int, struct stat*);
  static F real = disco::Real<F>("fstat");
  const int r = real(fd, st);
  disco::SemOLinkAparte(r, st);
  return r;
}
int fstat64(int fd, struct stat64* st) {
  using F = int (*)(int, struct stat64*);
  static F real = disco::Real<F>("fstat64");
  const int r = real(fd, st);
  static_assert(sizeof(struct stat) == sizeof(struct stat64));
  disco::SemOLinkAparte(r, reinterpret_cast<struct stat*>(st));
  return r;
}

}  // extern "C"
