// TfrmEncerramento: the closing wizard of the active company ("Encerrar Período"). Page 0
// takes the key accounts and the date, page 1 the closing reports, page 2 generates the
// entries (journal/encerramento.h), pages 3 to 8 lead through the reports, page 9 ends.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class TComboEdit;
class TEncerramento;
struct TParametrosEncerramento;

// The report pages' "&Gerar" (page 3 to 8, the wizard as owner): the report options dialogs
// are installed here when the reporting exists; while it is null the buttons are disabled.
extern std::function<void(int pagina, QWidget* dono)> GeraRelatorioEncerramento;

class TfrmEncerramento : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmEncerramento(QWidget* parent = nullptr);
  ~TfrmEncerramento() override;

  QStackedWidget* pgcPaginas;  // tbsPri .. tbsDec
  QLabel* lblTitulo;
  QLabel* lblDescricao;
  // page 0
  TComboEdit* edtLucros;
  TComboEdit* edtPrejuizos;
  TComboEdit* edtResultado;
  QLineEdit* edtData;
  QCheckBox* ckbConsol;
  // page 1
  QCheckBox* ckb1;
  QCheckBox* ckb2;
  QCheckBox* ckb3;
  QCheckBox* ckb4;
  QCheckBox* ckb5;
  QCheckBox* ckb6;
  // page 2
  QWidget* pnlResumo;
  QLabel* lblLucros;
  QLabel* lblPrejuizos;
  QLabel* lblResultado;
  QLabel* lblData;
  QPushButton* bbtnIniciar;
  QProgressBar* pgbGeracao;
  QTreeWidget* lvwLancamentos;
  // buttons
  QPushButton* bbtnVoltar;
  QPushButton* bbtnAvancar;
  QPushButton* bbtnCancela;
  QPushButton* bbtnOk;

  void bbtnAvancarClick();
  void bbtnVoltarClick();
  void bbtnIniciarClick();
  void bbtnOkClick();
  void edtDataChange();

  // The page shown (0 to 9).
  int Pagina() const;

 public slots:
  // Closing an unfinished wizard asks first; during the generation it asks the generation to
  // stop instead.
  void reject() override;

 private:
  QWidget* CriaPagina0();
  QWidget* CriaPagina1();
  QWidget* CriaPagina2();
  QWidget* CriaPaginaRelatorio(int pagina, const QString& texto);
  QWidget* CriaPagina9();
  QWidget* CriaBotoes();
  void MostraPagina(int pagina);
  void PreparaGeracao();
  TParametrosEncerramento Parametros() const;
  bool Marcado(int paginaRelatorio) const;
  QString Rotulo(const QString& conta) const;
  void MostraLancamento(const QString& lanc, const QString& deb, const QString& cred,
                        qint64 centavos);
  bool Progresso(int feitas, int total);

  std::unique_ptr<TEncerramento> encerramento_;  // holds the month's files while it lives
  bool concluido_ = false;  // finished with "&OK"
  bool gerado_ = false;
  bool gerando_ = false;
  bool parar_ = false;  // "&Cancela" during the generation
};
