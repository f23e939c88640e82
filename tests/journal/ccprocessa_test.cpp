// Cost-centre processing rebuilds a month's split from the shares, as the automatic split of
// the entry form writes it; a split file in use elsewhere is left untouched.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "journal/ccprocessa.h"
#include "journal/ccprocessa_form.h"
#include "journal/reprocessa_comum.h"
#include "platform/dbe/syncscope.h"
#include "platform/ui/scoped_responder.h"
#include "tests/common/captura.h"
#include "tests/journal/livro_teste.h"
#include "tests/journal/meses_ligados.h"
#include "uikit/mnemonicos.h"
#include "uikit/modalminimiser.h"

using namespace livro;

namespace {

int SyncFalha(int) {
  return -1;
}

class CentroCustoProcessa : public TLivroTeste {
 protected:
  void TearDown() override { dbe::SetSyncFunction(nullptr); }

  long Processa(int mes = 3) {
    return ProcessaCentroCustoMes(kEmpresa, kAno, mes, TRateiosAno::Le(kEmpresa, kAno));
  }
  // Entries written with the automatic split, whose rows the processing must reproduce.
  void Lote() {
    DefineRacc("S");
    auto mes = AbreMes();
    GravaLancamento(*mes, Novo("00010", "00001", kCaixa, kVendas, 100.00));
    GravaLancamento(*mes, Novo("00010", "00002", kAluguel, kCaixa, 10.01));
    GravaLancamento(*mes, Novo("00011", "00003", kClientes, kFornecedores, 33.33));
    GravaLancamento(*mes, Novo("00012", "00004", {}, kVendas, 5.00));
  }
  static void EstragaRateio() {
    TZrTable t;
    ASSERT_TRUE(AbreCentroCustoMes(t, kEmpresa, kAno, 3));
    t.First();
    t.Edit();
    t.Fields()[CGLC::pVALDEB]->SetAsFloat(999);
    t.Post();
    t.AppendRecord({"00001", kCaixa, "0009", 1.0, QVariant()});  // typed by hand
  }
};

}  // namespace

TEST_F(CentroCustoProcessa, SharesOf60And40GiveTwoRowsAndBothSidesShareOneEntry) {
  Rateio(kCaixa, {{"0001", 60}, {"0002", 40}});
  Rateio(kVendas, {{"0003", 100}});
  Lote();
  const TRateioMes vivo = LeRateio(3);
  EstragaRateio();
  ASSERT_NE(LeRateio(3), vivo);
  EXPECT_EQ(Processa(), 6);
  const TRateioMes r = LeRateio(3);
  EXPECT_EQ(r, vivo);
  EXPECT_EQ(r.at({"00001", kCaixa, "0001"}), (std::pair<qint64, qint64>{6000, 0}));
  EXPECT_EQ(r.at({"00001", kCaixa, "0002"}), (std::pair<qint64, qint64>{4000, 0}));
  EXPECT_EQ(r.at({"00001", kVendas, "0003"}), (std::pair<qint64, qint64>{0, 10000}));
  // twice gives the same split
  Processa();
  EXPECT_EQ(LeRateio(3), vivo);
}

TEST_F(CentroCustoProcessa, SharesThatDoNotAddUpTo100AreAppliedAsTheyAre) {
  Rateio(kCaixa, {{"0001", 30}, {"0002", 50}});  // 80 %
  Lote();
  Processa();
  const TRateioMes r = LeRateio(3);
  EXPECT_EQ(r.at({"00001", kCaixa, "0001"}).first, 3000);
  EXPECT_EQ(r.at({"00001", kCaixa, "0002"}).first, 5000);
  EXPECT_EQ(r.size(), 4u);
}

TEST_F(CentroCustoProcessa, AMonthWithoutEntryFileEndsWithEmptyFiles) {
  Rateio(kCaixa, {{"0001", 100}});
  EXPECT_EQ(Processa(8), 0);
  EXPECT_TRUE(QFile::exists(d.dados + "/0001/2025/CGLA08.DBF"));
  EXPECT_TRUE(QFile::exists(d.dados + "/0001/2025/CGLC08.DBF"));
  EXPECT_TRUE(LeRateio(8).empty());
}

TEST_F(CentroCustoProcessa, NoSharesAtAllIsTold) {
  EXPECT_TRUE(TRateiosAno::Le(kEmpresa, kAno).Vazio());
  EXPECT_TRUE(MensagemSemRateios().startsWith("Não existem ainda, relações de CENTRO DE CUSTOS"));
}

TEST_F(CentroCustoProcessa, ASplitFileInUseElsewhereIsNotEmptied) {
  Rateio(kCaixa, {{"0001", 60}, {"0002", 40}});
  Lote();
  EstragaRateio();
  const TRateioMes antes = LeRateio(3);
  TZrTable outra;
  ASSERT_TRUE(AbreCentroCustoMes(outra, kEmpresa, kAno, 3));
  try {
    Processa();
    ADD_FAILURE() << "processou com o rateio em uso";
  } catch (const EProcessoMes& e) {
    EXPECT_EQ(e.Mensagem(), MensagemCentroCustoEmUso());
  }
  outra.Close();
  EXPECT_EQ(LeRateio(3), antes);
}

