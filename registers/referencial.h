// The SPED referential chart CTSD (root level, shared by every company; delivered filled and
// never written by the program) and the association of a company's analytic accounts to it
// (CGPC.CONTA_SPED).
//
// CTSD: CODIGO C30 (unique, tag CTSDA), DESCRICAO C250 (tag CTSDB on its first 100
// characters), TIPO C1 ("A" analytic, "S" synthetic), DATAINIVAL and DATAFIMVAL (dates).
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class TZrTable;

// Opens CTSD at the data root (read-only use).
bool AbreReferencial(TZrTable& t);
// The description of a referential code; empty when it is not in CTSD.
QString DescricaoReferencial(TZrTable& ctsd, const QString& codigo);
// Empty when the code may be given to an account (found in CTSD and analytic); else why not.
QString VerificaContaReferencial(TZrTable& ctsd, const QString& codigo);

// Gives the referential code to each account of the list in CGPC (open). Accounts missing from
// the chart are skipped. With sobrepor false, accounts that already have a referential account
// keep it. An empty referencial clears the association. Answers how many rows changed.
int AssociaReferencial(TZrTable& plano, const QStringList& contas, const QString& referencial,
                       bool sobrepor = true);

// ---- the association window's two lists ----

struct TContaAssociacao {
  QString codigo, nome, contaSped;
};

// The accounts that may be associated (left) and those chosen (right), each in code order; an
// account is in at most one of them.
class TListasAssociacao {
 public:
  std::vector<TContaAssociacao> esquerda, direita;

  // The analytic accounts of the chart (todas false: only those without a referential
  // account), less those already chosen.
  void CarregaEsquerda(TZrTable& plano, bool todas);
  void MoveDireita(const QStringList& codigos);
  // Back to the left when todas or the account has no referential account.
  void MoveEsquerda(const QStringList& codigos, bool todas);
  // Moves the analytic accounts of the range (empty inicial: from the first; empty final: none)
  // to the right. With sobrepor false, accounts that already have a referential account stay.
  // Answers how many moved.
  int MoveFaixa(TZrTable& plano, const QString& inicial, const QString& final, bool sobrepor);
  QStringList CodigosDireita() const;
};
