// Cost-centre processing: a month's split CGLCmm rebuilt from scratch, every entry's debit and
// credit spread over the centres by the shares CGRC of the year (Splits typed by hand are
// replaced).
//
// A split row: NUMLANC the entry, CONTA the side's account, CENTCUSTO the centre and VALDEB or
// VALCRE the centre's part, the other empty. The parts are the entry's value split in cents as
// the entry form's automatic split does (each rounded, the last taking the remainder when the
// shares add up to 100 %), so processing and posting write the same rows.
//
// The month's split file is opened for exclusive use before anything is emptied: when another
// window or station holds it nothing is deleted. The new rows are computed before the file is
// emptied; a failure while writing puts the old rows back (or says that the month must be
// processed again when even that fails).
#pragma once

#include <QHash>
#include <QString>
#include <utility>
#include <vector>

class TAcompanhamento;

// The shares of a year: per account, (centre, hundredths of a percent) in centre order.
class TRateiosAno {
 public:
  static TRateiosAno Le(const QString& empresa, const QString& ano);
  bool Vazio() const { return contas_.isEmpty(); }
  // Empty for an account without shares.
  const std::vector<std::pair<QString, qint64>>& Da(const QString& conta) const;

 private:
  QHash<QString, std::vector<std::pair<QString, qint64>>> contas_;
};

// The three lines shown when the year has no shares at all.
QString MensagemSemRateios();
// The two lines shown when the month's split file is in use.
QString MensagemCentroCustoEmUso();

// Rebuilds the split of one month (1..12); a month without an entry file ends with empty
// entry and split files. Answers the number of split rows written. Raises EProcessoMes.
long ProcessaCentroCustoMes(const QString& empresa, const QString& ano, int mes,
                            const TRateiosAno& rateios, TAcompanhamento* acompanhamento = nullptr);
