// The asset documents 99989 (depreciation) and 99988 (write-offs) in the month's journal:
// entries that agree with the asset rows, derived tables that agree with a recomputation from
// the entries, repeated and removed postings, stops and failures at every step left whole.
#include <gtest/gtest.h>

#include <set>

#include "assets/lancamentos.h"
#include "assets/tabelas.h"
#include "journal/documentos.h"
#include "core/layoutini.h"
#include "core/mesencerrado.h"
#include "core/situacaomes.h"
#include "tests/journal/livro_teste.h"

using namespace livro;

namespace {

const QString kDepAcum = QStringLiteral("1300000000");     // accumulated depreciation
const QString kDespDep = QStringLiteral("4101010002");     // depreciation expense
const QString kGanho = QStringLiteral("3101010002");       // gain on sale
const QString kPerda = QStringLiteral("4101010003");       // loss on sale
const QDate kAquis(2024, 1, 10);

// Everything the postings may touch in the month, as on disk.
struct TEstado {
  QStringList lancamentos;
  TDerivados derivados;
  bool operator==(const TEstado&) const = default;
};

TEstado Estado(int mes) {
  TEstado e;
  e.lancamentos = ChavesLancamentos(mes);
  e.derivados = LeDerivados(mes);
  return e;
}

std::vector<TLancamento> DoDocumento(int mes, const QString& doc) {
  std::vector<TLancamento> v;
  for (const TLancamento& l : LeLancamentos(mes))
    if (l.DOC == doc) v.push_back(l);
  return v;
}

}  // namespace

class PostagemAtivo : public TLivroTeste {
 protected:
  bool LivroCopiado() const override { return true; }
  // The generation stopped for the reason, with the box's caption and text.
  static void ExpectParada(const TResultadoGeracao& g, TResultadoGeracao::TParada parada,
                           const char* titulo, const std::string& mensagem) {
    EXPECT_EQ(g.Parada, parada);
    EXPECT_EQ(g.Titulo, QString::fromUtf8(titulo));
    EXPECT_EQ(g.Mensagem.toStdString(), mensagem);
  }
  void SetUp() override {
    TLivroTeste::SetUp();
    if (IsSkipped()) return;
    Conta(kDepAcum, "DEPRECIACAO ACUMULADA", "A");
    Conta(kDespDep, "DEPRECIACAO", "A");
    Conta(kGanho, "GANHO NA VENDA", "A");
    Conta(kPerda, "PERDA NA VENDA", "A");
    AtivaEmpresaDoLivro();
    ASSERT_TRUE(AbreBens(cgac, kEmpresa, kAno));
    ASSERT_TRUE(AbreSaldosBens(cgas, kEmpresa, kAno));
    ASSERT_TRUE(AbreBaixasBens(cgab, kEmpresa, kAno));
    ASSERT_TRUE(AbreLancamentosBaixa(cgal, kEmpresa, kAno));
    ASSERT_TRUE(AbreArquivo(cgpc, "CGPC", kEmpresa, kAno, {}, false, false, true));
  }
  void TearDown() override {
    DocumentoMesAntesDoPasso = nullptr;
    LancamentosAtivoAntesDoPasso = nullptr;
  }

