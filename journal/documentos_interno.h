// Internal to the document posting library (journal/documentos*.cpp): shared by its files only.
#pragma once

#include <QString>
#include <QVariant>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TDataSet;
class TDesfazer;
namespace dbe {
class TSyncScope;
class TTable;
}

namespace documentos_interno {

// The standard histories a company uses, looked up by code (each code read once).
class THistoricos {
 public:
  explicit THistoricos(const QString& empresa);
  ~THistoricos();
  THistoricos(const THistoricos&) = delete;
  THistoricos& operator=(const THistoricos&) = delete;

  // The movement text of an entry: the history's name, a blank and the complement, cut to
  // 200 and without trailing blanks; the complement alone when there is no such history.
  QString Texto(const QString& codigo, const QString& complemento);

 private:
  struct TDados;
  std::unique_ptr<TDados> d_;
};

// What the posting reads of one entry, read once for the sums and the movement rows.
struct TLancamentoMes {
  QString lanc, doc, deb, cred, codhist, hist;  // trailing blanks removed
  QVariant data;                                // QDate, or null
  QVariant valor;                               // rounded to cents, or null
  qint64 centavos = 0;                          // the value in cents, 0 when null
};

// The current entry of cgla.
TLancamentoMes LancamentoAtual(const TDataSet& cgla);

// The live entries of a document, in entry order, reached through the tag CGLAB (selected
// when another tag is active; no range may be set). The cursor is left after them.
std::vector<TLancamentoMes> LancamentosDocumento(dbe::TTable& cgla, const QString& documento);

// Appends the debit ("1") and credit ("2") movement rows of an entry to cgmm, by position in
// the movement file's field order.
void GravaMovimentoLancamento(const TLancamentoMes& lancamento, dbe::TTable& cgmm,
                              THistoricos& historicos);

// Deletes the movement rows of the document's entries and, with historicos, writes them anew
// (cgmm open, its tag chosen here). Registers its undo in desfazer before it writes.
void RefazMovimentoDocumento(const std::vector<TLancamentoMes>& lancamentos, dbe::TTable& cgmm,
                             THistoricos* historicos, TDesfazer& desfazer);

// Selects the tag unless it is the active one already (selecting moves to the first record).
void UsaTag(dbe::TTable& tabela, const char* tag);

// The month as two digits; EDocumentoMes for anything but 1..12.
QString MesDoisDigitos(const QString& mes);

// The message of a failed operation, after the undo: names the reason, and when undoing
// failed too marks the month for reprocessing. Raises EDocumentoMes.
[[noreturn]] void Falha(const QString& oQue, const QString& motivo, bool desfeito,
                        const QString& falhaDesfazer, const QString& empresa, const QString& ano,
                        const QString& mes);

// Runs a write and, when it returns, ends the sync scope and confirms the undo: nothing.
// When any of it raises, the reason (MotivoFalhaEscrita), with the undo left to run.
std::optional<QString> GravaOuMotivo(dbe::TSyncScope& escopo, TDesfazer& desfazer,
                      const std::function<void()>& grava);

}  // namespace documentos_interno
