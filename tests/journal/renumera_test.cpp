// Renumbering carries every entry with its split and movement rows to the new numbers, and a
// refused, cancelled or failed run (a rename that fails at any point) loses nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QDir>
#include <QLineEdit>

#include "core/recuperacao.h"
#include "journal/renumera.h"
#include "journal/reprocessa.h"
#include "journal/renumeracao_form.h"
#include "journal/reprocessa_comum.h"
#include "platform/ui/scoped_responder.h"
#include "platform/dbe/swaprecovery.h"
#include "tests/common/outra_estacao.h"
#include "tests/common/posse_estacao.h"
#include "tests/journal/estacao_morta.h"
#include "tests/journal/livro_teste.h"
#include "uikit/modalminimiser.h"

using namespace livro;

namespace {

// Every field of every live row, texts trimmed, sorted.
QStringList Linhas(const QString& arquivo, int mes = 3) {
  TZrTable t;
  QStringList linhas;
  if (!AbreArquivoMes(t, arquivo, kEmpresa, kAno, mes)) return linhas;
  for (t.First(); !t.Eof(); t.Next()) {
    if (t.IsDeleted()) continue;
    QStringList campos;
    for (TField* f : t.Fields()) campos << (f->IsNull() ? "<null>" : f->AsString().trimmed());
    linhas << campos.join('|');
  }
  linhas.sort();
  return linhas;
}

struct TMes {
  QStringList lancamentos, rateio, movimento;
  bool operator==(const TMes&) const = default;
};
TMes Le() {
  return {Linhas("CGLA"), Linhas("CGLC"), Linhas("CGMM")};
}

// The rows with their entry number replaced by what the entry is (its document, date, value
// and accounts): what renumbering must keep.
QStringList SemNumero(const QStringList& linhas, const QHash<QString, QString>& quem, int pos) {
  QStringList r;
  for (QString l : linhas) {
    QStringList c = l.split('|');
    c[pos] = quem.value(c[pos], "?" + c[pos]);
    r << c.join('|');
  }
  r.sort();
  return r;
}
QHash<QString, QString> Identidades() {
  QHash<QString, QString> q;
  for (const TLancamento& l : LeLancamentos(3))
    q[l.LANC] = QStringList{l.DOC, l.DATA.toString(Qt::ISODate), l.DEB, l.CRED,
                            QString::number(Centavos(l.VALOR))}.join(',');
  return q;
}

QStringList Temporarios() {
  return QDir(QDir::currentPath() + "/0001/2025").entryList({"_*"}, QDir::Files);
}

class Renumera : public TLivroTeste {
 protected:
  bool LivroCopiado() const override { return true; }
  void SetUp() override {
    TLivroTeste::SetUp();
    DefineRacc("S");
    Rateio(kCaixa, {{"0001", 60}, {"0002", 40}});
    Rateio(kVendas, {{"0003", 100}});
    auto mes = AbreMes();
    GravaLancamento(*mes, Novo("00020", "00001", kCaixa, kVendas, 100.00, 20));
    GravaLancamento(*mes, Novo("00010", "00002", kCaixa, kBanco, 50.00, 15));
    GravaLancamento(*mes, Novo("00010", "00003", kAluguel, kCaixa, 10.01, 2));
    GravaLancamento(*mes, Novo("00030", "00004", kClientes, kVendas, 7.00, 9));
  }
  void TearDown() override { RenumeracaoAntesDeRenomear = nullptr; }

  static TPedidoRenumeracao Pedido(TOrdemRenumeracao ordem, int inicio) {
    return {kEmpresa, kAno, 3, ordem, inicio};
  }
};

}  // namespace

TEST_F(Renumera, ByDateFrom101TheEarliestEntryBecomes00101WithItsSplitAndMovement) {
  const TMes antes = Le();
  const auto quemAntes = Identidades();
  const TResultadoRenumeracao r = RenumeraMes(Pedido(TOrdemRenumeracao::Data, 101));
  EXPECT_EQ(r.Fim, TFimRenumeracao::Concluida);
  EXPECT_EQ(r.Primeiro, "00101");
  EXPECT_EQ(r.Ultimo, "00104");
  EXPECT_EQ(Lancamento("00101").DATA, QDate(2025, 3, 2));
  EXPECT_EQ(Lancamento("00104").DATA, QDate(2025, 3, 20));
  const TMes depois = Le();
  const auto quemDepois = Identidades();
  EXPECT_EQ(SemNumero(depois.lancamentos, quemDepois, 0), SemNumero(antes.lancamentos, quemAntes, 0));
  EXPECT_EQ(SemNumero(depois.rateio, quemDepois, 0), SemNumero(antes.rateio, quemAntes, 0));
  EXPECT_EQ(SemNumero(depois.movimento, quemDepois, 0), SemNumero(antes.movimento, quemAntes, 0));
  // 00101 credits the cash with 10.01: 60 % and the rest
  const TRateioMes rateio = LeRateio(3);
  EXPECT_EQ(rateio.at({"00101", kCaixa, "0001"}), (std::pair<qint64, qint64>{0, 601}));
  EXPECT_EQ(rateio.at({"00101", kCaixa, "0002"}), (std::pair<qint64, qint64>{0, 400}));
  EXPECT_TRUE(Temporarios().isEmpty()) << Temporarios().join(' ').toStdString();
  // the month works as before: the entry form's table opens and finds by number
  auto mes = AbreMes();
  EXPECT_TRUE(mes->Lancamentos().LocalizaChave({"00103"}));
}