  void Bem(const QString& numero, double taxa, const QString& despesa = kDespDep) {
    cgac.Append();
    cgac.FieldByName("CONTA")->SetAsString(kImobilizado);
    cgac.FieldByName("NUMEROBEM")->SetAsString(numero);
    cgac.FieldByName("DATAAQUIS")->SetAsDate(kAquis);
    cgac.FieldByName("TAXADEP")->SetAsFloat(taxa);
    cgac.FieldByName("CTADEP")->SetAsString(kDepAcum);
    cgac.FieldByName("CTADEPDESP")->SetAsString(despesa);
    cgac.FieldByName("VRAQUIS")->SetAsFloat(10000);
    cgac.Post();
  }
  void Depreciacao(const QString& numero, const QDate& data, double valor) {
    cgas.Append();
    cgas.FieldByName("CONTA")->SetAsString(kImobilizado);
    cgas.FieldByName("NUMEROBEM")->SetAsString(numero);
    cgas.FieldByName("DATAAQUIS")->SetAsDate(kAquis);
    cgas.FieldByName("DATA")->SetAsDate(data);
    cgas.FieldByName("DEPVRSOMA")->SetAsFloat(valor);
    cgas.FieldByName("FLAG")->SetAsString("1");
    cgas.Post();
  }
  void Baixa(const QString& numero, const QDate& data, const QString& seq) {
    cgab.Append();
    cgab.FieldByName("CONTA")->SetAsString(kImobilizado);
    cgab.FieldByName("NUMEROBEM")->SetAsString(numero);
    cgab.FieldByName("DATAAQUIS")->SetAsDate(kAquis);
    cgab.FieldByName("BXDATA")->SetAsDate(data);
    cgab.FieldByName("BXSEQ")->SetAsString(seq);
    cgab.Post();
  }
  void LinhaBaixa(const QString& numero, const QDate& data, const QString& seq,
                  const QString& tipo, const QString& deb, const QString& cred, double valor) {
    cgal.Append();
    cgal.FieldByName("CONTA")->SetAsString(kImobilizado);
    cgal.FieldByName("NUMEROBEM")->SetAsString(numero);
    cgal.FieldByName("DATAAQUIS")->SetAsDate(kAquis);
    cgal.FieldByName("BXDATA")->SetAsDate(data);
    cgal.FieldByName("BXSEQ")->SetAsString(seq);
    cgal.FieldByName("SEQLANC")->SetAsString(tipo);
    cgal.FieldByName("CONTADEB")->SetAsString(deb);
    cgal.FieldByName("CONTACRE")->SetAsString(cred);
    cgal.FieldByName("VALOR")->SetAsFloat(valor);
    cgal.FieldByName("CODHIST")->SetAsString("00001");
    cgal.Post();
  }

  // Two depreciated assets, one without rate that still has a row, and a sale of the first in
  // March.
  void Marco() {
    Bem("0010100001", 10);
    Bem("0010100002", 20);
    Bem("0010100003", 0);
    Depreciacao("0010100001", {2025, 3, 31}, 83.33);
    Depreciacao("0010100002", {2025, 3, 31}, 166.67);
    Depreciacao("0010100003", {2025, 3, 31}, 5.00);
    Baixa("0010100001", {2025, 3, 15}, "001");
    LinhaBaixa("0010100001", {2025, 3, 15}, "001", "4", kPerda, kImobilizado, 10000.00);
    LinhaBaixa("0010100001", {2025, 3, 15}, "001", "5", kDepAcum, kPerda, 2083.25);
    LinhaBaixa("0010100001", {2025, 3, 15}, "001", "6", kCaixa, kPerda, 7000.10);
  }

  // March as above with an unrelated sale of 100,00 posted in the month.
  void MarcoComUmaVenda() {
    Marco();
    GravaLancamento(*AbreMes(3), Novo("00010", "00001", kCaixa, kVendas, 100.00));
  }

  TResultadoLancamentoAtivo Lanca(const std::vector<int>& meses, bool gera = true,
                                  bool posta = true, std::vector<int>* encerrados = nullptr) {
    const TTabelasAtivo t{&cgac, &cgas, &cgal, &cgab, &cgpc};
    return LancamentosAtivo(kEmpresa, kAno, DigitosGrau, t, meses, gera, posta, {},
                            [encerrados](int mes) {
                              if (encerrados) encerrados->push_back(mes);
                            });
  }

  // The derived tables of the month equal the recomputation from its entries.
  void Confere(int mes) {
    ExpectDerivadosRecalculados(*AbreMes(mes));
  }
  std::pair<qint64, qint64> Saldo(int mes, const QString& conta) {
    const auto s = LeDerivados(mes).saldos;
    const auto it = s.find({conta, "1"});
    return it == s.end() ? std::pair<qint64, qint64>{} : it->second;
  }

