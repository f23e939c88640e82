// The record writer shared by the SPED ECD and FCONT files, and the generation context that
// the record writers of both files receive.
//
// Line form (every record of both files):
//   "|" TYPE "|" field1 "|" field2 "|" ... "|" CR LF
// A field never holds "|", CR or LF: the writer removes them from every field. Amounts are
// absolute values "0,00" (at least one integer digit, two decimals, decimal comma, no
// thousands separator, no sign) formatted here from cents; the process locale is never
// touched. Dates are ddmmyyyy. Bytes are Windows-1252, as the tables deliver them.
//
// File life:
//   Abre       the body goes to a temporary file beside the chosen one ("~" + name + ".tmp")
//   Linha      writes and counts one line per call (per-type counts for the 9900 block)
//   Conclui    copies the body into a second temporary file (TTreeSaveFile), putting the file's
//              line total into the fields marked by DefineCampoTotalLinhas, and renames it
//              over the chosen name; the chosen file changes only here
//   Abandona / destructor without Conclui: both temporary files are removed, the chosen file
//              is left as it was (a failure never leaves a partial file under that name)
// A write failure raises EGeracaoSped; the writer is then abandoned.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/contas.h"
#include "govfiles/gov_interno.h"

// A generation fails: the message is the user's (Portuguese); the driver shows it and leaves
// no file under the chosen name.
class EGeracaoSped : public std::runtime_error {
 public:
  explicit EGeracaoSped(const QString& mensagem);
  QString Mensagem() const;
};

namespace sped {

// ---- field formatting (pure) ----

// Absolute amount "0,00" from cents.
QString Valor(qint64 centavos);
// Absolute amount "0,00" from a table amount (rounded to cents first).
QString Valor(double valor);
// ddmmyyyy; empty for an invalid date.
QString Data(const QDate& data);
// "01" + mm + yyyy and last day + mm + yyyy of a month (leap years counted).
QString DataInicioMes(int mes, int ano);
QString DataFimMes(int mes, int ano);
// The text without "|", CR and LF (the writer applies it to every field).
inline QString LimpaTexto(const QString& texto) {
  return gov::LimpaTexto(texto, gov::lmBarra | gov::lmQuebras);
}
// The text without any character below code 14 (tab, line breaks and the other controls).
QString TiraControles(const QString& texto);
// Only "0".."9".
QString SoDigitosSped(const QString& texto);
// Debit/credit indicator of a signed balance by the account's group kind: kinds "1", "4",
// "5": "D" when >= 0 else "C"; other kinds: "C" when >= 0 else "D".
QString IndicadorDC(const QString& tipoGrupo, qint64 saldoCentavos);

// Type and count of one record type, in the order each type was first written.
struct TRegistros {
  QString Tipo;
  qint32 Quantidade = 0;
};

class TEscritaSped {
 public:
  TEscritaSped();
  ~TEscritaSped();  // abandons when not concluded
  TEscritaSped(const TEscritaSped&) = delete;
  TEscritaSped& operator=(const TEscritaSped&) = delete;

  // Opens the temporary body file beside arquivoEscolhido; false (with erro) when it cannot be
  // created. The chosen file is not touched.
  bool Abre(const QString& arquivoEscolhido, QString* erro = nullptr);
  bool Aberto() const;
  const QString& ArquivoEscolhido() const { return escolhido_; }

  // Writes "|tipo|c1|...|cn|" and counts it under tipo. Fields are cleaned by LimpaTexto.
  void Linha(const QString& tipo, std::initializer_list<QString> campos);
  void Linha(const QString& tipo, const QStringList& campos);

  // Marks field n (1-based, the type being field 1) of every line of tipo to receive the file's
  // line total when concluding (I030 QTD_LIN = 5, J900 QTD_LIN = 6).
  void DefineCampoTotalLinhas(const QString& tipo, int campo);

  // Counts of the types written so far, in first-written order.
  const std::vector<TRegistros>& Registros() const { return registros_; }
  qint32 Quantidade(const QString& tipo) const;
  // Sum of the counts of the types beginning with the letter.
  qint32 TotalBloco(QChar letra) const;
  qint64 LinhasEscritas() const { return linhas_; }

  // Writes block 9 (9001, one 9900 per type with its final count, 9990, 9999) and answers the
  // file's line total.
  qint32 GeraBloco9();

  // Finishes the file under the chosen name (see the top). Raises EGeracaoSped on failure,
  // after abandoning.
  void Conclui();
  // Removes the temporary files; the chosen file stays as it was.
  void Abandona();

