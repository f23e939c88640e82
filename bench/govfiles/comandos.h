// The subcommands of govfiles_bench, each in its own file, which registers itself:
//   static const bool registrado = RegistraComandoBench("ecd", &Ecd, "DIR COMPANY YEAR OUT");
// Each prints its rate and, last, "ratio <its time / a plain scan of the month files it reads>".
#pragma once

#include <QString>
#include <vector>

#include "bench/journal/arvore.h"  // AbreArvore: the tree of journal_bench make
#include "bench/journal/comandos.h"

// Seconds of a plain scan of the month entry files CGLA01..12 of the company and year: every
// row, every field read as text, as a writer that reads them once must at least do. Answers
// the rows read through `linhas`. A first scan, not timed, warms the page cache, so that the
// scan and the writer after it read alike.
double VarreMesesGovBench(const QString& empresa, const QString& ano, long& linhas);

// The three lines every writer ends with: the scan's rows and time, the writer's lines and
// rate, and "ratio <writer's time / scan's time>".
void ImprimeMedidaGovBench(const char* nome, long linhasMeses, double varredura, qint64 linhas,
                           double tempo);

// The lines of a file written; 0 when it cannot be read.
long LinhasArquivoGovBench(const QString& arquivo);

// The company's city, which the files need, when the tree made by journal_bench lacks one.
void PreparaCidadeGovBench(const QString& empresa);

// The book's signatories, which the ECD and FCONT files need, when the tree lacks them: an
// accountant (9911, with CPF and CRC) the company names and a partner (9912) who signs.
void PreparaSignatariosGovBench(const QString& empresa);
