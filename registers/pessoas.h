// The shared register of partners, accountants and responsible persons GESR (root level):
// browse, edit dialog and listing. The company and partner dialogs open the edit dialog for
// an accountant or a partner (Papel), whose role box is then ticked and locked.
#pragma once

#include <QHash>

#include "janelas/padraocad.h"
#include "janelas/padraomanut.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class TDataSet;
class TDataSource;
class TKitDBComboBox;
class TZrTable;

// The checks of the dialog's OK on the GESR record, in order; empty when it may be stored.
QString VerificaPessoa(TDataSet& gesr, QString* campo = nullptr);
// The label of a person's document in the listing by its kind: "CNPJ:", "CPF:" or "DOC:".
QString RotuloDocumento(const QString& tipo);

class TfrmSocContRespCad : public TfrmPadraoCad {
 public:
  enum TPapel { papelNenhum, papelContador, papelSocio };

  explicit TfrmSocContRespCad(QWidget* parent = nullptr);
  ~TfrmSocContRespCad() override;

  TPapel Papel = papelNenhum;  // set by a calling dialog before showing

  TDBEdit* dbedtQualifica;
  TDBEdit* dbedtNomeComp;
  QCheckBox* chkSocio;
  QCheckBox* chkContador;
  QCheckBox* chkResp;
  QGroupBox* grpDocumentos;
  TKitDBComboBox* dbcboTipoDoc;
  QLabel* lblNumDoc;
  TDBEdit* dbedtNumDoc;
  TDBEdit* dbedtRG;
  TKitDBComboBox* dbcboRGEstEmis;
  TDBEdit* dbedtCRC;
  QGroupBox* grpComplementares;
  TDBEdit* dbedtEndereco;
  TDBEdit* dbedtNumero;
  TDBEdit* dbedtComplemento;
  TDBEdit* dbedtBairro;
  TDBEdit* dbedtCEP;
  TKitDBComboEdit* dbedtCodMun;
  QLabel* lblCidade;
  TDBEdit* dbedtDDD;
  TDBEdit* dbedtTelefone;
  TDBEdit* dbedtRamal;
  TDBEdit* dbedtFax;
  TDBEdit* dbedtEmail;
  TDBEdit* dbedtContato;
  TDBEdit* dbedtCPFContato;
  TZrTable* tabCidades;  // owned

  void chkContadorClick();
  void dbcboTipoDocChange();
  // False keeps the focus in the edit: the user chose to correct the number.
  bool dbedtNumDocExit(TDBEdit* edit);
  void dbedtNumeroExit();
  bool dbedtEmailExit();
  // The city rule: zero fill, an unknown code registered on the spot, the name shown.
  bool dbedtCodMunExit();
  void MostraCidade();

 protected:
  void showEvent(QShowEvent* event) override;
  bool VerificaRegistro() override;
  void NovoRegistro() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* CriaDocumentos();
  QWidget* CriaComplementares();
  void CarregaPapeis();
  // The kind, masks, roles and city of the record the dialog shows now.
  void PreparaRegistro();
  void AplicaMascaras();
  void DefineMascaraDocumento(const QString& mascara);
  TDataSource* dsCidades_;
  bool tipoPorTecla_ = false;  // the kind changes under an arrow key, not a choice in the list
  // The numbers the user chose to keep (No to correcting), per edit: not asked again.
  QHash<TDBEdit*, QString> numerosMantidos_;
  bool novoRegistro_ = false;  // the focus goes to the next person's code
};

class TfrmSocContRespCon : public TfrmPadraoManut {
  Q_OBJECT

 public:
  explicit TfrmSocContRespCon(QWidget* parent = nullptr);

 protected:
  TfrmPadraoCad* CriaCadastro() override { return new TfrmSocContRespCad(this); }
  bool PodeExcluir() override;
  std::unique_ptr<TReport> CriaRelatorio(const TIntervaloRelatorio& intervalo) override;
};
