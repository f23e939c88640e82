// TfrmLancContAtivo: the months of the fixed-asset movements turned into journal entries
// ("&Lançar") or taken out again ("&Excluir"), documents 99989 and 99988 of each month
// (assets/lancamentos.h does the work). A grayed month already holds asset entries.
#pragma once

#include <array>

#include "assets/meses_form.h"
#include "core/zrtable.h"

class QProgressBar;
class QWidget;

class TfrmLancContAtivo : public TfrmMesesAtivo {
 public:
  // The active company (EmpresaAtual, AnoAtual, DigitosGrau).
  explicit TfrmLancContAtivo(QWidget* parent = nullptr);

  QWidget* pnlVerifica;  // shown while the months are examined
  QProgressBar* pbVerifica;
  TZrTable tabBens, tabSaldos, tabPlContas, tabBaixaBens, tabLucroPrej;

  std::array<bool, 12> MesComLancamentos{};

  void bbtnCalcClick();
  void bbtnExcluirClick();
  void clbMesClick() override;
  void MarcarMesesLancados();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void Executa(bool gera);
  bool AbreTabelas();
  bool ativado_ = false;
};
