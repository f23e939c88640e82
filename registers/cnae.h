// The fiscal activity codes GECN (root level): browse, edit dialog and listing.
#pragma once

#include "core/padraocad.h"
#include "core/padraomanut.h"

class TfrmCnaefCad : public TfrmPadraoCad {
 public:
  explicit TfrmCnaefCad(QWidget* parent = nullptr);

 protected:
  bool VerificaRegistro() override;
};

class TfrmCnaefCon : public TfrmPadraoManut {
  Q_OBJECT

 public:
  explicit TfrmCnaefCon(QWidget* parent = nullptr);

 protected:
  TfrmPadraoCad* CriaCadastro() override { return new TfrmCnaefCad(this); }
  bool PodeExcluir() override;
  std::unique_ptr<TReport> CriaRelatorio(const TIntervaloRelatorio& intervalo) override;
};
