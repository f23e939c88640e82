// User profiles (shared table CTPF: CODIGO three digits, never "000"; NOME the description)
// and the rules of their windows that are not window code. A profile's permission rows are
// in CTPA; users copy them when created and on "Restaurar do perfil".
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class TZrTable;

// The edit dialog's checks; empty when the profile may be stored, else the message and in
// *campo the field to focus ("CODIGO" or "NOME").
QString VerificaPerfil(const QString& codigo, const QString& nome, bool inserindo,
                       QString* campo = nullptr);
// Posts the profile of ctpf (in insert or edit); a new profile gets a row for every menu
// item. Whole or undone (see PostaComPermissoes).
void GravaPerfil(TZrTable& ctpf);
// The logins of the users whose profile is this one.
QStringList UsuariosDoPerfil(const QString& codigo);
// Deletes the current profile with its permission rows.
void ExcluiPerfil(TZrTable& ctpf);

// Replaces a user's permission rows by those of its profile. Empty when done, else the
// refusal (no profile, or a profile that no longer exists), nothing changed.
QString RestauraDoPerfil(const QString& codUsuario, const QString& codPerfil);
// "Restaurar do perfil" for every user of the profile; `aoUsuario` is told each user's
// name first. Returns the number of users restored.
int AtualizaUsuariosDoPerfil(const QString& codPerfil,
                             const std::function<void(const QString& nome)>& aoUsuario = {});
