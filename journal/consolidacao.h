// Consolidation of a head office and its branches into their centralising company: the
// companies whose GECE.CODCENTRAL names the central are its members. In the central's year
// folder, in this order:
//
//   phase  tables                     what happens
//   1      CGPC                       emptied, every member's chart added (last member wins)
//   2      CGCC                       the same
//   3      CGRC                       the same
//   4      CGSC rows "00" and range   deleted; one opening row per chart code, the members'
//                                     opening DEBITO summed; months outside the range stay
//   5      CGLAmm, CGLCmm (range)     emptied, refilled with the members' entries (closings
//                                     left out), documents and entries renumbered, split
//   6      CGLSmm, CGMMmm, CGSC mm    rebuilt from the month's new entries
//
// A run that stops part-way (an error or a cancellation) leaves the phases done so far; a
// new consolidation of the same months rebuilds all of it from the members, which are never
// written.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

struct TMembroConsolidacao {
  QString Codigo;
  QString Ano;  // GECE.ANOCTB
};

struct TOpcoesConsolidacao {
  QString ItemCentral;  // "code - name"; the code is its first four characters
  int MesInicial = 1, MesFinal = 12;
  QString Central() const { return ItemCentral.left(4); }
};

enum class TFimConsolidacao { Concluida, Cancelada, Falhou };

// The items of the companies that may centralise (blank CODCENTRAL), in code order.
QStringList EmpresasCentralizadoras();
// The members of a central, in code order.
std::vector<TMembroConsolidacao> MembrosConsolidacao(const QString& central);

class TConsolidacao {
 public:
  // Each may be empty. Fase: 1 chart, 2 cost centres, 3 shares, 4 opening balances,
  // 5 entries, 6 done. Passo: the step's text. Progresso: done of total within the step.
  // Cancelada is asked after each member, account and entry. MesFeito: a member's month is
  // finished (also when it has no entries).
  std::function<void(int fase)> Fase;
  std::function<void(const QString& texto)> Passo;
  std::function<void(int feito, int total)> Progresso;
  std::function<bool()> Cancelada;
  std::function<void(const QString& membro, int mes)> MesFeito;

  // Empty when the consolidation may run (members in membros); else the message, nothing
  // written.
  QString Verifica(const TOpcoesConsolidacao& o, std::vector<TMembroConsolidacao>* membros = nullptr);
  // Verifies, then runs in one batch scope. Falhou: erro says what failed and that running
  // it again rebuilds the central; Cancelada: erro says the same for a stop by the user.
  TFimConsolidacao Executa(const TOpcoesConsolidacao& o, QString& erro);

 private:
  struct TExecucao;
  bool Parar() const { return Cancelada && Cancelada(); }
};

// Text of a run that stopped: what failed (empty for a cancellation), and whether the central
// company is back as it was (desfeita) or will be at its next open.
QString MensagemConsolidacaoInterrompida(const QString& falha, bool desfeita = true);
