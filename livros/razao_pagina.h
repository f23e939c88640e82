#pragma once
// The general ledger page of the report options dialog ("LIVRO RAZÃO"): the account range
// (by code or by reduced code), the date range of up to two fiscal years, the balance type,
// the order, the closing entries included and the last sheet already printed.

#include "livros/custprevconfig.h"
#include "livros/razao_layout.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QWidget;
class TDateEdit;

class TfrmPaginaRazao : public TPaginaRelatorio {
 public:
  explicit TfrmPaginaRazao(TfrmCustPrevConfig& dialogo);

  QComboBox* LRcmbConta;
  QWidget* LRpnlContas;
  TMaskEdit* LRContaIni;
  TMaskEdit* LRContaFim;
  QWidget* LRpnlRed;
  TMaskEdit* LRedtAcessoIni;
  TMaskEdit* LRedtAuxIni;
  TMaskEdit* LRedtAcessoFim;
  TMaskEdit* LRedtAuxFim;
  TDateEdit* LRDataIni;
  TDateEdit* LRDataFim;
  QComboBox* LRcmbSaldo;
  QComboBox* LRcmbClassi;
  QComboBox* LRcmbEnc;
  QGroupBox* LRrdgNumPag;
  TMaskEdit* LRedtNumPag;
  QLabel* LRlblLivroMeuTag;  // holds the book number (RAZAO_LVR) as its tag

  void AoMostrar() override;
  void Reinicia() override;
  void Desabilita() override;
  void EmpresaEscolhida() override;
  bool AbrePlano() const override { return true; }
  void Ok() override;  // LRbbtnOKClick

  void LRcmbContaChange();
  // The options of the page as the OK hands them to the layout (after the checks).
  TOpcoesRazao Opcoes() const;
  // The page's checks in their order; true when refused (message shown, focus placed).
  bool Recusa();

 private:
  void HabilitaCampos(bool habilita);
  void PreencheReduzidos();
  bool ResolveReduzido(TMaskEdit* acesso, TMaskEdit* auxiliar, TMaskEdit* conta);
};

// The page's factory, registered for pgRazao.
TPaginaRelatorio* CriaPaginaRazao(TfrmCustPrevConfig& dialogo);
