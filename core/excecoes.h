// The application-wide exception handler and the station's error log "LogErros.dbf".
//
// Errors a form does not handle itself reach the main window's handler, which appends a row
// to the log, replaces the known English texts of the engines by Portuguese explanations,
// shows the explanation with the error's own text (offering to send the incident to support)
// and ends the program only for the kinds of error after which it cannot go on: a busy data
// directory, an outdated table structure, an index that does not match its table, and any
// error that stops the main window's set-up half-way (a program whose menus were never
// restricted to the user's permissions must not stay open). Any other error is logged and
// shown, and the program goes on: every write that belongs together is whole or undone, so
// the data is sound, and the other windows keep what the user typed. An error that cannot be
// logged is still shown. The silent abort (EAbort) is ignored.
//
// The log belongs to the station: it lies in the station's settings folder (the folder of
// the registry store, platform/os/registry.h), not in the shared data tree.
#pragma once

#include <QDate>
#include <QString>
#include <exception>
#include <functional>

#include "dbfengine/dbferror.h"

// Fields of LogErros, in this order: Nome C45, Data D, Hora C8, Controle C20, Mensagem C254.
struct TRegistroErro {
  QString Nome;      // caption of the active form
  QDate Data;        // day of the error
  QString Hora;      // "hh:mm:ss"
  QString Controle;  // object name of the control that had the focus
  QString Mensagem;  // the error's own message
};

// Folder of LogErros.dbf; DefinePastaLogErros points it elsewhere (tests), empty restores
// the station's settings folder.
QString PastaLogErros();
void DefinePastaLogErros(const QString& pasta);
QString ArquivoLogErros();  // PastaLogErros() + "/LogErros.dbf"

// Creates LogErros.dbf when missing (the main window's set-up); false when it cannot.
bool CriaLogErros();
// Appends one row (creating the table when missing); false when it cannot be written.
bool GravaLogErros(const TRegistroErro& registro);
// Logs a failure whose own words (an engine's English, a path) are not for the user's box:
// a row with the active form, the focused control and the text.
void RegistraErroTecnico(const QString& mensagem);
// Every row, in file order (the error-log viewer and tests).
QList<TRegistroErro> LeLogErros();

// What the handler does with an error.
struct TExplicacaoErro {
  QString Texto;          // the explanation; empty: nothing is shown
  bool Mostra = true;     // false for focus errors
  bool Encerra = false;   // the program ends after the message
  bool Conhecido = true;  // a row of the message table applied
  // The error's own text goes in the box after the explanation; false for the engines' texts
  // (English, file paths), which go to the log only.
  bool MostraMensagem = true;
  // Another station or window holds what the operation needs: the box says so and what to do,
  // with OK only; there is nothing to send to support.
  bool Recusa = false;
};

// The explanation of an error message: the first table fragment found in the message
// (letter case ignored) decides.
TExplicacaoErro ExplicaErro(const QString& mensagem);
// The explanation of an error object: the database engine's errors by their kind, the rest
// by their message.
TExplicacaoErro ExplicaErro(const std::exception& erro);
// The text a form shows for an error it caught itself: the program's own Portuguese message as
// it is; for an engine's error (English, paths) the explanation, its own words logged.
QString MensagemParaUsuario(const std::exception& erro);
// The error's own message as the log and the box show it.
QString MensagemDoErro(const std::exception& erro);
// What the user is told of a file that cannot be read as a table: its name (beneath the
// general folder when it lies there) and, in Portuguese, what is wrong with it.
QString TextoTabelaDanificada(const QString& arquivo, dbfengine::TDbfDamage dano);
// What is wrong with it alone ("o arquivo termina antes do fim do seu cabeçalho").
QString CausaTabelaDanificada(dbfengine::TDbfDamage dano);

// Set at the start of every handled error; the preview clears it when it opens and keeps
// the report's preview data when it finds it set on closing.
extern bool ErroOcorrido;

// The handler's links to the rest of the program, set by the main window.
struct TTratadorErros {
  // Opens the incident notification (TfrmSuporteLog) with the message and the control's
  // name. Unset: the box offers no sending.
  std::function<void(const QString& mensagem, const QString& controle)> AbreSuporteLog;
  // Ends the process at once after a fatal error. Unset: std::_Exit(1).
  std::function<void()> EncerraPrograma;
};
TTratadorErros& TratadorErros();

// The handler (TfrmTorvik.ApplicationEvents1Exception): logs, explains, offers support and
// ends the program for the fatal kinds.
void TrataExcecao(const std::exception& erro);
// The same for whatever was thrown (an object of no exception class is reported by its
// type's absence: "Erro desconhecido").
void TrataExcecao(std::exception_ptr erro);

// Runs an event handler, handing what escapes it to TrataExcecao: exceptions must not cross
// Qt's event loop. True when the handler ran to its end.
bool ExecutaProtegido(const std::function<void()>& handler);
// The same for a step of the program's start whose failure leaves the start half done: the
// error is logged and shown, and the program ends whatever its kind.
bool ExecutaEtapaInicio(const std::function<void()>& etapa);
