// Posting, changing and deleting journal entries with everything they carry: document totals,
// balances of the account and its superiors, movement and cost-centre split, each time checked
// against a recomputation from the entries; failures at every step taken back whole.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDirIterator>
#include <QFile>
#include <csignal>
#include <set>

#include "core/empresaativa.h"
#include "core/layoutini.h"
#include "core/situacaomes.h"
#include "journal/lancamentos_con.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/folderhold.h"
#include "tests/journal/livro_teste.h"

using namespace livro;

namespace {

// Everything a posting may touch in the month, as on disk.
struct TEstado {
  QStringList lancamentos;
  TDerivados derivados;
  TRateioMes rateio;
  bool operator==(const TEstado&) const = default;
};

TEstado Estado(int mes = 3) {
  TEstado e;
  e.lancamentos = ChavesLancamentos(mes);
  e.derivados = LeDerivados(mes);
  e.rateio = LeRateio(mes);
  return e;
}

class Postagem : public TLivroTeste {
 protected:
  bool LivroCopiado() const override { return true; }
  void TearDown() override { PostagemAntesDoPasso = nullptr; }

  std::pair<qint64, qint64> Saldo(const QString& conta, const QString& tipo = "1") {
    const auto s = LeDerivados(3).saldos;
    const auto it = s.find({conta, tipo});
    return it == s.end() ? std::pair<qint64, qint64>{} : it->second;
  }
  // A few entries of two documents over accounts of every level.
  void Lote(TMesLancamentos& mes) {
    GravaLancamento(mes, Novo("00010", "00001", kCaixa, kVendas, 100.00));
    GravaLancamento(mes, Novo("00010", "00002", kClientes, kVendas, 250.10));
    GravaLancamento(mes, Novo("00011", "00003", kAluguel, kBanco, 80.33));
    GravaLancamento(mes, Novo("00011", "00004", kImobilizado, kFornecedores, 1000.00));
    GravaLancamento(mes, Novo("00012", "00005", kResultado, kFundoFixo, 0.01));
  }
};

// The year's shares table counts under its name in any ASCII case, and only under its name.
TEST_F(Postagem, TheSharesTableIsFoundUnderItsNameInAnyCase) {
  auto mes = AbreMes();
  ASSERT_FALSE(mes->TemRateio());
  const struct {
    const char* nome;
    bool tem;
  } casos[] = {{"CGRC.DBF", true}, {"cgrc.dbf", true}, {"Cgrc.Dbf", true},
               {"CGRC.DBF.bak", false}, {"XCGRC.DBF", false}, {"CGRC.DB", false}};
  for (const auto& c : casos) {
    const QString arquivo = mes->PastaAno() + QString::fromLatin1(c.nome);
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << c.nome;
    f.close();
    EXPECT_EQ(mes->TemRateio(), c.tem) << c.nome;
    ASSERT_TRUE(QFile::remove(arquivo)) << c.nome;
    EXPECT_FALSE(mes->TemRateio()) << c.nome;  // gone: the folder changed with it
  }
}

TEST_F(Postagem, NewEntriesPostTotalsBalancesOfEveryLevelAndMovement) {
  auto mes = AbreMes();
  Lote(*mes);
  ExpectDerivadosRecalculados(*mes);
  // account and its four superiors, and the contra side
  for (const QString& c : QStringList{kCaixa, "1101010000", "1101000000"})
    EXPECT_EQ(Saldo(c).first, 10000) << c.toStdString();
  EXPECT_EQ(Saldo("1100000000").first, 10000 + 25010);
  EXPECT_EQ(Saldo("1000000000").first, 10000 + 25010 + 100000);
  EXPECT_EQ(Saldo("1000000000").second, 8033 + 1);
  EXPECT_EQ(Saldo(kVendas).second, 35010);
  const auto totais = LeDerivados(3).totais;
  EXPECT_EQ(totais.at("00010"), std::make_tuple(qint64(35010), qint64(35010), qint64(35010)));
  TZrTable docs;
  ASSERT_TRUE(AbreDocumentosMes(docs, kEmpresa, kAno, 3));
  ASSERT_TRUE(docs.LocalizaChave({"00010"}));
  EXPECT_EQ(T(docs, CGLS::PARTIDA), "S");
  const auto mov = LeDerivados(3).movimento;
  EXPECT_EQ(std::get<1>(mov.at({"00003", "1"})), kAluguel);
  EXPECT_EQ(std::get<2>(mov.at({"00003", "1"})), kBanco);
  EXPECT_EQ(std::get<1>(mov.at({"00003", "2"})), kBanco);
}

// A change of month keeps the year's tables open and opens the new month's files: posts land
// in the month chosen, each month's totals, balances and movement as its entries make them;
// another year is not a change of month.
TEST_F(Postagem, AChangeOfMonthPostsToTheNewMonthsFiles) {
  auto mes = AbreMes();
  GravaLancamento(*mes, Novo("00010", "00001", kCaixa, kVendas, 100.00));
  TZrTable* saldos = &mes->Saldos();
  mes->MudaMes(Contexto(4));
  EXPECT_EQ(mes->Contexto().NumeroMes(), 4);
  // the entries' three handles, the later two opened on the first one's files
  for (TZrTable* t : {&mes->Lancamentos(), &mes->LancamentosPorNumero(), &mes->LancamentosAux()}) {
    EXPECT_EQ(t->TableName(), mes->Lancamentos().TableName());
    EXPECT_TRUE(t->TableName().contains("04")) << t->TableName().toStdString();
  }
  EXPECT_EQ(mes->LancamentosAux().IndexName(), CGLA::TagDoc);
  EXPECT_EQ(&mes->Saldos(), saldos);
  EXPECT_TRUE(mes->Saldos().Active());
  TGravacaoLancamento abril = Novo("00010", "00001", kBanco, kVendas, 30.00);
  abril.Lancamento.DATA = QDate(2025, 4, 2);
  GravaLancamento(*mes, abril);
  ExpectDerivadosRecalculados(*mes);
  EXPECT_EQ(ChavesLancamentos(3).size(), 1);
  EXPECT_EQ(ChavesLancamentos(4).size(), 1);
  mes->MudaMes(Contexto(3));
  ExpectDerivadosRecalculados(*mes);
  EXPECT_EQ(mes->Lancamentos().RecordCount(), 1);
  TContextoMes outroAno = Contexto(3);
  outroAno.Ano = "2024";
  EXPECT_THROW(mes->MudaMes(outroAno), std::logic_error);
}

TEST_F(Postagem, OneSidedEntriesOfAMultipleDocument) {
  auto mes = AbreMes();
  auto g = Novo("00020", "00001", {}, kVendas, 70.00);
  g.PartidaDobrada = true;
  GravaLancamento(*mes, g);
  GravaLancamento(*mes, Novo("00020", "00002", kCaixa, {}, 70.00));
  ExpectDerivadosRecalculados(*mes);
  EXPECT_EQ(LeDerivados(3).totais.at("00020"), std::make_tuple(qint64(14000), qint64(7000), qint64(7000)));
  EXPECT_EQ(std::get<1>(LeDerivados(3).movimento.at({"00001", "1"})), "");
}

TEST_F(Postagem, EditingAccountsAndValuesMovesBalancesByDifferenceAndDeletesEmptiedRows) {
  auto mes = AbreMes();
  Lote(*mes);
  struct Caso {
    const char* lanc;
    QString deb, cred;
    double valor;
  } casos[] = {
      {"00001", kFundoFixo, kVendas, 120.00},     // debit replaced, value up
      {"00002", kClientes, kFornecedores, 250.10},  // credit replaced
      {"00003", kAluguel, kBanco, 80.00},         // value down only
      {"00004", kResultado, kClientes, 999.99},   // both replaced
      {"00005", kFundoFixo, kResultado, 0.01},    // sides swapped
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.lanc);
    const TLancamento antes = Lancamento(c.lanc);
    TLancamento novo = antes;
    novo.DEB = c.deb;
    novo.CRED = c.cred;
    novo.VALOR = c.valor;
    EXPECT_EQ(GravaLancamento(*mes, Alterado(antes, novo)).Lanc, c.lanc);
    ExpectDerivadosRecalculados(*mes);
  }
  // the caixa lost its only entry: its rows up to the first synthetic one that still has
  // movement are gone
  EXPECT_EQ(LeDerivados(3).saldos.count({kCaixa, "1"}), 0u);
  EXPECT_EQ(LeDerivados(3).saldos.count({kImobilizado, "1"}), 0u);
  EXPECT_EQ(LeLancamentos(3).size(), 5u);
}

