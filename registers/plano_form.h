// TfrmPlanoCECon: the browse of the active company's chart of accounts, as a grid and as a
// tree, with the delete rules of accounts and the commands of the chart's companion windows.
#pragma once

#include <QTemporaryDir>
#include <memory>

#include "janelas/padraomanut.h"
#include "registers/plano.h"

class QLabel;
class QProgressBar;
class QRadioButton;
class TMaskEdit;
class TProcuraReduzida;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

class TfrmPlanoCECon : public TfrmPadraoManut {
  Q_OBJECT

 public:
  explicit TfrmPlanoCECon(QWidget* parent = nullptr);
  ~TfrmPlanoCECon() override;

  TContextoPlano Contexto;
  QTreeWidget* tvPlano;
  QWidget* pnlProgresso;
  QLabel* lblProgresso;
  QProgressBar* pbProgresso;
  QAction* mnuAssociarCentroCusto;
  QAction* mnuAssociarSped;
  QAction* mnuLivroCaixa;
  QAction* mnuDLPA;
  QAction* mnuRelGeral;
  QAction* mnuRelAuxiliar;
  QAction* mnuAtualizar;
  QAction* mnuExpandir;
  QAction* mnuRecuar;
  QAction* mnuAlternar;
  QRadioButton* rbtnReduzido;  // "Cód.Redu&zido", of procuraReduzida_
  TMaskEdit* medtAcesso;
  TMaskEdit* medtAuxiliar;
  std::unique_ptr<TZrTable> tabCGRC;
  std::unique_ptr<TZrTable> tabCTSD;

  // "Atualizar": asks, writes the tree file and loads the tree. perguntar false: no question.
  bool CarregaArvorePlano(bool perguntar = true);
  void AlternaArvoreGrade();
  // Positions the chart on the node's account.
  void tvPlanoSelecionado(QTreeWidgetItem* item);
  // The tree file of this window (in the station's temporary folder).
  QString ArquivoArvore() const;
  void mnuExcluirClick() override;
  void rbtnReduzidoClick();
  // While typing the nearest reduced code; exato (Enter in the auxiliary): the exact one.
  bool ProcuraReduzido(bool exato);
  void mnuAssociarCentroCustoClick();
  void mnuAssociarSpedClick();
  void mnuLivroCaixaClick();
  void mnuDLPAClick();
  void mnuRelGeralClick();
  void mnuRelAuxiliarClick();

 protected:
  TfrmPadraoCad* CriaCadastro() override;
  // The edit dialog sees the stored values: the grid's texts are put aside meanwhile.
  void AbreCadastro() override;

 private:
  void CriaComandos();
  void CriaColunas();
  std::unique_ptr<TProcuraReduzida> procuraReduzida_;
  void DefineTextosGrade(bool grade);
  QTemporaryDir pastaTemporaria_;
};
