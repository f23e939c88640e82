// TfrmBaixaBensCon: the browse of the asset write-offs (CGAB, held exclusively) of the active
// company and year. Incluir and Alterar open the edit dialog (assets/baixas_cad.h), which
// works on this window's tables; Excluir removes a write-off with its balance row and journal
// lines; "Recálculo de baixas" rebuilds every write-off's balance row and lines.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <vector>

#include "assets/baixas.h"
#include "assets/tabelas.h"
#include "janelas/padraomanut.h"

class QCheckBox;
class QComboBox;
class QProgressBar;
class TComboEdit;
class TDateEdit;
class TMaskEdit;
class TPesquisaBaixas;
class TZrTable;

// What the report page asks the write-off report for.
struct TFaixaRelatorioBaixas {
  bool PorData = false;      // "Ordenar por Data"
  bool Lancamentos = true;   // "Imprime lançamentos ?"
  QString ContaIni, NumeroIni, AquisicaoIni;  // no mask characters; dates "dd/mm/yyyy"
  QString ContaFim, NumeroFim, AquisicaoFim;
  int MesIni = 1, MesFim = 12;
  QString Empresa, NomeEmpresa, Ano, Mascara;  // the browse's own
};
// The write-off report, installed by the asset reports; null: OK prints nothing.
extern std::function<void(const TFaixaRelatorioBaixas&)> ImprimeRelatorioBaixas;

// The key of a write-off (asset, date, sequence).
struct TChaveBaixaBem {
  TChaveBem Bem;
  QDate Data;
  QString Seq;
};

class TfrmBaixaBensCon : public TfrmPadraoManut {
  Q_OBJECT

 public:
  explicit TfrmBaixaBensCon(QWidget* parent = nullptr);
  ~TfrmBaixaBensCon() override;

  // The company and year the window was opened on: what it shows, runs and prints.
  QString Empresa, NomeEmpresa, Ano, Mascara;

  // ---- tables (owned; FechaTabelas closes them) ----
  TZrTable* tabPlanoContas;
  TZrTable* tabBens;
  TZrTable* tabConfgEmpresa;
  TZrTable* tabLucroPrej;
  TZrTable* tabSaldos;
  TZrTable* tabSaldosAux;

  QAction* mnuRecalculo;  // "Recálculo de &baixas"
  QWidget* pnlProgresso;
  QProgressBar* pbProgresso;
  QLabel* lbProcesso;

  // ---- search ----
  TMaskEdit* medtNumBem;
  TDateEdit* dtedtDtConsulta;

  // ---- report page ----
  QRadioButton* rbtnOrdemBaixas;  // rgrpOrdemRel
  QRadioButton* rbtnOrdemData;
  QCheckBox* ckbImpLanc;
  QGroupBox* grpBens;
  TComboEdit* cbedtContaIni;
  TComboEdit* cbedtContaFim;
  QLabel* lblNumIni;
  QLabel* lblAquisIni;
  QLabel* lblNumFim;
  QLabel* lblAquisFim;
  QGroupBox* grpData;
  QComboBox* cbxMesIni;
  QComboBox* cbxMesFim;

  // The tables and month lists of a calculation on this window (progress shown here).
  TTrabalhoAtivo Trabalho(QStringList& meses89, QStringList& meses88);

  // The keys of every write-off, read before the record is handed to the edit dialog (the
  // table is held exclusively: the dialog cannot open a cursor of its own).
  std::vector<TChaveBaixaBem> ChavesBaixas;
  void LeChavesBaixas();
  void mnuIncluirClick() override;
  void mnuAlterarClick() override;

  void mnuRecalculoClick();
  void rbtnBensClick();
  void rbtnDatasClick();
  void Procura();
  void rbtnOrdemClick();
  void DefineContaIni();  // from the current row of tab
  void DefineContaFim();
  void bbtnOkRelatorioClick();
  void cbedtContaIniButtonClick();
  void cbedtContaFimButtonClick();

 protected:
  TfrmPadraoCad* CriaCadastro() override;
  bool PodeExcluir() override;
  void ExcluiRegistro() override;

 private:
  bool AbreTabelaBaixas(TZrTable* t, const std::function<bool()>& abre, const char* mensagem);
  QWidget* CriaPaginaRelatorioBaixas();
  void CriaPesquisa();
  void MostraProgresso(bool sim, const QString& texto = QString());
  void EntraRelatorio();
  TPesquisaBaixas* pesquisa_ = nullptr;
  QDate mesIni_, mesFim_;
  QDate aquisIni_, aquisFim_;
  QString numIni_, numFim_;
};

// Registers the write-off commands of the main menu ("Baixa de bens").
void RegistraComandosBaixas();
