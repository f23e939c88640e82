// The entry search and its bulk delete: the filter text of every criterion, the complement's
// runs of numbers, a search by each option on a month of entries, and the bulk delete that
// takes every entry back with its derived rows, leaves the closing documents, stops whole on a
// failure, can be cancelled and syncs once.
#include "journal/procura_lanc.h"

#include <functional>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <ostream>
#include <set>

#include "core/empresaativa.h"
#include "journal/lancamentos_con.h"
#include "journal/procura_lanc_form.h"
#include "platform/dbe/syncscope.h"
#include "platform/ui/scoped_responder.h"
#include "tests/common/qstring_printer.h"
#include "tests/journal/livro_teste.h"
#include "uikit/calcedit.h"
#include "uikit/comboedit.h"
#include "uikit/dateedit.h"
#include "uikit/kitdbgrid.h"

using namespace platform::ui;

namespace {

void ProcuraLancFalhaMensagem(const QString& m) {
  ADD_FAILURE() << m.toStdString();
}

TEST(FiltroProcura, ComplementNumbersMakeRunsAndSingles) {
  EXPECT_EQ(FiltroNumeros({"00003", "00004", "00005", "00009"}),
            "(((LANC>='00003') AND (LANC<='00005')) OR (LANC='00009'))");
  EXPECT_EQ(FiltroNumeros({"00007"}), "((LANC='00007'))");
  EXPECT_EQ(FiltroNumeros({"00001", "00002"}), "(((LANC>='00001') AND (LANC<='00002')))");
  EXPECT_EQ(FiltroNumeros({}), "(LANC='1-1-1')");
  EXPECT_EQ(AspasFiltro("O'BRIEN"), "'O''BRIEN'");
  EXPECT_EQ(ValorFiltro(1234.5), "1234.50");
  // every amount to the cent, from one cent to the largest the books hold
  for (const auto& [valor, texto] :
       std::vector<std::pair<double, const char*>>{{0.01, "0.01"},
                                                   {2.675, "2.68"},
                                                   {12345.67, "12345.67"},
                                                   {100000.01, "100000.01"},
                                                   {999999999.99, "999999999.99"},
                                                   {-0.01, "-0.01"}})
    EXPECT_EQ(ValorFiltro(valor), texto) << valor;
}

// The fixtures of the month searched: entry, document, day, value, standard entry, history,
// complement.
struct Entrada {
  const char* lanc;
  const char* doc;
  int dia;
  double valor;
  const char* lpad;
  const char* hist;
  const char* compl_;
};
constexpr Entrada kEntradas[] = {
    {"00001", "00001", 2, 100.00, "00000", "00000", "ALUGUEL MARCO"},
    {"00002", "00001", 2, 100.00, "00000", "00001", ""},
    {"00003", "00002", 10, 1234.56, "00010", "00002", "NF 77 CLIENTE O'BRIEN"},
    {"00004", "00003", 15, 50.25, "00011", "00001", "NF 78"},
    {"00005", "00003", 15, 1500.00, "00012", "00002", "NF 79"},
    {"00006", "00004", 28, 7.10, "00010", "00000", "TARIFA"},
    {"00007", "00005", 31, 999.99, "00000", "00002", "NF 80"},
};

class ProcuraTeste : public TLivroTeste {
 protected:
  bool LivroCopiado() const override { return true; }
  void SetUp() override {
    TLivroTeste::SetUp();
    if (IsSkipped()) return;
    auto mes = AbreMes(3);
    for (const Entrada& e : kEntradas) {
      TGravacaoLancamento g =
          Novo(e.doc, e.lanc, livro::kCaixa, livro::kVendas, e.valor, e.dia, e.hist, e.compl_);
      g.Lancamento.LANC_PAD = e.lpad;
      GravaLancamento(*mes, g);
    }
  }
  void TearDown() override { PostagemAntesDoPasso = nullptr; }

