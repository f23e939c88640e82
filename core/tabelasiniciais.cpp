#include "core/tabelasiniciais.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Copies from into to through a temporary name in to's folder; false when to exists or the
// copy fails (nothing is left behind).
bool CopiaInteira(const QString& from, const QString& to) {
  const QString temp = to + QStringLiteral(".novo");
  QFile::remove(temp);
  if (!QFile::copy(from, temp)) return false;
  // rename refuses an existing target: a station that got there first keeps its copy.
  if (QFile::rename(temp, to)) return true;
  QFile::remove(temp);
  return false;
}

QStringList InstalaPasta(const QDir& origem, const QDir& destino) {
  QStringList copiadas;
  if (!origem.exists()) return copiadas;
  const QStringList dados = origem.entryList({QStringLiteral("*.DBF")}, QDir::Files, QDir::Name);
  for (const QString& nome : dados) {
    const QString base = QFileInfo(nome).completeBaseName();
    // Name filters match in any case: a tree copied from a case-blind file system may hold
    // "gecd.dbf", which is the same table.
    if (destino.exists() && !destino.entryList({nome}, QDir::Files).isEmpty()) continue;
    if (!destino.exists() && !QDir().mkpath(destino.absolutePath())) return copiadas;
    // The index first: the data file's appearance is what tells a station the table exists.
    const QString indice = base + QStringLiteral(".MDX");
    if (QFileInfo::exists(origem.filePath(indice))) {
      QFile::remove(destino.filePath(indice));  // an index left without its data file
      if (!CopiaInteira(origem.filePath(indice), destino.filePath(indice))) continue;
    }
    if (CopiaInteira(origem.filePath(nome), destino.filePath(nome))) copiadas << nome;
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
