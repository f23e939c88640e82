// The LALUR of one closing: part A (result of the period, additions, exclusions, automatic
// part B movements, compensation within the dated limit of GEPL, taxable base) and part B,
// stored as the LALM lines of the closing (lalur/tabelas.h).
//
// A run is whole or undone: every row it deletes or writes is taken back when a step fails,
// and the closing's issued marker (its 11000/12000 line) is written last, so an interrupted
// run never leaves a half-built closing counted as issued.
#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

#include "lalur/exclusao.h"

class QComboBox;
class QProgressBar;

// Computes the LALUR of closing d of the company year. lista: the year's closings with their
// issued state (ListaEncerramentosLalur). progress (may be null) goes 0..100 and lets the
// interface repaint. True when every step completed; false with the step's message, or with
// mensagem untouched when the user cancelled the warning.
bool ProcessaLalur(const QString& empresa, const QString& ano, bool apenasPeriodo, const QDate& d,
                   QProgressBar* progresso, const std::vector<TEncerramentoLalur>& lista,
                   QString& mensagem);
// The same with the book dialog's closing list (CarregaEncerramentosLalur).
bool ProcessaLalur(const QString& empresa, const QString& ano, bool apenasPeriodo, const QDate& d,
                   QProgressBar* progresso, const QComboBox* lista, QString& mensagem);

// Test hook: called with the progress point (10, 20, ..., 100) before the step that reaches
// it; a test throws from it to fail the run there.
extern std::function<void(int passo)> ProcessamentoLalurAntesDoPasso;

// Installs the LALUR removal in the journal's closing cancellation.
void RegistraComandosProcessamentoLalur();
