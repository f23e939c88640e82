// The general settings window TfrmConfig ("Configurações gerais"), five pages:
//   Geral         wallpaper of the main window, assistant, the UFIR index (table CGCG)
//   Lançamentos   [LANCAMENTOS] "Atualizacao" of "layout.ini"
//   Encerramento  [ENCERRAMENTO] "REL1".."REL6": reports printed after a period closing
//   Estação       [SISTEMA] "Estação" and "Dados"; applying it ends the program
//   Lalur         the dated LALUR percentages of GEPL
// Each page but Lalur has its own "&Aplicar"; "&Fechar" closes the window.
//
// CGCG holds one record. The window does not keep it in edit while it is open (that would
// lock it against every other station): "&Aplicar" writes code and default value in one post,
// from the record as it is on disk then.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QAction;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;
class TComboEdit;
class TDataSource;
class TFilenameEdit;
class TKitCustomCalcEdit;
class TKitDBGrid;
class TZrTable;

// ---- routines the window uses, callable without it ----

// Deletes "fundo." + each three-letter extension of the text ("Bmp", "Jpg", "BmpJpg") from
// the program's folder when present; false when a present file could not be deleted.
bool ApagaImagensFundo(const QString& extensoes);

// Makes the chosen picture the program folder's wallpaper file: a ".jpg" (any case) becomes
// "fundo.jpg" and "fundo.bmp" goes, a ".bmp" the other way round. The old file is replaced
// only once the copy is complete, and a picture that already is that file is left alone.
// False, with nothing changed, when the picture is missing, of another kind, or cannot be
// copied.
bool InstalaImagemFundo(const QString& imagem);

// The wallpaper file of the program's folder: "fundo.jpg", else "fundo.bmp", else empty.
QString ImagemFundoAtual();

// The item of the assistant list for the settings: 0 "[SEM ASSISTENTE]" when it is off or
// names an assistant the list does not hold, 1 "Lampada", 2 "Papagaio".
int ItemAssistente(bool habilitado, const QString& nome);
// The assistant name of a list item (empty for item 0 and unknown items).
QString NomeAssistente(int item);

// Writes the UFIR index code (three digits) and its default value into the one CGCG record,
// inserting it when the table is empty. A code that is only zeros or blank is no code:
// nothing is written and false is answered. Raises the engine's errors (a locked record).
bool GravaConfigUfir(TZrTable& cgcg, const QString& codigo, double valorPadrao);

class TfrmConfig : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmConfig(QWidget* parent = nullptr);
  ~TfrmConfig() override;

  // The opening: false when CGCG, CGMI or GEPL could not be opened (the window then closes
  // itself when shown).
  bool Aberto() const { return aberto_; }

  // The program's folder with a trailing separator.
  QString PastaPrograma;

  // ---- components ----
  QTabWidget* pgcConfig;
  QWidget* shtGeral;
  QWidget* shtLancamentos;
  QWidget* shtEncerramento;
  QWidget* shtEstacao;
  QWidget* shtLalur;
  QPushButton* bbtnAplicar;
  QPushButton* bbtnFechar;

  // Geral
  QGroupBox* grbFundo;
  QRadioButton* rdbSemFundo;
  QRadioButton* rdbComFundo;
  QLabel* lblImagem;
  TFilenameEdit* edtImagem;
  QCheckBox* ckbCentro;
  QCheckBox* ckbInteiro;
  QComboBox* cmbAssistente;
  TComboEdit* edtCodUfir;
  TKitCustomCalcEdit* calcValorUfir;
  // Lançamentos
  QButtonGroup* rdgAtualizacao;
  // Encerramento
  QCheckBox* ckb[6];
  // Estação
  QRadioButton* rdbServer;
  QRadioButton* rdbClient;
  QLabel* pnlEstacao;  // "Server" or "Client"
  TComboEdit* edtDiretorio;
  // Lalur
  TKitDBGrid* dbgrdLalur;
  QMenu* ppmnuLalur;
  QAction* mnuIncluir;
  QAction* mnuAlterar;
  QAction* mnuExcluir;

  TZrTable* tabConfig;     // CGCG (owned)
  TZrTable* tabIndices;    // CGMI (owned)
  TZrTable* tabPercLalur;  // GEPL (owned)
  TDataSource* dsIndices;  // (owned)
  TDataSource* dsPercLalur;

  // The LALUR percentage form (edits the record of DataSourceAtual); the LALUR library sets
  // it. Unset: the Lalur page only lists and deletes.
  static std::function<QDialog*()> CriaFormPercLalur;
  // Every form-maker hook above, by name, for the check that the program set them all.
  struct TGanchoFormulario {
    const char* nome;
    const std::function<QDialog*()>* gancho;
  };
  static QList<TGanchoFormulario> GanchosFormularios();
  // Ends the program after the page Estação was applied; by default the main window closes
  // (saving its layout and posting what is pending), or the application quits without one.
  std::function<void()> FinalizaSistema;

  // ---- behaviour ----
  void bbtnAplicarClick();  // the current page's
  void AplicaGeral();
  void AplicaLancamentos();
  void AplicaEncerramento();
  void AplicaEstacao();
  void MostraLancamentos();
  void MostraEncerramento();
  void MostraEstacao();
  void rdbSemFundoClick();
  void rdbComFundoClick();
  void edtImagemEscolhida(const QString& arquivo);
  void ckbCentroClick();
  void ckbInteiroClick();
  void cmbAssistenteChange(int item);
  void edtCodUfirButtonClick();
  bool edtCodUfirExit();
  void rdbServerClick();
  void rdbClientClick();
  void mnuIncluirClick();
  void mnuAlterarClick();
  void mnuExcluirClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int resultado) override;

 private:
  QWidget* MontaGeral();
  QWidget* MontaLancamentos();
  QWidget* MontaEncerramento();
  QWidget* MontaEstacao();
  QWidget* MontaLalur();
  void AbreTabelas();
  void MostraUfir();
  void MostraFundo();
  void HabilitaFundo(bool com);
  void PaginaMudou(int pagina);
  void EditaPercLalur(bool inclui);

  bool aberto_ = false;
  QString dadosEstacao_;  // [SISTEMA] "Dados" as read when the page was shown
};
