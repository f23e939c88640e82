// TfrmBackup: the backup window (general, system and company archives on three pages) and
// TfrmBackupOK, the confirmation after an archive was written and tested. The work lives in
// maintenance/backup.h; the window asks, shows progress and answers.
#pragma once

#include <QDialog>
#include <QString>
#include <QWidget>

#include "maintenance/backup.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QTabWidget;
class TKitCheckListBox;

// The last backup folder (BAKLASTDIR); `pasta` is left as it was when the key is missing.
void LeUltimoDiretorioBackup(QString& pasta);
void GravaUltimoDiretorioBackup(const QString& pasta);
// The target a save dialog's choice becomes: any extension other than ".ZIP" is replaced.
QString DestinoCopia(const QString& escolhido);
// Of the files a copy did not find, those an installation always has: the tables shipped
// filled (in `pastaPrograma`/TabelasIniciais, copied in at every start) and the monthly files
// of a month that has some. A table the program makes on its first use is not missing before.
QStringList FaltandoDaInstalacao(const QStringList& faltando, const QString& pastaPrograma);
// "code - name" of every company of GECE that has the year's folder.
QStringList EmpresasDoAno(const QString& ano);

class TfrmBackupOK : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmBackupOK(QWidget* parent = nullptr);
  QLabel *lblFileName, *lblPath, *lblDateTime, *lblCount, *lblLevel, *lblFaltando;
  QPushButton* bbtnClose;
  void Mostra(const QString& destino, int total, const QStringList& faltando);
};

class TfrmBackup : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmBackup(QWidget* parent = nullptr);
  ~TfrmBackup() override;

  QTabWidget* pgcBackup;
  QWidget *tabGeral, *tabSist, *tabEmp;
  TKitCheckListBox *cklGeral, *cklSistema, *cklEmp;
  QProgressBar *pgbGeral, *pgbSist, *pgbEmp;
  QPushButton *bbtnGeralGravar, *bbtnSistGrava, *bbtnEmpGravar;
  QPushButton *bbtnCanc, *bbtnCancSis, *bbtnCancEmp;
  QPushButton *bbtnGeralCancela, *bbtnSistCancela, *bbtnEmpCancelar;
  QLineEdit* medtAno;
  QPushButton* bbtnAno;
  QComboBox *cbxMesIni, *cbxMesFim;
  QMenu* ppmnu;

  void FormShow();
  void tabEmpShow();
  void bbtnAnoClick();
  void bbtnGeralGravarClick();
  void bbtnSistGravaClick();
  void bbtnEmpGravarClick();
  void bbtnCancClick();
  void bbtnGeralCancelaClick();
  void MarcaTudoGeralClick();
  void DesmarcaTudoGeralClick();
  void InverteSelecaoGeralClick();

  bool Gravando() const { return gravando_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QWidget* CriaPagina(const QString& titulo, TKitCheckListBox*& lista, QProgressBar*& barra,
                      QPushButton*& gravar, QPushButton*& cancelar, QPushButton*& fechar);
  void CriaPaginaEmpresa();
  TKitCheckListBox* ListaAtiva() const;
  QProgressBar* BarraAtiva() const;
  // Writes one archive after asking where; false when the user gave up or it failed.
  bool GravaArquivo(const TConteudoCopia& conteudo, const QString& nome, QString& pasta);
  // The general or system page's archive.
  void GravaPagina(TTipoCopia tipo);
  void ZeraBarras();
  static QStringList CodigosMarcados(const TKitCheckListBox* lista);

  QString anoListado_;  // the year the company list was made for
  bool gravando_ = false, fecharPedido_ = false, cancelado_ = false;
};
