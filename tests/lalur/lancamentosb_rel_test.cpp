// The part B postings listing: its dialog (proposals and checks) opened from the browse's
// "Relatório" command, and the listing exported to PDF and read back with pdftotext.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "core/empresaativa.h"
#include "core/relatorios.h"
#include "lalur/lancamentosb.h"
#include "lalur/lancamentosb_rel.h"
#include "lalur/tabelas.h"
#include "platform/ui/scoped_responder.h"
#include "tests/lalur/empresa_alfa.h"
#include "tests/livros/relatorio_teste.h"
#include "tests/registers/arvore_cadastros.h"
#include "tests/registers/janelas.h"
#include "uikit/dateedit.h"
#include "uikit/kitmaskedits.h"

namespace {

using namespace platform::ui;

class LancBRelTest : public TEmpresaAlfaTeste {
 protected:
  void SetUp() override {
    TEmpresaAlfaTeste::SetUp();
    if (IsSkipped()) return;
    noLugar_.Instala();
    preview_ = &noLugar_.Preview();
    preview_->exporta = true;

    Conta("00001", "D");
    Conta("00002", "C");
    Conta("00003", "D");
    Lanc("00001", QDate(2025, 1, 10), "00", 100, 0);
    Lanc("00001", QDate(2025, 1, 10), "01", 0, 30);
    Lanc("00001", QDate(2025, 1, 15), "00", 50, 0);
    Lanc("00001", QDate(2025, 1, 20), "00", 0, 20);
    Lanc("00001", QDate(2025, 1, 20), "01", 5, 0);
    Lanc("00001", QDate(2025, 1, 25), "02", 1, 0);
    Lanc("00002", QDate(2025, 1, 12), "00", 0, 200);
    Lanc("00002", QDate(2025, 1, 18), "00", 80, 0);
    Lanc("00003", QDate(2025, 1, 15), "01", 7, 0);
    for (auto [c, t] : {std::pair{"00001", "D"}, {"00002", "C"}, {"00003", "D"}})
      ASSERT_TRUE(AtualizaSaldoLalurB(kEmpresaAlfa, kAnoAlfa, c, QDate(2025, 1, 1), "00", t));
  }
  void TearDown() override {
    noLugar_.Restaura();
    TEmpresaAlfaTeste::TearDown();
  }
  static void Conta(const QString& cod, const QString& tipo) {
    Linha("LALI",
          {{"CODIGO", cod},
           {"NOME", "CONTA " + cod},
           {"TIPOCONTA", tipo},
           {"DATA", QDate(2025, 1, 1)},
           {"CTALALUR", "21000"},
           {"AUTOMATICO", "N"}},
          kEmpresaAlfa, kAnoAlfa);
  }
  static void Lanc(const QString& cod, const QDate& data, const QString& seq, double deb,
                   double cred) {
    Linha("LALB",
          {{"CODIGO", cod},
           {"DATA", data},
           {"SEQUENCIA", seq},
           {"VRDEBITO", deb},
           {"VRCREDITO", cred},
           {"HISTORICO", "H"},
           {"AUTOMATICO", "N"},
           {"AJUSTE", "N"}},
          kEmpresaAlfa, kAnoAlfa);
  }
  QStringList Linhas() const {
    QStringList r;
    for (const QString& l : relatorio::TextoPdf(preview_->arquivo).split('\n'))
      if (!l.simplified().isEmpty()) r << l.simplified();
    return r;
  }
  static FailureHandler Falha() {
    return [](const QString& m) { ADD_FAILURE() << m.toStdString(); };
  }

