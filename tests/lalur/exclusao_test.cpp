#include "tests/lalur/lalur_teste.h"

namespace {

class TExclusaoLalurTeste : public TLalurTeste {
 protected:
  bool LivroCopiado() const override { return true; }
  // The quarter is closed and processed once per suite; each test starts from a copy of it.
  static void SetUpTestSuite() {
    modelo_.Constroi<TExclusaoLalurTeste>([](TExclusaoLalurTeste& c) {
      c.TLalurTeste::SetUp();
      if (!HasFatalFailure() && !IsSkipped()) c.Trimestre();
      c.TearDown();
    });
  }
  static void TearDownTestSuite() { modelo_.Descarta(); }

  void SetUp() override {
    ORB_REQUER_CATALOGO(d);
    ASSERT_TRUE(modelo_.Copia(d)) << "the quarter was not built";
  }
  void Trimestre() {
    for (int mes = 1; mes <= 3; ++mes) {
      Posta(mes, "00001", livro::kCaixa, livro::kVendas, 100000);
      ASSERT_NO_FATAL_FAILURE(Encerra(mes, false));
    }
    ContaB("00001", "DIFERIDO", "C", "21500", 10, QDate(2025, 1, 1));
    LancB("00001", QDate(2025, 1, 1), "00", 0, 1000, 1000, "SALDO", "S");
    QString m;
    for (int mes = 1; mes <= 3; ++mes) ASSERT_TRUE(Processa(QDate(2025, mes, 28), m)) << m.toStdString();
  }
  static int LinhasDe(const QDate& d) { return int(Linhas(d).size()); }

  static inline TModeloSuite modelo_;
};

TEST_F(TExclusaoLalurTeste, ListaEmOrdemComEmissao) {
  const auto v = ListaEncerramentosLalur(livro::kEmpresa, livro::kAno, true);
  ASSERT_EQ(v.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(v[size_t(i)].Data, QDate(2025, i + 1, 28));
    EXPECT_TRUE(v[size_t(i)].Emitido);
  }
}

// The annual closing next to monthly ones has its book after theirs (else the part A rows
// dated after the last monthly closing could never be printed): its result is what the
// monthly closings did not carry already, and cancelling it removes its book alone.
TEST_F(TExclusaoLalurTeste, AnualAoLadoDosMensaisTemOSeuLivro) {
  Posta(12, "00001", livro::kCaixa, livro::kVendas, 100000);
  ASSERT_NO_FATAL_FAILURE(Encerra(12, true));
  const auto antes = FotoLalur();
  const auto v = ListaEncerramentosLalur(livro::kEmpresa, livro::kAno, false);
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[2].Data, QDate(2025, 3, 28));
  EXPECT_EQ(v[3].Data, QDate(2025, 12, 28));
  EXPECT_TRUE(v[3].Anual);
  QString m;
  ASSERT_TRUE(Processa(v[3].Data, m)) << m.toStdString();
  const auto dezembro = Linhas(v[3].Data), marco = Linhas(v[2].Data);
  const auto resultado = [](const TLinhas& l) {
    for (const auto& [chave, valor] : l)
      if (chave.rfind("A 11000", 0) == 0 || chave.rfind("A 12000", 0) == 0) return valor;
    return std::string("<none>");
  };
  // The year's 4,000.00 less the 3,000.00 the monthly closings carried: one month's, as March.
  EXPECT_EQ(resultado(dezembro), resultado(marco));
  EXPECT_NE(resultado(dezembro), "<none>");
  RegistraComandosProcessamentoLalur();
  {
    platform::ui::ScopedResponder r(Falha());
    r.ExpectButton("&Continuar");  // its book was issued
    EXPECT_TRUE(LiberaLalur(livro::kEmpresa, livro::kAno, 12, true, nullptr, m)) << m.toStdString();
  }
  ExcluiLalurEncerramento = [](const TPedidoLalur&, QString&) { return true; };
  EXPECT_EQ(m, "");
  EXPECT_EQ(FotoLalur(), antes);
}

// December closed both ways on one date: the book is the monthly one's, and cancelling the
// annual closing alone keeps it.
TEST_F(TExclusaoLalurTeste, AnualNaDataDoMensalMantemOLivroDoMensal) {
  Posta(12, "00001", livro::kCaixa, livro::kVendas, 100000);
  ASSERT_NO_FATAL_FAILURE(Encerra(12, false));
  ASSERT_NO_FATAL_FAILURE(Encerra(12, true));
  QString m;
  ASSERT_TRUE(Processa(QDate(2025, 12, 28), m)) << m.toStdString();
  const auto v = ListaEncerramentosLalur(livro::kEmpresa, livro::kAno, true);
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[3].Data, QDate(2025, 12, 28));
  EXPECT_FALSE(v[3].Anual);
  RegistraComandosProcessamentoLalur();
  const auto antes = FotoLalur();
  {
    platform::ui::ScopedResponder r(Falha());
    EXPECT_TRUE(LiberaLalur(livro::kEmpresa, livro::kAno, 12, true, nullptr, m)) << m.toStdString();
  }
  ExcluiLalurEncerramento = [](const TPedidoLalur&, QString&) { return true; };
  EXPECT_EQ(m, "");
  EXPECT_EQ(FotoLalur(), antes);
}

TEST_F(TLalurTeste, AnoSoComEncerramentoAnualListaOAnual) {
  Posta(12, "00001", livro::kCaixa, livro::kVendas, 100000);
  ASSERT_NO_FATAL_FAILURE(Encerra(12, true));
  const auto v = ListaEncerramentosLalur(livro::kEmpresa, livro::kAno, false);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].Data, QDate(2025, 12, 28));
  EXPECT_TRUE(v[0].Anual);
  QString m;
  EXPECT_TRUE(Processa(v[0].Data, m)) << m.toStdString();
}