  TZrTable cgac, cgas, cgab, cgal, cgpc;
};

TEST_F(PostagemAtivo, EntriesAgreeWithAssetRowsAndBalancesWithTheEntries) {
  {
    TZrTable cf;  // the configuration names the depreciation entries' history
    ASSERT_TRUE(AbreArquivo(cf, "CGCF", kEmpresa, kAno, {}, false, false, true));
    cf.First();
    cf.Edit();
    cf.FieldByName("HISTDEPREA")->SetAsString("00001");
    cf.Post();
  }
  Marco();
  const auto r = Lanca({3});
  ASSERT_TRUE(r.Ok()) << r.Falha.toStdString() << r.Geracao.Mensagem.toStdString();
  EXPECT_TRUE(r.Postado);

  // 99989: one entry per depreciation row of an asset with a rate
  const auto dep = DoDocumento(3, "99989");
  ASSERT_EQ(dep.size(), 2u);
  std::multiset<qint64> valores;
  std::set<QString> historicos;
  for (const TLancamento& l : dep) {
    EXPECT_EQ(l.DEB, kDespDep);
    EXPECT_EQ(l.CRED, kDepAcum);
    EXPECT_EQ(l.DATA, QDate(2025, 3, 31));
    EXPECT_EQ(l.CODHIST, "00001");
    historicos.insert(l.HIST);
    EXPECT_EQ(l.LANC_PAD, "00000");
    valores.insert(Centavos(l.VALOR));
  }
  EXPECT_EQ(valores, (std::multiset<qint64>{8333, 16667}));
  // each entry says which asset it depreciates
  EXPECT_EQ(historicos, (std::set<QString>{QString::fromUtf8("Depreciação real do bem. Conta: ") +
                                               kImobilizado + " Número: 001.01.00001",
                                           QString::fromUtf8("Depreciação real do bem. Conta: ") +
                                               kImobilizado + " Número: 001.01.00002"}));

  // 99988: one entry per write-off line, with the line's accounts, value and history
  std::map<QString, std::tuple<QString, QString, qint64>> baixas;
  for (const TLancamento& l : DoDocumento(3, "99988")) {
    EXPECT_EQ(l.DATA, QDate(2025, 3, 15));
    EXPECT_EQ(l.CODHIST, "00001");
    baixas[l.HIST] = {l.DEB, l.CRED, Centavos(l.VALOR)};
  }
  const std::map<QString, std::tuple<QString, QString, qint64>> esperado{
      {"Baixa do bem", {kPerda, kImobilizado, 1000000}},
      {"Baixa da depreciação", {kDepAcum, kPerda, 208325}},
      {"Reg. da N.F. da venda do bem", {kCaixa, kPerda, 700010}}};
  EXPECT_EQ(baixas, esperado);

  Confere(3);
  EXPECT_EQ(Saldo(3, kDespDep), std::make_pair(qint64(25000), qint64(0)));
  EXPECT_EQ(Saldo(3, "4000000000").first, 25000 + 1000000);  // superiors carry it
  const auto totais = LeDerivados(3).totais;
  EXPECT_EQ(totais.at("99989"), std::make_tuple(qint64(25000), qint64(25000), qint64(25000)));
  EXPECT_EQ(std::get<0>(totais.at("99988")), 1000000 + 208325 + 700010);
}

TEST_F(PostagemAtivo, PostingTwiceReplacesAndRemovingTakesEverythingBack) {
  MarcoComUmaVenda();
  const TEstado antes = Estado(3);

  ASSERT_TRUE(Lanca({3}).Ok());
  const TEstado primeira = Estado(3);
  ASSERT_TRUE(Lanca({3}).Ok());
  EXPECT_EQ(Estado(3).derivados, primeira.derivados);
  EXPECT_EQ(DoDocumento(3, "99989").size() + DoDocumento(3, "99988").size(), 5u);
  Confere(3);

  const auto r = Lanca({3}, false);
  EXPECT_TRUE(r.Ok());
  EXPECT_FALSE(r.Vazio);
  EXPECT_EQ(Estado(3), antes);
  Confere(3);
}

