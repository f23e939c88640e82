// The entries listing of one month of the journal, document by document
// (TfrmLancamentosContabeisRelOpc, "Listagem de Lançamentos", and its layout
// TfrmLancamentosContabeisRel): each document of a range with its entries and its totals, or
// only the entries whose standard history is tied to a DLPA history.
//
// The documents are those of the month's entries (CGLAmm), so a document whose totals row in
// CGLSmm is missing or stale (the month waits for its reprocessing) is listed all the same;
// its debit, credit and calculated totals are summed in cents from the entries listed.
#pragma once

#include <QDialog>
#include <QString>
#include <QtGlobal>
#include <map>
#include <memory>
#include <vector>

#include "journal/mescontabil.h"

class QCheckBox;
class QPushButton;
class TMaskEdit;
class TReport;
class TfrmLancamentosContabeisCon;

// What the listing takes from the journal browse.
struct TOrigemListagemLanc {
  TContextoMes Mes;     // company, name, year, month, history mode
  QString Pasta;        // the year folder of CGLAmm and CGLSmm
  QString TextoMes;     // the browse's month item, "03 - Março"
  QString TextoAno;     // the browse's year item
  QString CampoOrdem;   // the field the grid was sorted by; empty: document and entry
  struct THistorico {
    QString nome, dlpa;  // CGHP.NOME and HISTDLPA
  };
  std::map<QString, THistorico> Historicos;  // the histories the browse shows, by CODHIST
};

// The browse's month: its history table read into the map, its sort order, its texts.
TOrigemListagemLanc OrigemDoBrowse(TfrmLancamentosContabeisCon& browse);
// The same from an open month (the tests and any other caller).
TOrigemListagemLanc OrigemDoMes(TMesLancamentos& mes, const QString& indiceLanc,
                                const QString& textoMes, const QString& textoAno);

struct TOpcoesListagemLanc {
  QString DocIni = QStringLiteral("00001"), DocFim = QStringLiteral("99999");
  bool CodigoReduzido = false;  // "Có&digo reduzido da conta"
  bool SomenteDLPA = false;     // "&Somente lançamentos com Históricos de DLPA"
  bool SaltaPagina = false;     // "S&alta página por documento"
};

struct TLancListagem {
  QString LANC, DEB, DEB_ACE, DEB_AUX, CRED, CRE_ACE, CRE_AUX, CODHIST, HIST;
  QDate DATA;
  qint64 VALOR = 0;  // cents
  QString CodigoDLPA, DescricaoDLPA;  // the DLPA history (DLPA option)
};

struct TDocListagem {
  QString CODIGO;
  qint64 SOMAVALINF = 0, SOMAVALCAL = 0, SOMAVALDEB = 0, SOMAVALCRE = 0;  // cents
  QString PARTIDA;  // stored; else "S" when every entry has both sides, "D" otherwise
  std::vector<TLancListagem> Lancamentos;
};

struct TDadosListagemLanc {
  TOpcoesListagemLanc Opcoes;
  QString Titulo;  // "LISTAGEM DE LANCAMENTOS  -  REF.:  MARÇO/2025"
  QString lblEmp, lblCNPJ_IE;
  std::map<QString, QString> NomesHistoricos;
  std::vector<TDocListagem> Documentos;  // only those with an entry to list
};

// "LISTAGEM DE LANCAMENTOS  -  REF.:  " + the month item from its sixth character with the
// letters a-z upper-cased (accented letters keep their case) + "/" + the year item.
QString TituloListagemLanc(const QString& textoMes, const QString& textoAno);
// The history column: CODHIST, "-" and the history's name when known, one blank, HIST.
QString HistoricoListagemLanc(const TDadosListagemLanc& d, const TLancListagem& l);
// An account column: the stored code, or ACE + "." + AUX with the reduced-code option.
QString ContaListagemLanc(const TLancListagem& l, bool credito, bool reduzido);

// Reads the documents of the range from the month's entries (query parameters :D1 and :D2),
// in the grid's order within each document. Raises when the entry file cannot be read.
TDadosListagemLanc LeListagemLancamentos(const TOrigemListagemLanc& o,
                                         const TOpcoesListagemLanc& opcoes);

// The layout made for one OK.
class TfrmLancamentosContabeisRel {
 public:
  explicit TfrmLancamentosContabeisRel(TDadosListagemLanc dados);
  ~TfrmLancamentosContabeisRel();
  TReport& Relatorio();

 private:
  struct TEstado;
  std::unique_ptr<TEstado> e_;
};

class TfrmLancamentosContabeisRelOpc : public QDialog {
 public:
  // origem is copied; the dialog stays valid when the browse opens another month.
  explicit TfrmLancamentosContabeisRelOpc(TOrigemListagemLanc origem, QWidget* parent = nullptr);
  ~TfrmLancamentosContabeisRelOpc() override;

  TMaskEdit* docIni;
  TMaskEdit* docFim;
  QCheckBox* ckbCodRed;
  QCheckBox* ckbDLPA;
  QCheckBox* ckbSaltaPag;
  QPushButton* bbtnOK;
  QPushButton* bbtnCancela;

  TOpcoesListagemLanc Opcoes() const;
  void docExit(TMaskEdit* campo);
  void consultaDoc(TMaskEdit* campo);
  // Builds, previews and frees one listing; the dialog stays open.
  void bbtnOKClick();

 private:
  TOrigemListagemLanc origem_;
};

// The browse's "&Relatório...": the dialog, modally.
void MostraListagemLancamentos(TfrmLancamentosContabeisCon& browse);
