// Balances in CGSC: the queries per month and mode, the variation, the roll-up to every
// superior account and the reversal, checked against sums recomputed from the entries, and
// two stations (forked processes) changing the same account's balance.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <tuple>

#include "core/contas.h"
#include "core/dinheiro.h"
#include "journal/saldos.h"
#include "platform/db/field.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/dbetable.h"
#include "platform/dbe/mdxfile.h"
#include "platform/dbe/syncscope.h"
#include "tests/common/chamadas_leitura.h"

namespace {

// Chart 1.1.01.01.0001: widths 1, 1, 2, 2, 4, codes zero-filled on the right.
TDigitosGrau Digitos() {
  TDigitosGrau d;
  d[1] = 1;
  d[2] = 1;
  d[3] = 2;
  d[4] = 2;
  d[5] = 4;
  return d;
}

// Groups: 1 assets, 2 liabilities, 3 revenues, 4 expenses, 5 results.
TGruposConta Grupos() {
  TGruposConta g;
  const char* tipos[] = {"1", "2", "3", "4", "5", "0", "0", "0", "0"};
  for (int i = 1; i <= 9; ++i) g[i] = tipos[i - 1];
  return g;
}

void CriaSaldos(const QString& pasta) {
  dbe::TTable t;
  t.SetDatabaseName(pasta);
  t.SetTableName("CGSC.DBF");
  t.DBFFieldDefs().Add("CONTAS", 'C', 19);
  t.DBFFieldDefs().Add("MES", 'C', 2);
  t.DBFFieldDefs().Add("TIPO", 'C', 1);
  t.DBFFieldDefs().Add("DEBITO", 'N', 15, 2);
  t.DBFFieldDefs().Add("CREDITO", 'N', 15, 2);
  t.IndexDefs().Add("CGSCA", "CONTAS+MES+TIPO");
  t.IndexDefs().Add("CGSCC", "MES+TIPO");
  t.CreateTable();
}

void AbreSaldos(dbe::TTable& t, const QString& pasta) {
  t.SetDatabaseName(pasta);
  t.SetTableName("CGSC.DBF");
  t.SetIndexName("CGSCA");
  t.Open();
}

class Saldos : public ::testing::Test {
 protected:
  void SetUp() override {
    CriaSaldos(dir.path());
    AbreSaldos(t, dir.path());
  }
  void Linha(const QString& conta, const QString& mes, const QVariant& tipo, QVariant deb,
             QVariant cred = QVariant()) {
    t.AppendRecord({conta, mes, tipo, deb, cred});
  }
  // DEBITO and CREDITO of every live row, by (account, month, kind); null reads as 0.
  std::map<std::tuple<QString, QString, QString>, std::pair<double, double>> Linhas() {
    std::map<std::tuple<QString, QString, QString>, std::pair<double, double>> m;
    dbe::TTable u;
    AbreSaldos(u, dir.path());
    for (u.First(); !u.Eof(); u.Next()) {
      if (u.IsDeleted()) continue;
      auto& v = m[{u.FieldByName("CONTAS")->AsString().trimmed(),
                   u.FieldByName("MES")->AsString().trimmed(),
                   u.FieldByName("TIPO")->AsString().trimmed()}];
      v.first += u.FieldByName("DEBITO")->AsFloat();
      v.second += u.FieldByName("CREDITO")->AsFloat();
    }
    return m;
  }
  TSaldoMes Saldo(const QString& conta, int mes, int modo) {
    TSaldoMes s;
    SaldoContaMes(conta, mes, modo, s, grupos, t);
    return s;
  }

