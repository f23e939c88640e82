#include "core/tabelasiniciais.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

QStringList InstalaPasta(const QDir& origem, const QDir& destino) {
  QStringList copiadas;
  if (!origem.exists()) return copiadas;
  const QStringList dados = origem.entryList({QStringLiteral("*.DBF")}, QDir::Files, QDir::Name);
  for (const QString& nome : dados) {
    const QString base = QFileInfo(nome).completeBaseName();
    // Name filters match in any case: a tree copied from a case-blind file system may hold
    // "gecd.dbf", which is the same table.
    if (destino.exists() && !destino.entryList({nome}, QDir::Files).isEmpty()) continue;
    if (!destino.exists() && !platform::os::MakeTreeFolder(destino.absolutePath())) return copiadas;
    // The index first: the data file's appearance is what tells a station the table exists.
    const QString indice = base + QStringLiteral(".MDX");
    if (QFileInfo::exists(origem.filePath(indice))) {
      platform::os::UnlinkInTree(destino.filePath(indice));  // an index left without its data file
      if (!CopiaParaArvore(origem.filePath(indice), destino.filePath(indice))) continue;
    }
    if (CopiaParaArvore(origem.filePath(nome), destino.filePath(nome))) copiadas << nome;
  }
  return copiadas;
}

}  // namespace

QStringList InstalaTabelasIniciais(const QString& pastaPrograma, const QString& diretorioDados) {
  const QDir fornecidas(QDir(pastaPrograma).filePath(QStringLiteral("TabelasIniciais")));
  QDir dados(diretorioDados);
  QStringList copiadas =
      InstalaPasta(QDir(fornecidas.filePath(QStringLiteral("Dados"))), dados);
  if (dados.cdUp())
    copiadas += InstalaPasta(QDir(fornecidas.filePath(QStringLiteral("Geral"))), dados);
  return copiadas;
}