  static std::set<QString> Numeros(TZrTable& t) {
    std::set<QString> s;
    for (t.First(); !t.Eof(); t.Next()) s.insert(t.FieldByName("LANC")->AsString().trimmed());
    t.First();
    return s;
  }
  // Posts an entry of a closing document through the engine (the form refuses them).
  void PostaEncerramento(const QString& doc, const QString& lanc, double valor) {
    auto mes = AbreMes(3);
    GravaLancamento(*mes, Novo(doc, lanc, livro::kResultado, livro::kVendas, valor, 31));
  }
};

TEST_F(ProcuraTeste, EveryOptionFiltersTheMonth) {
  auto mes = AbreMes(3);
  TZrTable& t = mes->Lancamentos();
  auto c = [] { return TCriteriosProcura{}; };
  struct Caso {
    const char* nome;
    TCriteriosProcura criterios;
    QString filtro;  // empty: not checked
    std::set<QString> esperados;
  };
  std::vector<Caso> casos;
  {
    TCriteriosProcura k = c();
    casos.push_back(
        {"no criteria", k, "", {"00001", "00002", "00003", "00004", "00005", "00006", "00007"}});
    k.DocIni = "00003";
    casos.push_back({"document from", k, "DOC >= '00003'", {"00004", "00005", "00006", "00007"}});
    k.DocFim = "00004";
    casos.push_back(
        {"document range", k, "DOC >= '00003' AND DOC <= '00004'", {"00004", "00005", "00006"}});
  }
  {
    TCriteriosProcura k = c();
    k.LanIni = "00006";
    casos.push_back({"entry from", k, "LANC >= '00006'", {"00006", "00007"}});
    k.LanIni = "00002";
    k.LanFim = "00003";
    casos.push_back({"entry range", k, "LANC >= '00002' AND LANC <= '00003'", {"00002", "00003"}});
  }
  {
    TCriteriosProcura k = c();
    k.DataIni = "15/03/2025";
    k.DataFim = "  /  /    ";
    casos.push_back({"date from, to left as the empty mask",
                     k,
                     "DATA >= '15/03/2025'",
                     {"00004", "00005", "00006", "00007"}});
    k.DataFim = "28/03/2025";
    casos.push_back({"date range",
                     k,
                     "DATA >= '15/03/2025' AND DATA <= '28/03/2025'",
                     {"00004", "00005", "00006"}});
    k.DataIni = "  /  /    ";
    casos.push_back({"date from left empty: ignored",
                     k,
                     "",
                     {"00001", "00002", "00003", "00004", "00005", "00006", "00007"}});
  }
  {
    TCriteriosProcura k = c();
    k.ValorIni = 1000;
    casos.push_back({"value from, to 0 leaves it open", k, "VALOR >= 1000.00", {"00003", "00005"}});
    k.ValorIni = 50.25;
    k.ValorFim = 999.99;
    casos.push_back({"value range",
                     k,
                     "VALOR >= 50.25 AND VALOR <= 999.99",
                     {"00001", "00002", "00004", "00007"}});
  }
  {
    TCriteriosProcura k = c();
    k.LPadIni = "00010";
    casos.push_back(
        {"standard entry from", k, "LANC_PAD >= '00010'", {"00003", "00004", "00005", "00006"}});
    k.LPadFim = "00010";
    casos.push_back({"standard entry range",
                     k,
                     "LANC_PAD >= '00010' AND LANC_PAD <= '00010'",
                     {"00003", "00006"}});
  }
  {
    TCriteriosProcura k = c();
    k.HistIni = "00002";
    casos.push_back({"history from", k, "CODHIST >= '00002'", {"00003", "00005", "00007"}});
    k.HistIni = "00001";
    k.HistFim = "00001";
    casos.push_back(
        {"history range", k, "CODHIST >= '00001' AND CODHIST <= '00001'", {"00002", "00004"}});
    // An empty from end is open, as in every code range: the to end still bounds the search.
    k.HistIni.clear();
    casos.push_back(
        {"history to alone", k, "CODHIST <= '00001'", {"00001", "00002", "00004", "00006"}});
  }
  {
    TCriteriosProcura k = c();
    k.DocFim = "00002";
    casos.push_back({"document to alone", k, "DOC <= '00002'", {"00001", "00002", "00003"}});
  }
  {
    TCriteriosProcura k = c();
    k.Complemento = "NF";
    casos.push_back({"complement: a run and a single",
                     k,
                     "(((LANC>='00003') AND (LANC<='00005')) OR (LANC='00007'))",
                     {"00003", "00004", "00005", "00007"}});
    k.Complemento = "O'BRIEN";
    casos.push_back({"complement with a quote", k, "((LANC='00003'))", {"00003"}});
    k.Complemento = "NADA DISSO";
    casos.push_back({"complement found nowhere", k, "(LANC='1-1-1')", {}});
    // Typed wildcards are text: the same filter drives the bulk delete.
    k.Complemento = "_";
    casos.push_back({"complement '_' is an underscore", k, "(LANC='1-1-1')", {}});
    k.Complemento = "%";
    casos.push_back({"complement '%' is a percent sign", k, "(LANC='1-1-1')", {}});
    k.Complemento = "NF_7";
    casos.push_back({"complement 'NF_7' is not 'NF 7'", k, "(LANC='1-1-1')", {}});
  }
  {
    TCriteriosProcura k = c();
    k.DocIni = "00001";
    k.DocFim = "00003";
    k.ValorIni = 100;
    k.Complemento = "NF";
    casos.push_back({"criteria joined",
                     k,
                     "DOC >= '00001' AND DOC <= '00003' AND VALOR >= 100.00 AND "
                     "(((LANC>='00003') AND (LANC<='00005')) OR (LANC='00007'))",
                     {"00003", "00005"}});
  }
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    const QString f = MontaFiltro(k.criterios, t);
    if (!k.filtro.isEmpty() || k.esperados.size() == 7) {
      EXPECT_EQ(f, k.filtro);
    }
    const int n = AplicaFiltro(t, f);
    EXPECT_TRUE(t.Filtered());
    EXPECT_EQ(n, int(k.esperados.size()));
    EXPECT_EQ(Numeros(t), k.esperados);
  }
  RetiraFiltro(t);
  EXPECT_FALSE(t.Filtered());
  EXPECT_EQ(ContaLinhas(t), 7);
}