  relatorio::TPreviewNoLugar noLugar_;
  relatorio::TPreviewTeste* preview_ = nullptr;
};

void AvisoEsperado(ScopedResponder& a, const QString& texto) {
  a.Expect(mrOk).WithText(texto).WithIcon(MsgIcon::Warning).WithCaption("Atenção !");
}

// Dates 10/01..25/01, sequences 01..01: the sequences cut only at the two ends, so the "00"
// rows of the inner dates stay; account 00003 is outside the codes.
TEST_F(LancBRelTest, ListagemCortaASequenciaSoNasPontas) {
  TfrmLalurParteBLancCon w;
  Mostra(w);
  ScopedResponder answers(Falha());
  bool rodou = false;
  answers.ExpectDialog([&](QDialog& dlg) {
    auto& r = dynamic_cast<TfrmLalurParteBLancDlg&>(dlg);
    Mostra(r);
    // Proposals: the whole year, the accounts shown, the current account's sequences.
    EXPECT_EQ(r.edtCodIni->Text(), "00001");
    EXPECT_EQ(r.edtCodFim->Text(), "00003");
    EXPECT_EQ(r.edtDataIni->GetDate(), QDate(2025, 1, 1));
    EXPECT_EQ(r.edtDataFim->GetDate(), QDate(2025, 12, 31));
    EXPECT_EQ(r.edtSeqIni->Text(), "00");
    EXPECT_EQ(r.edtSeqFim->Text(), "02");
    // A code typed short is the same code.
    r.edtCodFim->setFocus();
    r.edtCodFim->selectAll();
    QTest::keyClick(r.edtCodFim, Qt::Key_Delete);
    QTest::keyClicks(r.edtCodFim, "2");
    QTest::keyClick(r.edtCodFim, Qt::Key_Tab);
    EXPECT_EQ(r.edtCodFim->Text(), "00002");
    r.edtDataIni->SetDate(QDate(2025, 1, 10));
    r.edtDataFim->SetDate(QDate(2025, 1, 25));
    r.edtSeqIni->SetText("01");
    r.edtSeqFim->SetText("01");
    r.bbtnOK->click();
    rodou = true;
    return r.result();
  });
  w.mnuRelatorio->trigger();
  ASSERT_TRUE(rodou);
  const QStringList l = Linhas();
  ASSERT_FALSE(l.isEmpty());
  EXPECT_TRUE(l.contains("RELATORIO DE LANCAMENTOS DA PARTE B"));
  EXPECT_TRUE(l.contains("ITEM: 00001 NOME: CONTA 00001 TIPO: DEVEDOR DATA: 01/01/2025"));
  EXPECT_TRUE(l.contains("ITEM: 00002 NOME: CONTA 00002 TIPO: CREDOR DATA: 01/01/2025"));
  EXPECT_TRUE(l.contains("ITEM DATA SEQ. VLR. DEBITO VLR. CRÉDITO SALDO"));
  // Debit account: 100 - 30 = 70; + 50 = 120; - 20 = 100; + 5 = 105.
  // Credit account: 0 + 200 = 200; - 80 = 120.
  QStringList lanc;
  for (const QString& x : l)
    if (x.startsWith("0000") && !x.startsWith("00001 NOME")) lanc << x;
  EXPECT_EQ(
      lanc,
      QStringList({"00001 10/01/2025 01 0,00 30,00 70,00", "00001 15/01/2025 00 50,00 0,00 120,00",
                   "00001 20/01/2025 00 0,00 20,00 100,00", "00001 20/01/2025 01 5,00 0,00 105,00",
                   "00002 12/01/2025 00 0,00 200,00 200,00",
                   "00002 18/01/2025 00 80,00 0,00 120,00"}));
  EXPECT_FALSE(l.join('\n').contains("00003"));
  if (const QString pasta = qEnvironmentVariable("ORB_CAPTURA"); !pasta.isEmpty())
    QFile::copy(preview_->arquivo, QDir(pasta).filePath("TfrmLalurParteBLancRel.pdf"));
}

TEST_F(LancBRelTest, DialogoRecusaCadaCampoComSuaMensagem) {
  TfrmLalurParteBLancCon w;
  Mostra(w);
  ScopedResponder answers(Falha());
  answers.ExpectDialog([&](QDialog& dlg) {
    auto& r = dynamic_cast<TfrmLalurParteBLancDlg&>(dlg);
    Mostra(r);
    r.edtCodIni->SetText("");
    AvisoEsperado(answers, "O campo \"Código Inicial\" não foi informado.");
    r.bbtnOK->click();
    r.edtCodIni->SetText("00001");
    r.edtCodFim->SetText("00000");
    AvisoEsperado(answers, "O campo \"Código Final\" não foi informado.");
    r.bbtnOK->click();
    r.edtCodFim->SetText("00002");
    r.edtDataIni->SetText("");
    // The shared date check says it with its own (information) icon.
    answers.Expect(mrOk).WithText("Data inválida! Proceda a correção.");
    r.bbtnOK->click();
    r.edtDataIni->SetDate(QDate(2024, 12, 31));
    AvisoEsperado(
        answers,
        "A data \"31/12/2024\" não corresponde ao ano corrente da empresa que é \"2025\".");
    r.bbtnOK->click();
    r.edtDataIni->SetDate(QDate(2025, 1, 1));
    r.edtDataFim->SetDate(QDate(2026, 1, 1));
    AvisoEsperado(
        answers,
        "A data \"01/01/2026\" não corresponde ao ano corrente da empresa que é \"2025\".");
    r.bbtnOK->click();
    r.edtDataFim->SetDate(QDate(2025, 12, 31));
    r.edtSeqIni->SetText("00");
    AvisoEsperado(answers, "O campo \"Sequência Inicial\" não foi informado.");
    r.bbtnOK->click();
    r.edtSeqIni->SetText("01");
    r.edtSeqFim->SetText("");
    AvisoEsperado(answers, "O campo \"Sequência Final\" não foi informado.");
    r.bbtnOK->click();
    EXPECT_TRUE(r.edtSeqFim->hasFocus() || !r.isActiveWindow());
    EXPECT_EQ(preview_->previews, 0);  // nothing printed
    r.edtSeqFim->SetText("9");
    Captura(r, "TfrmLalurParteBLancDlg");
    r.reject();
    return r.result();
  });
  w.mnuRelatorio->trigger();
  EXPECT_EQ(preview_->previews, 0);
}

}  // namespace
