// The journal and balance tables opened through the catalogue the program ships, their field
// order and tags, the kind rule and the reserved documents.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <vector>

#include "core/contas.h"
#include "core/estruturas.h"
#include "journal/saldos.h"
#include "core/zrtable.h"
#include "journal/tabelas.h"
#include "platform/db/field.h"

namespace {

#ifdef ORB_CATALOGUE_DIR
const QString kCatalogo = QStringLiteral(ORB_CATALOGUE_DIR "/CONTABIL.STR");
#else
const QString kCatalogo;
#endif

// A data tree <tmp>/ORBALISTRA/DADOS/ with the shipped CONTABIL.STR loaded.
class Livros : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kCatalogo.isEmpty() || !QFile::exists(kCatalogo)) GTEST_SKIP() << "no catalogue built";
    const QString geral = QDir(tmp.path()).filePath("ORBALISTRA") + '/';
    dados = geral + "DADOS/";
    QDir().mkpath(dados);
    DiretorioGeral = geral;
    DiretorioDados = dados;
    Estruturas.clear();
    bool ok = false;
    LeEstrutura(kCatalogo, ok, QChar('E'), Estruturas);
    ASSERT_TRUE(ok);
  }
  void TearDown() override {
    Estruturas.clear();
    DiretorioDados.clear();
    DiretorioGeral.clear();
  }

  QTemporaryDir tmp;
  QString dados;
};

struct Familia {
  const char* arquivo;
  std::function<bool(TZrTable&)> abre;
  const char* nomeArquivo;
  std::vector<const char*> campos;  // in the order the rows are written by position
  std::vector<const char*> tags;
};

TEST_F(Livros, EveryFamilyOpensInTheYearFolderWithItsFieldsInOrderAndItsTags) {
  const QString emp = "0001", ano = "2024";
  const std::vector<Familia> familias = {
      {CGLA::Arquivo,
       [&](TZrTable& t) { return AbreLancamentosMes(t, emp, ano, 3); },
       "CGLA03.DBF",
       {CGLA::LANC, CGLA::DOC, CGLA::DATA, CGLA::LANC_PAD, CGLA::DEB, CGLA::CRED, CGLA::DEB_ACE,
        CGLA::DEB_AUX, CGLA::CRE_ACE, CGLA::CRE_AUX, CGLA::VALOR, CGLA::CODHIST, CGLA::HIST,
        CGLA::FLAG, CGLA::LANCRTB},
       {CGLA::TagLanc, CGLA::TagDocLanc, CGLA::TagDoc, CGLA::TagData, CGLA::TagLancPad,
        CGLA::TagDeb, CGLA::TagCred, CGLA::TagValor, CGLA::TagCodHist, CGLA::TagRenumDoc,
        CGLA::TagRenumData, CGLA::TagArquivosGov}},
      {CGLS::Arquivo,
       [&](TZrTable& t) { return AbreDocumentosMes(t, emp, ano, 12); },
       "CGLS12.DBF",
       {CGLS::CODIGO, CGLS::SOMAVALINF, CGLS::SOMAVALCAL, CGLS::SOMAVALDEB, CGLS::SOMAVALCRE,
        CGLS::PARTIDA},
       {CGLS::TagCodigo}},
      {CGMM::Arquivo,
       [&](TZrTable& t) { return AbreMovimentoMes(t, emp, ano, 1); },
       "CGMM01.DBF",
       {CGMM::LANC, CGMM::DATA, CGMM::CONTA, CGMM::CONTRAP, CGMM::DOC, CGMM::HIST, CGMM::VALOR,
        CGMM::DC},
       {CGMM::TagLancDC, CGMM::TagRenum}},
      {CGLC::Arquivo,
       [&](TZrTable& t) { return AbreCentroCustoMes(t, emp, ano, 7); },
       "CGLC07.DBF",
       {CGLC::NUMLANC, CGLC::CONTA, CGLC::CENTCUSTO, CGLC::VALDEB, CGLC::VALCRE},
       {CGLC::TagLancConta, CGLC::TagRelatorio1, CGLC::TagRelatorio2, CGLC::TagRenum}},
      {CGSC::Arquivo,
       [&](TZrTable& t) { return AbreSaldos(t, emp, ano); },
       "CGSC.DBF",
       {CGSC::CONTAS, CGSC::MES, CGSC::TIPO, CGSC::DEBITO, CGSC::CREDITO},
       {CGSC::TagConta, CGSC::TagMesTipo}},
  };
  for (const Familia& f : familias) {
    SCOPED_TRACE(f.arquivo);
    TZrTable t;
    ASSERT_TRUE(f.abre(t));
    EXPECT_TRUE(QFile::exists(dados + "0001/2024/" + f.nomeArquivo));
    ASSERT_EQ(t.FieldCount(), int(f.campos.size()));
    for (size_t i = 0; i < f.campos.size(); ++i)
      EXPECT_EQ(t.Fields()[int(i)]->FieldName(), f.campos[i]) << i;
    for (const char* tag : f.tags) EXPECT_GE(t.IndexDefs().IndexOf(tag), 0) << tag;
  }
  // the fixed positions the entry form and the posting library address
  TZrTable t;
  ASSERT_TRUE(AbreLancamentosMes(t, emp, ano, 3));
  EXPECT_EQ(t.Fields()[CGLA::pDATA]->FieldName(), "DATA");
  EXPECT_EQ(t.Fields()[CGLA::pVALOR]->FieldName(), "VALOR");
  EXPECT_EQ(t.FieldByName(CGLA::DEB)->Size(), kLarguraContaTabela);
  EXPECT_EQ(t.FieldByName(CGLA::HIST)->Size(), kLarguraHistorico);
  EXPECT_EQ(t.FieldByName(CGLA::LANC)->Size(), kLarguraNumero);
}

