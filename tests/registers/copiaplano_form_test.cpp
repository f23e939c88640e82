// The chart copy dialog driven from the keyboard: a range typed short or in full, in a chart
// with zeros on the right and in one without, picks the accounts the text comparison of the
// codes picks; with "Excl&uir intervalo no destino" only those go from the destination.
#include "registers/copiaplano_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include "platform/ui/scoped_responder.h"
#include "uikit/kitmaskedits.h"

#include "tests/registers/copiaplano_fixture.h"
#include "tests/registers/janelas.h"

namespace {

using platform::ui::ScopedResponder;

class CopiaPlanoJanela : public PlanoTeste {
 protected:
  void SetUp() override {
    PlanoTeste::SetUp();
    if (IsSkipped()) return;
    d.Empresa("0002", "DESTINO S.A.", "2025");
  }

  // The origin chart fills its codes on the right, or not.
  void ZerosNaDireita(bool sim) {
    for (const char* emp : {"0001", "0002"}) {
      const QString ano = QString(emp) == "0001" ? "2024" : "2025";
      TZrTable cf;
      ASSERT_TRUE(AbreArquivo(cf, "CGCF", emp, ano, "", false, false, true));
      if (cf.IsEmpty()) {
        cf.Close();
        d.ConfigPlano(emp, ano, "9\\.9\\.9\\.99\\.99999;0;_", {1, 1, 1, 2, 5}, sim ? "S" : "N");
        continue;
      }
      cf.First();
      cf.Edit();
      cf.FieldByName("ZEROSDIR")->SetAsString(sim ? "S" : "N");
      cf.Post();
    }
    ASSERT_TRUE(TContextoPlano::DaConfiguracao("0001", "2024", c));
  }

