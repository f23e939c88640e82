#include "lalur/comum_interno.h"

#include <QDate>
#include <QString>
#include <QWidget>

QString DataLalur(const QDate& d) {
  return d.toString(QStringLiteral("dd/MM/yyyy"));
}

void AvisoLalur(const QString& texto, QWidget* foco, platform::ui::MsgDlgType tipo) {
  platform::ui::MessageDlg(texto, QStringLiteral("Atenção !"), tipo, platform::ui::mbOK);
  if (foco) foco->setFocus(Qt::OtherFocusReason);
}
