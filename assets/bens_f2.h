// TfrmBensConF2: the F2 look-up over an asset register (CGAC) that belongs to its opener.
// It always shows the opener's data source and moves that table: after a choice the opener's
// table stands on the chosen asset. Searches by the asset key (account, number, acquisition
// date) on the file's "A" tag, or by description on its "B" tag.
//
//   const QString conta = ConsultaBens(&ds, cbedtContaIni, {0});   // CONTA
//
#pragma once

#include <QList>
#include <QString>

#include "janelas/padraoconf2.h"

class TComboEdit;
struct TContextoPlano;
class TDataSource;
class TDateEdit;
class TKitDBComboEdit;
class TProcuraBens;

class TfrmBensConF2 : public TfrmPadraoConF2 {
 public:
  explicit TfrmBensConF2(QWidget* parent = nullptr);

  TMaskEdit* medtNumBem;    // the key search's number box
  TDateEdit* dtedtDtAquis;  // and its acquisition-date box
  TProcuraBens* Procura;    // owned by the search panel

  // The nature as the grid shows it.
  static QString tabBensNATUBEMGetText(const QString& valor);
  // The caption of an asset field (CGAC) in the grids; empty for a field no grid names.
  static QString RotuloCampo(const QString& campo);

 protected:
  void showEvent(QShowEvent* event) override;
};

// Open the look-up over a caller's CGAC data source (borrowed) and answer the fields at the
// given positions of the chosen asset joined, or the edit's former text when nothing was
// chosen. The data set is left on the chosen row. plano: the chart of the data source's
// company (null: the active company's).
QString ConsultaBens(TDataSource* fonte, TComboEdit* edit, const QList<int>& campos,
                     const TContextoPlano* plano = nullptr);
QString ConsultaBensDB(TDataSource* fonte, TKitDBComboEdit* edit, const QList<int>& campos,
                       const TContextoPlano* plano = nullptr);
