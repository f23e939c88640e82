#include "journal/postagem.h"

#include <algorithm>

#include "core/campos.h"
#include "core/desfazer.h"
#include "core/dinheiro.h"
#include "core/mesencerrado.h"
#include "core/situacaomes.h"
#include "core/zrtable.h"
#include "journal/mescontabil.h"
#include "journal/postagem_linhas.h"
#include "journal/tabelas.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/syncintent.h"
#include "platform/dbe/syncscope.h"

std::function<void(int passo)> PostagemAntesDoPasso;

EPostagem::EPostagem(const QString& mensagem, bool mesMarcado)
    : std::runtime_error(mensagem.toStdString()), mesMarcado_(mesMarcado) {}

QString EPostagem::Mensagem() const {
  return QString::fromStdString(what());
}

namespace {

using namespace postagem;

constexpr int kMaiorNumero = 99999;
// 999.999.999.999,99: what the number fields of the entries and their totals hold.
constexpr qint64 kMaiorValorCentavos = 99999999999999;

QString PostagemNumero(int n) {
  return QStringLiteral("%1").arg(n, kLarguraNumero, 10, QLatin1Char('0'));
}

int ValorNumero(const QString& texto) {
  bool ok = false;
  const int n = texto.trimmed().toInt(&ok);
  return ok && n >= 1 && n <= kMaiorNumero ? n : 0;
}

// What would corrupt the books is refused before anything is written.
void ConfereLancamento(const TContextoMes& c, const TLancamento& l) {
  if (Centavos(l.VALOR) <= 0) throw EPostagem(QStringLiteral("Valor de lançamento inválido"), false);
  if (Centavos(l.VALOR) > kMaiorValorCentavos)
    throw EPostagem(QStringLiteral("Valor de lançamento inválido: o maior valor aceito é "
                                   "999.999.999.999,99."),
                    false);
  if (l.DEB.isEmpty() && l.CRED.isEmpty())
    throw EPostagem(QStringLiteral("Conta a débito e conta a crédito estão em branco ou são "
                                   "inválidas. Cadastro não pode ser concluído."),
                    false);
  if (l.DEB == l.CRED)
    throw EPostagem(QStringLiteral("Conta débito e conta crédito não podem ser iguais."), false);
  if (ValorNumero(l.DOC) == 0)
    throw EPostagem(
        QStringLiteral("Não existe documento aberto, escolha um para fazer os lançamentos."), false);
  if (!l.DATA.isValid() || l.DATA < c.PrimeiroDia() || l.DATA > c.UltimoDia())
    throw EPostagem(QStringLiteral("A data do lançamento deve estar dentro do mês %1/%2.")
                        .arg(c.Mes, c.Ano),
                    false);
}

// ---- step 1 ----

// Record numbers of the live entries holding the number, in the tag's order.
std::vector<int> Portadores(TZrTable& t, const QString& numero) {
  std::vector<int> recs;
  if (!LocalizaVivo(t, {numero})) return recs;
  for (; !t.Eof() && t.FieldByName(CGLA::LANC)->AsString().trimmed() == numero; t.Next())
    if (!t.IsDeleted()) recs.push_back(t.RecNo());
  return recs;
}

QString PrimeiroLivre(TZrTable& t, QString numero) {
  while (LocalizaVivo(t, {numero})) {
    const int n = ValorNumero(numero);
    if (n == 0 || n >= kMaiorNumero)
      throw EPostagem(QStringLiteral("Não há mais números de lançamento livres neste mês."), false);
    numero = PostagemNumero(n + 1);
  }
  return numero;
}

// Writes a new entry under the first free number at the moment it is written: the proposed
// one, or the next one no other entry holds. The entry tag refuses a number another station
// took meanwhile; where the tag does not, two stations that wrote the same number at once
// both see it afterwards, and the later record (the higher record number, since records are
// only appended) is taken away and written again under the next free number.
QString InsereLancamento(TMesLancamentos& mes, TDesfazer& desfazer, TLancamento l) {
  TZrTable& t = mes.LancamentosPorNumero();
  if (t.IndexName() != QLatin1String(CGLA::TagLanc)) t.SetIndexName(CGLA::TagLanc);
  QString numero =
      ValorNumero(l.LANC) ? PostagemNumero(ValorNumero(l.LANC)) : ProximoNumeroLancamento(mes);
  int registro = 0;
  for (int tentativa = 0;; ++tentativa) {
    if (tentativa > 1000)
      throw EPostagem(QStringLiteral("Não foi possível obter um número livre para o lançamento."),
                      false);
    l.LANC = numero = PrimeiroLivre(t, numero);
    t.Append();
    l.GravaNoRegistro(t);
    try {
      t.Post();
    } catch (const dbe::EDbeError& e) {
      t.Cancel();
      if (e.kind() != dbe::TDbeErrorKind::KeyViolation) throw;
      numero = ProximoNumeroLancamento(mes);
      continue;
    }
    registro = t.RecNo();
    bool primeiro = false;
    try {
      const std::vector<int> recs = Portadores(t, numero);
      primeiro = recs.empty() || *std::min_element(recs.begin(), recs.end()) >= registro;
    } catch (...) {
      t.SetRecNo(registro);
      t.Delete();
      throw;
    }
    if (primeiro) break;
    t.SetRecNo(registro);
    t.Delete();
    numero = ProximoNumeroLancamento(mes);
  }
  RegistraDesfaz(desfazer, 1, [&mes, registro] {
    TZrTable& t = mes.LancamentosPorNumero();
    t.SetRecNo(registro);
    t.Delete();
  });
  return numero;
}

// Rewrites an entry on disk under its record lock; answers it as it was on disk.
TLancamento RegravaLancamento(TMesLancamentos& mes, TDesfazer& desfazer, TLancamento& l,
                              const QString& numero) {
  TZrTable& t = mes.LancamentosPorNumero();
  if (!LocalizaVivo(t, {numero}))
    throw EPostagem(QStringLiteral("O lançamento %1 não existe mais: foi excluído em outra estação.")
                        .arg(numero),
                    false);
  t.Edit();
  const TLancamento antes = TLancamento::DoRegistro(t);
  l.LANC = antes.LANC;
  l.GravaNoRegistro(t);
  t.Post();
  RegistraDesfaz(desfazer, 1, [&mes, antes] {
    TZrTable& t = mes.LancamentosPorNumero();
    if (!LocalizaVivo(t, {antes.LANC})) return;
    t.Edit();
    antes.GravaNoRegistro(t);
    t.Post();
  });
  return antes;
}

// ---- steps 2 to 6 ----

struct TLado {
  const char* campo;   // CGSC field
  const char* campoCC; // CGLC field
  QString TLancamento::*conta;
};
const TLado kLados[] = {{CGSC::DEBITO, CGLC::VALDEB, &TLancamento::DEB},
                        {CGSC::CREDITO, CGLC::VALCRE, &TLancamento::CRED}};

// The old account of a side whose balances the new entry no longer posts to.
bool Substituida(const TLancamento* antes, const TLancamento& l, const TLado& lado) {
  return antes && !(antes->*lado.conta).isEmpty() &&
         (antes->*lado.conta != l.*lado.conta ||
          TipoSaldoDocumento(antes->DOC) != TipoSaldoDocumento(l.DOC));
}

void EstornaSubstituidas(TMesLancamentos& mes, TDesfazer& d, const TLancamento* antes,
                         const TLancamento& l) {
  for (const TLado& lado : kLados)
    if (Substituida(antes, l, lado))
      EstornaSaldos(mes, d, 2, lado.campo, antes->*lado.conta, TipoSaldoDocumento(antes->DOC),
                    Centavos(antes->VALOR));
}

void AtualizaTotais(TMesLancamentos& mes, TDesfazer& d, const TLancamento* antes,
                    const TLancamento& l, const TGravacaoLancamento& g) {
  const TCabecalhoDoc cab{g.SomaInformada, g.PartidaDobrada ? CGLS::PartidaDobrada
                                                            : CGLS::PartidaSimples};
  TTotais totais = TTotais::Do(l);
  if (antes && antes->DOC == l.DOC) totais = totais + -TTotais::Do(*antes);
  MoveTotais(mes, d, 3, l.DOC, totais, cab, true);
  if (antes && antes->DOC != l.DOC) {
    MoveTotais(mes, d, 3, antes->DOC, -TTotais::Do(*antes), std::nullopt, false);
    ApagaTotaisSemLancamentos(mes, d, 3, antes->DOC);
  }
}

void AtualizaSaldos(TMesLancamentos& mes, TDesfazer& d, const TLancamento* antes,
                    const TLancamento& l) {
  std::vector<TLadoSaldo> lados;
  for (const TLado& lado : kLados) {
    const QString& conta = l.*lado.conta;
    qint64 diferenca = Centavos(l.VALOR);
    if (antes && !Substituida(antes, l, lado) && antes->*lado.conta == conta)
      diferenca -= Centavos(antes->VALOR);
    lados.push_back({lado.campo, conta, diferenca});
  }
  SomaSaldos(mes, d, 4, TipoSaldoDocumento(l.DOC), lados);
}

void AtualizaRateio(TMesLancamentos& mes, TDesfazer& d, const TLancamento* antes,
                    const TLancamento& l, TResultadoGravacao& r) {
  if (!mes.TemRateio()) return;
  if (!antes) ApagaRateio(mes, d, 6, l.LANC, {});  // rows an earlier entry of the number left
  for (const TLado& lado : kLados)
    if (antes && !(antes->*lado.conta).isEmpty() && antes->*lado.conta != l.*lado.conta)
      ApagaRateio(mes, d, 6, l.LANC, antes->*lado.conta);
  const bool automatico = mes.Contexto().RateioAutomatico;
  for (const TLado& lado : kLados) {
    const QString& conta = l.*lado.conta;
    const auto partes = RateioDaConta(mes, conta, l.VALOR);
    if (partes.empty()) continue;
    GravaRateio(mes, d, 6, l.LANC, conta, lado.campoCC, partes, automatico);
    (lado.conta == &TLancamento::DEB ? r.RateioManualDebito : r.RateioManualCredito) = !automatico;
  }
}

TLancamento Normalizado(const TLancamento& l) {
  TLancamento n = l;
  for (QString* s : {&n.LANC, &n.DOC, &n.DEB, &n.CRED, &n.CODHIST, &n.LANC_PAD}) *s = s->trimmed();
  n.VALOR = ArredondaCentavos(n.VALOR);
  if (n.CODHIST.isEmpty()) n.CODHIST = QStringLiteral("00000");
  if (n.LANC_PAD.isEmpty()) n.LANC_PAD = QStringLiteral("00000");
  return n;
}

}  // namespace

