// A small ledger-like dataset and a dump of page sets, shared by the report tests.
#pragma once

#include "platform/db/field.h"
#include "platform/db/listdataset.h"
#include "platform/report/pageset.h"
#include "platform/report/report.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
  *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
  *os << "[\n";
  for (const QString& s : l) *os << "  " << s.toStdString() << '\n';
  *os << ']';
}

// Rows: ANO, MES, CONTA, HIST, VALOR, OBS.
inline std::unique_ptr<TListDataSet> MakeEntries(const QList<QVariantList>& rows) {
  auto ds = std::make_unique<TListDataSet>();
  ds->SetName(QStringLiteral("qryLanc"));
  ds->FieldDefs().Add(QStringLiteral("ANO"), ftString, 4);
  ds->FieldDefs().Add(QStringLiteral("MES"), ftString, 2);
  ds->FieldDefs().Add(QStringLiteral("CONTA"), ftString, 5);
  ds->FieldDefs().Add(QStringLiteral("HIST"), ftString, 40);
  ds->FieldDefs().Add(QStringLiteral("VALOR"), ftFloat);
  ds->FieldDefs().Add(QStringLiteral("OBS"), ftString, 80);
  ds->Open();
  for (const QVariantList& row : rows) ds->AppendRecord(row);
  return ds;
}

// A text of the band's that prints the dataset's field.
inline TRDBText* DataText(TRBand* band, const QString& name, TDataSet* ds, const QString& field) {
  auto* text = band->Add<TRDBText>(name);
  text->DataSet = ds;
  text->DataField = field;
  return text;
}

// One line per text item: "page y source text"; other items as "page y source <kind>".
inline QStringList Dump(const TPageSet& set) {
  QStringList out;
  for (const TPage& page : set.Pages())
    for (const TPageItem& item : page.Items) {
      QString what = item.Kind == TPageItemKind::Text      ? item.Text
                     : item.Kind == TPageItemKind::Line    ? QStringLiteral("<line>")
                     : item.Kind == TPageItemKind::Picture ? QStringLiteral("<picture>")
                                                           : QStringLiteral("<shape>");
      out << QStringLiteral("%1 %2 %3 %4").arg(page.Number).arg(item.Y).arg(item.Source, what);
    }
  return out;
}
