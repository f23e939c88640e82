#include "lalur/parteb.h"

#include <QVariantList>
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/campos.h"
#include "core/dinheiro.h"
#include "lalur/processamento_interno.h"

namespace {

double ValorParteB(const TDataSet& t, const char* campo) {
  return t.FieldByName(QString::fromLatin1(campo))->AsFloat();
}

struct TContaParteB {
  QString Codigo, Nome, Tipo, CtaLalur;
  double PerUso = 0;
  QDate Data;
};

std::vector<TContaParteB> ContasDaClasse(TZrTable& lali, QChar classe) {
  std::vector<TContaParteB> v;
  lali.CancelRange();
  lali.SetIndexName(QString());  // file order
  for (lali.First(); !lali.Eof(); lali.Next()) {
    if (lali.IsDeleted()) continue;
    TContaParteB c;
    c.CtaLalur = TextoCampo(lali, LALI::CTALALUR);
    if (!c.CtaLalur.startsWith(classe)) continue;
    c.Codigo = TextoCampo(lali, LALI::CODIGO);
    c.Nome = TextoCampo(lali, LALI::NOME);
    c.Tipo = TextoCampo(lali, LALI::TIPOCONTA);
    c.PerUso = ValorParteB(lali, LALI::PERUSOSLD);
    c.Data = lali.FieldByName(LALI::DATA)->AsDate();
    v.push_back(c);
  }
  lali.SetIndexName(LALI::TagA);
  return v;
}

// The SALDO of the account's last posting up to D with a debit or a credit; 0 when none.
double SaldoAtualParteB(TZrTable& lalb, const QString& conta, const QDate& d) {
  lalb.SetIndexName(LALB::TagA);
  lalb.SetRange({conta, QDate(1, 1, 1)}, {conta, d});
  double b = 0;
  for (lalb.Last(); !lalb.Bof(); lalb.Prior()) {
    if (lalb.IsDeleted()) continue;
    if (ValorParteB(lalb, LALB::VRDEBITO) != 0 || ValorParteB(lalb, LALB::VRCREDITO) != 0) {
      b = ValorParteB(lalb, LALB::SALDO);
      break;
    }
  }
  lalb.CancelRange();
  return b;
}

bool TemLancamentosOrdinarios(TZrTable& lalb, const QString& conta, const QDate& p,
                              const QDate& d) {
  lalb.SetIndexName(LALB::TagC);
  lalb.SetRange({conta, QStringLiteral("N"), p}, {conta, QStringLiteral("N"), d});
  bool tem = false;
  for (lalb.First(); !lalb.Eof() && !tem; lalb.Next()) tem = !lalb.IsDeleted();
  lalb.CancelRange();
  return tem;
}

void NovoLancamentoB(TContextoLalur& c, const QString& conta, const QString& sequencia,
                     qint64 debito, qint64 credito, qint64 saldo, const QString& historico,
                     const char* ajuste, bool gravaDebito = false, bool gravaCredito = false) {
  TZrTable& b = c.lalb;
  b.Append();
  b.FieldByName(LALB::CODIGO)->SetAsString(conta);
  b.FieldByName(LALB::DATA)->SetAsDate(c.D);
  b.FieldByName(LALB::SEQUENCIA)->SetAsString(sequencia);
  if (debito || gravaDebito) b.FieldByName(LALB::VRDEBITO)->SetAsFloat(Reais(debito));
  if (credito || gravaCredito) b.FieldByName(LALB::VRCREDITO)->SetAsFloat(Reais(credito));
  b.FieldByName(LALB::SALDO)->SetAsFloat(Reais(saldo));
  b.FieldByName(LALB::HISTORICO)->SetAsString(historico.left(100));
  b.FieldByName(LALB::AUTOMATICO)->SetAsString(QStringLiteral("S"));
  if (ajuste) b.FieldByName(LALB::AJUSTE)->SetAsString(QString::fromLatin1(ajuste));
  c.Diario->Posta(b);
}

// Loss (class 4) or negative social-contribution base (class 5).
struct TCompensacao {
  QChar Classe;
  const char* ContaAcumula;  // CGCF field naming the accumulating account
  const char* LinhaNova;     // CTALALUR of an account the run creates
  const char* ErroCompensa;
  const char* ErroApura;
  const char* NomeNova;
};

void Compensa(TContextoLalur& c, const TCompensacao& k, qint64& limite, qint64 base,
              qint64* total) {
  if (limite > 0) {
    c.Mensagem_(k.ErroCompensa);
    std::vector<TContaParteB> contas = ContasDaClasse(c.lali, k.Classe);
    std::stable_sort(contas.begin(), contas.end(),
                     [](const auto& a, const auto& b) { return a.Data < b.Data; });
    for (const TContaParteB& conta : contas) {
      bool tem = false;
      const qint64 saldo = Centavos(SaldoParteB(c.lalb, conta.Codigo, c.D, &tem));
      if (tem && saldo > 0) {
        const qint64 comp = std::min(limite, saldo);
        if (total) *total += comp;
        const bool credora = conta.Tipo == QLatin1String("C");
        NovoLancamentoB(c, conta.Codigo, ProximaSequenciaParteB(c.lalb, conta.Codigo, c.D),
                        credora ? comp : 0, credora ? 0 : comp, saldo - comp,
                        QStringLiteral("Compensação"), nullptr);
        limite -= comp;
      }
      if (limite == 0) break;
    }
    return;
  }
  if (base >= 0) return;
  c.Mensagem_(k.ErroApura);
  const qint64 valor = -base;
  c.cgcf.First();
  QString acumula = c.cgcf.Eof() ? QString() : TextoCampo(c.cgcf, k.ContaAcumula);
  QString tipo;
  if (!acumula.isEmpty()) {
    c.lali.SetIndexName(LALI::TagA);
    if (c.lali.LocalizaChave({acumula}) && TextoCampo(c.lali, LALI::CTALALUR).startsWith(k.Classe))
      tipo = TextoCampo(c.lali, LALI::TIPOCONTA);
    else
      acumula.clear();
  }
  const QString periodo = c.P.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" a ") +
                          c.D.toString(QStringLiteral("dd/MM/yyyy"));
  if (!acumula.isEmpty()) {
    const qint64 saldo = Centavos(SaldoParteB(c.lalb, acumula, c.D));
    const bool devedora = tipo == QLatin1String("D");
    NovoLancamentoB(c, acumula, ProximaSequenciaParteB(c.lalb, acumula, c.D),
                    devedora ? valor : 0, devedora ? 0 : valor, valor + saldo,
                    QStringLiteral("Valor apurado em ") + c.D.toString(QStringLiteral("dd/MM/yyyy")),
                    "S");
    return;
  }
  const QString codigo = ProximoCodigoParteB(c.lali);
  c.lali.Append();
  c.lali.FieldByName(LALI::CODIGO)->SetAsString(codigo);
  c.lali.FieldByName(LALI::NOME)->SetAsString((QString::fromUtf8(k.NomeNova) + periodo).left(100));
  c.lali.FieldByName(LALI::CTALALUR)->SetAsString(QString::fromLatin1(k.LinhaNova));
  c.lali.FieldByName(LALI::TIPOCONTA)->SetAsString(QStringLiteral("C"));
  c.lali.FieldByName(LALI::DATA)->SetAsDate(c.D);
  c.lali.FieldByName(LALI::AUTOMATICO)->SetAsString(QStringLiteral("S"));
  c.Diario->Posta(c.lali);
  NovoLancamentoB(c, codigo, QStringLiteral("00"), 0, valor, valor, QStringLiteral("Valor apurado"),
                  "S");
}

}  // namespace

