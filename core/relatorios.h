// The report entry: every report of the program ends in ProcessaPreview, which sets the page
// margins and opens the preview at once (auto-preview) or asks through the print dialog
// whether to print, preview or cancel. Also the printers' names and their device fonts for
// 12 and 17 characters per inch, which the print dialog and the preview offer for quick
// printing on dot-matrix printers.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class TPageSet;
class TReport;

// Names of the installed printers, in printer-index order.
extern QStringList NomesImpressoras;
// One entry per printer, in printer-index order: index, "\n", 12-cpi font, "\b", 17-cpi
// font; index and "\n" only when no font was found.
extern QStringList TabelaFontesImpressoras;
// Set by a report launcher right before ProcessaPreview for a wide report; cleared by it.
extern bool ImprimeCondensado;
// Mirror of the main window's check item "Auto-Visualizar Relatórios" (checked by default).
extern bool AutoVisualizarRelatorios;
// Owner of the print dialog (the main window; borrowed, may be null).
extern QWidget* JanelaRelatorios;

// The font-table entry of a printer from its device fonts (three passes: "DRAFT" fonts with
// 12 and 17; a 17 font's family prefix with 12; any 12 and 17).
QString EntradaFontesImpressora(int indice, const QString& nomeImpressora,
                                const QStringList& fontes);
// Fills NomesImpressoras and TabelaFontesImpressoras from the installed printers.
void CarregaFontesImpressoras();

// The number of installed printers (test seam; default: the system's printers).
extern std::function<int()> ContaImpressoras;

// Shows the report through the print dialog or the preview and returns when they are done.
// Without any printer: the message "Não há impressora instalada !" and no report.
void ProcessaPreview(TReport& relatorio);
void ProcessaPreview(QWidget* dono, TReport& relatorio, bool autoVisualizar);
// ProcessaPreview of a wide report: condensed print for this one call, whatever happens in it.
void ProcessaPreviewCondensado(TReport& relatorio);
// Pages made outside the report engine (a text the user typed) through the same print dialog,
// with no preview. Without any printer: the same message and nothing printed.
void ImprimePaginas(QWidget* dono, TPageSet& paginas);
