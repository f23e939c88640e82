// Posting whole documents of a month outside the entry form: the text import posts and
// unposts imported documents, the asset postings and reprocessing rebuild movement, the
// closing and the import take entry numbers, and the book reports check for unbalanced
// documents before printing.
//
// The files are those of the journal (see journal/tabelas.h for their layout): entries
// CGLAmm, document totals CGLSmm, movement CGMMmm and balances CGSC of a company's year.
// Amounts are summed in cents. Balance rows are changed under their record locks from the
// value on disk, each change carried to every superior account.
//
// A document is reached through the entry tag CGLAB (DOC, LANC) and its movement rows
// through CGMMD (LANC, DC) by the numbers of its entries, so the work on one document costs
// what the document holds, whatever the size of the month.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

struct TDigitosGrau;
class TZrTable;
namespace dbe {
class TTable;
}

// A document post that failed; what() is the Portuguese message. MesMarcado: undoing failed
// as well and the month was marked for reprocessing (core/situacaomes.h).
class EDocumentoMes : public std::runtime_error {
 public:
  EDocumentoMes(const QString& mensagem, bool mesMarcado);
  QString Mensagem() const;
  bool MesMarcado() const { return mesMarcado_; }

 private:
  bool mesMarcado_;
};

// Modes of AtualizaDocumentoMes.
enum TModoDocumento : int {
  mdPosta = 1,           // totals row, movement and balances of the document's entries
  mdEstorna = 2,         // takes them back (the entries stay)
  mdEstornaEExclui = 3,  // takes them back and deletes the entries
};

// Posts (1) or unposts (2, 3) a whole document of the month (one or two digits). Posting adds
// to what the balance rows hold: callers unpost a document before posting it again.
// Unposting takes the sums off the rows of the accounts that have one (and their superiors)
// and leaves rows at zero in place. The totals row gets PARTIDA "S" when every entry of the
// document has both sides, "D" otherwise.
//
// False when the month has no entry file (nothing done); any other mode does nothing and
// answers true. The whole is one durable operation, whole or undone: a failure undoes what
// was done and raises EDocumentoMes. Shows the wait window while it works when a window
// system is up.
bool AtualizaDocumentoMes(const QString& documento, const QString& empresa, const QString& ano,
                          const QString& mes, const TDigitosGrau& digitos, int modo);

// The month's files held open for posting many documents in a row (an import, the asset
// postings, a closing, inside a batch scope): what AtualizaDocumentoMes does for each document,
// without opening and checking the files again each time. Raises EDocumentoMes when the month
// has no entry file.
//
// lancamentos: the month's CGLA when the caller already holds it open in this thread (a batch
// appending the entries it then posts), so that one handle works on the file; borrowed, it must
// outlive this object, and be in browse with no range when Atualiza is called. Atualiza leaves
// it on the tag and record it was on, after a failure too. std::invalid_argument when it is
// not the month's entry file, open.
//
// saldos: the year's CGSC when the caller holds it open for a batch over several months, so
// that the balances are opened (and, in a batch scope, held and committed) once for the batch,
// not once a month; borrowed as lancamentos is, its tag and cursor then the posting's.
// std::invalid_argument when it is not the year's balance file, open.
class TDocumentosMes {
 public:
  TDocumentosMes(const QString& empresa, const QString& ano, const QString& mes,
                 const TDigitosGrau& digitos, dbe::TTable* lancamentos = nullptr,
                 TZrTable* saldos = nullptr);
  ~TDocumentosMes();
  TDocumentosMes(const TDocumentosMes&) = delete;
  TDocumentosMes& operator=(const TDocumentosMes&) = delete;

  // Posts or unposts one document of the month, whole or undone (EDocumentoMes); a mode other
  // than 1 to 3 does nothing.
  void Atualiza(const QString& documento, int modo);

 private:
  struct TDados;
  std::unique_ptr<TDados> d_;
};

// Test hook: called with the step before it runs (posting: 1 totals, 2 movement, 3 each
// balance row; unposting: 11 totals, 12 movement, 13 each balance row, 14 the entries
// deleted); a test throws from it to inject a failure. Null in the program.
extern std::function<void(int passo)> DocumentoMesAntesDoPasso;

// Rebuilds the movement rows of a document from its entries (the rows of the document's
// entries are replaced, the other documents' rows stay), or, when documento is empty, the
// whole month's movement file, emptied and refilled (the file must not be in use elsewhere).
// The history text is the name of the history in the table the company uses (its own or its
// head office's CGHP, or the general one, by GECE.TIPO_HIST), a blank and the complement,
// trailing blanks removed, 200 characters at most; an entry whose history is missing keeps
// its complement alone. Whole or undone; raises EDocumentoMes.
void GeraMovimentoDocumento(const QString& empresa, const QString& ano, const QString& mes,
                            const QString& documento);

// The company whose own standard histories CGHP a company's entries use: itself when its
// TIPO_HIST is "1", its head office when it is "2" and the head office keeps its own; empty for
// the general histories of the data directory.
QString EmpresaDosHistoricos(const QString& empresa);

// The proposed number of the next entry of the month in the year folder pasta: the highest
// entry number plus one, "00001" for a month without entries. Raises EDocumentoMes when the
// entries cannot be read, the highest number is not a five-digit number or it is 99999.
QString ProximoLancamento(const QString& pasta, const QString& mes);

// Why a write of the books failed, as the user reads it: a record or file another station
// holds, a disk that refused the write, a value too large for its field. The engines' own
// words (English, file paths) go to the error log, never into the text; the program's own
// messages pass as they are. Every writer that undoes a failed operation names the reason
// through it.
QString MotivoFalhaEscrita(const std::exception& e);

// Set by the difference report's close: whether the user chose to go on.
extern bool ContinuarComDiferencas;

// Looks for documents whose debit and credit totals differ (in cents) in the months from
// (mesInicial, anoInicial) to (mesFinal, anoFinal); lists them in the report window
// TfrmIntegracaoLog, shows it modally and answers whether to go on. True when nothing was
// found or the user chose to go on. Months without a totals file are skipped. pergunta: the
// window's closing question when it is not the report's (No preselected). pendentes: the
// documents whose entries balance but fall short of (or pass) their typed total are listed
// too, as the document browse's "Pendentes" shows them (a closing must not pass them by).
bool VerificaDiferencasDocumentos(int mesInicial, int anoInicial, int mesFinal,
                                  const QString& empresa, int anoFinal,
                                  const QString& pergunta = QString(), bool pendentes = false);
// Adds a line to the differences report (creating the window and its heading first). A
// period line ("Per...") already in the report is not added again.
void RegistraDiferenca(const QString& linha);