void ProcessaParteB(TContextoLalur& c, QChar classe, qint64& somaLucro, qint64& somaCs) {
  TZrTable& b = c.lalb;
  const QString tagB = b.IndexName(), tagM = c.lalm.IndexName();
  struct TRestauraTags {
    TZrTable& b;
    TZrTable& m;
    QString tb, tm;
    ~TRestauraTags() {
      try {
        b.CancelRange();
        b.SetIndexName(tb);
        m.SetIndexName(tm);
      } catch (...) {
      }
    }
  } restaura{b, c.lalm, tagB, tagM};

  std::vector<TContaParteB> contas = ContasDaClasse(c.lali, classe);
  for (const TContaParteB& conta : contas) {
    if (!(conta.PerUso > 0)) continue;
    const qint64 saldo = Centavos(SaldoAtualParteB(b, conta.Codigo, c.D));
    if (saldo <= 0 && !TemLancamentosOrdinarios(b, conta.Codigo, c.P, c.D)) continue;
    // A zero balance records a use of 0.00; a negative one has no share to use (its use would
    // be a negative amount).
    if (saldo >= 0) {
      const qint64 uso = Centavos(PercentualArredondado(Reais(saldo), conta.PerUso));
      const bool credora = conta.Tipo == QLatin1String("C");
      const bool devedora = conta.Tipo == QLatin1String("D");
      const int inteiro = int(std::nearbyint(double(Centavos(conta.PerUso)) / 100.0));
      NovoLancamentoB(c, conta.Codigo, ProximaSequenciaParteB(b, conta.Codigo, c.D),
                      credora ? uso : 0, devedora ? uso : 0, saldo - uso,
                      QStringLiteral("Utilização %1%").arg(inteiro), "N", credora, devedora);
    }
    // The period's ordinary postings, the use included, become part A lines.
    struct TLinhaTransfere {
      QString hist;
      qint64 deb, cred;
    };
    std::vector<TLinhaTransfere> linhas;
    b.SetIndexName(LALB::TagC);
    b.SetRange({conta.Codigo, QStringLiteral("N"), c.P}, {conta.Codigo, QStringLiteral("N"), c.D});
    for (b.First(); !b.Eof(); b.Next())
      if (!b.IsDeleted())
        linhas.push_back({TextoCampo(b, LALB::HISTORICO), Centavos(ValorParteB(b, LALB::VRDEBITO)),
                          Centavos(ValorParteB(b, LALB::VRCREDITO))});
    b.CancelRange();
    const bool foraCs = c.ForaDaCs(conta.CtaLalur);
    for (const TLinhaTransfere& l : linhas) {
      bool tem = false;
      qint64 valor = 0;
      if (l.deb > 0) {
        tem = true;
        valor = conta.Tipo == QLatin1String("C") ? l.deb : -l.deb;
      }
      if (l.cred > 0) {
        tem = true;
        valor = conta.Tipo == QLatin1String("C") ? -l.cred : l.cred;
      }
      const double saldoLinha = Reais(valor);
      c.LinhaA(conta.CtaLalur, ProximaSequenciaLivro(c.lalm, c.D, conta.CtaLalur, c.D), c.D,
               conta.Nome + QStringLiteral(" - ") + l.hist, tem ? &saldoLinha : nullptr);
      if (tem) {
        somaLucro += valor;
        if (!foraCs) somaCs += valor;
      }
    }
  }
}

void CompensaPrejuizo(TContextoLalur& c) {
  static const TCompensacao k{QLatin1Char('4'), "CCPREJ", LinhaLalur::ContasPrejuizo,
                              "Erro ao processar as compensações!",
                              "Erro ao processar o prejuízo!", "Prejuízo do exercício: "};
  const QString tag = c.lalb.IndexName();
  c.lalb.SetIndexName(LALB::TagA);
  Compensa(c, k, c.Limite, c.Base, &c.TotalCompensacao);
  c.lalb.SetIndexName(tag);
}

void CompensaBaseNegativa(TContextoLalur& c) {
  static const TCompensacao k{
      QLatin1Char('5'), "CCCONT", LinhaLalur::ContasBaseNegativa,
      "Erro ao processar as compensações da contribuição social base de cálculo negativa!",
      "Erro ao processar a contribuição social base de cálculo negativa!",
      "Contribuição social base de cálculo negativa do exercício: "};
  const QString tag = c.lalb.IndexName();
  c.lalb.SetIndexName(LALB::TagA);
  Compensa(c, k, c.LimiteCs, c.BaseCs, nullptr);
  c.lalb.SetIndexName(tag);
}
