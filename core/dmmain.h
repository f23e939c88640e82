// TdmMain: the one data module of the run, created after the login and freed when the
// program ends. It holds what many forms share: the company register, the active company's
// chart configuration, the audit trail, the company header formatter and the window
// actions of the main window's window menu.
#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>

class QAction;
class TZrTable;

// Formats a company's tax number and builds the document line printed under the company
// name at the head of reports.
class TZrEmpresa {
 public:
  // 14 characters (without surrounding spaces): CNPJ 99.999.999/9999-99, else CPF
  // 999.999.999-99; the pieces are taken from the number as passed.
  static QString FormataCNPJCPF(const QString& numero, bool comRotulo);
  // The company's tax number and state registration ("ISENTA" when empty), with or without
  // labels; `resultado` when the company is not in the register.
  QString LinhaDocumentos(const QString& codigo, bool comCNPJ, bool comInscricao, bool comRotulos,
                          const QString& resultado = {}) const;
};

class TdmMain : public QObject {
  Q_OBJECT
 public:
  explicit TdmMain(QObject* parent = nullptr);
  ~TdmMain() override;
  TdmMain(const TdmMain&) = delete;
  TdmMain& operator=(const TdmMain&) = delete;

  // Window actions of the window menu; the main window connects them to its workspace and
  // enables them while child windows are open.
  QAction* actJanelasCascata;
  QAction* actJanelasHor;
  QAction* actJanelasVer;
  QAction* actJanelasMini;
  QAction* WindowArrange1;

  // Opened and positioned by the forms that use them.
  std::unique_ptr<TZrTable> tabEmpresa;   // GECE, shared
  std::unique_ptr<TZrTable> tabCfgPlano;  // CGCF of the company and year set before opening
  std::unique_ptr<TZrTable> tabCTAD;      // audit trail, shared; file code set when opened

  TZrEmpresa ZrEmpresa;

  // Image lists of menus, tool bars and tree folders (the program ships no pictures yet).
  QList<QIcon> ImageList, imgBarraCon, imgMenus, imgFolders;

  // Request settings of the HTTP client of the update check and the support services.
  static constexpr const char* kHttpAccept = "text/html, */*";
  static constexpr const char* kHttpUserAgent = "Mozilla/3.0 (compatible; ORBALISTRA)";
};

// The data module of the run (borrowed; null before the start-up creates it and after it
// is freed).
extern TdmMain* dmMain;
