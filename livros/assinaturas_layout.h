// The signature block that closes a book's term and the DLPA: four blank lines and the
// accountant's lines, four blank lines and the partners' lines, as child bands chained under
// a band of the layout.
#pragma once

#include <QStringList>

class TRBand;
class TRMemo;
class TReport;

struct TBlocoAssinaturas {
  TRBand* espacoContador = nullptr;  // ChildBand1
  TRBand* bandaContador = nullptr;   // ChildBand2
  TRBand* espacoSocios = nullptr;    // ChildBand3
  TRBand* bandaSocios = nullptr;     // ChildBand4
  TRMemo* rpmContador = nullptr;
  TRMemo* rpmSocios = nullptr;

  // Puts the lines in the memos; each part prints only when asked for and not empty.
  void Preenche(const QStringList& contador, const QStringList& socios, bool imprimeContador,
                bool imprimeSocios);
};

// Creates the block under pai in the report r (which owns the bands): memos largura wide, one
// line of linha high; the blank parts four lines.
TBlocoAssinaturas CriaBlocoAssinaturas(TReport& r, TRBand* pai, int largura, int linha);