TEST_F(Postagem, DeletingEveryEntryInTurnReversesAllAndDropsEmptyDocuments) {
  auto mes = AbreMes();
  Lote(*mes);
  for (const char* lanc : {"00003", "00001", "00005", "00004", "00002"}) {
    SCOPED_TRACE(lanc);
    ExcluiLancamento(*mes, lanc);
    EXPECT_TRUE(Lancamento(lanc).LANC.isEmpty());
    ExpectDerivadosRecalculados(*mes);
  }
  EXPECT_TRUE(LeDerivados(3).saldos.empty());
  EXPECT_TRUE(LeDerivados(3).movimento.empty());
  TZrTable docs;
  ASSERT_TRUE(AbreDocumentosMes(docs, kEmpresa, kAno, 3));
  int linhas = 0;  // rows deleted, not left at zero
  for (docs.First(); !docs.Eof(); docs.Next()) ++linhas;
  EXPECT_EQ(linhas, 0);
}

// An entry whose accounts never got their balance rows (written with deferred updating)
// takes nothing off their superiors when it is deleted: those hold other entries only.
TEST_F(Postagem, DeletingAnUnpostedEntryLeavesTheSuperiorsOfItsMissingRowsAlone) {
  GravaLayoutTexto("LANCAMENTOS", "Atualizacao", "0");
  auto imediato = AbreMes();
  GravaLancamento(*imediato, Novo("00010", "00001", kFundoFixo, kVendas, 50));
  imediato.reset();
  const TDerivados antes = LeDerivados(3);
  ASSERT_EQ(Saldo("1101000000").first, 5000);

  GravaLayoutTexto("LANCAMENTOS", "Atualizacao", "1");
  auto mes = AbreMes();
  GravaLancamento(*mes, Novo("00011", "00002", kCaixa, kBanco, 100));
  ASSERT_EQ(LeDerivados(3).saldos, antes.saldos);
  ExcluiLancamento(*mes, "00002");
  EXPECT_EQ(LeDerivados(3).saldos, antes.saldos);
  EXPECT_EQ(Saldo("1101000000").first, 5000);
  EXPECT_EQ(Saldo("1000000000").first, 5000);
}