TEST_F(Renumera, ByDocumentOrdersByDocumentThenNumber) {
  RenumeraMes(Pedido(TOrdemRenumeracao::Documento, 1));
  QStringList ordem;
  for (const char* n : {"00001", "00002", "00003", "00004"}) ordem << Lancamento(n).DOC;
  EXPECT_EQ(ordem, (QStringList{"00010", "00010", "00020", "00030"}));
}

TEST_F(Renumera, AFailedRenameAtAnyPointRestoresTheMonth) {
  const TMes antes = Le();
  for (int falha = 1; falha <= 6; ++falha) {
    int n = 0;
    RenumeracaoAntesDeRenomear = [&](const QString&, const QString&) {
      if (++n == falha) throw std::runtime_error("disco cheio");
    };
    try {
      RenumeraMes(Pedido(TOrdemRenumeracao::Data, 500));
      ADD_FAILURE() << "a renumeração disse ter concluído";
    } catch (const EProcessoMes& e) {
      EXPECT_TRUE(e.Mensagem().contains("continuam como estavam")) << qPrintable(e.Mensagem());
    }
    RenumeracaoAntesDeRenomear = nullptr;
    EXPECT_EQ(Le(), antes) << "falha no passo " << falha;
    EXPECT_TRUE(Temporarios().isEmpty()) << Temporarios().join(' ').toStdString();
  }
}

TEST_F(Renumera, ARunThatWouldPass99999IsRefusedBeforeItStarts) {
  const TMes antes = Le();
  EXPECT_EQ(RenumeraMes(Pedido(TOrdemRenumeracao::Data, 99997)).Fim,
            TFimRenumeracao::NumerosEsgotados);
  EXPECT_EQ(RenumeraMes(Pedido(TOrdemRenumeracao::Data, 0)).Fim, TFimRenumeracao::NumerosEsgotados);
  EXPECT_EQ(Le(), antes);
  EXPECT_TRUE(Temporarios().isEmpty());
  // the last four numbers fit exactly
  EXPECT_EQ(RenumeraMes(Pedido(TOrdemRenumeracao::Data, 99996)).Ultimo, "99999");
}

TEST_F(Renumera, AnEmptyMonthIsRefusedAndLeftAsItWas) {
  EXPECT_EQ(RenumeraMes({kEmpresa, kAno, 5, TOrdemRenumeracao::Data, 1}).Fim,
            TFimRenumeracao::MesVazio);
  EXPECT_TRUE(Linhas("CGLA", 5).isEmpty());
  EXPECT_TRUE(Temporarios().isEmpty());
}

TEST_F(Renumera, AFileInUseStopsWithItsNameAndLeavesNoNewFiles) {
  const TMes antes = Le();
  const std::pair<const char*, const char*> casos[] = {
      {"CGLA", "Tabela de lançamentos está"},
      {"CGLC", "Tabela de lançamentos de centro de custo"},
      {"CGMM", "Tabela de movimento mensal"}};
  for (const auto& [arquivo, texto] : casos) {
    TZrTable outra;
    ASSERT_TRUE(AbreArquivoMes(outra, arquivo, kEmpresa, kAno, 3));
    try {
      RenumeraMes(Pedido(TOrdemRenumeracao::Data, 1));
      ADD_FAILURE() << arquivo;
    } catch (const EProcessoMes& e) {
      EXPECT_TRUE(e.Mensagem().startsWith(texto)) << qPrintable(e.Mensagem());
    }
    outra.Close();
    EXPECT_EQ(Le(), antes);
    EXPECT_TRUE(Temporarios().isEmpty());
  }
}

TEST_F(Renumera, ACancelDuringTheCopyLeavesTheMonthAsItWas) {
  const TMes antes = Le();
  struct TCancela : TAcompanhamento {
    void Etapa(const QString&, int) override {}
    void Avanca() override {}
    bool Cancelar() override { return true; }
  } cancela;
  EXPECT_EQ(RenumeraMes(Pedido(TOrdemRenumeracao::Data, 1), &cancela).Fim,
            TFimRenumeracao::Cancelada);
  EXPECT_EQ(Le(), antes);
  EXPECT_TRUE(Temporarios().isEmpty());
}

