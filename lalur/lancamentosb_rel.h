// The listing of the part B postings: the dialog that chooses accounts, dates and sequences,
// the listing's content (built from private handles, so the browse keeps its filters and
// positions) and its report layout.
#pragma once

#include <QDate>
#include <QDialog>
#include <QString>
#include <memory>
#include <vector>

class QPushButton;
class TDateEdit;
class TMaskEdit;
class TReport;
class TfrmLalurParteBLancCon;

// Accounts codIni..codFim; postings from (dataIni, seqIni) to (dataFim, seqFim) in key order.
struct TFaixaLancLalurB {
  QString codIni, codFim;
  QDate dataIni, dataFim;
  QString seqIni, seqFim;
};

struct TLancListagemLalurB {
  QDate data;
  QString seq;
  qint64 debito = 0, credito = 0, saldo = 0;  // cents
};

struct TContaListagemLalurB {
  QString codigo, nome, tipo;  // tipo: "D" or "C"
  QDate data;
  std::vector<TLancListagemLalurB> lancamentos;
};

// The accounts of the range with their postings inside the bounds, in key order.
std::vector<TContaListagemLalurB> MontaListagemLancLalurB(const QString& empresa,
                                                          const QString& ano,
                                                          const TFaixaLancLalurB& faixa);

// The listing's layout over the accounts, under the registers' page header.
class TfrmLalurParteBLancRel {
 public:
  TfrmLalurParteBLancRel(const QString& empresa, const QString& nomeEmpresa,
                         std::vector<TContaListagemLalurB> contas);
  ~TfrmLalurParteBLancRel();
  TReport& Relatorio() { return *rel_; }

 private:
  struct TLinha {
    enum Tipo { Conta, Titulos, Lancamento, Branco } tipo = Branco;
    size_t conta = 0, lanc = 0;
  };
  std::vector<TContaListagemLalurB> contas_;
  std::vector<TLinha> linhas_;
  size_t atual_ = 0;
  std::unique_ptr<TReport> rel_;
};

class TfrmLalurParteBLancDlg : public QDialog {
 public:
  explicit TfrmLalurParteBLancDlg(TfrmLalurParteBLancCon* browse);
  ~TfrmLalurParteBLancDlg() override;

  TMaskEdit* edtCodIni;
  TMaskEdit* edtCodFim;
  TDateEdit* edtDataIni;
  TDateEdit* edtDataFim;
  TMaskEdit* edtSeqIni;
  TMaskEdit* edtSeqFim;
  QPushButton* bbtnOK;
  QPushButton* bbtnCancela;

  // The OK checks in order; the first failing one is told and focused.
  bool VerificaFaixa();
  TFaixaLancLalurB Faixa() const;
  void bbtnOKClick();

 private:
  TfrmLalurParteBLancCon* browse_;  // borrowed: the dialog is modal inside its command
};

// The browse's "Relatório" command: the dialog, modally.
void AbreRelatorioLancamentosB(TfrmLalurParteBLancCon* browse);
