// The hold of a company's folders for an operation that deletes, moves or replaces table files
// (platform/dbe/folderhold.h), and how a refused hold is told.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

namespace dbe {
class EFolderHeld;
class TFileSwap;
}  // namespace dbe

// "Os arquivos ... estão em uso em outra estação ...": names what is in use, relative to the
// data tree.
QString MensagemEmUso(const dbe::EFolderHeld& e);

// The words a run that replaces or rewrites whole files gives its swap (dbe::TFileSwap::
// SetDescription): its kind, the company and year it works on, and what else names it (a
// month). A station that finishes or undoes the swap after a kill tells the user from them
// (core/recuperacao.h, AvisaTrocaRecuperada).
QString PalavrasTroca(const QString& tipo, const QString& empresa, const QString& ano,
                      const QString& mais = QString());

// The run on whose behalf this thread rebuilds tables while the object lives (a reorganisation,
// whose record of operations under way tells a kill of it whole): the swap of a rebuild carries
// the run's words instead of its own, so that the swap recovered is told as the run's.
class TExecucaoEmCurso {
 public:
  explicit TExecucaoEmCurso(const QString& palavras);
  ~TExecucaoEmCurso();
  TExecucaoEmCurso(const TExecucaoEmCurso&) = delete;
  TExecucaoEmCurso& operator=(const TExecucaoEmCurso&) = delete;
  // The words of the innermost run of this thread; empty outside one.
  static QString Palavras();

 private:
  QString antes_;
};

// A company's folder and every year folder beneath it.
QStringList PastasDaEmpresa(const QString& pastaEmpresa);

// Copies of the tables an operation rewrites in place, taken before its first write, with the
// journalled swap that puts them back armed (platform/dbe/swapjournal.h): a failure puts them
// back at once (Restaura), a process that dies midway has them put back at the next open of
// the folder; Confirma drops them once the work is whole. The caller holds the folders.
class TDesfazArquivos {
 public:
  // pasta: where the journal and the copies go (a folder of, or above, every table saved).
  // palavras: the run's words (PalavrasTroca), kept with the journal so that a station that
  // puts the copies back after a kill can say which run it undid.
  TDesfazArquivos(const QString& pasta, const QString& palavras);
  ~TDesfazArquivos();
  TDesfazArquivos(const TDesfazArquivos&) = delete;
  TDesfazArquivos& operator=(const TDesfazArquivos&) = delete;

  // A table by name without extension (data, index, memo in any case); a file it lacks now is
  // removed by the undo.
  void Guarda(const QString& pasta, const QString& nome);
  // A file absent now (absolute path) that the undo removes: made by the run once its work is
  // whole, it outlives only a run whose copies were dropped.
  void GuardaAusente(const QString& arquivo);
  void Arma();
  void Confirma();
  // False when the copies could not all go back now (the next open of the folder finishes it).
  bool Restaura();

 private:
  QString copias_;
  std::unique_ptr<dbe::TFileSwap> troca_;
  int guardados_ = 0;
};
