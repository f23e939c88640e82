// The cost-centre windows: the browse TFrmCentroCustoCon, its edit dialog
// TfrmCentroCustoCad and the shares dialog TfrmCentroCustoAssociacoes (the accounts of a
// centre, or the centres of an account when opened from the chart browse).
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "janelas/padraocad.h"
#include "janelas/padraomanut.h"
#include "registers/plano.h"

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;
class TDataSource;
class TMaskEdit;

class TfrmCentroCustoCad : public TfrmPadraoCad {
 public:
  explicit TfrmCentroCustoCad(const TContextoPlano& c, QWidget* parent = nullptr);

 protected:
  bool VerificaRegistro() override;
};

// The cost-centre list options (the reporting installs them): the browse's company, and the
// first and last codes of its table.
extern std::function<void(QWidget* dono, const TContextoPlano& c, const QString& primeiro,
                          const QString& ultimo)>
    AbreListaCentrosCusto;

class TFrmCentroCustoCon : public TfrmPadraoManut {
  Q_OBJECT

 public:
  explicit TFrmCentroCustoCon(QWidget* parent = nullptr);
  TContextoPlano Contexto;
  QAction* mnuAssociar;
  void mnuAssociarClick();
  // "&Relatório...": the list options with the table's first and last codes.
  void mnuRelatorioCentrosClick();

 protected:
  TfrmPadraoCad* CriaCadastro() override;
  bool PodeExcluir() override;
};

class TfrmCentroCustoAssociacoes : public QDialog {
 public:
  // porConta false: the shares of the centres of navegacao (CGCC of the centre browse); true:
  // the shares of the accounts of navegacao (CGPC of the chart browse). navegacao is borrowed
  // and must outlive the dialog; the spin buttons move it.
  TfrmCentroCustoAssociacoes(const TContextoPlano& c, bool porConta, TZrTable* navegacao,
                             QWidget* parent = nullptr);
  ~TfrmCentroCustoAssociacoes() override;

  QGroupBox* grpCentro;
  TMaskEdit* medtCodigo;
  QLabel* lblNomeCentro;
  TMaskEdit* edtConta;
  TMaskEdit* medtPercentual;
  QPushButton* bbtnJogaProList;
  QListWidget* lbxContas;
  QGroupBox* grpConta;
  TMaskEdit* medtConta;
  QLabel* lblNomeConta;
  TMaskEdit* edtCentroCusto;
  TMaskEdit* medtPercentConta;
  QPushButton* bbtnJogaProListConta;
  QListWidget* lbxCentroCusto;
  QLabel* lblNumTot;
  QPushButton* bbtnOk;
  QPushButton* bbtnCancela;

  // Loads the shares of the navigation table's current record.
  void Carrega();
  void Grava();
  // Writes the list and moves the navigation table by one record (+1 / -1).
  void Move(int passo);
  bool bbtnJogaProListClick();
  bool bbtnJogaProListContaClick();
  // Del on the current line of the shown list.
  void ExcluiLinha();
  void bbtnOkClick();
  void reject() override;
  // Leaving the account (centre view) or centre (account view) edit with a code the register
  // lacks opens the register's edit dialog on a new record with that code; true when the
  // code exists afterwards.
  bool CriaContaAusente();
  bool CriaCentroAusente();
  // The code typed in the centre (account) edit: one the navigation table holds is shown as
  // the spin buttons show it, the list of the one before written first; while it matches
  // none the list is empty and nothing can be added. Leaving the edit zero-fills a centre.
  void MostraDigitado(bool saindo);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* CriaGrupoCentro();
  QWidget* CriaGrupoConta();
  void AtualizaTotal();
  void LigaCodigoDono(TMaskEdit* edit);
  void AreaDeInclusao(bool ativa);
  QListWidget* Lista() const;
  QString Dono() const;  // the centre or account the list was loaded for

  TContextoPlano contexto_;
  bool porConta_;
  TZrTable* navegacao_;  // borrowed
  std::unique_ptr<TZrTable> cgrc_, cgcc_, plano_;
  std::unique_ptr<TDataSource> dsPlano_, dsCentros_;
  QString dono_;
};
