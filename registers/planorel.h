// The chart's printed listings share one shape: page header lines with a centred title and
// the page number at the right, column headings under which a dashed rule runs, and one
// detail line per record whose texts a function computes. A line may ask for a blank line
// above it (the band then prints at double height).
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class TDataSet;
class TReport;

struct TColunaRel {
  QString titulo;
  int largura = 10;  // characters
};

struct TListagem {
  QString titulo;         // centred on the first header line
  QString esquerda;       // left of the first header line (a date)
  QString rotuloPagina;   // "FOLHA:" / "PAGINA: "
  int paginaInicial = 0;  // the first page prints this plus one
  QStringList linhas;     // further header lines (company, tax numbers)
  std::vector<TColunaRel> colunas;
  TDataSet* dados = nullptr;  // borrowed; must outlive the report's runs
  // The texts of the current record, one per column.
  std::function<QStringList()> linha;
  // True when the current record gets a blank line above it.
  std::function<bool()> linhaEmBranco;
  // A sub-detail: further lines under the current record (each indented in the first column).
  std::function<QStringList()> subLinhas;
};

// Builds the report; it reads the description when it runs (keep it alive meanwhile).
std::unique_ptr<TReport> MontaListagem(const std::shared_ptr<TListagem>& l);
// The dashed rule of the given width, cut to 114 characters when exported other than as text.
QString RegraTracejada(int largura, bool exportado, const QString& filtro);