TEST_F(ProcuraTeste, ComplementWithWildcardCharactersFindsThemLiterally) {
  {
    auto mes = AbreMes(3);
    GravaLancamento(*mes, Novo("00006", "00008", livro::kCaixa, livro::kVendas, 10, 31, "00000",
                               "JUROS 2%_LOTE"));
  }
  auto mes = AbreMes(3);
  TZrTable& t = mes->Lancamentos();
  for (const char* texto : {"2%_", "%_L", "_LOTE", "JUROS 2%"}) {
    SCOPED_TRACE(texto);
    TCriteriosProcura k{};
    k.Complemento = texto;
    EXPECT_EQ(MontaFiltro(k, t), "((LANC='00008'))");
  }
}

TEST_F(ProcuraTeste, BulkDeleteOverARangeReversesEveryDerivedRow) {
  Rateio(livro::kCaixa, {{"0001", 60}, {"0002", 40}});
  {
    auto mes = AbreMes(3);
    GravaLancamento(*mes, Novo("00006", "00008", livro::kCaixa, {}, 80, 20));
    GravaLancamento(*mes, Novo("00006", "00009", {}, livro::kAluguel, 80, 20));
  }
  auto mes = AbreMes(3);
  ASSERT_EQ(livro::LeDerivados(3), livro::RecalculaDerivados(*mes));
  TZrTable& t = mes->Lancamentos();
  TCriteriosProcura k;
  k.LanIni = "00003";
  k.LanFim = "00008";
  ASSERT_EQ(AplicaFiltro(t, MontaFiltro(k, t)), 6);
  std::vector<std::pair<int, int>> passos;
  const TExclusaoSelecao r = ExcluiSelecao(*mes, [&](int feitos, int total) {
    passos.push_back({feitos, total});
    return true;
  });
  EXPECT_EQ(r.Selecionados, 6);
  EXPECT_EQ(r.Excluidos, 6);
  EXPECT_EQ(r.Ignorados, 0);
  EXPECT_FALSE(r.Cancelada);
  EXPECT_TRUE(r.LancamentoFalho.isEmpty());
  EXPECT_TRUE(MensagemExclusaoSelecao(r).isEmpty());
  ASSERT_EQ(passos.size(), 7u);
  EXPECT_EQ(passos.front(), std::make_pair(0, 6));
  EXPECT_EQ(passos.back(), std::make_pair(6, 6));
  std::set<QString> restam;
  for (const TLancamento& l : livro::LeLancamentos(3)) restam.insert(l.LANC);
  EXPECT_EQ(restam, (std::set<QString>{"00001", "00002", "00009"}));
  const livro::TDerivados depois = livro::LeDerivados(3);
  EXPECT_EQ(depois, livro::RecalculaDerivados(*mes));
  // The documents left without entries lost their totals rows; the split went with its entry.
  for (const char* doc : {"00002", "00003", "00004"})
    EXPECT_EQ(depois.totais.count(doc), 0u) << doc;
  EXPECT_EQ(depois.totais.count("00006"), 1u);
  for (const auto& [chave, valores] : livro::LeRateio(3)) EXPECT_NE(std::get<0>(chave), "00008");
  // The cursor keeps its filter and shows what is left of it.
  EXPECT_TRUE(t.Filtered());
  EXPECT_EQ(ContaLinhas(t), 0);
}

