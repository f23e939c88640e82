// The referential chart's windows: the read-only browse TfrmPlanoCSPEDCon, the association
// window TfrmPlanoContaSPEDAssociacoes and its range dialog
// TfrmPlanoContaSPEDAssociacaoFaixa.
#pragma once

#include <QDialog>
#include <memory>

#include "janelas/padraomanut.h"
#include "registers/plano.h"
#include "registers/referencial.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;
class TMaskEdit;

class TfrmPlanoCSPEDCon : public TfrmPadraoManut {
  Q_OBJECT

 public:
  explicit TfrmPlanoCSPEDCon(QWidget* parent = nullptr);

 protected:
  std::unique_ptr<TReport> CriaRelatorio(const TIntervaloRelatorio& intervalo) override;
};

class TfrmPlanoContaSPEDAssociacaoFaixa : public QDialog {
 public:
  TfrmPlanoContaSPEDAssociacaoFaixa(const TContextoPlano& c, const QString& contaSped,
                                    QWidget* parent = nullptr);
  QLabel* lblContaSped;
  TMaskEdit* edtContaInicial;
  TMaskEdit* edtContaFinal;
  QCheckBox* chkSobrepor;  // "&Sobrepor Associação Existente"
  QPushButton* bbtnOk;
  QPushButton* bbtnCancela;
};

class TfrmPlanoContaSPEDAssociacoes : public QDialog {
 public:
  // The chart of the context; plano (borrowed, may be null) is the chart browse's table,
  // refreshed when the window closes.
  TfrmPlanoContaSPEDAssociacoes(const TContextoPlano& c, TZrTable* plano,
                                QWidget* parent = nullptr);
  ~TfrmPlanoContaSPEDAssociacoes() override;

  QTableWidget* dbgrdPlano;     // " Plano de Contas  "
  QTableWidget* dbgrdAssociar;  // " Contas para Associar  "
  QCheckBox* chkMostrarTodas;   // "&Mostrar Todas as Contas "
  TMaskEdit* edtContaSped;      // "Plano de Conta SPED": code + " - " + description
  QLabel* lblMovendo;
  QPushButton* bbtnDireita;
  QPushButton* bbtnEsquerda;
  QPushButton* bbtnTodasEsquerda;
  QPushButton* bbtnFaixa;
  QPushButton* bbtnAssociar;
  QPushButton* bbtnLimpar;
  QPushButton* bbtnSair;
  TListasAssociacao Listas;

  // The referential code chosen (the text before " - ").
  QString ContaSped() const;
  void DefineContaSped(const QString& codigo);
  void CarregaEsquerda();
  void MoveDireita();
  void MoveEsquerda(bool todas);
  // The range dialog's outcome: ok false is Cancela.
  void MoveFaixa(bool ok, const QString& inicial, const QString& final, bool sobrepor);
  void bbtnFaixaClick();
  void bbtnAssociarClick();
  void bbtnLimparClick();
  void done(int resultado) override;

 private:
  void Mostra();
  void Reinicia();
  TContextoPlano contexto_;
  TZrTable* planoConsulta_;  // borrowed
  std::unique_ptr<TZrTable> plano_, ctsd_;
};