  QTemporaryDir dir;
  dbe::TTable t;
  TDigitosGrau digitos = Digitos();
  TGruposConta grupos = Grupos();
};

void EsperaSaldo(const TSaldoMes& s, double ant, double deb, double cred, double atual) {
  EXPECT_DOUBLE_EQ(s.SaldoAnterior, ant);
  EXPECT_DOUBLE_EQ(s.MovDebito, deb);
  EXPECT_DOUBLE_EQ(s.MovCredito, cred);
  EXPECT_DOUBLE_EQ(s.SaldoAtual, atual);
}

TEST_F(Saldos, OpeningAndMonthAreSignedByTheAccountsGroup) {
  EsperaSaldo(Saldo("1101010001", 5, msTodos), 0, 0, 0, 0);  // no row at all
  for (const QString conta : {"1101010001", "2101010001"}) {
    Linha(conta, "00", "1", 100.0);
    Linha(conta, "01", "1", 30.0, 50.0);
  }
  EsperaSaldo(Saldo("1101010001", 1, msMovimento), 100, 30, 50, 80);
  EsperaSaldo(Saldo("2101010001", 1, msMovimento), 100, 30, 50, 120);
  // month 0: the opening balance alone
  EsperaSaldo(Saldo("1101010001", 0, msMovimento), 0, 0, 0, 100);
  // months without rows carry the balance forward
  EsperaSaldo(Saldo("1101010001", 4, msMovimento), 80, 0, 0, 80);
  EXPECT_THROW(Saldo("1101010001", 13, msMovimento), std::out_of_range);
  EXPECT_THROW(Saldo("1101010001", -1, msMovimento), std::out_of_range);
}

TEST_F(Saldos, ModesCountTheirKindsOfRows) {
  const QString c = "1101010001";
  for (int m = 1; m <= 12; ++m) {
    const QString mes = QString("%1").arg(m, 2, 10, QChar('0'));
    Linha(c, mes, "1", 10.0);
    Linha(c, mes, "2", QVariant(), 1.0);  // a monthly closing in every month
  }
  Linha(c, "12", "3", QVariant(), 100.0);  // the annual closing
  Linha(c, "13", "1", 1000.0);             // past December: ends the scan
  Linha("1101010002", "01", "1", 5000.0);  // the next account
  struct Caso {
    int modo;
    double cred12, atual;
  } casos[] = {
      {msMovimento, 0, 120},
      {msEncerramentosAnteriores, 0, 120 - 11},  // January to November's closings only
      {msTodos, 101, 120 - 12 - 100},
      {msSemAnual, 1, 120 - 12},
      {msSemMensal, 100, 120 - 100},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.modo);
    const TSaldoMes s = Saldo(c, 12, k.modo);
    EXPECT_DOUBLE_EQ(s.MovDebito, 10);
    EXPECT_DOUBLE_EQ(s.MovCredito, k.cred12);
    EXPECT_DOUBLE_EQ(s.SaldoAtual, k.atual);
  }
}

// A report asks this of every account: the walk along an account's rows locks the index and
// reads its header once, not at every row.
TEST_F(Saldos, AQueryReadsTheIndexHeaderOnceNotAtEveryRow) {
  if (ChamadasDeLeitura() < 0) GTEST_SKIP() << "no /proc/self/io";
  for (const QString c : {"1101010001", "1101010002"}) {
    Linha(c, "00", "1", 100.0);
    const int meses = c.endsWith('1') ? 12 : 1;
    for (int m = 1; m <= meses; ++m) {
      const QString mes = QString("%1").arg(m, 2, 10, QChar('0'));
      Linha(c, mes, "1", 10.0);
      Linha(c, mes, "2", QVariant(), 1.0);
    }
  }
  Linha("1101010003", "01", "1", 5.0);
  auto leituras = [this](const QString& conta) {
    const long antes = ChamadasDeLeitura();
    const TSaldoMes s = Saldo(conta, 12, msTodos);
    const long depois = ChamadasDeLeitura();
    EXPECT_DOUBLE_EQ(s.SaldoAtual, conta.endsWith('1') ? 100 + 12 * 9 : 100 + 9)
        << conta.toStdString();
    return depois - antes;
  };
  const long longa = leituras("1101010001"), curta = leituras("1101010002");
  // 22 rows more, each read once, and a few reads more putting the caller's cursor back; a
  // header read at every row would double them
  EXPECT_LE(longa - curta, 22 + 4) << longa << " against " << curta;
}

TEST_F(Saldos, TinyBalancesAndDeletedOrOddRowsCountAsNothing) {
  const QString c = "1101010001";
  Linha(c, "00", "1", 0.01);
  Linha(c, "01", "1", QVariant(), 0.01);
  EXPECT_DOUBLE_EQ(Saldo(c, 1, msMovimento).SaldoAtual, 0.0);
  Linha(c, "02", "1", 7.0);
  Linha(c, "02", QVariant(), 1000.0);  // kind missing
  Linha(c, "AB", "1", 1000.0);         // month no number
  Linha(c, "02", "1", 3.0);
  ASSERT_TRUE(t.FindKey({c, "02", "1"}));
  t.Delete();  // the dBASE file keeps it, marked
  EXPECT_DOUBLE_EQ(Saldo(c, 2, msMovimento).MovDebito, 3.0);
}

