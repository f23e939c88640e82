// The company register GECE: one row per client company, shared by every company and by the
// sibling payroll and tax programs. The company code names the company's folder under the
// data directory, which holds the company-level tables and one folder per fiscal year.
//
// This unit holds the register's rules that are not window code: the code lists, the zero
// fill of the code-like fields, the checks before a row is stored and the company folders.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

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

// The table's own record constraints (whatever path posts the row): empty when it may be
// posted, else "Campo código deve ser preenchido.", "Campo nome deve ser preenchido." or
// "Campo nome abreviado deve ser preenchido.".
QString RestricaoEmpresa(TDataSet& gece);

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

// Creates the company's folder and its fiscal-year folder; false (with the message) when the
// file system refuses.
bool CriaPastasEmpresa(const QString& dadosDir, const QString& codigo, const QString& ano,
                       QString* erro = nullptr);

// ---- Centralising company and deletion (the tables are opened from the data tree) ----
// Companies of GECE whose CODCENTRAL names this code (its branches), in code order.
QStringList FiliaisDaEmpresa(const QString& codigo);
// The centralising company typed for a company: empty is accepted; the company itself, a
// code not registered or a company that is itself centralised in another are refused with
// the message.
QString VerificaCentralizadora(const QString& codigo, const QString& central);

enum class TResultadoExclusao {
  Excluida,        // folder removed, GECE row deleted
  OutrosSistemas,  // folder removed, row kept for the sibling programs
  ComFiliais,      // refused: other companies are centralised in it
  FalhaPasta,      // refused: the folder could not be removed; nothing changed
  EmUso,           // refused: another station holds the row; nothing changed
};

struct TExclusaoEmpresa {
  TResultadoExclusao resultado = TResultadoExclusao::Excluida;
  QString mensagem;  // what the user is told
  QString titulo;    // caption of that message
};

// Registers the part that finishes a company deletion a dead station left cut short
// (core/recuperacao.h).
void InstalaRecuperacaoExclusaoEmpresa();

// The refusal that keeps a company from being deleted before anything is asked (its
// branches); empty when it may be deleted.
QString ImpedimentoExclusaoEmpresa(const QString& codigo);
// Deletes the company on the current row of gece: refuses a head office with branches,
// sends its folder away with apagaPasta (the recycle bin by default) and deletes the row
// unless a sibling program keeps data of it. A folder that cannot be removed keeps the row,
// so a later company with the same code never inherits the old files.
TExclusaoEmpresa ExcluiEmpresa(TDataSet& gece, const QString& geralDir, const QString& dadosDir,
                               const std::function<bool(const QString&)>& apagaPasta = {});
