// TrelBaixaBensRel: the printed list of asset write-offs ("B A I X A    D E    B E N S"): one
// block per write-off of CGAB, in the order of its asset (CGABA) or of its date (CGABB), each
// followed on request by the journal lines the write-off generated (CGAL), and only those.
// The write-off browse sets it up (or calls ImprimeBaixasBens) and hands it to
// ProcessaPreview.
//
//   TOpcoesBaixasRel o;
//   o.empresa = EmpresaAtual; o.ano = AnoAtual; o.porData = false; o.lancamentos = true;
//   o.contaIni = ...; o.numeroIni = ...; o.dataIni = "01/01/2020"; ... (texts as typed)
//   ImprimeBaixasBens(o);
#pragma once

#include <QDate>
#include <QString>
#include <memory>

class TReport;
class TZrTable;

class TrelBaixaBensRel {
 public:
  TrelBaixaBensRel();
  ~TrelBaixaBensRel();
  TrelBaixaBensRel(const TrelBaixaBensRel&) = delete;
  TrelBaixaBensRel& operator=(const TrelBaixaBensRel&) = delete;

  TReport& Relatorio();
  TZrTable& tabBaixas();  // CGAB, the report's records
  TZrTable& tabLanc();    // CGAL, the lines of each write-off

  // Opens both tables of the company's year; porData picks the date layout and CGABB,
  // otherwise the account layout and CGABA. False when a table does not open.
  bool Abre(const QString& empresa, const QString& ano, bool porData);
  // "Imprime lançamentos ?": the line header and the lines.
  void DefineLancamentos(bool imprime);
  bool PorData() const;
  // lblEmp, lblCNPJ_IE and rplAno.
  void DefineCabecalho(const QString& empresa, const QString& documentos, const QString& ano);
  // Edit mask of CONTA (the chart's).
  QString MascaraConta;

  // The asset range as the browse's fields hold it: accounts and numbers without mask
  // characters, acquisition dates "dd/mm/yyyy". An empty start is open; an empty end
  // account leaves the range open above.
  QString ContaIni, NumeroIni, DataAquisIni;
  QString ContaFim, NumeroFim, DataAquisFim;

  // The range test of the write-off the table stands on, and of any asset.
  bool BaixaNoIntervalo() const;
  bool BemNoIntervalo(const QString& conta, const QString& numero, const QDate& aquisicao) const;

 private:
  struct TDados;
  std::unique_ptr<TDados> d_;
};

// The key a write-off's asset is compared by: the account padded to 19, the number padded to
// 10, the acquisition date "yyyymmdd".
QString ChaveBaixaBem(const QString& conta, const QString& numero, const QDate& aquisicao);

struct TOpcoesBaixasRel {
  QString empresa, ano;       // the company's year (EmpresaAtual, AnoAtual)
  QString nomeEmpresa;        // for "EMPRESA: code - name"
  QString mascaraConta;       // MascaraConta
  bool porData = false;       // "Ordenar por Data"
  bool lancamentos = true;    // "Imprime lançamentos ?"
  QString contaIni, numeroIni, dataIni;
  QString contaFim, numeroFim, dataFim;
};

// Builds the write-off report for the options and shows it through ProcessaPreview.
void ImprimeBaixasBens(const TOpcoesBaixasRel& opcoes);
