// TfrmLancamentosContabeisCon: the browse of one month of a company's journal. The user picks
// a month (and, if wanted, another fiscal year of the company); the window then opens that
// month's files (TMesLancamentos) and lists its entries. It owns the month context the entry
// form, the split dialog and the deletion work through, and the month lock kept in CGLM.
//
//   no month      the picture panel covers the grid; commands answer with the month message
//   month open    the grid shows CGLAmm; Incluir, Alterar and Excluir follow the lock
//   busy          a month or year is being opened: commands return at once
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "janelas/padraomanut.h"
#include "journal/mescontabil.h"

class QComboBox;
class QLabel;
class QToolButton;
class TDataSource;

// ---- the month lock (CGLM of the company's year) ----
// A month without a row, or with a blank SITUACAO, is open.
bool MesBloqueado(const QString& empresa, const QString& ano, const QString& mes);
// Writes the month's row (inserted when missing) under its record lock: "B" or blank.
void DefineSituacaoMes(const QString& empresa, const QString& ano, const QString& mes,
                       bool bloqueia);

// ---- texts of the browse ----
// The index tag a grid column's title selects; empty for the natural order.
QString TagOrdemColuna(const QString& campo);
// "- ACE.AUX", "- ACE" or empty: the reduced code beside an account's name.
QString TextoReduzido(const QString& acesso, const QString& auxiliar);
// The complement as the browse shows it: whole up to 60 characters once trimmed, else its
// first 60 and "...".
QString TextoComplementoLanc(const QString& hist);
// "01 - Janeiro".."12 - Dezembro": the month combo's items.
QString ItemMes(int mes);

class TfrmLancamentosContabeisCon;
// The entries listing of the open month ("&Relatório..."), installed by the reports; while it
// is null the command stays disabled.
extern std::function<void(TfrmLancamentosContabeisCon& browse)> AbreListagemLancamentos;

class TfrmLancamentosContabeisCon : public TfrmPadraoManut {
  Q_OBJECT

 public:
  explicit TfrmLancamentosContabeisCon(QWidget* parent = nullptr);
  ~TfrmLancamentosContabeisCon() override;

  // ---- components ----
  QComboBox* cbxMes;
  QComboBox* cbxAno;
  QLabel* pnlImagem;  // covers the grid until a month is opened
  QWidget* pnlDescricoes;
  QLabel* lblConDeb;
  QLabel* lblDebtRed;
  QLabel* lblConCre;
  QLabel* lblCredtRed;
  QLabel* lblHistPad;
  QLabel* lblComplemento;
  QLabel* lblReprocessar;  // the month was left half posted
  TDataSource* dsLancamentos;
  QAction* mnuExcluirSelecao;
  QAction* mnuCentroCustos;
  QAction* mnuLancFiscais;
  QAction* mnuAbrirMes;
  QAction* mnuBloquearMes;
  QAction* mnuDocumentos;
  QAction* mnuPlanilha;
  QToolButton* tlbtnAbrirMes;

  // ---- the month context ----
  const TContextoMes& Contexto() const { return ctx_; }
  // The open month's tables; null until a month is chosen.
  TMesLancamentos* Mes() { return mes_.get(); }
  QString IndiceLanc;  // tag of the sort column chosen by a title click; empty: the default
  bool MesAberto() const { return mesAberto_; }  // not locked
  bool Ocupado() const { return ocupado_; }

  // ---- start-up ----
  void CmFormSetupLanc();
  void BuscarDadosEmpresa();
  void AbrirHistoricoPadrao();

  // ---- month and year ----
  void cbxMesChange();
  void cbxAnoChange();
  void VerificaSituacaoMes();
  void mnuAbrirMesClick();
  void mnuBloquearMesClick();

  // ---- commands ----
  void mnuIncluirClick() override;
  void mnuAlterarClick() override;
  void mnuExcluirClick() override { mnuExluirLancClick(); }
  void mnuExluirLancClick();
  void mnuCentroCustosClick();
  // Checks that a month with entries is open, then the listing.
  void mnuRelatorioClick();

  // ---- grid ----
  void tabLancAfterScroll();
  void TituloClick(int coluna);
  // Re-reads the grid after another window changed the month.
  void AtualizaGrade();
  // A window of its own (the search) has closed: the browse's frame is the active one and the
  // grid has the keys, or the month list while no month is open.
  void RetomaTeclado();

 protected:
  // Shows the entry form (tag 0 new, 1 change the entry lanc) modally; then the grid is
  // refreshed.
  virtual void ExecutaCadastro(int tag, const QString& lanc);
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class Ocupacao;
  class EmOperacao;
  // layout (lancamentos_con.cpp)
  void CriaAcoesLanc();
  void MontaMenu();
  void MontaBarra();
  QWidget* CriaPainelMes();
  QWidget* CriaPainelDescricoes();
  void CriaColunas();
  void AjustaLarguras();
  void PreencheAnos();
  // month (lancamentos_con_mes.cpp)
  void AbreMes();
  void PreparaMes();
  void FechaMes();
  void PreparaCampos();
  void AplicaOrdem();
  void ReconstroiIndiceRateio();
  void MostraReprocessar();
  void LimpaDescricoes();
  void HabilitaEdicao(bool habilita);
  void MarcaTitulo(int coluna);
  bool ConfereMes();
  void RestauraAno();

  TContextoMes ctx_;
  std::unique_ptr<TMesLancamentos> mes_;
  bool ocupado_ = false;
  bool mesAberto_ = false;
  int mesIndice_ = -1;  // month index last opened
  int anoIndice_ = -1;  // year index last accepted
  int colunaOrdem_ = -1;  // the column whose title is marked as the sort order
  bool soltaLista_ = true;  // entering the month combo drops its list
  bool emOperacao_ = false;  // another window or the engine works on the month's cursors
  bool iniciada_ = false;    // the start-up step was queued
};
