// The write-off look-up: a modal pick of one CGAB row over a caller's data source (the
// write-off browse's table), searched by asset or by write-off date. The chosen row stays the
// caller's current row.
#pragma once

#include <QList>
#include <QString>

#include "janelas/padraoconf2.h"

class TDateEdit;
class TPesquisaBaixas;
namespace dbe {
class TTable;
}

class TfrmBaixaBensConF2 : public TfrmPadraoConF2 {
 public:
  explicit TfrmBaixaBensConF2(QWidget* parent = nullptr);
  ~TfrmBaixaBensConF2() override;

  // Its own CGAB (tabBaixas = tab) opened when shown, for callers without a table.
  bool AbreTabelaPropria = false;

  // The company, year and chart mask whose write-offs are looked up: the active ones unless
  // the opener keeps its own.
  void DefineEmpresa(const QString& empresa, const QString& ano, const QString& mascara);

  // ---- search controls (medtProc is the account) ----
  TMaskEdit* medtNumBem;
  TDateEdit* dtedtDtConsulta;

  void rbtnBensClick();   // "&Bens": tag CGABA
  void rbtnDatasClick();  // "&Datas": tag CGABB
  void Procura();         // LocalizaProximo with the panel's key values

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void PreparaPesquisa();
  static void OrdenaCamposDoIndiceF2(dbe::TTable& t);
  TPesquisaBaixas* pesquisa_ = nullptr;
  bool pronto_ = false;
  QString empresa_, ano_, mascara_;
};

class TComboEdit;
class TDataSource;
// Opens the look-up over a caller's CGAB data source (borrowed) and answers the fields at the
// given positions of the chosen write-off joined (CONTA comes first once the look-up has
// ordered the table), or the edit's former text when nothing was chosen (edit may be null).
// empresa, ano and mascara are the data source's company, year and chart mask. The data set
// is left on the chosen row.
QString ConsultaBaixasBens(TDataSource* fonte, TComboEdit* edit, const QString& empresa,
                           const QString& ano, const QString& mascara,
                           const QList<int>& campos = {0});
