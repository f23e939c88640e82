#include "core/tabelasiniciais.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "platform/os/treefile.h"
#include "platform/os/treepath.h"

bool CopiaParaArvore(const QString& from, const QString& to) {
  // A name of this process's own: stations starting together on a new tree would otherwise
  // replace and remove each other's copy in flight, and the table arrive from neither.
  static std::atomic<int> vez{0};
  const QString temp = to + QStringLiteral(".%1-%2.novo").arg(::getpid()).arg(vez++);
  // Made by the tree's rule (the folder's group and bits, no link followed), not with the
  // installed file's 0644 and the installer's group: every member of the office writes it.
  const int fd = platform::os::CreateTreeFile(temp, platform::os::TAtName::Replace, O_WRONLY);
  if (fd < 0) return false;
  QFile origem(from), copia;
  const bool copiou = origem.open(QIODevice::ReadOnly) &&
                      copia.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle) &&
                      copia.write(origem.readAll()) == origem.size() && copia.flush();
  if (!copia.isOpen()) ::close(fd);
  copia.close();
  if (!copiou || copia.error() != QFileDevice::NoError) {
    platform::os::UnlinkInTree(temp);
    return false;
  }
  // rename refuses an existing target: a station that got there first keeps its copy.
  if (platform::os::RenameInTree(temp, to)) return true;
  platform::os::UnlinkInTree(temp);
  return false;
}

namespace {

QStringList InstalaPasta(const QDir& origem, const QString& destino) {
  QStringList copiadas;
  if (!origem.exists()) return copiadas;
  const QStringList dados = origem.entryList({QStringLiteral("*.DBF")}, QDir::Files, QDir::Name);
  if (dados.isEmpty()) return copiadas;
  platform::os::TTreeFolder pasta(destino);
  if (!pasta.Valid() && pasta.Error() == ENOENT && platform::os::MakeTreeFolder(destino))
    pasta = platform::os::TTreeFolder(destino);
  if (!pasta.Valid()) return copiadas;
  // What the folder holds, in any case: a tree copied from a case-blind file system may hold
  // "gecd.dbf", which is the same table; a link planted there is left as it is. A table made
  // by another station meanwhile is not copied over: the rename refuses a name taken.
  QSet<QString> presentes;
  for (const QString& n : pasta.Names()) presentes.insert(n.toUpper());
  for (const QString& nome : dados) {
    const QString base = QFileInfo(nome).completeBaseName();
    if (presentes.contains(nome.toUpper())) continue;
    // The index first: the data file's appearance is what tells a station the table exists.
    const QString indice = base + QStringLiteral(".MDX");
    if (QFileInfo::exists(origem.filePath(indice))) {
      pasta.Unlink(indice);  // an index left without its data file
      if (!CopiaParaArvore(origem.filePath(indice), pasta.PathOf(indice))) continue;
    }
    if (CopiaParaArvore(origem.filePath(nome), pasta.PathOf(nome))) copiadas << nome;
  }
  return copiadas;
}

}  // namespace

QStringList InstalaTabelasIniciais(const QString& pastaPrograma, const QString& diretorioDados) {
  const QDir fornecidas(QDir(pastaPrograma).filePath(QStringLiteral("TabelasIniciais")));
  const QString dados = QDir::cleanPath(QFileInfo(diretorioDados).absoluteFilePath());
  QStringList copiadas =
      InstalaPasta(QDir(fornecidas.filePath(QStringLiteral("Dados"))), dados);
  // The general folder above it (none above the file system's root).
  if (const QString geral = QFileInfo(dados).path(); geral != dados)
    copiadas += InstalaPasta(QDir(fornecidas.filePath(QStringLiteral("Geral"))), geral);
  return copiadas;
}
