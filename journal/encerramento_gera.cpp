// The closing's generation: the checks before it, the accounts and their amounts, and the
// batch that posts the entries (encerramento_linhas.cpp writes the rows).
#include <QDir>

#include "core/dinheiro.h"
#include "journal/documentos.h"
#include "core/estruturas.h"
#include "journal/saldos.h"
#include "core/situacaomes.h"
#include "core/arquivoslivros.h"
#include "journal/cancelaenc.h"
#include "journal/encerramento_interno.h"
#include "journal/tabelas.h"
#include "platform/db/dbformat.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/syncscope.h"

using namespace encerramento_interno;

std::function<void(int passo, const QString& lanc)> EncerramentoAntesDoPasso;

namespace {

const QString kAtencao = QStringLiteral("O encerramento não poderá ser realizado.");

// Thrown by the progress callback's answer: the user stopped the generation.
struct ECanceladoPeloUsuario {};

QString Cinco(int n) { return QStringLiteral("%1").arg(n, kLarguraNumero, 10, QLatin1Char('0')); }

QString Motivo(const std::exception& e) {
  if (const auto* d = dynamic_cast<const dbe::EDbeError*>(&e)) {
    if (d->kind() == dbe::TDbeErrorKind::RecordLocked)
      return QStringLiteral("um registro está em uso em outra estação (%1)")
          .arg(QString::fromUtf8(e.what()));
    return QStringLiteral("erro no arquivo (%1)").arg(QString::fromUtf8(e.what()));
  }
  if (const auto* d = dynamic_cast<const EDocumentoMes*>(&e)) return d->Mensagem();
  return QString::fromUtf8(e.what());
}

}  // namespace

TEncerramento::TEncerramento(const TParametrosEncerramento& p)
    : d_(std::make_unique<TDados>(p)) {}

TEncerramento::~TEncerramento() = default;

QString TEncerramento::HistoricoCodigo() const { return d_->codHist; }
QString TEncerramento::HistoricoTexto() const { return d_->textoHist; }

qint64 TEncerramento::TDados::Saldo(const QString& conta) {
  TSaldoMes s;
  SaldoContaMes(conta, p.Mes(), p.ModoSaldo(), s, grupos, cgsc);
  return Centavos(s.SaldoAtual);
}

QString TEncerramento::VerificaGeracao() {
  TEncerramento::TDados& d = *d_;
  d.AbreSaldos();
  QList<int> receitas, despesas;
  for (int n = 1; n <= 9; ++n) {
    const QString k = d.grupos[n].trimmed();
    if (k == QLatin1String("3")) receitas << n;
    if (k == QLatin1String("4")) despesas << n;
  }
  auto topo = [&d](int n) {
    const QString digito = QString::number(n);
    return d.c.ZerosDireita ? digito.leftJustified(d.p.Resultado.size(), QLatin1Char('0'))
                            : digito;
  };
  qint64 totalReceitas = 0, totalDespesas = 0;
  for (int n : receitas) totalReceitas += d.Saldo(topo(n));
  for (int n : despesas) totalDespesas += d.Saldo(topo(n));
  if (totalReceitas == 0 && totalDespesas == 0) {
    if (receitas.isEmpty() || despesas.isEmpty())
      return QStringLiteral("Os grupos de contas de receita e despesa não estão configurados!\r") +
             kAtencao;
    return QStringLiteral("As contas dos grupos de receita e despesa estão com saldo zero!\r") +
           kAtencao;
  }
  if (const qint64 r = d.Saldo(d.p.Resultado); r != 0)
    return QStringLiteral("A conta de resultados \"%1\" possui um saldo de R$ %2.\r%3")
        .arg(d.RotuloConta(d.p.Resultado),
             FormatFloat(QStringLiteral("#,##0.00;(#,##0.00)"), Reais(r)), kAtencao);
  return {};
}

void TEncerramento::AbreExclusivo() {
  TEncerramento::TDados& d = *d_;
  if (d.exclusivo) return;
  d.AbreSaldos();
  d.LeHistorico();
  {
    TZrTable cgla;  // a month without entries gets its file
    AbreLancamentosMes(cgla, d.p.Empresa, d.p.Ano, d.p.Mes());
  }
  // read before the entry file is held: the number is made free when the row is stored
  const QString pasta = QDir(DiretorioDados).filePath(d.p.Empresa + QLatin1Char('/') + d.p.Ano);
  d.numero = ProximoLancamento(pasta, TextoMes(d.p.Mes())).toInt();
  d.AbreMesExclusivo();
  d.exclusivo = true;
}

