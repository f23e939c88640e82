// TfrmRestore: lists a backup archive's entries, shows the kind it recognised, lets a company
// archive go to another company code, and restores the checked entries (maintenance/
// restore.h), asking before it replaces a live file.
#pragma once

#include <QString>
#include <QWidget>

#include "maintenance/restore.h"

class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QToolButton;
class QTreeWidget;

// The text shown for an entry on a double click (by the first six characters of its name).
QString DescricaoArquivoCopia(const QString& nome);

class TfrmRestore : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmRestore(QWidget* parent = nullptr);
  ~TfrmRestore() override;

  QLineEdit* cmbedtGeral;
  QToolButton* btnProcura;
  QLineEdit* edtPath;
  QLineEdit* edtEmpresa;
  QToolButton* btnEmpresa;
  QLabel* lblEmpresa;
  QLabel* lblNomeEmpresa;
  QTreeWidget* cklGeral;  // columns "Arquivo", "Data", "Hora", "Compressão", "Caminho"
  QProgressBar* pgbGeral;
  QPushButton *bbtnGeralGravar, *bbtnGeralCancela;
  QMenu* ppmnu;

  // Lists an archive (the button's open dialog ends here); false when it was refused.
  bool ListaArquivo(const QString& arquivo);
  const TAnaliseCopia& Analise() const { return analise_; }

  void cmbedtGeralButtonClick();
  // A path typed into the archive field (Enter or leaving it) lists that archive.
  void cmbedtGeralExit();
  void edtEmpresaButtonClick();
  void edtEmpresaChange();
  void edtEmpresaExit();
  void cklGeralDblClick();
  void MarcaTudoGeralClick();
  void DesmarcaTudoGeralClick();
  void InverteSelecaoGeralClick();
  void bbtnGeralGravarClick();
  void bbtnGeralCancelaClick();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void PreencheLista();
  void HabilitaEmpresa(bool sim);
  void MostraNomeEmpresa();
  void MarcaTodos(int modo);  // 1 check, 0 uncheck, -1 invert

  TAnaliseCopia analise_;
  bool restaurando_ = false, cancelado_ = false;
};
