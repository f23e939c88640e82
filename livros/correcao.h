#pragma once
// The monetary correction result ("Resultado da Apuração", TfrmResultCorMonet and its
// layout): a company's fixed assets totalled by account at the end of a month of its fiscal
// year, in index units and in money, with the accumulated depreciation and the depreciation
// of the month, from the asset register CGAC and its balance rows CGAS.

#include <QDate>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <vector>

#include "livros/demonstracao_layout.h"
#include "livros/padrelmov.h"

class QComboBox;

// One account and kind: "C" an asset account, "D" an accumulated-depreciation account.
// Index units in ten-thousandths, money in cents.
struct TLinhaCorrecao {
  QString conta, tipo, descricao;
  qint64 corSldInd = 0, corSldVr = 0;
  qint64 depSldInd = 0, depSldVr = 0, depReal = 0;
};

// The last day of the month of the year.
QDate DataReferenciaCorrecao(const QString& ano, int mes);

// The rows in kind and account order; assets kept for property control (TIPOBEM "1") and
// those acquired after the reference date are left out.
std::vector<TLinhaCorrecao> CalculaCorrecao(const QString& empresa, const QString& ano,
                                            const QDate& referencia);

// The layout; separar starts the depreciation group on a new page; ufir is the heading's
// index value (the settings' default, ValorPadraoUFIR).
std::unique_ptr<TLayoutDemonstracao> CriaLayoutCorrecao(const QString& empresa,
                                                        const QString& ano,
                                                        const QDate& referencia, bool separar,
                                                        double ufir,
                                                        const std::vector<TLinhaCorrecao>& linhas);

class TfrmResultCorMonet : public TfrmPadRelMov {
 public:
  explicit TfrmResultCorMonet(QWidget* dono = nullptr);
  ~TfrmResultCorMonet() override;

  QComboBox* edtMes = nullptr;          // "01 - Janeiro" .. "12 - Dezembro"
  QCheckBox* chkBoxSeparar = nullptr;   // "Separar o imobilizado da depreciação."

  void FormShow() override;
  void bbtnOKClick() override;
  // The report company's fiscal year: the active year, or the chosen company's ANOCTB.
  QString AnoRelatorio() const;

 private:
  bool emExecucao_ = false;  // an OK is building the report
  double ufir_ = 0;          // the heading's index value, read when the dialog is shown
};
