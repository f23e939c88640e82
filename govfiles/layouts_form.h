// The import layouts of CGCI: the browse window and its edit dialog. The browse owns the
// field grid (one in-memory row per field of a layout), filled from the position codes when
// the layout row goes into insert or edit and written back to them when it is posted.
#pragma once

#include <functional>
#include <memory>

#include "govfiles/layouts_importacao.h"
#include "janelas/padraocad.h"
#include "janelas/padraomanut.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QWidget;
class TDataSource;
class TField;
class TKitDBGrid;
class TKitMemoryData;
namespace platform::ui {
class KeyHookScope;
}

class TfrmIntegracaoConfigCon : public TfrmPadraoManut {
  Q_OBJECT

 public:
  explicit TfrmIntegracaoConfigCon(QWidget* parent = nullptr);
  ~TfrmIntegracaoConfigCon() override;

  TKitMemoryData* MemoryData;  // the field grid; owned
  TDataSource* MemoryDS;       // owned

  void FormShow();
  // Rebuilds the field grid from the layout row just put into insert or edit.
  void tabAfterEdit();
  // Refuses a document number outside the import range, then stores the grid's codes.
  void tabBeforePost();

  // The grid row of the current field (row number = TCampoLayout + 1).
  TPropriedadeCampo LinhaAtual() const;
  void GravaLinhaAtual(const TPropriedadeCampo& p);
  // Run after the grid was rebuilt (the open dialog follows the new row).
  std::function<void()> AposPreencherGrade;

 protected:
  TfrmPadraoCad* CriaCadastro() override;
  void showEvent(QShowEvent* event) override;
};

class TfrmIntegracaoConfigCad : public TfrmPadraoCad {
 public:
  // `con` owns the layout table and the field grid and outlives the modal dialog.
  explicit TfrmIntegracaoConfigCad(TfrmIntegracaoConfigCon* con);
  ~TfrmIntegracaoConfigCad() override;

  QComboBox* cbtipo;
  TDBEdit* dbseparador;
  TDBEdit* dbNUMDOC;
  TKitDBGrid* grid;
  QCheckBox* DBCBAtiva;  // the current row's "active" box
  QWidget* PropPanel;
  QLabel* lblPosicao;
  QLabel* lblInicio;
  QSpinBox* inicio;
  QLabel* lblTamanho;
  QSpinBox* tamanho;
  QCheckBox* decimal;
  QLabel* lblDelimitador;
  QLineEdit* delimitador;
  QGroupBox* data;
  QRadioButton* rbDataCurta;  // "dd/mm/aa" = "1"
  QRadioButton* rbDataLonga;  // "dd/mm/aaaa" = "2"
  QGroupBox* alinhamento;
  QRadioButton* rbDireita;   // "D"
  QRadioButton* rbEsquerda;  // "E"

  void FormShow();
  // Writes TIPO and SEPARADOR for the chosen type and shows its controls.
  void cbtipoChange();
  // Chooses the type that TIPO holds.
  void dbedtCodigoChange();
  // False keeps the focus in the number (message shown).
  bool dbNUMDOCExit();
  void MemoryDSDataChange(TField* field);
  void MemoryDataBeforeScroll();
  // Enter and Space on the field grid; true when consumed.
  bool gridKeyDown(int tecla);
  void DBCBAtivaClick();
  void PropPanelExit();
  // The dialog's own Enter and arrow moves (in place of the main window's hook).
  bool FormKeyDown(QWidget* foco, QKeyEvent* event);

 protected:
  bool VerificaRegistro() override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* CriaGrade();
  QWidget* CriaPainel();
  void AplicaTipoControles();
  void CarregaPainel();
  void GravaPainel();
  bool Fixo() const;
  int LinhaGrade() const;

  TfrmIntegracaoConfigCon* con_;  // borrowed, see the constructor
  std::unique_ptr<platform::ui::KeyHookScope> gancho_;
  bool carregando_ = false;  // the panel is being filled from the row
  bool gravando_ = false;    // the panel is writing the row
  bool movendo_ = false;     // the move-on mark: the last key was Enter or Down
};
