// The two listings of the list options dialog, on the registers' listing shape
// (registers/planorel.h): the cost centres of a code range, optionally each with the accounts
// shared out to it (TfrmCentroCustoRel), and the chart of accounts at a reference date
// (TfrmPlanoCERel, registers/planolistagens.h) with its sheet numbering.
//
// Sheets of the chart list: "Informada" numbers them from the number typed; "Sequência
// diário" continues the journal from its last sheet (GECE.DIARIO_PAG) and, once the sheets
// are printed or exported, writes the last one back, so that the journal does not use them
// again. A screen preview alone uses up no sheet.
#pragma once

#include <QDate>
#include <QString>
#include <memory>

class TReport;
struct TListagem;

// The company and year a list is made for.
struct TEmpresaLista {
  QString Empresa, Ano, Nome;
  QString Mascara;  // the account edit mask of the year
};

struct TOpcoesListaCentros {
  QString CodIni, CodFim;  // four digits, inclusive; query parameters :CodIni and :CodFim
  bool PorNome = false;    // "02 - Descrição"
  bool ComContas = false;  // "&Listar contas pertencentes a cada Centro de Custo."
  QDate Data = QDate::currentDate();
};

// The centres of CGCC in the range and, with ComContas, their accounts from CGRC and CGPC (a
// centre without accounts is then left out). Raises when CGCC cannot be read.
std::shared_ptr<TListagem> ListagemCentrosCusto(const TEmpresaLista& e, const TOpcoesListaCentros& o);
// The report (it keeps the listing); with accounts the column header gets their captions.
std::unique_ptr<TReport> MontaListagemCentros(const std::shared_ptr<TListagem>& l, bool comContas);

struct TOpcoesListaPlano {
  QString ContaIni, ContaFim;  // digits
  QDate Data;
  bool SomenteCentros = false;  // "&Somente contas com Centro de Custos."
  bool Salto = false;           // "Salto por grupo"
  bool Sped = false;            // "&Imprimir Plano de Conta SPED"
  bool SequenciaDiario = false;  // "Sequência diário" (else "Informada")
  int Numero = 1;               // edtNum: the first sheet, or the journal's last sheet
};

// The first sheet the list prints: the number typed, or the one after the journal's last.
int PrimeiraFolhaPlano(const TOpcoesListaPlano& o);
// The chart listing of the company and year (false when its chart configuration is missing).
std::shared_ptr<TListagem> ListagemPlano(const TEmpresaLista& e, const TOpcoesListaPlano& o);
// The report; with SequenciaDiario it writes its last sheet into the company's DIARIO_PAG when
// its pages leave the program.
std::unique_ptr<TReport> MontaListagemPlano(const std::shared_ptr<TListagem>& l,
                                            const TEmpresaLista& e, bool sequenciaDiario);
// GECE.DIARIO_PAG of the company as stored ("" when the company is missing).
QString FolhaDiarioEmpresa(const QString& empresa);
// Writes the journal's last sheet into the company's row, under its record lock.
void GravaFolhaDiario(const QString& empresa, int ultimaFolha);
