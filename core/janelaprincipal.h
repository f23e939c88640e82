// What the units below the main window ask of it (the menu's windows, the company choice).
// The main window (janelas/mainwindow.h) fills this while it stands; they reach it through here
// and not through its class, so that they stay below it and the window above them.
#pragma once

#include <QString>
#include <functional>

class QMdiArea;
class QWidget;

struct TServicosJanelaPrincipal {
  QWidget* janela = nullptr;  // null while there is no main window; the others are set with it
  std::function<QMdiArea*()> areaJanelas;
  std::function<void()> finaliza;           // as "Finalizar" on the menu
  std::function<QString()> empresaNaCaixa;  // the company box's text
  // The company box dropped down and the company of the item or code chosen in it.
  std::function<void(const QString& itemOuCodigo)> escolheEmpresa;
};

inline TServicosJanelaPrincipal JanelaPrincipal;