TEST_F(PostagemAtivo, NumbersGoOnFromTheMonthsHighestEntry) {
  Marco();
  auto m = AbreMes(3);
  for (int i = 1; i <= 3; ++i)
    GravaLancamento(*m, Novo("00010", QStringLiteral("0000%1").arg(i), kCaixa, kVendas, 10.0 * i));
  m.reset();
  ASSERT_TRUE(Lanca({3}).Ok());
  QStringList numeros;
  for (const TLancamento& l : LeLancamentos(3))
    if (l.DOC.startsWith("9998")) numeros << l.LANC;
  numeros.sort();
  EXPECT_EQ(numeros, (QStringList{"00004", "00005", "00006", "00007", "00008"}));
}

TEST_F(PostagemAtivo, WithTheUpdateOptionOffEntriesWaitForReprocessing) {
  Marco();
  const TDerivados antes = LeDerivados(3);
  const auto r = Lanca({3}, true, false);
  ASSERT_TRUE(r.Ok());
  EXPECT_FALSE(r.Postado);
  EXPECT_EQ(DoDocumento(3, "99989").size(), 2u);
  EXPECT_EQ(LeDerivados(3), antes);
}

// With the update option off the documents are never posted: running "&Lançar" and
// "&Excluir" again deletes their entries and takes nothing off the balances (an unrelated
// entry's 100,00 stays in its account and its superiors), and the generated month is marked
// for reprocessing, which the user is told. Documents posted before are still taken out
// with their amounts.
TEST_F(PostagemAtivo, WithTheUpdateOptionOffRunningAgainReversesOnlyWhatWasPosted) {
  MarcoComUmaVenda();
  const TDerivados antes = LeDerivados(3);
  ASSERT_EQ(Saldo(3, kCaixa).first, 10000);

  auto r = Lanca({3}, true, false);
  ASSERT_TRUE(r.Ok()) << r.Falha.toStdString();
  EXPECT_EQ(r.Reprocessar, QStringList{"03"});
  EXPECT_TRUE(MesPrecisaReprocessar(kEmpresa, kAno, 3));
  EXPECT_TRUE(AvisoReprocessarAtivo(r.Reprocessar).contains("Março"));
  r = Lanca({3}, true, false);
  ASSERT_TRUE(r.Ok()) << r.Falha.toStdString();
  EXPECT_EQ(LeDerivados(3), antes);
  EXPECT_EQ(Saldo(3, kCaixa).first, 10000);
  EXPECT_EQ(DoDocumento(3, "99989").size() + DoDocumento(3, "99988").size(), 5u);
  r = Lanca({3}, false, false);
  ASSERT_TRUE(r.Ok()) << r.Falha.toStdString();
  EXPECT_TRUE(r.Reprocessar.isEmpty());
  EXPECT_EQ(LeDerivados(3), antes);
  EXPECT_TRUE(DoDocumento(3, "99989").empty());
  Confere(3);  // the balances equal a recomputation from the entries left

  // Posted with the option on, then run with it off: the posted amounts go, nothing more.
  ASSERT_TRUE(Lanca({3}).Ok());
  ASSERT_TRUE(Lanca({3}, true, false).Ok());
  EXPECT_EQ(LeDerivados(3), antes);
  ASSERT_TRUE(Lanca({3}, false, false).Ok());
  EXPECT_EQ(LeDerivados(3), antes);
  Confere(3);
}

