// Cancelling closings: the tables return to their rows before the closing, the list of
// closings, the dialog's checking rule, and a cancellation that fails half way.
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "core/empresaativa.h"
#include "journal/cancelaenc_form.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/ui/scoped_responder.h"
#include "tests/journal/encerramento_teste.h"
#include "uikit/modalminimiser.h"

using namespace livro;

namespace {

class TCancelaEncTeste : public TEncerramentoTeste {
 protected:
  bool LivroCopiado() const override { return true; }
  void SetUp() override {
    TEncerramentoTeste::SetUp();
    for (int m : {3, 6, 12}) {
      Posta(m, "00001", kCaixa, kVendas, 100000 + m);
      Posta(m, "00002", kAluguel, kCaixa, 30025);
    }
  }
  // March and June closed by month, December by year; the company active, as for the dialog.
  void TresEncerramentosNoDialogo() {
    ASSERT_NO_FATAL_FAILURE(Encerra(3, false));
    ASSERT_NO_FATAL_FAILURE(Encerra(6, false));
    ASSERT_NO_FATAL_FAILURE(Encerra(12, true));
    EmpresaAtual = kEmpresa;
    AnoAtual = kAno;
    NomeEmpresaAtual = "EMPRESA TESTE LTDA";
  }
  static QStringList Linhas() {
    QStringList l;
    for (const TEncerramentoFeito& e : EncerramentosFeitos(kEmpresa, kAno)) l << e.Linha;
    return l;
  }
};

}  // namespace

TEST_F(TCancelaEncTeste, CancelarDevolveAsLinhasDeAntesDoEncerramento) {
  const TFoto marco = Foto(3), dezembro = Foto(12);
  ASSERT_NO_FATAL_FAILURE(Encerra(3, false));
  ASSERT_NO_FATAL_FAILURE(Encerra(12, false));
  ASSERT_NO_FATAL_FAILURE(Encerra(12, true));
  EXPECT_EQ(Linhas(), QStringList({"MARÇO", "DEZEMBRO", "DEZEMBRO - Consolidado"}));
  EXPECT_NE(Foto(12), dezembro);

  QStringList etapas;
  CancelaEncerramento(kEmpresa, kAno, 3, false, [&](const QString& e) { etapas << e; });
  EXPECT_EQ(etapas, QStringList({"Apagando saldos...", "Apagando movimentos...",
                                 "Apagando lançamentos...", "Apagando documento..."}));
  CancelaEncerramento(kEmpresa, kAno, 12, false);
  // the annual closing's rows stay while only the monthly one is cancelled
  EXPECT_EQ(Linhas(), QStringList({"DEZEMBRO - Consolidado"}));
  EXPECT_EQ(Fechamento(12, kDocAnual).size(), 3u);
  CancelaEncerramento(kEmpresa, kAno, 12, true);
  EXPECT_EQ(Foto(3), marco);
  EXPECT_EQ(Foto(12), dezembro);
  EXPECT_TRUE(Linhas().isEmpty());
  // and the wizard accepts the period again
  EXPECT_TRUE(VerificaEncerramento(Parametros(3, false), {}).Ok());
}

TEST_F(TCancelaEncTeste, FalhaNoMeioDevolveOEncerramentoInteiro) {
  ASSERT_NO_FATAL_FAILURE(Encerra(3, false));
  const TFoto encerrado = Foto(3);
  for (int passo = 1; passo <= 4; ++passo) {
    CancelamentoAntesDoPasso = [passo](int p) {
      if (p == passo) throw dbe::EDbeError(dbe::TDbeErrorKind::RecordLocked);
    };
    try {
      CancelaEncerramento(kEmpresa, kAno, 3, false);
      ADD_FAILURE() << passo;
    } catch (const ECancelaEncerramento& e) {
      EXPECT_TRUE(e.Mensagem().endsWith("Nada foi alterado.")) << e.Mensagem().toStdString();
    }
    EXPECT_EQ(Foto(3), encerrado) << passo;
  }
}

