// TfrmAuditoria: the audit viewer, a single-instance child window. Opening it purges the
// events older than kDiasAuditoria days; it lists the events of known users by user or by
// module between two dates and prints the list.
#pragma once

#include <QDate>
#include <QWidget>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class TDataSource;
class TDateEdit;
class TKitDBGrid;
class TDataSet;
class TMaskEdit;
class TReport;
namespace dbe {
class TQuery;
}

// Days of events the viewer keeps: the purge runs on the stored dates, ten days behind the
// events, with a limit of 90 days back, so events of the last 80 days stay.
inline constexpr int kDiasAuditoria = 80;

// The three lines under the printed list's title.
struct TCabecalhoAuditoria {
  QString filtro;     // the filter choice's text
  QString intervalo;  // "dd/mm/yyyy A dd/mm/yyyy", empty unless both dates are valid
  QString texto;      // the search text
};
// The printed list of the viewer's query (borrowed; it must outlive the report's runs).
std::unique_ptr<TReport> RelatorioAuditoria(TDataSet* consulta, const TCabecalhoAuditoria& c);

class TfrmAuditoria : public QWidget {
  // AbreJanela finds an open viewer by its class name
  Q_OBJECT

 public:
  explicit TfrmAuditoria(QWidget* parent = nullptr);
  ~TfrmAuditoria() override;

  QComboBox* cboFiltro;  // "1 - Usuário", "2 - Módulo"
  TDateEdit* dtpInicio;
  TDateEdit* dtpFinal;
  QLabel* lblPesquisa;
  TMaskEdit* edtPesquisa;
  QPushButton* btnConsulta;
  QPushButton* btnRelatorio;
  TKitDBGrid* grdAuditoria;
  QMenu* ppmnuAuditoria;
  QAction* mnuConfirmar;
  QAction* mnuRelatorio;
  QAction* mnuSair;
  std::unique_ptr<dbe::TQuery> qryAuditoria;

  QString CampoFiltroAuditoria;  // "US.NOME" or "AD.NOME"

  void DatasChange();
  void btnConsultaClick();
  void cboFiltroChange();
  void btnRelatorioClick();
  // The printed list of the current query.
  std::unique_ptr<TReport> CriaRelatorio();

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* CriaPainel();
  void AbreConsulta(const QString& texto, const QDate& inicio, const QDate& fim);
  bool DatasValidas() const;
  void Fecha();

  std::unique_ptr<TDataSource> ds_;
  int filtroAnterior_ = 0;
  QDate inicio_, fim_;  // the range of the open query
  // What the printed list's head tells of the open query: its range as the user asked for
  // it (empty for the opening's every row) and its search text. Fields changed since do not
  // describe the rows listed.
  QString intervaloConsulta_, textoConsulta_;
};
