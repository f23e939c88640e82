// The DLPA groups (CGDL) and histories (CGHL) of the data directory: browses, edit dialogs
// and listings.
#pragma once

#include <QStringList>
#include <memory>

#include "janelas/padraocad.h"
#include "janelas/padraomanut.h"

class QCheckBox;
class QComboBox;
class QRadioButton;

// Histories whose group is not in CGDL ("code - description (grupo GGG)"): they can never
// print on the DLPA, so the configuration shows them.
QStringList HistoricosSemGrupoDLPA();

class TfrmDLPAConfigCad : public TfrmPadraoCad {
 public:
  explicit TfrmDLPAConfigCad(QWidget* parent = nullptr);
};

class TfrmDLPAHistCad : public TfrmPadraoCad {
 public:
  explicit TfrmDLPAHistCad(QWidget* parent = nullptr);
  TDBEdit* dbedtGrupo;
  void dbedtGrupoExit();

 protected:
  bool VerificaRegistro() override;
};

class TfrmDLPAConfigCon : public TfrmPadraoManut {
  Q_OBJECT

 public:
  explicit TfrmDLPAConfigCon(QWidget* parent = nullptr);
  QCheckBox* ckbHist;   // "E&xibir Históricos"
  QRadioButton* rdPad;  // "Histórico Padrão"
  QRadioButton* rdEmp;  // "Histórico da empresa :"
  QComboBox* cmbEmpresa;
  void ckbHistClick();
  void rdPadClick();
  void rdEmpClick();

 protected:
  TfrmPadraoCad* CriaCadastro() override { return new TfrmDLPAConfigCad(this); }
  std::unique_ptr<TReport> CriaRelatorio(const TIntervaloRelatorio& intervalo) override;
  bool VerificaIntervalo() override;
};

class TfrmDLPAHistCon : public TfrmPadraoManut {
  Q_OBJECT

 public:
  explicit TfrmDLPAHistCon(QWidget* parent = nullptr);

 protected:
  TfrmPadraoCad* CriaCadastro() override { return new TfrmDLPAHistCad(this); }
  std::unique_ptr<TReport> CriaRelatorio(const TIntervaloRelatorio& intervalo) override;
};

// The groups listing (TfrmDLPAConfigRel) over a code range; with histories, each group's
// histories and their standard histories of cghp (a CGHP.DBF path), and at the end the
// histories under a missing group.
std::unique_ptr<TReport> CriaListagemGruposDLPA(const QString& inicial, const QString& final,
                                                bool comHistoricos, const QString& empresaHist);