TEST_F(ProcuraTeste, BulkDeleteLeavesTheClosingDocumentsAndSaysHowMany) {
  // (a 99998 entry would make March a closed month, where nothing is deleted at all)
  PostaEncerramento("99999", "00010", 20);
  PostaEncerramento("99999", "00011", 30);
  PostaEncerramento("99999", "00012", 5);
  PostaEncerramento("99997", "00013", 5);
  auto mes = AbreMes(3);
  TZrTable& t = mes->Lancamentos();
  TCriteriosProcura k;
  k.DocIni = "00004";
  ASSERT_EQ(AplicaFiltro(t, MontaFiltro(k, t)), 6);
  const TExclusaoSelecao r = ExcluiSelecao(*mes);
  EXPECT_EQ(r.Excluidos, 3);  // 00006, 00007 and the one of 99997
  EXPECT_EQ(r.Ignorados, 3);
  std::set<QString> restam;
  for (const TLancamento& l : livro::LeLancamentos(3))
    if (l.DOC >= "00004") restam.insert(l.LANC);
  EXPECT_EQ(restam, (std::set<QString>{"00010", "00011", "00012"}));
  EXPECT_EQ(livro::LeDerivados(3), livro::RecalculaDerivados(*mes));
  EXPECT_EQ(MensagemExclusaoSelecao(r),
            "3 lançamentos dos documentos de encerramento (99998 e 99999) não foram excluídos: "
            "só o cancelamento do encerramento os remove.");
  TExclusaoSelecao um;
  um.Ignorados = 1;
  EXPECT_EQ(MensagemExclusaoSelecao(um),
            "1 lançamento dos documentos de encerramento (99998 e 99999) não foi excluído: só o "
            "cancelamento do encerramento o remove.");
}

TEST_F(ProcuraTeste, AFailureStopsTheRunNamingTheEntryAndLeavesItWhole) {
  auto mes = AbreMes(3);
  TZrTable& t = mes->Lancamentos();
  AplicaFiltro(t, QString());
  const livro::TDerivados antes = livro::LeDerivados(3);
  int exclusoes = 0;
  PostagemAntesDoPasso = [&](int passo) {
    if (passo == 11) ++exclusoes;
    if (exclusoes == 3 && passo == 14) throw std::runtime_error("disco cheio");
  };
  const TExclusaoSelecao r = ExcluiSelecao(*mes);
  PostagemAntesDoPasso = nullptr;
  EXPECT_EQ(r.Excluidos, 2);
  EXPECT_EQ(r.LancamentoFalho, "00003");
  EXPECT_TRUE(r.Erro.contains("disco cheio")) << r.Erro.toStdString();
  EXPECT_FALSE(r.MesMarcado);
  std::set<QString> restam;
  for (const TLancamento& l : livro::LeLancamentos(3)) restam.insert(l.LANC);
  EXPECT_EQ(restam, (std::set<QString>{"00003", "00004", "00005", "00006", "00007"}));
  // The failed entry is whole (its balances, totals and movement are back) and the two deleted
  // before it took theirs with them.
  const livro::TDerivados depois = livro::LeDerivados(3);
  EXPECT_NE(depois, antes);
  EXPECT_EQ(depois, livro::RecalculaDerivados(*mes));
  const QString m = MensagemExclusaoSelecao(r);
  EXPECT_TRUE(m.startsWith("A exclusão parou no lançamento 00003, que não foi excluído.\r"))
      << m.toStdString();
  EXPECT_TRUE(m.endsWith("\r2 lançamentos foram excluídos.")) << m.toStdString();
}

