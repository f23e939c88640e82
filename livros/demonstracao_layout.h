#pragma once
// What the balance sheet and the income statement share: the chart of a company read in the
// order of its parts and codes, the walk that turns it into printed lines (part titles,
// level headings, account lines, level totals, part totals) and a layout that prints such
// lines under a page header numbered on from a given last page. Amounts are whole cents.

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <vector>

#include "core/contas.h"

class TReport;

// One account of the chart and the part it belongs to ("1" assets, "2" liabilities, "3"
// revenues, "4" costs: the group kind of its first digit).
struct TContaDemonstracao {
  QString codigo, nome, tipo, grupo;
};

// The company's level structure for the report year (CGCF) and its group kinds.
struct TEstruturaDemonstracao {
  TDigitosGrau digitos;
  bool zeroEGrau = false;
  int numGraus = 5;
  TGruposConta grupos;
};
// Reads CGCF of the company and year; throws std::runtime_error when it has no usable row.
TEstruturaDemonstracao LeEstruturaDemonstracao(const QString& empresa, const QString& ano);

// The first digits 1-9 whose group kind is tipo.
QList<int> DigitosDoTipo(const TGruposConta& grupos, const QString& tipo);

// The accounts of CGPC whose first digit belongs to one of the parts, ordered by part and
// then by code (the order the level groups rely on).
std::vector<TContaDemonstracao> LeContasDemonstracao(const QString& empresa, const QString& ano,
                                                     const TGruposConta& grupos,
                                                     const QStringList& partes);

// One printed line.
struct TLinhaDemonstracao {
  enum TTipo { Titulo, Cabecalho, Conta, Total, Regua, TotalParte, Texto };
  TTipo tipo = Texto;
  QString texto;
  QString valor;           // formatted amount (account line, totals) or the rule
  bool brancoAntes = false;  // a blank line above
  bool novaPagina = false;   // starts a new page
  bool centralizado = false;
};

struct TParteDemonstracao {
  QString grupo;          // "1", "2", "3", "4"
  QString titulo;         // "*****  A T I V O  *****"
  QString captionTotal;   // "**** TOTAL    A  T  I  V  O"
};

// The lines of the parts, each part on a new page. valor gives the signed amount of an account
// code in cents. totais receives each part's total (the sum of its level-1 accounts).
std::vector<TLinhaDemonstracao> LinhasPartes(const std::vector<TContaDemonstracao>& contas,
                                             const TEstruturaDemonstracao& estrutura,
                                             const std::vector<TParteDemonstracao>& partes,
                                             const std::function<qint64(const QString&)>& valor,
                                             bool analitico, std::vector<qint64>& totais);

// A row of the page header: left, centred and right texts; "%P" stands for the page number,
// "%P4" for it zero-filled to four digits.
struct TLinhaCabecalhoDem {
  QString esquerda, centro, direita;
};

// The statement layout: the lines printed under the header on every page. The first page is
// ultimaPagina + 1; after each run aoTerminar gets the last page printed.
class TLayoutDemonstracao {
 public:
  TLayoutDemonstracao(const QString& titulo, std::vector<TLinhaCabecalhoDem> cabecalho,
                      std::vector<TLinhaDemonstracao> linhas, int ultimaPagina);
  ~TLayoutDemonstracao();
  TLayoutDemonstracao(const TLayoutDemonstracao&) = delete;
  TLayoutDemonstracao& operator=(const TLayoutDemonstracao&) = delete;

  TReport& Relatorio();
  std::function<void(TReport&, int ultimaPaginaImpressa)> aoTerminar;
  int UltimaPaginaImpressa() const;

 private:
  struct TDados;
  std::unique_ptr<TDados> d_;
};

// "CNPJ: 99.999.999/9999-99" or "CPF: ..." of a company's NUM_DOC; empty for an empty one.
QString DocumentoComRotulo(const QString& numDoc);
// The name of the city of GECD with the code (empty when not found).
QString NomeCidade(const QString& codMun);
// "JANEIRO".."DEZEMBRO" ("MARCO" without the cedilla).
QString NomeMesDemonstracao(int mes);
