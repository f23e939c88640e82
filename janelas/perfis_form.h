// The profile windows: the browse TfrmPerfilCon ("Perfís de usuários") and the edit dialog
// TfrmPerfilCad. Their rules live in janelas/perfis.h.
#pragma once

#include "janelas/padraocad.h"
#include "janelas/padraomanut.h"

class TfrmPerfilCon : public TfrmPadraoManut {
  // AbreJanela finds an open browse by its class name
  Q_OBJECT

 public:
  explicit TfrmPerfilCon(QWidget* parent = nullptr);

 protected:
  TfrmPadraoCad* CriaCadastro() override;
  bool PodeExcluir() override;
  void ExcluiRegistro() override;
  std::unique_ptr<TReport> CriaRelatorio(const TIntervaloRelatorio& intervalo) override;
};

class TfrmPerfilCad : public TfrmPadraoCad {
 public:
  explicit TfrmPerfilCad(QWidget* parent = nullptr);

 protected:
  bool VerificaRegistro() override;
  bool GravaRegistro(TDataSet& dados) override;
};
