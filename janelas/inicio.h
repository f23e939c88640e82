// The program's start-up: the trace file "inicio.log", the checks made before the login
// (single instance, database engine, printer) and the main block that brings up the login,
// the data module and the main window and runs the message loop.
//
// Every step writes one line to the trace so that support can see how far a failed start
// got. The trace is also written by the login, the main window's set-up and the open-window
// routine.
#pragma once

#include <QString>
#include <functional>

class QApplication;

// ---- Trace file ------------------------------------------------------------------------

// Creates (or truncates) "inicio.log" in the folder and keeps it open; false, silently,
// when it cannot be created: the start goes on without a trace.
bool AbreLogInicio(const QString& folder);
void FechaLogInicio();
bool LogInicioAberto();
// Writes the text as one line and flushes it; nothing when the trace is not open.
void GravaLogInicio(const QString& text);

// ---- Checks before the login -----------------------------------------------------------

// The single-instance guard: true when this process may go on. A second instance ends
// silently unless it was given a command-line parameter. The lock stays held until
// LiberaInstancia or the end of the process.
bool VerificaInstancia(bool temParametros, const QString& pastaLock = {});
void LiberaInstancia();

// The database engine is built into the program; what an installation must supply are its
// basic files, the structure catalogue "GERAL.STR" and "CONTABIL.STR" beside the program.
// VerificaMotor looks for them in the program's folder; false (after the message) when the
// program must end.
bool VerificaMotor(const QString& pastaPrograma);
// The basic files in a folder; a list of folders separated by ";" is cut to its first one.
// False (after the message) when one is missing.
bool VerificaArquivosMotor(const QString& libPath);
// The engine's folder as VerificaArquivosMotor tests it: first folder of a ";" list, with a
// trailing separator.
QString PastaMotor(const QString& libPath);

// Warns when the system has no printer; the start always goes on.
void VerificaImpressora();

// Copies the catalogue files from the program's folder into the data tree when the data
// tree has none: "GERAL.STR" into the data directory's parent, "CONTABIL.STR" into the data
// directory. Existing files are never replaced. Then the tables shipped filled
// (InstalaTabelasIniciais).
void InstalaArquivosEstrutura(const QString& pastaPrograma, const QString& diretorioDados);

// ---- Main block ------------------------------------------------------------------------

// What the main block needs from outside; tests replace the login and the message loop.
struct TPassosInicio {
  QString pastaPrograma;  // layout.ini, inicio.log and the catalogue files
  bool temParametros = false;
  QString pastaLock;  // folder of the single-instance lock; empty: the temporary folder
  // The station updater, run right after the single-instance guard; false ends the program.
  std::function<bool()> atualizador;
  // Shows the login modally; false when the program must end without a login.
  std::function<bool()> login;
  // After the login, with the data folder known: what a dead station's run left beside the
  // tables (a restore's staging folder) is put right, and told.
  std::function<void()> recupera;
  // Runs the message loop; its return is the process's exit code.
  std::function<int()> laco;
};

// The start-up in its fixed order. Returns the process's exit code; 0 also when a check
// ended the program quietly.
int ExecutaInicio(const TPassosInicio& passos);

// The application title and help file set by the main block.
inline constexpr const char* kTituloAplicacao = "Orbalistra® - Didadiri";
inline constexpr const char* kArquivoAjuda = "Didadiri.hlp";
QString ArquivoAjuda();  // full path of the help file; empty before the main block ran
