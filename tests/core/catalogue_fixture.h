// Small structure catalogues written by the tests themselves, and a data tree to open them in:
//
//   <tmp>/ORBALISTRA/          DiretorioGeral (shared tables, GERAL.STR)
//   <tmp>/ORBALISTRA/DADOS/    DiretorioDados (CONTABIL.STR)
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <vector>

#include "core/estruturas.h"
#include "core/zrtable.h"
#include "platform/db/field.h"
#include "platform/dbe/dbetable.h"

namespace catalogue_test {

// One row of a catalogue file.
struct Linha {
  QString file_name, field_name, field_type;
  int field_len = 0, field_dec = 0;
  QString titulo, field_rem, field_des;
};

inline Linha Campo(const QString& tabela, const QString& nome, const QString& tipo, int len,
                   int dec = 0) {
  return {tabela, nome, tipo, len, dec, nome.toLower(), QString(), QString()};
}
inline Linha Tag(const QString& tabela, const QString& nome, const QString& expressao,
                 const QString& rem = QString()) {
  return {tabela, nome, "I", 0, 0, QString(), rem, expressao};
}

// Writes rows as a catalogue table (a dBASE table with the catalogue's columns).
inline void EscreveCatalogo(const QString& arquivo, const std::vector<Linha>& linhas) {
  QFile::remove(arquivo);
  dbe::TTable t;
  t.SetDatabaseName(QFileInfo(arquivo).absolutePath());
  t.SetTableName(QFileInfo(arquivo).fileName());
  const struct {
    const char* nome;
    char tipo;
    int tamanho;
  } colunas[] = {{"file_name", 'C', 10},  {"field_name", 'C', 10}, {"field_type", 'C', 1},
                 {"field_len", 'N', 5},   {"field_dec", 'N', 3},   {"titulo", 'C', 30},
                 {"field_rem", 'C', 110}, {"field_des", 'C', 100}};
  for (const auto& c : colunas) t.DBFFieldDefs().Add(c.nome, c.tipo, c.tamanho, 0);
  t.CreateTable();
  t.Open();
  for (const Linha& l : linhas)
    t.AppendRecord({l.file_name, l.field_name, l.field_type, l.field_len, l.field_dec, l.titulo,
                    l.field_rem, l.field_des});
  t.Close();
}

// The catalogue entry of the test table CGTS (a register with code, name, value and date).
inline std::vector<Linha> LinhasCGTS(const QString& codigo = "CGTS") {
  return {Campo(codigo, "CODIGO", "C", 6),
          Campo(codigo, "NOME", "C", 30),
          Campo(codigo, "VALOR", "N", 14, 2),
          Campo(codigo, "QTDE", "N", 5),
          Campo(codigo, "DATA", "D", 8),
          Tag(codigo, codigo + "A", "CODIGO", "0011 Tabela de teste"),
          Tag(codigo, codigo + "B", "NOME"),
          Tag(codigo, codigo + "C", "DTOS(DATA)+CODIGO")};
}

// Reads catalogue rows into entries (through the real reader).
inline aStru Entradas(const QTemporaryDir& dir, const std::vector<Linha>& linhas) {
  const QString arquivo = QDir(dir.path()).filePath("TESTE.STR");
  EscreveCatalogo(arquivo, linhas);
  bool ok = false;
  aStru e;
  LeEstrutura(arquivo, ok, QChar('E'), e);
  EXPECT_TRUE(ok);
  return e;
}

// A data tree in a temporary folder; sets and restores the catalogue globals.
class ArvoreDados {
 public:
  ArvoreDados() {
    geral = QDir(tmp_.path()).filePath("ORBALISTRA") + '/';
    dados = geral + "DADOS/";
    QDir().mkpath(dados);
    DiretorioGeral = geral;
    DiretorioDados = dados;
    Estruturas.clear();
    RotinasReestrutura.clear();
    AvisoCamposDescartados = {};
  }
  ~ArvoreDados() {
    Estruturas.clear();
    RotinasReestrutura.clear();
    AvisoCamposDescartados = {};
    DiretorioDados.clear();
    DiretorioGeral.clear();
  }
  ArvoreDados(const ArvoreDados&) = delete;
  ArvoreDados& operator=(const ArvoreDados&) = delete;

  // Loads rows as the catalogue (Estruturas).
  void Catalogo(const std::vector<Linha>& linhas) {
    const QString arquivo = dados + "CATALOGO.STR";
    EscreveCatalogo(arquivo, linhas);
    bool ok = false;
    Estruturas.clear();
    LeEstrutura(arquivo, ok, QChar('E'), Estruturas);
    ASSERT_TRUE(ok);
  }

  QString geral, dados;

 private:
  QTemporaryDir tmp_;
};

// A data tree whose catalogue holds the test table CGTS.
struct ArvoreCGTS : ArvoreDados {
  ArvoreCGTS() { Catalogo(LinhasCGTS()); }
  // The table's data file.
  QString Dbf() const { return dados + "CGTS.DBF"; }
};

// Opens CGTS in the data directory, made with its tags when missing.
inline bool AbreCGTS(TZrTable& t) {
  return AbreArquivo(t, "CGTS", "", "", "", false, false, true);
}

// Puts bytes in place of what the file held.
inline void EscreveArquivo(const QString& arquivo, const QByteArray& bytes) {
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

inline QByteArray Conteudo(const QString& arquivo) {
  QFile f(arquivo);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace catalogue_test
