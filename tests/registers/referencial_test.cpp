// The referential chart: look-ups in CTSD, the two lists of the association window and the
// association itself, on a range and with or without replacing existing associations.
#include "registers/referencial.h"

#include <QTableWidget>

#include "platform/ui/scoped_responder.h"
#include "registers/referencial_form.h"
#include "tests/registers/plano_fixture.h"
#include "uikit/kitmaskedits.h"

using namespace platform::ui;

namespace {

class ReferencialTeste : public PlanoTeste {
 protected:
  void SetUp() override {
    PlanoTeste::SetUp();
    if (IsSkipped()) return;
    PlanoComBancos(3);
    ASSERT_TRUE(AbreReferencial(ctsd));
    ctsd.AppendRecord({"1", "ATIVO", "S"});
    ctsd.AppendRecord({"1.01.01.01.01", "CAIXA", "A"});
    ctsd.AppendRecord({"1.01.01.02.01", "BANCOS", "A"});
    // One account already associated.
    ASSERT_TRUE(plano.LocalizaChave({"1110200002"}));
    plano.Edit();
    plano.FieldByName("CONTA_SPED")->SetAsString("1.01.01.01.01");
    plano.Post();
  }
  QString Sped(const QString& conta) {
    EXPECT_TRUE(plano.LocalizaChave({conta}));
    return plano.FieldByName("CONTA_SPED")->AsString();
  }
  TZrTable ctsd;
};

TEST_F(ReferencialTeste, CodesAreLookedUpAndOnlyAnalyticOnesAccepted) {
  EXPECT_EQ(DescricaoReferencial(ctsd, "1.01.01.02.01"), "BANCOS");
  EXPECT_EQ(DescricaoReferencial(ctsd, "9"), "");
  EXPECT_EQ(VerificaContaReferencial(ctsd, "1.01.01.02.01"), "");
  EXPECT_EQ(VerificaContaReferencial(ctsd, ""), "");
  EXPECT_EQ(VerificaContaReferencial(ctsd, "9"),
            "Conta SPED não encontrada no Plano de Contas Referencial.");
  EXPECT_EQ(VerificaContaReferencial(ctsd, "1"),
            "Somente contas SPED analíticas podem ser associadas.");
}

TEST_F(ReferencialTeste, ListsMoveAccountsBothWays) {
  TListasAssociacao l;
  l.CarregaEsquerda(plano, false);
  QStringList esquerda;
  for (const auto& c : l.esquerda) esquerda << c.codigo;
  EXPECT_EQ(esquerda, QStringList({"1110100001", "1110100002", "1110200001", "1110200003"}));
  l.MoveDireita({"1110200001", "9"});
  EXPECT_EQ(l.CodigosDireita(), QStringList({"1110200001"}));
  EXPECT_EQ(l.esquerda.size(), 3u);
  // Back only when it has no referential account or all are shown.
  l.MoveFaixa(plano, "1110200002", "1110200002", true);
  l.MoveEsquerda({"1110200002"}, false);
  EXPECT_EQ(l.CodigosDireita(), QStringList({"1110200001"}));
  EXPECT_EQ(l.esquerda.size(), 3u);
  // An empty final account selects nothing.
  EXPECT_EQ(l.MoveFaixa(plano, "", "", true), 0);
}

TEST_F(ReferencialTeste, RangeAssociationHonoursTheReplaceOption) {
  ScopedResponder r(FalhaMensagem);
  TfrmPlanoContaSPEDAssociacoes f(c, nullptr);
  EXPECT_EQ(f.dbgrdPlano->rowCount(), 4);  // the associated account is not offered
  f.DefineContaSped("1.01.01.02.01");
  EXPECT_EQ(f.edtContaSped->text(), "1.01.01.02.01 - BANCOS");
  // Without replacing, the associated account stays out of the range.
  f.MoveFaixa(true, "1110200001", "1110200003", false);
  EXPECT_EQ(f.Listas.CodigosDireita(), QStringList({"1110200001", "1110200003"}));
  f.bbtnAssociarClick();
  EXPECT_EQ(Sped("1110200001"), "1.01.01.02.01");
  EXPECT_EQ(Sped("1110200002"), "1.01.01.01.01");
  EXPECT_EQ(Sped("1110200003"), "1.01.01.02.01");
  EXPECT_TRUE(f.Listas.direita.empty());
  EXPECT_TRUE(f.ContaSped().isEmpty());
  // Replacing moves it too.
  f.DefineContaSped("1.01.01.02.01");
  f.MoveFaixa(true, "1110200001", "1110200003", true);
  f.bbtnAssociarClick();
  EXPECT_EQ(Sped("1110200002"), "1.01.01.02.01");
  // A range upside down moves nothing; no referential account is an error.
  r.Expect(mrOk).WithText("Conta Início maior que Conta Final.");
  f.MoveFaixa(true, "1110200003", "1110200001", true);
  EXPECT_TRUE(f.Listas.direita.empty());
  f.MoveFaixa(true, "1110100001", "1110100002", true);
  r.Expect(mrOk).WithCaption("Erro!").WithText(
      "Selecione uma Conta no Plano de Contas SPED desta empresa.");
  f.bbtnAssociarClick();
  EXPECT_EQ(Sped("1110100001"), "");
  // Clearing.
  r.Expect(mrYes).WithText("Deseja limpar as Associações?");
  f.MoveFaixa(true, "1110200001", "1110200001", true);
  f.bbtnLimparClick();
  EXPECT_EQ(Sped("1110200001"), "");
}

}  // namespace
