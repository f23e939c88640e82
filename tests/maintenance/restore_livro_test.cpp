// A company's year restored from its backup after a month was posted there: the year that
// comes back is the archive's, so each month's balances, document totals and movement agree
// with the month's entries (the trial balance and the journal tell the same story).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <QTemporaryDir>

#include "journal/postagem.h"
#include "maintenance/backup.h"
#include "maintenance/restore.h"
#include "tests/common/outra_estacao.h"
#include "tests/journal/livro_teste.h"

namespace {

class RestauraLivro : public TLivroTeste {
 protected:
  // The company's year saved as its backup archive; the archive's name.
  QString Copia() {
    const QString zip = copias.filePath("CTBEMP-0001-2025.ZIP");
    GravaCopia(zip, ConteudoCopiaEmpresa(livro::kEmpresa, livro::kAno, 1, 12, Estruturas), {});
    return zip;
  }
  // The archive restored whole, every question answered yes.
  static TResultadoRestauracao Restaura(const QString& zip) {
    const TAnaliseCopia a = AnalisaCopia(zip);
    EXPECT_TRUE(a.erro.isEmpty()) << a.erro.toStdString();
    return RestauraCopia(
        zip, a, {}, [](const QString&) { return true; }, {}, 0,
        [](const QStringList&) { return true; });
  }

  QTemporaryDir copias;
};

TEST_F(RestauraLivro, UmMesLancadoDepoisDaCopiaNaoFicaForaDosSaldos) {
  {
    auto janeiro = AbreMes(1);
    TGravacaoLancamento g = Novo("00010", "00001", livro::kCaixa, livro::kVendas, 150.00);
    g.Lancamento.DATA = QDate(2025, 1, 10);
    GravaLancamento(*janeiro, g);
  }
  const QString zip = Copia();
  {
    auto marco = AbreMes(3);
    GravaLancamento(*marco, Novo("00020", "00001", livro::kAluguel, livro::kCaixa, 88.00));
  }
  ASSERT_FALSE(livro::LeDerivados(3).saldos.empty());

  const TResultadoRestauracao r = Restaura(zip);
  EXPECT_GT(r.retirados, 0);
  EXPECT_TRUE(r.avisoMeses.isEmpty()) << r.avisoMeses.toStdString();
  EXPECT_TRUE(livro::LeLancamentos(3).empty());
  EXPECT_EQ(livro::LeLancamentos(1).size(), 1u);
  for (int m : {1, 3}) {
    auto mes = AbreMes(m);
    EXPECT_EQ(livro::LeDerivados(m), livro::RecalculaDerivados(*mes)) << m;
  }
}

}  // namespace

namespace {

// Two restores in a row, then one station with the month open while another posts there:
// nothing the restores held outlives them.
TEST_F(RestauraLivro, DuasRestauracoesNaoDeixamOMesEmUso) {
  const QString zip = Copia();
  for (int i = 0; i < 2; ++i) Restaura(zip);
  int pronto[2], fim[2];
  ASSERT_EQ(::pipe(pronto), 0);
  ASSERT_EQ(::pipe(fim), 0);
  const pid_t outra = fork();
  if (outra == 0) {
    char c = 'p';
    {
      auto marco = AbreMes(3);
      if (::write(pronto[1], &c, 1) != 1 || ::read(fim[0], &c, 1) != 1) ::_exit(2);
    }
    ::_exit(0);
  }
  char c;
  ASSERT_EQ(::read(pronto[0], &c, 1), 1);
  {
    auto marco = AbreMes(3);
    EXPECT_NO_THROW(GravaLancamento(*marco, Novo("00020", "00001", livro::kAluguel, livro::kCaixa, 88.00)));
  }
  ASSERT_EQ(::write(fim[1], &c, 1), 1);
  int st = 0;
  ::waitpid(outra, &st, 0);
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  EXPECT_EQ(livro::LeLancamentos(3).size(), 1u);
}

}  // namespace

namespace {

// A backup holds tables without their indexes. After two restores station 1 opens March and
// station 2 posts into February, whose tables nobody has opened since: the post goes through
// while station 1 keeps March open (the restore made the indexes under its own hold; left to
// the first open, making them needed the folder alone, and the post was refused "em uso em
// outra estação" until a station posted alone).
TEST_F(RestauraLivro, DepoisDeRestaurarUmMesAbertoNaOutraEstacaoNaoRecusaOutroMes) {
  for (int m : {2, 3}) {
    auto mes = AbreMes(m);
    TGravacaoLancamento g = Novo("00020", "00001", livro::kAluguel, livro::kCaixa, 88.00);
    g.Lancamento.DATA = QDate(2025, m, 10);
    GravaLancamento(*mes, g);
  }
  const QString zip = Copia();
  for (int i = 0; i < 2; ++i) Restaura(zip);
  std::unique_ptr<TMesLancamentos> marco;
  estacoes::TOutraEstacao estacao1({[&] {
    marco = AbreMes(3);
    return std::string("ok");
  }});
  ASSERT_EQ(estacao1.Passo(), "ok");
  std::string recusa;
  try {
    auto fevereiro = AbreMes(2);
    TGravacaoLancamento g = Novo("00030", "00002", livro::kCaixa, livro::kVendas, 12.34);
    g.Lancamento.DATA = QDate(2025, 2, 12);
    GravaLancamento(*fevereiro, g);
  } catch (const std::exception& e) {
    recusa = e.what();
  }
  EXPECT_EQ(recusa, "");
  EXPECT_EQ(estacao1.Termina(), 0);
  EXPECT_EQ(livro::LeLancamentos(2).size(), 2u);
}

}  // namespace