  static void ContaEm(const QString& emp, const QString& ano, const QString& codigo,
                      const QString& nome) {
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "CGPC", emp, ano, "", false, false, true));
    t.Append();
    t.FieldByName("CODIGO")->SetAsString(codigo);
    t.FieldByName("NOME")->SetAsString(nome);
    t.FieldByName("TIPO")->SetAsString("S");
    t.Post();
  }

  // code=name pairs of the destination chart, in code order.
  static QStringList Destino() {
    TZrTable t;
    QStringList l;
    EXPECT_TRUE(AbreArquivo(t, "CGPC", "0002", "2025", "", false, false, true));
    for (t.First(); !t.Eof(); t.Next())
      l << t.FieldByName("CODIGO")->AsString().trimmed() + "=" +
               t.FieldByName("NOME")->AsString().trimmed();
    return l;
  }

  // Clears a range field and types into it as a user does; Tab leaves it.
  static void Digita(TMaskEdit* e, const QString& texto) {
    e->setFocus();
    QCoreApplication::processEvents();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClick(e, Qt::Key_Home);
    QTest::keyClicks(e, texto);
    QTest::keyClick(e, Qt::Key_Tab);
  }

  // Chooses the companies, types the range (empty: the range the dialog proposes), ticks
  // "Excl&uir intervalo no destino" when asked and presses OK, answering Yes.
  void Copia(TfrmCopiaPlanoCon& f, const QString& ini, const QString& fim, bool excluir) {
    f.show();
    QApplication::setActiveWindow(&f);
    f.cboEmpOrigem->setCurrentIndex(0);
    f.cboAnoOrigem->setCurrentText("2024");
    f.cboEmpDestino->setCurrentIndex(1);
    ASSERT_EQ(f.cboAnoDestino->currentText(), "2025");
    if (!ini.isEmpty()) {
      Digita(f.medtContaIni, ini);
      ASSERT_EQ(QApplication::focusWidget(), f.medtContaFim);
      Digita(f.medtContaFim, fim);
    }
    if (excluir) {
      f.chkExcluir->setFocus();
      QTest::keyClick(f.chkExcluir, Qt::Key_Space);
    }
    ASSERT_EQ(f.chkExcluir->isChecked(), excluir);
    Captura(f, "TfrmCopiaPlanoCon");
    ScopedResponder r([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    r.Expect(platform::ui::mrYes).WithCaption("Atenção!");
    r.Expect(platform::ui::mrOk)
        .WithText("O Plano de Contas e suas configurações foram copiados com sucesso !");
    QTest::mouseClick(f.bbtnOk, Qt::LeftButton);
  }
};

// A chart with zeros on the right, the range typed short: the destination's group 1 stays.
TEST_F(CopiaPlanoJanela, ShortRangeWithZerosOnTheRightDeletesOnlyItsBranch) {
  ZerosNaDireita(true);
  for (const char* k : {"1000000000", "1100000000", "2000000000", "2100000000", "2110000000"})
    Conta(k, QString("ORIGEM ") + k, "S");
  ContaEm("0002", "2025", "1000000000", "ATIVO DESTINO");
  ContaEm("0002", "2025", "1100000000", "CIRCULANTE DESTINO");
  ContaEm("0002", "2025", "1110000000", "DISPONIVEL DESTINO");
  TfrmCopiaPlanoCon f;
  Copia(f, "2", "2999999999", true);
  EXPECT_EQ(Destino(),
            QStringList({"1000000000=ATIVO DESTINO", "1100000000=CIRCULANTE DESTINO",
                         "1110000000=DISPONIVEL DESTINO", "2000000000=ORIGEM 2000000000",
                         "2100000000=ORIGEM 2100000000", "2110000000=ORIGEM 2110000000"}));
}

// A chart without zeros on the right: codes compare as texts, so a branch is a range.
class CopiaSemZeros : public CopiaPlanoJanela {
 protected:
  void SetUp() override {
    CopiaPlanoJanela::SetUp();
    if (IsSkipped()) return;
    ZerosNaDireita(false);
    for (const char* k :
         {"1", "11", "111", "11101", "1110100001", "2", "21", "211", "21101", "3", "31"})
      Conta(k, QString("ORIGEM ") + k, k == QString("1110100001") ? "A" : "S");
    for (const char* k : {"2", "21", "211", "21101"})
      ContaEm("0002", "2025", k, QString("DESTINO ") + k);
  }
  // The codes of the destination chart.
  static QStringList Codigos() {
    QStringList l;
    for (const QString& s : Destino()) l << s.section('=', 0, 0);
    return l;
  }
};

TEST_F(CopiaSemZeros, RangesPickTheAccountsTheTextComparisonPicks) {
  struct Caso {
    const char *ini, *fim;  // typed; empty: the range the dialog proposes
    bool excluir;
    QStringList destino;  // code=name afterwards
  };
  const Caso casos[] = {
      // The branch 2 typed short and in full.
      {"2",
       "2999999999",
       true,
       {"2=ORIGEM 2", "21=ORIGEM 21", "211=ORIGEM 211", "21101=ORIGEM 21101"}},
      // Group 1 with Excluir: the destination's group 2 is no part of the range.
      {"1",
       "1999999999",
       true,
       {"1=ORIGEM 1", "11=ORIGEM 11", "111=ORIGEM 111", "11101=ORIGEM 11101",
        "1110100001=ORIGEM 1110100001", "2=DESTINO 2", "21=DESTINO 21", "211=DESTINO 211",
        "21101=DESTINO 21101"}},
      // The proposed range runs from the first to the last code: every account.
      {"",
       "",
       false,
       {"1=ORIGEM 1", "11=ORIGEM 11", "111=ORIGEM 111", "11101=ORIGEM 11101",
        "1110100001=ORIGEM 1110100001", "2=DESTINO 2", "21=DESTINO 21", "211=DESTINO 211",
        "21101=DESTINO 21101", "3=ORIGEM 3", "31=ORIGEM 31"}},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(std::string(k.ini) + " .. " + k.fim);
    for (const char* x : {"DBF", "MDX"}) QFile::remove(d.dados + "/0002/2025/CGPC." + x);
    for (const char* c : {"2", "21", "211", "21101"})
      ContaEm("0002", "2025", c, QString("DESTINO ") + c);
    TfrmCopiaPlanoCon f;
    Copia(f, k.ini, k.fim, k.excluir);
    EXPECT_EQ(Destino(), k.destino);
  }
}

// The proposed range is the chart's first and last code, and a range read short in the
// fields is the same code the chart holds.
TEST_F(CopiaSemZeros, ProposedRangeIsTheFirstAndLastCode) {
  TfrmCopiaPlanoCon f;
  f.cboEmpOrigem->setCurrentIndex(0);
  f.cboAnoOrigem->setCurrentText("2024");
  EXPECT_EQ(f.Opcoes().contaInicial, "1._._.__._____");
  EXPECT_EQ(f.Opcoes().contaFinal, "3.1._.__._____");
}

// One live account beside a deleted row is fewer than two accounts.
TEST_F(CopiaPlanoJanela, OneLiveAccountIsNoChart) {
  ZerosNaDireita(true);
  Conta("1000000000", "ATIVO", "S");
  Conta("2000000000", "PASSIVO", "S");
  ASSERT_TRUE(plano.LocalizaChave({"2000000000"}));
  plano.Delete();
  TfrmCopiaPlanoCon f;
  ScopedResponder r([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
  r.Expect(platform::ui::mrOk).WithText("Empresa origem não possui plano de contas.");
  f.cboEmpOrigem->setCurrentIndex(0);
  f.cboAnoOrigem->setCurrentText("2024");
  EXPECT_FALSE(f.medtContaIni->isEnabled());
}

}  // namespace
