// The company selection dialog TfrmAtivaEmpresa ("Alterar Empresa Ativa", F9), which sets the
// active-company context (core/empresaativa.h).
#pragma once

#include <QDialog>
#include <QString>
#include <vector>

class QEvent;
class QLineEdit;
class QObject;
class QShowEvent;
class QStandardItemModel;
class QTableView;

// When no company is active, shows the selection dialog modally over the main window. The
// caller tests EmpresaAtual again afterwards.
void ExigeEmpresaAtiva();

// ---- Selection dialog ----------------------------------------------------------------------

class TfrmAtivaEmpresa : public QDialog {
  Q_OBJECT
 public:
  // codigoSelecionado: the company now selected in the main list (first four characters of
  // its item), where the grid starts.
  explicit TfrmAtivaEmpresa(QWidget* parent, const QString& codigoSelecionado);
  ~TfrmAtivaEmpresa() override;

  QLineEdit* edtEmp;
  QTableView* dbgrdEmp;

  // The row under the grid's cursor: its CodAno text, or empty.
  QString LinhaAtual() const;
  // Moves the cursor by the search rule: a whole number searches codes, else names, both
  // by prefix without regard to case. False when nothing matches (cursor unchanged).
  bool Pesquisa(const QString& texto);
  // Chooses the company under the cursor: refills the main list, selects it, sets the
  // context and closes.
  void Escolhe();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void Carrega();
  // Text was typed and the last search by it found no company.
  bool NadaEncontrado() const;
  struct Linha {
    QString codigo, nome, codAno;
  };
  std::vector<Linha> linhas_;
  QStandardItemModel* modelo_;
  QString codigoInicial_;
  QString textoAnterior_;  // the edit's text before the key being typed
  bool achou_ = false;     // the last search by typed text found a company
};
