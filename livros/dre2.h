// Income statement model 2 (TfrmDemResMod2 with its layout): driven line by line by the
// company's CGDR. Account lines show the result of an account, or of its sub-accounts of the
// next level with their sub-total; total lines show the running result of every account line
// above them. Amounts are whole cents, computed in one explicit pass over CGDR.
#pragma once

#include <QString>
#include <QtGlobal>
#include <vector>

#include "livros/demonstracao_layout.h"
#include "livros/padrelmov.h"

class QGroupBox;
namespace dbe {
class TTable;
}

// Registers the menu commands of the income statement model 2, its configuration and the DLPA
// (layout, groups and histories).
void RegistraComandosDre2Dlpa();

struct TParametrosDre2 {
  QString empresa, ano;
  bool acumulado = false;     // "Acumulado": from January; "Parcial": mesIni to mesFim
  int mesIni = 1, mesFim = 1;
  bool terceiroSetor = false;  // GECE.TERC_SETOR "0": SUPERAVIT / DEFICIT
};

struct TResultadoDre2 {
  std::vector<TLinhaDemonstracao> linhas;
  qint64 resultado = 0;          // the running result after the last account line
  std::vector<qint64> totais;    // the amount of each total line, in order
};

// The value of an account over the period, signed on the account's natural side, movement
// only: closings (monthly or annual) never enter a statement.
qint64 ValorContaDre2(const QString& conta, const TParametrosDre2& p, const TGruposConta& grupos,
                      dbe::TTable& saldos);
// The statement's lines. Throws std::runtime_error when a table cannot be read or CGCF has no
// usable row; an empty CGDR gives no line.
TResultadoDre2 CalculaDre2(const TParametrosDre2& p);
// The text of a total line: "^RESULTADO^" replaced, dot leaders to 90 characters.
QString LinhaTotalDre2(const QString& descr, qint64 resultado, bool terceiroSetor);

class TfrmDemResMod2 : public TfrmPadRelMov {
 public:
  explicit TfrmDemResMod2(QWidget* dono = nullptr);

  QGroupBox* rdgTipoRes;  // "Tipo de Resultado "
  QRadioButton* rdbAcumulado;
  QRadioButton* rdbParcial;
  TDateEdit* dtedtInicial;
  TDateEdit* dtedtFinal;
  QComboBox* cmbTpNumPag;  // "1-Informada", "2-Seq.diário"
  QLabel* lblNumPag;
  TMaskEdit* edtNumPag;
  QCheckBox* ckbContabilistas;
  QCheckBox* ckbSocios;
  QCheckBox* ckbMesmaPagina;

  void FormShow() override;
  void rdgEmpAtiClick() override;
  void rdgSelEmpClick() override;
  void cmbEmpChange() override;
  void rdgTipoResClick();
  void ckbSociosClick();
  void cmbTpNumPagChange();
  void bbtnOKClick() override;
};
