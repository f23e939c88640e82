// Pieces the maintenance windows share.
#pragma once

#include <QStringList>

class QFormLayout;
class QLabel;
class QString;
class QWidget;
class TMaskEdit;

// The bold title line at the top of a window.
QLabel* NovoTitulo(const QString& texto, QWidget* pai);
// The customer code and password the maker's web service asks for, as a two-row form.
QFormLayout* NovosCamposCliente(QWidget* pai, TMaskEdit*& codigo, TMaskEdit*& senha);
// Closes the window of the form: its frame in the main window's workspace when it sits in one
// (closing only the form would leave the empty frame behind), else the form itself.
void FechaJanela(QWidget* form);
// "01 - Janeiro" ... "12 - Dezembro".
const QStringList& ItensMeses();
// "Janeiro" ... "Dezembro".
const QStringList& NomesMeses();
