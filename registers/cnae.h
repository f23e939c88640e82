// The fiscal activity codes GECN (root level): browse, edit dialog and listing.
#pragma once

#include "janelas/padraocad.h"
#include "janelas/padraomanut.h"

#include <QPlainTextEdit>

class TFieldDataLink;
class TDataSource;

// A multi-line, word-wrapped edit of a character field: typed letters a to z become capitals;
// the text keeps to the field's width and holds no line breaks (Enter moves to the next field).
class TDBMemoMaiusculo : public QPlainTextEdit {
 public:
  explicit TDBMemoMaiusculo(QWidget* parent = nullptr);
  ~TDBMemoMaiusculo() override;

  void SetDataSource(TDataSource* fonte);  // borrowed
  void SetDataField(const QString& campo);
  int MaxLength = 254;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void Mostra();
  void Grava();
  void Insere(QString texto);
  TFieldDataLink* link_;
  bool carregando_ = false;
};

class TfrmCnaefCad : public TfrmPadraoCad {
 public:
  explicit TfrmCnaefCad(QWidget* parent = nullptr);

  TDBMemoMaiusculo* dbmmoNome;  // the description

 protected:
  void showEvent(QShowEvent* event) override;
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
