// The permission rows of users (CTUA) and profiles (CTPA): one row (CODIGO, NOME the
// component name of a main-menu item, AUTORIZADO "S") per item the subject may use.
//
// Every change of a subject's rows replaces them as a whole: when a write fails the rows
// the subject had are put back and the error is raised again.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class TDataSet;
class TZrTable;

// The component names of every main-menu item but separators, in menu order, each once.
QStringList ItensMenuPermissao();

// Opens a shared permission table ("CTUA" or "CTPA") of the user-table folder.
bool AbrePermissoes(TZrTable& tabela, const QString& arquivo);

// The component names of the subject's rows.
QStringList LePermissoesDe(TZrTable& tabela, const QString& codigo);
// Replaces the subject's rows by one per name (`avanca` runs after each row written).
void SubstituiPermissoes(TZrTable& tabela, const QString& codigo, const QStringList& nomes,
                         const std::function<void()>& avanca = {});
void ApagaPermissoes(TZrTable& tabela, const QString& codigo);

// Rows of a new subject: every menu item ("Atribuindo permissões de acesso...").
void AplicaPermissoesPadrao(TZrTable& tabela, const QString& codigo);
// Rows of a user copied from its profile ("Atribuindo permissões do perfil...").
void AplicaPermissoesPerfil(TZrTable& ctua, TZrTable& ctpa, const QString& codUsuario,
                            const QString& codPerfil);

// A profile code names a profile: not blank and not "000".
bool TemPerfil(const QString& codPerfil);

// Posts the row of a user or profile (table in insert or edit); a new one then gets its
// permission rows from `linhasNovas`. Another station may have stored a new row with the
// same value of one of the `unicos` fields since the checks: the row posted first keeps it,
// and this one is refused. On a refusal or failure the new row is deleted again and the
// error raised: the save is whole or undone.
void PostaComPermissoes(TZrTable& tabela, const QStringList& unicos,
                        const std::function<void(const QString& codigo)>& linhasNovas);

// Deletes the current row of a user or profile with its rows in `arquivoPermissoes`; when
// the row cannot be deleted its rows are put back and the error raised.
void ExcluiComPermissoes(TZrTable& tabela, const QString& arquivoPermissoes);

// An edit dialog's save of a user or profile: runs `grava`; when it fails after undoing a new
// row, the dataset is put back into insert with the values typed in `campos`, so that nothing
// typed is lost. Empty on success, else the error's text.
QString GravaDevolvendoDigitado(TDataSet& dados, const QStringList& campos,
                                const std::function<void()>& grava);