TEST_F(CentroCustoProcessa, AFailedWriteSaysSoAndNeverReportsSuccess) {
  Rateio(kCaixa, {{"0001", 60}, {"0002", 40}});
  Lote();
  dbe::SetSyncFunction(&SyncFalha);
  try {
    Processa();
    ADD_FAILURE() << "disse ter processado";
  } catch (const EProcessoMes& e) {
    EXPECT_TRUE(e.Mensagem().startsWith("Não foi possível processar os centros de custo de Marco"))
        << qPrintable(e.Mensagem());
  }
  dbe::SetSyncFunction(nullptr);
  Processa();
}

TEST_F(CentroCustoProcessa, TheDialogWarnsFirstRefusesWithoutSharesAndThenProcesses) {
  Lote();
  TfrmCentroCustoProcessa dlg(kEmpresa, "EMPRESA TESTE LTDA", kAno);
  // minimised, the modal dialog takes the program down with it
  EXPECT_NE(dlg.findChild<TModalMinimiser*>("ModalMinimiser"), nullptr);
  EXPECT_EQ(dlg.windowTitle(), "Empresa: 0001 - EMPRESA TESTE LTDA");
  EXPECT_FALSE(dlg.pnlAviso->isHidden());
  dlg.bbtnOkAvisoClick();
  EXPECT_TRUE(dlg.pnlAviso->isHidden());
  dlg.mesIni->setValue(3);
  dlg.mesFim->setValue(3);
  // a look at the window: ORB_CAPTURA=<folder> under a display
  if (const QString pasta = qEnvironmentVariable("ORB_CAPTURA"); !pasta.isEmpty()) {
    dlg.show();
    QTest::qWait(300);
    dlg.grab().save(pasta + "/centrocusto.png");
  }
  platform::ui::ScopedResponder respostas([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
  respostas.Expect(platform::ui::mrOk).WithCaption("Atenção !").WithText(MensagemSemRateios());
  dlg.bbtnOkClick();
  EXPECT_FALSE(dlg.bbtnOk->isHidden());
  Rateio(kCaixa, {{"0001", 60}, {"0002", 40}});
  dlg.bbtnOkClick();
  EXPECT_TRUE(dlg.bbtnOk->isHidden());
  EXPECT_TRUE(dlg.bbtnSair->isDefault());
  EXPECT_EQ(dlg.lblDesc->text(), "Mês de Marco concluído com sucesso !");
  EXPECT_EQ(LeRateio(3).size(), 4u);
}

TEST_F(CentroCustoProcessa, TheMonthsFollowEachOtherOnTheArrowsAndOnLeavingOnly) {
  TfrmCentroCustoProcessa dlg(kEmpresa, "EMPRESA TESTE LTDA", kAno);
  dlg.bbtnOkAvisoClick();
  meses_ligados::Confere(&dlg, dlg.mesIni, dlg.mesFim);
}

// OK pressed by its letter from a month typed over leaves no field: what was typed counts as
// leaving would count it.
TEST_F(CentroCustoProcessa, OkByItsLetterTakesTheTypedMonthAsLeavingWould) {
  Rateio(kCaixa, {{"0001", 60}, {"0002", 40}});
  Lote();
  TfrmCentroCustoProcessa dlg(kEmpresa, "EMPRESA TESTE LTDA", kAno);
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
  dlg.bbtnOkAvisoClick();
  dlg.mesIni->setValue(3);
  dlg.mesFim->setValue(3);
  dlg.mesFim->setFocus();
  dlg.mesFim->selectAll();
  QTest::keyClicks(dlg.mesFim, "4");
  CapturaJanelaTeste(dlg, "centrocusto_mes_digitado");
  QTest::keyClick(&dlg, Qt::Key_O, Qt::AltModifier);
  // the letter presses the button at once and releases it a moment later
  EXPECT_TRUE(QTest::qWaitFor([&] { return dlg.bbtnOk->isHidden(); }));
  EXPECT_EQ(dlg.mesIni->value(), 3);
  EXPECT_EQ(dlg.mesFim->value(), 4);
  EXPECT_EQ(dlg.lblDesc->text(), "Mês de Abril concluído com sucesso !");
  EXPECT_EQ(LeRateio(3).size(), 4u);
}

// The notice over the months is answered from the keyboard: Enter (or Alt+O) takes it away and
// nothing under it answers a key meanwhile, so Alt+O never runs the processing unseen.
TEST_F(CentroCustoProcessa, TheNoticeTakesEnterAndHidesNothingThatAnswersItsLetter) {
  for (Qt::KeyboardModifiers m : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::AltModifier)}) {
    TfrmCentroCustoProcessa dlg(kEmpresa, "EMPRESA TESTE LTDA", kAno);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    EXPECT_TRUE(LetrasRepetidas(&dlg).isEmpty());
    QWidget* foco = QApplication::focusWidget();
    ASSERT_NE(foco, nullptr);
    QTest::keyClick(foco, m == Qt::AltModifier ? Qt::Key_O : Qt::Key_Return, m);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dlg.pnlAviso->isHidden(); }, 2000));
    EXPECT_FALSE(dlg.bbtnOk->isHidden());  // nothing was processed
    EXPECT_TRUE(dlg.mesIni->hasFocus());
  }
}
