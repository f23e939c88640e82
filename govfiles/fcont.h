// The FCONT file (fiscal control of the transition regime, file kind "LALU"): the choices of
// its dialog, the checks before a file is started, the closings it reports and the
// generation, which writes through the shared SPED writer (govfiles/sped_escrita.h).
//
// Records, in file order:
//   0000 I001 I050 I051 | I150 I155 (per closing period) | I200 I250 (optional) |
//   I350 I355 (per closing) | I990 | J001 J930 J990 | M001 M020 M030 M990
// There is no block 9 and no record of the book terms.
//
// A closing is a row of document 99998 (monthly) or 99999 (annual) with the result account
// (CGCF.CT_RES_PER) on its debit or its credit side. The row that moves the result is the one
// whose other side is the accumulated profit or loss account; it gives M030 its amount and
// side. The whole file is written under a temporary name and replaces the chosen file only
// when complete.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <vector>

// What the dialog hands to the generation.
struct TParametrosFcont {
  QString Empresa;  // four characters
  QString Ano;      // four digits
  int MesInicial = 1;
  int MesFinal = 12;
  int TipoEncerramento = -1;  // -1 none chosen, 0 quarterly, 1 annual
  bool Retificadora = false;
  QString NumeroRecibo;            // of the rectified file
  bool GeraReferencial = true;     // FCONT I051
  bool ExportaLancamentos = true;  // I200/I250
  int SituacaoEspecial = 0;        // "Nenhuma", "Abertura", "Cisão", "Fusão", "Incorporação", "Encerramento"
};

// A check that stops the generation before anything is written.
struct TVerificacaoFcont {
  enum TCampo { Nenhum, TipoEncerramento, MesInicial, Recibo };
  QString Mensagem;  // empty: the checks passed
  QString Titulo;
  bool Erro = false;  // error icon (else warning)
  TCampo Campo = Nenhum;
  bool Ok() const { return Mensagem.isEmpty(); }
};

// One closing period of the file: annual, the year's closing; quarterly, the monthly closings
// of one quarter, which the last of them ends.
struct TEncerramentoFcont {
  QString Data;         // ddmmyyyy of the closing rows that end the period
  int Mes = 0;          // month of the entry file they were found in
  int MesInicio = 0;    // first month of the period
  qint64 Centavos = 0;  // the result the period's closings moved, absolute
  bool Lucro = true;    // that result is a profit (the closings debit the result account)
  bool Anual = false;   // the annual closing (99999); else monthly closings (99998)
};

// The key accounts of CGCF of the company and year.
struct TContasChaveFcont {
  QString Lucros, Prejuizos, Resultado;
};

// The checks of the dialog's choices and of the company's year (the signatories of J930
// last), in their order; never creates a table.
TVerificacaoFcont VerificaFcont(const TParametrosFcont& p);

// The closing periods: annual, the 99999 of the final month (or, without one, the 99998
// closings of the period when the final month has one, as one period); quarterly, the 99998
// closings of the period grouped by quarter, one period per quarter that has any. The annual
// closing never ends a quarter: it closes the year's movement, not the quarter's. Reads only
// existing entry files.
std::vector<TEncerramentoFcont> CarregaEncerramentosFcont(const TParametrosFcont& p,
                                                          const TContasChaveFcont& chaves);

// Period code of M030: "A00" annual; quarterly "T01".."T04" by the quarter of the month.
QString PeriodoM030(bool anual, int mes);

// What the generation tells its caller.
struct TEventosFcont {
  // Accounts without a referential account exist: true to go on.
  std::function<bool()> ConfirmaSemReferencial;
  // A step (0 entries, 1 signatories, 2 fiscal records) starts (false) or ends (true).
  std::function<void(int etapa, bool concluida)> Etapa;
  // A line of type was counted; count is its new count.
  std::function<void(const QString& tipo, qint32 quantidade, const QString& mes)> Progresso;
  // A message for the user (text, caption, error icon) during the run.
  std::function<void(const QString& texto, const QString& titulo, bool erro)> Aviso;
};

// Writes the file under arquivo. True when it was written whole; false when it failed or was
// declined, in which case nothing exists under arquivo that was not there before (erro gets
// the reason when there is one to show). avisos gets what the file lacks that the user must
// complete (as the ECD lists them: accounts without a referential one), to be shown with the
// success. Missing signatories of J930 refuse the file before it is opened (VerificaFcont).
bool GeraFcont(const TParametrosFcont& p, const QString& arquivo, const TEventosFcont& eventos,
               QString* erro = nullptr, QStringList* avisos = nullptr);

// Registers the menu command "Integrações" -> "FCONT".
void RegistraComandosFcont();