TEST_F(PostagemAtivo, AMissingAccountStopsWithItsMessageAndLeavesNoHalfMonth) {
  Bem("0010100001", 10);
  Bem("0010100002", 20, "4999999999");  // not in the chart
  Depreciacao("0010100001", {2025, 1, 31}, 83.33);
  Depreciacao("0010100001", {2025, 3, 31}, 83.33);
  Depreciacao("0010100002", {2025, 3, 31}, 166.67);
  const auto r = Lanca({1, 3});
  EXPECT_FALSE(r.Ok());
  ExpectParada(
      r.Geracao, TResultadoGeracao::ContaFaltando, "Atenção",
      "A conta despesa: 4.9.99.99.9999\rdo Bem: \r   CONTA: 1.2.00.00.0000\r"
      "   NÚMERO: 001.01.00002\r   DATA DE AQUISIÇÃO: 10/01/2024\r\r"
      "Não consta no plano de contas!\rO lançamento para a contabilidade será interrompido.");
  // January was generated whole and posted; March keeps nothing of its stopped document
  EXPECT_EQ(DoDocumento(1, "99989").size(), 1u);
  EXPECT_TRUE(DoDocumento(3, "99989").empty());
  EXPECT_EQ(r.Geracao.Gerados99989, QStringList{"01"});
  Confere(1);
  Confere(3);
}

TEST_F(PostagemAtivo, AWriteOffLineWithoutItsWriteOffStopsTheGeneration) {
  Bem("0010100001", 10);
  Depreciacao("0010100001", {2025, 3, 31}, 83.33);
  LinhaBaixa("0010100001", {2025, 3, 15}, "001", "4", kPerda, kImobilizado, 100.00);
  LinhaBaixa("0010100001", {2025, 3, 15}, "002", "4", kPerda, kImobilizado, 50.00);
  Baixa("0010100001", {2025, 3, 15}, "001");  // "002" is missing
  const auto r = Lanca({3});
  ExpectParada(
      r.Geracao, TResultadoGeracao::BaixaFaltando, "Importante !",
      "Atenção, o sistema detectou cálculos de baixa de bens\re não conseguiu localizar as "
      "baixas, isto indica que \ras tabelas do Ativo devem estar corrompidas!\rPor favor "
      "entre em contato com o VUV.");
  EXPECT_EQ(DoDocumento(3, "99989").size(), 1u);  // generated before the stop, and posted
  EXPECT_TRUE(DoDocumento(3, "99988").empty());   // not one line of the stopped document
  Confere(3);
}

TEST_F(PostagemAtivo, AnAssetMissingFromTheRegisterIsPassedOver) {
  Bem("0010100001", 10);
  LinhaBaixa("0010100009", {2025, 3, 15}, "001", "4", kPerda, kImobilizado, 100.00);
  ASSERT_TRUE(Lanca({3}).Ok());
  EXPECT_TRUE(DoDocumento(3, "99988").empty());
}

// A failure at any step of taking the documents out, generating or posting them leaves the
// month whole: the entries and the tables derived from them agree, and a take-out that failed
// leaves the month exactly as it was.
TEST_F(PostagemAtivo, AFailureAtEveryStepLeavesTheMonthWhole) {
  MarcoComUmaVenda();
  ASSERT_TRUE(Lanca({3}).Ok());
  const TEstado lancado = Estado(3);
  struct TCaso {
    int passo;          // step of the journal's document rules (0: the entry writing)
    int ocorrencia;     // which time the step comes that fails
    bool mesComoEstava;  // a failed take-out leaves the month as it was
  };
  const TCaso casos[] = {{11, 1, true}, {12, 1, true}, {13, 1, true}, {14, 1, true},
                         {11, 2, false}, {14, 2, false}, {0, 2, false}, {1, 1, false},
                         {2, 1, false}, {3, 1, false}, {3, 3, false}, {1, 2, false}};
  for (const TCaso& c : casos) {
    SCOPED_TRACE(testing::Message() << "passo " << c.passo << " vez " << c.ocorrencia);
    int vez = 0;
    const auto falha = [&](int passo) {
      if (passo == c.passo && ++vez == c.ocorrencia) throw std::runtime_error("falha injetada");
    };
    DocumentoMesAntesDoPasso = [&](int passo) { falha(passo); };
    LancamentosAtivoAntesDoPasso = [&](int passo, const QString&) {
      if (c.passo == 0 && passo == 1) falha(0);
    };
    const auto r = Lanca({3});
    DocumentoMesAntesDoPasso = nullptr;
    LancamentosAtivoAntesDoPasso = nullptr;
    EXPECT_FALSE(r.Ok());
    EXPECT_FALSE(MesPrecisaReprocessar(kEmpresa, kAno, 3));
    if (c.mesComoEstava) {
      EXPECT_EQ(Estado(3), lancado);
    }
    Confere(3);
    // the next run mends what the failure left out
    ASSERT_TRUE(Lanca({3}).Ok());
    EXPECT_EQ(Estado(3).derivados, lancado.derivados);
  }
}

