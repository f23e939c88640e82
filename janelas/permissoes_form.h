// TfrmPermissoes ("Permissões de Acessos"): the permission tree of a user or a profile. The
// tree mirrors a copy of the main menu; each node stands for a menu item by its component
// name (never by its caption: two items may share one). A node is allowed (mark 0) or not
// (mark 1); "Aplicar" writes the marks as the subject's rows.
#pragma once

#include <QDialog>
#include <QHash>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolBar;
class QPoint;
class QTreeWidgetItem;
class TMenuTree;

class TfrmPermissoes : public QDialog {
 public:
  explicit TfrmPermissoes(QWidget* parent = nullptr);
  ~TfrmPermissoes() override;

  QMenuBar* MainMenuCopia;  // the window's own copy of the main menu
  TMenuTree* tvPermissoes;
  QTabWidget* pgcSujeitos;  // "Usuários", "Perfis"
  QTableWidget* grdUsuarios;
  QTableWidget* grdPerfis;
  QProgressBar* pgbPermissoes;
  QLabel* lblStatus;
  QToolBar* tlbPermissoes;
  QMenu* ppmnuPermissoes;
  QAction* mnuAplicar;
  QAction* mnuRestaurar;
  QAction* mnuRestaurarPerfil;
  QAction* mnuAtualizarUsuarios;
  QAction* mnuSair;
  QPushButton* bbtnFechar;

  // The component name a node stands for.
  static QString NomeDoNo(const QTreeWidgetItem* no);
  // Allowed (true) or not, as marked now.
  bool Permitido(const QTreeWidgetItem* no) const;
  // A click or the space bar: flips the mark; denying a node denies everything below it.
  void AlternaMarca(QTreeWidgetItem* no);
  // The point (in the tree's viewport) lies on the node's mark.
  bool NaMarca(const QTreeWidgetItem* no, const QPoint& ponto) const;

  void mnuAplicarClick();
  void mnuRestaurarClick();
  void mnuRestaurarPerfilClick();
  void mnuAtualizarUsuariosClick();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void CopiaMenuPrincipal();
  void CriaAcoes();
  void CarregaListas();
  void AtualizaTitulo();
  bool PaginaUsuarios() const;
  QString CodigoAtual() const;  // of the current page's subject; empty for an empty list
  QString Arquivo() const;      // "CTUA" or "CTPA"
  void PintaNos();
  QList<QTreeWidgetItem*> Nos() const;

  QHash<QString, bool> marcas_;  // component name -> allowed
};
