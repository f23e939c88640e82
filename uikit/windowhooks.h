// Window hooks: any number of components watch the events of one widget, before and after the
// widget handles them, without its co-operation. One TControlHook (an event filter) per watched
// widget runs the watchers in turn; all of them live in the process-wide THookList. Event filters
// belong to the widget object, so a rebuilt native window stays watched.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <exception>
#include <functional>

class QEvent;
class QWidget;
class TControlHook;

class TKitWindowHook : public QObject {
  Q_OBJECT
 public:
  // (sender, event, handled): a handler that sets handled keeps the widget, and the watchers
  // attached before it, from seeing the event.
  using THookMessageEvent = std::function<void(TKitWindowHook*, QEvent*, bool&)>;

  explicit TKitWindowHook(QObject* owner = nullptr);
  ~TKitWindowHook() override;

  bool Active() const { return active_; }
  void SetActive(bool on);
  QWidget* WinControl() const;
  void SetWinControl(QWidget* control);

  THookMessageEvent BeforeMessage;
  THookMessageEvent AfterMessage;

 private:
  friend class TControlHook;
  void AttachToControl();
  void DetachFromControl();

  bool active_ = true;
  QPointer<QWidget> control_;
  QPointer<TControlHook> hook_;
};

class TControlHook : public QObject {
  Q_OBJECT
 public:
  explicit TControlHook(QWidget* control);
  ~TControlHook() override;
  QWidget* Control() const;
  const QList<TKitWindowHook*>& Hooks() const { return hooks_; }
  void Attach(TKitWindowHook* hook);
  void Detach(TKitWindowHook* hook);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Run(bool before, QEvent* event, bool& handled);
  QPointer<QWidget> control_;
  QList<TKitWindowHook*> hooks_;  // attachment order; borrowed, they detach themselves
  bool destroying_ = false;
  bool installed_ = false;
};

class THookList : public QObject {
  Q_OBJECT
 public:
  static THookList& Instance();
  TControlHook* Find(const QWidget* control) const;
  TControlHook* Get(QWidget* control);
  int Count() const { return static_cast<int>(hooks_.size()); }
  // Frees the control hook once the current event is over, when no component is attached then.
  void Release(TControlHook* hook);
  // Where an exception of an event handler goes; the next watcher still runs.
  std::function<void(const std::exception&)> OnException;

 private:
  friend class TControlHook;
  THookList() = default;
  QList<TControlHook*> hooks_;
};