TEST_F(PostagemAtivo, ADocumentPostOrTakeOutThatFailsIsUndone) {
  Marco();
  ASSERT_TRUE(Lanca({3}, true, false).Ok());  // entries written, not posted
  const TEstado antes = Estado(3);
  for (const int passo : {1, 2, 3}) {
    SCOPED_TRACE(passo);
    DocumentoMesAntesDoPasso = [passo](int p) {
      if (p == passo) throw std::runtime_error("falha injetada");
    };
    QString erro;
    EXPECT_FALSE(ProcessaDocumentoMes("99989", kEmpresa, kAno, {}, 1, DigitosGrau, 3, &erro));
    DocumentoMesAntesDoPasso = nullptr;
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_EQ(Estado(3), antes);
  }
  ASSERT_TRUE(ProcessaDocumentoMes("99989", kEmpresa, kAno, {}, 1, DigitosGrau, 3));
  const TEstado postado = Estado(3);
  for (const int passo : {11, 12, 13, 14}) {
    SCOPED_TRACE(passo);
    DocumentoMesAntesDoPasso = [passo](int p) {
      if (p == passo) throw std::runtime_error("falha injetada");
    };
    EXPECT_FALSE(ProcessaDocumentoMes("99989", kEmpresa, kAno, {}, 3, DigitosGrau, 3));
    DocumentoMesAntesDoPasso = nullptr;
    EXPECT_EQ(Estado(3), postado);
  }
}

// An entry without a debit account sorts first among the document's debits: the other
// entries' debits are posted all the same.
TEST_F(PostagemAtivo, ABlankFirstAccountSkipsOnlyItsOwnSide) {
  TZrTable cgla;
  ASSERT_TRUE(AbreLancamentosMes(cgla, kEmpresa, kAno, 4));
  const struct {
    const char *lanc, *deb, *cred;
    double valor;
  } linhas[] = {{"00001", "", "1300000000", 10.00}, {"00002", "4101010002", "", 20.00},
                {"00003", "4101010002", "1300000000", 30.05}};
  for (const auto& l : linhas) {
    TLancamento e;
    e.LANC = l.lanc;
    e.DOC = "99989";
    e.DATA = QDate(2025, 4, 30);
    e.DEB = l.deb;
    e.CRED = l.cred;
    e.VALOR = l.valor;
    cgla.Append();
    e.GravaNoRegistro(cgla);
    cgla.Post();
  }
  cgla.Close();
  ASSERT_TRUE(ProcessaDocumentoMes("99989", kEmpresa, kAno, {}, 1, DigitosGrau, 4));
  EXPECT_EQ(Saldo(4, kDespDep), std::make_pair(qint64(5005), qint64(0)));
  EXPECT_EQ(Saldo(4, kDepAcum), std::make_pair(qint64(0), qint64(4005)));
  Confere(4);
}

TEST_F(PostagemAtivo, AMonthWithoutAssetRowsPostsNothing) {
  const auto r = Lanca({5});
  EXPECT_TRUE(r.Ok());
  EXPECT_FALSE(r.Vazio);
  EXPECT_TRUE(LeLancamentos(5).empty());
  EXPECT_TRUE(LeDerivados(5).totais.empty());
  EXPECT_TRUE(LeDerivados(5).saldos.empty());
}

