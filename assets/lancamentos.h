// The fixed assets reach the books through two reserved documents of the month's journal:
// 99989 holds one entry per depreciation row of the month (CGAS, FLAG "1") and 99988 one entry
// per write-off line of the month (CGAL). A month's asset documents are, in turn:
//
//   generated   entries in CGLAmm (GeraLancamentosAtivo)
//   posted      their totals, movement and balances applied (AtualizaDocumento, mode 1)
//   taken out   entries deleted with their effects (DesatualizaDocumento, mode 3)
//
// The postings form always takes a month's documents out before it generates them again, so
// generating twice never doubles the entries. Posting and taking out go through the journal's
// document rules (journal/documentos.h): each document of a month is posted whole or undone, and
// when undoing fails as well the month is marked for reprocessing. The generation of one
// document of one month is whole or undone as well: a stop (an account missing from the
// chart, a write-off line without its write-off, a file error) deletes the entries of that
// document and month written so far, and no further month or document is generated.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

struct TDigitosGrau;
namespace dbe {
class TTable;
}

// A list of months whose asset document must be posted again: two-digit months "01".."12",
// sorted, each once (kept with AdicionaMesLista, assets/tabelas.h).
using TListaMeses = QStringList;

// What the postings show while they run; any member may be empty. Called on the calling
// thread, which the routines keep alive by letting it handle its messages now and then.
struct TProgressoLancamentos {
  std::function<void(const QString&)> Processo;  // the step
  std::function<void(const QString&)> Mes;       // the month's name
  std::function<void(int posicao, int maximo)> Barra;
};

inline constexpr char DocAtivoDepreciacao[] = "99989";
inline constexpr char DocAtivoBaixas[] = "99988";

// Adds the month (1..12) to the list; when it was not listed yet, the step shows
// "Processando mês " and the two digits. Answers true.
bool RegistraMesDocumento(const QString& documento, const TProgressoLancamentos& progresso,
                          TListaMeses& meses, int mes);

// Posts (1), takes out (2) or takes out and deletes (3) the document of the month (1..12) of
// the company's year, creating the month's missing entry, totals and movement files first.
// Whole or undone; false on failure, with the reason in erro (may be null).
bool ProcessaDocumentoMes(const QString& documento, const QString& empresa, const QString& ano,
                          const TProgressoLancamentos& progresso, int modo,
                          const TDigitosGrau& digitos, int mes, QString* erro = nullptr);

// Posts the document for each listed month in order; after a failure the later months are
// only shown. Answers whether every month was posted (erro: the first failure).
bool AtualizaDocumento(const QString& documento, const QString& empresa, const QString& ano,
                       const TProgressoLancamentos& progresso, const TListaMeses& meses,
                       const TDigitosGrau& digitos, QString* erro = nullptr);

// Takes the document of one month out and deletes its entries, unless the month is listed
// already; the month joins the list when that succeeds.
bool DesatualizaDocumento(const QString& documento, const QString& empresa, const QString& ano,
                          const TProgressoLancamentos& progresso, TListaMeses& meses,
                          const TDigitosGrau& digitos, int mes, QString* erro = nullptr);

// How a generation ended.
struct TResultadoGeracao {
  enum TParada {
    Nenhuma,      // every listed month was generated
    ContaFaltando,  // an account missing from the chart (Titulo "Atenção", Mensagem)
    BaixaFaltando,  // a write-off line without its write-off ("Importante !")
    Erro,           // a file error (Mensagem names it)
  };
  TParada Parada = Nenhuma;
  QString Titulo, Mensagem;
  // The documents whose month was generated whole (the rest of the lists was not generated,
  // or was undone).
  TListaMeses Gerados99989, Gerados99988;
  int Lancamentos = 0;  // entries written and kept

  bool Interrompida() const { return Parada != Nenhuma; }
};

// Writes the entries of document 99989 for the months of meses99989 and of 99988 for the
// months of meses99988 into the months' entry files of the year of cgas. The old entries
// must be gone already. The tables are borrowed and open (cgac CGAC, cgas CGAS, cgal CGAL,
// cgab CGAB, cgpc CGPC of the company's year); cgas and cgal are left on CGASA and CGALA
// without a range. Entry numbers go on from the month's highest (ProximoLancamento), a number
// another station took meanwhile moving on. Runs in the engine's batch scope and lets the
// window process its messages now and then. Raises nothing for a stop: see the result.
TResultadoGeracao GeraLancamentosAtivo(dbe::TTable& cgac, dbe::TTable& cgas, dbe::TTable& cgal,
                                       const TProgressoLancamentos& progresso,
                                       const TListaMeses& meses99988,
                                       const TListaMeses& meses99989, dbe::TTable& cgab,
                                       dbe::TTable& cgpc, const QString& empresa,
                                       const QString& ano);

// What the user is told of the months left for reprocessing by LancamentosAtivo.
QString AvisoReprocessarAtivo(const TListaMeses& meses);

// "Janeiro".."Dezembro" ("Março" with its cedilla); empty outside 1..12.
QString NomeMesAtivo(int mes);

// The history text of a write-off line by its kind (SEQLANC).
QString HistoricoBaixa(const QString& seqLanc);

// Test hook: called with 1 and the entry number before each entry is written, and with -1
// before one is deleted again; a test throws from it to inject a failure. Null in the program.
extern std::function<void(int passo, const QString& lanc)> LancamentosAtivoAntesDoPasso;

// ---- the actions of the monthly postings form ----

// The open asset tables of the company's year (borrowed; CGAB as the form holds it).
struct TTabelasAtivo {
  dbe::TTable* cgac = nullptr;
  dbe::TTable* cgas = nullptr;
  dbe::TTable* cgal = nullptr;
  dbe::TTable* cgab = nullptr;
  dbe::TTable* cgpc = nullptr;
};

struct TResultadoLancamentoAtivo {
  bool Vazio = true;             // no month was taken out: nothing done, nothing to say
  TListaMeses Meses99988, Meses99989;  // the months taken out
  TResultadoGeracao Geracao;     // "&Lançar" only
  bool Postado = false;          // the generated documents were posted
  // With the update option off: the months generated, marked for reprocessing (their
  // entries are not in their totals, movement and balances yet) for the user to be told.
  TListaMeses Reprocessar;
  QString Falha;                 // a take-out or post that failed, for the user
  bool Ok() const { return !Geracao.Interrompida() && Falha.isEmpty(); }
};

// The words a run of LancamentosAtivo leaves in the record of operations under way while it
// runs: "ATIVO LANCAMENTOS LANCAR|EXCLUIR ATUALIZA|SEMATUALIZAR mm,mm,...".
QString PalavrasLancamentosAtivo(bool gera, bool posta, const std::vector<int>& meses);

// "&Lançar" (gera) or "&Excluir" for the months given (1..12, in order): each open month's
// documents 99988 and 99989 are taken out with their entries; a closed month is passed over
// after encerrado(mes) was told (may be null). A document is taken out with its amounts only
// when it was posted; unposted entries are deleted alone. "&Lançar" then generates both
// documents of the months taken out and, with posta (the entry-update option "0"), posts what
// was generated whole; without posta the generated months are marked for reprocessing. A
// generation that stopped leaves its month and document without entries (never a part of
// them) and the rest unposted nothing. The run is one batch scope.
TResultadoLancamentoAtivo LancamentosAtivo(const QString& empresa, const QString& ano,
                                           const TDigitosGrau& digitos, const TTabelasAtivo& t,
                                           const std::vector<int>& meses, bool gera, bool posta,
                                           const TProgressoLancamentos& progresso,
                                           const std::function<void(int mes)>& encerrado);
