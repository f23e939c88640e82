#include "journal/postagem_linhas.h"

#include <QVariantList>
#include <algorithm>
#include <utility>

#include "core/campos.h"
#include "core/desfazer.h"
#include "journal/documentos.h"
#include "core/dinheiro.h"
#include "core/posse.h"
#include "journal/saldos.h"
#include "core/situacaomes.h"
#include "core/zrtable.h"
#include "journal/lancamento.h"
#include "journal/mescontabil.h"
#include "journal/tabelas.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/folderhold.h"
#include "platform/dbe/syncscope.h"

namespace postagem {

namespace {

using TValores = QVariantList;

// Finds the live row by key on the table's tag and puts it in edit under its record lock (the
// edit re-reads it from disk). A row another station deleted between the search and the lock
// is let go and searched again.
bool EditaChave(dbe::TTable& t, const QVariantList& chave) {
  dbe::TSearchForEdit busca(t);
  for (int tentativa = 0; tentativa < 3; ++tentativa) {
    if (!LocalizaVivo(t, chave)) return false;
    t.Edit();
    if (!t.IsDeleted()) return true;
    t.Cancel();
  }
  return false;
}

bool ViolacaoDeChave(const dbe::EDbeError& e) {
  return e.kind() == dbe::TDbeErrorKind::KeyViolation;
}

// Appends a row with the values of a row taken away (undo of a deletion).
void Repoe(TZrTable& t, const TValores& v) {
  t.Append();
  AplicaValores(t, v);
  PostaOuCancela(t);
}

void SomaTotais(TDataSet& t, const TTotais& d) {
  SomaCentavos(t, CGLS::SOMAVALCAL, d.cal);
  SomaCentavos(t, CGLS::SOMAVALDEB, d.deb);
  SomaCentavos(t, CGLS::SOMAVALCRE, d.cre);
}

bool TotaisZerados(const TDataSet& t) {
  return LeCentavos(t, CGLS::SOMAVALCAL) == 0 && LeCentavos(t, CGLS::SOMAVALDEB) == 0 &&
         LeCentavos(t, CGLS::SOMAVALCRE) == 0;
}

}  // namespace

void Passo(int n) {
  if (!PostagemAntesDoPasso) return;
  dbe::TOperationScope::LetGo();  // the hook may wait on another station
  PostagemAntesDoPasso(n);
}

namespace {

// A step that raised may have left a table in edit or insert: the undo needs them in browse.
void CancelaPendentes(TMesLancamentos& mes) {
  for (TZrTable* t : {&mes.LancamentosPorNumero(), &mes.Documentos(), &mes.Movimento(),
                      &mes.Saldos(), mes.CentroCusto()}) {
    try {
      if (t && t->Active() && t->State() != dsBrowse) t->Cancel();
    } catch (...) {
    }
  }
}

QString PostagemMotivo(const std::exception& e) {
  if (const auto* p = dynamic_cast<const EPostagem*>(&e)) return p->Mensagem();
  if (const auto* h = dynamic_cast<const dbe::EFolderHeld*>(&e)) return MensagemEmUso(*h);
  if (const auto* d = dynamic_cast<const dbe::EDbeError*>(&e)) {
    if (d->kind() == dbe::TDbeErrorKind::RecordLocked)
      return QStringLiteral("Um registro deste lançamento está em uso em outra estação. "
                            "Tente novamente.");
    // Another station kept an index of the month past the wait: nothing of this one was kept.
    if (d->kind() == dbe::TDbeErrorKind::TableBusy)
      return QStringLiteral("As tabelas deste mês estão em uso em outra estação. "
                            "Tente novamente.");
  }
  return MotivoFalhaEscrita(e);
}

}  // namespace

// Takes back the steps done and raises the failure; marks the month when taking back fails.
void Falha(TMesLancamentos& mes, TDesfazer& desfazer, const QString& acao,
                        const std::exception& e) {
  CancelaPendentes(mes);
  const QString motivo = PostagemMotivo(e);
  QString falhaDesfazer;
  if (desfazer.Desfaz(&falhaDesfazer))
    throw EPostagem(QStringLiteral("%1: %2\rNada foi alterado.").arg(acao, motivo), false);
  const TContextoMes& c = mes.Contexto();
  MarcaMesReprocessar(c.Empresa, c.Ano, c.NumeroMes());
  throw EPostagem(QStringLiteral("%1: %2\r%3").arg(acao, motivo, AvisoMesReprocessar(c.NumeroMes())),
                  true);
}


TTotais TTotais::Do(const TLancamento& l) {
  const qint64 v = Centavos(l.VALOR);
  return {v, l.DEB.isEmpty() ? 0 : v, l.CRED.isEmpty() ? 0 : v};
}

// ---- document totals ----

void MoveTotais(TMesLancamentos& mes, TDesfazer& desfazer, int passo, const QString& doc,
                const TTotais& totais, const std::optional<TCabecalhoDoc>& cabecalho,
                bool insere) {
  TZrTable& t = mes.Documentos();
  for (;;) {
    if (EditaChave(t, {doc})) {
      const QVariant infAntes = t.FieldByName(CGLS::SOMAVALINF)->Value();
      const QVariant partidaAntes = t.FieldByName(CGLS::PARTIDA)->Value();
      SomaTotais(t, totais);
      if (cabecalho) {
        t.FieldByName(CGLS::SOMAVALINF)->SetAsFloat(cabecalho->somaInformada);
        t.FieldByName(CGLS::PARTIDA)->SetAsString(cabecalho->partida);
      }
      t.Post();
      const bool repoeCabecalho = cabecalho.has_value();
      RegistraDesfaz(desfazer, passo, [&mes, doc, totais, repoeCabecalho, infAntes, partidaAntes] {
        TZrTable& t = mes.Documentos();
        if (!EditaChave(t, {doc})) return;
        SomaTotais(t, -totais);
        if (repoeCabecalho) {
          t.FieldByName(CGLS::SOMAVALINF)->SetValue(infAntes);
          t.FieldByName(CGLS::PARTIDA)->SetValue(partidaAntes);
        }
        t.Post();
      });
      return;
    }
    if (!insere) return;
    t.Append();
    t.FieldByName(CGLS::CODIGO)->SetAsString(doc);
    SomaTotais(t, totais);
    t.FieldByName(CGLS::SOMAVALINF)->SetAsFloat(cabecalho ? cabecalho->somaInformada : 0.0);
    t.FieldByName(CGLS::PARTIDA)
        ->SetAsString(cabecalho ? cabecalho->partida : QString::fromLatin1(CGLS::PartidaSimples));
    try {
      t.Post();
    } catch (const dbe::EDbeError& e) {
      t.Cancel();
      if (!ViolacaoDeChave(e)) throw;
      continue;  // another station inserted the document's row first: add to it
    }
    RegistraDesfaz(desfazer, passo, [&mes, doc, totais] {
      TZrTable& t = mes.Documentos();
      if (!EditaChave(t, {doc})) return;
      SomaTotais(t, -totais);
      if (TotaisZerados(t))
        t.Delete();
      else
        t.Post();
    });
    return;
  }
}

void ApagaTotaisSemLancamentos(TMesLancamentos& mes, TDesfazer& desfazer, int passo,
                               const QString& doc) {
  TZrTable& t = mes.Documentos();
  // The row's lock is taken before the entries are looked at: a station posting an entry of
  // the document meanwhile either is seen here or finds the row gone and inserts its own.
  if (!EditaChave(t, {doc})) return;
  TZrTable& aux = mes.LancamentosAux();
  aux.Refresh();  // its current record may be one deleted through another cursor
  if (LocalizaVivo(aux, {doc})) {
    t.Cancel();
    return;
  }
  const TValores v = ValoresDoRegistro(t);
  t.Delete();
  RegistraDesfaz(desfazer, passo, [&mes, doc, v] {
    TZrTable& t = mes.Documentos();
    try {
      Repoe(t, v);
    } catch (const dbe::EDbeError& e) {
      if (!ViolacaoDeChave(e) || !EditaChave(t, {doc})) throw;
      // posted to again meanwhile: the totals taken away go back onto the new row
      t.Fields()[CGLS::pSOMAVALCAL]->SetAsFloat(
          Reais(LeCentavos(t, CGLS::SOMAVALCAL) + Centavos(v[CGLS::pSOMAVALCAL].toDouble())));
      t.Fields()[CGLS::pSOMAVALDEB]->SetAsFloat(
          Reais(LeCentavos(t, CGLS::SOMAVALDEB) + Centavos(v[CGLS::pSOMAVALDEB].toDouble())));
      t.Fields()[CGLS::pSOMAVALCRE]->SetAsFloat(
          Reais(LeCentavos(t, CGLS::SOMAVALCRE) + Centavos(v[CGLS::pSOMAVALCRE].toDouble())));
      t.Post();
    }
  });
}

// ---- balances ----

void SomaSaldos(TMesLancamentos& mes, TDesfazer& desfazer, int passo, const QString& tipo,
                const std::vector<TLadoSaldo>& lados) {
  const TContextoMes& c = mes.Contexto();
  struct TLinha {
    QString conta;
    qint64 debito = 0, credito = 0;
  };
  std::vector<TLinha> linhas;  // in the order the sides reach them
  for (const TLadoSaldo& lado : lados) {
    if (lado.conta.isEmpty() || lado.centavos == 0) continue;
    const bool credito = qstrcmp(lado.campo, CGSC::CREDITO) == 0;
    for (const QString& conta : ContaESuperiores(lado.conta, c.ZerosDireita, c.ZeroEGrau, c.Digitos)) {
      auto l = std::find_if(linhas.begin(), linhas.end(),
                            [&conta](const TLinha& x) { return x.conta == conta; });
      if (l == linhas.end()) l = linhas.insert(linhas.end(), TLinha{conta});
      (credito ? l->credito : l->debito) += lado.centavos;
    }
  }
  for (const TLinha& l : linhas) {
    SomaSaldoLinha(mes.Saldos(), l.conta, c.Mes, tipo, l.debito, l.credito);
    RegistraDesfaz(desfazer, passo, [&mes, l, tipo] {
      const QString& m = mes.Contexto().Mes;
      for (const auto& [campo, centavos] :
           {std::pair{CGSC::DEBITO, l.debito}, std::pair{CGSC::CREDITO, l.credito}}) {
        // a row this posting inserted goes again when it is back at zero
        if (centavos > 0)
          RetiraSaldoLinha(mes.Saldos(), campo, l.conta, m, tipo, centavos);
        else if (centavos < 0)
          SomaSaldoLinha(mes.Saldos(), campo, l.conta, m, tipo, -centavos);
      }
    });
  }
}

void EstornaSaldos(TMesLancamentos& mes, TDesfazer& desfazer, int passo, const QString& campo,
                   const QString& conta, const QString& tipo, qint64 centavos) {
  const TContextoMes& c = mes.Contexto();
  const QStringList linhas = ContaESuperiores(conta, c.ZerosDireita, c.ZeroEGrau, c.Digitos);
  for (const QString& linha : linhas) {
    if (!RetiraSaldoLinha(mes.Saldos(), campo, linha, c.Mes, tipo, centavos)) {
      // Without the account's own row the amount never reached these balances: taking it off
      // the superiors would leave them stale.
      if (&linha == &linhas.front()) return;
      continue;
    }
    RegistraDesfaz(desfazer, passo, [&mes, campo, linha, tipo, centavos] {
      SomaSaldoLinha(mes.Saldos(), campo, linha, mes.Contexto().Mes, tipo, centavos);
    });
  }
}

// ---- movement ----

namespace {

void PreencheMovimento(TDataSet& t, const TLancamento& l, bool debito, const QString& texto) {
  t.FieldByName(CGMM::LANC)->SetAsString(l.LANC);
  TField* data = t.FieldByName(CGMM::DATA);
  if (l.DATA.isValid())
    data->SetAsDate(l.DATA);
  else
    data->Clear();
  t.FieldByName(CGMM::CONTA)->SetAsString(debito ? l.DEB : l.CRED);
  t.FieldByName(CGMM::CONTRAP)->SetAsString(debito ? l.CRED : l.DEB);
  t.FieldByName(CGMM::DOC)->SetAsString(l.DOC);
  t.FieldByName(CGMM::HIST)->SetAsString(texto);
  t.FieldByName(CGMM::VALOR)->SetAsFloat(ArredondaCentavos(l.VALOR));
  t.FieldByName(CGMM::DC)->SetAsString(debito ? CGMM::LadoDebito : CGMM::LadoCredito);
}

// Whether a live row of either side of the entry number is in the movement, both keys looked
// up under one index read: a new number has none, and no row near it is read for nothing.
bool TemMovimento(TZrTable& t, const QString& lanc) {
  const QVariantList debito{lanc, QString::fromLatin1(CGMM::LadoDebito)};
  const QVariantList credito{lanc, QString::fromLatin1(CGMM::LadoCredito)};
  const QVariantList* chaves[] = {&debito, &credito};
  return t.HasLiveKeyOfAny(QString::fromLatin1(CGMM::TagLancDC), chaves);
}

}  // namespace

void GravaMovimento(TMesLancamentos& mes, TDesfazer& desfazer, int passo, const TLancamento& l) {
  const QString texto = mes.TextoMovimento(l.CODHIST, l.HIST);
  TZrTable& t = mes.Movimento();
  // A new entry's number has no rows (another station writing rows under it would be posting
  // an entry of the same number, which the entry tag rules out): both are appended.
  const bool temLinhas = TemMovimento(t, l.LANC);
  for (const bool debito : {true, false}) {
    const QString dc = debito ? CGMM::LadoDebito : CGMM::LadoCredito;
    const QString lanc = l.LANC;
    if (temLinhas && EditaChave(t, {lanc, dc})) {
      const TValores antes = ValoresDoRegistro(t);
      PreencheMovimento(t, l, debito, texto);
      t.Post();
      RegistraDesfaz(desfazer, passo, [&mes, lanc, dc, antes] {
        TZrTable& t = mes.Movimento();
        if (!EditaChave(t, {lanc, dc})) return Repoe(t, antes);
        AplicaValores(t, antes);
        t.Post();
      });
    } else {
      t.Append();
      PreencheMovimento(t, l, debito, texto);
      t.Post();
      RegistraDesfaz(desfazer, passo, [&mes, lanc, dc] {
        TZrTable& t = mes.Movimento();
        if (EditaChave(t, {lanc, dc})) t.Delete();
      });
    }
  }
}

void ApagaMovimento(TMesLancamentos& mes, TDesfazer& desfazer, int passo, const QString& lanc) {
  TZrTable& t = mes.Movimento();
  for (const char* dc : {CGMM::LadoDebito, CGMM::LadoCredito}) {
    if (!EditaChave(t, {lanc, QString::fromLatin1(dc)})) continue;
    const TValores antes = ValoresDoRegistro(t);
    t.Delete();
    RegistraDesfaz(desfazer, passo, [&mes, antes] { Repoe(mes.Movimento(), antes); });
  }
}

// ---- cost-centre split ----

void ApagaRateio(TMesLancamentos& mes, TDesfazer& desfazer, int passo, const QString& lanc,
                 const QString& conta) {
  TZrTable* cc = mes.CentroCusto();
  if (!cc) return;
  TZrTable& t = *cc;
  std::vector<std::pair<QString, QString>> linhas;  // account, centre
  t.FindNearest(conta.isEmpty() ? QVariantList{lanc} : QVariantList{lanc, conta});
  for (; !t.Eof() && TextoCampo(t, CGLC::NUMLANC) == lanc; t.Next()) {
    if (!conta.isEmpty() && TextoCampo(t, CGLC::CONTA) != conta) break;
    linhas.emplace_back(TextoCampo(t, CGLC::CONTA), TextoCampo(t, CGLC::CENTCUSTO));
  }
  for (const auto& [c, centro] : linhas) {
    if (!EditaChave(t, {lanc, c, centro})) continue;
    const TValores antes = ValoresDoRegistro(t);
    t.Delete();
    RegistraDesfaz(desfazer, passo, [&mes, antes] { Repoe(*mes.CentroCusto(), antes); });
  }
}

void GravaRateio(TMesLancamentos& mes, TDesfazer& desfazer, int passo, const QString& lanc,
                 const QString& conta, const char* campo, const std::vector<TParteRateio>& partes,
                 bool automatico) {
  TZrTable* cc = mes.CentroCusto();
  if (!cc) return;
  TZrTable& t = *cc;
  for (const TParteRateio& p : partes) {
    const QString centro = p.Centro;
    if (EditaChave(t, {lanc, conta, centro})) {
      // the manual split keeps the values the user typed
      if (!automatico) {
        t.Cancel();
        continue;
      }
      const TValores antes = ValoresDoRegistro(t);
      t.FieldByName(campo)->SetAsFloat(ArredondaCentavos(p.Valor));
      t.Post();
      RegistraDesfaz(desfazer, passo, [&mes, lanc, conta, centro, antes] {
        TZrTable& t = *mes.CentroCusto();
        if (!EditaChave(t, {lanc, conta, centro})) return;
        AplicaValores(t, antes);
        t.Post();
      });
      continue;
    }
    t.Append();
    t.FieldByName(CGLC::NUMLANC)->SetAsString(lanc);
    t.FieldByName(CGLC::CONTA)->SetAsString(conta);
    t.FieldByName(CGLC::CENTCUSTO)->SetAsString(centro);
    t.FieldByName(campo)->SetAsFloat(ArredondaCentavos(p.Valor));
    t.Post();
    RegistraDesfaz(desfazer, passo, [&mes, lanc, conta, centro] {
      TZrTable& t = *mes.CentroCusto();
      if (EditaChave(t, {lanc, conta, centro})) t.Delete();
    });
  }
}

}  // namespace postagem
