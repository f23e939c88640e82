// The structure catalogue: the field and tag definitions of every table, read from the two
// catalogue files (GERAL.STR beside the shared root tables, CONTABIL.STR in the data
// directory) into one in-memory list, and the routines that list and compare it.
//
// A catalogue file is a dBASE table with one row per field or tag of each table:
//
//   column      use
//   file_name   file code of the table the row belongs to ("GECE", "CGLA"); a table's rows
//               are consecutive
//   field_name  field name (field rows) or tag name (index rows)
//   field_type  "C", "N", "D"; "I" marks an index row
//   field_len   width of a character field (or a numeric one)
//   field_dec   decimals of a numeric field
//   titulo      caption of the field
//   field_rem   remark; on a table's first index row: four level flags ("1" = the table lies
//               on that level: general, company, year, month), a separator, the description
//   field_des   index rows: the key expression, or the field of a single-field index
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/db/dbtypes.h"

class TZrTable;

// One field row of a catalogue entry (texts cut to the widths given when loaded).
struct TCampoStr {
  QString field_name;  // at most 10 characters
  QChar field_type;    // 'C', 'N' or 'D'
  uint16_t field_len = 0;
  uint8_t field_dec = 0;
  QString titulo;     // at most 20 characters
  QString field_rem;  // at most 70 characters
};
using aCamposStr = std::vector<TCampoStr>;

// One index row: {tag name, expression, remark}, then "UNIQUE" when no two live records
// may share its key.
using aIndicesStr = std::vector<QStringList>;

// One catalogue entry.
struct arqstr {
  QString file_name;  // at most 10 characters
  QChar Origem;       // 'G' read from GERAL.STR, 'E' from CONTABIL.STR
  aCamposStr Campos;
  aIndicesStr Indices;
};
using aStru = std::vector<arqstr>;

// A routine that converts a table's data after the table was rebuilt to a new layout.
using TRotinaReestrutura = std::function<void(TZrTable&)>;
struct TRotinaReestruturaItem {
  QString Codigo;  // file code, at most 11 characters
  TRotinaReestrutura Rotina;
};

// ---- unit globals ----
extern aStru Estruturas;                 // the loaded catalogue, empty until loaded
extern QString ArquivoEstruturaGeral;    // "GERAL.STR", set before loading
extern QString ArquivoEstruturaSistema;  // "CONTABIL.STR", set before loading
// The data directory (absolute, ending in "/") and its parent (ending in "/"); set by the
// loader from the current directory.
extern QString DiretorioDados;
extern QString DiretorioGeral;
extern std::vector<TRotinaReestruturaItem> RotinasReestrutura;

// Told of every rebuild that could not carry everything into the new layout: the table's data
// file, the fields the new layout dropped, the values cut or not converted (one line each),
// the number of rows left out (empty first field), and the backup file that still holds all
// of them. The main window sets it to show the user
// (TextoAvisoReestruturacao gives the message); empty means nobody is told, and the table
// still keeps the lists (TZrTable::CamposDescartados, ValoresNaoConvertidos).
using TAvisoCamposDescartados =
    std::function<void(const QString& arquivo, const QStringList& campos,
                       const QStringList& valores, int linhasDeixadas, const QString& copia)>;
extern TAvisoCamposDescartados AvisoCamposDescartados;

// The user's message about such a rebuild.
QString TextoAvisoReestruturacao(const QString& arquivo, const QStringList& campos,
                                 const QStringList& valores, int linhasDeixadas,
                                 const QString& copia);

// Fills Estruturas once (does nothing when it already holds entries): takes DiretorioDados and
// DiretorioGeral from the roots AbreRaizes holds (none held: the current folder is held as the
// data folder, the one above it as the general folder), reads DiretorioGeral + ArquivoEstruturaGeral
// (origin 'G') and then DiretorioDados + ArquivoEstruturaSistema (origin 'E'). False when a
// catalogue was there but refused (damaged, or something planted): the user was told which
// and why, and the program must not start without it (Estruturas stays empty).
bool CarregaEstruturas();

// The entries of one catalogue file; sucesso false (and no entries) when it cannot be read.
// A missing file is reported to the user ("Arquivo de estrutura não encontrado").
void LeEstrutura(const QString& arquivo, bool& sucesso, QChar origem, aStru& entradas);
// The same, telling a file refused (there, but damaged or planted: the user was told in
// Portuguese, the engine's words logged) from one missing.
void LeEstrutura(const QString& arquivo, bool& sucesso, QChar origem, aStru& entradas,
                 bool& recusado);

// The field type the engine reports for a catalogue type letter: ftString, ftFloat, ftDate;
// ftUnknown for any other letter.
TFieldType TipoCampoEstrutura(QChar tipo);

// Whether a field type the file reports matches a catalogue type letter: every numeric type
// matches "N", with or without decimals.
bool TipoCampoConfere(TFieldType tipoArquivo, QChar tipoCatalogo);

// Opens the table's file exclusively on its own and compares the key count of the tag
// ZRArquivo + "A" with the record count. False only for a proven difference (a damaged
// index); true also when the file cannot be opened that way (someone else has it open).
bool ComparaContagemIndice(TZrTable& tabela);

// Lists the catalogue entries of a level (0 general, 1 company, 2 year, 3 month) by the flags
// of their first index row's remark. For level 0 the restriction selects: 0 (or negative)
// all, 1 the "GE" tables only, any other value the others. Descriptions are remark
// characters 6 to 105.
void FiltraEstruturas(int nivel, const aStru& estruturas, QStringList& codigos, int restricao,
                      QStringList& descricoes);
