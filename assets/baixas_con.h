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

#include "assets/tabelas.h"
#include "core/padraomanut.h"

class QCheckBox;
class QComboBox;
class QProgressBar;
class TComboEdit;
class TDateEdit;
class TMaskEdit;
class TPesquisaBaixas;
class TZrTable;

// ---- the work behind the commands, callable without the window ----

// Saves the write-off cgab holds in insert or edit (the form's record) and calculates it
// (balance row, journal lines, later rows brought up to date), as one operation named in the
// folder's record of operations under way (PalavrasBaixa): a station killed in the middle
// has the next one put the asset right (RecuperaBaixaInterrompida). Whole or undone: on a
// failure the row is taken back (original: the fields as on disk before an edit) and the
// error goes on.
void GravaBaixaCompleta(TTrabalhoAtivo& trabalho, TZrTable& cgab, const QString& contaDebitoVenda,
                        double indice, const QVariantList& original = {});
// Removes the write-off on the current row of cgab (balance row, journal lines, later rows
// brought up to date) and deletes the row itself, as one named operation as above: whole,
// or the write-off is calculated again as it was.
void ExcluiBaixaCompleta(TTrabalhoAtivo& trabalho, TZrTable& cgab);
// The words of a write-off's save (grava) or removal in the record of operations under way:
// "ATIVO BAIXA GRAVA|EXCLUI <conta> <numero> <aquisição> <data> <seq> <conta débito venda>",
// dates ISO, an empty word as "-".
QString PalavrasBaixa(bool grava, const TChaveBem& chave, const QDate& data, const QString& seq,
                      const QString& contaDebitoVenda);
// What the next station did with a write-off whose save or removal was cut short.
struct TBaixaRefeita {
  bool Cadastrada = false;  // the CGAB row is there: calculated again; else what was left went
  bool SemContaVenda = false;  // a sale whose debit account no line nor the words held
};
// Puts the asset of that write-off right: its CGAB row there, the write-off is calculated
// again as the form saves it (the sale's debit account from the words, else from its stored
// sale line); gone, its balance row and lines go and the asset's later rows are brought up
// to date. Raises when a table cannot be worked now.
TBaixaRefeita RecuperaBaixaInterrompida(TTrabalhoAtivo& trabalho, TZrTable& cgab,
                                        const TChaveBem& chave, const QDate& data,
                                        const QString& seq, const QString& contaDebitoVenda);
// The month (1..12) of the first write-off of cgab that lies in a closed month, or 0.
int PrimeiroMesBaixaEncerrado(TZrTable& cgab, const QString& empresa, const QString& ano);
// Deletes every write-off balance row (FLAG other than "1") and calculates every write-off of
// cgab again, in its current order, in the engine's batch scope, holding the year's folder.
// pulso runs between write-offs (the window keeps itself alive there). Whole or undone: on a
// failure the tables are put back as they were (outras: the caller's other tables on the same
// files, closed and opened again with them) and std::runtime_error says why in Portuguese.
void RecalculaTodasBaixas(TTrabalhoAtivo& trabalho, TZrTable& cgab,
                          const std::function<void(int feito, int total)>& pulso = {},
                          const std::vector<TZrTable*>& outras = {});
// The months of the lists whose asset document (99988 for meses88, 99989 for meses89) is in
// the month's journal and no longer agrees with the asset tables; empty when none.
QStringList MesesDocumentoDesatualizado(const QString& empresa, const QString& ano,
                                        const QStringList& meses88, const QStringList& meses89);
// Tells the user to post those months again (nothing when the list is empty).
void AvisaMesesDesatualizados(const QStringList& meses);
// The text of that warning.
QString TextoMesesDesatualizados(const QStringList& meses);
// The text the write-off range of the report compares: the account padded to the stored
// width, the number, the acquisition date and the month date as yyyymmdd.
QString ChaveFaixaBaixa(const QString& conta, const QString& numero, const QDate& aquisicao,
                        const QDate& mes);

// What the report page asks the write-off report for.
struct TFaixaRelatorioBaixas {
  bool PorData = false;      // "Ordenar por Data"
  bool Lancamentos = true;   // "Imprime lançamentos ?"
  QString ContaIni, NumeroIni, AquisicaoIni;  // no mask characters; dates "dd/mm/yyyy"
  QString ContaFim, NumeroFim, AquisicaoFim;
  int MesIni = 1, MesFim = 12;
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
