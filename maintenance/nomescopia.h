// The names a backup archive may hold, and where each one goes in the data tree. Apart from
// the rest of the restore so that the checks can be tried on any bytes on their own.
#pragma once

#include <QString>
#include <cstdint>

enum class TTipoArquivoCopia { Nenhum, Geral, Sistema, Empresa };

struct TEntradaCopia {
  int indice = 0;          // in the archive's directory
  QString nome;            // as stored
  QString arquivo;         // file name alone
  bool nivelAno = false;   // company archive: in the year folder
  QString destino;         // target below DiretorioGeral, "/" separated
  uint32_t dataHora = 0;   // DOS stamp
  uint64_t tamanho = 0, comprimido = 0;
};

// Classifies one stored path against the backup's own forms (general <root>/X.DBF, system
// <root>/<data>/X.DBF, company <...>/<data>/CCCC/[AAAA/]X), the data folder being named
// nomeDados; false (and motivo) when it is not one of them. A company entry gets its destino
// from ApontaEntrada.
bool ClassificaEntrada(const QString& nome, const QString& nomeDados, TTipoArquivoCopia& tipo,
                       QString& empresa, QString& ano, TEntradaCopia& e, QString& motivo);
// Points a company entry at a company's (and year's) folder below the data folder.
void ApontaEntrada(TEntradaCopia& e, const QString& nomeDados, const QString& empresa,
                   const QString& ano);
// A file name a backup may hold: a table, its index or memo file, or a kept copy, named as
// the system names them (letters, digits, "_", at most twelve before the extension).
bool NomeArquivoCopia(const QString& arquivo);
// A company code as the folders carry it: four digits.
bool CodigoEmpresaCopia(const QString& s);
