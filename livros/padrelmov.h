#pragma once
// TfrmPadRelMov: the base of the option dialogs of the financial statements (balance sheet,
// income statements, monetary correction). It holds the title line, the choice between the
// active company and one of the register, the OK and Cancel buttons, and what the derived
// dialogs share: the report company read from GECE, the page counter written back to the
// company the report was made for, the date and page fields, and the course of an OK.
//
//   class TfrmX : public TfrmPadRelMov {
//     TfrmX() { DefineTitulo("..."); auto* g = new QGridLayout(pnlOpcoes); ... }
//     void cmbEmpChange() override { pnlOpcoes->setEnabled(HabilComponente()); ... }
//     void bbtnOKClick() override {
//       ... checks ...
//       ExecutaDemonstracao([&] { auto layout = ...; MostraRelatorio(layout->Relatorio(), titulo); });
//     }
//   };

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>

#include "janelas/padroes.h"
#include "livros/cadastroempresa.h"

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class TDateEdit;
class TMaskEdit;
class TReport;

// Registers the statements' menu commands (balance sheet, income statement model 1,
// monetary correction result).
void RegistraComandosDemonstracoes();

// The GECE row of a statement's company, as read when asked (trimmed texts).
using TEmpresaDemonstracao = TCadastroEmpresa;
TEmpresaDemonstracao LeEmpresaDemonstracao(const QString& codigo);

// Amounts of the statements: "#,##0.00;(#,##0.00)" with one trailing blank after a value not
// in parentheses, so that the digits of both line up in a fixed-pitch font.
QString ValorDemonstracao(qint64 centavos);

// A book counter of GECE (e.g. "DIARIO_PAG") of the company the report was made for, written
// as four digits ("****" past 9999) from the row on disk under its record lock. Only pages
// that leave the program use up sheets: after a screen run the counter is written when the
// preview prints or exports those pages (TReport::AfterOutput), never for the preview alone.
void GravaContadorEmpresa(TReport& relatorio, const QString& empresa, const QString& campo,
                          int ultimaPagina);
// The same at once (printing and exporting runs).
void GravaContadorEmpresaAgora(const QString& empresa, const QString& campo, int ultimaPagina);
// The counter as stored ("" when the company or the field is empty).
QString LeContadorEmpresa(const QString& empresa, const QString& campo);

class TfrmPadRelMov : public QDialog {
 public:
  explicit TfrmPadRelMov(QWidget* dono = nullptr);
  ~TfrmPadRelMov() override;
  TfrmPadRelMov(const TfrmPadRelMov&) = delete;
  TfrmPadRelMov& operator=(const TfrmPadRelMov&) = delete;

  // ---- controls (owned by the dialog) ----
  QRadioButton* rdgEmpAti = nullptr;  // "&Empresa ativa"
  QRadioButton* rdgSelEmp = nullptr;  // "&Selecionar empresa"
  QComboBox* cmbEmp = nullptr;        // CODIGO + " - " + NOME of every company, by code
  QPushButton* bbtnOK = nullptr;      // "&OK", disabled until a derived dialog enables it
  QPushButton* bbtnCancela = nullptr;  // "&Cancelar"
  QLabel* lblTitRel = nullptr;        // "TITULO DOS RELATORIOS" until DefineTitulo
  QFrame* lnTitRel = nullptr;
  // Where a derived dialog lays out its options (give it a layout); between the company box
  // and the buttons.
  QWidget* pnlOpcoes = nullptr;

  // ---- handlers (override and call the base where the base does something) ----
  // Fills the company list and sets the initial choice; runs once, when first shown.
  virtual void FormShow();
  virtual void rdgEmpAtiClick();
  virtual void rdgSelEmpClick();
  // An item of the list chosen (or the choice changed by FormShow): the base does nothing.
  virtual void cmbEmpChange() {}
  // Entering the list with nothing selected drops it down.
  virtual void cmbEmpEnter();
  virtual void bbtnOKClick() {}

  // "Selecionar empresa" not chosen, or chosen with a company selected.
  bool HabilComponente() const;

  // The report company: the active one, or characters 1-4 of the item chosen (empty when
  // none); its name (the active company's, or the item's text from character 8) and its
  // fiscal year (the active year, or the chosen company's ANOCTB).
  QString EmpresaEscolhida() const;
  QString NomeEmpresaEscolhida() const;
  QString AnoEmpresaEscolhida() const;

  void DefineTitulo(const QString& titulo);  // lblTitRel
  // The shared key handling of the statements: Enter (and Down outside combo boxes) moves to
  // the next control, Up to the previous one (in a combo box only from its first item).
  void UsaTeclasProprias(bool usa) { teclasProprias_ = usa; }

  // ---- helpers of the derived dialogs (with NovaCaixa and AtivaCampo, janelas/padroes.h) ----
  static TDateEdit* NovoCampoData(QWidget* pai, const QString& nome);
  // A page field: zero-filled on the left to four characters when the focus leaves it.
  static TMaskEdit* NovoCampoPagina(QWidget* pai, const QString& nome);

  // The course of an OK: the OK button disabled with "Aguarde..." while corpo runs and given
  // back ("&OK", enabled) however corpo ends; exceptions pass on.
  void ExecutaDemonstracao(const std::function<void()>& corpo);
  // Inside corpo: the audit record (textoAuditoria + ": " + code + " - " + name when
  // auditing is on), the condensed flag and ProcessaPreview.
  void MostraRelatorio(TReport& relatorio, const QString& textoAuditoria);

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* objeto, QEvent* e) override;

 private:
  void MoveFoco(bool adiante);
  bool mostrado_ = false;
  bool teclasProprias_ = false;
};