TEST_F(Postagem, ClosingDocumentsPostToTheirKinds) {
  auto mes = AbreMes();
  const std::pair<const char*, const char*> casos[] = {
      {"99997", "1"}, {"99998", "2"}, {"99999", "3"}};
  int n = 1;
  for (const auto& [doc, tipo] : casos) {
    GravaLancamento(*mes, Novo(doc, QString("%1").arg(n++, 5, 10, QChar('0')), kCaixa, kVendas, 10));
    EXPECT_EQ(Saldo(kCaixa, tipo).first, 1000) << doc;
    EXPECT_EQ(Saldo("1000000000", tipo).first, 1000) << doc;
  }
  ExpectDerivadosRecalculados(*mes);
  // changing a closing entry's document moves it to the other kind's rows
  const TLancamento antes = Lancamento("00002");
  TLancamento novo = antes;
  novo.DOC = "99999";
  GravaLancamento(*mes, Alterado(antes, novo));
  ExpectDerivadosRecalculados(*mes);
  EXPECT_EQ(Saldo(kCaixa, "2").first, 0);
  EXPECT_EQ(Saldo(kCaixa, "3").first, 2000);
}

TEST_F(Postagem, DeferredModeWritesOnlyTheEntryAndTheReplacedAccountsReversal) {
  GravaLayoutTexto("LANCAMENTOS", "Atualizacao", "0");
  EXPECT_TRUE(Contexto().AtualizaDerivados);
  auto imediato = AbreMes();
  GravaLancamento(*imediato, Novo("00010", "00001", kCaixa, kVendas, 100));
  imediato.reset();

  // Only "0" (or nothing) updates at once, as assets, import and the settings page read it.
  GravaLayoutTexto("LANCAMENTOS", "Atualizacao", "01");
  EXPECT_FALSE(Contexto().AtualizaDerivados);
  GravaLayoutTexto("LANCAMENTOS", "Atualizacao", "1");
  auto mes = AbreMes();
  ASSERT_FALSE(mes->Contexto().AtualizaDerivados);
  const TDerivados antes = LeDerivados(3);
  GravaLancamento(*mes, Novo("00010", "00002", kBanco, kVendas, 50));
  EXPECT_EQ(LeDerivados(3), antes);
  EXPECT_EQ(LeLancamentos(3).size(), 2u);
  // the replaced debit account loses its balance at once; nothing else moves
  const TLancamento velho = Lancamento("00001");
  TLancamento novo = velho;
  novo.DEB = kFundoFixo;
  novo.VALOR = 300;
  GravaLancamento(*mes, Alterado(velho, novo));
  TDerivados esperado = antes;
  for (const QString& c : QStringList{kCaixa, "1101010000", "1101000000", "1100000000", "1000000000"})
    esperado.saldos.erase({c, "1"});
  EXPECT_EQ(LeDerivados(3).saldos, esperado.saldos);
  EXPECT_EQ(LeDerivados(3).totais, antes.totais);
  EXPECT_EQ(LeDerivados(3).movimento, antes.movimento);
}

