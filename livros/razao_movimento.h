#pragma once
// The ledger's movement: the rows of the range, read once, either all at once
// (LeMovimentoRazao) or as the first run asks for them (AbreLeituraRazao): a month at a time in
// the monthly classification, by account from the bytes of every month kept compact. The
// ledger's layout (razao_layout.h) prints from them.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>
#include <memory>
#include <vector>

// LRcmbClassi and LRcmbSaldo, by item index.
enum TClassificacaoRazao : int { crMensal = 0, crConta = 1, crContaContinuo = 2 };
enum TTipoSaldoRazao : int { tsMensal = 0, tsLancamento = 1, tsDiario = 2 };

// One side of an entry of an analytic account of the range.
struct TMovimentoRazao {
  QString conta, nome, acesso, auxiliar;
  QDate data;
  QString lanc, contrap, doc, hist;
  qint64 valor = 0;  // cents
  bool debito = true;
  QString contrapReduzida;  // "  ACESSO.AUXILIAR" of the counter-account, when in the chart
};

struct TOpcoesRazao {
  QString empresa, ano, nomeEmpresa;
  QString mascara;  // the chart's mask, stored or edit form
  std::array<QString, 9> grupos;  // group kind of the codes starting with 1..9
  QString contaIni, contaFim;     // account codes without mask
  QDate dataIni, dataFim;
  int classificacao = crMensal;
  int tipoSaldo = tsMensal;
  int encerramento = 1;  // LRcmbEnc index: 0 previous only, 1 monthly, 2 consolidated
  bool codigoReduzido = false;
  QString livro = QStringLiteral("1");  // book number
  int ultimaPagina = 0;                 // last sheet already printed
  QString titulo = QStringLiteral("LIVRO RAZÃO");  // the dialog's title, for the audit
  // Whether the runs write their last sheet into RAZAO_PAG (the dialog's GECE record).
  bool gravaContador = true;
};

// ModoEncerramentoRazao of a closing choice (the SaldoContaMes mode: 1, 3 or 4) and the filter
// each select gets.
int ModoEncerramentoRazao(int encerramento);
QString FiltroEncerramentoRazao(int encerramento);

// The ledger's SQL over the company folder: one select per month of the range whose movement
// file has rows (the files are created when missing), joined by UNION ALL and ordered as the
// classification asks. Empty when no month has movement.
QStringList SqlRazao(const TOpcoesRazao& opcoes);

// The edit mask the ledger prints account codes through (empty: the codes print bare).
QString MascaraRazao(const TOpcoesRazao& opcoes);
// The counter-account column is never narrower than this, in characters.
constexpr int kLarguraMinimaContrapRazao = 14;

// Runs SqlRazao and reads its rows. False when there is no movement.
bool LeMovimentoRazao(const TOpcoesRazao& opcoes, std::vector<TMovimentoRazao>& linhas);

// The movement of the range, read as the report asks for it.
struct TLeituraRazao;
struct TLeituraRazaoApaga {
  void operator()(TLeituraRazao* l) const;
};
using TLeituraRazaoPtr = std::unique_ptr<TLeituraRazao, TLeituraRazaoApaga>;
// Null when the range has no movement.
TLeituraRazaoPtr AbreLeituraRazao(const TOpcoesRazao& opcoes);
// Appends the next rows in order; false when all were given.
bool ProximasLinhasRazao(TLeituraRazao& leitura, std::vector<TMovimentoRazao>& destino);
// Read a month at a time: a row per counter-account and year, which the column is sized by
// (none when no counter-account the files can hold prints wider than
// kLarguraMinimaContrapRazao); otherwise null (every row is read by then).
const std::vector<TMovimentoRazao>* AmostrasRazao(const TLeituraRazao& leitura);