TEST_F(Saldos, QueryLeavesTheCallersTagAndRecord) {
  Linha("1101010001", "00", "1", 10.0);
  Linha("1101010001", "03", "1", 10.0);
  Linha("1101010002", "05", "2", 10.0);
  t.SetIndexName("CGSCC");
  ASSERT_TRUE(t.FindKey({"05", "2"}));
  Saldo("1101010001", 12, msTodos);
  EXPECT_EQ(t.IndexName(), "CGSCC");
  EXPECT_EQ(t.FieldByName("CONTAS")->AsString().trimmed(), "1101010002");
  VariacaoSaldoConta(false, "1101010001", "01", grupos, t, "12");
  EXPECT_EQ(t.FieldByName("MES")->AsString(), "05");
}

TEST_F(Saldos, VariationIsTheMovementBetweenTwoMonths) {
  const QString c = "2101010001";  // credit nature
  Linha(c, "00", "1", 1000.0);
  Linha(c, "02", "1", QVariant(), 40.0);
  Linha(c, "03", "1", 10.0, 5.0);
  Linha(c, "03", "2", 500.0);
  Linha(c, "05", "1", QVariant(), 70.0);
  // months 3 to 5, monthly closings of months before 5 counted: -5 - 500 + 70 ... signed
  EXPECT_DOUBLE_EQ(VariacaoSaldoConta(false, c, "03", grupos, t, "05"), -10 + 5 - 500 + 70);
  // closing-only flag: the balance at the end of May, movement only
  EXPECT_DOUBLE_EQ(VariacaoSaldoConta(true, c, "03", grupos, t, "05"), 1000 + 40 - 10 + 5 + 70);
  EXPECT_THROW(VariacaoSaldoConta(false, c, "x", grupos, t, "05"), std::out_of_range);
}

TEST_F(Saldos, DataSetQueryAgreesWithTheKeyedQuery) {
  std::mt19937 rng(7);
  const QString contas[] = {"1101010001", "1101010002", "2101010001", "1101020001"};
  for (const QString& c : contas) {
    Linha(c, "00", "1", double(int(rng() % 2000)) - 1000);
    for (int m = 1; m <= 12; ++m)
      for (const char* tipo : {"1", "2", "3"})
        if (rng() % 3 == 0)
          Linha(c, QString("%1").arg(m, 2, 10, QChar('0')), tipo, double(rng() % 500),
                double(rng() % 500));
  }
  dbe::TTable u;
  AbreSaldos(u, dir.path());
  for (const QString& c : contas)
    for (int mes = 0; mes <= 12; ++mes)
      for (int modo = 0; modo <= 4; ++modo) {
        TSaldoMes a = Saldo(c, mes, modo), b;
        SaldoContaMesDataSet(c, mes, modo, b, grupos, u);
        ASSERT_DOUBLE_EQ(a.SaldoAnterior, b.SaldoAnterior) << c.toStdString() << mes << modo;
        ASSERT_DOUBLE_EQ(a.MovDebito, b.MovDebito);
        ASSERT_DOUBLE_EQ(a.MovCredito, b.MovCredito);
        ASSERT_DOUBLE_EQ(a.SaldoAtual, b.SaldoAtual);
      }
}

TEST_F(Saldos, RollUpInsertsMissingSuperiorsAndMovesTheOthersByTheDifference) {
  Linha("1100000000", "04", "1", 7.0, 3.0);  // the level-2 row exists
  t.SetIndexName("CGSCC");
  ASSERT_TRUE(
      AtualizaSaldoSuperiores("DEBITO", "1101000000", "04", "1", 0, 25, t, true, false, digitos));
  EXPECT_EQ(t.IndexName(), "CGSCC");
  auto l = Linhas();
  EXPECT_EQ(l.size(), 2u);  // the level-3 account's own row is the caller's; no row of 0000000000
  EXPECT_DOUBLE_EQ((l[{"1100000000", "04", "1"}].first), 32);
  EXPECT_DOUBLE_EQ((l[{"1100000000", "04", "1"}].second), 3);
  EXPECT_DOUBLE_EQ((l[{"1000000000", "04", "1"}].first), 25);
  t.SetIndexName("CGSCA");
  ASSERT_TRUE(t.FindKey({"1000000000", "04", "1"}));
  EXPECT_TRUE(t.FieldByName("CREDITO")->IsNull());  // only the named field is set

  AtualizaSaldoSuperiores("DEBITO", "1101000000", "04", "1", 25, 20, t, true, false, digitos);
  l = Linhas();
  EXPECT_DOUBLE_EQ((l[{"1100000000", "04", "1"}].first), 27);
  EXPECT_DOUBLE_EQ((l[{"1000000000", "04", "1"}].first), 20);

  // without zero fill the codes shorten, and the level-1 account has no superior
  AtualizaSaldoSuperiores("CREDITO", "210101", "01", "3", 0, 9, t, false, false, digitos);
  l = Linhas();
  EXPECT_DOUBLE_EQ((l[{"2101", "01", "3"}].second), 9);
  EXPECT_DOUBLE_EQ((l[{"21", "01", "3"}].second), 9);
  EXPECT_DOUBLE_EQ((l[{"2", "01", "3"}].second), 9);
  EXPECT_EQ(l.size(), 5u);
}

