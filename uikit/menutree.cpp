#include "uikit/menutree.h"

#include <QAction>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace {
constexpr int kItemRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2;
}  // namespace

void TMenuTreeOptions::SetHideMenu(bool on) {
  hideMenu_ = on;
  if (OnChange) OnChange();
}

void TMenuTreeOptions::SetAutoFullExpand(bool on) {
  autoFullExpand_ = on;
  if (OnChange) OnChange();
}

TMenuTree::TMenuTree(QWidget* parent) : QTreeWidget(parent), options_(new TMenuTreeOptions(this)) {
  setHeaderHidden(true);
  options_->OnChange = [this] { ApplyHideMenu(); };
  connect(this, &QTreeWidget::itemDoubleClicked, this, &TMenuTree::NodeDoubleClicked);
}

TMenuTree::~TMenuTree() {
  for (const QPointer<QObject>& w : watched_)
    if (w) w->removeEventFilter(this);
}

QMenuBar* TMenuTree::Menu() const {
  return menu_;
}

QString TMenuTree::StripAmpersands(const QString& caption) {
  QString text = caption;
  return text.remove(QLatin1Char('&'));
}

QString TMenuTree::ComponentName(const QAction* item) {
  if (!item->objectName().isEmpty() || item->menu() == nullptr) return item->objectName();
  return item->menu()->objectName();
}

void TMenuTree::SetMenu(QMenuBar* menu) {
  if (menu == menu_) return;
  for (const QPointer<QObject>& w : watched_)
    if (w) w->removeEventFilter(this);
  watched_.clear();
  if (menu == nullptr) {
    clear();
    if (menu_ != nullptr) menu_->setVisible(true);
    menu_ = nullptr;
    return;
  }
  menu_ = menu;
  BuildMenuTree();
}

void TMenuTree::ApplyHideMenu() {
  // Only the menu bar of the form that holds the tree is hidden.
  if (menu_ != nullptr && menu_->window() == window()) menu_->setVisible(!options_->HideMenu());
}

void TMenuTree::SetImages(const QList<QIcon>& images) {
  images_ = images;
  std::function<void(QTreeWidgetItem*)> refresh = [&](QTreeWidgetItem* node) {
    SetNodeImageIndex(node, NodeImageIndex(node));
    for (int i = 0; i < node->childCount(); ++i) refresh(node->child(i));
  };
  for (int i = 0; i < topLevelItemCount(); ++i) refresh(topLevelItem(i));
}

int TMenuTree::NodeImageIndex(const QTreeWidgetItem* node) const {
  const QVariant v = node->data(0, kImageRole);
  return v.isValid() ? v.toInt() : -1;
}

void TMenuTree::SetNodeImageIndex(QTreeWidgetItem* node, int index) {
  node->setData(0, kImageRole, index);
  node->setIcon(0, index >= 0 && index < images_.size() ? images_[index] : QIcon());
}

QAction* TMenuTree::NodeItem(const QTreeWidgetItem* node) const {
  return node != nullptr ? node->data(0, kItemRole).value<QAction*>() : nullptr;
}

void TMenuTree::WatchMenu(QMenu* menu) {
  menu->installEventFilter(this);
  watched_.append(menu);
}

void TMenuTree::BuildMenuTree() {
  buildPending_ = false;
  clear();
  for (const QPointer<QObject>& w : watched_)
    if (w) w->removeEventFilter(this);
  watched_.clear();
  if (menu_ == nullptr) return;
  ApplyHideMenu();
  menu_->installEventFilter(this);
  watched_.append(menu_.data());
  for (QAction* item : menu_->actions()) {
    if (!item->isVisible() || item->isSeparator()) continue;
    QTreeWidgetItem* node = AddNode(nullptr, item);
    if (item->menu() != nullptr) AddItems(node, item->menu());
  }
  if (options_->AutoFullExpand()) expandAll();
}

void TMenuTree::AddItems(QTreeWidgetItem* parent, QMenu* menu) {
  WatchMenu(menu);
  for (QAction* item : menu->actions()) {
    if (!item->isVisible() || item->isSeparator() || item->text() == QLatin1String("-")) continue;
    QTreeWidgetItem* node = AddNode(parent, item);
    if (item->menu() != nullptr) AddItems(node, item->menu());
  }
}

QTreeWidgetItem* TMenuTree::AddNode(QTreeWidgetItem* parent, QAction* item) {
  const QString caption = StripAmpersands(item->text());
  nameMenus_.append(ComponentName(item));
  captionMenus_.append(caption);
  auto* node = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
  node->setText(0, caption);
  node->setData(0, kItemRole, QVariant::fromValue(item));
  const QVariant image = item->property("ImageIndex");
  SetNodeImageIndex(node, image.isValid() ? image.toInt() : -1);
  return node;
}

void TMenuTree::ScheduleBuild() {
  // Building a menu changes it once per item: one rebuild follows them all.
  if (buildPending_) return;
  buildPending_ = true;
  QTimer::singleShot(0, this, [this] {
    if (buildPending_) BuildMenuTree();
  });
}

bool TMenuTree::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ActionAdded:
    case QEvent::ActionChanged:
    case QEvent::ActionRemoved:
      ScheduleBuild();
      break;
    default:
      break;
  }
  return QTreeWidget::eventFilter(watched, event);
}

void TMenuTree::NodeDoubleClicked() {
  QAction* item = NodeItem(currentItem());
  if (item != nullptr && item->isEnabled() && item->menu() == nullptr) item->trigger();
  if (OnDblClick) OnDblClick();
}