TEST_F(Livros, NoFileOfAMonthOutsideTheYearOrOfNoCompany) {
  TZrTable t;
  for (int mes : {0, 13, -1})
    EXPECT_THROW(AbreLancamentosMes(t, "0001", "2024", mes), std::out_of_range);
  EXPECT_THROW(AbreSaldos(t, "", "2024"), std::invalid_argument);
  EXPECT_THROW(AbreMovimentoMes(t, "0001", " ", 2), std::invalid_argument);
  EXPECT_FALSE(t.Active());
  EXPECT_TRUE(QDir(dados).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

// Whichever of a month's files opens it first makes the month whole: a month made with its
// entries but without its split was named by the next backup as missing CGLC.
TEST_F(Livros, AMonthIsMadeWithAllItsFilesWhicheverOpensItFirst) {
  const QString emp = "0001", ano = "2024";
  const std::vector<std::pair<int, std::function<bool(TZrTable&, int)>>> casos = {
      {1, [&](TZrTable& t, int m) { return AbreLancamentosMes(t, emp, ano, m); }},
      {2, [&](TZrTable& t, int m) { return AbreDocumentosMes(t, emp, ano, m); }},
      {3, [&](TZrTable& t, int m) { return AbreMovimentoMes(t, emp, ano, m); }},
      {4, [&](TZrTable& t, int m) { return AbreCentroCustoMes(t, emp, ano, m); }},
  };
  for (const auto& [mes, abre] : casos) {
    SCOPED_TRACE(mes);
    TZrTable t;
    ASSERT_TRUE(abre(t, mes));
    const QString mm = QStringLiteral("%1").arg(mes, 2, 10, QLatin1Char('0'));
    for (const char* a : {"CGLA", "CGLS", "CGMM", "CGLC"})
      EXPECT_TRUE(QFile::exists(dados + "0001/2024/" + a + mm + ".DBF")) << a;
  }
  // A month some station left without its split gets it back with its next opening.
  ASSERT_TRUE(QFile::remove(dados + "0001/2024/CGLC01.DBF"));
  for (const QString& f : QDir(dados + "0001/2024").entryList({"CGLC01.*"}, QDir::Files))
    QFile::remove(dados + "0001/2024/" + f);
  CompletaArquivosDoMes(emp, ano, 1);
  EXPECT_TRUE(QFile::exists(dados + "0001/2024/CGLC01.DBF"));
  // No other month is touched.
  EXPECT_FALSE(QFile::exists(dados + "0001/2024/CGLA05.DBF"));
}

TEST(TabelasLivros, KindOfTheBalanceRowsFollowsTheDocument) {
  struct {
    const char* doc;
    const char* tipo;
    bool reservado, encerramento;
  } casos[] = {
      {"00001", "1", false, false}, {"89999", "1", false, false}, {"90000", "1", true, false},
      {"99988", "1", true, false},  {"99989", "1", true, false},  {"99997", "1", true, false},
      {"99998", "2", true, true},   {"99999", "3", true, true},   {" 99999 ", "3", true, true},
      {"", "1", false, false},      {"ABCDE", "1", false, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.doc);
    EXPECT_EQ(TipoSaldoDocumento(c.doc), c.tipo);
    EXPECT_EQ(DocumentoReservado(c.doc), c.reservado);
    EXPECT_EQ(DocumentoEncerramento(c.doc), c.encerramento);
  }
  EXPECT_EQ(TipoSaldoDocumento(DocEncerramentoMensal), CGSC::TipoEncerramentoMensal);
  EXPECT_EQ(TipoSaldoDocumento(DocEncerramentoAnual), CGSC::TipoEncerramentoAnual);
  EXPECT_EQ(TextoMes(1), "01");
  EXPECT_EQ(TextoMes(12), "12");
}

TEST_F(Livros, APostingToALevelFiveAccountFillsEveryLevelOfTheOpenedBalances) {
  TZrTable t;
  ASSERT_TRUE(AbreSaldos(t, "0001", "2024"));
  TDigitosGrau d;
  const int larguras[] = {1, 1, 2, 2, 4};
  for (int i = 1; i <= 5; ++i) d[i] = larguras[i - 1];
  for (const char* doc : {"00010", "99997", "99998", "99999"})
    AtualizaSaldoConta(CGSC::DEBITO, "1101010001", "05", TipoSaldoDocumento(doc), 10, t, true,
                       false, d);
  for (const char* conta : {"1101010001", "1101010000", "1101000000", "1100000000", "1000000000"}) {
    EXPECT_TRUE(LocalizaSaldo(t, conta, "05", CGSC::TipoMovimento)) << conta;
    EXPECT_DOUBLE_EQ(t.FieldByName(CGSC::DEBITO)->AsFloat(), 20);
    EXPECT_TRUE(t.FieldByName(CGSC::CREDITO)->IsNull());
    EXPECT_TRUE(LocalizaSaldo(t, conta, "05", CGSC::TipoEncerramentoMensal));
    EXPECT_TRUE(LocalizaSaldo(t, conta, "05", CGSC::TipoEncerramentoAnual));
  }
  // taking the last movement off a row leaves both totals at zero, and the row goes
  EXPECT_TRUE(EstornaSaldoContaMes(CGSC::DEBITO, "1101010001", "05", CGSC::TipoEncerramentoAnual,
                                   10, t, true, false, d));
  EXPECT_FALSE(LocalizaSaldo(t, "1101010001", "05", CGSC::TipoEncerramentoAnual));
  EXPECT_FALSE(LocalizaSaldo(t, "1000000000", "05", CGSC::TipoEncerramentoAnual));
  EXPECT_TRUE(LocalizaSaldo(t, "1000000000", "05", CGSC::TipoEncerramentoMensal));
}

}  // namespace
