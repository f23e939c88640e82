// Indices and currencies: their names CGMI and their values by date CGMV (data directory),
// each with browse, edit dialog and listing.
#pragma once

#include <QDate>

#include "janelas/padraocad.h"
#include "janelas/padraomanut.h"

class QComboBox;
class QGroupBox;
class QLabel;
class TDataSet;
class TDataSource;
class TDateEdit;
class TKitDBCalcEdit;
class TMaskEdit;
class TZrTable;

// A value as the browse and the listing show it: four decimals, a negative in parentheses,
// a non-negative one followed by a space so that both line up.
QString TextoValorIndice(double valor);
// Whether CGMV already holds a row of the code and date.
bool ExisteValorIndice(const QString& codigo, const QDate& data);
// The name of an index in CGMI; empty when it is not registered.
QString NomeIndice(TZrTable& cgmi, const QString& codigo);

class TfrmIndicesMoedasNomesCad : public TfrmPadraoCad {
 public:
  explicit TfrmIndicesMoedasNomesCad(QWidget* parent = nullptr);
  TDBEdit* dbedtSigla;

 protected:
  bool VerificaRegistro() override;
};

class TfrmIndicesMoedasNomesCon : public TfrmPadraoManut {
  Q_OBJECT

 public:
  explicit TfrmIndicesMoedasNomesCon(QWidget* parent = nullptr);

 protected:
  TfrmPadraoCad* CriaCadastro() override { return new TfrmIndicesMoedasNomesCad(this); }
  bool PodeExcluir() override;
  std::unique_ptr<TReport> CriaRelatorio(const TIntervaloRelatorio& intervalo) override;
};

class TfrmIndicesMoedasValoresCad : public TfrmPadraoCad {
 public:
  // cgmi: the browse's look-up table of the names (borrowed, outlives the dialog).
  TfrmIndicesMoedasValoresCad(TZrTable* cgmi, TDataSource* dsNomes, QWidget* parent = nullptr);

  QLabel* lblNomeIndice;
  TKitDBCalcEdit* dbedtValor;
  TDateEdit* edtData;
  bool Inserindo = false;

  // Leaving the code: zero fill, the name shown, an unknown code offered for registration.
  void dbedtCodigoSai();

 protected:
  bool VerificaRegistro() override;
  void showEvent(QShowEvent* event) override;

 private:
  TZrTable* cgmi_;
  TDataSource* dsNomes_;
};

class TfrmIndicesMoedasValoresCon : public TfrmPadraoManut {
  Q_OBJECT

 public:
  explicit TfrmIndicesMoedasValoresCon(QWidget* parent = nullptr);
  ~TfrmIndicesMoedasValoresCon() override;

  TZrTable* tabNomes;  // owned: the names, for the grid and the dialog
  // The listing page's own range: dates and codes.
  QGroupBox* grpIntervaloValores;
  TDateEdit* edtDataIni;
  TDateEdit* edtDataFim;
  QComboBox* cboCodIni;
  QComboBox* cboCodFim;
  // The search panel's own edits, in the order of the chosen option.
  TMaskEdit* medtCodigoProc;
  TMaskEdit* medtDataProc;

  void PreencheCodigos();
  // The search by code and date (tag A) or by date and code (tag B).
  void EscolheProcura(bool porData);
  void medtCodigoProcChange();
  void medtCodigoProcEnter();
  void medtDataProcEnter();
  // OK of the listing page: the dates and codes checked, the rows of both ranges printed.
  void bbtnOkRelValoresClick();

 protected:
  TfrmPadraoCad* CriaCadastro() override;
  std::unique_ptr<TReport> CriaRelatorio(const TIntervaloRelatorio& intervalo) override;

 private:
  QGroupBox* CriaIntervaloValores();
  void CriaProcura();
  void MontaColunas(bool dataPrimeiro);
  void Informa(bool achou);
  bool eventFilter(QObject* watched, QEvent* event) override;
  TDataSource* dsNomes_;
};