TEST_F(Saldos, SignedOpeningBalancesThatCancelOutStillRollUp) {
  // Machinery 1000 and its depreciation -1000 leave their superior at 0; raising the
  // machinery to 1200 must leave the superior at 200.
  auto abertura = [&](const QString& conta, double valor) {
    double antes = 0;
    if (LocalizaSaldo(t, conta, "00", "1")) antes = t.FieldByName("DEBITO")->AsFloat();
    AtualizaSaldoSuperiores("DEBITO", conta, "00", "1", antes, valor, t, true, false, digitos);
    if (LocalizaSaldo(t, conta, "00", "1"))
      t.Edit();
    else
      t.Append();
    t.FieldByName("CONTAS")->SetAsString(conta);
    t.FieldByName("MES")->SetAsString("00");
    t.FieldByName("TIPO")->SetAsString("1");
    t.FieldByName("DEBITO")->SetAsFloat(valor);
    t.Post();
  };
  abertura("1102010001", 1000);
  abertura("1102010002", -1000);
  EXPECT_DOUBLE_EQ(Saldo("1102010000", 0, msMovimento).SaldoAtual, 0);
  abertura("1102010001", 1200);
  EXPECT_DOUBLE_EQ(Saldo("1102010000", 0, msMovimento).SaldoAtual, 200);
  EXPECT_DOUBLE_EQ(Saldo("1000000000", 0, msMovimento).SaldoAtual, 200);
}

TEST_F(Saldos, WalkEndsWhenACodeIsItsOwnSuperior) {
  // thirteen one-digit levels with both ZeroEGrau and ZerosDireita: a full-length code counts
  // as deep as its text, so its superior is itself
  TDigitosGrau d;
  for (int i = 1; i <= 13; ++i) d[i] = 1;
  AtualizaSaldoConta("DEBITO", "1211000000000", "01", "1", 5, t, true, true, d);
  EXPECT_EQ(Linhas().size(), 1u);
}

// ---- the roll-up against a recomputation from the entries ----

struct SaldosLanc {
  QString deb, cred, mes, tipo;
  double valor;
  bool estornado = false;
};

// Every account above an analytic code of the test chart, the code itself first.
std::vector<QString> Hierarquia(const QString& conta, const TDigitosGrau& d) {
  std::vector<QString> h{conta};
  for (QString c = ContaSuperior(conta, true, false, d); c.toULongLong() != 0;
       c = ContaSuperior(c, true, false, d))
    h.push_back(c);
  return h;
}

