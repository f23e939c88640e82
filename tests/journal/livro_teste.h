// Books of a test company for the journal tests: a data tree with the shipped catalogue,
// company 0001 of 2025 in GECE (its own histories), CGCF with a 5-level chart (1, 1, 2, 2, 4;
// mask 9.9.99.99.9999, zeros on the right), the accounts below, general and company histories,
// and on demand cost centres with account shares (CGCC, CGRC).
//
// Chart (analytic accounts at every level, so postings reach rows of levels 1 to 5):
//   1 ATIVO S / 11 CIRCULANTE S / 1101 DISPONIVEL S / 110101 CAIXA S / 1101010001 CAIXA GERAL A
//   1101010002 FUNDO FIXO A / 110102 BANCOS S / 1101020001 BANCO A A / 1102 CLIENTES A (level 3)
//   12 IMOBILIZADO A (level 2) / 2 PASSIVO S / 21 S / 2101 S / 210101 FORNECEDORES A (level 4)
//   3 RECEITAS S / 31 / 3101 / 310101 S / 3101010001 VENDAS A / 4 DESPESAS S / 41 / 4101 /
//   410101 S / 4101010001 ALUGUEL A / 5 RESULTADO A (level 1)
//
// Helpers read the derived tables back and recompute them from the month's entries, in cents;
// a missing balance or totals row counts as a row of zeros.
#pragma once

#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

#include "core/dinheiro.h"
#include "core/empresaativa.h"
#include "journal/saldos.h"
#include "core/zrtable.h"
#include "journal/lancamento.h"
#include "journal/mescontabil.h"
#include "journal/postagem.h"
#include "journal/tabelas.h"
#include "tests/core/dadostemp_shell.h"

