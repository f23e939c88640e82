// The cash-book page of the report options dialog: the range, the emission type and the last
// page already printed; its OK checks them and hands the cash book to the dialog's course.
#pragma once

#include "livros/custprevconfig.h"

class QComboBox;
class QGroupBox;
class QLabel;
class TDateEdit;
class TMaskEdit;

class TPaginaCaixa : public TPaginaRelatorio {
 public:
  explicit TPaginaCaixa(TfrmCustPrevConfig& dialogo);

  TDateEdit* LCDateIni = nullptr;
  TDateEdit* LCDateFim = nullptr;
  QComboBox* LCcmbSalto = nullptr;  // "1 - Mensal", "2 - Diária (Por dia)", ...
  QGroupBox* LCrdgNumPag = nullptr;
  TMaskEdit* LCedtNum = nullptr;    // last cash-book page printed

  void Reinicia() override;
  void Desabilita() override;
  void EmpresaEscolhida() override;
  void Ok() override;

  // The page's checks (messages shown, focus placed); true when the input is refused.
  bool ValidaOpcoes();

 private:
  void Habilita(bool habilitado);
  QLabel* lblDataIni_ = nullptr;
  QLabel* lblDataFim_ = nullptr;
  QLabel* lblSalto_ = nullptr;
};

TPaginaRelatorio* CriaPaginaCaixa(TfrmCustPrevConfig& dialogo);

// The message of a start date outside the report's fiscal year.
QString MensagemAnoCaixa(const QString& ano);
