// Restoring a backup archive into the data tree, whole or not at all:
//
//   AnalisaCopia: directory read -> every entry checked against the backup's own forms
//     (general <root>/X.DBF, system <root>/<data>/X.DBF, company <...>/<data>/CCCC/[AAAA/]X)
//     and names (*.DBF, *.MDX, *.DBT memo files, *.bk1); anything else refuses the archive.
//     An archive without the tree's folders (Info-ZIP run inside the data folder) is read by
//     its folders and its tables' places in the catalogue; folder entries and the engine's
//     hidden files are passed over; names are written as the tree spells them (capitals).
//   RestauraCopia: the declared sizes checked (compression ratio, free room) -> the tables of
//     the year the archive lacks listed, and asked about, only for a whole year this program
//     saved -> checked entries decoded and CRC-tested into a staging folder in the root (same
//     file system), held while the run lives -> every staged file checked as what it claims
//     (table, index, memo file) -> only when all succeeded: each live file (and the index of
//     each table restored, and the tables the user agreed to remove) moved aside into the
//     staging folder, the new one renamed in, one journalled swap under the hold of every
//     folder it touches -> the files moved aside kept in a folder of their own under
//     PastaArquivosGuardados(), the staging folder removed. A failure while swapping puts
//     every moved file back (when even that fails, the journal finishes the swap at the next
//     open: ETrocaPendente).
// A run stopped before the swap leaves the live files as they were; the stale staging
// folder ("_RESTAURA_<machine>_<process>") is removed by the next restore that gets its hold,
// which keeps what a finished swap had moved aside.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "maintenance/nomescopia.h"
#include "maintenance/zipparalelo.h"


struct TAnaliseCopia {
  TTipoArquivoCopia tipo = TTipoArquivoCopia::Nenhum;
  QString empresa, ano;  // company archives
  QString comentario;
  std::vector<TEntradaCopia> entradas;
  QString erro;  // not empty: the archive is refused, and why
};

// Reads and checks an archive's directory; a refused archive has erro set and no entries.
TAnaliseCopia AnalisaCopia(const QString& arquivo);
// Points the entries of a company archive at another company's folders.
void ApontaEmpresa(TAnaliseCopia& analise, const QString& empresa);

struct TResultadoRestauracao {
  int restaurados = 0;
  int mantidos = 0;     // existing files the user chose to keep
  int retirados = 0;    // live tables of the archive's year that it lacks, removed
  QString avisoMeses;   // not empty: a months-limited company archive was restored
  QString guardados;    // not empty: the folder holding the live files replaced or removed
};

// Answers whether an existing live file (full path) may be replaced.
using TPerguntaSubstitui = std::function<bool(const QString& arquivo)>;
// Answers whether the live tables of the year a whole-year archive lacks (paths below the
// root) may be removed with the restore; without an answer they stay.
using TPerguntaRetira = std::function<bool(const QStringList& tabelas)>;

// A swap that failed and could not be undone: the live files are no longer as they were, and
// the swap's journal finishes it at the next open of their folders.
class ETrocaPendente : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Restores the entries marked (by position in analise.entradas; all when empty). Raises
// std::runtime_error (EArquivoDanificado, ECancelado, ...) with the live files unchanged, or
// ETrocaPendente.
TResultadoRestauracao RestauraCopia(const QString& arquivo, const TAnaliseCopia& analise,
                                    const std::vector<bool>& marcadas,
                                    const TPerguntaSubstitui& substitui,
                                    const manut::TProgressoZip& progresso, int threads = 0,
                                    const TPerguntaRetira& retira = {});

// Why a table file is no table (empty when it opens as one): its header and fields, the
// records its header counts within the file, and (comIndice) its index beside it.
QString MotivoTabelaInvalida(const QString& arquivo, bool comIndice);

// Why a staged index (.MDX) or memo file (.DBT) is not one (empty when it is).
QString MotivoIndiceInvalido(const QString& arquivo);
QString MotivoMemoInvalido(const QString& arquivo);

// Where a restore keeps the live files it replaced or removed, one folder per run.
QString PastaArquivosGuardados();

// The staging folders of restores that did not finish, for the next run to remove.
QStringList PastasPreparoAbandonadas();
// Each of them, under its hold: its swap finished or undone (and told), then the folder
// removed. Run by the next restore and at the program's start; throws what stops it.
void RecuperaPreparosAbandonados();
