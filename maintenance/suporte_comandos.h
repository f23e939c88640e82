// The menu commands of the e-mail composer and the support window, and the hooks through
// which other windows open the composer.
#pragma once

#include <QString>

class QWidget;

void RegistraComandosSuporte();

// The composer shown modally with a file attached on show (the report preview's e-mail).
void AbreEmailComAnexo(QWidget* dono, const QString& anexo);
