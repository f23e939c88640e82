// TfrmBaixaBensCad: the modal dialog that records or changes one write-off (the CGAB record
// of the write-off browse, in insert or edit). It identifies the asset, shows its position,
// takes the date, kind, amount and sale, previews the journal lines the write-off will make
// (nothing written) and on OK posts the write-off and calculates it, both or neither.
#pragma once

#include <QDate>
#include <vector>

#include "assets/baixa.h"
#include "janelas/padraocad.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QProgressBar;
class QTableWidget;
class TComboEdit;
class TDateEdit;
class TMaskEdit;
class TfrmBaixaBensCon;
class TZrTable;

class TfrmBaixaBensCad : public TfrmPadraoCad {
 public:
  // browse: the window whose tables the dialog works on (borrowed; outlives the dialog).
  explicit TfrmBaixaBensCad(TfrmBaixaBensCon* browse);
  ~TfrmBaixaBensCad() override;

  bool Falhou = false;  // a table or the sale accounts missing: the browse does not show it

  // ---- controls (dbedtCodigo is the base's, on CONTA) ----
  TMaskEdit* meNumeroBem;
  TDateEdit* dtDataAquis;
  TDateEdit* medtDtBaixa;
  QLabel* dbtxtSeqBaixa;
  QLabel* dbtxtVrIndice;
  QComboBox* dbcboTpBaixa;
  QCheckBox* dbckbCalDepr;
  QLabel* lblTxtVariavel;
  QDoubleSpinBox* dbedtVr_QtdBaixa;
  QDoubleSpinBox* dbedtVrVenda;
  QLabel* dbtxtIndBaixados;
  TComboEdit* cbedtCtaDeb;
  QWidget* pnlPosicao;
  QLabel* lblDesc;
  QLabel* lblDtBal;
  QLabel* lblVrBem;
  QLabel* lblQtdInd;
  QLabel* lblTxDepr;
  QLabel* lblVrDepr;
  QLabel* lblQtdindDep;
  QLabel* lblQtdBem;
  QTableWidget* grid;  // the preview of the lines
  QWidget* pnpPrg;
  QProgressBar* pbProgresso;
  QLabel* lbProcesso;

  // The preview's lines (MemoryCGAL).
  const std::vector<TLinhaBaixa>& MemoryCGAL() const { return previa_; }
  const TPosicaoBem& Posicao() const { return pos_; }
  double Indice() const { return indice_; }

  bool PreencheDadosBem();
  void ProcuraUltimaBaixa();
  bool medtDtBaixaExit();  // false: the date was refused and the focus stays
  void VerificaOpcaoDepreciacaoBaixa();
  void ConfigOpcoesBaixa();
  void dbcboTpBaixaExit();
  bool dbedtVr_QtdBaixaExit();
  void dbedtVrVendaExit();
  bool cbedtCtaDebExit();
  void dbckbCalDeprClick();
  void GeraLancamentos();
  void MostraLancamentos();
  void dbedtCodigoButtonClickBens();
  void cbedtCtaDebButtonClick();
  void bbtnOkClickBaixa();
  // The next free sequence of the asset on the date ("000".."999", "***" beyond).
  QString ProximaSequencia() const;

 protected:
  bool GravaRegistro(TDataSet& dados) override;
  void showEvent(QShowEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  TDataSet& Dados() const;
  QString Empresa() const;
  QString Ano() const;
  QString Mascara() const;
  bool Editando() const;
  int Tipo() const;  // the kind chosen, -1 for none
  void MostraPosicao();
  void PreparaNovaBaixa();
  void MostraPrevia();
  void HabilitaCamposBaixa(bool sim);
  double MaximoValor() const;

  TfrmBaixaBensCon* browse_;
  TPosicaoBem pos_;
  double indice_ = 0;
  QDate inicioDep_;
  QDate ultimaData_;
  QString ultimaSeq_;
  QDate dataBaixa_;
  std::vector<TLinhaBaixa> previa_;
  bool listaTotal_ = true;  // the kind list offers "Total"
  QVector<QVariant> original_;  // the record as it was when an edit began
};
