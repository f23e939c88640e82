// The cost-centre page of the report options dialog ("CENTRO DE CUSTOS"): the month, the
// grouping (by cost centre or by account) and analytic or synthetic lines.
#pragma once

#include <QString>
#include <memory>

#include "livros/custprevconfig.h"

class QGroupBox;

// The month's cost-centre file of the company and year (its path under the data directory).
QString ArquivoCentroCustoMes(const QString& empresa, const QString& ano, int mes);

class TPaginaCentroCusto : public TPaginaRelatorio {
 public:
  explicit TPaginaCentroCusto(TfrmCustPrevConfig& dialogo);
  ~TPaginaCentroCusto() override;

  QComboBox* CCcmbMes = nullptr;    // "01 - Janeiro" ... "12 - Dezembro"
  QComboBox* CCcmbOrdem = nullptr;  // "1 - Centro de Custo", "2 - Conta"
  QGroupBox* CCrdgTipoRel = nullptr;
  QRadioButton* CCrdbAnalitico = nullptr;
  QRadioButton* CCrdbSintetico = nullptr;

  // CCrdbEmpAtiClick / CCcmbEmpChange: order and month to their first item, all enabled.
  void Reinicia() override;
  // CCSelectEmpClick
  void Desabilita() override;
  // The company's chart mask (the accounts print with it).
  void EmpresaEscolhida() override;
  // CCbbtnOKClick
  void Ok() override;
  // The layout of one OK, null after telling the user why not.
  std::unique_ptr<TLayoutRelatorio> MontaCentroCusto();
};

TPaginaRelatorio* CriaPaginaCentroCusto(TfrmCustPrevConfig& dialogo);