TEST_F(Postagem, HistoryTextComesFromTheBooksCompanyNotTheActiveOne) {
  d.Empresa("0002", "OUTRA", kAno, {}, {}, {}, "0");
  EmpresaAtual = "0002";
  auto mes = AbreMes();
  GravaLancamento(*mes, Novo("00010", "00001", kCaixa, kVendas, 10, 5, "00001", "NF 123"));
  GravaLancamento(*mes, Novo("00010", "00002", kCaixa, kVendas, 10, 5, "00077", "SEM HISTORICO"));
  GravaLancamento(*mes, Novo("00010", "00003", kCaixa, kVendas, 10, 5, "00002", ""));
  const auto mov = LeDerivados(3).movimento;
  EXPECT_EQ(std::get<5>(mov.at({"00001", "1"})), "PAGTO CONFORME NF NF 123");
  EXPECT_EQ(std::get<5>(mov.at({"00002", "2"})), "SEM HISTORICO");
  EXPECT_EQ(std::get<5>(mov.at({"00003", "1"})), "RECEBIMENTO DE");
  EmpresaAtual.clear();
}

TEST_F(Postagem, WhatWouldCorruptTheBooksIsRefusedBeforeAnythingIsWritten) {
  auto mes = AbreMes();
  GravaLancamento(*mes, Novo("00010", "00001", kCaixa, kVendas, 10));
  const TEstado antes = Estado();
  const TGravacaoLancamento casos[] = {
      Novo("00010", "00002", kCaixa, kVendas, 0),
      Novo("00010", "00002", kCaixa, kVendas, -5),
      Novo("00010", "00002", kCaixa, kVendas, 0.004),  // rounds to no cent
      Novo("00010", "00002", {}, {}, 10),
      Novo("00000", "00002", kCaixa, kVendas, 10),
  };
  for (const auto& g : casos) EXPECT_THROW(GravaLancamento(*mes, g), EPostagem);
  auto foraDoMes = Novo("00010", "00002", kCaixa, kVendas, 10);
  for (const QDate d : {QDate(2025, 4, 1), QDate(2025, 2, 28), QDate(2024, 3, 10), QDate()}) {
    foraDoMes.Lancamento.DATA = d;
    EXPECT_THROW(GravaLancamento(*mes, foraDoMes), EPostagem);
  }
  EXPECT_EQ(Estado(), antes);
}

// Amounts the files cannot hold: the entry's own field, or a balance that the entry would carry
// past what its field holds. The user reads why in Portuguese, and nothing stays written.
TEST_F(Postagem, AnAmountTheFilesCannotHoldIsRefusedInPortuguese) {
  auto mes = AbreMes();
  GravaLancamento(*mes, Novo("00010", "00001", kCaixa, kVendas, 999999999999.99));
  const TEstado antes = Estado();
  for (const double valor : {1e13, 999999999999.99}) {
    SCOPED_TRACE(valor);
    try {
      GravaLancamento(*mes, Novo("00010", "00002", kCaixa, kVendas, valor));
      ADD_FAILURE() << "written";
    } catch (const EPostagem& e) {
      EXPECT_TRUE(e.Mensagem().contains("999.999.999.999,99")) << e.Mensagem().toStdString();
      EXPECT_FALSE(e.Mensagem().contains("fit")) << e.Mensagem().toStdString();
      EXPECT_FALSE(e.MesMarcado());
    }
    EXPECT_EQ(Estado(), antes);
  }
  auto somaGrande = Novo("00010", "00002", kCaixa, kVendas, 1);
  somaGrande.SomaInformada = 1e13;  // the document total typed
  try {
    GravaLancamento(*mes, somaGrande);
    ADD_FAILURE() << "written";
  } catch (const EPostagem& e) {
    EXPECT_TRUE(e.Mensagem().startsWith("Soma do documento inválida")) << e.Mensagem().toStdString();
  }
  EXPECT_EQ(Estado(), antes);
}