TEST_F(ProcuraTeste, ACancelledRunStopsAfterTheEntryBeingDeleted) {
  auto mes = AbreMes(3);
  AplicaFiltro(mes->Lancamentos(), QString());
  const TExclusaoSelecao r = ExcluiSelecao(*mes, [](int feitos, int) { return feitos < 2; });
  EXPECT_TRUE(r.Cancelada);
  EXPECT_EQ(r.Excluidos, 2);
  EXPECT_EQ(livro::LeLancamentos(3).size(), 5u);
  EXPECT_EQ(livro::LeDerivados(3), livro::RecalculaDerivados(*mes));
  EXPECT_EQ(MensagemExclusaoSelecao(r), "Exclusão cancelada.\r2 lançamentos foram excluídos.");
  // Cancelled before the first: nothing deleted.
  const TExclusaoSelecao nada = ExcluiSelecao(*mes, [](int, int) { return false; });
  EXPECT_TRUE(nada.Cancelada);
  EXPECT_EQ(nada.Excluidos, 0);
  EXPECT_EQ(livro::LeLancamentos(3).size(), 5u);
}

int sincronizacoes = 0;
int ContaSync(int) {
  ++sincronizacoes;
  return 0;
}

TEST_F(ProcuraTeste, TheRunIsOneBatchSyncedOnceAtItsEnd) {
  auto mes = AbreMes(3);
  AplicaFiltro(mes->Lancamentos(), QString());
  sincronizacoes = 0;
  dbe::SetSyncFunction(&ContaSync);
  const TExclusaoSelecao r = ExcluiSelecao(*mes);
  dbe::SetSyncFunction(nullptr);
  EXPECT_EQ(r.Excluidos, 7);
  // Entries, totals, balances and movement, each with its index (a batch marks the index of
  // every table it writes): each table's hold syncs its journal, its mark and its commit, a
  // few syncs a table, not once per entry. Before the first hold, once, the checkpoint of the
  // redo log the month's posts left: each of the eight files it names, and the log.
  EXPECT_GT(sincronizacoes, 0);
  EXPECT_LE(sincronizacoes, 4 * 8 + 9);
  EXPECT_EQ(livro::LeDerivados(3), livro::RecalculaDerivados(*mes));
}

// ---- the window, on the browse ----

class JanelaProcuraTeste : public ProcuraTeste {
 protected:
  void SetUp() override {
    ProcuraTeste::SetUp();
    if (IsSkipped()) return;
    AtivaEmpresaDoLivro();
    browse = std::make_unique<TfrmLancamentosContabeisCon>();
    browse->show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    if (browse->cbxMes->view()->isVisible()) browse->cbxMes->hidePopup();
    browse->cbxMes->setCurrentIndex(2);
  }
  void TearDown() override {
    browse.reset();
    ProcuraTeste::TearDown();
    LimpaEmpresaAtiva();
  }
  std::unique_ptr<TfrmLancamentosContabeisCon> browse;
};

TEST_F(JanelaProcuraTeste, SearchFiltersTheBrowseAndClosingAsksToKeepIt) {
  ASSERT_NE(browse->Mes(), nullptr);
  TfrmLancamentosContabeisLoc* w = AbreProcuraLancamentos(*browse, false);
  ASSERT_NE(w, nullptr);
  QPointer<TfrmLancamentosContabeisLoc> vivo(w);
  EXPECT_EQ(w->windowTitle(), "Consulta de Lançamentos");
  EXPECT_FALSE(w->btnDeletar->isVisible());
  EXPECT_EQ(w->lblInformacao->text(), "Total de Registros: 7");
  EXPECT_EQ(AbreProcuraLancamentos(*browse, false), w);  // one search window at a time
  w->kitcmbDocIni->SetText("00003");
  w->kitValorIni->SetValue(1000);
  w->btnLocalizarClick();
  EXPECT_EQ(w->Filtro(), "DOC >= '00003' AND VALOR >= 1000.00");
  EXPECT_EQ(w->lblInformacao->text(), "Registros encontrados: 1");
  TZrTable& lanc = browse->Mes()->Lancamentos();
  EXPECT_EQ(lanc.FieldByName("LANC")->AsString(), "00005");
  w->edtCompl->setText("NADA");
  browse->lblConDeb->setText("X");
  w->btnLocalizarClick();
  EXPECT_EQ(w->lblInformacao->text(), "Nenhum registro encontrado.");
  EXPECT_EQ(browse->lblConDeb->text(), "");
  {
    ScopedResponder r(ProcuraLancFalhaMensagem);
    r.Expect(mrYes).WithText("Deseja permanecer com o filtro atual ?").WithCaption("Aviso !");
    w->close();
  }
  QCoreApplication::processEvents();
  EXPECT_TRUE(lanc.Filtered());
  w = AbreProcuraLancamentos(*browse, false);
  ASSERT_NE(w, nullptr);
  {
    ScopedResponder r(ProcuraLancFalhaMensagem);
    r.Expect(mrNo).WithText("Deseja permanecer com o filtro atual ?");
    w->close();
  }
  EXPECT_FALSE(lanc.Filtered());
  EXPECT_EQ(ContaLinhas(lanc), 7);
}