TEST_F(TExclusaoLalurTeste, EscNaoApagaNada) {
  const auto antes = FotoLalur();
  QString m = "intocada";
  {
    platform::ui::ScopedResponder r(Falha());
    r.ExpectEscape().WithCaption("Atenção");
    EXPECT_FALSE(ExcluiLalur(livro::kEmpresa, livro::kAno,
                             static_cast<const std::vector<TEncerramentoLalur>*>(nullptr),
                             QDate(2025, 2, 28), false, AvisoEncerramentoPosterior(), m));
  }
  EXPECT_EQ(m, "intocada");
  EXPECT_EQ(FotoLalur(), antes);
}

TEST_F(TExclusaoLalurTeste, DataForaDaListaNaoApaga) {
  const auto antes = FotoLalur();
  QString m;
  platform::ui::ScopedResponder r(Falha());
  EXPECT_FALSE(ExcluiLalur(livro::kEmpresa, livro::kAno,
                           static_cast<const std::vector<TEncerramentoLalur>*>(nullptr),
                           QDate(2025, 2, 15), true, "?", m));
  EXPECT_FALSE(m.isEmpty());
  EXPECT_EQ(FotoLalur(), antes);
}

// From the book dialog: February's book and March's go, with the automatic rows of 28/02
// and everything after it; January stays.
TEST_F(TExclusaoLalurTeste, ContinuarApagaOEncerramentoEOsPosteriores) {
  QString m;
  {
    platform::ui::ScopedResponder r(Falha());
    r.ExpectButton("&Continuar").WithText(AvisoEncerramentoPosterior());
    ASSERT_TRUE(ExcluiLalur(livro::kEmpresa, livro::kAno,
                            static_cast<const std::vector<TEncerramentoLalur>*>(nullptr),
                            QDate(2025, 2, 28), false, AvisoEncerramentoPosterior(), m));
  }
  EXPECT_GT(LinhasDe(QDate(2025, 1, 28)), 0);
  EXPECT_EQ(LinhasDe(QDate(2025, 2, 28)), 0);
  EXPECT_EQ(LinhasDe(QDate(2025, 3, 28)), 0);
  TZrTable lb;
  ASSERT_TRUE(AbreLancamentosParteB(lb, livro::kEmpresa, livro::kAno));
  EXPECT_EQ(SaldoParteB(lb, "00001", QDate(2025, 12, 31)), 900.00);  // January's use stays
}

// The closing cancellation of March removes part B rows from 01/03 on, through the hook.
TEST_F(TExclusaoLalurTeste, CancelamentoDoEncerramentoPeloDiario) {
  RegistraComandosProcessamentoLalur();
  LancB("00001", QDate(2025, 3, 5), "00", 0, 50, 0, "MANUAL DE MARCO", "N");
  QString m;
  {
    platform::ui::ScopedResponder r(Falha());
    r.ExpectButton("&Continuar");
    EXPECT_TRUE(LiberaLalur(livro::kEmpresa, livro::kAno, 3, false, nullptr, m)) << m.toStdString();
  }
  ExcluiLalurEncerramento = [](const TPedidoLalur&, QString&) { return true; };
  EXPECT_EQ(LinhasDe(QDate(2025, 3, 28)), 0);
  EXPECT_GT(LinhasDe(QDate(2025, 2, 28)), 0);
  TZrTable lb;
  ASSERT_TRUE(AbreLancamentosParteB(lb, livro::kEmpresa, livro::kAno));
  // 1,000.00 less 10 % twice (100.00 and 90.00); March's rows are gone
  EXPECT_EQ(SaldoParteB(lb, "00001", QDate(2025, 12, 31)), 810.00);
}

// A failure midway through the removal takes back every row already removed.
TEST_F(TExclusaoLalurTeste, FalhaNoMeioDaExclusaoDesfaz) {
  const auto antes = FotoLalur();
  int n = 0;
  ExclusaoLalurAntesDeApagar = [&n](const QString& t) {
    if (t == "LALB" || ++n > 3) throw std::runtime_error("falha simulada");
  };
  QString m;
  platform::ui::ScopedResponder r(Falha());
  r.ExpectButton("&Continuar");
  EXPECT_THROW(ExcluiLalur(livro::kEmpresa, livro::kAno,
                           static_cast<const std::vector<TEncerramentoLalur>*>(nullptr),
                           QDate(2025, 2, 28), false, AvisoEncerramentoPosterior(), m),
               std::runtime_error);
  ExclusaoLalurAntesDeApagar = nullptr;
  EXPECT_EQ(FotoLalur(), antes);
}

}  // namespace

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

namespace {

// The real box: Esc cancels. A look at it: ORB_CAPTURA=<folder> under a display.
TEST(AvisoLalurReal, EscNoDialogoCancela) {
  ASSERT_NE(qApp, nullptr);
  bool viu = false;
  QTimer::singleShot(200, [&viu] {
    QWidget* caixa = QApplication::activeModalWidget();
    if (!caixa) return;
    viu = true;
    if (const QString pasta = qEnvironmentVariable("ORB_CAPTURA"); !pasta.isEmpty())
      caixa->grab().save(pasta + "/aviso_lalur.png");
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(caixa, &esc);
  });
  // the real dialog, not the tests' answering service
  platform::ui::Responder* anterior = platform::ui::SetResponder(nullptr);
  const bool continua = ConfirmaContinuarLalur(AvisoEncerramentoPosterior());
  platform::ui::SetResponder(anterior);
  EXPECT_FALSE(continua);
  EXPECT_TRUE(viu);
}

}  // namespace
