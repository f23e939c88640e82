// The standard charts delivered with the system: CGGP (one row per chart with its level
// structure) and CGPG (their accounts), both in the data directory and never written by the
// program. A company's configuration names one (CGCF.PLANOGERAL); its obligatory accounts
// (NECESSARIO "O") start the company's chart.
//
// CGGP: CODIGO C3, NOME C30, CTAMASCARA C40, NUM_GRAUS N2, CODGRP1..9 C1, DIG_G1..15 C1,
// ZEROSDIR, ZEROEGRAU, PTONOGRAU C1; tags CGGPA CODIGO, CGGPB NOME.
// CGPG: CODIGO C3, CONTA C19, NOME C30, TIPO C1, NECESSARIO C1, GRAU C2; tags CGPGA
// CODIGO+CONTA, CGPGB CODIGO+NOME.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class TDataSet;
class TZrTable;
struct TContextoPlano;

// The structure of the window before a chart is chosen: mask "9.9.9.99.99999", levels of 1,
// 1, 1, 2 and 5 digits, ZerosDireita and dots on, ZeroEGrau off.
TContextoPlano ContextoPadraoInicial();
// The structure of the current CGGP row (digits of empty or non-numeric levels are 0).
TContextoPlano ContextoDoPlanoPadrao(TDataSet& cggp);
// "001 - NAME" entries of CGGP in the table's order.
QStringList ListaPlanosPadrao(TZrTable& cggp);

// Depths of the tree lines of the chart listed second, taken from the codes alone: each code
// against the previous one and its depth (the first against an empty code at depth 0).
std::vector<int> ProfundidadesPorPrefixo(const QStringList& codigos);

