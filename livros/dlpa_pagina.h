// The DLPA page of the report options dialog ("LUCROS / PREJUÍZOS ACUM."): the span of months,
// the consolidated balance, the signature blocks and the sheet numbering. It checks the
// configuration and the data, computes the balance brought forward and hands TDadosDLPA to
// the DLPA layout, which its own library registers here. While no layout is registered the
// page is not offered at all (its factory is not registered), so no OK can do nothing.
#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

#include "livros/custprevconfig.h"

class QCheckBox;
class TDateEdit;

// What the DLPA layout reads, prepared by the page's OK.
struct TDadosDLPA {
  QString empresa, ano;
  int mesIni = 1, mesFim = 1;
  QString dataIni, dataFim;     // texts of the two dates
  bool consolidado = false;     // only the annual closing document 99999
  QString arquivoHistoricos;    // the standard-history table in force (CGHP.DBF path)
  qint64 saldoInicial = 0;      // SaldoInicialDLPA, in cents
  bool ImprimeSociosDLPA = true, ImprimeContadorDLPA = true;
  bool sequenciaDiario = false;  // "Sequência do Diário": continues and rewrites DIARIO_PAG
  QString lblTitle, lblSA, lblSaldoAnterior;
};

class TPaginaDLPA;
using TCriaLayoutDLPA =
    std::function<std::unique_ptr<TLayoutRelatorio>(const TDadosDLPA& dados, TPaginaDLPA& pagina)>;
// Called once by the library that owns the DLPA layout; also registers the page.
void RegistraLayoutDLPA(TCriaLayoutDLPA cria);
bool ExisteLayoutDLPA();
// The DLPA's warning box, the page's and the layout's.
void AvisoDlpa(const QString& texto);

// The standard-history file in force for the company: 0 the shared one, 1 the company's own,
// otherwise the head office's own when its TIPO_HIST is "1", else the shared one.
QString ArquivoHistoricosDLPA(const QString& empresa, int modoHistorico);
// The accounts of the statement (CGDX rows with an account) of the company and year.
int ContasDLPA(const QString& empresa, const QString& ano);
// The balance brought forward of the accumulated-results accounts (CGDX) at the start of the
// month, ordinary movement and earlier monthly closings counted, in cents.
qint64 SaldoInicialDLPA(const QString& empresa, const QString& ano, int mesIni);

class TPaginaDLPA : public TPaginaRelatorio {
 public:
  explicit TPaginaDLPA(TfrmCustPrevConfig& dialogo);
  ~TPaginaDLPA() override;

  TDateEdit* LPdteMesIni = nullptr;
  TDateEdit* LPdteMesFim = nullptr;
  QCheckBox* cbDLPAconsolidado = nullptr;
  QCheckBox* LPckbCont = nullptr;
  QCheckBox* LPckbSoc = nullptr;
  QComboBox* LPcmbPag = nullptr;  // "Informada", "Sequência do Diário"
  QLabel* LPlblNumPag = nullptr;
  TMaskEdit* LPedtNumPag = nullptr;

  void AoMostrar() override;   // tbsDLPAShow
  void Reinicia() override;    // LPrdgEmpAtiClick / LPcmbEmpChange
  void Desabilita() override;  // LPrdgSelEmpClick
  void EmpresaEscolhida() override;
  void Ok() override;          // LPbbtnOKClick
  void LPcmbPagChange();
  void LPdteMesFimChange();
  // The checks of the OK and the data of the layout; false after a message (or a "No" to the
  // document differences).
  bool PreparaDLPA(TDadosDLPA& dados);
  // The report company's GECE.TIPO_HIST (the tag of LPbbtnOK).
  int ModoHistorico() const { return modoHistorico_; }

 private:
  int modoHistorico_ = 0;
};

TPaginaRelatorio* CriaPaginaDLPA(TfrmCustPrevConfig& dialogo);
