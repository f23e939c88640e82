// Consolidation of a head office and a branch into their central company: chart, opening
// balances and the range's entries merged and renumbered, the month's derived tables rebuilt,
// the central's other months left alone, members of another year refused.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTableWidget>
#include <QTest>

#include "core/funcoes.h"
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "journal/consolidacao.h"
#include "journal/consolidacao_form.h"
#include "platform/ui/scoped_responder.h"
#include "livro_teste.h"

namespace {

using livro::C;
using livro::T;
const QString kCentral = "0100", kMatriz = "0002", kFilial = "0003";

// (account, month, kind) -> (debit, credit) in cents, zero rows left out.
using TSaldos = std::map<std::tuple<QString, QString, QString>, std::pair<qint64, qint64>>;

TSaldos LeSaldos(const QString& empresa) {
  TSaldos s;
  TZrTable t;
  if (AbreSaldos(t, empresa, livro::kAno))
    for (t.First(); !t.Eof(); t.Next()) {
      auto& v = s[{T(t, CGSC::CONTAS), T(t, CGSC::MES), T(t, CGSC::TIPO)}];
      v.first += C(t, CGSC::DEBITO);
      v.second += C(t, CGSC::CREDITO);
    }
  std::erase_if(s, [](const auto& p) { return p.second == std::pair<qint64, qint64>{}; });
  return s;
}

std::vector<TLancamento> Lancamentos(const QString& empresa, int mes) {
  std::vector<TLancamento> v;
  TZrTable t;
  if (AbreLancamentosMes(t, empresa, livro::kAno, mes))
    for (t.First(); !t.Eof(); t.Next()) v.push_back(TLancamento::DoRegistro(t));
  return v;
}

class Consolidacao : public TLivroTeste {
 protected:
  bool LivroCopiado() const override { return true; }
  void SetUp() override {
    TLivroTeste::SetUp();
    if (IsSkipped()) return;
    d.Empresa(kCentral, "CENTRAL", livro::kAno, {}, {}, {}, "1");
    d.ConfigPlano(kCentral, livro::kAno, livro::kMascara, {1, 1, 2, 2, 4});
    for (const QString& e : {kMatriz, kFilial}) {
      d.Empresa(e, "MEMBRO " + e, livro::kAno, {}, {}, kCentral, "1");
      d.ConfigPlano(e, livro::kAno, livro::kMascara, {1, 1, 2, 2, 4});
      CopiaPlano(e);
    }
  }
  void CopiaPlano(const QString& empresa) {
    TZrTable o, dst;
    ASSERT_TRUE(AbreArquivo(o, "CGPC", livro::kEmpresa, livro::kAno, {}, false, false, true));
    ASSERT_TRUE(AbreArquivo(dst, "CGPC", empresa, livro::kAno, {}, false, false, true));
    for (o.First(); !o.Eof(); o.Next()) {
      dst.Append();
      for (const char* c : {"CODIGO", "NOME", "TIPO"})
        dst.FieldByName(c)->SetAsString(o.FieldByName(c)->AsString());
      dst.Post();
    }
  }
  // A balance row of the account and each superior.
  void Saldo(const QString& empresa, const QString& conta, const QString& mes, const QString& tipo,
             qint64 debito, qint64 credito = 0) {
    TZrTable t;
    ASSERT_TRUE(AbreSaldos(t, empresa, livro::kAno));
    const TContextoMes c = Contexto();
    for (const QString& s : ContaESuperiores(conta, c.ZerosDireita, c.ZeroEGrau, c.Digitos)) {
      if (debito) SomaSaldoLinha(t, CGSC::DEBITO, s, mes, tipo, debito);
      if (credito) SomaSaldoLinha(t, CGSC::CREDITO, s, mes, tipo, credito);
    }
  }
  void Entrada(const QString& empresa, int mes, const QString& doc, const QString& lanc,
               const QString& deb, const QString& cred, double valor) {
    TZrTable t;
    ASSERT_TRUE(AbreLancamentosMes(t, empresa, livro::kAno, mes));
    TLancamento l;
    l.LANC = lanc;
    l.DOC = doc;
    l.DATA = QDate(2025, mes, 5);
    l.DEB = deb;
    l.CRED = cred;
    l.VALOR = valor;
    l.HIST = "ENTRADA " + empresa;
    t.Append();
    l.GravaNoRegistro(t);
    t.Post();
  }
  // The balance rows of a month as the members' entries make them.
  TSaldos SomaMembros(int mes) {
    TSaldos s;
    const TContextoMes c = Contexto();
    for (const QString& e : {kMatriz, kFilial})
      for (const TLancamento& l : Lancamentos(e, mes)) {
        if (l.DOC == "99999" || l.DOC == "99998") continue;
        for (const QString& a : ContaESuperiores(l.DEB, c.ZerosDireita, c.ZeroEGrau, c.Digitos))
          s[{a, TextoMes(mes), "1"}].first += Centavos(l.VALOR);
        for (const QString& a : ContaESuperiores(l.CRED, c.ZerosDireita, c.ZeroEGrau, c.Digitos))
          s[{a, TextoMes(mes), "1"}].second += Centavos(l.VALOR);
      }
    return s;
  }
  static TSaldos DoMes(const TSaldos& todos, const QString& mes) {
    TSaldos s;
    for (const auto& [k, v] : todos)
      if (std::get<1>(k) == mes) s[k] = v;
    return s;
  }
  TOpcoesConsolidacao Opcoes(int ini, int fim) {
    TOpcoesConsolidacao o;
    o.ItemCentral = kCentral + " - CENTRAL";
    o.MesInicial = ini;
    o.MesFinal = fim;
    return o;
  }
};

TEST_F(Consolidacao, SomaOsMembrosNosMesesEscolhidosEDeixaOsOutros) {
  Saldo(kMatriz, livro::kCaixa, "00", "1", 10000);
  Saldo(kFilial, livro::kCaixa, "00", "1", 5000);
  Saldo(kFilial, livro::kFornecedores, "00", "1", 2500);
  Entrada(kMatriz, 3, "00010", "00001", livro::kCaixa, livro::kVendas, 30.00);
  Entrada(kMatriz, 3, "00011", "00002", livro::kAluguel, livro::kCaixa, 10.00);
  Entrada(kMatriz, 3, "00011", "00003", livro::kAluguel, livro::kBanco, 0.15);
  Entrada(kMatriz, 3, "99999", "00004", livro::kVendas, livro::kResultado, 30.00);
  Entrada(kFilial, 3, "00010", "00001", livro::kCaixa, livro::kVendas, 5.00);
  Entrada(kFilial, 4, "00001", "00001", livro::kBanco, livro::kClientes, 20.00);
  // the central's months outside the range, and stale rows inside it
  Saldo(kCentral, livro::kCaixa, "02", "1", 777);
  Saldo(kCentral, livro::kCaixa, "06", "1", 0, 888);
  Saldo(kCentral, livro::kVendas, "03", "1", 999);
  Saldo(kCentral, livro::kBanco, "00", "1", 123);
  const TSaldos antes = LeSaldos(kCentral);

  TConsolidacao c;
  std::vector<std::pair<QString, int>> feitos;
  c.MesFeito = [&](const QString& m, int mes) { feitos.push_back({m, mes}); };
  QString erro;
  ASSERT_EQ(c.Executa(Opcoes(3, 4), erro), TFimConsolidacao::Concluida) << erro.toStdString();

  const TSaldos depois = LeSaldos(kCentral);
  EXPECT_EQ(DoMes(depois, "03"), SomaMembros(3));
  EXPECT_EQ(DoMes(depois, "04"), SomaMembros(4));
  for (const QString m : {"02", "06"}) EXPECT_EQ(DoMes(depois, m), DoMes(antes, m)) << m.toStdString();
  // opening rows: the members' summed, the central's own gone
  TSaldos abertura;
  const TContextoMes ctx = Contexto();
  for (const QString& a : ContaESuperiores(livro::kCaixa, true, false, ctx.Digitos))
    abertura[{a, "00", "1"}] = {15000, 0};
  for (const QString& a : ContaESuperiores(livro::kFornecedores, true, false, ctx.Digitos))
    abertura[{a, "00", "1"}] = {2500, 0};
  EXPECT_EQ(DoMes(depois, "00"), abertura);

  // entries renumbered from 1, one document per member document, closings left out
  const auto l3 = Lancamentos(kCentral, 3);
  ASSERT_EQ(l3.size(), 4u);
  const std::vector<std::pair<QString, QString>> numeros = {
      {"00001", "00001"}, {"00002", "00002"}, {"00003", "00002"}, {"00004", "00003"}};
  for (size_t i = 0; i < l3.size(); ++i) {
    EXPECT_EQ(l3[i].LANC, numeros[i].first);
    EXPECT_EQ(l3[i].DOC, numeros[i].second);
  }
  EXPECT_EQ(l3[3].HIST, "ENTRADA " + kFilial);
  // derived tables of the month agree with its entries
  auto mes = AbreMes(TContextoMes::DaEmpresa(kCentral, livro::kAno, 3));
  TZrTable docs;
  ASSERT_TRUE(AbreDocumentosMes(docs, kCentral, livro::kAno, 3));
  EXPECT_EQ(docs.RecordCount(), 3);
  TZrTable mov;
  ASSERT_TRUE(AbreMovimentoMes(mov, kCentral, livro::kAno, 3));
  EXPECT_EQ(mov.RecordCount(), 8);
  EXPECT_EQ(feitos.size(), 4u);
  // the merged chart
  TZrTable plano;
  ASSERT_TRUE(AbreArquivo(plano, "CGPC", kCentral, livro::kAno, {}, false, false, true));
  EXPECT_EQ(plano.RecordCount(), 25);
}

TEST_F(Consolidacao, RecusaMembroDeOutroAnoSemTocarNaCentral) {
  d.Empresa("0004", "MEMBRO ANTIGO", "2024", {}, {}, kCentral, "1");
  Saldo(kCentral, livro::kCaixa, "03", "1", 500);
  const TSaldos antes = LeSaldos(kCentral);
  TConsolidacao c;
  QString erro;
  EXPECT_EQ(c.Executa(Opcoes(1, 12), erro), TFimConsolidacao::Falhou);
  EXPECT_TRUE(erro.contains("0004")) << erro.toStdString();
  EXPECT_TRUE(erro.contains("mesmo ano")) << erro.toStdString();
  EXPECT_EQ(LeSaldos(kCentral), antes);
}

TEST_F(Consolidacao, VerificacoesDeInicio) {
  TConsolidacao c;
  TOpcoesConsolidacao o;
  EXPECT_EQ(c.Verifica(o), "Empresa consolizadora ainda não foi selecionada.");
  EXPECT_EQ(c.Verifica(Opcoes(5, 4)), "Mês Inicial está maior que mês Final. Proceda a correção !");
  o.ItemCentral = "0001 - EMPRESA TESTE LTDA";
  EXPECT_TRUE(c.Verifica(o).startsWith("Não existem empresas vinculadas à empresa 0001 - EMPRESA"));
  EXPECT_EQ(EmpresasCentralizadoras(),
            QStringList({"0001 - EMPRESA TESTE LTDA", "0100 - CENTRAL"}));
}

// The consolidation refills the central's entries of its months: a month of the central under
// a closing is refused before anything is written, naming the month.
TEST_F(Consolidacao, MesEncerradoDaCentralRecusaSemTocarNela) {
  Entrada(kMatriz, 3, "00010", "00001", livro::kCaixa, livro::kVendas, 30.00);
  Saldo(kCentral, livro::kResultado, "04", "2", 100);  // the central's April closing
  const TSaldos antes = LeSaldos(kCentral);
  TConsolidacao c;
  const QString recusa = c.Verifica(Opcoes(3, 4));
  EXPECT_TRUE(recusa.startsWith("O mês de Mar")) << recusa.toStdString();
  EXPECT_TRUE(recusa.contains("já foi encerrado")) << recusa.toStdString();
  QString erro;
  EXPECT_EQ(c.Executa(Opcoes(3, 4), erro), TFimConsolidacao::Falhou);
  EXPECT_EQ(LeSaldos(kCentral), antes);
  EXPECT_TRUE(Lancamentos(kCentral, 3).empty());
  EXPECT_TRUE(c.Verifica(Opcoes(5, 6)).isEmpty());  // the months after it are open
}

TEST_F(Consolidacao, CancelamentoDizComoRefazer) {
  Entrada(kMatriz, 3, "00010", "00001", livro::kCaixa, livro::kVendas, 30.00);
  TConsolidacao c;
  int perguntas = 0;
  c.Cancelada = [&] { return ++perguntas > 30; };
  QString erro;
  const TSaldos antes = LeSaldos(kCentral);
  EXPECT_EQ(c.Executa(Opcoes(3, 3), erro), TFimConsolidacao::Cancelada);
  // undone whole: the central is as it was
  EXPECT_TRUE(erro.contains("ficou como estava")) << erro.toStdString();
  EXPECT_EQ(LeSaldos(kCentral), antes);
  // running it again rebuilds the central
  TConsolidacao de_novo;
  ASSERT_EQ(de_novo.Executa(Opcoes(3, 3), erro), TFimConsolidacao::Concluida);
  EXPECT_EQ(DoMes(LeSaldos(kCentral), "03"), SomaMembros(3));
}

TEST_F(Consolidacao, JanelaRecusaEDepoisConsolida) {
  using namespace platform::ui;
  auto falha = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };
  Entrada(kFilial, 3, "00010", "00001", livro::kCaixa, livro::kVendas, 5.00);
  auto* w = new TfrmMatFil;
  EXPECT_FALSE(w->cbxMesIni->isEnabled());
  {
    ScopedResponder r(falha);
    r.Expect(mrOk).WithText("Empresa consolizadora ainda não foi selecionada.")
        .WithCaption("Atenção !");
    w->bbtnGerarClick();
  }
  w->cmbEmpCon->setCurrentIndex(w->cmbEmpCon->findText("0100 - CENTRAL"));
  EXPECT_TRUE(w->cbxMesIni->isEnabled());
  // a look at the window: ORB_CAPTURA=<folder> under a display
  if (const QString pasta = qEnvironmentVariable("ORB_CAPTURA"); !pasta.isEmpty()) {
    w->show();
    QTest::qWait(300);
    w->grab().save(pasta + "/consolidacao.png");
  }
  EXPECT_EQ(w->cbxMesFim->currentText(), "12 - Dezembro");
  w->bbtnGerarClick();
  EXPECT_EQ(w->bbtnGerar->text(), "&Sair");
  EXPECT_EQ(w->lblTitTxt->text(), "Consolidação Concluída.");
  EXPECT_EQ(Lancamentos(kCentral, 3).size(), 1u);
  delete w;
}

// The graph of the members is a window of its own: a letter typed in it is no letter of the
// consolidation's (Alt+C, "&Cancelar", closed the consolidation from under the graph).
TEST_F(Consolidacao, TheGraphKeepsTheConsolidationSLettersToItself) {
  platform::ui::ScopedResponder r([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
  QPointer<TfrmMatFil> w = new TfrmMatFil;
  w->show();
  w->Grafico = new TfrmMatFilGrafico({QStringLiteral("0001")}, w);
  w->Grafico->show();
  w->Grafico->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w->Grafico));
  w->Grafico->sgrdGrafico->setFocus();
  QCoreApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), w->Grafico->sgrdGrafico);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
  ASSERT_TRUE(w);
  EXPECT_FALSE(w->bbtnCancelar->isDown());  // a letter holds its button down, then clicks
  QCoreApplication::processEvents();
  EXPECT_TRUE(w && w->isVisible());
  delete w;
}

}  // namespace
