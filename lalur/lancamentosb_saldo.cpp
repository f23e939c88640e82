#include "core/dinheiro.h"
#include "core/zrtable.h"
#include "lalur/lancamentosb.h"
#include "lalur/tabelas.h"
#include "platform/ui/message_service.h"

using namespace platform::ui;

bool AtualizaSaldoLalurB(const QString& empresa, const QString& ano, const QString& codigo,
                         const QDate& data, const QString& sequencia, const QString& tipo) {
  const qint64 s = tipo.trimmed() == QLatin1String("D") ? 1 : -1;
  TZrTable t;
  try {
    if (!AbreLancamentosParteB(t, empresa, ano)) throw std::runtime_error("LALB");
  } catch (const std::exception&) {
    MessageDlg(QStringLiteral("Problemas ao abrir arquivo de Lançamentos Lalur (Parte B). "
                              "Reorganize os arquivos e repita operação."),
               QStringLiteral("Atenção !"), mtWarning, mbOK);
    return false;
  }
  try {
    t.SetIndexName(QString::fromLatin1(LALB::TagA));
    LocalizaProximo(t, {codigo});
    // The running balance is carried over the account's earlier postings in key order; only
    // those from (data, sequencia) on are rewritten.
    qint64 corrente = 0;
    const QString chave = data.toString(QStringLiteral("yyyyMMdd")) + sequencia;
    while (!t.Eof() && t.FieldByName(LALB::CODIGO)->AsString().trimmed() == codigo) {
      const QString esta = t.FieldByName(LALB::DATA)->AsDate().toString(QStringLiteral("yyyyMMdd")) +
                           t.FieldByName(LALB::SEQUENCIA)->AsString().trimmed();
      if (esta < chave) {
        corrente = Centavos(t.FieldByName(LALB::SALDO)->AsFloat());
        t.Next();
        continue;
      }
      const qint64 novo = corrente + s * Centavos(t.FieldByName(LALB::VRDEBITO)->AsFloat()) -
                          s * Centavos(t.FieldByName(LALB::VRCREDITO)->AsFloat());
      if (Centavos(t.FieldByName(LALB::SALDO)->AsFloat()) != novo ||
          t.FieldByName(LALB::SALDO)->IsNull()) {
        t.Edit();
        t.FieldByName(LALB::SALDO)->SetAsFloat(Reais(novo));
        t.Post();
      }
      corrente = novo;
      t.Next();
    }
  } catch (const std::exception&) {
    if (t.State() == dsEdit) t.Cancel();
    MessageDlg(QStringLiteral("Problemas ao atualizar SALDO dos Lançamentos Lalur (Parte B)."),
               QStringLiteral("Atenção !"), mtWarning, mbOK);
    return false;
  }
  return true;
}

double PegaSaldoLALB(const QString& empresa, const QString& ano, const QString& codigo,
                     const QDate& data, const QString& sequencia) {
  TZrTable t;
  if (!AbreLancamentosParteB(t, empresa, ano)) return 0;
  t.SetIndexName(QString::fromLatin1(LALB::TagA));
  LocalizaProximo(t, {codigo});
  double saldo = 0;
  const QString limite = data.toString(QStringLiteral("yyyyMMdd")) + sequencia;
  for (; !t.Eof() && t.FieldByName(LALB::CODIGO)->AsString().trimmed() == codigo; t.Next()) {
    const QString esta = t.FieldByName(LALB::DATA)->AsDate().toString(QStringLiteral("yyyyMMdd")) +
                         t.FieldByName(LALB::SEQUENCIA)->AsString().trimmed();
    if (esta > limite) break;
    saldo = t.FieldByName(LALB::SALDO)->AsFloat();
  }
  return saldo;
}