// A disk that fills at any point of a post: the entry is written whole or the user is told
// nothing changed, and then nothing did. Each size of the month's files is tried as the
// limit: one below an index file's size refuses the index's pages in place part-way, after
// others were written, which are then put back with the record (DbeTableFullDisk).
TEST_F(Postagem, ADiskThatFillsAnywhereLeavesThePostWholeOrUndone) {
  auto mes = AbreMes();
  Lote(*mes);
  ::signal(SIGXFSZ, SIG_IGN);
  std::set<qint64> tamanhos;
  for (QDirIterator it(DiretorioDados, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
    tamanhos.insert(it.nextFileInfo().size());
  rlimit livre{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &livre), 0);
  for (const qint64 limite : tamanhos) {
    SCOPED_TRACE(limite);
    const TEstado antes = Estado();
    const rlimit cheio{rlim_t(limite), livre.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &cheio), 0);
    bool falhou = false;
    try {
      GravaLancamento(*mes, Novo("00013", "00000", kFundoFixo, kAluguel, 7.77));
    } catch (const EPostagem& e) {
      falhou = true;
      EXPECT_FALSE(e.MesMarcado()) << e.Mensagem().toStdString();
    }
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &livre), 0);
    mes.reset();  // what this station holds goes with the month's window
    if (falhou) {
      EXPECT_EQ(Estado(), antes);
    }
    mes = AbreMes();
    if (!falhou) {
      ExpectDerivadosRecalculados(*mes);
      ExcluiLancamento(*mes, LeLancamentos(3).back().LANC);
    }
  }
}

TEST_F(Postagem, ANewEntryWhoseNumberWasTakenGetsTheNextFreeOne) {
  auto mes = AbreMes();
  GravaLancamento(*mes, Novo("00010", "00001", kCaixa, kVendas, 10));
  GravaLancamento(*mes, Novo("00010", "00002", kBanco, kVendas, 20));
  EXPECT_EQ(ProximoNumeroLancamento(*mes), "00003");
  const TEstado antes = Estado();
  const auto r = GravaLancamento(*mes, Novo("00011", "00001", kAluguel, kFornecedores, 30));
  EXPECT_EQ(r.Lanc, "00003");
  EXPECT_EQ(ChaveLancamento(Lancamento("00001")), antes.lancamentos[0]);  // untouched
  ExpectDerivadosRecalculados(*mes);
}

TEST_F(Postagem, SavingWithAnExistingEntryAsAnteriorEditsItAndLeavesNoStaleRows) {
  auto mes = AbreMes();
  GravaLancamento(*mes, Novo("00010", "00001", kCaixa, kVendas, 10));
  // the user typed number 00001 in a new entry: the form loads it and saves it as a change
  const TLancamento existente = Lancamento("00001");
  TLancamento novo = existente;
  novo.DEB = kAluguel;
  novo.CRED = kBanco;
  novo.VALOR = 15;
  EXPECT_EQ(GravaLancamento(*mes, Alterado(existente, novo)).Lanc, "00001");
  EXPECT_EQ(LeLancamentos(3).size(), 1u);
  ExpectDerivadosRecalculados(*mes);
  EXPECT_EQ(LeDerivados(3).movimento.size(), 2u);
}

TEST_F(Postagem, ProximoNumeroIsOneForAnEmptyMonthAndStopsAtTheLastNumber) {
  auto mes = AbreMes();
  EXPECT_EQ(ProximoNumeroLancamento(*mes), "00001");
  GravaLancamento(*mes, Novo("00010", "00041", kCaixa, kVendas, 10));
  EXPECT_EQ(ProximoNumeroLancamento(*mes), "00042");
  GravaLancamento(*mes, Novo("00010", "99999", kCaixa, kVendas, 10));
  EXPECT_THROW(ProximoNumeroLancamento(*mes), EPostagem);
  // a taken proposal still finds the free number after it
  EXPECT_EQ(GravaLancamento(*mes, Novo("00010", "00041", kCaixa, kVendas, 1)).Lanc, "00042");
}

