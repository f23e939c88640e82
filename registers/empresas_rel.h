// The company listing "RELATORIO DE EMPRESAS": per company its line (code, name, year) and
// the sections the user ticked on the browse's listing page.
#pragma once

#include <QStringList>

class TDataSet;
class TReport;

struct TSecoesEmpresa {
  bool Cadastrais = true;       // "Dados cadastrais"
  bool Complementares = true;   // "Dados Complementares"
  bool Contabeis = true;        // "Dados Contabeis"
  bool Socios = true;           // "Sócios cadastrados"
};

// The printed lines of the company on the current row of gece.
QStringList LinhasEmpresaRelatorio(TDataSet& gece, const TSecoesEmpresa& secoes);
// Puts the companies into the detail band ("bndDetalhe") of a plain listing: one block per
// row of gece as it stands (order and range already applied).
void AdicionaEmpresas(TReport& relatorio, TDataSet& gece, const TSecoesEmpresa& secoes);
