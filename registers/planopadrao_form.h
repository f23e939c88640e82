// TfrmPlanoCGCon ("Plano de Contas - Padrões"): one standard chart shown as a tree and as a
// grid, read-only, with its listing.
#pragma once

#include <QTemporaryDir>
#include <memory>

#include "janelas/padraomanut.h"
#include "registers/plano.h"

class QComboBox;
class QLineEdit;
class QTreeWidget;

class TfrmPlanoCGCon : public TfrmPadraoManut {
  Q_OBJECT

 public:
  explicit TfrmPlanoCGCon(QWidget* parent = nullptr);
  ~TfrmPlanoCGCon() override;

  QComboBox* cboPlano;  // "Plano : "
  QTreeWidget* tvPlano;
  QRadioButton* rbtnConta;
  QRadioButton* rbtnDescricao;
  QLineEdit* edtProcura;
  QLabel* lblResultado;
  TContextoPlano Contexto;
  std::unique_ptr<TZrTable> tabCGGP;

  // Chooses the list entry: structure, accounts, tree.
  void cboPlanoChange();
  // Enter in the search field: "Encontrado" / "Não Encontrado".
  bool Procura();
  void Imprime();
  QString ArquivoArvore() const;

 private:
  void CarregaArvorePadrao();
  QTemporaryDir pastaTemporaria_;
};
