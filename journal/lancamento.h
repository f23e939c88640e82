// One journal entry as the entry file CGLAmm holds it, read from and written to a record.
#pragma once

#include <QDate>
#include <QString>

class TDataSet;

struct TLancamento {
  QString LANC;                     // five digits
  QString DOC;                      // five digits
  QDate DATA;
  QString LANC_PAD = QStringLiteral("00000");
  QString DEB, CRED;                // accounts, digits only; empty for a side without one
  QString DEB_ACE, DEB_AUX, CRE_ACE, CRE_AUX;
  double VALOR = 0;
  QString CODHIST = QStringLiteral("00000");
  QString HIST;                     // complement
  QString FLAG, LANCRTB;

  // The current record of a CGLA dataset (texts trimmed, null numbers 0).
  static TLancamento DoRegistro(const TDataSet& dados);
  // Writes every field into the record in edit or insert.
  void GravaNoRegistro(TDataSet& dados) const;
};
