// The chart's tree file plano.pln: one line per account in code order, ended by CR LF, made of
// (level - 1) TABs, the code formatted by the chart's mask, " - " and the name. A line is a
// child of the nearest earlier line with one TAB less. The file lives in the station's own
// temporary folder (never in the shared company folder, where two stations would overwrite
// each other's).
#pragma once

#include <QString>
#include <functional>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;
class TDataSet;
class TZrTable;
struct TContextoPlano;

// One line of the tree file.
struct TLinhaArvore {
  int nivel = 0;  // number of leading TABs
  QString texto;  // the line without them
};

// The lines of the accounts of a dataset in its current order (the code in campoCodigo, the
// name in NOME, the level in GRAU or computed); progresso is called once per account.
std::vector<TLinhaArvore> LinhasDasContas(TDataSet& contas, const QString& campoCodigo,
                                          const TContextoPlano& c,
                                          const std::function<void()>& progresso = {});
// Writes the lines as a tree file; false when it cannot be written.
bool GravaArvore(const QString& arquivo, const std::vector<TLinhaArvore>& linhas);
// Writes the file from CGPC (open; read in code order whatever tag it is on, tag and position
// restored). progresso is called once per account. False when the file cannot be written.
bool EscreveArvorePlano(const QString& arquivo, TZrTable& plano, const TContextoPlano& c,
                        const std::function<void()>& progresso = {});
// The lines of a tree file (empty when it cannot be read).
std::vector<TLinhaArvore> LeArvorePlano(const QString& arquivo);
// Fills a tree view from the lines: a line deeper than the one before by more than one level
// hangs under the last line it can.
void CarregaArvore(QTreeWidget* arvore, const std::vector<TLinhaArvore>& linhas);
// The code of a node's text: the text before " - " without the level separators.
QString CodigoDoNo(const QString& texto);
// A node whose account is no longer in the chart (the tree is not reloaded after a delete, here
// or at another station): the selection goes back to volta without a new selection's work, and
// the user is told to refresh the tree.
void AvisaNoSemConta(QTreeWidget* arvore, QTreeWidgetItem* no, QTreeWidgetItem* volta);
