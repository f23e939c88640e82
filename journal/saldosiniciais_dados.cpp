#include "journal/saldosiniciais_dados.h"

#include <utility>
#include <vector>

#include "core/arquivoslivros.h"
#include "core/desfazer.h"
#include "core/dinheiro.h"
#include "core/excecoes.h"
#include "journal/saldos.h"
#include "platform/db/field.h"
#include "platform/dbe/dbetable.h"
#include "platform/dbe/query.h"
#include "platform/dbe/syncscope.h"
#include "registers/plano.h"

std::function<void(const QString& conta)> SaldosIniciaisAntesDaLinha;

namespace {

const QString kDebito = QString::fromLatin1(CGSC::DEBITO);
const QString kAbertura = QString::fromLatin1(CGSC::MesAbertura);
const QString kMovimento = QString::fromLatin1(CGSC::TipoMovimento);

// Moves one superior's opening row and registers how to move it back.
void MoveSuperior(dbe::TTable& tabela, const QString& conta, const QString& tipo, qint64 centavos,
                  TDesfazer& desfazer) {
  if (SaldosIniciaisAntesDaLinha) SaldosIniciaisAntesDaLinha(conta);
  const bool existia = LocalizaSaldo(tabela, conta, kAbertura, tipo);
  SomaSaldoLinha(tabela, kDebito, conta, kAbertura, tipo, centavos);
  // A row this write inserted goes again once it is back to zero; one that was there stays.
  desfazer.Registra([&tabela, conta, tipo, centavos, existia] {
    if (existia)
      SomaSaldoLinha(tabela, kDebito, conta, kAbertura, tipo, -centavos);
    else
      RetiraSaldoLinha(tabela, kDebito, conta, kAbertura, tipo, centavos);
  });
}

// Puts the account's opening row into edit under its record lock, inserting a row of 0 first
// when there is none (the undo takes that row away again while it is still 0).
void EditaAbertura(dbe::TTable& saldos, const QString& conta, TDesfazer& desfazer) {
  bool inserida = false;
  for (;;) {
    if (LocalizaSaldo(saldos, conta, kAbertura, kMovimento)) {
      saldos.Edit();  // the lock, and the row as it is on disk
      if (!saldos.IsDeleted()) return;
      saldos.Cancel();
      continue;
    }
    SomaSaldoLinha(saldos, kDebito, conta, kAbertura, kMovimento, 0);
    if (!inserida)
      desfazer.Registra([&saldos, conta] {
        RetiraSaldoLinha(saldos, kDebito, conta, kAbertura, kMovimento, 0);
      });
    inserida = true;
  }
}

QString TextoErro(const std::exception& e) {
  if (auto* s = dynamic_cast<const ESaldoInicial*>(&e)) return s->Mensagem();
  return MensagemDoErro(e);
}

QString Desfeito(bool desfeito, const QString& falha) {
  if (desfeito) return QStringLiteral("Nenhum saldo foi alterado.");
  return QStringLiteral("Não foi possível desfazer as alterações já feitas (%1): execute "
                        "\"Recalcular Saldos\" para refazer os saldos das contas sintéticas.")
      .arg(falha);
}

void AbreConsulta(dbe::TQuery& q, const TContextoPlano& c, const QStringList& sql) {
  q.SetDatabaseName(c.PastaAno());
  q.SetSQL(sql);
  q.Open();
}

// The opening rows of the synthetic accounts, (account, kind).
std::vector<std::pair<QString, QString>> LinhasSinteticas(const TContextoPlano& c) {
  dbe::TQuery q;
  AbreConsulta(q, c,
               {QStringLiteral("SELECT S.CONTAS AS CONTAS, S.TIPO AS TIPO FROM CGSC AS S"),
                QStringLiteral("WHERE S.MES = '00'"),
                QStringLiteral("AND S.CONTAS IN (SELECT CODIGO FROM CGPC WHERE TIPO = 'S')")});
  std::vector<std::pair<QString, QString>> linhas;
  for (q.First(); !q.Eof(); q.Next())
    linhas.emplace_back(q.FieldByName(QStringLiteral("CONTAS"))->AsString().trimmed(),
                        q.FieldByName(QStringLiteral("TIPO"))->AsString().trimmed());
  return linhas;
}

// The non-zero opening balances of the analytic accounts, in code order.
std::vector<std::pair<QString, qint64>> SaldosAnaliticos(const TContextoPlano& c) {
  dbe::TQuery q;
  AbreConsulta(
      q, c,
      {QStringLiteral("SELECT P.CODIGO AS COD, S.DEBITO AS DEB FROM CGPC AS P, CGSC AS S"),
       QStringLiteral("WHERE P.CODIGO = S.CONTAS AND P.TIPO = 'A' AND S.TIPO = '1'  "),
       QStringLiteral("AND S.MES = '00' AND S.DEBITO <> 0 ORDER BY P.CODIGO")});
  std::vector<std::pair<QString, qint64>> saldos;
  for (q.First(); !q.Eof(); q.Next()) {
    const qint64 centavos = CentavosDoCampo(q.FieldByName(QStringLiteral("DEB")));
    if (centavos != 0)
      saldos.emplace_back(q.FieldByName(QStringLiteral("COD"))->AsString().trimmed(), centavos);
  }
  return saldos;
}

// Sets every synthetic opening row to 0 under its lock; the undo adds back what was there.
void ZeraSinteticas(dbe::TTable& saldos, const TContextoPlano& c, TDesfazer& desfazer) {
  for (const auto& [conta, tipo] : LinhasSinteticas(c)) {
    if (!LocalizaSaldo(saldos, conta, kAbertura, tipo)) continue;
    saldos.Edit();
    if (saldos.IsDeleted()) {
      saldos.Cancel();
      continue;
    }
    const qint64 antigo = CentavosDoCampo(saldos.FieldByName(kDebito));
    saldos.FieldByName(kDebito)->SetAsFloat(0.0);
    saldos.Post();
    if (antigo == 0) continue;
    desfazer.Registra([&saldos, conta = conta, tipo = tipo, antigo] {
      SomaSaldoLinha(saldos, kDebito, conta, kAbertura, tipo, antigo);
    });
  }
}

void AtualizaTabela(dbe::TTable& t) {
  try {
    if (t.Active()) t.Refresh();
  } catch (...) {
    // the grid shows the old rows until the next refresh; the rows on disk are what counts
  }
}

}  // namespace

