// The fiscal-entry marking: the range checks and LANCRTB set over a range of entry numbers.
#include "journal/lancfiscais.h"

#include <QComboBox>
#include <QPushButton>
#include <ostream>

#include "platform/ui/scoped_responder.h"
#include "tests/common/qstring_printer.h"
#include "tests/journal/livro_teste.h"
#include "uikit/comboedit.h"

using namespace platform::ui;

namespace {

void LancfiscaisFalhaMensagem(const QString& m) {
  ADD_FAILURE() << m.toStdString();
}

TEST(FaixaFiscal, RangeChecks) {
  const struct {
    const char* ini;
    const char* fim;
    TFaixaFiscal esperado;
    const char* mensagem;
  } casos[] = {
      {"", "00005", TFaixaFiscal::SemInicio, "Preencha o campo Lançamento Inicial ."},
      {"00001", "", TFaixaFiscal::SemFim, "Preencha o campo Lançamento Final ."},
      {"00010", "00005", TFaixaFiscal::InicioMaior,
       "Lançamento Inicial maior que Lançamento Final."},
      {"00005", "00005", TFaixaFiscal::Valida, ""},
      {"00001", "00009", TFaixaFiscal::Valida, ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.ini);
    EXPECT_EQ(ValidaFaixaFiscal(c.ini, c.fim), c.esperado);
    EXPECT_EQ(MensagemFaixaFiscal(c.esperado), QString::fromUtf8(c.mensagem));
  }
}

class FiscaisTeste : public TLivroTeste {
 protected:
  void SetUp() override {
    TLivroTeste::SetUp();
    if (IsSkipped()) return;
    auto mes = AbreMes(3);
    for (int i = 1; i <= 6; ++i)
      GravaLancamento(*mes, Novo("00001", QString("%1").arg(i, 5, 10, QChar('0')), livro::kCaixa,
                                 livro::kVendas, 10 * i));
  }
  static QString Marcas() {
    QString s;
    for (const TLancamento& l : livro::LeLancamentos(3)) s += l.LANCRTB.isEmpty() ? "-" : l.LANCRTB;
    return s;
  }
};

TEST_F(FiscaisTeste, MarksTheRangeAsFiscalOrNormal) {
  EXPECT_EQ(MarcaLancamentosFiscais(Contexto(3), "00002", "00004", true), 3);
  EXPECT_EQ(Marcas(), "-SSS--");
  EXPECT_EQ(MarcaLancamentosFiscais(Contexto(3), "00004", "00009", false), 3);
  EXPECT_EQ(Marcas(), "-SSNNN");
  const livro::TDerivados d = livro::LeDerivados(3);
  auto mes = AbreMes(3);
  EXPECT_EQ(d, livro::RecalculaDerivados(*mes));  // the mark posts nothing else
}

TEST_F(FiscaisTeste, AnEntryAnotherStationHoldsLeavesTheWholeRangeUnmarked) {
  MarcaLancamentosFiscais(Contexto(3), "00001", "00001", true);
  TZrTable outra;  // another station's cursor, holding entry 00004 in edit
  ASSERT_TRUE(AbreLancamentosMes(outra, livro::kEmpresa, livro::kAno, 3));
  outra.SetIndexName(CGLA::TagLanc);
  ASSERT_TRUE(outra.FindKey({"00004"}));
  outra.Edit();
  {
    TfrmLancamentosFiscaisAssociacaoFaixa w(Contexto(3), {});
    w.edtLancInicio->SetText("2");
    w.edtLancFim->SetText("5");
    ScopedResponder r(LancfiscaisFalhaMensagem);
    r.Expect(mrOk)
        .WithTextContaining("Nenhum lançamento foi marcado.")
        .WithCaption("Atenção!")
        .WithIcon(MsgIcon::Warning);
    EXPECT_FALSE(w.bbtnOkClick());  // told, and the dialog stays open
    EXPECT_EQ(r.Pending(), 0);
  }
  EXPECT_EQ(Marcas(), "S-----");
  outra.Cancel();
  EXPECT_EQ(MarcaLancamentosFiscais(Contexto(3), "00001", "00006", false), 6);
  EXPECT_EQ(Marcas(), "NNNNNN");
}

TEST_F(FiscaisTeste, TheDialogRefusesABackwardRangeAndMarksAValidOne) {
  int atualizacoes = 0;
  TfrmLancamentosFiscaisAssociacaoFaixa w(Contexto(3), [&] { ++atualizacoes; });
  EXPECT_EQ(w.cmbTipoLanc->currentText(), "Normal");
  w.edtLancInicio->SetText("10");
  w.edtLancFim->SetText("5");
  {
    ScopedResponder r(LancfiscaisFalhaMensagem);
    r.Expect(mrOk)
        .WithText("Lançamento Inicial maior que Lançamento Final.")
        .WithCaption("Atenção!")
        .WithIcon(MsgIcon::Warning);
    EXPECT_FALSE(w.bbtnOkClick());
  }
  EXPECT_EQ(w.edtLancInicio->Text(), "00010");
  EXPECT_EQ(Marcas(), "------");
  EXPECT_EQ(atualizacoes, 0);
  w.edtLancFim->SetText("");
  {
    ScopedResponder r(LancfiscaisFalhaMensagem);
    r.Expect(mrOk).WithText("Preencha o campo Lançamento Final .");
    EXPECT_FALSE(w.bbtnOkClick());
  }
  w.edtLancInicio->SetText("00005");
  w.edtLancFim->SetText("6");
  w.cmbTipoLanc->setCurrentIndex(1);
  EXPECT_TRUE(w.bbtnOkClick());
  EXPECT_EQ(w.Marcados(), 2);
  EXPECT_EQ(atualizacoes, 1);
  EXPECT_EQ(Marcas(), "----SS");
}

}  // namespace