TEST_F(Saldos, PostingAndReversalAgreeWithTheEntries) {
  const std::vector<QString> analiticas = {"1101010001", "1101010002", "1101020001",
                                           "1102010001", "2101010001", "2201010001",
                                           "3101010001", "4101010001", "5101010001"};
  std::mt19937 rng(15);
  std::vector<SaldosLanc> lancs;
  std::map<QString, double> abertura;
  const char* tipos[] = {"1", "1", "1", "2", "3"};
  for (int i = 0; i < 200; ++i) {
    SaldosLanc l;
    l.deb = analiticas[rng() % analiticas.size()];
    do l.cred = analiticas[rng() % analiticas.size()];
    while (l.cred == l.deb);
    if (rng() % 8 == 0) l.cred.clear();  // one-sided entry of a multiple document
    l.mes = QString("%1").arg(int(rng() % 12) + 1, 2, 10, QChar('0'));
    l.tipo = tipos[rng() % 5];
    l.valor = double(rng() % 100000 + 1) / 100;
    for (const QString* c : {&l.deb, &l.cred})
      if (!c->isEmpty())
        AtualizaSaldoConta(c == &l.deb ? "DEBITO" : "CREDITO", *c, l.mes, l.tipo, l.valor, t, true,
                           false, digitos);
    lancs.push_back(l);
    // take back one in three, some of them right away
    if (rng() % 3 == 0) {
      SaldosLanc& e = lancs[rng() % lancs.size()];
      if (e.estornado) continue;
      e.estornado = true;
      EXPECT_TRUE(
          EstornaSaldoContaMes("DEBITO", e.deb, e.mes, e.tipo, e.valor, t, true, false, digitos));
      if (!e.cred.isEmpty()) {
        EXPECT_TRUE(EstornaSaldoContaMes("CREDITO", e.cred, e.mes, e.tipo, e.valor, t, true, false,
                                         digitos));
      }
    }
  }
  // opening balances typed, changed and cancelling out
  for (const QString& c : analiticas) {
    const double v = double(int(rng() % 200001) - 100000) / 100;
    const double antes = abertura[c];
    AtualizaSaldoConta("DEBITO", c, "00", "1", v - antes, t, true, false, digitos);
    abertura[c] = v;
  }
  AtualizaSaldoConta("DEBITO", "1101010002", "00", "1",
                     -abertura["1101010001"] - abertura["1101010002"], t, true, false, digitos);
  abertura["1101010002"] = -abertura["1101010001"];

  // expected rows: the sums of the surviving entries for every account and its superiors
  std::map<std::tuple<QString, QString, QString>, std::pair<double, double>> esperado;
  for (const SaldosLanc& l : lancs) {
    if (l.estornado) continue;
    for (const QString& c : Hierarquia(l.deb, digitos))
      esperado[{c, l.mes, l.tipo}].first += l.valor;
    if (!l.cred.isEmpty())
      for (const QString& c : Hierarquia(l.cred, digitos))
        esperado[{c, l.mes, l.tipo}].second += l.valor;
  }
  for (const auto& [c, v] : abertura)
    for (const QString& s : Hierarquia(c, digitos)) esperado[{s, "00", "1"}].first += v;

  const auto linhas = Linhas();
  for (const auto& [chave, v] : esperado) {
    const auto it = linhas.find(chave);
    if (std::get<1>(chave) != "00" && v.first == 0 && v.second == 0) continue;
    ASSERT_NE(it, linhas.end()) << std::get<0>(chave).toStdString() << " "
                                << std::get<1>(chave).toStdString();
    EXPECT_NEAR(it->second.first, v.first, 1e-6) << std::get<0>(chave).toStdString();
    if (std::get<1>(chave) != "00") {
      EXPECT_NEAR(it->second.second, v.second, 1e-6);
    }
  }
  // a reversed row that reached zero is gone; no row exists the entries do not explain
  for (const auto& [chave, v] : linhas) {
    EXPECT_TRUE(esperado.count(chave)) << std::get<0>(chave).toStdString();
    if (std::get<1>(chave) != "00") {
      EXPECT_FALSE(v.first == 0 && v.second == 0);
    }
  }

  // the queries over those rows: balance of every account for every month and mode
  for (const QString& a : analiticas)
    for (const QString& c : Hierarquia(a, digitos))
      for (int modo = 0; modo <= 4; ++modo) {
        const int sinal = SinalConta(grupos, c);
        double saldo = 0;
        if (auto it = esperado.find({c, "00", "1"}); it != esperado.end()) saldo = it->second.first;
        for (int mes = 1; mes <= 12; ++mes) {
          const QString mm = QString("%1").arg(mes, 2, 10, QChar('0'));
          double d = 0, cr = 0;
          for (const char* tipo : {"1", "2", "3"}) {
            const QString tp = tipo;
            const bool conta = tp == "1" || modo == 2 || (modo == 1 && tp == "2") ||
                               (modo == 3 && tp != "3") || (modo == 4 && tp != "2");
            if (!conta) continue;
            if (auto it = esperado.find({c, mm, tp}); it != esperado.end()) {
              d += it->second.first;
              cr += it->second.second;
            }
          }
          const TSaldoMes s = Saldo(c, mes, modo);
          // mode 1 leaves out the asked month's own monthly closing
          if (modo == 1) {
            if (auto it = esperado.find({c, mm, "2"}); it != esperado.end()) {
              d -= it->second.first;
              cr -= it->second.second;
            }
          }
          ASSERT_NEAR(s.SaldoAnterior, saldo, 1e-6) << c.toStdString() << " " << mes << " " << modo;
          ASSERT_NEAR(s.MovDebito, d, 1e-6);
          ASSERT_NEAR(s.MovCredito, cr, 1e-6);
          saldo += sinal * (d - cr);
          ASSERT_NEAR(s.SaldoAtual, saldo, 1e-6);
          if (modo == 1) {  // later months count this month's closing
            if (auto it = esperado.find({c, mm, "2"}); it != esperado.end())
              saldo += sinal * (it->second.first - it->second.second);
          }
        }
      }
}

