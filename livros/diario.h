#pragma once
// The journal page of the report options dialog ("Livro Diário"): the date range of the
// report company's year, the order inside a month, how accounts print, whether entry numbers
// print and the book's last printed sheet.

#include <memory>

#include "livros/custprevconfig.h"

class QGroupBox;
class TDateEdit;
class TfrmLivroDiario;

class TPaginaDiario : public TPaginaRelatorio {
 public:
  explicit TPaginaDiario(TfrmCustPrevConfig& dialogo);

  TDateEdit* LDDataIni = nullptr;
  TDateEdit* LDDataFim = nullptr;
  QComboBox* LDcmbClassi = nullptr;  // "1 - Nº do lançamento", "2 - Data do lançamento"
  QGroupBox* LDCodPriRed = nullptr;  // " &Imprimir "
  QRadioButton* LDrdbPrincipal = nullptr;
  QRadioButton* LDrdbReduzido = nullptr;
  QRadioButton* LDrdbDescricao = nullptr;
  QGroupBox* LDrdgNumLanc = nullptr;  // " Imprimir nº de lançame&nto "
  QRadioButton* LDrdbSim = nullptr;
  QRadioButton* LDrdbNao = nullptr;
  QGroupBox* LDgpbPag = nullptr;
  TMaskEdit* LDedtPag = nullptr;  // the last sheet of the journal already printed

  void Reinicia() override;
  void Desabilita() override;
  void EmpresaEscolhida() override;
  bool AbrePlano() const override { return true; }
  void Ok() override;  // LDbbtnOKClick
  void LDcmbClassiChange();

  // The page's checks, in the order of the OK; true when refused (message shown).
  bool Recusa();
  // The layout for the fields as they are: chart, movement query, columns. Null (after the
  // message) when the range has no row at all.
  std::unique_ptr<TfrmLivroDiario> MontaLayout();
};

// Registers the journal page's factory with the dialog.
void RegistraPaginaDiario();
