// Standard entries: the window TfrmLancamentoPadraoCon with its groups view and one group's
// entries view, the group and entry edit dialogs and the company dialog that opens a group's
// entries for a company's chart and histories.
#pragma once

#include <QDialog>
#include <QString>

#include "janelas/padraocad.h"
#include "janelas/padraomanut.h"
#include "registers/plano.h"

class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QRadioButton;
class TDataSource;
class TKitDBGrid;
class TZrTable;
template <class Base>
class TEditComSaida;
using TKitDBComboEditSaida = TEditComSaida<TKitDBComboEdit>;

// No company chosen: accounts are codes without names, checked against no chart.
extern bool SomenteCodigos;
// The company last chosen for the entries and its fiscal year; kept while the program runs.
extern QString EmpresaLancPadrao;
extern QString AnoLancPadrao;

// The group whose entries are worked on and the chart they are read against.
struct TContextoLancPadrao {
  QString grupo, descricao, forma;  // forma: "N" main codes, "R" reduced codes
  bool somenteCodigos = true;
  QString empresa, ano;    // chart company and year (empty: none)
  QString empresaHist;     // the company whose CGHP is used; empty: the general one
  bool Reduzido() const { return forma.trimmed() == QLatin1String("R"); }
};

class TfrmLancamentoPadraoCadGrupo : public TfrmPadraoCad {
 public:
  explicit TfrmLancamentoPadraoCadGrupo(QWidget* parent = nullptr);

  QRadioButton* rbtnPrincipal;  // "N - Código Principal"
  QRadioButton* rbtnReduzido;   // "R - Código Reduzido"
  QRadioButton* rbtnOutro;      // a stored value neither "N" nor "R"

  void dbedtCodigoExitGrupo();
  void bbtnOkClickGrupo();

 protected:
  void showEvent(QShowEvent* event) override;
  bool GravaRegistro(TDataSet& dados) override;

 private:
  void MostraForma();
  void TravaEdicao();
};

class TfrmLancamentoPadraoCad : public TfrmPadraoCad {
 public:
  explicit TfrmLancamentoPadraoCad(const TContextoLancPadrao& contexto, QWidget* parent = nullptr);
  ~TfrmLancamentoPadraoCad() override;

  QLabel* lblGrupo;
  TKitDBComboEditSaida* dbedtDebito;
  TKitDBComboEditSaida* dbedtCredito;
  TKitDBComboEditSaida* dbedtHistorico;
  QLabel* lblContaInexistente;  // "CONTA INEXISTENTE"
  QLabel* lblHistorico;         // the history's name, or the code and " - INEXISTENTE!"
  QLabel* lblAviso;

  // Leaving an account field; false keeps the focus in it.
  bool dbedtContaExit(TKitDBComboEditSaida* edit);
  void dbedtContaButtonClick(TKitDBComboEditSaida* edit);
  // Leaving the history; false keeps the focus in it.
  bool dbedtHistoricoExit();
  void dbedtCodigoExitLanc();

 protected:
  void showEvent(QShowEvent* event) override;
  bool VerificaRegistro() override;
  bool GravaRegistro(TDataSet& dados) override;

 private:
  bool ContaExiste(const QString& valor);
  bool IndoParaCancela() const;
  bool Recusa();
  TContextoLancPadrao contexto_;
  TZrTable* tabPlano_;      // owned by the dialog
  TContextoPlano plano_;    // the chart company's code structure
  bool temPlano_ = false;   // plano_ was read from its CGCF
  TZrTable* tabHistorico_;  // owned by the dialog
  bool consultando_ = false;
  // A field that refused its value takes the focus back: the field the focus passed through
  // meanwhile is not checked (two refusing fields would pass the focus back and forth).
  bool recusando_ = false;
};

class TfrmLancamentoPadraoCon;

// "Lançamento Padrão": the companies of the current group, to open its entries for one.
class TfrmLancamentoPadraoConEmp : public QDialog {
 public:
  explicit TfrmLancamentoPadraoConEmp(TfrmLancamentoPadraoCon* janela, QWidget* parent = nullptr);

  QLabel* lblTexto;
  QListWidget* lstEmpresas;
  QPushButton* bbtnOk;
  QPushButton* bbtnCancela;

  void bbtnOkClick();

 private:
  TfrmLancamentoPadraoCon* janela_;  // borrowed; outlives the modal dialog
  QStringList codigos_;
};

class TfrmLancamentoPadraoCon : public TfrmPadraoManut {
  Q_OBJECT

 public:
  explicit TfrmLancamentoPadraoCon(QWidget* parent = nullptr);
  ~TfrmLancamentoPadraoCon() override;

  TZrTable* tabGrupoMaster;  // CGLP, group rows only
  TDataSource* dsGrupoMaster;
  TKitDBGrid* dbgrdGrupo;
  TZrTable* tabPlano;      // the chosen company's chart
  TZrTable* tabHistorico;  // the CGHP of the entries' histories
  QAction* mnuLancamentos;
  QAction* mnuGrupos;
  QAction* mnuProcurarLP;
  QFrame* pnlProcuraLP;
  TMaskEdit* medtProcLP;
  QLabel* lblInformaLP;
  QFrame* pnlGrupo;  // the strip of the entries view
  QLabel* lblGrupoStrip;
  QLabel* lblEmpresaStrip;
  QComboBox* cboGrupoRel;
  QComboBox* cboEmpresaRel;

  bool VisaoGrupos() const { return visaoGrupos_; }
  const TContextoLancPadrao& Contexto() const { return contexto_; }

  void mnuIncluirClick() override;
  void mnuAlterarClick() override;
  void mnuExcluirClick() override;
  void mnuLancamentosClick();
  void mnuGruposClick();
  void mnuProcurarLPClick();
  void medtProcLPChange();
  bool medtProcLPEnter();
  void bbtnOkRelLPClick();
  void PreencheEmpresasRel();
  // The entries view of the current group for the company (empty: codes only); the list text
  // goes to the strip. False (after the message) when the company or its head office is gone.
  bool MostraLancamentos(const QString& empresa, const QString& textoEmpresa);
  void MostraGrupos();
  // The groups' texts for the report ("0001 - DESCRIÇÃO").
  void PreencheGruposRel();

 protected:
  TfrmPadraoCad* CriaCadastro() override;

 private:
  void CriaGrupos();
  void AbreCadastroGrupo();
  void CriaProcura();
  void CriaPaginaRelatorioLP();
  void CalculaLancamento(TDataSet& d);
  void AbrePlano();
  void AbreHistoricos(const QString& empresa);
  void PaginaMudou();
  bool visaoGrupos_ = true;
  TContextoLancPadrao contexto_;
  QString indiceRel_;
};