// P on the browse and the range typed at once: the keys are the search window's from the
// start, and Alt+L takes the upper bound as leaving it would (zero-filled, a code of its kind).
TEST_F(JanelaProcuraTeste, TheSearchOpensWithTheKeyboardAndAltLTakesTheLastBound) {
  ASSERT_NE(browse->Mes(), nullptr);
  QApplication::setActiveWindow(browse.get());
  browse->kitdbgrdConsulta->setFocus();
  QCoreApplication::processEvents();
  ScopedResponder r(ProcuraLancFalhaMensagem);  // an entry form would be unexpected
  struct Caso {
    const char* como;
    QString teclas;  // "\t" is Tab
    QString filtro;
    int linhas;
    Qt::Key campo = Qt::Key_unknown;  // Alt+this letter first; none: the document
  };
  const std::vector<Caso> casos = {
      {"5 a 5, Alt+L", "5\t5", "DOC >= '00005' AND DOC <= '00005'", 1},
      {"3 a 4, Alt+L", "3\t4", "DOC >= '00003' AND DOC <= '00004'", 3},
      // The from field left empty leaves the range open below only.
      {"vazio a 2, Alt+L", "\t2", "DOC <= '00002'", 3},
      // History and standard-entry ranges are code ranges: an end left empty is the first or
      // the last code of the kind, so entries with none ("00000") are not in a range of codes.
      {"hist. vazio a 1", "\t1", "CODHIST >= '00001' AND CODHIST <= '00001'", 2, Qt::Key_H},
      {"hist. 2 a vazio", "2", "CODHIST >= '00002' AND CODHIST <= '99999'", 3, Qt::Key_H},
      {"padrão vazio a 10", "\t10", "LANC_PAD >= '00001' AND LANC_PAD <= '00010'", 2, Qt::Key_P},
      {"padrão 11 a vazio", "11\t", "LANC_PAD >= '00011' AND LANC_PAD <= '99999'", 2, Qt::Key_P},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.como);
    QTest::keyClick(browse->kitdbgrdConsulta, Qt::Key_P);
    QCoreApplication::processEvents();
    TfrmLancamentosContabeisLoc* w = nullptr;
    for (QObject* filho : browse->children())
      if (auto* l = dynamic_cast<TfrmLancamentosContabeisLoc*>(filho); l && l->isVisible()) w = l;
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(QApplication::activeWindow(), w);
    EXPECT_EQ(QApplication::focusWidget(), w->kitcmbDocIni);
    if (c.campo != Qt::Key_unknown) {
      QTest::keyClick(QApplication::focusWidget(), c.campo, Qt::AltModifier);
      QCoreApplication::processEvents();
    }
    for (QChar ch : c.teclas)
      QTest::keyClick(QApplication::focusWidget(), ch == QLatin1Char('\t') ? Qt::Key_Tab
                                                                          : Qt::Key(ch.unicode()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::AltModifier);
    // The mnemonic presses the button and releases it, clicking, on a timer: wait for the
    // release itself rather than for a time, which a loaded machine may outlast.
    while (w->btnLocalizar->isDown())
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_EQ(w->Filtro(), c.filtro);
    EXPECT_EQ(ContaLinhas(browse->Mes()->Lancamentos()), c.linhas);
    r.Expect(mrNo).WithText("Deseja permanecer com o filtro atual ?");
    w->close();
    QCoreApplication::processEvents();
    QApplication::setActiveWindow(browse.get());
    browse->kitdbgrdConsulta->setFocus();
    QCoreApplication::processEvents();
  }
}

