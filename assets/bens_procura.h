// The asset key search of the asset browse and look-up: beside a search panel's account box,
// a number box and an acquisition-date box. By key the panel's table stands on the file's "A"
// tag (account, number, acquisition date) and every change moves it to the nearest asset; by
// description the nearest description is sought.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include "registers/plano.h"

class QWidget;
class TDateEdit;
class TMaskEdit;
class TPainelProcura;

class TProcuraBens : public QObject {
 public:
  // Adds the two boxes to the panel (owned by it). The grid gets the focus after Enter.
  // Both are borrowed and must outlive this object. plano: the chart of the company whose
  // assets are searched.
  TProcuraBens(TPainelProcura* painel, QWidget* grade, TContextoPlano plano);

  TContextoPlano Plano;  // the account's mask and normal form

  TMaskEdit* medtNumBem;
  TDateEdit* dtedtDtAquis;

  void rbtnCodigoClick();
  void rbtnDescClick();
  void medtProcChange();
  void medtProcExit();
  void medtNumBemChange();
  void medtNumBemExit();
  void dtedtDtAquisChange();
  // The key typed so far: account, then number and date while given.
  QStringList ValoresChave() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Posiciona();
  void AtivaCaixas();
  TPainelProcura* painel_;
  QWidget* grade_;
};