// The lock is set by another station (or another window) while this month is open: the
// posting reads it when it writes, not from when the month was opened.
TEST_F(Postagem, AMonthLockedAfterItWasOpenedRefusesEveryChangeOfItsEntries) {
  auto mes = AbreMes();
  GravaLancamento(*mes, Novo("00010", "00001", kCaixa, kVendas, 10));
  DefineSituacaoMes(kEmpresa, kAno, "03", true);
  const TEstado antes = Estado();
  TLancamento alterado = Lancamento("00001");
  alterado.VALOR = 20;
  const std::function<void()> passos[] = {
      [&] { GravaLancamento(*mes, Novo("00010", "00002", kBanco, kVendas, 5)); },
      [&] { GravaLancamento(*mes, Alterado(Lancamento("00001"), alterado)); },
      [&] { ExcluiLancamento(*mes, "00001"); },
  };
  for (const auto& passo : passos) {
    try {
      passo();
      ADD_FAILURE() << "a locked month was written";
    } catch (const EPostagem& e) {
      EXPECT_TRUE(e.Mensagem().contains("bloqueados")) << e.Mensagem().toStdString();
    }
    EXPECT_EQ(Estado(), antes);
  }
  // another month is not locked by it, and unlocking lets the change through
  auto abril = AbreMes(4);
  auto g = Novo("00010", "00001", kCaixa, kVendas, 10);
  g.Lancamento.DATA = QDate(2025, 4, 10);
  EXPECT_NO_THROW(GravaLancamento(*abril, g));
  DefineSituacaoMes(kEmpresa, kAno, "03", false);
  EXPECT_NO_THROW(ExcluiLancamento(*mes, "00001"));
}

TEST_F(Postagem, DeletionOfAnEntryAnotherStationHoldsIsRefusedAndChangesNothing) {
  auto mes = AbreMes();
  Lote(*mes);
  const TEstado antes = Estado();
  TZrTable outra;  // another station's cursor, holding the entry in edit
  ASSERT_TRUE(AbreLancamentosMes(outra, kEmpresa, kAno, 3));
  outra.SetIndexName(CGLA::TagLanc);
  ASSERT_TRUE(outra.FindKey({"00002"}));
  outra.Edit();
  try {
    ExcluiLancamento(*mes, "00002");
    ADD_FAILURE() << "deleted under another station's edit";
  } catch (const EPostagem& e) {
    EXPECT_TRUE(e.Mensagem().contains("outra estação")) << e.what();
    EXPECT_FALSE(e.MesMarcado());
  }
  outra.Cancel();
  EXPECT_EQ(Estado(), antes);
  ExcluiLancamento(*mes, "00002");
  ExpectDerivadosRecalculados(*mes);
}

// ---- failures ----

struct TFalhaPasso : std::runtime_error {
  using std::runtime_error::runtime_error;
};

TEST_F(Postagem, AFailureAtAnyStepLeavesEveryTableAsItWas) {
  Rateio(kAluguel, {{"0001", 60}, {"0002", 40}});
  auto mes = AbreMes();
  Lote(*mes);
  struct Operacao {
    const char* nome;
    std::vector<int> passos;
    std::function<void()> faz;
  };
  const std::vector<Operacao> ops = {
      {"new", {1, 2, 3, 4, 5, 6},
       [&] { GravaLancamento(*mes, Novo("00013", "00009", kAluguel, kCaixa, 44.44)); }},
      {"edit", {1, 2, 3, 4, 5, 6},
       [&] {
         const TLancamento a = Lancamento("00003");
         TLancamento n = a;
         n.DEB = kFundoFixo;
         n.VALOR = 91.5;
         GravaLancamento(*mes, Alterado(a, n));
       }},
      {"delete", {11, 12, 13, 14, 15, 16}, [&] { ExcluiLancamento(*mes, "00005"); }},
  };
  for (const Operacao& op : ops)
    for (int passo : op.passos) {
      SCOPED_TRACE(std::string(op.nome) + " step " + std::to_string(passo));
      const TEstado antes = Estado();
      PostagemAntesDoPasso = [passo](int p) {
        if (p == passo) throw TFalhaPasso("falha injetada");
      };
      try {
        op.faz();
        ADD_FAILURE() << "no failure reported";
      } catch (const EPostagem& e) {
        EXPECT_FALSE(e.MesMarcado());
        EXPECT_TRUE(e.Mensagem().contains("falha injetada"));
      }
      PostagemAntesDoPasso = nullptr;
      EXPECT_EQ(Estado(), antes);
    }
  EXPECT_FALSE(MesPrecisaReprocessar(kEmpresa, kAno, 3));
  // and with no failure each operation still goes through
  for (const Operacao& op : ops) op.faz();
  ExpectDerivadosRecalculados(*mes);
}