// ---- the deletion of a row at zero and other stations ----

TEST_F(Saldos, ReversalDeletesARowAtZeroOnlyWhileHoldingItsLock) {
  AtualizaSaldoConta("DEBITO", "1101010001", "03", "1", 100, t, true, false, digitos);
  dbe::TTable outra;  // another station: its own handle on the file
  AbreSaldos(outra, dir.path());
  outra.SetWaitBusyRes(3);
  int tentativas = 0;
  t.BeforeDelete = [&](TDataSet&) {
    ++tentativas;
    ASSERT_TRUE(outra.FindKey({"1101010001", "03", "1"}));
    EXPECT_THROW(outra.Edit(), dbe::EDbeError);  // the row is still held
  };
  ASSERT_TRUE(LocalizaSaldo(t, "1101010001", "03", "1"));
  EXPECT_TRUE(RetiraValorSaldo(t, "DEBITO", 100));
  EXPECT_GE(tentativas, 1);
  t.BeforeDelete = nullptr;
  EXPECT_TRUE(Linhas().empty() || !Linhas().count({"1101010001", "03", "1"}));
  // and once deleted, the other station's edit sees it gone and posts nothing into it
  EXPECT_FALSE(RetiraValorSaldo(outra, "DEBITO", 5));
  EXPECT_FALSE(LocalizaSaldo(outra, "1101010001", "03", "1"));
  // a row left with credit is kept
  AtualizaSaldoConta("DEBITO", "1101010001", "03", "1", 100, t, true, false, digitos);
  AtualizaSaldoConta("CREDITO", "1101010001", "03", "1", 1, t, true, false, digitos);
  EXPECT_TRUE(
      EstornaSaldoContaMes("DEBITO", "1101010001", "03", "1", 100, t, true, false, digitos));
  auto l = Linhas();
  EXPECT_DOUBLE_EQ((l[{"1101010001", "03", "1"}].second), 1);
  EXPECT_DOUBLE_EQ((l[{"1000000000", "03", "1"}].second), 1);
  EXPECT_DOUBLE_EQ((l[{"1000000000", "03", "1"}].first), 100);  // the first 100 taken off row only
  // reversing an account without a row changes nothing, not even its superiors
  EXPECT_FALSE(
      EstornaSaldoContaMes("CREDITO", "1101010002", "03", "1", 1, t, true, false, digitos));
  EXPECT_DOUBLE_EQ((Linhas()[{"1000000000", "03", "1"}].second), 1);
}

int sincronias = 0;
int ContaSincronia(int) {
  ++sincronias;
  return 0;
}

TEST_F(Saldos, AChangeAndItsRollUpReachTheDiskTogether) {
  dbe::SetSyncFunction(ContaSincronia);
  struct Restaura {
    ~Restaura() { dbe::SetSyncFunction(nullptr); }
  } restaura;
  sincronias = 0;
  // Each operation's rows go to the disk together, as one frame of the folder's redo log and
  // its one sync.
  AtualizaSaldoConta("DEBITO", "1101010001", "06", "1", 10, t, true, false, digitos);
  // five rows: the station's record of operations (made, with its folder entry, when the
  // table was) naming the table at its first write, the folder's log made then (a file and its
  // folder entry), then the log's one sync
  EXPECT_EQ(sincronias, 4);
  EstornaSaldoContaMes("DEBITO", "1101010001", "06", "1", 10, t, true, false, digitos);
  EXPECT_EQ(sincronias, 5);  // five deletions
  {
    dbe::TSyncScope lancamento;  // an entry's two sides are one operation
    AtualizaSaldoConta("DEBITO", "1101010001", "06", "1", 10, t, true, false, digitos);
    AtualizaSaldoConta("CREDITO", "2101010001", "06", "1", 10, t, true, false, digitos);
    EXPECT_EQ(sincronias, 5);
  }
  EXPECT_EQ(sincronias, 6);
  EXPECT_EQ(Linhas().size(), 10u);
}

