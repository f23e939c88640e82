// Rows of the access-control tables for the users, profiles and permissions tests, and a
// snapshot of what a save may touch: CTUS, CTUA, CTPA and the registry copy.
#pragma once

#include <gtest/gtest.h>
#include <QMap>
#include <QString>
#include <QStringList>

#include "core/criptografia.h"
#include "core/zrtable.h"
#include "janelas/permissoes.h"

inline void LinhaUsuario(const QString& codigo, const QString& nome, const QString& login,
                         const QString& perfil = {}) {
  TZrTable t;
  AbreArquivo(t, "CTUS", "", "", "", true, false, true);
  t.Append();
  t.FieldByName("CODIGO")->SetAsString(codigo);
  t.FieldByName("NOME")->SetAsString(nome);
  t.FieldByName("USUARIO")->SetAsString(login);
  t.FieldByName("SENHA")->SetAsString(Criptografa("C", "segredo"));
  t.FieldByName("CODPERFIL")->SetAsString(perfil);
  t.Post();
}

inline void LinhaPerfil(const QString& codigo, const QString& nome) {
  TZrTable t;
  AbreArquivo(t, "CTPF", "", "", "", true, false, true);
  t.Append();
  t.FieldByName("CODIGO")->SetAsString(codigo);
  t.FieldByName("NOME")->SetAsString(nome);
  t.Post();
}

inline void Permite(const QString& arquivo, const QString& codigo, const QStringList& nomes) {
  TZrTable t;
  AbrePermissoes(t, arquivo);
  SubstituiPermissoes(t, codigo, nomes);
}

inline QStringList Linhas(const QString& arquivo, const QString& codigo) {
  TZrTable t;
  AbrePermissoes(t, arquivo);
  QStringList r = LePermissoesDe(t, codigo);
  r.sort();
  return r;
}

// Every row of a table as text, in file order.
inline QStringList Tabela(const QString& arquivo) {
  TZrTable t;
  AbreArquivo(t, arquivo, "", "", "", true, false, true);
  t.SetIndexName({});
  QStringList r;
  for (t.First(); !t.Eof(); t.Next()) {
    QString linha;
    for (int i = 0; i < t.FieldCount(); ++i)
      if (t.Fields()[i]->FieldName() != "SENHA") linha += t.Fields()[i]->AsString().trimmed() + "|";
    r << linha;
  }
  return r;
}

// The registry copy: login -> the check it keeps of the password.
inline QMap<QString, QString> Registro() {
  QStringList nomes;
  LeUsuariosRegistro(nomes);
  QMap<QString, QString> r;
  for (const QString& n : nomes) {
    const QString login = CodificaNomeRegistro("D", n);
    r.insert(login, LeSenhaRegistro(login));
  }
  return r;
}

// What a save of users or profiles may touch, to compare before and after.
struct TFotoAcesso {
  QStringList ctus, ctua, ctpf, ctpa;
  QMap<QString, QString> registro;
  bool operator==(const TFotoAcesso&) const = default;
};

inline TFotoAcesso FotoAcesso() {
  return {Tabela("CTUS"), Tabela("CTUA"), Tabela("CTPF"), Tabela("CTPA"), Registro()};
}

// A box no test expected.
inline void Falha(const QString& m) {
  ADD_FAILURE() << m.toStdString();
}