  // Called after each counted line with the type and its count; may be empty. It should be
  // cheap: the writer calls it for every line.
  std::function<void(const QString& tipo, qint32 quantidade)> Progresso;

  // Tests: the write of line n (1-based, counting every line written) fails as a full disk
  // would; 0 turns it off.
  static void SimulaFalhaNaLinha(qint64 linha);

 private:
  void Conta(const QString& tipo);
  void Grava(const QByteArray& linha);

  struct Interno;
  std::unique_ptr<Interno> d_;
  QString escolhido_;
  std::vector<TRegistros> registros_;
  std::vector<std::pair<QString, int>> camposTotal_;
  qint64 linhas_ = 0;
};

// One account of the chart as the chart writer reads it.
struct TContaSped {
  QString Codigo;     // CGPC.CODIGO, trimmed
  QString Tipo;       // "S" synthetic, "A" analytic
  QString Nome;
  QString ContaSped;  // referential account, trimmed (may be empty)
  QString TipoGrupo;  // group kind of its first digit ("0" none)
};

// One closing found in the period (filled by the I350 writer, read by the J005 writer).
struct TEncerramentoSped {
  QString Data;  // ddmmyyyy
  int Mes = 0;   // month of the entry file where it was found
};

// What every record writer of the SPED ECD and FCONT files receives. Owned by the driver;
// lives for one generation.
struct TContextoSped {
  // ---- choices of the dialog ----
  QString Empresa;  // four characters
  QString Ano;      // four digits
  int MesInicial = 1;
  int MesFinal = 12;
  int Modo = 0;                   // 0 SPED, 1 FCONT
  QString NumeroLivro;            // four digits
  QString NaturezaLivro;
  int SituacaoEspecial = 0;       // index of "Nenhuma", "Abertura", ... "Extinção"
  bool GeraReferencial = true;    // I051
  bool GeraDemonstracoes = true;  // I052, J100, J150
  int OpcaoLancamentos = 1;       // entry option of the I200 writer (SPED passes 1)
  // Which closings the file reports. The books of a year closed month by month and then by
  // the annual closing hold two readings that each balance on their own (the balance sheet
  // offers both): the annual one (movement and the annual closing, document 99999) or the
  // monthly one (movement and the monthly closings, 99998). A file takes one, never both.
  bool EncerramentoAnual = false;

  // ---- loaded once by the driver before the first record ----
  TGruposConta Grupos;    // CODGRP1..9 of the chosen year
  TDigitosGrau Digitos;   // digits per level of the chosen year's CGCF
  bool ZerosDireita = false;
  bool ZeroEGrau = false;

  // ---- working state ----
  TEscritaSped* Escrita = nullptr;  // borrowed; the driver's writer
  QString MesAtual;                 // month name shown in the progress text
  std::vector<TEncerramentoSped> Encerramentos;
  QStringList Erros;                // user messages collected during the run
  // What the file lacks and the user should complete (accounts without a referential
  // account): shown after the file is written.
  QStringList Avisos;
  // FCONT only (the chart writer calls them in mode 1; empty: answer yes, write no I051).
  // Asked once, at the first analytic account without a referential account; false ends
  // the generation.
  std::function<bool()> ContinuaSemReferencial;
  std::function<void(TContextoSped&, const TContaSped&)> GeraI051Fcont;
  // Called with the progress text now and then; may be empty.
  std::function<void(const QString& texto)> Progresso;

  int AnoInt() const { return Ano.toInt(); }
  // Group kind of an account (by its first digit); "0" when none.
  QString TipoGrupo(const QString& conta) const;
  // Balance mode after the closings of the reading, and just before its closing of a month.
  int ModoSaldoFinal() const;
  int ModoSaldoAntesDoEncerramento() const;
  // The closing document of the reading ("99999" or "99998"), and whether doc is the other one,
  // whose entries the balances leave out.
  QString DocumentoEncerramento() const;
  bool DocumentoForaDaLeitura(const QString& doc) const;
};

// A warning of ctx.Avisos: the title, then at most 20 items, one a line, and how many more.
QString ListaAvisoSped(const QString& titulo, const QStringList& itens);

// Month names as the progress text shows them ("Janeiro" .. "Dezembro", "Março" accented).
QString NomeMesSped(int mes);

// Opens a table only when its file exists (never creates one).
using gov::AbreSeExiste;
// The same, raising EGeracaoSped with the message when the file is missing.
void AbreObrigatoria(::TZrTable& tabela, const QString& arquivo, const QString& empresa,
                     const QString& ano, const QString& mes, bool geral, const QString& mensagem);

}  // namespace sped
