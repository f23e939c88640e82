// TModalMinimiser: minimising the modal form that carries it minimises the whole application,
// and activating the form again brings the application back.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

class TModalMinimiser : public QObject {
  Q_OBJECT
 public:
  explicit TModalMinimiser(QObject* owner);
  ~TModalMinimiser() override;

  QString About() const { return about_; }
  QWidget* Form() const;
  // The application's main window: the first top-level main window unless one is set.
  static QWidget* MainWindow();
  static void SetMainWindow(QWidget* window);

  std::function<void(TModalMinimiser*)> OnMinimize;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> form_;
  QString about_;
};