double SaldoInicialConta(dbe::TTable& saldos, const QString& conta) {
  if (!LocalizaSaldo(saldos, conta.trimmed(), kAbertura, kMovimento)) return 0.0;
  const TField* f = saldos.FieldByName(kDebito);
  return f->IsNull() ? 0.0 : f->AsFloat();
}

void GravaSaldoInicial(dbe::TTable& saldos, dbe::TTable& superiores, const TContextoPlano& c,
                       const QString& conta, double valor) {
  const QString chave = conta.trimmed();
  const qint64 novo = Centavos(valor);
  dbe::TSyncScope operacao;  // the row and its roll-up reach the disk together
  TDesfazer desfazer;
  try {
    EditaAbertura(saldos, chave, desfazer);
    // The roll-up moves by the change from what is on disk, not from what the dialog showed:
    // another station's change, or an earlier OK, is counted once.
    const qint64 antigo = CentavosDoCampo(saldos.FieldByName(kDebito));
    const qint64 diferenca = novo - antigo;
    saldos.FieldByName(kDebito)->SetAsFloat(Reais(novo));
    // Registered before the post: a failure up to the last sync puts the old value back.
    desfazer.Registra([&saldos, chave, antigo] {
      if (!LocalizaSaldo(saldos, chave, kAbertura, kMovimento)) return;
      saldos.Edit();
      saldos.FieldByName(kDebito)->SetAsFloat(Reais(antigo));
      saldos.Post();
    });
    if (diferenca != 0) {
      const QStringList contas = ContaESuperiores(chave, c.ZerosDireita, c.ZeroEGrau, c.Digitos);
      for (qsizetype i = 1; i < contas.size(); ++i)
        MoveSuperior(superiores, contas[i], kMovimento, diferenca, desfazer);
    }
    saldos.Post();
    operacao.End();
    desfazer.Confirma();
  } catch (const std::exception& e) {
    if (saldos.State() == dsEdit || saldos.State() == dsInsert) saldos.Cancel();
    QString falha;
    const bool desfeito = desfazer.Desfaz(&falha);
    throw ESaldoInicial(QStringLiteral("O saldo inicial da conta %1 não foi gravado: %2\r%3")
                            .arg(c.Formata(chave), TextoErro(e), Desfeito(desfeito, falha)));
  }
}

int RecalculaSaldosIniciais(dbe::TTable& saldos, const TContextoPlano& c,
                            const std::function<void(int, int)>& progresso) {
  dbe::TBatchScope lote;
  TDesfazer desfazer;
  int feitas = 0;
  try {
    ZeraSinteticas(saldos, c, desfazer);
    AtualizaTabela(saldos);  // the roll-up starts from the zeroed rows
    const auto analiticos = SaldosAnaliticos(c);
    const int total = int(analiticos.size());
    if (progresso) progresso(0, total);
    for (const auto& [conta, centavos] : analiticos) {
      const QStringList contas = ContaESuperiores(conta, c.ZerosDireita, c.ZeroEGrau, c.Digitos);
      for (qsizetype i = 1; i < contas.size(); ++i)
        MoveSuperior(saldos, contas[i], kMovimento, centavos, desfazer);
      ++feitas;
      if (progresso) progresso(feitas, total);
    }
    lote.End();
    desfazer.Confirma();
  } catch (const std::exception& e) {
    if (saldos.State() == dsEdit || saldos.State() == dsInsert) saldos.Cancel();
    QString falha;
    const bool desfeito = desfazer.Desfaz(&falha);
    AtualizaTabela(saldos);
    throw ESaldoInicial(QStringLiteral("O recálculo dos saldos iniciais falhou: %1\r%2")
                            .arg(TextoErro(e), Desfeito(desfeito, falha)));
  }
  AtualizaTabela(saldos);
  return feitas;
}