// The totals row goes last: a cancellation whose undo fails too leaves its month listed, and
// running it again finishes it.
TEST_F(TCancelaEncTeste, DesfazerQueFalhaDeixaOMesNaListaParaRepetir) {
  const TFoto antes = Foto(3);
  ASSERT_NO_FATAL_FAILURE(Encerra(3, false));
  CancelamentoAntesDoPasso = [](int p) {
    if (p == 4 || p == -1) throw std::runtime_error("falha de teste");
  };
  try {
    CancelaEncerramento(kEmpresa, kAno, 3, false);
    ADD_FAILURE();
  } catch (const ECancelaEncerramento& e) {
    EXPECT_TRUE(e.Mensagem().contains("cancele-o novamente")) << e.Mensagem().toStdString();
  }
  EXPECT_EQ(Linhas(), QStringList({"MARÇO"}));
  EXPECT_FALSE(VerificaEncerramento(Parametros(3, false), {}).Ok());
  CancelamentoAntesDoPasso = nullptr;
  CancelaEncerramento(kEmpresa, kAno, 3, false);
  EXPECT_EQ(Foto(3), antes);
}

TEST_F(TCancelaEncTeste, ArquivoEmUsoRecusaSemTocarNada) {
  ASSERT_NO_FATAL_FAILURE(Encerra(3, false));
  const TFoto encerrado = Foto(3);
  TZrTable outra;
  ASSERT_TRUE(AbreArquivoMes(outra, "CGLS", kEmpresa, kAno, 3));
  try {
    CancelaEncerramento(kEmpresa, kAno, 3, false);
    ADD_FAILURE();
  } catch (const ECancelaEncerramento& e) {
    EXPECT_TRUE(e.Mensagem().startsWith("A tabela CGLS03 está em uso")) << e.Mensagem().toStdString();
  }
  outra.Close();
  EXPECT_EQ(Foto(3), encerrado);
}

TEST_F(TCancelaEncTeste, LalurQueRecusaMantemOMes) {
  ASSERT_NO_FATAL_FAILURE(Encerra(3, false));
  TPedidoLalur pedido;
  ExcluiLalurEncerramento = [&](const TPedidoLalur& p, QString& m) {
    pedido = p;
    m = "Falha ao abrir as tabelas do Lalur";
    return false;
  };
  QString mensagem;
  EXPECT_FALSE(LiberaLalur(kEmpresa, kAno, 3, false, nullptr, mensagem));
  EXPECT_EQ(mensagem, "Falha ao abrir as tabelas do Lalur");
  EXPECT_EQ(pedido.Data, QDate(2025, 3, 28));
  EXPECT_TRUE(pedido.Pergunta.startsWith("Atenção, existe um LaLUR"));
  ExcluiLalurEncerramento = [](const TPedidoLalur&, QString&) { return true; };
  EXPECT_TRUE(LiberaLalur(kEmpresa, kAno, 3, false, nullptr, mensagem));
}

// A month whose tax-book step declines stops the run, which goes from the latest closing
// back: that month's closing and the earlier ones stay (never a month open under a later
// closing), and the dialog does not call it done.
TEST_F(TCancelaEncTeste, LalurQueRecusaNoDialogoMantemOsAnteriores) {
  ASSERT_NO_FATAL_FAILURE(TresEncerramentosNoDialogo());
  const auto junho = Foto(6);
  for (const char* mensagem : {"Falha ao abrir as tabelas do Lalur", ""}) {
    ExcluiLalurEncerramento = [mensagem](const TPedidoLalur& p, QString& m) {
      m = mensagem;
      return p.Anual || p.Data.month() != 6;
    };
    TfrmEncerramentoCanc f;
    // minimised, the modal dialog takes the program down with it
    EXPECT_NE(f.findChild<TModalMinimiser*>("ModalMinimiser"), nullptr);
    f.lbxEnc->item(0)->setCheckState(Qt::Checked);
    platform::ui::ScopedResponder r;
    if (*mensagem) r.Expect(platform::ui::IDOK).WithText(mensagem);
    f.bbtnOk->click();
    EXPECT_EQ(f.lblMesAtu->text(), "Cancelamento interrompido.");
    EXPECT_EQ(Linhas(), QStringList({"MARÇO", "JUNHO"}));
    // the annual closing, cancelled before June declined, made again: June is as it was
    ASSERT_NO_FATAL_FAILURE(Encerra(12, true));
    EXPECT_EQ(Foto(6), junho);
  }
  ExcluiLalurEncerramento = [](const TPedidoLalur&, QString&) { return true; };
  EmpresaAtual.clear();
}