int Estacao(const std::function<void()>& corpo) {
  const pid_t pid = fork();
  if (pid == 0) {
    int codigo = 1;
    try {
      corpo();
      codigo = 0;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "estação %d: %s\n", int(getpid()), e.what());
    } catch (...) {
    }
    _exit(codigo);
  }
  return pid;
}

int Espera(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Another station holds CGSC's index file past the wait: the reversal fails loudly and
// changes nothing, instead of finding no row and reporting nothing to reverse.
TEST_F(Saldos, ReversalWhileAnotherStationHoldsTheIndexIsAnErrorNotANoOp) {
  AtualizaSaldoConta("DEBITO", "1101010001", "06", "1", 10, t, true, false, digitos);
  // a lock of another open file description conflicts as another station's would
  const int fd = ::open(QFile::encodeName(dir.filePath("CGSC.MDX")).constData(), O_RDWR);
  ASSERT_GE(fd, 0);
  struct flock trava {};
  trava.l_type = F_WRLCK;
  trava.l_whence = SEEK_SET;
  trava.l_start = dbe::TMdxFile::kLockOffset;
  trava.l_len = 1;
  ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &trava), 0);
  try {
    EstornaSaldoContaMes("DEBITO", "1101010001", "06", "1", 10, t, true, false, digitos);
    ADD_FAILURE() << "the reversal ended as if there were nothing to reverse";
  } catch (const dbe::EDbeError& e) {
    EXPECT_EQ(e.code(), 10243);
  }
  ::close(fd);
  auto l = Linhas();
  for (const QString c : {"1101010001", "1101010000", "1101000000", "1100000000", "1000000000"})
    EXPECT_DOUBLE_EQ((l[{c, "06", "1"}].first), 10) << c.toStdString();
}

TEST_F(Saldos, TwoStationsPostingAndReversingTheSameAccountLoseNothing) {
  t.Close();
  constexpr int kCiclos = 80;
  // Each station posts and takes back its value over and over, so the account's rows keep
  // reaching zero and being deleted while the other station changes them; station 2 leaves
  // one posting in.
  auto estacao = [&](double valor, bool deixaUm) {
    return [&, valor, deixaUm] {
      dbe::TTable s;
      AbreSaldos(s, dir.path());
      for (int i = 0; i < kCiclos; ++i) {
        AtualizaSaldoConta("DEBITO", "1101010001", "06", "1", valor, s, true, false, digitos);
        EstornaSaldoContaMes("DEBITO", "1101010001", "06", "1", valor, s, true, false, digitos);
      }
      if (deixaUm)
        AtualizaSaldoConta("DEBITO", "1101010001", "06", "1", valor, s, true, false, digitos);
    };
  };
  const pid_t a = Estacao(estacao(10, false)), b = Estacao(estacao(7, true));
  EXPECT_EQ(Espera(a), 0);
  EXPECT_EQ(Espera(b), 0);
  auto l = Linhas();
  for (const QString c : {"1101010001", "1101010000", "1101000000", "1100000000", "1000000000"})
    EXPECT_DOUBLE_EQ((l[{c, "06", "1"}].first), 7) << c.toStdString();
  EXPECT_EQ(l.size(), 5u);
}

}  // namespace

