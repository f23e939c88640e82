// TfrmLancamentosContabeisCad: the dialog in which the entries of a month are typed and
// changed, one document at a time.
//
// The form edits a copy of the entry (TLancamento) in plain edits and hands it to the posting
// engine (journal/postagem.h) on OK; nothing is written before that. Whether the entry is new
// follows from the form holding the entry as it was on disk (Anterior), never from its tag:
// typing the number of an existing entry while adding loads that entry and edits it.
//
//   no document   the entry area is covered by the picture panel; only the document fields
//                 and the day take input
//   document      a known document shows its totals and partida; a new one (after "Yes")
//                 offers the partida choice and its typed total
//   typing        each OK posts; a new entry starts the next one of the document, a changed
//                 one closes the form
#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "journal/lancamento.h"

namespace platform::ui {
class KeyHookScope;
}
class QGroupBox;
class QKeyEvent;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;
class TComboEdit;
class TCurrencyEdit;
class TKitSpinEdit;
class TMaskEdit;
class TMesLancamentos;
class TZrTable;
struct TContextoPlano;

// Windows of other work the form opens; unset, the form shows nothing.
// The document consult in mode "CAD": the document chosen, empty for none.
using TConsultaDocumentos = std::function<QString(QWidget* dono, TMesLancamentos& mes)>;
// The account movement consultation of one account.
using TConsultaMovimento =
    std::function<void(QWidget* dono, TMesLancamentos& mes, const QString& conta)>;
void DefineConsultaDocumentos(TConsultaDocumentos consulta);
void DefineConsultaMovimento(TConsultaMovimento consulta);

class TfrmLancamentosContabeisCad : public QDialog {
 public:
  // mes: the browse's month (borrowed; it outlives the form). tag 0: new entries; 1: change
  // the entry numbered lanc.
  TfrmLancamentosContabeisCad(TMesLancamentos& mes, int tag, const QString& lanc = QString(),
                              QWidget* parent = nullptr);
  ~TfrmLancamentosContabeisCad() override;

  int Tag;
  bool RateioAutomatico = false;  // the chart's automatic cost-centre split

  // ---- controls ----
  QLabel* lblMesAno;
  TComboEdit* cmbedtNumDoc;
  TCurrencyEdit* medtSomaDocs;
  QGroupBox* gpbPartida;
  QRadioButton* rbtnSimples;
  QRadioButton* rbtnDobrada;
  QLabel* lblPartida;
  QGroupBox* gpbCodPriRed;
  std::array<QRadioButton*, 3> rbtnCodigo;  // full code, reduced code, standard entry
  QStackedWidget* pgcArea;                  // the picture panel over the entry area
  QLabel* pnlImagem;
  QWidget* pnlLancamento;
  TMaskEdit* kitdbedtNumLanc;
  TKitSpinEdit* spinDia;
  TComboEdit* kitdbedtLPadrao;
  TComboEdit* kitdbedtDebt;
  TMaskEdit* medtAcessoDeb;
  TComboEdit* kitcmbedtAuxDeb;
  QToolButton* sbtDebito;
  QLabel* lblContaDeb;
  QLabel* lblDebito;
  QWidget* pnlReduzidoDeb;
  TComboEdit* kitdbedtCred;
  TMaskEdit* medtAcessoCred;
  TComboEdit* kitcmbedtAuxCred;
  QToolButton* sbtCredito;
  QLabel* lblContaCred;
  QLabel* lblCredito;
  QWidget* pnlReduzidoCred;
  TComboEdit* kitdbedtHist;
  QLabel* lblDescHist;
  QPlainTextEdit* dbmemoComp;
  TCurrencyEdit* curEdtValor;
  QLabel* lblValCalc;
  QLabel* lblTotDeb;
  QLabel* lblTotCred;
  QPushButton* bbtnOk;
  QPushButton* bbtnCancela;

  // ---- state ----
  QString LancamentoAtual;              // the number of the entry being typed
  std::optional<TLancamento> Anterior;  // the entry as on disk, for a changed one
  // The twelve values of the entry last posted, by help keyword 1..12 (index 0..11).
  static std::array<QString, 12> UltimosValores;
  // False when the form could not start (it closes itself).
  bool Iniciado() const { return iniciado_; }

  // ---- handlers (each a user's step; the leaving ones answer false to keep the focus) ----
  bool CmFormSetupCad();
  bool cmbedtNumDocExit();
  void medtSomaDocsExit();
  void gpbCodPriRedClick(int item);
  int ModoCodigo() const;
  bool kitdbedtNumLancExit();
  void spinDiaExit();
  bool kitdbedtLPadraoExit();
  // Leaving a full-code edit (debito: the debit side).
  bool ValidaConta(bool debito);
  // The third access digit typed; leaving the auxiliary edit.
  void medtAcessoChange(bool debito);
  bool kitcmbedtAuxExit(bool debito);
  bool kitdbedtHistExit();
  void ConfiguraComplemento();
  void curEdtValorChange();
  bool ValidaLancamento();
  void bbtnOkClick();
  // The closing questions; true when the form may close.
  bool FormCloseQuery();

  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Totais {
    bool existe = false;
    double informado = 0, calculado = 0, debito = 0, credito = 0;
    QString partida;
  };
  struct Lado {  // the edits of one side
    TComboEdit* codigo;
    TMaskEdit* acesso;
    TComboEdit* auxiliar;
    QWidget* reduzido;  // holds acesso and auxiliar
    QLabel* nome;
    QLabel* rotulo;
  };