QString RecusaMesBloqueado(TMesLancamentos& mes) {
  bool bloqueado = false;
  try {
    bloqueado = mes.Bloqueado();
  } catch (const std::exception& e) {
    throw EPostagem(QStringLiteral("Não foi possível ler a situação do mês: %1")
                        .arg(QString::fromUtf8(e.what())),
                    false);
  }
  if (!bloqueado) return {};
  return QStringLiteral("Os lançamentos do mês %1/%2 estão bloqueados e não podem ser incluídos, "
                        "alterados nem excluídos. Para mudá-los, use \"Abrir Mês\".")
      .arg(mes.Contexto().Mes, mes.Contexto().Ano);
}

QString ProximoNumeroLancamento(TMesLancamentos& mes) {
  TZrTable& t = mes.LancamentosPorNumero();
  int maior = 0;
  try {
    if (t.IndexName() != QLatin1String(CGLA::TagLanc)) t.SetIndexName(CGLA::TagLanc);
    // numbers are five digits: the last numeric key is the highest number
    for (t.Last(); !t.Bof(); t.Prior()) {
      bool ok = false;
      const int n = t.FieldByName(CGLA::LANC)->AsString().trimmed().toInt(&ok);
      if (ok) {
        maior = n;
        break;
      }
      if (t.RecNo() <= 0) break;
    }
  } catch (const std::exception& e) {
    throw EPostagem(QStringLiteral("Não foi possível ler os lançamentos do mês: %1")
                        .arg(QString::fromUtf8(e.what())),
                    false);
  }
  if (maior >= kMaiorNumero)
    throw EPostagem(QStringLiteral("Não há mais números de lançamento livres neste mês."), false);
  return PostagemNumero(maior + 1);
}

