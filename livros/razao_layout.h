#pragma once
// TfrmLivroRazao: the analytic general ledger ("Livro Razão"). The movement of the range is
// read once (LeMovimentoRazao, or AbreLeituraRazao, which in the monthly classification reads
// a month at a time as the first run asks for it); every run of the report (preview, each
// print or export) then lays the blocks out again from those rows, so its totals, balances and
// sheet numbers start afresh each time.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>
#include <memory>
#include <vector>

#include "livros/custprevconfig.h"
#include "livros/razao_movimento.h"

class TReport;

// The history cut hard into lines of the column width (in characters), without regard to
// words; lines joined by "\r".
QString CortaHistoricoRazao(const QString& texto, int largura);

// "#,##0.00;(#,##0.00)" with a trailing blank after a value that is not in parentheses.
QString FormataValorRazao(qint64 centavos);

class TfrmLivroRazao : public TLayoutRelatorio {
 public:
  // linhas: the movement in report order (LeMovimentoRazao).
  TfrmLivroRazao(const TOpcoesRazao& opcoes, std::vector<TMovimentoRazao> linhas);
  // leitura: not null (AbreLeituraRazao).
  TfrmLivroRazao(const TOpcoesRazao& opcoes, TLeituraRazaoPtr leitura);
  ~TfrmLivroRazao() override;
  TfrmLivroRazao(const TfrmLivroRazao&) = delete;
  TfrmLivroRazao& operator=(const TfrmLivroRazao&) = delete;

  TReport& Relatorio() override;
  QString Titulo() const override;
  void DefineCabecalho(const QString& empresa, const QString& documentos) override;

  // The last sheet number of the last run (0 before any).
  int UltimaFolha() const;
  // The rows read so far.
  size_t LinhasLidas() const;

 private:
  struct TDados;
  std::unique_ptr<TDados> d_;
};

// Opens the reading of the movement and builds the layout; null when the range has no movement
// (nothing told to the user).
std::unique_ptr<TfrmLivroRazao> CriaLivroRazao(const TOpcoesRazao& opcoes);
