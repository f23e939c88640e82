// One line of an imported text file of entries, read by its layout: the fields the layout's
// position codes (layouts_importacao.h) cut from the line, and the value and date texts as
// the import reads them. Text work only, no table is opened: whatever a file or a layout
// holds can be checked here alone.
#pragma once

#include <QDate>
#include <QString>

#include "govfiles/layouts_importacao.h"

// The slots of one line, as cut (accounts of a fixed layout already mapped).
struct TCamposLinhaImportacao {
  QString deb, cred, hist, data, valor, complemento, fornecedor, nf;
  bool Vazios() const {
    return (deb + cred + hist + data + valor + complemento + fornecedor).isEmpty();
  }
};

// Cuts the line by the layout; false when a fixed layout's start or length is not a number.
// totalDigitos: the digits of a full account code, which tell reduced codes from full ones.
bool CortaLinhaImportacao(const TLayoutImportacao& l, const QString& linha, int totalDigitos,
                          TCamposLinhaImportacao& f);

// The date text of a line as dd/mm/yy or dd/mm/yyyy, the layout's delimiter made a slash.
QString TextoDataImportacao(const TLayoutImportacao& l, QString texto);
// dd/mm/yy or dd/mm/yyyy; a two-digit year lies in 1950..2049.
bool LeDataImportacao(const QString& texto, QDate& data);

// Text of a line's field between separators (n from 1); empty when the line has fewer.
QString CampoDelimitado(const QString& linha, const QString& separador, int n);
// The digits of the largest value in cents an entry holds (VALOR is N 15.2).
inline constexpr int kDigitosValorImportacao = 14;
// A value text as cents; false when it cannot be read exactly (never 0 for a bad text) or
// has more digits than an entry holds.
bool LeValorImportacao(const QString& texto, bool pontoDecimal, qint64& centavos);
