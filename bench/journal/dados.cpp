#include "bench/journal/dados.h"

#include <algorithm>
#include <random>

namespace {

constexpr int kLarguras[] = {1, 1, 2, 2, 4};
constexpr int kLarguraConta = 10;

const char* const kNomesHistoricos[] = {
    "PAGAMENTO A FORNECEDOR",      "RECEBIMENTO DE CLIENTE",  "VENDA A VISTA",
    "VENDA A PRAZO",               "COMPRA DE MERCADORIAS",   "PAGAMENTO DE SALARIOS",
    "RECOLHIMENTO DE INSS",        "RECOLHIMENTO DE FGTS",    "TARIFA BANCARIA",
    "JUROS SOBRE APLICACAO",       "DEPOSITO BANCARIO",       "SAQUE BANCARIO",
    "PAGAMENTO DE ALUGUEL",        "ENERGIA ELETRICA",        "SERVICOS DE TELEFONIA",
    "ADIANTAMENTO A FORNECEDOR",   "DEVOLUCAO DE VENDA",      "PROVISAO DE FERIAS",
    "TRANSFERENCIA ENTRE CONTAS",  "PAGAMENTO DE IMPOSTOS",
};

QString Segmento(int valor, int largura) {
  return QString::number(valor).rightJustified(largura, QChar('0'));
}

}  // namespace

TDigitosGrau DigitosBench() {
  TDigitosGrau d;
  for (int i = 0; i < 5; ++i) d[i + 1] = kLarguras[i];
  return d;
}

QString MascaraBench() { return QStringLiteral("9.9.99.99.9999"); }

TPlanoBench PlanoBench() {
  TPlanoBench p;
  auto conta = [&](const QString& prefixo, int grau, bool analitica) {
    TConta c;
    c.codigo = prefixo.leftJustified(kLarguraConta, QChar('0'));
    c.grau = grau;
    c.nome = QStringLiteral("CONTA %1").arg(c.codigo);
    if (analitica) {
      p.analiticas.push_back(int(p.contas.size()));
      c.acesso = Segmento(int(p.analiticas.size()), 3);
      c.auxiliar = QStringLiteral("00000");
    }
    p.contas.push_back(c);
  };
  int grau4 = 0;
  for (int g1 = 1; g1 <= 4; ++g1) {
    const QString c1 = QString::number(g1);
    conta(c1, 1, false);
    for (int g2 = 1; g2 <= 2; ++g2) {
      const QString c2 = c1 + QString::number(g2);
      conta(c2, 2, false);
      for (int g3 = 1; g3 <= 3; ++g3) {
        const QString c3 = c2 + Segmento(g3, 2);
        conta(c3, 3, false);
        for (int g4 = 1; g4 <= 3; ++g4) {
          const QString c4 = c3 + Segmento(g4, 2);
          conta(c4, 4, false);
          // 392 = 72 * 5 + 32: the first 32 level-4 accounts get a sixth analytic one
          const int analiticas = grau4++ < 32 ? 6 : 5;
          for (int a = 1; a <= analiticas; ++a) conta(c4 + Segmento(a, 4), 5, true);
        }
      }
    }
  }
  for (const char* nome : kNomesHistoricos) p.historicos << QString::fromLatin1(nome);
  return p;
}

QStringList ContaEGrausAcima(const QString& conta) {
  QStringList r{conta};
  int soma = 0;
  QStringList prefixos;
  for (int largura : kLarguras) {
    soma += largura;
    prefixos.prepend(conta.left(soma).leftJustified(kLarguraConta, QChar('0')));
  }
  // prefixos: the level-5 code first, level 1 last; the account itself is level 5
  for (int i = 1; i < prefixos.size(); ++i)
    if (prefixos[i] != r.last()) r << prefixos[i];
  return r;
}

qint64 TDocumento::Total() const {
  qint64 t = 0;
  for (const TEntrada& e : entradas) t += e.centavos;
  return t;
}

std::vector<TDocumento> GeraDocumentos(long n, uint32_t semente, const TPlanoBench& plano,
                                       const TNumeracao& usados) {
  std::mt19937 rng(semente);
  auto sorteia = [&](int de, int ate) { return de + int(rng() % uint32_t(ate - de + 1)); };
  std::vector<TDocumento> docs;
  for (long feitos = 0; feitos < n;) {
    TDocumento d;
    d.mes = sorteia(1, 12);
    const int tamanho = int(std::min<long>(sorteia(2, 6), n - feitos));
    const int dias = QDate(kAnoNumero, d.mes, 1).daysInMonth();
    for (int i = 0; i < tamanho; ++i) {
      TEntrada e;
      e.data = QDate(kAnoNumero, d.mes, sorteia(1, dias));
      const int na = int(plano.analiticas.size());
      e.debito = plano.analiticas[size_t(sorteia(0, na - 1))];
      do e.credito = plano.analiticas[size_t(sorteia(0, na - 1))];
      while (e.credito == e.debito);
      e.centavos = sorteia(1, 500000);
      const int h = sorteia(0, 24);
      e.codHist = h > 20 ? QStringLiteral("00000") : Segmento(std::max(h, 1), 5);
      e.hist = sorteia(0, 3) == 0 ? QString() : QStringLiteral("NF %1").arg(sorteia(1, 999999));
      d.entradas.push_back(e);
    }
    feitos += tamanho;
    docs.push_back(std::move(d));
  }
  std::stable_sort(docs.begin(), docs.end(),
                   [](const TDocumento& a, const TDocumento& b) { return a.mes < b.mes; });
  TNumeracao prox = usados;
  for (TDocumento& d : docs) {
    d.doc = Segmento(++prox.doc[size_t(d.mes)], 5);
    for (TEntrada& e : d.entradas) e.lanc = Segmento(++prox.lanc[size_t(d.mes)], 5);
  }
  return docs;
}

QString TextoHistorico(const TPlanoBench& plano, const TEntrada& e, bool complementoMaiusculo) {
  const QString comp = complementoMaiusculo ? e.hist.toUpper() : e.hist;
  const int h = e.codHist.toInt();
  QString texto = h >= 1 && h <= plano.historicos.size()
                      ? plano.historicos[h - 1] + QChar(' ') + comp
                      : comp;
  while (texto.endsWith(QChar(' '))) texto.chop(1);
  return texto.left(200);
}
