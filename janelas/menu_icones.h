// Images of the menu items and tool buttons: icon names of the freedesktop naming scheme,
// drawn from the desktop's icon theme (or Adwaita, which Debian ships).
#pragma once

#include <QString>
#include <QStringList>

class QMenuBar;

// The icon name of a menu item (by component name); empty when no icon fits it.
QString IconeItemMenu(const QString& nome);
// Every item the table gives an icon.
QStringList ItensComIcone();
// The theme the icons are taken from when the desktop's own lacks them.
inline constexpr const char* kTemaIcones = "Adwaita";

// Gives every item of the bar the icon of its name, choosing kTemaIcones when the current
// theme lacks the table's icons. An item whose icon the theme lacks keeps its caption alone.
void AplicaIconesMenu(QMenuBar* bar);
