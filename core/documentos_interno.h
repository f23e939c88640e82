// Internal to the document posting library (core/documentos*.cpp): shared by its files only.
#pragma once

#include <QString>
#include <exception>
#include <memory>

class TDataSet;
class TDesfazer;
namespace dbe {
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

// Appends the debit ("1") and credit ("2") movement rows of the current entry of cgla to
// cgmm, by position in the movement file's field order.
void GravaMovimentoLancamento(const TDataSet& cgla, dbe::TTable& cgmm, THistoricos& historicos);

// Deletes the movement rows of the document's entries and, with historicos, writes them anew
// (cgla and cgmm open, their tags chosen here). Registers its undo in desfazer before it
// writes. Answers the number of entries.
int RefazMovimentoDocumento(dbe::TTable& cgla, dbe::TTable& cgmm, const QString& documento,
                            THistoricos* historicos, TDesfazer& desfazer);

// The month as two digits; EDocumentoMes for anything but 1..12.
QString MesDoisDigitos(const QString& mes);

// The reason of a failure in Portuguese (the engine's errors named by what they mean).
QString MotivoFalha(const std::exception& e);

// The message of a failed operation, after the undo: names the reason, and when undoing
// failed too marks the month for reprocessing. Raises EDocumentoMes.
[[noreturn]] void Falha(const QString& oQue, const QString& motivo, bool desfeito,
                        const QString& falhaDesfazer, const QString& empresa, const QString& ano,
                        const QString& mes);

}  // namespace documentos_interno
