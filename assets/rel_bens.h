// The asset register listing TrelBensRel ("LISTAGEM GERAL DOS BENS"): one block per asset
// with its balance position for a period, grouped by account (or by asset number) with
// account totals, then the record count. Two launchers set it up: the register report dialog
// TfrmBensDadosRel below (main menu "Bens e Controle Patrimonial") and the asset browse's
// report page, which does
//
//   TrelBensRel rel;
//   TSelecaoBensRel s;                      // company, year, asset type, ranges, order
//   s.empresa = EmpresaAtual; s.ano = AnoAtual; ...
//   if (!rel.Seleciona(s)) -> "Não há bens no intervalo\rou opções selecionadas!"
//   rel.DefineTitulos(...); rel.MascaraConta = MascaraConta;
//   ImprimeCondensado = true; ProcessaPreview(rel.Relatorio()); ImprimeCondensado = false;
//
// The assets are read from CGAC on its first tag, so an interval of (account, number) is a
// key range: the assets of accounts between the two ends all belong to it.
#pragma once

#include <QDate>
#include <QDialog>
#include <QString>
#include <memory>

class QComboBox;
class QLabel;
class TReport;
class TZrTable;

#include "assets/rel_comum.h"
#include "assets/rel_escopo.h"

// Registers the menu commands of the asset reports.
void RegistraComandosRelAtivo();

// Report inputs read while the listing runs: 0 analytic, 1 synthetic; 0 "Ativo",
// 1 "Patrimônio".
extern int TipoRelBens;
extern int TipoBemRel;

// Which assets a listing shows.
enum class TSituacaoBens {
  Qualquer,   // no condition on the balance rows
  Cadastro,   // acquired before the period or depreciated in it, and not written off entirely
  Aquisicao,  // acquired in the period and not depreciated in it
};

struct TSelecaoBensRel : TEscopoRelAtivo {
  int tipoBem = 0;  // TIPOBEM "0" or "1"
  TSituacaoBens situacao = TSituacaoBens::Qualquer;
  // The period whose balance rows count (and the situation's); a start after the end shows
  // the register values.
  QDate periodoInicial, periodoFinal;
  // Acquisition dates (the browse's "Int&ervalo" of the acquisition period).
  bool aquisicaoIntervalo = false;
  QDate aquisicaoIni, aquisicaoFim;
  bool porNumero = false;  // order "Nº Bem": group per number, no account totals
};

class TrelBensRel {
 public:
  TrelBensRel();
  ~TrelBensRel();
  TrelBensRel(const TrelBensRel&) = delete;
  TrelBensRel& operator=(const TrelBensRel&) = delete;

  TReport& Relatorio();
  TZrTable& tabPlanoContas();  // CGPC
  TZrTable& tabSaldos();       // CGAS on CGASB

  // Opens the tables of the selection's company and year and prepares the records; false
  // when no asset is selected (or a table does not open).
  bool Seleciona(const TSelecaoBensRel& selecao);

  QDate PeriodoInicial, PeriodoFinal;
  QString MascaraConta;  // edit mask of CONTA, CTADEP, CTADEPDESP and of BEMORIGEM's account
  void DefineTitulos(const QString& titulo, const QString& subtitulo, const QString& empresa,
                     const QString& documentos);

  // State of the last run.
  int ContadorBensRel() const;

 private:
  struct TDados;
  std::unique_ptr<TDados> d_;
};

// Unit state of the register report dialog: the company chosen, its year and its account mask
// (CTAMASCARA as stored).
extern QString EmpresaBensRel, AnoBensRel, MascaraBensRel;

// The balance dates a listing can be taken at: 31 December of the year before, then for each
// month of the year with depreciation rows, the date of its first one.
QList<QDate> DatasBalancoBens(const QString& empresa, const QString& ano);

class TfrmBensDadosRel : public relativo::TfrmRelAtivoBase {
 public:
  explicit TfrmBensDadosRel(QWidget* parent = nullptr);
  ~TfrmBensDadosRel() override;

  // The same controls under the names this dialog gives them.
  QRadioButton*& rbAll = rdtodos;
  QRadioButton*& rbSelect = rbIntervalo;
  TMaskEdit*& medtBemIni = meNumInicial;
  TMaskEdit*& medtBemFim = meNumFinal;
  QComboBox* cbTpBem;
  QComboBox* cbSitBem;
  QComboBox* cbOrdem;
  QComboBox* cbTpRelat;
  QComboBox* cbBalanco;
  QLabel *lblSitBem, *lblTpRelat, *lblBalanco;
  int Tag = 0;  // the asset type shown first: 0 "Ativo", 1 "Patrimônio"

  void ListarDatasBalanco();
  void cbTpBemChange();
  void cbOrdemChange();
  void bbtnOkClick();

  // The selection and subtitle OK builds from the controls (for the tests and the bench).
  TSelecaoBensRel Selecao() const;
  QString Subtitulo() const;

 protected:
  void EmpresaMudou() override;
  void showEvent(QShowEvent* e) override;

 private:
  QList<QDate> datas_;
  bool rodando_ = false;
};
