// The general function library: text layout and cleaning, zero fill, dates, tax numbers
// (CNPJ and CPF), folders, settings files, system facts and record locks. No routine keeps
// state between calls. Positions in texts are 1-based where a routine takes one.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>

class TCustomDateEdit;
class TDBDateEdit;
class TDataSet;
namespace dbe {
class TTable;
}

// ---- Text layout ----

QString Replica(QChar caractere, int quantidade);  // empty for 0 or less
QString Espacos(int quantidade);
// Shorter text: fill on the left up to width; longer: its last width characters.
QString PreencheEsquerda(const QString& texto, int largura, QChar preenchimento);
// Shorter text: fill on the right up to width; longer: its first width characters.
QString PreencheDireita(const QString& texto, int largura, QChar preenchimento);
// Shorter text: (width - length) div 2 fill characters on the left, the rest on the right;
// otherwise the first width characters. Width is taken in 0..255.
QString Centraliza(const QString& texto, int largura, QChar preenchimento);
// Filled with "0" on the left (zerosEsquerda) or right up to width; a text longer than the
// width gives width times "*": a number is never cut.
QString PreencheZeros(int64_t numero, int largura, bool zerosEsquerda);
QString PreencheZeros(const QString& texto, int largura, bool zerosEsquerda);

// ---- Text tests and cleaning ----

QString TiraMascara(const QString& texto);  // without "-", "/", "." and "%"
QString SoDigitos(const QString& texto);    // only "0".."9"
bool EmBranco(const QString& texto);        // empty or only spaces
// Non-overlapping occurrences, searched left to right (0 for an empty part).
int ContaOcorrencias(const QString& parte, const QString& texto);
// Every occurrence of antigo replaced, the scan going on after the inserted text; an empty
// antigo leaves the text unchanged.
QString SubstituiTexto(const QString& texto, const QString& antigo, const QString& novo);
QString Capitaliza(const QString& texto);  // first character upper case, the rest lower
template <class T>
T EscolheVariant(bool condicao, const T& a, const T& b) {
  return condicao ? a : b;
}

// ---- Dates ----

// The text read as "dd/mm/yyyy" (a two-digit year falls in the current century); false and
// an invalid date when it is no date.
bool TextoParaData(const QString& texto, QDate& data);
bool DataValida(const QString& texto);
// The edit's text is a date; otherwise false and, when asked, "Data inválida! Proceda a
// correção." with the focus back on the edit.
bool ValidaDataEdit(TCustomDateEdit* edit, bool mostraMensagem);
bool ValidaDataDBEdit(TDBDateEdit* edit);
// "Janeiro".."Dezembro" ("Marco" without the cedilla), or the first three letters; empty
// outside 1..12.
QString NomeMes(int mes, bool abreviado = false);
// First day of the date's month; with fimDeSemana a Sunday becomes the 2nd, a Saturday the 3rd.
QDate PrimeiroDiaUtil(const QDate& data, bool fimDeSemana);
// Last day of the date's month; with fimDeSemana a Saturday or Sunday moves back to Friday.
QDate UltimoDiaUtil(const QDate& data, bool fimDeSemana);

// ---- Tax numbers ----

// 14 characters (trimmed): "99.999.999/9999-99" with "CNPJ: " in front when asked; any
// other length: "999.999.999-99" from the first 11 characters, "CPF: " in front when asked.
QString FormataDocumento(const QString& numero, bool comRotulo);
// The digits of the text form a CPF (11) or CNPJ (14) whose two check digits are right.
bool ValidaCNPJCPF(const QString& texto);

// ---- Files, settings and system ----

// Sends the folder and everything in it to the desktop's trash; false on any failure (the
// folder is then left as it was: nothing is deleted beyond recovery).
bool ApagaPasta(const QString& pasta);
// Comma text of the folder's sub-folder names, sorted by name; with apenasAnos only the
// names that read as integers from 1951 to 2049. Empty when the folder cannot be read.
QString ListaPastas(const QString& pasta, bool apenasAnos);
// Whether a and b are one folder (however spelled), each reached as the tree's folders are:
// beneath its root, never through a link. False when either cannot be reached.
bool MesmaPasta(const QString& a, const QString& b);
// The files of the table (data, index and memo: tabela + ".DBF", ".MDX", ".DBT") in the
// folder, whatever their case (a tree copied from a case-blind file system), as paths: every
// name that is no folder, a link included, for the act on it to refuse. False (errno) when the
// folder cannot be reached.
bool ArquivosDaTabela(const QString& pasta, const QString& tabela, QStringList& arquivos);
// The program's own folder (the executable's), where the settings files lie.
QString PastaPrograma();
// Points PastaPrograma at another folder (tests); empty restores the executable's folder.
void DefinePastaPrograma(const QString& pasta);
// Full path of a settings file: a name without a folder lies in PastaPrograma.
QString CaminhoIni(const QString& arquivo);
// Writes a value into a sectioned settings file (created when missing). Sections and keys
// are matched without regard to letter case; the rest of the file is kept. False when the
// file cannot be written.
bool GravaIni(const QString& arquivo, const QString& secao, const QString& chave,
              const QString& valor);
// The value of a key; empty when the file, section or key is missing.
QString LeIni(const QString& arquivo, const QString& secao, const QString& chave);
// The operating system's name and version: name + " (version " + version + ")".
QString VersaoWindows();
// The program's version "major.minor.release.build".
QString VersaoExe();

// ---- Data routines ----

// The current record is locked: by this table's own edit, or, when outrosUsuarios is set,
// by another cursor or station (probed through a second cursor). Engine errors other than
// a lock conflict are raised.
bool RegistroBloqueado(dbe::TTable& tabela, bool outrosUsuarios);
// Moves the dataset one record back and empties texto.
void RecuaRegistro(TDataSet& consulta, QString& texto);
// Level of a LALUR account code (1 + 2 + 2 digits): 1, 2 or 3.
int GrauContaLalur(const QString& codigo);
// Prefix of a level-1 or level-2 LALUR code; empty for level 3.
QString PrefixoContaLalur(const QString& codigo);
