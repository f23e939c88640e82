// Two stations (forked processes on one data tree) around the cancellation of closings, which
// holds the months' files: once it is over, whether it ended well or was refused, nothing of it
// stays, and neither station's post is refused while the other merely has the month open.
#include <gtest/gtest.h>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/empresaativa.h"
#include "journal/cancelaenc_form.h"
#include "journal/postagem.h"
#include "tests/common/outra_estacao.h"
#include "tests/journal/encerramento_teste.h"
#include "tests/journal/estacao_morta.h"

using namespace livro;

namespace {

using estacoes::TOutraEstacao;

std::string Texto(const QString& s) { return s.toStdString(); }

class PosseEstacoes : public TEncerramentoTeste {
 protected:
  void SetUp() override {
    TEncerramentoTeste::SetUp();
    for (int m : {2, 3}) {
      Posta(m, "00001", kCaixa, kVendas, 100000 + m);
      Posta(m, "00002", kAluguel, kCaixa, 30025);
    }
  }
  // A post into the month as the entry form makes it: the answer is "ok" or the refusal.
  std::string PostaNoMes(int mes, const QString& lanc) {
    try {
      auto m = AbreMes(mes);
      TGravacaoLancamento g = Novo("00050", lanc, kCaixa, kVendas, 12.34);
      g.Lancamento.DATA = QDate(2025, mes, 12);
      GravaLancamento(*m, g);
      return "ok";
    } catch (const EPostagem& e) {
      return Texto(e.Mensagem());
    }
  }
  static QStringList Linhas() {
    QStringList l;
    for (const TEncerramentoFeito& e : EncerramentosFeitos(kEmpresa, kAno)) l << e.Linha;
    return l;
  }
  // The dialog with its first line checked (and so every later one) and OK pressed: the texts
  // of the boxes shown.
  static QStringList CancelaPeloDialogo() {
    TfrmEncerramentoCanc f;
    EXPECT_GT(f.lbxEnc->count(), 0);
    if (f.lbxEnc->count() == 0) return {};
    f.lbxEnc->item(0)->setCheckState(Qt::Checked);
    estacao::TAvisos avisos;
    f.bbtnOk->click();
    return avisos.textos;
  }
};

}  // namespace

// Station 1 has March's entries open while station 2 cancels February's closing and, with it,
// March's: March's files cannot be had, so the cancellation stops with that cause in a plain
// box (never the box that offers to send the error out) and both closings stay. Were
// February's cancelled first, it would be left open under March's closing, and every post into
// it refused while station 1 kept March open. Once station 1 leaves March the cancellation goes
// through, and both stations post into February, each while the other has it open.
TEST_F(PosseEstacoes, UmaRecusaNoMeioDoCancelamentoNaoDeixaUmMesAbertoSobOutroEncerramento) {
  ASSERT_NO_FATAL_FAILURE(Encerra(2, false));
  ASSERT_NO_FATAL_FAILURE(Encerra(3, false));
  EmpresaAtual = kEmpresa;
  AnoAtual = kAno;
  NomeEmpresaAtual = "EMPRESA TESTE LTDA";
  ExcluiLalurEncerramento = [](const TPedidoLalur&, QString&) { return true; };
  std::unique_ptr<TMesLancamentos> marco, fevereiro;
  TOutraEstacao estacao1({
      [&] {
        marco = AbreMes(3);
        return std::string("ok");
      },
      [&] {
        marco.reset();
        return std::string("ok");
      },
      [&] {
        fevereiro = AbreMes(2);
        return std::string("ok");
      },
      [&] {
        TGravacaoLancamento g = Novo("00050", "00101", kCaixa, kVendas, 12.34);
        g.Lancamento.DATA = QDate(2025, 2, 12);
        try {
          GravaLancamento(*fevereiro, g);
          return std::string("ok");
        } catch (const EPostagem& e) {
          return Texto(e.Mensagem());
        }
      },
  });
  ASSERT_EQ(estacao1.Passo(), "ok");

  const QStringList caixas = CancelaPeloDialogo();
  ASSERT_EQ(caixas.size(), 1) << caixas.join(" / ").toStdString();
  EXPECT_TRUE(caixas[0].contains("CGLA03") && caixas[0].contains("em uso"))
      << caixas[0].toStdString();
  EXPECT_FALSE(caixas[0].contains("Deseja enviar")) << caixas[0].toStdString();
  EXPECT_EQ(Linhas(), QStringList({"FEVEREIRO", "MARÇO"}));

  ASSERT_EQ(estacao1.Passo(), "ok");  // March's window closed
  EXPECT_EQ(CancelaPeloDialogo(), QStringList());
  EXPECT_EQ(Linhas(), QStringList());
  ASSERT_EQ(estacao1.Passo(), "ok");  // February's window open
  EXPECT_EQ(PostaNoMes(2, "00201"), "ok");
  {
    auto aqui = AbreMes(2);
    EXPECT_EQ(estacao1.Passo(), "ok");
  }
  EXPECT_EQ(estacao1.Termina(), 0);
  ExcluiLalurEncerramento = nullptr;
  EmpresaAtual.clear();
}
