// TfrmSuporte: how to reach the maker's support, details of the station and the program,
// and the version check. Two heights: details hidden (295) and shown (409).
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QUrl;
class QWidget;
namespace platform::ui {
class KeyHookScope;
}

// The support's contacts shown by the window.
inline constexpr const char* kSiteSuporte = "https://www.orbalistra.com.br";

class TfrmSuporte : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmSuporte(QWidget* parent = nullptr);
  ~TfrmSuporte() override;

  QLabel *lblEMail, *lblSite;
  QPushButton *bbtnDetalhes, *bbtnRefresh, *bbtnOkEst;
  QWidget* pnlDetalhes;
  QLabel *lblTpEst, *lblPath, *lblExe, *lblVersion, *lblDataHora, *lblSO;

  static constexpr int kAlturaFechada = 295;
  static constexpr int kAlturaAberta = 409;

  void bbtnDetalhesClick();
  void bbtnRefreshClick();
  void lblEMailClick();
  void lblSiteClick();
  void lblEMailMouseMove(QLabel* link);
  void lblEMailMouseLeave(QLabel* link);
  void bbtnOkEstClick();

  // The version check the button starts (the update subsystem installs it); unset, the
  // button says the check is not available.
  static std::function<void(QWidget* dono)> VerificaNovasVersoes;
  // Opens the site in the desktop's browser; tests record the address instead.
  static std::function<bool(const QUrl&)> AbreSite;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Tecla(QWidget* foco, QKeyEvent* event);
  std::unique_ptr<platform::ui::KeyHookScope> teclas_;
};
