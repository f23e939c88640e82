// The listing of a group's standard entries (TfrmLancamentoPadraoRel): the entries of the
// group with their accounts and history, named from the chosen company's chart and histories
// or shown as codes only when no company is chosen.
#pragma once

#include <QString>
#include <memory>

class TReport;
struct TListagem;

class TfrmLancamentoPadraoRel {
 public:
  // textoGrupo: the group's text of the report page ("0001 - VENDAS"); forma "N" or "R";
  // empresa: the company whose chart and histories name the accounts (empty: codes only).
  TfrmLancamentoPadraoRel(const QString& textoGrupo, const QString& grupo, const QString& forma,
                          const QString& empresa);
  ~TfrmLancamentoPadraoRel();
  TfrmLancamentoPadraoRel(const TfrmLancamentoPadraoRel&) = delete;
  TfrmLancamentoPadraoRel& operator=(const TfrmLancamentoPadraoRel&) = delete;

  // The heading under the title: the group's text and its account form.
  QString Cabecalho() const;
  // False when the group has no entries (nothing to print).
  bool TemLancamentos() const;
  const TListagem& Listagem() const { return *listagem_; }
  // The report; it reads this object's rows while it runs (keep this alive meanwhile).
  std::unique_ptr<TReport> Relatorio() const;

 private:
  std::shared_ptr<TListagem> listagem_;
};
