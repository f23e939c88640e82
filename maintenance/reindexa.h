// Rebuilding the indexes of the tables of one level of the data tree (root and system,
// a company, its years, its monthly files): each table found by the table component's path
// rule has its index file removed and is rebuilt with all its tags from the catalogue. The
// tables that could not be rebuilt are listed at the end with the reason. On the chart
// configuration CGCF the zero-fill option ZEROSDIR is checked against every code of the
// chart CGPC and, after asking, corrected.
#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>

#include "core/estruturas.h"
#include "maintenance/catalogo.h"

// Reorganisation types: the catalogue level they walk.
enum TTipoReorganizacao { trGeral = 0, trEmpresa = 1, trAnuais = 2, trMensais = 3 };

// ZEROSDIR from the chart's codes and the digits of all levels (soma): "N" when any code is
// shorter or longer than soma, "S" when all have soma digits and some end in "0"; a null
// QChar when the codes do not tell (no codes, soma 0, or none ends in "0").
QChar DecideZerosDireita(int soma, const QStringList& codigos);

struct TResultadoReorganizacao {
  int refeitas = 0;
  QStringList naoRefeitas;  // "CGPC.DBF em 0001/2005: motivo"
  bool cancelado = false;
  // Some table was not rebuilt because another station or window held it: only then is the
  // user told to close the others.
  bool emUso = false;
};

// Adds the table that could not be rebuilt (onde: its file and folder, or empty) with the
// reason in the user's words.
void AnotaNaoRefeita(TResultadoReorganizacao& resultado, const QString& onde,
                     const std::exception& e);

// Registers the part that finishes a reorganisation a dead station left cut short
// (core/recuperacao.h).
void InstalaRecuperacaoReorganizacao();

class TReorganizador {
 public:
  explicit TReorganizador(const aStru& estruturas) : estruturas_(estruturas) {}

  // Told of each table before it is rebuilt (its file name).
  std::function<void(const QString& arquivo)> AoIniciarTabela;
  // Asked after each table; true stops the run.
  std::function<bool()> Cancelado;
  // Asked before ZEROSDIR changes: the company and year, the value stored, the value the
  // codes show. True writes it.
  std::function<bool(const QString& empresa, const QString& ano, const QString& atual,
                     const QString& novo)>
      ConfirmaZeros;

  // Rebuilds the tables of the type; empresa for types 1 to 3, anos for 2 and 3, meses
  // (1 to 12) for 3. Adds to the result (a run of several passes keeps one list).
  void Executa(TTipoReorganizacao tipo, const QString& empresa, const QStringList& anos,
               const QList<int>& meses, TResultadoReorganizacao& resultado);

 private:
  bool RefazTabela(const QString& codigo, const QString& empresa, const QString& ano,
                   const QString& mes, TResultadoReorganizacao& resultado);
  void ConfereZeros(const QString& empresa, const QString& ano);

  const aStru& estruturas_;  // borrowed; outlives the run
};
