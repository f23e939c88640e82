// The small steps on a row that every subsystem takes: a field's text, a row's
// values and those values written back, a money field moved in cents, a post that leaves no
// row in edit, and the searches by key (passing over deleted records) and by one field's value.
#pragma once

#include <QString>
#include <QVariantList>
#include <QtGlobal>

class TDataSet;
namespace dbe {
class TTable;
}

// The text of the named field without the blanks around it; the field must exist.
QString TextoCampo(const TDataSet& t, const char* nome);
// The same, or empty where the table has no field of that name.
QString TextoCampoSeHouver(const TDataSet& t, const char* nome);

// The values of the current row, field by field in the table's order.
QVariantList ValoresDoRegistro(const TDataSet& t);

// Writes values (as ValoresDoRegistro gave them) into the row in edit, field by field; extra
// values or fields, and fields computed from the others, are left alone.
void AplicaValores(TDataSet& t, const QVariantList& v);

// Adds centavos (either sign) to the named money field of the row in edit, counting in cents.
void SomaCentavos(TDataSet& t, const char* campo, qint64 centavos);

// Posts the row in edit or insert; on failure cancels it (so the table is left in browse) and
// raises again.
void PostaOuCancela(TDataSet& t);

// FindKey on the table's tag that passes over deleted records (they keep their keys until the
// file is packed); false when no live record has the key.
bool LocalizaVivo(dbe::TTable& t, const QVariantList& chave);

// Moves the dataset to the first row whose field holds the value exactly: a keyed search when
// the table's current tag is that one field, a scan otherwise. False (the row stays) when
// there is none.
bool LocalizaValor(TDataSet& dados, const QString& campo, const QString& valor);