TEST_F(Renumera, TheDialogRenumbersByDateAndTellsTheNumbers) {
  TfrmRenumeracao dlg(TfrmRenumeracao::Renumeracao, kEmpresa, "EMPRESA TESTE LTDA", kAno);
  EXPECT_TRUE(dlg.pnlMesProc->isHidden());
  // minimised, the modal dialog takes the program down with it
  EXPECT_NE(dlg.findChild<TModalMinimiser*>("ModalMinimiser"), nullptr);
  dlg.cbxMes->setCurrentIndex(2);
  dlg.cbxClassi->setCurrentText("DATA");
  dlg.medtNLanc->setText("00101");
  // a look at the window: ORB_CAPTURA=<folder> under a display
  if (const QString pasta = qEnvironmentVariable("ORB_CAPTURA"); !pasta.isEmpty()) {
    dlg.show();
    QTest::qWait(300);
    dlg.grab().save(pasta + "/renumeracao.png");
  }
  platform::ui::ScopedResponder respostas([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
  respostas.Expect(platform::ui::mrOk)
      .WithCaption("Término da Renumeração !")
      .WithText("Renumeração de lançamentos finalizada com sucesso!\rSeus lançamentos agora estão "
                "renumerados e ordenados por \"Data\".\r\rMÊS RENUMERADO : 03 - Marco\r\r"
                "LANÇAMENTOS RENUMERADOS PARA  00101 A 00104\r\r");
  dlg.bbtnOkClick();
  EXPECT_EQ(Lancamento("00101").DATA, QDate(2025, 3, 2));
  respostas.Expect(platform::ui::mrOk).WithCaption("Atenção!").WithTextContaining("não contém");
  dlg.cbxMes->setCurrentIndex(5);
  dlg.bbtnOkClick();
}

// An empty month clicked through OK: one box, and then the month list has the focus, as the
// box says to choose another month.
TEST_F(Renumera, AnEmptyMonthRefusedLeavesTheFocusOnTheMonth) {
  TfrmRenumeracao dlg(TfrmRenumeracao::Renumeracao, kEmpresa, "EMPRESA TESTE LTDA", kAno);
  dlg.show();
  QApplication::setActiveWindow(&dlg);
  dlg.cbxMes->setCurrentIndex(5);
  platform::ui::ScopedResponder respostas([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
  respostas.Expect(platform::ui::mrOk).WithCaption("Atenção!").WithTextContaining("não contém");
  QTest::mouseClick(dlg.bbtnOk, Qt::LeftButton);
  EXPECT_EQ(respostas.Pending(), 0);
  EXPECT_EQ(QApplication::focusWidget(), dlg.cbxMes);
  EXPECT_TRUE(dlg.cbxMes->isEnabled());
}

namespace {

// Killed at moments drawn from a seed: the next station's first open of the month finishes or
// undoes the run, tells the user which (naming the run, the month, the company and year), and
// leaves nothing of it behind; the month is as before the run or as after it, never between.
TEST_F(Renumera, KilledAtSeededMomentsTheNextOpenTellsWhatItDid) {
  const QString pasta = QDir(d.dados + "/0001/2025").absolutePath();
  const posse_teste::TConteudo arquivosAntes = posse_teste::ConteudoPasta(pasta);
  const TMes antes = Le();
  estacao::TMortaAvisada morta;
  TMes depois;
  const QString aviso = "A renumeração dos lançamentos de Março de outra estação na empresa "
                        "0001, exercício 2025, foi interrompida antes de terminar.";
  const auto prepara = [&] { posse_teste::VoltaConteudo(pasta, arquivosAntes); };
  const auto operacao = [] { RenumeraMes(Pedido(TOrdemRenumeracao::Data, 101)); };
  estacao::RodadasDeMorte(
      estacao::Rodadas(22, 4), pasta, prepara, operacao, [&](int rodada, bool& interrompida) {
        estacao::TAvisos avisos;
        const TMes agora = Le();  // the next station's first open of the month
        if (rodada < 0) depois = agora;
        const QString dito = estacao::AvisoDaRodada(avisos, aviso, d.dados);
        interrompida = !dito.isEmpty();
        if (interrompida) {
          const bool concluida = dito.contains("concluída");
          EXPECT_TRUE(concluida ? agora == depois : agora == antes)
              << (concluida ? "told as finished" : "told as undone") << ", the month is not so: "
              << dito.toStdString();
        } else {
          EXPECT_TRUE(agora == antes || agora == depois) << "a month half renumbered, untold";
        }
      });
}

}  // namespace
