// The small steps on a row that every part of the journal takes: a field's text, a row's
// values, and those values written back.
#pragma once

#include <QString>
#include <QVariantList>

class TDataSet;

// The text of the named field without the blanks around it; the field must exist.
QString TextoCampo(const TDataSet& t, const char* nome);

// The values of the current row, field by field in the table's order.
QVariantList ValoresDoRegistro(const TDataSet& t);

// Writes values (as ValoresDoRegistro gave them) into the row in edit, field by field; extra
// values or fields are left alone.
void AplicaValores(TDataSet& t, const QVariantList& v);
