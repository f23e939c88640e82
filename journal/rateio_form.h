// The cost-centre split of one entry ("Lançamento por centro de custo"): a page per side of
// the entry listing the month's CGLC rows of (entry, account), one per centre, where the
// value of each centre is typed, with the side's total below.
//
// Values are kept in whole cents: what is typed is rounded to cents before it is written, and
// the totals are sums of cents. A changed value is written at once when the row is left (a
// row move, a page change, the dialog closing), each under the row's record lock from the
// row as it is on disk, so two stations never overwrite each other's value unseen. With the
// automatic split (CGCF.RACC "S") the values are shown only.
//
// While the dialog exists its own key handling (TeclasRateio) replaces the application's
// field navigation; the navigation comes back when the dialog closes or is destroyed, also
// when an error ends it.
#pragma once

#include <QDialog>
#include <QString>
#include <memory>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TGradeRateio;
class TMesLancamentos;
class TZrTable;
struct TContextoMes;

namespace platform::ui {
class KeyHookScope;
}

// Cents of a typed value: "." and "," are the decimal comma; a text that is no number, and a
// negative number, give 0.
qint64 CentavosDigitados(const QString& texto);
// "Total: 1.000,00", negative totals in parentheses.
QString TextoTotalRateio(qint64 centavos);
// Whether the company's split of that year is automatic (CGCF.RACC upper-cased is "S").
bool RateioAutomaticoDoAno(const QString& empresa, const QString& ano);

class TfrmLancamentosContabeisCC : public QDialog {
 public:
  // The split of entry lanc on the debit account deb and the credit account cred in the
  // month of contexto (both accounts digits only; an empty one has no rows). Opens its own
  // views of the month's CGLC and the year's CGCC; raises the table component's errors.
  TfrmLancamentosContabeisCC(const TContextoMes& contexto, const QString& lanc,
                             const QString& deb, const QString& cred, QWidget* dono = nullptr);
  ~TfrmLancamentosContabeisCC() override;

  // Hides the tab of a side and shows the other page.
  void EscondePagina(bool debito);
  bool PaginaVisivel(bool debito) const;
  bool PaginaDebitoAtual() const;
  bool SomenteLeitura() const { return somenteLeitura_; }
  // Rows of a side and the current one (0-based; -1 when the side has none).
  int Linhas(bool debito) const;
  int LinhaAtual(bool debito) const;
  qint64 CentavosDaLinha(bool debito, int linha) const;

  // The key handling that replaces the application's while the dialog exists; true when the
  // key is consumed.
  bool TeclasRateio(QWidget* foco, QKeyEvent* evento);
  void TotalizaDebito();
  void TotalizaCredito();

  // ---- controls ----
  QTabWidget* pgcCC;
  QWidget* tbsDEBITO;
  QWidget* tbsCREDITO;
  QLabel* lblDescD;
  QLabel* lblDescC;
  TGradeRateio* dbCtrlDEB;
  TGradeRateio* dbCtrlCRE;
  QLineEdit* dbPercD;
  QLineEdit* dbPercentC;
  QWidget* pnlTot;
  QLabel* lblTot;
  QWidget* pnlTotCre;
  QLabel* lblTotCre;
  QPushButton* bbttnOK;

  void done(int resultado) override;

 protected:
  void showEvent(QShowEvent* evento) override;

 private:
  struct Lado;
  Lado& LadoDe(bool debito) const;
  QWidget* CriaPagina(Lado& lado, const QString& rotuloValor);
  void CriaRodape();
  void AbreVisao(Lado& lado, const TContextoMes& contexto);
  void Recarrega(Lado& lado);
  void Totaliza(Lado& lado);
  void VaiPara(Lado& lado, int linha);
  // Writes a changed value of the side's current row; false when the write failed (the
  // error went to the application's handler and the row shows the value on disk again).
  bool GravaPendente(Lado& lado);
  void GravaValor(Lado& lado, qint64 centavos);
  void MudaPagina(bool debito);
  bool FocaSePuder(QWidget* w);
  bool Seta(bool debito, bool paraBaixo);

  QString lanc_;
  bool somenteLeitura_ = false;
  bool fechando_ = false;
  std::unique_ptr<Lado> deb_, cre_;
  std::unique_ptr<TZrTable> tabCC;
  std::unique_ptr<platform::ui::KeyHookScope> teclas_;
};

// Shows the split of an entry modally (the entry form after a save under the manual split,
// the journal browse's "Centro de Custos"). A side's page is shown when its flag is set and
// it has an account, captioned "  " + entry + " - " + formatted account + " - " + name; no
// dialog when neither is.
void MostraRateio(QWidget* dono, TMesLancamentos& mes, const QString& lanc, const QString& deb,
                  const QString& cred, const QString& nomeDeb, const QString& nomeCred,
                  bool paginaDebito, bool paginaCredito);
// The same for a month context (what MostraRateio runs).
void MostraRateioDoMes(QWidget* dono, const TContextoMes& contexto, const QString& lanc,
                       const QString& deb, const QString& cred, const QString& nomeDeb,
                       const QString& nomeCred, bool paginaDebito, bool paginaCredito);