TEST_F(PostagemAtivo, ClosedMonthsArePassedOverAndTold) {
  struct TCaso {
    const char *mes, *tipo;
    std::vector<int> fechados, abertos;
  };
  const TCaso casos[] = {{"12", "3", {1, 6, 12}, {}}, {"05", "2", {1, 5}, {6, 12}}};
  for (const TCaso& c : casos) {
    SCOPED_TRACE(c.mes);
    TZrTable sc;
    ASSERT_TRUE(AbreSaldos(sc, kEmpresa, kAno));
    sc.Append();
    sc.FieldByName("CONTAS")->SetAsString(kResultado);
    sc.FieldByName("MES")->SetAsString(c.mes);
    sc.FieldByName("TIPO")->SetAsString(c.tipo);
    sc.FieldByName("DEBITO")->SetAsFloat(1);
    sc.Post();
    for (int m : c.fechados) EXPECT_TRUE(MesSobEncerramento(kEmpresa, kAno, m)) << m;
    for (int m : c.abertos) EXPECT_FALSE(MesSobEncerramento(kEmpresa, kAno, m)) << m;
    std::vector<int> avisados;
    const std::vector<int> todos = {c.fechados.front(), c.abertos.empty() ? 1 : c.abertos.front()};
    Lanca(todos, true, true, &avisados);
    EXPECT_EQ(avisados.front(), c.fechados.front());
    sc.Delete();
  }
}

// The asset postings of a month closed since they were made are not taken back: the reversal
// of a document, the take-out before a new generation and the generation itself are refused
// with the closed month named, and the month stays as it was.
TEST_F(PostagemAtivo, AClosedMonthsAssetPostingsAreNotReversed) {
  Marco();
  ASSERT_TRUE(Lanca({3}).Ok());
  ASSERT_FALSE(LeLancamentos(3).empty());
  LinhaDeEncerramento("03", "2");
  const auto lancamentos = LeLancamentos(3).size();
  const TDerivados antes = LeDerivados(3);
  for (const int modo : {2, 3}) {
    QString erro;
    EXPECT_FALSE(ProcessaDocumentoMes("99989", kEmpresa, kAno, {}, modo, DigitosGrau, 3, &erro));
    EXPECT_TRUE(erro.startsWith("O mês de Mar")) << erro.toStdString();
  }
  TListaMeses meses;
  QString erro;
  EXPECT_FALSE(DesatualizaDocumento("99988", kEmpresa, kAno, {}, meses, DigitosGrau, 3, &erro));
  EXPECT_TRUE(erro.contains("já foi encerrado")) << erro.toStdString();
  std::vector<int> avisados;
  Lanca({3}, true, true, &avisados);
  EXPECT_EQ(avisados, std::vector<int>{3});
  EXPECT_EQ(LeLancamentos(3).size(), lancamentos);
  EXPECT_EQ(LeDerivados(3), antes);
}

TEST(HistoricoBaixa, ByKindOfLine) {
  const std::pair<const char*, const char*> casos[] = {
      {"2", "Depr. real no período da baixa"}, {"4", "Baixa do bem"},
      {"5", "Baixa da depreciação"}, {"6", "Reg. da N.F. da venda do bem"}, {"7", "?????????"}};
  for (const auto& [tipo, texto] : casos) EXPECT_EQ(HistoricoBaixa(tipo), QString(texto)) << tipo;
}

TEST(RegistraMesDocumento, KeepsTwoDigitMonthsSortedOnceAndShowsNewOnes) {
  QStringList meses, mostrados;
  TProgressoLancamentos p;
  p.Processo = [&](const QString& t) { mostrados << t; };
  for (int m : {3, 1, 3, 12}) EXPECT_TRUE(RegistraMesDocumento("99989", p, meses, m));
  EXPECT_EQ(meses, (QStringList{"01", "03", "12"}));
  EXPECT_EQ(mostrados, (QStringList{"Processando mês 03", "Processando mês 01",
                                    "Processando mês 12"}));
}
