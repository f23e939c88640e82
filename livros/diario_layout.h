#pragma once
// The journal book ("Livro Diário"): one line per entry, month by month, each month on new
// pages closed by its totals under a "Z" of asterisks, sheets numbered from the book's last
// printed sheet. The journal page of the report options dialog sets it up (diario.h).

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "livros/custprevconfig.h"
#include "livros/diario_movimento.h"

class TField;
class TRBand;
class TRLabel;
class TRMemo;
class TRTextItem;

// How the debit and credit accounts print.
enum class TModoContaDiario { Principal, Reduzido, Descricao };

// The history cut hard every w - 1 characters (w: characters the column holds), as the
// book prints it; lines joined by "\n".
QString QuebraHistorico(const QString& texto, int w);
// The "Z" that strikes out W columns by H rows of blank space.
QStringList LinhasZ(int w, int h);

class TfrmLivroDiario : public TLayoutRelatorio {
 public:
  TfrmLivroDiario();
  ~TfrmLivroDiario() override;
  TfrmLivroDiario(const TfrmLivroDiario&) = delete;
  TfrmLivroDiario& operator=(const TfrmLivroDiario&) = delete;

  TReport& Relatorio() override;
  QString Titulo() const override;
  void DefineCabecalho(const QString& empresa, const QString& documentos) override;

  // ---- set up before the run ----
  TZrTable& tab();        // CGPC of the report company and year
  // The movement rows (LANC, DATA, CONTA, CONTRAP, DOC, HIST, VALOR, DC, MES), a month a part.
  TMovimentoDiario& qryLD();
  TModoContaDiario Modo = TModoContaDiario::Principal;
  QString Mascara;        // the chart's edit mask for CONTA and CONTRAP
  QString Ano;            // the year of the titles
  QDate DataInicial;      // the month of the title when a row has no month
  int NumeroLivro = 1;
  // The book's last printed sheet as the dialog's page field holds it, read at each run.
  std::function<QString()> UltimaPagina;
  // Called once the query is open: chart look-ups and the column geometry.
  void Prepara(bool imprimeLancamento);

  // ---- state of the run (read by tests) ----
  int ProximaFolha() const { return folha_; }
  qint64 TotalDebito() const { return totalDeb_; }
  qint64 TotalCredito() const { return totalCre_; }

 private:
  struct TConta {
    QString nome, acesso, auxiliar;
  };
  void Monta();
  void ColunasSemLancamento();
  void AjustaColunas();
  QString TextoConta(const QString& codigo) const;
  void PreencheZ(TRBand& footer);
  void InicioExecucao(TReport& r);
  void LigaCampos();

  std::unique_ptr<TReport> rel_;
  std::unique_ptr<TZrTable> tab_;
  std::unique_ptr<TMovimentoDiario> qry_;
  QHash<QString, TConta> plano_;

  // Items the set-up moves (px of the 96-dpi design, converted at each change).
  TRLabel *lblTitulo_ = nullptr, *lblLvr_ = nullptr, *lblPagina_ = nullptr, *lblEmp_ = nullptr,
          *lblCNPJ_IE_ = nullptr;
  TRLabel *lblLanc_ = nullptr, *lblDia_ = nullptr, *lblDeb_ = nullptr, *lblCred_ = nullptr,
          *lblDoc_ = nullptr, *lblHist_ = nullptr, *lblValor_ = nullptr, *rplblLinhaCol_ = nullptr;
  TRLabel *rpdbLanc_ = nullptr, *dbDia_ = nullptr, *dbDeb_ = nullptr, *dbCre_ = nullptr,
          *dbDoc_ = nullptr, *dbHist_ = nullptr, *dbValor_ = nullptr;
  TRLabel *soma_deb_ = nullptr, *soma_cred_ = nullptr;
  TRMemo* rpLinha_ = nullptr;
  TRBand *ChildBand_ = nullptr, *rpBdTotais_ = nullptr;

  // Fields of the open query (borrowed from it).
  TField *fLanc_ = nullptr, *fData_ = nullptr, *fConta_ = nullptr, *fContrap_ = nullptr,
         *fDoc_ = nullptr, *fHist_ = nullptr, *fValor_ = nullptr, *fMes_ = nullptr;

  bool imprimeLancamento_ = true;
  double histProjeto_ = 0;  // designed history width, px: every run widens from it
  double histLembrada_ = 0;
  double histAtual_ = 0;
  int folha_ = 1;        // the sheet the next page gets
  int ultimaFolha_ = 0;  // the sheet of the page being filled
  bool semMov_ = false;
  int mes_ = 0;  // month of the block being printed
  qint64 totalDeb_ = 0, totalCre_ = 0;
};
