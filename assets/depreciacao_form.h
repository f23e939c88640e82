// TfrmCalcDepreciacao: the months of the active fiscal year whose depreciation is calculated
// ("&Calcular") or removed ("&Excluir") for every asset (assets/depreciacao.h does the work).
// Each month has a depreciation date, proposed as its last day; a grayed month already holds
// depreciation rows. The dialog writes no journal entries.
#pragma once

#include <QDate>
#include <array>

#include "assets/meses_form.h"

class TDateEdit;

// The last day of the month (1..12) of the year, leap years included.
QDate UltimoDiaMes(int ano, int mes);
// Empty when the typed date may be the depreciation date of the month (1..12) of the year;
// otherwise the message that refuses it.
QString VerificaDataDepreciacao(const QDate& data, int mes, int ano);

class TfrmCalcDepreciacao : public TfrmMesesAtivo {
 public:
  // The active company (EmpresaAtual, AnoAtual).
  explicit TfrmCalcDepreciacao(QWidget* parent = nullptr);

  TDateEdit* dtedtDataBalanc;

  std::array<QDate, 12> DatasDepreciacao{};   // the date chosen for each month; null: none
  std::array<QDate, 12> DatasDepreciadas{};   // the date found in CGAS
  std::array<bool, 12> MesDepreciado{};

  void bbtnCalcClick();
  void bbtnExcluirClick();
  void clbMesClick() override;
  // False keeps the focus in the date.
  bool dtedtDataBalancExit();
  void MarcarMesesDepreciados();

 protected:
  void Habilita(bool sim) override;

 private:
  void Executa(bool calcula);
  void MostraData(int indice);
  int ano_;
};
