#include "core/posse.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>
#include <unistd.h>

#include "core/estruturas.h"
#include "platform/dbe/folderhold.h"
#include "platform/dbe/swapjournal.h"

QString MensagemEmUso(const dbe::EFolderHeld& e) {
  const QDir base(DiretorioGeral.isEmpty() ? DiretorioDados : DiretorioGeral);
  auto relativo = [&](const QString& p) {
    return QDir::toNativeSeparators(base.isEmpty() || base.path() == QLatin1String(".")
                                        ? p
                                        : base.relativeFilePath(p));
  };
  QStringList nomes;
  for (const QString& f : e.InUse()) nomes << relativo(f);
  if (!nomes.isEmpty() && e.Here())
    return QStringLiteral(
               "Os arquivos %1 estão abertos em outra janela do sistema. Feche-a e "
               "tente novamente.")
        .arg(nomes.join(QStringLiteral(", ")));
  if (!nomes.isEmpty())
    return QStringLiteral("Os arquivos %1 estão em uso em outra estação. Feche-os nas outras "
                          "estações e tente novamente.")
        .arg(nomes.join(QStringLiteral(", ")));
  for (const QString& f : e.Folders()) nomes << relativo(f);
  return QStringLiteral("A pasta %1 está em uso em outra estação. Feche as empresas dela nas "
                        "outras estações e tente novamente.")
      .arg(nomes.join(QStringLiteral(", ")));
}

QStringList PastasDaEmpresa(const QString& pastaEmpresa) { return dbe::FolderTree(pastaEmpresa); }

TDesfazArquivos::TDesfazArquivos(const QString& pasta)
    : copias_(QDir(pasta).filePath(QStringLiteral(".desfaz-") +
                                   QString::number(qint64(::getpid()))) +
              QLatin1Char('/')),
      troca_(std::make_unique<dbe::TFileSwap>(pasta)) {}

TDesfazArquivos::~TDesfazArquivos() {
  // Armed still (an undo that must wait for the next open): the copies are needed.
  // A link another member put at its name leads out of the tree: never emptied.
  if (!troca_->Armed() && !QFileInfo(QDir::cleanPath(copias_)).isSymLink())
    QDir(copias_).removeRecursively();
}

void TDesfazArquivos::Guarda(const QString& pasta, const QString& nome) {
  if (!dbe::MakeSharedPath(copias_))
    throw std::runtime_error(("Não foi possível criar " + copias_).toStdString());
  const QDir d(pasta);
  for (const QString& ext : {QStringLiteral(".DBF"), QStringLiteral(".MDX"), QStringLiteral(".DBT")}) {
    const QStringList achados = d.entryList({nome + ext}, QDir::Files);
    if (achados.isEmpty()) troca_->Add(d.filePath(nome + ext), QString());
    for (const QString& a : achados) {
      const QString copia = copias_ + QString::number(++guardados_);
      if (!QFile::copy(d.filePath(a), copia))
        throw std::runtime_error(("Não foi possível guardar " + d.filePath(a)).toStdString());
      troca_->Add(d.filePath(a), copia);
    }
  }
}

void TDesfazArquivos::Arma() { troca_->Arm(); }

void TDesfazArquivos::Confirma() { troca_->Disarm(); }

bool TDesfazArquivos::Restaura() {
  if (!troca_->Armed()) return true;  // nothing was written yet
  try {
    troca_->Run();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}
