// The text import of journal entries: a file of another system, cut by an import layout
// (layouts_importacao.h), written as the entries of one document of one month and posted
// through the core's document posting (journal/documentos.h).
//
// All or nothing: the whole file is read and checked first (accounts, histories, values,
// dates, entry and document numbers, totals); every bad line is listed with its number and
// reason, and nothing is written, posted or cancelled while any line is bad. Writing runs in
// one batch scope: an existing document of the same number is taken back and restored when
// anything fails, so the month is either as before or holds the posted import.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "govfiles/importa_linha.h"
#include "govfiles/layouts_importacao.h"

// Registers the menu commands of the data interchange (imports, layouts, export).
void RegistraComandosIntercambio();

struct TParametrosImportacao {
  QString empresa, ano;
  int mes = 0;
  QString arquivo;
  TLayoutImportacao layout;
  QString lancInicial;   // five digits: the number of the first entry
  bool atualiza = true;  // layout.ini LANCAMENTOS/Atualizacao "0": post the document
};

// One entry read from a line, ready to write (LANC given when written).
struct TEntradaImportada {
  int linha = 0;  // line number in the file, from 1
  QString DEB, DEB_ACE, DEB_AUX, CRED, CRE_ACE, CRE_AUX, CODHIST, HIST;
  QDate DATA;
  qint64 centavos = 0;
};

struct TLeituraImportacao {
  std::vector<TEntradaImportada> entradas;
  QStringList problemas;  // one per bad line ("Linha n: ...") and per fault of the whole file
  // The same faults by kind, as the listing groups them: each code the chart or the standard
  // histories lack once (no line number, so that a code missing on many lines is one line),
  // every other fault, and whether the totals differ.
  QStringList naoEncontrados, erros;
  bool totaisDiferentes = false;
  qint64 debitos = 0, creditos = 0;  // cents
  int linhaDataInvalida = 0;         // the first line whose date is missing, bad or elsewhere
  bool layoutIncompativel = false;   // no line gave a single field of the layout
  bool cancelada = false;            // the user closed the day question: nothing to import
  bool Valida() const { return problemas.isEmpty() && !cancelada; }
  void Erro(const QString& texto);
  void NaoEncontrado(const QString& rotulo, const QString& texto);
  void TotaisDiferentes();
};

// The listing of a refused run, line by line: the codes not found under their heading, the
// other faults under theirs, the totals' line last.
QStringList ListagemImportacao(const TLeituraImportacao& r);

// Asked once per run when the layout has no date field: the day of the chosen month
// (1..31; a day the month lacks is refused as a fault of the file), or nothing when the user
// gave up: the reading stops, cancelled.
using TPerguntaDia = std::function<std::optional<int>()>;

// What the progress panel shows of the line being checked: each account side as its code,
// "  -  " and its name, or the code and why it is unknown; empty for an empty side.
struct TPainelImportacao {
  int linha = 0;
  QString data, debito, credito, historico, valor;
};
using TPainelLinha = std::function<void(const TPainelImportacao&)>;

// Reads and checks the whole file. Nothing is written.
TLeituraImportacao LeArquivoImportacao(const TParametrosImportacao& p,
                                       const TPerguntaDia& perguntaDia,
                                       const TPainelLinha& painel = {});

// What to do with entries already in the month under the layout's document number.
enum class TDocumentoExistente {
  Substitui,  // the old entries are replaced by the import
  Mantem,     // the old entries stay and the import joins them
};

// Whether the month's entry file holds entries of the document.
bool DocumentoNoMes(const QString& empresa, const QString& ano, int mes, const QString& doc);

// The proposed first entry number of the month ("00001" for a month without entries file).
QString PrimeiroLancamentoProposto(const QString& empresa, const QString& ano, int mes);

// Progress of the writing: entries written so far out of the total.
using TProgressoImportacao = std::function<void(int feitos, int total)>;

// Writes (and, with p.atualiza, posts) a checked reading in one batch scope; answers the
// entry numbers written. Whole or undone: a failure removes what was written, restores a
// document that was there before and raises (EDocumentoMes or the engine's error).
QStringList GravaImportacao(const TParametrosImportacao& p, const TLeituraImportacao& leitura,
                            TDocumentoExistente existente,
                            const TProgressoImportacao& progresso = {});
