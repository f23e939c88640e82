// The company register GECE: one row per client company, shared by every company and by the
// sibling payroll and tax programs. The company code names the company's folder under the
// data directory, which holds the company-level tables and one folder per fiscal year.
//
// This unit holds the register's rules that are not window code: the code lists, the zero
// fill of the code-like fields, the checks before a row is stored and the company folders.
#pragma once

#include <QString>
#include <QStringList>

class TDataSet;

inline constexpr int kLarguraCodigoEmpresa = 4;

// ---- Code lists (stored value = list position) ----
const QStringList& ListaSimples();        // SIMPLES "0".."4"
const QStringList& ListaTipoEntidade();   // TIPO_ENT "0".."4"
const QStringList& ListaTipoHistorico();  // TIPO_HIST "0".."2"
const QStringList& ListaTipoDocumento();  // TIPO_DOC "0" "C.N.P.J.", "1" "C.P.F."
const QStringList& ListaTerceiroSetor();  // TERC_SETOR "0" "SIM", "1" "NÃO"
// The text of a stored value in a list; empty outside it.
QString TextoDaLista(const QStringList& lista, const QString& valor);
// SIMPLES as the browse shows it.
QString TextoSimplesConsulta(const QString& valor);

// ---- Field rules ----
// The code left-filled with zeros to 4 digits ("0000" for an empty code).
QString NormalizaCodigoEmpresa(const QString& codigo);
// "0000", empty or blank: no company.
bool CodigoEmpresaVazio(const QString& codigo);
// Left-filled with zeros to width when not blank; blank stays empty.
QString PreencheCampoCodigo(const QString& valor, int largura);
// Applies the zero fills of the code-like fields to the current record (in edit or insert):
// CODIGO, NUMERO, the book numbers and pages, GRUPOLP, CONTADOR and MOEDA.
void NormalizaEmpresa(TDataSet& gece);
// The year is four digits that form a valid date as "01/01/" + year; an empty text gives
// the current year. Empty result when the text is no year.
QString NormalizaAnoEmpresa(const QString& ano);
// An e-mail holds "@" and "." (empty is accepted).
bool EmailEmpresaValido(const QString& email);

// The checks of the edit dialog's OK in order, on the current record; empty when the row may
// be stored, else the message (the field to focus in campo).
QString VerificaEmpresa(TDataSet& gece, QString* campo = nullptr);

// ---- Folders ----
// DiretorioDados + code, with a trailing separator.
QString PastaEmpresa(const QString& dadosDir, const QString& codigo);
// The company's fiscal-year folders ("1951".."2049"), sorted.
QStringList AnosEmpresa(const QString& dadosDir, const QString& codigo);
// CGCF.DBF exists in the company's folder for that year.
bool EmpresaConfigurada(const QString& dadosDir, const QString& codigo, const QString& ano);
// Which sibling programs keep data of the company: "Sistema Fiscal" (geralDir + "FISCAL/" +
// code), "Sistema de Folha de Pagamento" (geralDir + "FOLHA/" + code), joined by " e ".
QString SistemasComEmpresa(const QString& geralDir, const QString& codigo);