void TEncerramento::Gera(const TProgresso& progresso) {
  TEncerramento::TDados& d = *d_;
  if (d.gerado) throw EEncerramento(QStringLiteral("Os lançamentos deste encerramento já foram gerados."));
  AbreExclusivo();
  const std::vector<TContaEncerrar> contas = d.ContasAEncerrar();
  const int total = int(contas.size());
  lancamentos_.clear();

  dbe::TBatchScope escopo;
  TDesfazer desfazer;
  QString motivo;
  bool cancelado = false;
  try {
    // A station killed in the middle leaves half a closing: the next one cancels it.
    dbe::NameOperation(d.cgsc, PalavrasEncerramento(false, d.p.Mes(), d.p.Consolidado));
    qint64 receitas = 0, despesas = 0;
    int feitas = 0;
    for (const TContaEncerrar& conta : contas) {
      const qint64 saldo = d.Saldo(conta.codigo);
      const TLancamentoEncerramento* feito = nullptr;
      if (saldo != 0) {
        // a revenue with a credit balance, or an expense with a credit one, is debited
        const bool debita = conta.receita == (saldo > 0);
        lancamentos_.push_back(d.Posta(debita ? conta.codigo : d.p.Resultado,
                                       debita ? d.p.Resultado : conta.codigo, qAbs(saldo),
                                       desfazer));
        (conta.receita ? receitas : despesas) += saldo;
        feito = &lancamentos_.back();
      }
      ++feitas;
      if (progresso && !progresso(feitas, total, feito)) throw ECanceladoPeloUsuario{};
    }
    const qint64 liquido = receitas - despesas;
    if (liquido != 0) {
      lancamentos_.push_back(liquido > 0
                                 ? d.Posta(d.p.Resultado, d.p.LucroAcumulado, liquido, desfazer)
                                 : d.Posta(d.p.PrejuizoAcumulado, d.p.Resultado, -liquido, desfazer));
      if (progresso && !progresso(total, total, &lancamentos_.back())) throw ECanceladoPeloUsuario{};
    }
    escopo.End();
    desfazer.Confirma();
    d.gerado = true;
    return;
  } catch (const ECanceladoPeloUsuario&) {
    cancelado = true;
  } catch (const std::exception& e) {
    motivo = Motivo(e);
  } catch (...) {
    motivo = QStringLiteral("erro desconhecido");
  }
  lancamentos_.clear();
  d.CancelaPendentes();
  QString falha;
  const bool desfeito = desfazer.Desfaz(&falha);
  const QString oQue = cancelado ? QStringLiteral("Encerramento cancelado pelo usuário.")
                                 : QStringLiteral("O encerramento não pôde ser concluído: %1.").arg(motivo);
  if (desfeito) throw EEncerramento(oQue + QStringLiteral("\rNada foi gravado."));
  const int mes = d.p.Mes();
  const bool marcado = MarcaMesReprocessar(d.p.Empresa, d.p.Ano, mes);
  throw EEncerramento(
      oQue + QStringLiteral("\rDesfazer o que já fora gravado também falhou (%1).\r").arg(falha) +
          (marcado ? AvisoMesReprocessar(mes)
                   : QStringLiteral("O mês não pôde ser marcado: reprocesse-o antes de continuar.")) +
          QStringLiteral("\rDepois do reprocessamento, cancele este encerramento através do menu "
                         "\"Cancelar Encerramento\"."),
      marcado);
}

void TEncerramento::Desfaz() {
  TEncerramento::TDados& d = *d_;
  if (!d.gerado) return;
  // The cancellation holds the month's files itself.
  for (TZrTable* t : {&d.cgla, &d.cgls, &d.cgmm}) t->Close();
  d.exclusivo = false;
  CancelaEncerramento(d.p.Empresa, d.p.Ano, d.p.Mes(), d.p.Consolidado);
  d.gerado = false;
  lancamentos_.clear();
}

QString encerramento_interno::NumeroLancamento(int n) { return Cinco(n); }
