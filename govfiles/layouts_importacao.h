// Import layouts (table CGCI of the data directory): how the text import finds the fields of
// a journal entry in a line, at fixed positions ("1") or as the n-th item between separators
// ("2"), and the document number of the imported entries.
//
// Position code of a field, characters counted from 1:
//
//   chars  fixed layout ("1")                  delimited layout ("2")
//   1-3    start, three digits                 order among the items, three digits
//   4-6    length, three digits                "000" ("002" for the date)
//   7      delimiter or a blank                delimiter as typed (value and date: a blank
//                                              when none; other fields: absent when none)
//   8      alignment "D" right, "E" left       value and date: a blank
//   9      value: decimal point "S"/"N"; date: form "1" dd/mm/aa, "2" dd/mm/aaaa
//
// An empty code: the layout has no such field.
#pragma once

#include <QString>
#include <array>

class TDataSet;

// The nine fields of a layout, in the order of the editor's grid.
enum TCampoLayout : int {
  clNomeFornecedor,
  clCodigoLancamento,
  clContaDebito,
  clContaCredito,
  clCodigoHistorico,
  clNotaFiscal,
  clValor,
  clData,
  clComplemento,
  clQuantidade
};

// CGCI field name and the grid caption of each field.
const char* CampoCGCI(TCampoLayout campo);
QString NomeCampoLayout(TCampoLayout campo);

// One row of the editor's field grid.
struct TPropriedadeCampo {
  bool Habilitado = false;
  int inicio = 0;
  int tamanho = 0;
  QString decimal = QStringLiteral("N");
  QString delimitador;
  QString data = QStringLiteral("1");
  QString alinhamento = QStringLiteral("E");
  bool operator==(const TPropriedadeCampo&) const = default;
};

// The defaults of an inactive field (value: decimal point and right alignment; date: right).
TPropriedadeCampo CampoInativo(TCampoLayout campo);
// The position code of a grid row; empty for an inactive row.
QString CodigoPosicao(TCampoLayout campo, const TPropriedadeCampo& p, bool fixo);
// The grid row of a stored position code (inactive defaults for an empty code).
TPropriedadeCampo LeCodigoPosicao(TCampoLayout campo, const QString& codigo, bool fixo);

struct TLayoutImportacao {
  QString CODIGO, NOME, TIPO, SEPARADOR, NUMDOC;
  std::array<QString, clQuantidade> Campos;  // position codes by TCampoLayout

  bool Fixo() const { return TIPO == QLatin1String("1"); }
  bool Delimitado() const { return TIPO == QLatin1String("2"); }
  const QString& Codigo(TCampoLayout c) const { return Campos[size_t(c)]; }

  static TLayoutImportacao DoRegistro(const TDataSet& cgci);
  void GravaNoRegistro(TDataSet& cgci) const;
};

inline constexpr int kPrimeiroDocumentoImportacao = 99001;
inline constexpr int kUltimoDocumentoImportacao = 99949;
// Whether the text is a document number of the import range 99001 to 99949.
bool DocumentoImportacaoValido(const QString& numero);
inline constexpr char kMensagemDocumentoImportacao[] =
    "o Nº de documento deve estar no intervalo de 99001 a 99949 !";

// The first layout of CGCI (code order) with that name; false when none.
bool LeLayoutPorNome(const QString& nome, TLayoutImportacao& layout);
// Every layout name in code order.
QStringList NomesLayouts();