namespace {

// Totals are kept in cents: ten additions of 0.10 make exactly 1.00, and taking them back
// leaves a row of zero, which is deleted.
TEST_F(Saldos, RowTotalsStayInWholeCents) {
  const QString c = "1101010001";
  for (int i = 0; i < 10; ++i) SomaSaldoLinha(t, "DEBITO", c, "03", "1", Centavos(0.1));
  ASSERT_TRUE(LocalizaSaldo(t, c, "03", "1"));
  EXPECT_EQ(t.FieldByName("DEBITO")->AsFloat(), 1.0);
  EXPECT_TRUE(t.FieldByName("CREDITO")->IsNull());  // a posted row sets only its side
  for (int i = 0; i < 9; ++i) EXPECT_TRUE(RetiraSaldoLinha(t, "DEBITO", c, "03", "1", 10));
  EXPECT_TRUE(LocalizaSaldo(t, c, "03", "1"));
  EXPECT_TRUE(RetiraSaldoLinha(t, "DEBITO", c, "03", "1", 10));
  EXPECT_FALSE(LocalizaSaldo(t, c, "03", "1"));
  EXPECT_FALSE(RetiraSaldoLinha(t, "DEBITO", c, "03", "1", 10));
}

// Two stations that both find no row insert one each at the same moment; the later one hands
// its total to the first, so each key ends with one row holding both postings.
TEST_F(Saldos, TwoStationsInsertingTheSameNewRowsLeaveOneRowAKey) {
  t.Close();
  constexpr int kContas = 300;
  int largada[2];
  ASSERT_EQ(pipe(largada), 0);
  auto estacao = [&] {
    dbe::TTable s;
    AbreSaldos(s, dir.path());
    ::close(largada[1]);
    char c;
    (void)!::read(largada[0], &c, 1);  // both start together, at the end of the pipe
    for (int i = 0; i < kContas; ++i)
      SomaSaldoLinha(s, "DEBITO", QString("11010%1").arg(i, 5, 10, QChar('0')), "07", "1", 100);
  };
  const pid_t a = Estacao(estacao), b = Estacao(estacao);
  ::close(largada[0]);
  ::usleep(200000);
  ::close(largada[1]);
  EXPECT_EQ(Espera(a), 0);
  EXPECT_EQ(Espera(b), 0);
  dbe::TTable u;
  AbreSaldos(u, dir.path());
  std::map<QString, std::pair<int, qint64>> linhas;  // rows and cents of each account
  for (u.First(); !u.Eof(); u.Next()) {
    if (u.IsDeleted()) continue;
    auto& l = linhas[u.FieldByName("CONTAS")->AsString().trimmed()];
    ++l.first;
    l.second += Centavos(u.FieldByName("DEBITO")->AsFloat());
  }
  ASSERT_EQ(linhas.size(), size_t(kContas));
  for (const auto& [conta, l] : linhas) {
    EXPECT_EQ(l.first, 1) << conta.toStdString();
    EXPECT_EQ(l.second, 200) << conta.toStdString();
  }
}

TEST_F(Saldos, AnAccountAndItsSuperiorsUpToLevelOne) {
  EXPECT_EQ(ContaESuperiores("1101010001", true, false, digitos),
            QStringList({"1101010001", "1101010000", "1101000000", "1100000000", "1000000000"}));
  EXPECT_EQ(ContaESuperiores("1000000000", true, false, digitos), QStringList({"1000000000"}));
}

}  // namespace

namespace {

// LocalizaSaldo writes its key as text into the fields; it must find what FindKey with the
// same values finds, the same record, for short, full, too long, blank-padded and accented
// codes, and miss where FindKey misses (a code that only starts like a row's).
TEST_F(Saldos, RowSearchFindsWhatFindKeyFinds) {
  const QString contas[] = {
      "1", "11", "1101010001", "1234567890123456789", QString::fromUtf8("11É1ção"), "A-b/%", " 2"};
  for (const QString& c : contas)
    for (const char* mes : {"00", "03", "12"}) Linha(c, mes, "1", 1);
  Linha("1101010001", "03", "2", 2);
  struct TCaso {
    QString conta, mes, tipo;
    bool existe;
  };
  const TCaso casos[] = {
      {"1", "00", "1", true},
      {"11", "03", "1", true},
      {"1101010001", "03", "1", true},
      {"1101010001", "03", "2", true},
      {"1101010001 ", "12", "1", true},  // trailing blank: the field pads with blanks anyway
      {"1234567890123456789", "03", "1", true},
      {"12345678901234567890", "03", "1", true},  // longer than the field: cut as the field cuts
      {QString::fromUtf8("11É1ção"), "12", "1", true},
      {"A-b/%", "00", "1", true},
      {" 2", "03", "1", true},
      {"2", "03", "1", false},          // leading blank is part of the code
      {"110101000", "03", "1", false},  // only a start of a row's code
      {"1101010001", "3", "1", false},  // a month of one digit is another key
      {"1101010001", "03", "3", false},
      {"", "03", "1", false},
      {QString::fromUtf8("11E1cao"), "12", "1", false},
  };
  for (const TCaso& c : casos) {
    SCOPED_TRACE((c.conta + "|" + c.mes + "|" + c.tipo).toStdString());
    t.First();
    const bool achouChave = t.FindKey({c.conta, c.mes, c.tipo});
    const int registroChave = achouChave ? t.RecNo() : 0;
    t.First();
    const bool achou = LocalizaSaldo(t, c.conta, c.mes, c.tipo);
    EXPECT_EQ(achouChave, c.existe);
    EXPECT_EQ(achou, achouChave);
    if (achou) {
      EXPECT_EQ(t.RecNo(), registroChave);
    }
  }
}

}  // namespace
