// The chart's printed listings share one shape: page header lines with a centred title and
// the page number at the right, column headings under which a dashed rule runs, and one
// detail line per account. A line may ask for a blank line above it (the band then prints at
// double height) and carry lines under it.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TReport;

struct TColunaRel {
  QString titulo;
  int largura = 10;  // characters
};

// One account of a listing: its column texts, whether a blank line goes above it and the
// lines printed under it.
struct TLinhaListagem {
  QStringList textos;
  bool branco = false;
  QStringList sub;
};

struct TListagem {
  QString titulo;         // centred on the first header line
  QString esquerda;       // left of the first header line (a date)
  QString rotuloPagina;   // "FOLHA:" / "PAGINA: "
  int paginaInicial = 0;  // the first page prints this plus one
  QStringList cabecalho;  // further header lines (company, tax numbers)
  std::vector<TColunaRel> colunas;
  std::vector<TLinhaListagem> linhas;
};

// Builds the report; it reads the description when it runs (keep it alive meanwhile).
std::unique_ptr<TReport> MontaListagem(const std::shared_ptr<TListagem>& l);
// The dashed rule of the given width, cut to 114 characters when exported other than as text.
QString RegraTracejada(int largura, bool exportado, const QString& filtro);