namespace livro {

inline const QString kEmpresa = QStringLiteral("0001");
inline const QString kAno = QStringLiteral("2025");
inline const QString kMascara = QStringLiteral("9\\.9\\.99\\.99\\.9999;0;_");

// Analytic accounts by level.
inline const QString kCaixa = QStringLiteral("1101010001");      // level 5
inline const QString kFundoFixo = QStringLiteral("1101010002");  // level 5
inline const QString kBanco = QStringLiteral("1101020001");      // level 5
inline const QString kClientes = QStringLiteral("1102000000");   // level 3
inline const QString kImobilizado = QStringLiteral("1200000000");  // level 2
inline const QString kFornecedores = QStringLiteral("2101010000");  // level 4
inline const QString kVendas = QStringLiteral("3101010001");     // level 5
inline const QString kAluguel = QStringLiteral("4101010001");    // level 5
inline const QString kResultado = QStringLiteral("5000000000");  // level 1

// Balance rows of one month: (account, kind) -> (debit, credit) in cents, zero rows left out.
using TSaldosMes = std::map<std::pair<QString, QString>, std::pair<qint64, qint64>>;
// Document totals: document -> (SOMAVALCAL, SOMAVALDEB, SOMAVALCRE) in cents, zero rows out.
using TTotaisMes = std::map<QString, std::tuple<qint64, qint64, qint64>>;
// Movement rows: (entry, side) -> (date, account, contra account, document, value, text).
using TMovimentoMes =
    std::map<std::pair<QString, QString>, std::tuple<QDate, QString, QString, QString, qint64, QString>>;
// Split rows: (entry, account, centre) -> (VALDEB, VALCRE) in cents.
using TRateioMes = std::map<std::tuple<QString, QString, QString>, std::pair<qint64, qint64>>;

struct TDerivados {
  TSaldosMes saldos;
  TTotaisMes totais;
  TMovimentoMes movimento;
  bool operator==(const TDerivados&) const = default;
};

inline QString T(const TDataSet& d, const char* campo) {
  return d.FieldByName(QString::fromLatin1(campo))->AsString().trimmed();
}
inline qint64 C(const TDataSet& d, const char* campo) {
  const TField* f = d.FieldByName(QString::fromLatin1(campo));
  return f->IsNull() ? 0 : Centavos(f->AsFloat());
}

inline std::vector<TLancamento> LeLancamentos(int mes) {
  std::vector<TLancamento> v;
  TZrTable t;
  if (!AbreLancamentosMes(t, kEmpresa, kAno, mes)) return v;
  for (t.First(); !t.Eof(); t.Next()) v.push_back(TLancamento::DoRegistro(t));
  return v;
}

// An entry as one text of the fields a posting writes, for comparing states.
inline QString ChaveLancamento(const TLancamento& l) {
  return QStringList{l.LANC, l.DOC, l.DATA.toString(Qt::ISODate), l.DEB, l.CRED,
                     QString::number(Centavos(l.VALOR)), l.CODHIST, l.HIST}
      .join('|');
}
inline QStringList ChavesLancamentos(int mes) {
  QStringList r;
  for (const TLancamento& l : LeLancamentos(mes)) r << ChaveLancamento(l);
  r.sort();
  return r;
}

inline TRateioMes LeRateio(int mes) {
  TRateioMes r;
  TZrTable t;
  if (!AbreCentroCustoMes(t, kEmpresa, kAno, mes)) return r;
  for (t.First(); !t.Eof(); t.Next())
    r[{T(t, CGLC::NUMLANC), T(t, CGLC::CONTA), T(t, CGLC::CENTCUSTO)}] = {C(t, CGLC::VALDEB),
                                                                        C(t, CGLC::VALCRE)};
  return r;
}

// The derived tables of the month as they are on disk.
inline TDerivados LeDerivados(int mes) {
  TDerivados d;
  const QString mm = TextoMes(mes);
  TZrTable s;
  if (AbreSaldos(s, kEmpresa, kAno))
    for (s.First(); !s.Eof(); s.Next()) {
      if (T(s, CGSC::MES) != mm) continue;
      auto& v = d.saldos[{T(s, CGSC::CONTAS), T(s, CGSC::TIPO)}];
      v.first += C(s, CGSC::DEBITO);
      v.second += C(s, CGSC::CREDITO);
    }
  std::erase_if(d.saldos, [](const auto& p) { return p.second == std::pair<qint64, qint64>{}; });
  TZrTable l;
  if (AbreDocumentosMes(l, kEmpresa, kAno, mes))
    for (l.First(); !l.Eof(); l.Next())
      d.totais[T(l, CGLS::CODIGO)] = {C(l, CGLS::SOMAVALCAL), C(l, CGLS::SOMAVALDEB),
                                      C(l, CGLS::SOMAVALCRE)};
  std::erase_if(d.totais, [](const auto& p) { return p.second == std::tuple<qint64, qint64, qint64>{}; });
  TZrTable m;
  if (AbreMovimentoMes(m, kEmpresa, kAno, mes))
    for (m.First(); !m.Eof(); m.Next())
      d.movimento[{T(m, CGMM::LANC), T(m, CGMM::DC)}] = {
          m.FieldByName(CGMM::DATA)->AsDate(), T(m, CGMM::CONTA), T(m, CGMM::CONTRAP),
          T(m, CGMM::DOC), C(m, CGMM::VALOR), T(m, CGMM::HIST)};
  return d;
}

// The derived tables as the month's entries make them (mes gives the chart and histories).
inline TDerivados RecalculaDerivados(TMesLancamentos& mes) {
  const TContextoMes& c = mes.Contexto();
  TDerivados d;
  for (const TLancamento& l : LeLancamentos(c.NumeroMes())) {
    const qint64 v = Centavos(l.VALOR);
    const QString tipo = TipoSaldoDocumento(l.DOC);
    auto lado = [&](const QString& conta, bool debito) {
      if (conta.isEmpty()) return;
      for (const QString& s : ContaESuperiores(conta, c.ZerosDireita, c.ZeroEGrau, c.Digitos))
        (debito ? d.saldos[{s, tipo}].first : d.saldos[{s, tipo}].second) += v;
    };
    lado(l.DEB, true);
    lado(l.CRED, false);
    auto& tot = d.totais[l.DOC];
    std::get<0>(tot) += v;
    if (!l.DEB.isEmpty()) std::get<1>(tot) += v;
    if (!l.CRED.isEmpty()) std::get<2>(tot) += v;
    const QString texto = mes.TextoMovimento(l.CODHIST, l.HIST);
    d.movimento[{l.LANC, "1"}] = {l.DATA, l.DEB, l.CRED, l.DOC, v, texto};
    d.movimento[{l.LANC, "2"}] = {l.DATA, l.CRED, l.DEB, l.DOC, v, texto};
  }
  std::erase_if(d.saldos, [](const auto& p) { return p.second == std::pair<qint64, qint64>{}; });
  std::erase_if(d.totais, [](const auto& p) { return p.second == std::tuple<qint64, qint64, qint64>{}; });
  return d;
}

// Appends the entry to the month's table as a batch writes it, unposted (its document is
// posted after).
inline void AcrescentaSemPostar(TZrTable& cgla, TLancamento l) {
  l.LANC_PAD = "00000";
  cgla.Append();
  l.GravaNoRegistro(cgla);
  cgla.Post();
}

// The split the month's entries make, each side by its account's shares.
inline TRateioMes RecalculaRateio(TMesLancamentos& mes) {
  TRateioMes r;
  for (const TLancamento& l : LeLancamentos(mes.Contexto().NumeroMes()))
    for (const bool debito : {true, false}) {
      const QString& conta = debito ? l.DEB : l.CRED;
      for (const TParteRateio& p : RateioDaConta(mes, conta, l.VALOR))
        (debito ? r[{l.LANC, conta, p.Centro}].first : r[{l.LANC, conta, p.Centro}].second) +=
            Centavos(p.Valor);
    }
  return r;
}

// The month's derived tables on disk equal the recomputation from its entries.
inline void ExpectDerivadosRecalculados(TMesLancamentos& mes) {
  const int m = mes.Contexto().NumeroMes();
  const TDerivados disco = LeDerivados(m);
  const TDerivados calculado = RecalculaDerivados(mes);
  EXPECT_EQ(disco.saldos, calculado.saldos) << "month " << m;
  EXPECT_EQ(disco.totais, calculado.totais) << "month " << m;
  EXPECT_EQ(disco.movimento, calculado.movimento) << "month " << m;
}

// A closing's balance row of the month (two digits) and kind ("2" monthly, "3" annual), as a
// closing leaves it: the month then counts as closed.
inline void LinhaDeEncerramento(const QString& mm, const QString& tipo) {
  TZrTable sc;
  ASSERT_TRUE(AbreSaldos(sc, kEmpresa, kAno));
  sc.Append();
  sc.FieldByName("CONTAS")->SetAsString(kResultado);
  sc.FieldByName("MES")->SetAsString(mm);
  sc.FieldByName("TIPO")->SetAsString(tipo);
  sc.FieldByName("DEBITO")->SetAsFloat(1);
  sc.Post();
}

// Runs a posting into a month under a closing, as an older version or another program left
// such books (the posting layer refuses it now): the closing rows are set aside while it runs
// and put back after it, untouched.
inline void ComEncerramentoAfastado(const std::function<void()>& posta) {
  std::vector<std::pair<int, QString>> afastadas;  // record, kind
  {
    TZrTable sc;
    if (!AbreSaldos(sc, kEmpresa, kAno)) return posta();
    for (sc.First(); !sc.Eof(); sc.Next()) {
      const QString tipo = T(sc, CGSC::TIPO);
      if (tipo != QLatin1String(CGSC::TipoEncerramentoMensal) &&
          tipo != QLatin1String(CGSC::TipoEncerramentoAnual))
        continue;
      afastadas.push_back({sc.RecNo(), tipo});
    }
    for (const auto& [rec, tipo] : afastadas) {
      sc.SetRecNo(rec);
      sc.Edit();
      sc.FieldByName(CGSC::TIPO)->SetAsString(QStringLiteral("9"));
      sc.Post();
    }
  }
  posta();
  TZrTable sc;
  ASSERT_TRUE(AbreSaldos(sc, kEmpresa, kAno));
  for (const auto& [rec, tipo] : afastadas) {
    sc.SetRecNo(rec);
    sc.Edit();
    sc.FieldByName(CGSC::TIPO)->SetAsString(tipo);
    sc.Post();
  }
}

// The reduced code and the auxiliary code of an account of the chart.
inline void DefineAcesso(const QString& conta, const QString& acesso, const QString& aux) {
  TZrTable t;
  ASSERT_TRUE(AbreArquivo(t, "CGPC", kEmpresa, kAno, {}, false, false, true));
  ASSERT_TRUE(t.LocalizaChave({conta}));
  t.Edit();
  t.FieldByName("ACESSO")->SetAsString(acesso);
  t.FieldByName("AUXILIAR")->SetAsString(aux);
  t.Post();
}

// Group kinds in CGCF: group n of kind n for 1 to 5 (assets, liabilities, revenues, expenses,
// result); groups 6 to 9 made "0" when outrosZero, else left as they are.
inline void DefineTiposDosGrupos(const QString& ano = kAno, bool outrosZero = false) {
  TZrTable cf;
  ASSERT_TRUE(AbreArquivo(cf, "CGCF", kEmpresa, ano, {}, false, false, true));
  cf.First();
  cf.Edit();
  for (int g = 1; g <= (outrosZero ? 9 : 5); ++g)
    cf.FieldByName(QStringLiteral("CODGRP%1").arg(g))->SetAsString(g <= 5 ? QString::number(g) : QStringLiteral("0"));
  cf.Post();
}

// One of a busy station's posts in March, drawn from rng: an entry on disk edited (its amount,
// or also its accounts), or deleted, or a new one in one of a few documents; each as the entry
// form saves it.
inline void PostagemAoAcaso(TMesLancamentos& mes, std::mt19937& rng) {
  static const QString pares[][2] = {{kCaixa, kVendas},      {kBanco, kVendas},
                                     {kAluguel, kCaixa},     {kClientes, kFornecedores},
                                     {kImobilizado, kBanco}};
  const int tipo = int(rng() % 10);
  const auto existentes = tipo < 3 ? LeLancamentos(3) : std::vector<TLancamento>();
  const auto& par = pares[rng() % 5];
  const double valor = 1 + double(rng() % 100000) / 100.0;
  if (tipo < 2 && !existentes.empty()) {
    const TLancamento antes = existentes[rng() % existentes.size()];
    TGravacaoLancamento g;
    g.Lancamento = antes;
    g.Lancamento.VALOR = valor;
    if (tipo == 1) {
      g.Lancamento.DEB = par[0];
      g.Lancamento.CRED = par[1];
    }
    g.Anterior = antes;
    GravaLancamento(mes, g);
  } else if (tipo == 2 && !existentes.empty()) {
    ExcluiLancamento(mes, existentes[rng() % existentes.size()].LANC);
  } else {
    TGravacaoLancamento g;
    g.Lancamento.DOC = QString("%1").arg(100 + rng() % 6, 5, 10, QChar('0'));
    g.Lancamento.DATA = QDate(2025, 3, 1 + int(rng() % 28));
    g.Lancamento.DEB = par[0];
    g.Lancamento.CRED = par[1];
    g.Lancamento.VALOR = valor;
    GravaLancamento(mes, g);
  }
}

}  // namespace livro