TResultadoGravacao GravaLancamento(TMesLancamentos& mes, const TGravacaoLancamento& g) {
  const TContextoMes& c = mes.Contexto();
  TLancamento l = Normalizado(g.Lancamento);
  ConfereLancamento(c, l);
  if (Centavos(g.SomaInformada) < 0 || Centavos(g.SomaInformada) > kMaiorValorCentavos)
    throw EPostagem(QStringLiteral("Soma do documento inválida: o maior valor aceito é "
                                   "999.999.999.999,99."),
                    false);
  // The entry and all it carries reach the disk together. Opened before the month's checks:
  // their dozen seeks on the balances keep its index lock instead of taking it for each.
  dbe::TOperationScope operacao;
  // a closing's own documents are what closes the month
  if (const QString recusa = DocumentoEncerramento(l.DOC)
                                 ? QString()
                                 : RecusaPostagemMesEncerrado(mes.Saldos(), c.NumeroMes());
      !recusa.isEmpty())
    throw EPostagem(recusa, false);
  if (const QString recusa = RecusaMesBloqueado(mes); !recusa.isEmpty())
    throw EPostagem(recusa, false);
  if (g.Anterior && ValorNumero(g.Anterior->LANC) == 0)
    throw EPostagem(QStringLiteral("Número do lançamento alterado inválido."), false);

  TResultadoGravacao r;
  TDesfazer desfazer;
  try {
    // Named in the record of operations under way in one write, not one write each.
    std::vector<dbe::TScopeTable*> tabelas{&mes.LancamentosPorNumero()};
    if (c.AtualizaDerivados)
      tabelas.insert(tabelas.end(), {&mes.Documentos(), &mes.Saldos(), &mes.Movimento()});
    dbe::IntendWrites(tabelas);
    Passo(1);
    std::optional<TLancamento> antes;
    if (g.Anterior)
      antes = RegravaLancamento(mes, desfazer, l, PostagemNumero(ValorNumero(g.Anterior->LANC)));
    else
      l.LANC = InsereLancamento(mes, desfazer, l);
    const TLancamento* a = antes ? &*antes : nullptr;
    Passo(2);
    EstornaSubstituidas(mes, desfazer, a, l);
    if (c.AtualizaDerivados) {
      Passo(3);
      AtualizaTotais(mes, desfazer, a, l, g);
      Passo(4);
      AtualizaSaldos(mes, desfazer, a, l);
      Passo(5);
      GravaMovimento(mes, desfazer, 5, l);
      Passo(6);
      AtualizaRateio(mes, desfazer, a, l, r);
    }
    operacao.End();
    desfazer.Confirma();
  } catch (const std::exception& e) {
    Falha(mes, desfazer, QStringLiteral("O lançamento não foi gravado"), e);
  }
  r.Lanc = l.LANC;
  return r;
}