// What another station's hold of a row, an index or the folder costs the post is said in
// Portuguese, with nothing of it kept.
TEST_F(Postagem, AStepRefusedByAnotherStationIsToldInPortugueseAndTakenBack) {
  auto mes = AbreMes();
  GravaLancamento(*mes, Novo("00010", "00001", kCaixa, kVendas, 10));
  struct Caso {
    std::function<void()> lanca;
    const char* dito;
  };
  const std::vector<Caso> casos = {
      {[] { throw dbe::EDbeError(dbe::TDbeErrorKind::RecordLocked, "record 3"); },
       "Um registro deste lançamento está em uso em outra estação."},
      {[] { throw dbe::EDbeError(dbe::TDbeErrorKind::TableBusy, "/dados/CGLA03.MDX"); },
       "As tabelas deste mês estão em uso em outra estação."},
      {[] { throw dbe::EFolderHeld({QStringLiteral("/dados/0001/2025")}, {}); },
       "está em uso em outra estação."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.dito);
    const TEstado antes = Estado();
    PostagemAntesDoPasso = [&](int p) {
      if (p == 4) c.lanca();
    };
    try {
      GravaLancamento(*mes, Novo("00011", "00002", kBanco, kVendas, 20));
      ADD_FAILURE() << "no failure reported";
    } catch (const EPostagem& e) {
      const QString m = e.Mensagem();
      EXPECT_TRUE(m.contains(QString::fromUtf8(c.dito))) << m.toStdString();
      EXPECT_TRUE(m.endsWith("novamente.\rNada foi alterado.")) << m.toStdString();
      EXPECT_FALSE(m.contains("busy") || m.contains("CGLA03")) << m.toStdString();
    }
    PostagemAntesDoPasso = nullptr;
    EXPECT_EQ(Estado(), antes);
  }
}

TEST_F(Postagem, WhenTheUndoFailsTooTheMonthIsMarkedForReprocessing) {
  auto mes = AbreMes();
  GravaLancamento(*mes, Novo("00010", "00001", kCaixa, kVendas, 10));
  PostagemAntesDoPasso = [](int p) {
    if (p == 5 || p == -4) throw TFalhaPasso("disco cheio");
  };
  try {
    GravaLancamento(*mes, Novo("00010", "00002", kBanco, kVendas, 20));
    ADD_FAILURE() << "no failure reported";
  } catch (const EPostagem& e) {
    EXPECT_TRUE(e.MesMarcado());
    EXPECT_TRUE(e.Mensagem().contains(AvisoMesReprocessar(3)));
  }
  EXPECT_TRUE(MesPrecisaReprocessar(kEmpresa, kAno, 3));
}

// ---- cost-centre split ----

class Rateios : public Postagem {
 protected:
  void SetUp() override {
    Postagem::SetUp();
    if (IsSkipped()) return;
    Rateio(kAluguel, {{"0001", 60}, {"0002", 40}});
    Rateio(kFundoFixo, {{"0001", 33.33}, {"0002", 33.33}, {"0003", 33.34}});
  }
  TRateioMes DoLancamento(const QString& lanc) {
    TRateioMes r;
    for (const auto& [k, v] : LeRateio(3))
      if (std::get<0>(k) == lanc) r[k] = v;
    return r;
  }
  void EditaValorRateio(const QString& lanc, const QString& conta, const QString& centro,
                        double valor) {
    TZrTable t;
    ASSERT_TRUE(AbreCentroCustoMes(t, kEmpresa, kAno, 3));
    ASSERT_TRUE(t.LocalizaChave({lanc, conta, centro}));
    t.Edit();
    t.FieldByName(CGLC::VALDEB)->SetAsFloat(valor);
    t.Post();
  }
};

