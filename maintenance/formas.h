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
// "01 - Janeiro" ... "12 - Dezembro".
const QStringList& ItensMeses();
// "Janeiro" ... "Dezembro".
const QStringList& NomesMeses();
