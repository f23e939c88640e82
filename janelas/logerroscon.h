// TfrmLogErrosCon "Relatório de OCORRÊNCIAS!": the station's error log LogErros.dbf
// (core/excecoes.h) as a browse built on TfrmPadraoManut. It filters the rows by a period,
// deletes one or all of the rows shown, lists them and composes an e-mail of them to the
// support service.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "core/excecoes.h"
#include "janelas/padraomanut.h"

class QAction;
class QToolButton;
class TDateEdit;
namespace dbe {
class TTable;
}

// What the e-mail window (owned by the maintenance subsystem) is opened with: every field
// is shown read-only and attachments are off.
struct TEmailSuporte {
  QString para;
  QString assunto;
  QString corpo;
};
// Opens the e-mail window modally; set by the subsystem that owns it. Unset: the viewer
// says that e-mail is not available.
extern std::function<void(const TEmailSuporte&)> AbreEmailSuporte;
// The support service's address.
extern const QString EnderecoSuporte;

// The e-mail's body: a heading, a rule and one block per row that names a window.
QString TextoEmailLogErros(const QList<TRegistroErro>& registros);
// The rows of a period as the filter shows them; an invalid bound is open.
bool RegistroNoPeriodo(const QDate& data, const QDate& inicio, const QDate& fim);

class TfrmLogErrosCon : public TfrmPadraoManut {
  Q_OBJECT

 public:
  explicit TfrmLogErrosCon(QWidget* parent = nullptr);
  ~TfrmLogErrosCon() override;

  QToolBar* tlbLog;
  TDateEdit* dtedtInicio;
  TDateEdit* dtedtFim;
  QAction* tlbtnFiltrar;
  QToolButton* tlbtnExcluir;
  QAction* mnuExcluirUm;
  QAction* mnuExcluirTudo;       // the pop-up's "E&xcluir tudo..."
  QAction* mnuExcluirTudoBarra;  // the same in the tool button's drop-down, "E&xcluir tudo"
  QAction* mnuEmail;
  QAction* mnuRelatorioLog;
  QAction* mnuSairLog;
  dbe::TTable* tabLog;  // the window's own table on LogErros.dbf (owned)

  void Filtrar();
  void ExcluiUm();
  void ExcluiTudo();
  void Relatorio();
  void Email();
  // The rows the filter shows, in file order.
  QList<TRegistroErro> RegistrosVisiveis();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void CriaBarra();
  QDate inicio_, fim_;
  bool filtrado_ = false;
};
