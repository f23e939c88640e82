// Posting whole documents of a month outside the entry form: the text import posts and
// unposts imported documents, the asset postings and reprocessing rebuild movement, the
// closing and the import take entry numbers, and the book reports check for unbalanced
// documents before printing.
//
// The files are those of the journal (see journal/tabelas.h for their layout): entries
// CGLAmm, document totals CGLSmm, movement CGMMmm and balances CGSC of a company's year.
// Amounts are summed in cents. Balance rows are changed under their record locks from the
// value on disk, each change carried to every superior account.
#pragma once

#include <QString>
#include <stdexcept>

struct TDigitosGrau;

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
// to what the balance rows hold: callers unpost a document before posting it again. False
// when the month has no entry file; any other mode does nothing and answers true. The whole
// is one durable operation, whole or undone: a failure undoes what was done and raises
// EDocumentoMes. Shows the wait window while it works when a window system is up.
bool AtualizaDocumentoMes(const QString& documento, const QString& empresa, const QString& ano,
                          const QString& mes, const TDigitosGrau& digitos, int modo);

// Rebuilds the movement rows of a document from its entries, or the whole month's movement
// file when documento is empty. The history text is the name of the history in the table the
// company uses, a blank and the complement; an entry whose history is missing keeps its
// complement alone.
void GeraMovimentoDocumento(const QString& empresa, const QString& ano, const QString& mes,
                            const QString& documento);

// The proposed number of the next entry of the month in the year folder pasta: the highest
// entry number plus one, "00001" for a month without entries. Raises EDocumentoMes when the
// entries cannot be read or hold a number that is not one.
QString ProximoLancamento(const QString& pasta, const QString& mes);

// Looks for documents whose debit and credit totals differ in the months from (mesInicial,
// anoInicial) to (mesFinal, anoFinal); lists them in the report window and asks whether to go
// on. True when nothing was found or the user chose to go on.
bool VerificaDiferencasDocumentos(int mesInicial, int anoInicial, int mesFinal,
                                  const QString& empresa, int anoFinal);
// Adds a line to the differences report (creating the window and its heading first).
void RegistraDiferenca(const QString& linha);
