// What goes into each kind of backup archive and how an archive is put in place: the file
// lists (with the tables expected but not found), the archive names, and the write through a
// temporary name beside the target that is tested entry by entry before it replaces an older
// backup of the same name.
//
// Stored names use the usual tree's folders whatever the station's are called, so the
// restore knows the kind by them:
//   general  ORBALISTRA/GECE.DBF                    (the data directory's parent)
//   system   ORBALISTRA/CONTABIL/CGHP.DBF
//   company  ORBALISTRA/CONTABIL/0001/CGSO.DBF, ORBALISTRA/CONTABIL/0001/2005/CGLA03.DBF
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

#include "core/estruturas.h"
#include "maintenance/capturacopia.h"
#include "maintenance/zipparalelo.h"

enum class TTipoCopia { Geral, Sistema, Empresa };

// The deflate level of every backup: the size of Info-ZIP's default at its speed (the
// highest level saves about 4 % for four times the time).
constexpr int kNivelCopia = 6;

// "CTBGER050307.ZIP", "CTBSIS050307.ZIP", "CTBEMP-0012-2006.ZIP".
QString NomeArquivoCopia(TTipoCopia tipo, const QDate& data, const QString& empresa = {},
                         const QString& ano = {});

struct TConteudoCopia {
  std::vector<manut::TEntradaZip> entradas;
  QStringList faltando;  // tables expected and not found, as "0001/2005/CGSC.DBF"
  QString comentario;    // the archive comment (the month range of a limited company archive)
  // Files of the folders left out because the restore would refuse the archive for their
  // names (a copy the user put there as "CGPC (antigo).DBF"), as "0001/CGPC (antigo).DBF".
  QStringList foraDoPadrao;
  QString assunto;  // what the tables are, for messages ("tabelas da empresa 0001, ano 2025")
  // The entries as the folders hold them when called (a month's tables made since included).
  TListaCopia relista;
};

// The tables of codes in the root (general) or the data directory (system); absent ones
// that the catalogue places there are named (every absent one without a catalogue).
TConteudoCopia ConteudoCopiaGeral(const QStringList& codigos, const aStru& estruturas);
TConteudoCopia ConteudoCopiaSistema(const QStringList& codigos, const aStru& estruturas);
// The company folder's tables and kept copies (.bk1), and the year folder's tables without
// the monthly files of months outside [mesIni, mesFim]. Expected: every table of the
// catalogue's company and year levels, and every monthly table of a month that has any.
TConteudoCopia ConteudoCopiaEmpresa(const QString& empresa, const QString& ano, int mesIni,
                                    int mesFim, const aStru& estruturas);

// The comment of a company archive limited to months, and the range read back from one
// (false when the comment names none).
QString ComentarioMeses(const QString& empresa, const QString& ano, int mesIni, int mesFim);
bool MesesDoComentario(const QString& comentario, int& mesIni, int& mesFim);

// Captures the files as they stood at one moment between other stations' operations
// (capturacopia.h; espera is called while it waits for them), writes the archive from the
// staged copies at a temporary name of its own in the target's folder, reads every entry back
// against its CRC, and only then renames it over destino. On any failure (ECopiaOcupada and
// ETabelaIncompleta included) the staged copies and the temporary file are removed and an
// older destino is left as it was. Returns the number of entries.
int GravaCopia(const QString& destino, const TConteudoCopia& conteudo,
               const manut::TProgressoZip& progresso, int threads = 0, int nivel = kNivelCopia,
               const TEsperaCopia& espera = {});
