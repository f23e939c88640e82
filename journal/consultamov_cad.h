// TfrmConsultaMovimentoCad ("Consulta de Movimentos"): the twelve months of one account of a
// company's chart as a grid and as a chart, in the mode "Normal" (monthly closings counted)
// or "Consolidado" (the annual closing counted), stepping through the chart and printing.
//
// The window keeps the company it was opened for; it borrows the chart table of the window
// that opened it (the picker or the journal), so stepping between accounts moves that
// window's table too. As a child window it shows at once and closes with its opener; as a
// dialog the caller shows it modally.
#pragma once

#include <QDialog>
#include <QString>
#include <memory>

#include "core/contas.h"
#include "journal/consultamov.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QToolButton;
class TComboEdit;
class TGraficoMovimento;
class TZrTable;
class TfrmConsultaMovimentoRel;
struct TContextoPlano;

class TfrmConsultaMovimentoCad : public QDialog {
 public:
  // plano: CGPC of the company and year, open (borrowed; must outlive the window). conta:
  // the account's code (digits); mascara: the chart's edit mask.
  TfrmConsultaMovimentoCad(QWidget* dono, bool filha, const QString& nomeEmpresa,
                           const QString& ano, const QString& empresa, TZrTable& plano,
                           const QString& conta, const QString& mascara);
  ~TfrmConsultaMovimentoCad() override;

  // ---- controls ----
  QMenuBar* mnuPrincipal;
  QAction* mnuBarras;
  QAction* mnuPizza;
  QAction* mnuLinhas;
  QAction* mnuPontos;
  QAction* mnuGrafico3D;
  QAction* mnuLegenda;
  QAction* mnuSair;
  TComboEdit* edtConta;
  QLabel* lblDescricao;
  QLineEdit* edtReduzido;
  QToolButton* spbAnterior;  // "Movimentar-se entre contas...": up, the previous account
  QToolButton* spbProxima;   // down, the next one
  QTabWidget* pgcConsulta;
  QWidget* tbsGrade;
  QWidget* tbsGrafico;
  QTableWidget* grdMovimento;
  QLabel* lblSaldoIni;
  QGroupBox* rgpEncerramento;
  QRadioButton* rbtnNormal;
  QRadioButton* rbtnConsolidado;
  QWidget* pnlOpcoes;  // the chart options, on the chart page only
  QRadioButton* rbtnBarras;
  QRadioButton* rbtnPizza;
  QRadioButton* rbtnLinhas;
  QRadioButton* rbtnPontos;
  QCheckBox* chkGrafico3D;
  QCheckBox* chkLegenda;
  TGraficoMovimento* chtMovimento;
  QPushButton* bbtnImprimir;
  QPushButton* bbtnOk;

  // ---- state ----
  QString Conta() const { return conta_; }  // the account shown (empty: none yet)
  int Modo() const { return modo_; }
  const TMovimentoAnual& Movimento() const { return movimento_; }

  // ---- handlers ----
  // The account in the edit, when the chart has it: name, reduced code, grid and chart.
  bool MostraConta();
  void edtContaButtonClick();
  void spbAnteriorClick();
  void spbProximaClick();
  void rgpEncerramentoClick(int modo);
  void DefineEstilo(int estilo);
  void DefineGrafico3D(bool ligado);
  void DefineLegenda(bool visivel);
  // The report of the page shown, with the balances computed again.
  std::unique_ptr<TfrmConsultaMovimentoRel> CriaRelatorio();
  void bbtnImprimirClick();
  // Closes the window (its child-window frame too).
  void Fecha();
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CriaControles();
  QWidget* CriaCabecalho();
  QWidget* CriaPaginaGrade();
  QWidget* CriaPaginaGrafico();
  QWidget* CriaRodape();
  void CriaMenu();
  void LigaEventos();
  void PreencheTitulos();
  void Exibe();
  void VaiParaConta();
  QString CodigoDigitado() const;

  QString empresa_, ano_, nomeEmpresa_, mascara_;
  TZrTable& plano_;  // borrowed from the opener
  std::unique_ptr<TContextoPlano> contexto_;
  std::unique_ptr<TZrTable> saldos_;  // CGSC of the company and year
  TGruposConta grupos_;
  int modo_ = kModoNormal;
  QString conta_;
  QString contaMostrada_;  // conta_ as the edit showed it when it was accepted
  TMovimentoAnual movimento_;
  bool filha_;
  bool mostrada_ = false;
};

class TMesLancamentos;
// The window for the account of an entry, shown modally over dono, on the month's company
// and its chart table.
void ConsultaMovimentoDoMes(QWidget* dono, TMesLancamentos& mes, const QString& conta);
// Makes the journal's entry form open it (F3 and its balance buttons).
void InstalaConsultaMovimento();
