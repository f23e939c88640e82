// The write-off search on a look-up panel: by asset (account, then asset number, then
// acquisition date) or by write-off date. The write-off browse and its F2 look-up share it.
#pragma once

#include <functional>

#include <QObject>
#include <QString>

#include "registers/plano.h"

class QRadioButton;
class QWidget;
class TDateEdit;
class TMaskEdit;
class TPainelProcura;
namespace dbe {
class TTable;
}

class TPesquisaBaixas : public QObject {
 public:
  struct Painel {
    TPainelProcura* painel;
    QRadioButton* bens;   // the panel's code button, "&Bens"
    QRadioButton* datas;  // the panel's name button, "&Datas"
    TMaskEdit* conta;     // the panel's edit, the asset account
    QWidget* grade;       // focused after Enter on a search
  };
  // tabela answers the searched table (null or closed: nothing is searched); aoTrocarTag runs
  // after the tag changes. contaProcura: Enter on the account searches too. plano: the
  // chart of the company whose write-offs are searched.
  TPesquisaBaixas(QWidget* dono, const Painel& p, std::function<dbe::TTable*()> tabela,
                  std::function<void(dbe::TTable&)> aoTrocarTag, bool contaProcura,
                  TContextoPlano plano);

  TContextoPlano Plano;  // the account's mask and normal form
  TMaskEdit* medtNumBem;
  TDateEdit* dtedtDtConsulta;

  void Bens();     // tag CGABA
  void Datas();    // tag CGABB
  void Procura();  // LocalizaProximo with the panel's key values

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString Numero() const;
  void ContaNaFormaDoPlano();
  void TrocaTag(const char* tag);
  Painel p_;
  std::function<dbe::TTable*()> tabela_;
  std::function<void(dbe::TTable&)> aoTrocarTag_;
  bool contaProcura_;
};