TEST_F(TCancelaEncTeste, DialogoMarcaOsPosterioresECancela) {
  ASSERT_NO_FATAL_FAILURE(TresEncerramentosNoDialogo());
  TfrmEncerramentoCanc f;
  EXPECT_EQ(f.windowTitle(), "Cancelar Encerramentos: 0001 - EMPRESA TESTE LTDA");
  ASSERT_EQ(f.lbxEnc->count(), 3);
  auto marcados = [&f] {
    QString s;
    for (int i = 0; i < f.lbxEnc->count(); ++i)
      s += f.lbxEnc->item(i)->checkState() == Qt::Checked ? 'X' : '.';
    return s;
  };
  f.lbxEnc->item(0)->setCheckState(Qt::Checked);
  EXPECT_EQ(marcados(), "XXX");
  f.lbxEnc->item(1)->setCheckState(Qt::Unchecked);
  EXPECT_EQ(marcados(), ".XX");
  f.lbxEnc->item(2)->setCheckState(Qt::Unchecked);  // a click on the annual line alone
  EXPECT_EQ(marcados(), "..X");
  f.bbtnOk->click();
  EXPECT_EQ(f.lbxEnc->count(), 2);
  EXPECT_EQ(f.lblMesAtu->text(), "Cancelamento concluído.");
  EXPECT_EQ(Linhas(), QStringList({"MARÇO", "JUNHO"}));
  {
    platform::ui::ScopedResponder r;
    r.Expect(platform::ui::IDOK).WithText("Nenhum mês foi marcado para cancelamento.");
    f.bbtnOk->click();
  }
  EmpresaAtual.clear();
}

// Station 1 has March's entries open while station 2 cancels February's closing: the
// cancellation goes through (or stops with its cause in a plain box, never the box that offers
// to send the error out), nothing of it stays held, and posts into February go on at once
// from both stations, March's window still open.
TEST_F(TCancelaEncTeste, UmMesAbertoEmOutraJanelaNaoPrendeOCancelamentoNemOsLancamentos) {
  Posta(2, "00001", kCaixa, kVendas, 100002);
  Posta(2, "00002", kAluguel, kCaixa, 30025);
  ASSERT_NO_FATAL_FAILURE(Encerra(2, false));
  EmpresaAtual = kEmpresa;
  AnoAtual = kAno;
  NomeEmpresaAtual = "EMPRESA TESTE LTDA";
  ExcluiLalurEncerramento = [](const TPedidoLalur&, QString&) { return true; };
  auto marco = AbreMes(3);  // station 1's entries window
  {
    TfrmEncerramentoCanc f;
    ASSERT_EQ(f.lbxEnc->count(), 1);
    f.lbxEnc->item(0)->setCheckState(Qt::Checked);
    platform::ui::ScopedResponder r;
    f.bbtnOk->click();
    for (const auto& visto : r.Seen())
      EXPECT_FALSE(visto.text.contains("Deseja enviar")) << visto.text.toStdString();
    EXPECT_EQ(f.lblMesAtu->text(), "Cancelamento concluído.");
  }
  EXPECT_EQ(Linhas(), QStringList{});
  // Both stations post into February.
  Posta(2, "00003", kCaixa, kVendas, 5000);
  auto fevereiro = AbreMes(2);
  TGravacaoLancamento g = Novo("00004", "00004", kCaixa, kVendas, Reais(7000));
  g.Lancamento.DATA = QDate(2025, 2, 11);
  EXPECT_NO_THROW(GravaLancamento(*fevereiro, g));
  marco.reset();
  ExcluiLalurEncerramento = nullptr;
  EmpresaAtual.clear();
}
