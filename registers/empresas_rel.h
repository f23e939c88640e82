// The company listing "RELATORIO DE EMPRESAS": per company its line (code, name, year) and
// the sections the user ticked on the browse's listing page.
#pragma once

#include <QStringList>
#include <memory>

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
// The listing over gece's rows as they stand (order and range already applied).
std::unique_ptr<TReport> RelatorioEmpresas(TDataSet& gece, const TSecoesEmpresa& secoes);
