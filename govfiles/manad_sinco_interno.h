// Internal to the MANAD and SINCO writers: reading the company's year without creating a
// missing table, the chart options of the chosen year, the closing type of a year, the
// standard-history table of a company and the cleaning of free texts.
#pragma once

#include <QHash>
#include <QString>
#include <functional>

#include "core/contas.h"
#include "govfiles/gov_interno.h"

class TZrTable;

namespace manadsinco {

// Opens a table only when its file exists: a generation must never create one.
using gov::AbreSeExiste;

// The chart options of the chosen year (not the company's current one).
struct TOpcoesPlano {
  bool ZerosDireita = false;  // CGCF.ZEROSDIR, LeZerosDireita
  bool ZeroEGrau = false;     // CGCF.ZEROEGRAU = "S"
  TDigitosGrau Digitos;
  TGruposConta Grupos;
  // The group kind of the code's first digit ("0" when none).
  QString Grupo(const QString& codigo) const;
};
// False when the year has no CGCF.
bool CarregaOpcoesPlano(const QString& empresa, const QString& ano, TOpcoesPlano& opcoes);

// Closing type of a generation and the balance mode and skipped documents it implies.
enum class TEncerramento { Nenhum, Mensais, Anual };
struct TEncerramentosAno {
  bool Mensais = false;  // some month has a row of kind "2"
  bool Anual = false;    // month 12 has a row of kind "3"
  TEncerramento Escolha() const {
    return Anual ? TEncerramento::Anual : Mensais ? TEncerramento::Mensais : TEncerramento::Nenhum;
  }
};
TEncerramentosAno EncerramentosDoAno(const QString& empresa, const QString& ano);
int ModoSaldo(TEncerramento e);  // 3 monthly, 4 annual, else 0
// The closing document whose entries the balances of the mode leave out, so that the
// entries written agree with the balances written.
bool DocumentoExcluido(TEncerramento e, const QString& doc);

// The company's standard histories: its own, its central company's or the system's.
bool AbreHistoricos(TZrTable& cghp, const QString& empresa);
// The history name of the code followed by a blank when found, then the entry's text.
QString TextoHistorico(TZrTable& cghp, const QString& codHist, const QString& hist);
// The same from the names read once (a writer visits every entry of the year).
class THistoricosManadSinco {
 public:
  explicit THistoricosManadSinco(const QString& empresa);
  QString Texto(const QString& codHist, const QString& hist) const;

 private:
  QHash<QString, QString> nomes_;
};

// The text without control characters (CR, LF, tab and the rest below 32, and DEL).
inline QString SemControles(const QString& texto) { return gov::LimpaTexto(texto, gov::lmControles); }

// Every row of a table in the current order; false from the visitor stops.
void Percorre(TZrTable& tabela, const std::function<bool(TZrTable&)>& visita);

}  // namespace manadsinco
