// TfrmTEMPO: the small progress window of the long operations (permission rows, document
// posting). The caller sets lblDesc, shows it, advances the gauge and closes it; the window
// frees itself when closed.
#pragma once

#include <QFrame>
#include <QPointer>

class QLabel;
class QProgressBar;

class TfrmTEMPO : public QFrame {
 public:
  // parent: the window it is centred on (the main window when null and it exists).
  explicit TfrmTEMPO(const QString& descricao = QString(), QWidget* parent = nullptr);

  QLabel* lblDesc;
  QProgressBar* Guage;  // 0..100 % unless the caller sets a maximum

  // The gauge's maximum in steps; Avanca moves one step and lets the window repaint.
  void DefineMaximo(int passos);
  void Avanca();
  // Shows it on top of all windows, centred, and paints it at once.
  void Mostra();

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  QPointer<QWidget> ativa_;  // the window active when it was shown, and its focused control
  QPointer<QWidget> foco_;
};

// A progress window for the life of a scope: shown at once, closed (and so freed) when the
// scope ends, an exception included.
class TTempoAberto {
 public:
  TTempoAberto(const QString& descricao, int passos);
  ~TTempoAberto();
  TTempoAberto(const TTempoAberto&) = delete;
  TTempoAberto& operator=(const TTempoAberto&) = delete;

  TfrmTEMPO* get() const { return janela_; }
  TfrmTEMPO* operator->() const { return janela_; }

 private:
  QPointer<TfrmTEMPO> janela_;
};
