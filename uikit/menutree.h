// TMenuTree: a tree view mirroring a main menu, one node per visible item, with the parallel
// lists that map a shown caption back to the item's component name.
#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTreeWidget>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;

class TMenuTreeOptions : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  bool HideMenu() const { return hideMenu_; }
  void SetHideMenu(bool on);
  bool AutoFullExpand() const { return autoFullExpand_; }
  void SetAutoFullExpand(bool on);
  std::function<void()> OnChange;

 private:
  bool hideMenu_ = true;
  bool autoFullExpand_ = true;
};

class TMenuTree : public QTreeWidget {
  Q_OBJECT
 public:
  explicit TMenuTree(QWidget* parent = nullptr);
  ~TMenuTree() override;

  QMenuBar* Menu() const;
  // Rebuilds the tree; null clears it and gives the form its menu bar back.
  void SetMenu(QMenuBar* menu);
  TMenuTreeOptions* MenuTreeOptions() const { return options_; }
  // Appended to by every build, never emptied: a caption is found first at its earliest entry.
  const QStringList& NameMenus() const { return nameMenus_; }
  const QStringList& CaptionMenus() const { return captionMenus_; }

  // The image list: a node shows the image of its index (the item's "ImageIndex" property).
  void SetImages(const QList<QIcon>& images);
  const QList<QIcon>& Images() const { return images_; }
  int NodeImageIndex(const QTreeWidgetItem* node) const;
  void SetNodeImageIndex(QTreeWidgetItem* node, int index);
  // The menu item a node shows.
  QAction* NodeItem(const QTreeWidgetItem* node) const;

  void BuildMenuTree();
  // The caption as the tree shows it: every "&" removed.
  static QString StripAmpersands(const QString& caption);
  static QString ComponentName(const QAction* item);

  // The form's own double-click handler; runs after the item's click.
  std::function<void()> OnDblClick;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ApplyHideMenu();
  void ScheduleBuild();
  void AddItems(QTreeWidgetItem* parent, QMenu* menu);
  QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, QAction* item);
  void WatchMenu(QMenu* menu);
  void NodeDoubleClicked();

  QPointer<QMenuBar> menu_;
  TMenuTreeOptions* options_;  // owned through the Qt parent
  QStringList nameMenus_;
  QStringList captionMenus_;
  QList<QIcon> images_;
  QList<QPointer<QObject>> watched_;
  bool buildPending_ = false;
};
