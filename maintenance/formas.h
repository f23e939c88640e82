// Pieces the maintenance windows share.
#pragma once

#include <QStringList>

class QLabel;
class QString;
class QWidget;

// The bold title line at the top of a window.
QLabel* NovoTitulo(const QString& texto, QWidget* pai);
// "01 - Janeiro" ... "12 - Dezembro".
const QStringList& ItensMeses();
// "Janeiro" ... "Dezembro".
const QStringList& NomesMeses();
