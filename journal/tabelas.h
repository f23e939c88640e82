// Opening the journal's files of a company's year and the rules of their reserved documents;
// the files' layout is in core/arquivoslivros.h.
#pragma once

#include <QString>

#include "core/arquivoslivros.h"

class TZrTable;

// Kind of the balance rows an entry of the document touches: "3" for 99999, "2" for 99998,
// "1" for every other document.
QString TipoSaldoDocumento(const QString& documento);

// Whether the document number is reserved (90000 or above; blanks around are ignored, a
// text that is no number is not reserved).
bool DocumentoReservado(const QString& documento);

// Whether the document is one of the two closings (99998, 99999), whose entries are not
// changed or deleted one at a time.
bool DocumentoEncerramento(const QString& documento);

// "01".."12" for a month of the year; std::out_of_range for any other number, so that no
// file of a month 13 or 00 is ever made.
QString TextoMes(int mes);

// Open a file of the company's year through the table component and its catalogue (a
// missing file is created, a differing one rebuilt) on its first tag. A month's file made by
// the opening makes the month's other files too (CGLA, CGLS, CGMM, CGLC): a month is whole. They answer whether the
// table is active. The table is borrowed; the month must be 1 to 12 (std::out_of_range), the
// company and year not empty (std::invalid_argument).
bool AbreArquivoMes(TZrTable& tabela, const QString& arquivo, const QString& empresa,
                    const QString& ano, int mes);
// Makes the month's files that are missing (CGLA, CGLS, CGMM, CGLC), empty; std::runtime_error
// with a Portuguese message when one cannot be made.
void CompletaArquivosDoMes(const QString& empresa, const QString& ano, int mes);
bool AbreLancamentosMes(TZrTable& tabela, const QString& empresa, const QString& ano, int mes);
bool AbreDocumentosMes(TZrTable& tabela, const QString& empresa, const QString& ano, int mes);
bool AbreMovimentoMes(TZrTable& tabela, const QString& empresa, const QString& ano, int mes);
bool AbreCentroCustoMes(TZrTable& tabela, const QString& empresa, const QString& ano, int mes);
bool AbreSaldos(TZrTable& tabela, const QString& empresa, const QString& ano);