// The search by the keyboard: Alt+D on the document already focused takes what is typed next
// in place of it ("7", Alt+D, "99" searched 799); closed with its filter kept, the browse has
// the keys again: P opens the search once more.
TEST_F(JanelaProcuraTeste, AltDRetypesTheDocumentAndTheBrowseHasTheKeysBack) {
  ASSERT_NE(browse->Mes(), nullptr);
  QApplication::setActiveWindow(browse.get());
  browse->kitdbgrdConsulta->setFocus();
  QCoreApplication::processEvents();
  ScopedResponder r(ProcuraLancFalhaMensagem);
  auto procura = [&]() -> TfrmLancamentosContabeisLoc* {
    for (QObject* filho : browse->children())
      if (auto* l = dynamic_cast<TfrmLancamentosContabeisLoc*>(filho); l && l->isVisible())
        return l;
    return nullptr;
  };
  QTest::keyClick(browse->kitdbgrdConsulta, Qt::Key_P);
  QCoreApplication::processEvents();
  TfrmLancamentosContabeisLoc* w = procura();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(QApplication::focusWidget(), w->kitcmbDocIni);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_7);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::AltModifier);
  QTest::keyClicks(QApplication::focusWidget(), "99");
  EXPECT_EQ(w->kitcmbDocIni->Text().trimmed(), "99");
  w->kitcmbDocIni->SetText("00003");
  w->btnLocalizarClick();
  r.Expect(mrYes).WithText("Deseja permanecer com o filtro atual ?");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(r.Pending(), 0);
  EXPECT_EQ(procura(), nullptr);
  EXPECT_EQ(QApplication::focusWidget(), browse->kitdbgrdConsulta);
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_P);
  QCoreApplication::processEvents();
  w = procura();
  ASSERT_NE(w, nullptr);
  r.Expect(mrNo).WithText("Deseja permanecer com o filtro atual ?");
  w->close();
  QCoreApplication::processEvents();
}

TEST_F(JanelaProcuraTeste, BulkDeleteAsksDeletesAndReportsTheClosingEntries) {
  PostaEncerramento("99999", "00010", 20);  // 99998 would close March
  browse->AtualizaGrade();
  TfrmLancamentosContabeisLoc* w = AbreProcuraLancamentos(*browse, true);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->windowTitle(), "Deletar seleção...");
  EXPECT_TRUE(w->btnDeletar->isVisible());
  // A filter that leaves nothing deletes nothing; No to the question neither.
  const struct {
    const char *ini, *fim;
    int resposta;
    const char *texto, *titulo;
  } nadaApagado[] = {
      {"00050", "00060", mrOk, "A Consulta não retornou registros para serem deletados.",
       "Informação!"},
      {"00004", "", mrNo, "Deseja apagar todos os lançamentos desta consulta?", "Confirmação!"},
  };
  for (const auto& c : nadaApagado) {
    SCOPED_TRACE(c.texto);
    w->kitcmbDocIni->SetText(c.ini);
    w->kitCmbDocFim->SetText(c.fim);
    {
      ScopedResponder r(ProcuraLancFalhaMensagem);
      r.Expect(c.resposta).WithText(QString::fromUtf8(c.texto)).WithCaption(c.titulo);
      w->btnDeletarClick();
    }
    EXPECT_EQ(livro::LeLancamentos(3).size(), 8u);
  }
  {
    ScopedResponder r(ProcuraLancFalhaMensagem);
    r.Expect(mrYes).WithText("Deseja apagar todos os lançamentos desta consulta?");
    r.Expect(mrOk)
        .WithTextContaining(
            "1 lançamento dos documentos de encerramento (99998 e 99999) não foi excluído")
        .WithCaption("Informação!");
    w->btnDeletarClick();
  }
  std::set<QString> restam;
  for (const TLancamento& l : livro::LeLancamentos(3)) restam.insert(l.LANC);
  EXPECT_EQ(restam, (std::set<QString>{"00001", "00002", "00003", "00004", "00005", "00010"}));
  EXPECT_EQ(livro::LeDerivados(3), livro::RecalculaDerivados(*browse->Mes()));
  EXPECT_EQ(w->lblInformacao->text(), "Registros encontrados: 1");  // searched again
  EXPECT_FALSE(w->Excluindo());
  EXPECT_TRUE(w->gpbOpcoes->isEnabled());
  EXPECT_TRUE(browse->cbxMes->isEnabled());
  ScopedResponder r(ProcuraLancFalhaMensagem);
  r.Expect(mrNo).WithText("Deseja permanecer com o filtro atual ?");
  w->close();
}

