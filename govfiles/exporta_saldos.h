// Balance and movement export: one text line per account of the chart with the columns
// chosen, ";"-separated ("&Delimitado") or in fixed widths ("&Texto"), for one month, one file
// per month of a range, or a range accumulated into one file. Only reads tables.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <utility>

enum TColunaExportacao : int {
  ceConta,
  ceReduzido,
  ceDescricao,
  ceGrau,
  ceTipo,
  ceSdAnt,
  ceDebito,
  ceCredito,
  ceSdAtual,
  ceQuantidade
};

struct TOpcoesExportacao {
  QString empresa, ano;
  int mesIni = 1, mesFim = 1;
  bool texto = false;  // fixed widths instead of ";"
  std::array<bool, ceQuantidade> colunas{};
  bool cabecalho = true, acumulado = false, semMovimento = false, sinteticas = true;
  QString arquivo;  // the chosen path
};

// The files an export writes, in month order, with the month of each: one per month when the
// range has more than one month and is not accumulated (the name gets "_" and the month
// before its extension, or at its end when it has none), else the chosen name.
QList<std::pair<QString, int>> ArquivosExportacao(const TOpcoesExportacao& o);

// A number as the export writes it (comma decimals; "&Texto": 15 integer digits).
QString ValorExportacao(double valor, bool texto);

// Writes the files, Windows-1252 with CR LF, "&Texto" columns padded by bytes; answers their
// paths. progresso is called for every account of the chart. Raises std::runtime_error with the Portuguese
// message when a folder or file cannot be created (files already written stay).
QStringList ExportaSaldos(const TOpcoesExportacao& o,
                          const std::function<void(const QString& conta, int n, int total)>&
                              progresso = {});

class QCheckBox;
class QLabel;
class QProgressBar;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TKitSpinEdit;

// TfrmExportaSaldoMov: the dialog of the export, for the active company and year.
class TfrmExportaSaldoMov : public QDialog {
 public:
  explicit TfrmExportaSaldoMov(QWidget* parent = nullptr);

  QRadioButton* rbDelimitado;
  QRadioButton* rbTexto;
  std::array<QCheckBox*, ceQuantidade> chkColunas{};
  TKitSpinEdit* spinMesIni;
  TKitSpinEdit* spinMesFim;
  QCheckBox* chkCabec;
  QCheckBox* chkAcum;
  QCheckBox* chkSemMov;
  QCheckBox* chkSintetica;
  QLineEdit* edtArquivo;
  QPushButton* btnAbreDlg;
  QLabel* lblMsg;             // "Exportando conta " and the account, while exporting
  QProgressBar* ProgressBar;  // the account's place in the chart
  QPushButton* bbtnOk;
  QPushButton* bbtnCancela;

  void AjustaMeses(bool inicialMudou);
  void chkContaClick();
  void btnAbreDlgClick();
  void bbtnOkClick();
  TOpcoesExportacao Opcoes() const;
};
