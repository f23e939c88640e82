// TfrmBensCon: the asset register window of the active company and fiscal year (CGAC): the
// grid with the asset key search, Incluir/Alterar through the asset edit form, the deletion
// of an asset with its balance rows, write-offs and write-off lines, and the listing page.
// It also holds what the edit form reads: the chart, the group digits and the balance test.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

#include "assets/tabelas.h"
#include "janelas/padraomanut.h"
#include "registers/plano.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QRadioButton;
class TComboEdit;
class TDateEdit;
class TProcuraBens;
namespace dbe {
class TQuery;
}

// Registers the asset windows' menu commands.
void RegistraComandosBens();

// ---- rules the window applies, callable without it ----

// The digits that begin the account codes of each group kind of the chart configuration
// (CODGRP1..CODGRP9): kind "1" assets, "2" liabilities (the last digit wins), "4" costs and
// expenses (every digit, in order).
struct TDigitosGrupo {
  QString Ativo, Passivo, Despesa;
};
TDigitosGrupo LeDigitosGrupo(const TDataSet& cgcf);

// Whether the asset has balance rows (CGAS) in the company's year. An error opening CGAS
// counts as having them.
bool VerMovimento(const TChaveBem& bem, const QString& empresa, const QString& ano);

// Deletes the asset at the current row of bens with its write-offs (CGAB), balance rows
// (CGAS) and write-off lines (CGAL), all or nothing. Refuses, changing nothing, when a month
// of those rows is closed: the answer is the message for the user (empty when deleted).
// Other failures raise after everything was put back.
QString ExcluiBem(TZrTable& bens);

// QTIND after a change of VRIND: the balance value, else the acquisition value, in index
// units; left as it is when neither is above 0 or the index value is not.
void AjustaQuantidadeIndices(TDataSet& bens);

// The listing's choices on the report page.
struct TOpcoesRelBens {
  int TipoRelatorio = 0;  // 0 analytic, 1 synthetic
  int TipoBem = 0;        // 0 "Ativo", 1 "Patrimônio"
  bool PorNumero = false;  // order by number
  bool Intervalo = false;
  QString ContaIni, NumeroIni, ContaFim, NumeroFim;  // without mask characters
  bool Periodo = false;
  QDate DataIni, DataFim;
};
// The listing's statement and its parameters. The account range is a range of the asset key
// (account, number), not a box of accounts and numbers.
void PreparaConsultaBens(dbe::TQuery& consulta, const TOpcoesRelBens& opcoes);
// Who prints the listing once the query has rows (the asset reports install it).
using TImprimeListagemBens =
    std::function<void(QWidget* janela, dbe::TQuery& consulta, const TOpcoesRelBens& opcoes)>;
void DefineListagemBens(TImprimeListagemBens imprime);
const TImprimeListagemBens& ListagemBensDefinida();

class TfrmBensCon : public TfrmPadraoManut {
  Q_OBJECT

 public:
  explicit TfrmBensCon(QWidget* parent = nullptr);
  ~TfrmBensCon() override;

  // ---- the window's state, read by the edit form ----
  QString Empresa, NomeEmpresa, Ano, Mascara;
  QString DigitoGrupoAtivo, DigitoGrupoPassivo, DigitosGrupoDespesa;
  TZrTable* tabPlanoContas;  // CGPC, open while the window is
  TDataSource* dsPlanoContas;

  TMaskEdit* medtNumBem;
  TDateEdit* dtedtDtAquis;
  TProcuraBens* Procura;

  // ---- report page ----
  QGroupBox* rgrpTpBem;
  QGroupBox* rgrpTpRelat;
  QGroupBox* rgrpOrdem;
  QButtonGroup* grupoTpBem;
  QButtonGroup* grupoTpRelat;
  QButtonGroup* grupoOrdem;
  QRadioButton* rbAll;
  QRadioButton* rbSelect;
  QRadioButton* rbAqQualquer;
  QRadioButton* rbAqIntervalo;
  TComboEdit* cbedtContaIni;
  TComboEdit* cbedtContaFim;
  TMaskEdit* medtBemIni;
  TMaskEdit* medtBemFim;
  TDateEdit* edtDataInicio;
  TDateEdit* edtDataFinal;
  QList<QWidget*> rotulosIntervalo, rotulosPeriodo;

  bool VerMovimento();
  void tabVRINDChange();
  void shtRelatorioEnter();
  void rgrpTpBemClick();
  void rgrpOrdemClick();
  void rbAllClick();
  void rbAqIntervaloClick();
  void cbedtContaButtonClick(TComboEdit* conta, TMaskEdit* numero);
  // The choices on the report page.
  TOpcoesRelBens OpcoesRelatorio() const;
  void bbtnOkRelBensClick();
  void mnuExcluirClick() override;

 protected:
  TfrmPadraoCad* CriaCadastro() override;

 private:
  void DefineCampos();
  QWidget* CriaPaginaRelatorioBens();
  bool PreparaTabelas();
  TContextoPlano plano_;  // the chart of the company the window was opened on
};