// In a closed month every command that would write the month's entries names the closing
// first, before an entry is typed or a deletion confirmed, and nothing is written: the
// browse's Incluir, Alterar and Excluir, and the search window's bulk delete.
TEST_F(JanelaProcuraTeste, AClosedMonthIsNamedBeforeAnyEntryIsTypedOrDeleted) {
  livro::LinhaDeEncerramento("03", "2");
  const auto antes = std::make_pair(livro::LeLancamentos(3).size(), livro::LeDerivados(3));
  const std::pair<const char*, std::function<void()>> comandos[] = {
      {"Incluir", [&] { browse->mnuIncluirClick(); }},
      {"Alterar", [&] { browse->mnuAlterarClick(); }},
      {"Excluir", [&] { browse->mnuExluirLancClick(); }},
      {"Deletar", [&] {
         TfrmLancamentosContabeisLoc* w = AbreProcuraLancamentos(*browse, true);
         ASSERT_NE(w, nullptr);
         w->btnDeletarClick();
         w->close();
       }}};
  for (const auto& [nome, comando] : comandos) {
    SCOPED_TRACE(nome);
    ScopedResponder r(ProcuraLancFalhaMensagem);
    r.Expect(mrOk).WithCaption("Atenção !").WithTextContaining("já foi encerrado");
    if (QLatin1String(nome) == "Deletar")
      r.Expect(mrNo).WithText("Deseja permanecer com o filtro atual ?");  // the window closing
    comando();
    EXPECT_EQ(r.Pending(), 0);
    EXPECT_EQ(std::make_pair(livro::LeLancamentos(3).size(), livro::LeDerivados(3)), antes);
  }
}

TEST_F(JanelaProcuraTeste, TheBrowseCommandsAnswerALockedOrEmptyMonth) {
  {
    ScopedResponder r(ProcuraLancFalhaMensagem);
    r.Expect(mrOk).WithText("Lançamentos do mês 03 Bloqueados!!");
    browse->mnuBloquearMesClick();
  }
  EXPECT_EQ(AbreProcuraLancamentos(*browse, true), nullptr);  // locked: nothing
  browse->cbxMes->setCurrentIndex(3);
  ScopedResponder r(ProcuraLancFalhaMensagem);
  r.Expect(mrOk).WithText("Não existem registros para serem excluídos.").WithCaption("Informação!");
  EXPECT_EQ(AbreProcuraLancamentos(*browse, true), nullptr);
  TfrmLancamentosContabeisLoc* w = AbreProcuraLancamentos(*browse, false);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->lblInformacao->text(), "Total de Registros: 0");
  w->close();
}

}  // namespace

namespace {

// With ORB_CAPTURA naming a folder, saves how the search window looks.
TEST_F(JanelaProcuraTeste, Captura) {
  const QString pasta = qEnvironmentVariable("ORB_CAPTURA");
  if (pasta.isEmpty()) GTEST_SKIP() << "ORB_CAPTURA not set";
  TfrmLancamentosContabeisLoc* w = AbreProcuraLancamentos(*browse, true);
  ASSERT_NE(w, nullptr);
  w->kitcmbDocIni->SetText("00003");
  w->edtCompl->setText("NF");
  w->btnLocalizarClick();
  QCoreApplication::processEvents();
  w->grab().save(pasta + "/procura_lanc.png");
  browse->grab().save(pasta + "/procura_lanc_browse.png");
  ScopedResponder r(ProcuraLancFalhaMensagem);
  r.Expect(mrNo);
  w->close();
}

}  // namespace
