// Internal: the context of one LALUR run, shared by the processing and its part B steps.
#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

#include "core/contas.h"
#include "core/zrtable.h"
#include "lalur/diario_interno.h"

struct TContextoLalur {
  QString Empresa, Ano;
  QDate D;  // the closing
  QDate S;  // the previous closing, or 1 January
  QDate P;  // first day of the period
  TGruposConta Grupos;
  TZrTable gepl, cgsc, cgcf, lapl, lala, lali, lalb, lalm, cgla;
  TDiarioLalur* Diario = nullptr;  // borrowed, set while the run writes
  QString* Mensagem = nullptr;     // borrowed

  // Sums in cents: taxable profit and social contribution (Cs).
  qint64 AdicoesA = 0, ExclusoesA = 0, AdicoesACs = 0, ExclusoesACs = 0;
  qint64 AdicoesB = 0, ExclusoesB = 0, AdicoesBCs = 0, ExclusoesBCs = 0;
  qint64 Base = 0, BaseCs = 0, Limite = 0, LimiteCs = 0, TotalCompensacao = 0;

  void Mensagem_(const char* texto) { *Mensagem = QString::fromUtf8(texto); }
  // Whether the chart line is left out of the social-contribution base.
  bool ForaDaCs(const QString& linha);
  // Appends an "A" line of closing D to LALM and posts it.
  void LinhaA(const QString& conta, const QString& sequencia, const QDate& data,
              const QString& historico, const double* saldo);
};

// Part B steps of a run.
void ProcessaParteB(TContextoLalur& c, QChar classe, qint64& somaLucro, qint64& somaCs);
void CompensaPrejuizo(TContextoLalur& c);
void CompensaBaseNegativa(TContextoLalur& c);
