// The part B accounts of a company year (LALI) and the two marks of the chart configuration
// (CGCF.CCPREJ, CGCF.CCCONT) naming the accounts that total losses and the negative base.
#pragma once

#include <QDate>
#include <QString>
#include <memory>

#include "janelas/padraocad.h"
#include "janelas/padraomanut.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QToolButton;
class TDBDateEdit;
class TDBEdit;
template <class Base>
class TEditComSaida;
using TDBEditSaida = TEditComSaida<TDBEdit>;

// "1 - DEVEDORA" for "D", "2 - CREDORA" for "C", else empty.
QString TipoContaParteBTexto(const QString& tipo);

class TfrmLalurParteBCon : public TfrmPadraoManut {
  Q_OBJECT
 public:
  explicit TfrmLalurParteBCon(QWidget* parent = nullptr);
  ~TfrmLalurParteBCon() override;

  QString empresa, ano, nomeEmpresa;
  QString ccCont, ccPrej;  // the window's copies of the two marks
  TZrTable* tabLAPL;       // owned by the window
  TZrTable* tabLALB;
  QMenu* mnuCentralizadoras;
  QAction* mnuItemAtuais;
  QAction* mnuItemCSBCN;
  QAction* mnuItemTotPrejuizo;
  QMenu* pppContas;
  QAction* ppmnuAtuais;
  QAction* ppmnuCSBCN;
  QAction* ppmnuTotPrejuizo;
  QToolButton* tlbtnContas;

  // Reads both marks from CGCF; false when it could not be opened.
  bool LeMarcas(QString& cont, QString& prej) const;
  bool TemLancamentos(const QString& codigo);
  void AtualizaCaptionsMarcas();
  void ExibeMarcas();
  // The mark commands: CCCONT with group '5', CCPREJ with group '4'.
  void MarcaConta(bool csbcn);
  void mnuAlterarClick() override;

 protected:
  TfrmPadraoCad* CriaCadastro() override;
  bool PodeExcluir() override;
  std::unique_ptr<TReport> CriaRelatorio(const TIntervaloRelatorio& intervalo) override;

 private:
  bool Automatico(const QString& fim);
};

class TfrmLalurParteBCad : public TfrmPadraoCad {
 public:
  explicit TfrmLalurParteBCad(TfrmLalurParteBCon* browse, bool travada);

  QComboBox* dbcmbTipoCta;
  TDBDateEdit* dbedtData;
  TDBEditSaida* dbedtConta;
  TDBEdit* dbtxtConta;
  TDBEditSaida* dbEdtPercUso;
  QLabel* lblPerUsoSld;

  void AplicaHabilitacao();
  bool dbedtContaExit();
  bool dbEdtPercUsoExit();

 protected:
  bool VerificaRegistro() override;
  bool GravaRegistro(TDataSet& dados) override;
  void showEvent(QShowEvent* event) override;

 private:
  TfrmLalurParteBCon* browse_;  // borrowed: the modal dialog lives inside its command
  bool travada_;                // the account has postings: only the name may change
  QDate dataAntiga_;
};
