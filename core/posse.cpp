#include "core/posse.h"

#include <QDir>
#include <cerrno>
#include <stdexcept>

#include "core/estruturas.h"
#include "core/funcoes.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/folderhold.h"
#include "platform/dbe/swapjournal.h"
#include "platform/os/treepath.h"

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

QString PalavrasTroca(const QString& tipo, const QString& empresa, const QString& ano,
                      const QString& mais) {
  QStringList w{tipo, empresa.isEmpty() ? QStringLiteral("-") : empresa,
                ano.isEmpty() ? QStringLiteral("-") : ano};
  if (!mais.isEmpty()) w << mais;
  return w.join(QLatin1Char(' '));
}

namespace {
thread_local QString execucaoEmCurso;
}  // namespace

TExecucaoEmCurso::TExecucaoEmCurso(const QString& palavras) : antes_(execucaoEmCurso) {
  execucaoEmCurso = palavras;
}

TExecucaoEmCurso::~TExecucaoEmCurso() { execucaoEmCurso = antes_; }

QString TExecucaoEmCurso::Palavras() { return execucaoEmCurso; }

QStringList PastasDaEmpresa(const QString& pastaEmpresa) { return dbe::FolderTree(pastaEmpresa); }

TDesfazArquivos::TDesfazArquivos(const QString& pasta, const QString& palavras)
    : troca_(std::make_unique<dbe::TFileSwap>(pasta)) {
  troca_->SetDescription(palavras);
  // The copies of an earlier version's run killed before it armed its swap: the caller holds
  // the folder, so no run uses them.
  const platform::os::TTreeFolder d(pasta);
  for (const platform::os::TTreeEntry& e : d.Entries())
    if (e.IsFolder() && e.name.startsWith(QLatin1String(".desfaz-"), Qt::CaseInsensitive))
      d.RemoveAll(e.name);
}

TDesfazArquivos::~TDesfazArquivos() {
  // Armed still (an undo that must wait for the next open): the copies are needed.
  // On descriptors: a link another member put at its name or inside goes as a link, what it
  // leads to is never emptied.
  if (!troca_->Armed() && !copias_.isEmpty()) platform::os::RemoveInTree(copias_);
}

void TDesfazArquivos::Guarda(const QString& pasta, const QString& nome) {
  if (copias_.isEmpty()) copias_ = troca_->CopiesFolder();
  // A folder that cannot be read would leave the undo thinking the table had no files.
  QStringList arquivos;
  if (!ArquivosDaTabela(pasta, nome, arquivos) && errno != ENOENT)
    dbe::TreeFailure(pasta.toStdString(), errno, "cannot list");
  const QDir d(pasta);
  for (const QString& ext : {QStringLiteral(".DBF"), QStringLiteral(".MDX"), QStringLiteral(".DBT")}) {
    bool achou = false;
    for (const QString& a : arquivos) {
      if (!a.endsWith(ext, Qt::CaseInsensitive)) continue;
      achou = true;
      const QString copia = copias_ + QString::number(++guardados_);
      if (!platform::os::CopyInTree(a, copia)) {
        // A link at the table's name: the user is told it was refused.
        if (dbe::RefusedLink(errno)) dbe::TreeFailure(a.toStdString(), errno, "cannot copy");
        throw std::runtime_error(("Não foi possível guardar " + a).toStdString());
      }
      troca_->Add(a, copia);
    }
    if (!achou) troca_->Add(d.filePath(nome + ext), QString());
  }
}

void TDesfazArquivos::GuardaAusente(const QString& arquivo) {
  if (copias_.isEmpty()) copias_ = troca_->CopiesFolder();
  troca_->Add(arquivo, QString());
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
