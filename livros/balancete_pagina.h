#pragma once
// The two trial-balance pages of the report options dialog: page 0, the initial trial balance
// (opening balances of the report company's year), and page 1, the monthly trial balance
// (each month of a period, or the period as one accumulated span).

#include <memory>

#include "livros/custprevconfig.h"

class QCheckBox;
class TKitSpinEdit;
class TfrmBalancMen;
class TfrmSaldosIniciaisBalancIni;

class TPaginaBalIni : public TPaginaRelatorio {
 public:
  explicit TPaginaBalIni(TfrmCustPrevConfig& dialogo);

  QComboBox* BIcbxMes = nullptr;      // "01 - Janeiro" .. "12 - Dezembro"
  TMaskEdit* BIedtUltimaPag = nullptr;
  TMaskEdit* BIkitcmbContaIni = nullptr;
  TMaskEdit* BIkitcmbContaFim = nullptr;
  QComboBox* BIcmbResumo = nullptr;   // "1 - Sim", "2 - Não"
  QComboBox* BIcmbCodConta = nullptr; // "1 - Normal", "2 - Reduzido"
  QComboBox* BIcmbSalto = nullptr;    // "1 - Simples", "2 - Duplo"
  QComboBox* BIcmbPag = nullptr;      // "1 - Padrão", "2 - Grupo"

  void Reinicia() override;
  void Desabilita() override;
  void EmpresaEscolhida() override;
  bool AbrePlano() const override { return true; }
  void Ok() override;  // BIbbtnOKClick

  // The checks of the OK; true when refused (message shown).
  bool Recusa();
  // The layout for the fields as they are (query open, totals and captions set).
  std::unique_ptr<TfrmSaldosIniciaisBalancIni> MontaLayout();

 private:
  // Empties the typed fields and enables or disables them all.
  void Limpa(bool habilita);
};

class TPaginaBalMen : public TPaginaRelatorio {
 public:
  explicit TPaginaBalMen(TfrmCustPrevConfig& dialogo);

  TKitSpinEdit* BMmesIni = nullptr;
  TKitSpinEdit* BMmesFim = nullptr;
  QComboBox* BMcmbOrdem = nullptr;
  TMaskEdit* BMcmbContaIni = nullptr;
  TMaskEdit* BMcmbContaFim = nullptr;
  QComboBox* BMcmbEmissao = nullptr;
  QComboBox* BMcmbResumo = nullptr;
  QComboBox* BMcmbNumPag = nullptr;
  QLabel* BMlblNumPag = nullptr;  // "Página Inicial" / "Ultima Página"
  TMaskEdit* BMedtNumPag = nullptr;
  QLabel* BMlblTipoMov = nullptr;
  QComboBox* BMcmbTipoMov = nullptr;
  QComboBox* BMcmbCodConta = nullptr;
  QComboBox* BMcmbEnc = nullptr;
  QComboBox* BMcmbSalto = nullptr;
  QComboBox* BMcmbSaltoPag = nullptr;
  QCheckBox* BMcontabilista = nullptr;
  QCheckBox* BMsocios = nullptr;
  QCheckBox* BMtruncaDescConta = nullptr;
  TKitSpinEdit* spedtTamanhoCampos = nullptr;

  void Reinicia() override;
  void Desabilita() override;
  void EmpresaEscolhida() override;
  bool AbrePlano() const override { return true; }
  void Ok() override;  // BMbbtnOkClick

  void BMmesIniExit();
  void BMmesFimExit();
  void BMmesChange();
  void BMcmbNumPagChange();

  bool Recusa();
  // The layout with its months listed and its lines worked out; null (after the message)
  // when no month of the period has movement.
  std::unique_ptr<TfrmBalancMen> MontaLayout();
};

TPaginaRelatorio* CriaPaginaBalIni(TfrmCustPrevConfig& dialogo);
TPaginaRelatorio* CriaPaginaBalMen(TfrmCustPrevConfig& dialogo);
