// The chart data delivered with the system, kept in the project as CSV (UTF-8, a header row,
// commas, RFC 4180 quoting): the SPED referential chart (data/referencial/
// plano_referencial.csv: codigo, descricao, tipo, data_ini, data_fim as dd/mm/yyyy) and the
// standard charts (data/planos/planos_padrao.csv for CGGP, data/planos/contas_padrao.csv for
// CGPG, columns named as the fields in lower case).
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class TZrTable;

// The rows of a CSV text after its header (the header in cabecalho); fields unquoted.
std::vector<QStringList> LeCsv(const QByteArray& texto, QStringList* cabecalho = nullptr);

// The referential rows to deliver: CTSDA is unique, so of the rows of one code only the one
// valid latest stays (an open end of validity counts as the latest; then the later start).
std::vector<QStringList> LinhasReferencial(const std::vector<QStringList>& linhas);

// Fills an open table from CSV rows: each column whose header names a field of the table
// (without regard to case) is written into it; dates as dd/mm/yyyy. Answers the rows written.
int CarregaCsv(TZrTable& tabela, const QStringList& cabecalho,
               const std::vector<QStringList>& linhas);
// The referential chart from its CSV file into CTSD (open); -1 when the file cannot be read.
int CarregaReferencial(const QString& arquivoCsv, TZrTable& ctsd);