  // layout
  void CriaControles();
  QWidget* CriaCabecalho();
  QWidget* CriaAreaLancamento();
  QWidget* CriaTotais();
  void LigaEventos();
  void LigaEventosContas();
  void LigaTeclas();
  // document and entry
  void CarregaDocumento(const QString& doc);
  Totais LeTotais(const QString& doc);
  void MostraTotais(const Totais& t);
  void MostraPartida(const QString& partida);
  bool DocumentoDobrado() const;
  void HabilitaLancPadrao();
  void HabilitaArea(bool habilita);
  void CarregaLancamento(const TLancamento& l);
  void IniciaNovoLancamento();
  // accounts
  Lado LadoDe(bool debito) const;
  QString CodigoDigitado(bool debito) const;
  bool ProcuraConta(const QString& codigo);
  // The code of the account with this reduced code; empty when none.
  QString ProcuraReduzido(const QString& acesso, const QString& auxiliar);
  // Shows the name of the side's account and copies its reduced code; false when the code
  // is no account of the chart.
  bool MostraConta(bool debito);
  void LimpaConta(bool debito, bool reduzido);
  void CadastraConta(bool debito, const QString& codigo, const QString& acesso,
                     const QString& auxiliar);
  // Runs the reduced-code dialog; answers the edit that takes the focus.
  QWidget* RespostaCodigoReduzido(bool debito);
  void HabilitaCodigosReduzidos();
  void PesquisaConta(bool debito, bool reduzido);
  void ContaDigitada(bool debito);
  void ConsultaMovimento(bool debito);
  void ConfiguraPartida();
  // history and complement
  bool ProcuraHistorico(const QString& codigo);
  bool HistoricoExiste(const QString& codigo);
  void LimitaComplemento();
  void CadastraHistorico(const QString& codigo);
  void PesquisaHistorico();
  void PesquisaLancPadrao();
  bool PreencheLadoPadrao(bool debito, const QString& conta, bool reduzido);
  // save
  TLancamento LancamentoDigitado() const;
  bool ValidaLadoConta(bool debito, const QString& codigo);
  bool VerificaDLPA(const TLancamento& l);
  void DepoisDeGravar(const TLancamento& l, const QString& lanc, bool rateioDeb,
                      bool rateioCred);
  void LembraUltimosValores(const TLancamento& l);
  void AvisaTotaisAlterados(const Totais& antes);
  // Leaving a document whose totals disagree (debit and credit, or the typed total): true
  // when the user goes on.
  bool ConfirmaSaidaDocumento(const QString& doc);
  void RepeteValor(QWidget* campo, bool avanca);
  // A field that filled moves on by itself (to the next field, or to w); the typist's Enter
  // after it is that field's.
  void Avanca();
  void AvancaPara(QWidget* w);
  QWidget* DepoisDoDia() const;
  // Puts the focus on w, unless the user is leaving a field by an Alt+letter for another one:
  // the caption's field keeps it (a refusal that keeps the field being left still does).
  // False when it left the focus where it was.
  bool Foca(QWidget* w);
  bool AtalhoEmCurso(QWidget* w) const;
  bool Focado(QWidget* w) const;
  // The user clicked "&Cancela": the field being left is not checked. Reached by Tab or
  // Enter (the next control while the entry area is closed), the field is checked.
  bool IndoCancelar() const;
  // The user is choosing how accounts are typed (full code, reduced code, standard entry):
  // the field being left is not checked, the entry goes on in the chosen kind.
  bool TrocandoModoCodigo() const;
  // The focus is on an item of the partida choice.
  bool NaPartida() const;
  bool PartidaEmAberto() const;
  bool TeclaDeConta(QWidget* w, QKeyEvent* k);

  TMesLancamentos& mes_;  // borrowed, owned by the browse
  std::unique_ptr<TContextoPlano> plano_;
  std::unique_ptr<TZrTable> tabPlano;  // CGPC of the month's company and year
  std::unique_ptr<TZrTable> tabCGLP;   // the standard entries, when the company has a group
  QString documento_;    // the document open; empty: none
  QString ladoVazio_;    // "D" / "C": the side the last entry of a double document left empty
  QString tipoGrupoLP_;  // "N" / "R"
  QString lancPadrao_ = QStringLiteral("00000");
  int regraComplemento_ = 0;
  int maxComplemento_ = 199;
  bool mudando_ = false;  // the form writes control texts: change handlers stay quiet
  bool digitando_ = false;
  bool iniciado_ = false;
  bool preparado_ = false;
  bool fechando_ = false;
  bool saindoSemVerificar_ = false;  // a search or dialog runs: leaving checks stay quiet
  // A partida item being left, and how, while the handler of leaving it runs.
  QWidget* saindoItem_ = nullptr;
  Qt::FocusReason razaoSaidaItem_ = Qt::OtherFocusReason;
  std::unique_ptr<platform::ui::KeyHookScope> teclas_;  // the form's keys before Enter-as-Tab
};
