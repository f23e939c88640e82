// Company import from the DOS-era payroll ("Folha", PELMARO/FOLHA/KQVB.DBF) and fiscal
// ("Fiscal", PELMARO/FISCAL/KQVA.DBF) products: their dBASE III company files are read with
// the DBF engine, read-only, and the chosen companies become rows of the register GECE.
#pragma once

#include <QDialog>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TKitCheckListBox;
class QPushButton;
class TZrTable;

enum class TProdutoDOS { Folha, Fiscal };

// The source file below a drive root ("PELMARO/FOLHA/KQVB.DBF"), found in any case.
QString ArquivoProdutoDOS(TProdutoDOS produto);
QString NomeProdutoDOS(TProdutoDOS produto);  // "Folha", "Fiscal"

// One company of the source file: its fields as text, by name (blanks kept).
struct TEmpresaDOS {
  QString codigo;  // zero-filled to four digits, the one form a code is compared in; a source
                   // code that is no company code stays as read, to be refused
  QString codigoOrigem;  // as the source file holds it, trimmed ("1" and "0001" alike)
  QString nome;
  QHash<QString, QString> campos;
  QString Campo(const char* nome) const { return campos.value(QString::fromLatin1(nome)); }
};

// The source code zero-filled to four digits, as GECE keeps codes; trimmed but otherwise as
// read when it is no company code (a letter, a sign, more than four digits).
QString CodigoEmpresaDOS(const QString& codigo);

// Every record that is not deleted, in file order; raises on a file that cannot be read. A
// file cut short is read as far as it goes; faltantes (may be null) gets the number of
// records its header counts beyond those it holds.
std::vector<TEmpresaDOS> LeEmpresasDOS(const QString& arquivo, TProdutoDOS produto,
                                       uint32_t* faltantes = nullptr);
// The same into empresas, which keeps the companies read before a failure. Only the fields
// the import maps are read.
void LeEmpresasDOS(const QString& arquivo, TProdutoDOS produto, std::vector<TEmpresaDOS>& empresas,
                   uint32_t* faltantes = nullptr);
// The warning for a source file cut short.
QString AvisoArquivoDOSCortado(const QString& arquivo, uint32_t faltantes);

// The companies of empresas other than the one at index whose code is the same once
// zero-filled ("1" and "0001"): the source holds two companies under one code.
std::vector<size_t> MesmoCodigoDOS(const std::vector<TEmpresaDOS>& empresas, size_t indice);
// The question asked for a new code when the source holds others under the same code.
QString TextoCodigoRepetidoDOS(const std::vector<TEmpresaDOS>& empresas, size_t indice);

// Whether a code may be given to an imported company: four digits, not "0000".
bool CodigoEmpresaDOSValido(const QString& codigo);

// Inserts the company into GECE (open) under the code, fields mapped by product; the
// insertion is cancelled and the error raised again on failure.
void GravaEmpresaDOS(TZrTable& gece, const TEmpresaDOS& e, TProdutoDOS produto,
                     const QString& codigo);

// The drive roots the search visits, in the system's order: the mounted volumes that are
// ready. Tests put their own list here.
extern std::function<QStringList()> VolumesImportacaoDOS;

class QComboBox;
class QLabel;

// The drive-choice dialog: a prompt, a drop-down list of the items (the first chosen), "OK"
// (default) and "Cancelar"; sized in dialog units of its font.
class TfrmEscolhaDriveDOS : public QDialog {
 public:
  TfrmEscolhaDriveDOS(const QString& titulo, const QString& prompt, const QStringList& itens,
                      QWidget* parent = nullptr);
  QLabel* lblPrompt;
  QComboBox* cmbItens;
  QPushButton* btnOK;
  QPushButton* btnCancelar;
};
// Runs the drive choice through the message service: the chosen item, or empty on "Cancelar".
QString EscolhaDriveDOS(QWidget* pai, const QString& titulo, const QString& prompt,
                        const QStringList& itens);

class TMaskEdit;

// TfrmMudaCodigoEmp: a new code for a company whose code the register already holds; a tool
// window with the message and a four-digit masked edit.
class TfrmMudaCodigoEmp : public QDialog {
 public:
  explicit TfrmMudaCodigoEmp(const QString& mensagem, QWidget* parent = nullptr);
  QLabel* msg;
  TMaskEdit* edit;
  QPushButton* btnOK;
  QPushButton* btnCancela;
};
// Runs it through the message service: true and the typed code zero-filled to four digits
// in codigo on "&OK", false on "&Cancela".
bool MudaCodigoEmpresaDOS(QWidget* pai, const QString& mensagem, QString& codigo);

// TfrmImportacaoDOS: the check list of the source's companies and "&Gerar".
class TfrmImportacaoDOS : public QDialog {
 public:
  TfrmImportacaoDOS(TProdutoDOS produto, QWidget* parent = nullptr);

  TKitCheckListBox* KitCheckListBox;
  QPushButton* bbtnOK;
  QPushButton* bbtnCancela;

  // Lists the companies of the file (an error box when it cannot be read).
  void CarregaArquivo(const QString& arquivo);
  // Finds the file on the drive roots (VolumesImportacaoDOS); with several, asks which.
  void FormActivate();
  void bbtnOKClick();

 private:
  TProdutoDOS produto_;
  std::vector<TEmpresaDOS> empresas_;
  bool ativado_ = false;
};
