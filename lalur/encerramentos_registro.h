// The closing state a LALUR register window holds (closing dates D1..Dn, issued flags
// E1..En, the selected period) and the issued-book gate its saves and deletes pass.
//
//   gate(x)   i = first closing with x <= Di
//     none / after Dn         part A: allowed          part B: refused (no message)
//     E(i+1) (a later issue)  ask "... posterior ..." (only the confirming button goes on)
//     Ei false                allowed, nothing deleted
//     Ei true                 ask "... será cancelada!" unless confirmed above; then delete
//                             LALM >= Di, system rows of LALB/LALI in Di's period (part A: from
//                             its start; part B: dated Di), all LALB/LALI rows after Di, and
//                             clear Ei..En
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

enum class TVarianteLalur { ParteA, ParteB };

struct TEncerramentosLalur {
  QString empresa, ano;
  QList<QDate> datas;     // D1..Dn in date order
  QList<bool> emitidos;   // E1..En
  QDate inicio, fim;      // the selected period
  int selecionado = 0;    // 0: none, else k (1-based)

  // Reads the closings of the company year and their issued state.
  void Carrega(const QString& emp, const QString& exercicio);
  // Same with the dates given (tests, windows that listed them already).
  void CarregaDatas(const QString& emp, const QString& exercicio, const QList<QDate>& lista);
  // Reads the issued state of every closing again: the book dialog or another station may
  // have issued or removed a book since the window read it.
  void AtualizaEmitidos();
  // Selects closing k (0 = none): the period runs from the day after D(k-1) (1 January for
  // k = 1) to Dk; with none, the whole working year.
  void Seleciona(int k);
  // The 0-based index of the first closing with x <= Di, -1 when none.
  int Indice(const QDate& x) const;
  // First day of closing i's period (0-based i).
  QDate InicioPeriodo(int i) const;
  // The filter text of the selected period on DATA, empty with none.
  QString FiltroPeriodo() const;
  // "31 DE MARCO DE 2005" entries behind "< NENHUM >".
  QStringList Descricoes() const;
};

// The issued-book gate for a save or delete dated x. True: the write may go on (issues
// cancelled as needed). False: refused; the user was told why when there was something to say.
bool VerificaEncerramentosComLalur(TEncerramentosLalur& e, const QDate& x, TVarianteLalur v);

// The gate reads the issued state as it stands on disk when it is asked (AtualizaEmitidos).

// Part B date rule: x must lie in a closing period, and in a later one only when the book of
// the closing before it is issued (as the disk says now). False with the message tail in cauda.
bool DataValidaLalurB(TEncerramentosLalur& e, const QDate& x, QString& cauda);
