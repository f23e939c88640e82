// TfrmPlanoCECad: the account edit dialog of the chart of accounts. It edits the caller's CGPC
// record (DataSourceAtual, put into insert or edit by the caller) and checks a new code as it
// is typed: level, superior account (importing missing ones from the company's standard chart
// on request), type by level, reduced code and referential account.
//
// Tag 0: opened by the chart browse, saves one account after another. Tag 1 (journal entry)
// and 2 (cost-centre shares): saves one account and closes.
#pragma once

#include <memory>

#include "janelas/padraocad.h"
#include "registers/plano.h"

class QComboBox;
class TField;
class QLabel;
class TDBEdit;
class TKitDBComboEdit;
class TZrTable;

class TfrmPlanoCECad : public TfrmPadraoCad {
 public:
  // contexto: the chart the caller works on.
  explicit TfrmPlanoCECad(const TContextoPlano& contexto, QWidget* parent = nullptr);
  ~TfrmPlanoCECad() override;

  int Tag = 0;
  TContextoPlano Contexto;

  TDBEdit* dbedtGrau;
  QLabel* lblTipo;     // "ANALÍTICA" / "SINTÉTICA" when the type is fixed
  QComboBox* cboTipo;  // "SINTÉTICA", "ANALÍTICA" when the user chooses
  QLabel* lblAcesso;
  TKitDBComboEdit* dbedtAcesso;
  TDBEdit* dbedtAuxiliar;
  TKitDBComboEdit* dbedtContaSped;
  std::unique_ptr<TZrTable> tabCon;      // the same chart, for look-ups and imports
  std::unique_ptr<TZrTable> tabPlanGer;  // CGPG

  void HabilitaControles();
  // Leaving the code field of a new account; false (field cleared, focus back) when refused.
  bool VerificaCodigo();
  // Leaving the access field: normalises both parts and refuses a pair already in use.
  bool dbedtAcessoExit(bool paraAuxiliar);
  void cboTipoChange();

 protected:
  bool VerificaRegistro() override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString TipoEscolhido() const;
  void DefineTipoFixo(const QString& texto);
  void DepoisDoOk();
  void RecusaCodigo(const QString& mensagem, const QString& titulo);
  TField* CampoAtual(const char* nome) const;

  QString codigoAceito_;         // the new code the last check accepted
  QString ultimaDescricao_;      // Page Down in the description
  static QString ultimoCodigo_;  // Page Down in the code, for the run
};
