// TfrmLancamentosContabeisPlan: the month worksheet, a printed A4 page of 37 empty ruled rows
// on which entries are written by hand before they are typed. Its head names the company, its
// document line and the period; the first row of every page carries the column headings.
#pragma once

#include <QString>
#include <functional>
#include <memory>

class TReport;
class TfrmLancamentosContabeisCon;

class TfrmLancamentosContabeisPlan {
 public:
  static constexpr int kLinhas = 37;

  TfrmLancamentosContabeisPlan();
  ~TfrmLancamentosContabeisPlan();
  TfrmLancamentosContabeisPlan(const TfrmLancamentosContabeisPlan&) = delete;
  TfrmLancamentosContabeisPlan& operator=(const TfrmLancamentosContabeisPlan&) = delete;

  // The head's labels, set by the opener.
  QString lblEmp;      // "EMPRESA: " + code + " - " + name
  QString lblCNPJ_IE;  // the company's document line
  QString lblData;     // "<month name> de <year>"
  // Progress of a run in percent (counter × 100 / 37); none by default.
  std::function<void(int percent)> Progresso;

  // The report; it reads this object while it runs (keep this alive meanwhile).
  std::unique_ptr<TReport> Relatorio();

 private:
  struct Estado;
  std::shared_ptr<Estado> estado_;
};

// The browse's "Planilha...": the worksheet of its month (company line, document line from the
// company register, the month combo's name and the year), handed to ProcessaPreview. Nothing
// while the browse is busy; the month message when no month is open.
void MostraPlanilha(TfrmLancamentosContabeisCon& browse);
