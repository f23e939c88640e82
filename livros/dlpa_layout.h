// The DLPA statement (TfrmDLPARel): the balance brought forward of the accumulated-results
// accounts (CGDX), then per DLPA group (CGDL) every history (CGHL) with what the span's
// entries credited minus what they debited on those accounts under it, and the final balance
// as accumulated profits or losses, followed by the signature blocks.
//
// Entries whose standard history maps to no printed DLPA history (no history, a history
// without a DLPA code, a DLPA code missing from CGHL or under a group missing from CGDL) are
// gathered on one residual line, so that the final balance is always the ledger's.
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <memory>
#include <vector>

#include "livros/dlpa_pagina.h"

// One printed history of a group.
struct THistoricoDLPA {
  QString codigo, descricao;
  qint64 valor = 0;  // cents, credit minus debit
};
struct TGrupoDLPA {
  QString codigo, descricao;
  std::vector<THistoricoDLPA> historicos;  // only those whose amount is not zero
};
struct TApuracaoDLPA {
  std::vector<TGrupoDLPA> grupos;  // only groups with a printed history, in code order
  qint64 residual = 0;             // movement under no printed history
  qint64 saldoFinal = 0;           // saldoInicial + every counted movement
};

// The amounts of the span, in one pass over each existing month file. Throws
// std::runtime_error when a table cannot be read (the statement must not print half).
TApuracaoDLPA ApuraDLPA(const TDadosDLPA& dados);

// Caption of the residual line.
QString TextoResidualDLPA();

// The layout of one OK (the page's factory for RegistraLayoutDLPA). Null after the
// failure message when the amounts cannot be gathered.
std::unique_ptr<TLayoutRelatorio> CriaLayoutDLPA(const TDadosDLPA& dados, TPaginaDLPA& pagina);