class TLivroTeste : public ::testing::Test {
 protected:
  void SetUp() override {
    ORB_REQUER_CATALOGO(d);
    if (!LivroCopiado()) {
      FazLivro();
      return;
    }
    // One process makes the books once; every later test of such a suite takes a copy.
    static TModeloSuite livro;
    if (livro.Pronto()) {
      ASSERT_TRUE(livro.Copia(d)) << "the books were not copied";
      return;
    }
    ASSERT_NO_FATAL_FAILURE(FazLivro());
    livro.Guarda(d);
  }
  // A suite whose set-up, besides making the books, changes nothing of the process and writes
  // nothing in the station before it may take them as a copy of the same tables.
  virtual bool LivroCopiado() const { return false; }
  void FazLivro() {
    d.Empresa(livro::kEmpresa, "EMPRESA TESTE LTDA", livro::kAno, {}, {}, {}, "1");
    d.ConfigPlano(livro::kEmpresa, livro::kAno, livro::kMascara, {1, 1, 2, 2, 4});
    PlanoPadrao();
    Historico({}, "00001", "HISTORICO GERAL");
    Historico(livro::kEmpresa, "00001", "PAGTO CONFORME NF");
    Historico(livro::kEmpresa, "00002", "RECEBIMENTO DE");
  }