TEST_F(Rateios, SplitInBothModes) {
  for (const bool automatico : {false, true}) {
    SCOPED_TRACE(automatico ? "automatic" : "manual");
    DefineRacc(automatico ? "S" : "N");
    const QString lanc = automatico ? "00002" : "00001";
    auto mes = AbreMes();
    const auto r = GravaLancamento(*mes, Novo("00010", lanc, kAluguel, kBanco, 1000));
    EXPECT_EQ(r.RateioManualDebito, !automatico);
    EXPECT_FALSE(r.RateioManualCredito);
    TRateioMes esperado{{{lanc, kAluguel, "0001"}, {60000, 0}}, {{lanc, kAluguel, "0002"}, {40000, 0}}};
    EXPECT_EQ(DoLancamento(lanc), esperado);

    // the user's value in the manual split; the value changed to 2000
    EditaValorRateio(lanc, kAluguel, "0001", 550);
    const TLancamento a = Lancamento(lanc);
    TLancamento n = a;
    n.VALOR = 2000;
    GravaLancamento(*mes, Alterado(a, n));
    esperado = automatico ? TRateioMes{{{lanc, kAluguel, "0001"}, {120000, 0}},
                                       {{lanc, kAluguel, "0002"}, {80000, 0}}}
                          : TRateioMes{{{lanc, kAluguel, "0001"}, {55000, 0}},
                                       {{lanc, kAluguel, "0002"}, {40000, 0}}};
    EXPECT_EQ(DoLancamento(lanc), esperado);

    // the debit account replaced: its rows go in both modes, the new account's come
    const TLancamento a2 = Lancamento(lanc);
    TLancamento n2 = a2;
    n2.DEB = kFundoFixo;
    n2.VALOR = 100;
    GravaLancamento(*mes, Alterado(a2, n2));
    esperado = {{{lanc, kFundoFixo, "0001"}, {3333, 0}},
                {{lanc, kFundoFixo, "0002"}, {3333, 0}},
                {{lanc, kFundoFixo, "0003"}, {3334, 0}}};
    EXPECT_EQ(DoLancamento(lanc), esperado);
    ExpectDerivadosRecalculados(*mes);
  }
  // deleting an entry takes its split with it
  auto mes = AbreMes();
  ExcluiLancamento(*mes, "00001");
  EXPECT_TRUE(DoLancamento("00001").empty());
  EXPECT_FALSE(DoLancamento("00002").empty());
}

TEST_F(Rateios, PartsAreRoundedToCentsAndAddUpToTheValue) {
  auto mes = AbreMes();
  const struct {
    QString conta;
    double valor;
    std::vector<double> partes;
  } casos[] = {
      {kFundoFixo, 100.00, {33.33, 33.33, 33.34}},
      {kFundoFixo, 0.10, {0.03, 0.03, 0.04}},
      {kAluguel, 0.01, {0.01, 0.00}},
      {kAluguel, 1000, {600, 400}},
      {kCaixa, 1000, {}},  // no shares
  };
  for (const auto& c : casos) {
    const auto partes = RateioDaConta(*mes, c.conta, c.valor);
    ASSERT_EQ(partes.size(), c.partes.size());
    qint64 soma = 0;
    for (size_t i = 0; i < partes.size(); ++i) {
      EXPECT_EQ(Centavos(partes[i].Valor), Centavos(c.partes[i])) << i;
      soma += Centavos(partes[i].Valor);
    }
    if (!partes.empty()) {
      EXPECT_EQ(soma, Centavos(c.valor));
    }
  }
}

TEST_F(Rateios, DeferredModeWritesNoSplit) {
  GravaLayoutTexto("LANCAMENTOS", "Atualizacao", "1");
  auto mes = AbreMes();
  const auto r = GravaLancamento(*mes, Novo("00010", "00001", kAluguel, kBanco, 1000));
  EXPECT_FALSE(r.RateioManualDebito);
  EXPECT_TRUE(LeRateio(3).empty());
}

}  // namespace
