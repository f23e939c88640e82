// backup_bench make DIR [MB]        writes a data tree DIR/ORBALISTRA of about MB (500)
// backup_bench DIR WORK [THREADS]   backs up DIR/ORBALISTRA as the backup window does (the
//                                   general and system archives, one archive per company and
//                                   year) into WORK with the backup's code (write, test every
//                                   entry, rename), then Info-ZIP "zip -6" on the same files
//                                   under the same names; restores our archives into an empty
//                                   tree with the restore's code, and Info-ZIP's with "unzip";
//                                   checks the restored tree; prints times, sizes, the load,
//                                   and last "backup_ratio", "size_ratio", "restore_ratio".
#include <QDir>
#include <QFile>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "core/estruturas.h"
#include "maketree.h"
#include "maintenance/backup.h"
#include "maintenance/restore.h"
#include "platform/dbe/folderhold.h"
#include "zip/crc32.h"

namespace fs = std::filesystem;
using Relogio = std::chrono::steady_clock;

namespace {

double Segundos(Relogio::time_point t0) {
  return std::chrono::duration<double>(Relogio::now() - t0).count();
}

std::string Carga() {
  std::ifstream f("/proc/loadavg");
  std::string a, b, c;
  f >> a >> b >> c;
  return a + " " + b + " " + c;
}

QStringList Codigos(const QString& pasta) {
  QStringList r;
  for (const QString& f : QDir(pasta).entryList({"*.DBF"}, QDir::Files)) r << f.left(f.size() - 4);
  return r;
}

struct TArquivo {
  QString nome;
  TConteudoCopia conteudo;
};

// The archives the backup window would write for the whole tree.
std::vector<TArquivo> Arquivos() {
  std::vector<TArquivo> r;
  r.push_back({"CTBGER.ZIP", ConteudoCopiaGeral(Codigos(DiretorioGeral), Estruturas)});
  r.push_back({"CTBSIS.ZIP", ConteudoCopiaSistema(Codigos(DiretorioDados), Estruturas)});
  for (const QString& emp : QDir(DiretorioDados).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    for (const QString& ano : QDir(DiretorioDados + emp).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
      r.push_back({NomeArquivoCopia(TTipoCopia::Empresa, {}, emp, ano),
                   ConteudoCopiaEmpresa(emp, ano, 1, 12, Estruturas)});
  return r;
}

int64_t Tamanho(const std::string& f) {
  std::error_code ec;
  const auto n = fs::file_size(f, ec);
  return ec ? 0 : int64_t(n);
}

// Every file of a tree but the folders' hold files, which any station that opened a table
// there leaves behind, and the copies the restore keeps of what it replaced (the archives are
// restored in turn into one tree, and a company's later archive holds its tables again): a
// restore that leaves stray hidden files does not pass.
std::map<std::string, uint32_t> Crcs(const fs::path& raiz) {
  std::map<std::string, uint32_t> m;
  for (auto it = fs::recursive_directory_iterator(raiz); it != fs::recursive_directory_iterator();
       ++it) {
    const auto& e = *it;
    if (it.depth() == 0 && e.path().filename() == "ANTERIORES_RESTAURACAO") {
      it.disable_recursion_pending();
      continue;
    }
    if (!e.is_regular_file() || e.path().filename() == dbe::kHoldFileName) continue;
    std::ifstream f(e.path(), std::ios::binary);
    std::string b((std::istreambuf_iterator<char>(f)), {});
    m[fs::relative(e.path(), raiz).string()] = zip::Crc32(b.data(), b.size());
  }
  return m;
}

int Executa(const std::string& cmd) {
  const int r = std::system(cmd.c_str());
  if (r != 0) std::fprintf(stderr, "falhou (%d): %s\n", r, cmd.c_str());
  return r;
}

struct TTempos {
  double nosso = 1e30, teste = 0, zip = 1e30, restaura = 1e30, unzip = 1e30;
  int restaurados = 0;
};

// Our backup of every archive (write, test, rename); the seconds, and the test's share.
double NossoBackup(const std::vector<TArquivo>& arquivos, const std::string& pasta, int threads,
                   int nivel, double& teste) {
  // The second half of the progress is the test of the written archive.
  teste = 0;
  const auto t0 = Relogio::now();
  for (const auto& a : arquivos) {
    Relogio::time_point meio{};
    GravaCopia(QString::fromStdString(pasta) + "/" + a.nome, a.conteudo,
               [&](int64_t feito, int64_t total) {
                 if (meio == Relogio::time_point{} && feito >= total / 2) meio = Relogio::now();
                 return true;
               },
               threads, nivel);
    if (meio != Relogio::time_point{}) teste += Segundos(meio);
  }
  return Segundos(t0);
}

double ZipBackup(const std::vector<TArquivo>& arquivos, const std::string& raiz,
                 const std::string& pasta, const std::string& work) {
  for (const auto& a : arquivos) {
    std::ofstream lista(work + "/" + a.nome.toStdString() + ".lst");
    for (const auto& e : a.conteudo.entradas) lista << e.nome << "\n";
    fs::remove(pasta + "/" + a.nome.toStdString());
  }
  const auto t0 = Relogio::now();
  for (const auto& a : arquivos) {
    const std::string n = a.nome.toStdString();
    if (Executa("cd '" + raiz + "' && zip -6 -q -X '" + pasta + "/" + n + "' -@ < '" + work + "/" + n + ".lst'"))
      throw std::runtime_error("zip falhou");
  }
  const double t = Segundos(t0);
  for (const auto& a : arquivos) fs::remove(work + "/" + a.nome.toStdString() + ".lst");
  return t;
}

// Our restore of every archive into an empty tree at destino.
double NossoRestore(const std::vector<TArquivo>& arquivos, const std::string& pasta,
                    const std::string& destino, int threads, int& restaurados) {
  fs::remove_all(destino);
  DiretorioGeral = QString::fromStdString(destino) + "/ORBALISTRA/";
  DiretorioDados = DiretorioGeral + "CONTABIL/";
  QDir().mkpath(DiretorioDados);
  restaurados = 0;
  const auto t0 = Relogio::now();
  for (const auto& a : arquivos) {
    const QString z = QString::fromStdString(pasta) + "/" + a.nome;
    const TAnaliseCopia an = AnalisaCopia(z);
    if (!an.erro.isEmpty()) throw std::runtime_error(an.erro.toStdString());
    restaurados += RestauraCopia(z, an, {}, [](const QString&) { return true; }, {}, threads).restaurados;
  }
  return Segundos(t0);
}

double Unzip(const std::vector<TArquivo>& arquivos, const std::string& pasta,
             const std::string& destino) {
  fs::remove_all(destino);
  fs::create_directories(destino);
  const auto t0 = Relogio::now();
  for (const auto& a : arquivos)
    if (Executa("unzip -q -o '" + pasta + "/" + a.nome.toStdString() + "' -d '" + destino + "'"))
      throw std::runtime_error("unzip falhou");
  return Segundos(t0);
}

int Mede(const std::string& dir, const std::string& pastaTrabalho, int threads, int nivel) {
  // Both absolute: zip runs from inside the tree.
  const std::string raiz = fs::absolute(dir).string();
  const std::string work = fs::absolute(pastaTrabalho).string();
  DiretorioGeral = QString::fromStdString(raiz) + "/ORBALISTRA/";
  DiretorioDados = DiretorioGeral + "CONTABIL/";
  const std::string nossos = work + "/ours", deles = work + "/zip";
  for (const auto& p : {nossos, deles}) {
    fs::remove_all(p);
    fs::create_directories(p);
  }
  std::printf("load at start: %s; threads: %d\n", Carga().c_str(),
              threads > 0 ? threads : manut::ThreadsDisponiveis());

  const std::vector<TArquivo> arquivos = Arquivos();
  int64_t bytesOrig = 0, nosso = 0, zipBytes = 0;
  for (const auto& a : arquivos)
    for (const auto& e : a.conteudo.entradas) bytesOrig += Tamanho(e.origem);

  // Three rounds, each side going first in turn, so that the page cache and the disk's
  // write-back favour neither; the best time of each side counts.
  TTempos t;
  for (int rodada = 0; rodada < 3; ++rodada) {
    const bool nossoPrimeiro = rodada % 2 == 0;
    double teste = 0;
    for (int lado = 0; lado < 2; ++lado) {
      if ((lado == 0) == nossoPrimeiro) {
        const double s = NossoBackup(arquivos, nossos, threads, nivel, teste);
        if (s < t.nosso) {
          t.nosso = s;
          t.teste = teste;
        }
      } else {
        t.zip = std::min(t.zip, ZipBackup(arquivos, raiz, deles, work));
      }
    }
    for (int lado = 0; lado < 2; ++lado) {
      if ((lado == 0) == nossoPrimeiro)
        t.restaura = std::min(t.restaura, NossoRestore(arquivos, nossos, work + "/rest", threads, t.restaurados));
      else
        t.unzip = std::min(t.unzip, Unzip(arquivos, deles, work + "/unz"));
    }
  }
  for (const auto& a : arquivos) {
    nosso += Tamanho(nossos + "/" + a.nome.toStdString());
    zipBytes += Tamanho(deles + "/" + a.nome.toStdString());
  }
  const bool igual = Crcs(raiz + "/ORBALISTRA") == Crcs(work + "/rest/ORBALISTRA") &&
                     Crcs(raiz + "/ORBALISTRA") == Crcs(work + "/unz/ORBALISTRA");
  std::printf("tree: %.1f MB in %zu archives; restored files %d; restored trees equal: %s\n",
              double(bytesOrig) / 1048576.0, arquivos.size(), t.restaurados, igual ? "yes" : "NO");
  std::printf("backup  ours %.2f s (level %d; of which the test %.2f s)  zip -6 %.2f s\n",
              t.nosso, nivel, t.teste, t.zip);
  std::printf("size    ours %.1f MB  zip -6 %.1f MB\n", double(nosso) / 1048576.0,
              double(zipBytes) / 1048576.0);
  std::printf("restore ours %.2f s  unzip %.2f s (best of 3 rounds each)\n", t.restaura, t.unzip);
  std::printf("load at end: %s\n", Carga().c_str());
  std::printf("backup_ratio %.3f\n", t.nosso / t.zip);
  std::printf("size_ratio %.4f\n", double(nosso) / double(zipBytes));
  std::printf("restore_ratio %.3f\n", t.restaura / t.unzip);
  return igual ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::string(argv[1]) == "make") {
    const int64_t n = FazArvore(argv[2], argc > 3 ? std::atoi(argv[3]) : 500);
    std::printf("tree of %.1f MB written\n", double(n) / 1048576.0);
    return 0;
  }
  if (argc < 3) {
    std::fprintf(stderr, "usage: backup_bench make DIR [MB]\n       backup_bench DIR WORK [THREADS]\n");
    return 2;
  }
  try {
    return Mede(argv[1], argv[2], argc > 3 ? std::atoi(argv[3]) : 0,
                argc > 4 ? std::atoi(argv[4]) : kNivelCopia);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
