// The users of the system (shared table CTUS) and the rules of their windows that are not
// window code: the checks before a user is stored, the save with its permission rows and
// registry entry, the deletion and "Desabilitar senhas".
//
// CTUS: CODIGO (3 digits, never "000"), NOME (full name), USUARIO (login: upper-case letters
// and digits, at most 8), SENHA (scrambled), CODPERFIL (blank or "000": no profile),
// AUDITORIA ("0" audited, anything else not).
#pragma once

#include <QString>
#include <functional>

class TDataSet;
class TZrTable;

// The rows of an open CTUS whose field `campo` (trimmed) equals `valor`, in file order: the
// table stands on each row while `aoAchar` runs, which answers false to stop. Returns the
// number of rows visited.
int PercorreUsuarios(TDataSet& ctus, const QString& campo, const QString& valor,
                     const std::function<bool()>& aoAchar);
// Puts an open CTUS on the row of a login (USUARIO trimmed); false when no row has it.
bool LocalizaLogin(TDataSet& ctus, const QString& login);

// A user as typed in the edit dialog; senha is the plain password.
struct TUsuario {
  QString codigo, nome, usuario, senha, codPerfil;
};

// The edit dialog's checks in order; empty when the user may be stored, else the message,
// and in *campo the field to focus ("CODIGO", "NOME", "USUARIO", "SENHA", "CODPERFIL").
// Codes and logins are compared with the rows on disk; a login must be unique among the
// other users, a new user's code unused.
QString VerificaUsuario(const TUsuario& u, bool inserindo, QString* campo = nullptr);

// Stores the user of ctus (in insert or edit, its fields but SENHA filled) as one operation:
// the row is posted with the password scrambled, then a new user gets its permission rows
// (its profile's, else every menu item), then the registry copy gets the password (the
// entry of a renamed login goes). When a step after the post fails, the new row is deleted
// again and its rows are as before; the error is raised.
void GravaUsuario(TZrTable& ctus, const QString& senha, const QString& loginAnterior);

// Deletes the current user, its permission rows and its registry entry.
void ExcluiUsuario(TZrTable& ctus);

// Deletes every user with its rows and the whole registry copy.
void DesabilitaSenhas(TZrTable& ctus);

// AUDITORIA as the browse shows it: "SIM" for "0", "NÃO" otherwise.
QString TextoAuditoria(const QString& valor);
