// Small steps every LALUR window takes: a date as the windows write it and the "Atenção !"
// notice that sends the focus back to the field to correct.
#pragma once

#include "platform/ui/message_service.h"

class QDate;
class QString;
class QWidget;

// The date as "dd/mm/yyyy", the form the windows show and the filters compare.
QString DataLalur(const QDate& d);

// The notice with the text; the focus then goes to foco, when given.
void AvisoLalur(const QString& texto, QWidget* foco = nullptr,
                platform::ui::MsgDlgType tipo = platform::ui::mtInformation);