  // A row of the chart of the company's year.
  void Conta(const QString& codigo, const QString& nome, const QString& tipo) {
    Linha("CGPC", livro::kEmpresa, livro::kAno, {"CODIGO", "NOME", "TIPO"}, {codigo, nome, tipo});
  }
  // A standard history: general (empty company) or the company's own.
  void Historico(const QString& empresa, const QString& codigo, const QString& nome,
                 const QString& tpcompl = "2") {
    Linha("CGHP", empresa, {}, {"CODIGO", "NOME", "TPCOMPL"}, {codigo, nome, tpcompl});
  }
  // Cost centres and the shares of an account (percentages), which create CGRC.
  void Rateio(const QString& conta, const std::vector<std::pair<QString, double>>& partes) {
    for (const auto& [centro, perc] : partes) {
      TZrTable cc;
      ASSERT_TRUE(AbreArquivo(cc, "CGCC", livro::kEmpresa, livro::kAno, {}, false, false, true));
      if (!cc.LocalizaChave({centro})) {
        cc.Append();
        cc.FieldByName("CODIGO")->SetAsString(centro);
        cc.FieldByName("NOME")->SetAsString("CENTRO " + centro);
        cc.Post();
      }
      TZrTable rc;
      ASSERT_TRUE(AbreArquivo(rc, "CGRC", livro::kEmpresa, livro::kAno, {}, false, false, true));
      rc.Append();
      rc.FieldByName("COD_CUSTO")->SetAsString(centro);
      rc.FieldByName("CONTA")->SetAsString(conta);
      rc.FieldByName("PERC")->SetAsFloat(perc);
      rc.Post();
    }
  }
  // CGCF.RACC: "S" automatic split, anything else manual.
  void DefineRacc(const QString& racc) {
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "CGCF", livro::kEmpresa, livro::kAno, {}, false, false, true));
    t.First();
    t.Edit();
    t.FieldByName("RACC")->SetAsString(racc);
    t.Post();
  }

  // The active-company context of the fixture's company, as the company choice of the main
  // window leaves it (the windows copy it when they open).
  static void AtivaEmpresaDoLivro() {
    EmpresaAtual = livro::kEmpresa;
    AnoAtual = livro::kAno;
    NomeEmpresaAtual = "EMPRESA TESTE LTDA";
    MascaraConta = livro::kMascara;
    NumGrausAtual = "5";
    DigitosGrau = TDigitosGrau{};
    const int digitos[] = {1, 1, 2, 2, 4};
    for (int g = 1; g <= 5; ++g) DigitosGrau[g] = digitos[g - 1];
    ZerosDireita = true;
    ZeroEGrau = false;
    PontoNoGrau = true;
  }

  TContextoMes Contexto(int mes = 3) {
    return TContextoMes::DaEmpresa(livro::kEmpresa, livro::kAno, mes);
  }
  std::unique_ptr<TMesLancamentos> AbreMes(int mes = 3) {
    return std::make_unique<TMesLancamentos>(Contexto(mes));
  }
  std::unique_ptr<TMesLancamentos> AbreMes(const TContextoMes& c) {
    return std::make_unique<TMesLancamentos>(c);
  }

  // A new entry of March 2025 (day dia) as the entry form hands it over.
  static TGravacaoLancamento Novo(const QString& doc, const QString& lanc, const QString& deb,
                                  const QString& cred, double valor, int dia = 10,
                                  const QString& codHist = "00000", const QString& hist = {}) {
    TGravacaoLancamento g;
    g.Lancamento.LANC = lanc;
    g.Lancamento.DOC = doc;
    g.Lancamento.DATA = QDate(2025, 3, dia);
    g.Lancamento.DEB = deb;
    g.Lancamento.CRED = cred;
    g.Lancamento.VALOR = valor;
    g.Lancamento.CODHIST = codHist;
    g.Lancamento.HIST = hist;
    g.PartidaDobrada = deb.isEmpty() || cred.isEmpty();
    return g;
  }
  // The change of an entry on disk: the form's copy with its edits, and the entry as it was.
  static TGravacaoLancamento Alterado(const TLancamento& anterior, const TLancamento& novo) {
    TGravacaoLancamento g;
    g.Lancamento = novo;
    g.Anterior = anterior;
    g.PartidaDobrada = novo.DEB.isEmpty() || novo.CRED.isEmpty();
    return g;
  }
  // The entry of the month with that number (LANC empty when there is none).
  static TLancamento Lancamento(const QString& lanc, int mes = 3) {
    for (const TLancamento& l : livro::LeLancamentos(mes))
      if (l.LANC == lanc) return l;
    return {};
  }

  TDadosTemp d;

  // A row appended to a table of the tree, its fields given as text.
  static void Linha(const QString& arquivo, const QString& empresa, const QString& ano,
                    const QStringList& campos, const QStringList& valores) {
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, arquivo, empresa, ano, {}, false, false, true));
    t.Append();
    for (int i = 0; i < campos.size(); ++i) t.FieldByName(campos[i])->SetAsString(valores[i]);
    t.Post();
  }

 private:
  void PlanoPadrao() {
    const char* contas[][3] = {
        {"1000000000", "ATIVO", "S"},         {"1100000000", "CIRCULANTE", "S"},
        {"1101000000", "DISPONIVEL", "S"},    {"1101010000", "CAIXA", "S"},
        {"1101010001", "CAIXA GERAL", "A"},   {"1101010002", "FUNDO FIXO", "A"},
        {"1101020000", "BANCOS", "S"},        {"1101020001", "BANCO A", "A"},
        {"1102000000", "CLIENTES", "A"},      {"1200000000", "IMOBILIZADO", "A"},
        {"2000000000", "PASSIVO", "S"},       {"2100000000", "CIRCULANTE", "S"},
        {"2101000000", "OBRIGACOES", "S"},    {"2101010000", "FORNECEDORES", "A"},
        {"3000000000", "RECEITAS", "S"},      {"3100000000", "OPERACIONAIS", "S"},
        {"3101000000", "VENDAS", "S"},        {"3101010000", "MERCADORIAS", "S"},
        {"3101010001", "VENDAS A VISTA", "A"}, {"4000000000", "DESPESAS", "S"},
        {"4100000000", "OPERACIONAIS", "S"},  {"4101000000", "ADMINISTRATIVAS", "S"},
        {"4101010000", "OCUPACAO", "S"},      {"4101010001", "ALUGUEL", "A"},
        {"5000000000", "RESULTADO", "A"},
    };
    for (const auto& c : contas) Conta(c[0], c[1], c[2]);
  }
};
