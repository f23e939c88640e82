// Whole documents of a month: posting and unposting against a recomputation from the entries,
// undoing a post that fails midway, the movement rebuild with its history texts, the next
// entry number and the check for unbalanced documents with its report window.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <set>
#include <tuple>

#include "core/contas.h"
#include "journal/documentos.h"
#include "core/estruturas.h"
#include "core/excecoes.h"
#include "journal/integracaolog.h"
#include "core/zrtable.h"
#include "dbfengine/dbferror.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/syncscope.h"
#include "platform/ui/scoped_responder.h"

namespace {

#ifdef ORB_CATALOGUE_DIR
const QString kCatalogos = QStringLiteral(ORB_CATALOGUE_DIR);
#else
const QString kCatalogos;
#endif

const QString kEmp = "0001", kAno = "2024", kMes = "03";

using TChaveSaldo = std::tuple<QString, QString, QString>;  // account, month, kind
using TSaldos = std::map<TChaveSaldo, std::pair<qint64, qint64>>;

qint64 Cents(const TField* f) {
  return f->IsNull() ? 0 : qRound64(f->AsFloat() * 100);
}
QString Txt(const TDataSet& t, const char* campo) {
  return t.FieldByName(campo)->AsString().trimmed();
}

struct Lanc {
  Lanc(QString l, QString d, QString db, QString cr, double v, QString ch = "00000", QString h = {})
      : lanc(l), doc(d), deb(db), cred(cr), valor(v), codhist(ch), hist(h) {}
  QString lanc, doc, deb, cred;
  double valor;
  QString codhist, hist;
};

// Chart 1.1.01.01.0001 (widths 1, 1, 2, 2, 4).
class DocumentosMes : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kCatalogos.isEmpty() || !QFile::exists(kCatalogos + "/CONTABIL.STR"))
      GTEST_SKIP() << "no catalogue built";
    const QString geral = QDir(tmp.path()).filePath("ORBALISTRA") + '/';
    QDir().mkpath(geral + "DADOS/");
    DiretorioGeral = geral;
    DiretorioDados = geral + "DADOS/";
    Estruturas.clear();
    bool ok = false;
    aStru contabil;
    LeEstrutura(kCatalogos + "/GERAL.STR", ok, QChar('G'), Estruturas);
    ASSERT_TRUE(ok);
    LeEstrutura(kCatalogos + "/CONTABIL.STR", ok, QChar('E'), contabil);
    ASSERT_TRUE(ok);
    Estruturas.insert(Estruturas.end(), contabil.begin(), contabil.end());
    for (int i : {1, 2, 3, 4, 5}) digitos[i] = (i <= 2 ? 1 : i <= 4 ? 2 : 4);
    Configura(false);
    Empresa(kEmp, "0");
  }
  void TearDown() override {
    Estruturas.clear();
    DiretorioDados.clear();
    DiretorioGeral.clear();
  }

  void Configura(bool zerosDireita) {
    zerosDir = zerosDireita;
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "CGCF", kEmp, kAno, {}, false, false, true));
    if (t.IsEmpty())
      t.Append();
    else {
      t.First();
      t.Edit();
    }
    t.FieldByName("CODIGO")->SetAsString(kEmp);
    t.FieldByName("ZEROSDIR")->SetAsString(zerosDireita ? "S" : "N");
    t.FieldByName("ZEROEGRAU")->SetAsString("N");
    t.Post();
  }
  void Empresa(const QString& codigo, const QString& tipoHist, const QString& central = {}) {
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "GECE", {}, {}, {}, true, false, true));
    if (t.LocalizaChave({codigo}))
      t.Edit();
    else
      t.Append();
    t.FieldByName("CODIGO")->SetAsString(codigo);
    t.FieldByName("TIPO_HIST")->SetAsString(tipoHist);
    t.FieldByName("CODCENTRAL")->SetAsString(central);
    t.Post();
  }
  void Historico(const QString& dona, const QString& codigo, const QString& nome) {
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "CGHP", dona, {}, {}, false, false, true));
    t.AppendRecord({codigo, nome});
  }
  void Escreve(const std::vector<Lanc>& ls, const QString& mes = kMes) {
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "CGLA", kEmp, kAno, mes, false, false, true));
    for (const Lanc& l : ls) {
      t.Append();
      t.FieldByName("LANC")->SetAsString(l.lanc);
      t.FieldByName("DOC")->SetAsString(l.doc);
      t.FieldByName("DATA")->SetAsDate(QDate(2024, 3, 10));
      t.FieldByName("DEB")->SetAsString(l.deb);
      t.FieldByName("CRED")->SetAsString(l.cred);
      t.FieldByName("VALOR")->SetAsFloat(l.valor);
      t.FieldByName("CODHIST")->SetAsString(l.codhist);
      t.FieldByName("HIST")->SetAsString(l.hist);
      t.Post();
    }
  }
  bool Atualiza(const QString& doc, int modo) {
    return AtualizaDocumentoMes(doc, kEmp, kAno, "3", digitos, modo);
  }

  // Live rows of CGSC; rows at zero count as missing.
  TSaldos Saldos() {
    TSaldos s;
    TZrTable t;
    AbreArquivo(t, "CGSC", kEmp, kAno, {}, false, false, true);
    for (t.First(); !t.Eof(); t.Next()) {
      const qint64 d = Cents(t.FieldByName("DEBITO")), c = Cents(t.FieldByName("CREDITO"));
      if (d || c) s[{Txt(t, "CONTAS"), Txt(t, "MES"), Txt(t, "TIPO")}] = {d, c};
    }
    return s;
  }
  // The same recomputed from the entries of the documents given: every level gets the sum.
  TSaldos Recalcula(const std::set<QString>& docs) {
    TSaldos s;
    TZrTable t;
    AbreArquivo(t, "CGLA", kEmp, kAno, kMes, false, false, true);
    for (t.First(); !t.Eof(); t.Next()) {
      const QString doc = Txt(t, "DOC");
      if (!docs.count(doc)) continue;
      const QString tipo = doc == "99999" ? "3" : doc == "99998" ? "2" : "1";
      const qint64 v = Cents(t.FieldByName("VALOR"));
      for (int lado = 0; lado < 2; ++lado) {
        const QString conta = Txt(t, lado == 0 ? "DEB" : "CRED");
        if (conta.isEmpty()) continue;
        for (int largura : {1, 2, 4, 6, 10}) {
          QString c = conta.left(largura);
          if (zerosDir) c = c.leftJustified(10, '0');
          auto& par = s[{c, kMes, tipo}];
          (lado == 0 ? par.first : par.second) += v;
        }
      }
    }
    return s;
  }
  // CGLS rows: document -> (typed, total, debit, credit, PARTIDA).
  std::map<QString, std::tuple<qint64, qint64, qint64, qint64, QString>> Totais() {
    std::map<QString, std::tuple<qint64, qint64, qint64, qint64, QString>> m;
    TZrTable t;
    AbreArquivo(t, "CGLS", kEmp, kAno, kMes, false, false, true);
    for (t.First(); !t.Eof(); t.Next())
      m[Txt(t, "CODIGO")] = {Cents(t.FieldByName("SOMAVALINF")), Cents(t.FieldByName("SOMAVALCAL")),
                             Cents(t.FieldByName("SOMAVALDEB")), Cents(t.FieldByName("SOMAVALCRE")),
                             Txt(t, "PARTIDA")};
    return m;
  }
  // CGMM rows as "LANC DC CONTA CONTRAP DOC VALOR|HIST", sorted.
  std::multiset<QString> Movimento() {
    std::multiset<QString> m;
    TZrTable t;
    AbreArquivo(t, "CGMM", kEmp, kAno, kMes, false, false, true);
    for (t.First(); !t.Eof(); t.Next())
      m.insert(QStringList{Txt(t, "LANC"), Txt(t, "DC"), Txt(t, "CONTA"), Txt(t, "CONTRAP"),
                           Txt(t, "DOC"), QString::number(Cents(t.FieldByName("VALOR")))}
                   .join(' ') +
               '|' + t.FieldByName("HIST")->AsString());
    return m;
  }
  int LancamentosDo(const QString& doc) {
    TZrTable t;
    AbreArquivo(t, "CGLA", kEmp, kAno, kMes, false, false, true);
    int n = 0;
    for (t.First(); !t.Eof(); t.Next()) n += Txt(t, "DOC") == doc;
    return n;
  }

  QTemporaryDir tmp;
  TDigitosGrau digitos;
  bool zerosDir = false;
};

const std::vector<Lanc> kSimples = {
    {"00001", "00001", "1101010001", "2101010001", 100.10},
    {"00002", "00001", "1101010001", "2101010002", 0.20},
    {"00003", "00001", "1101020001", "2101010001", 33.33},
};
const std::vector<Lanc> kDobrado = {
    // one side each, debits short of the credits by 5.00
    {"00004", "00002", "1101010001", "", 50.00},
    {"00005", "00002", "", "3101010001", 55.00},
};

TEST_F(DocumentosMes, PostingAgreesWithARecomputationAtEveryLevelAndKind) {
  for (bool zeros : {false, true}) {
    SCOPED_TRACE(zeros);
    Configura(zeros);
    std::vector<Lanc> todos = kSimples;
    todos.insert(todos.end(), kDobrado.begin(), kDobrado.end());
    todos.push_back({"00006", "99998", "3101010001", "1101010001", 7.00});
    todos.push_back({"00007", "99999", "3101010001", "2101010002", 9.00});
    if (zeros) {  // the second round starts from an empty month
      QDir(DiretorioDados + kEmp + "/" + kAno).removeRecursively();
      Configura(true);
    }
    Escreve(todos);
    const std::set<QString> docs = {"00001", "00002", "99998", "99999"};
    for (const QString& d : docs) ASSERT_TRUE(Atualiza(d, mdPosta)) << d.toStdString();
    EXPECT_EQ(Saldos(), Recalcula(docs));

    auto totais = Totais();
    EXPECT_EQ(totais["00001"], std::make_tuple(0ll, 13363ll, 13363ll, 13363ll, QString("S")));
    EXPECT_EQ(totais["00002"], std::make_tuple(0ll, 10500ll, 5000ll, 5500ll, QString("D")));
    const auto mov = Movimento();
    EXPECT_EQ(mov.size(), 2 * todos.size());
    EXPECT_EQ(mov.count("00004 1 1101010001  00002 5000|"), 1u);
    EXPECT_EQ(mov.count("00004 2  1101010001 00002 5000|"), 1u);  // the empty side has its row
  }
}

TEST_F(DocumentosMes, UnpostingTakesEverythingBackAndModeThreeDeletesTheEntries) {
  Escreve(kSimples);
  Escreve(kDobrado);
  ASSERT_TRUE(Atualiza("00001", mdPosta));
  ASSERT_TRUE(Atualiza("00002", mdPosta));

  ASSERT_TRUE(Atualiza("00001", mdEstorna));
  EXPECT_EQ(Saldos(), Recalcula({"00002"}));
  EXPECT_EQ(Totais().count("00001"), 0u);
  EXPECT_EQ(Totais().count("00002"), 1u);
  EXPECT_EQ(Movimento().size(), 4u);
  EXPECT_EQ(LancamentosDo("00001"), 3);

  ASSERT_TRUE(Atualiza("00002", mdEstornaEExclui));
  EXPECT_TRUE(Saldos().empty());
  EXPECT_TRUE(Totais().empty());
  EXPECT_TRUE(Movimento().empty());
  EXPECT_EQ(LancamentosDo("00002"), 0);
  EXPECT_EQ(LancamentosDo("00001"), 3);
}

TEST_F(DocumentosMes, ADocumentWithoutDebitsTouchesNoDebitRow) {
  Escreve({{"00001", "00010", "", "2101010001", 10.0}, {"00002", "00010", "", "2101010002", 5.0}});
  ASSERT_TRUE(Atualiza("00010", mdPosta));
  EXPECT_EQ(std::get<2>(Totais()["00010"]), 0);
  for (const auto& [chave, v] : Saldos()) EXPECT_EQ(v.first, 0) << std::get<0>(chave).toStdString();
  EXPECT_EQ(Saldos(), Recalcula({"00010"}));
}

TEST_F(DocumentosMes, NoEntryFileOrOtherModes) {
  EXPECT_FALSE(Atualiza("00001", mdPosta));  // the month has no CGLA03 yet
  EXPECT_FALSE(QFile::exists(DiretorioDados + kEmp + "/" + kAno + "/CGSC.DBF"));
  Escreve(kSimples);
  EXPECT_TRUE(Atualiza("00001", 7));
  EXPECT_TRUE(Saldos().empty());
  EXPECT_THROW(AtualizaDocumentoMes("00001", kEmp, kAno, "13", digitos, mdPosta), EDocumentoMes);
}

TEST_F(DocumentosMes, APostThatFailsMidwayLeavesEverythingAsItWas) {
  Escreve(kSimples);
  ASSERT_TRUE(Atualiza("00001", mdPosta));
  // document 3 credits an account under "2", whose level-1 row another cursor holds locked
  Escreve({{"00010", "00003", "1101010001", "2101010009", 12.0, "00000", "x"}});
  const TSaldos saldos = Saldos();
  const auto totais = Totais();
  const auto movimento = Movimento();

  TZrTable outro;
  ASSERT_TRUE(AbreArquivo(outro, "CGSC", kEmp, kAno, {}, false, false, true));
  outro.SetIndexName("CGSCA");
  ASSERT_TRUE(outro.FindKey({"2", kMes, "1"}));
  outro.Edit();
  try {
    Atualiza("00003", mdPosta);
    ADD_FAILURE() << "no failure";
  } catch (const EDocumentoMes& e) {
    EXPECT_FALSE(e.MesMarcado());
    EXPECT_TRUE(e.Mensagem().contains("Nada foi alterado")) << e.what();
  }
  outro.Cancel();
  EXPECT_EQ(Saldos(), saldos);
  EXPECT_EQ(Totais(), totais);
  EXPECT_EQ(Movimento(), movimento);
  ASSERT_TRUE(Atualiza("00003", mdPosta));  // and it goes through once the row is free
  EXPECT_EQ(Saldos(), Recalcula({"00001", "00003"}));
}

// A batch appends each document's entries through its own table and posts the document
// through that same table; one document fails at a step: it alone is undone, and the caller's
// table goes on at its tag and record.
TEST_F(DocumentosMes, ABatchThroughTheCallersEntryTableUndoesOnlyTheFailingDocument) {
  struct Caso {
    int passo, vez;  // the failing document raises before its vez-th step passo
    const char* tag;   // the caller's order
    bool saldos;       // the caller lends the year's balances too
  } casos[] = {{1, 1, "CGLAA", false}, {2, 1, "CGLAB", false}, {3, 1, "CGLAA", false},
               {3, 4, "", false},      {3, 1, "CGLAB", true},  {3, 4, "", true}};
  const std::vector<std::vector<Lanc>> docs = {
      {{"00001", "00001", "1101010001", "2101010001", 100.10},
       {"00002", "00001", "1101020001", "", 0.07}},
      {{"00003", "00002", "1101010001", "2101010002", 10.00},
       {"00004", "00002", "3101010001", "2101010009", 0.33}},
      {{"00005", "00003", "1201010001", "2101010001", 5.55}}};
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.passo * 10 + k.vez);
    QDir(DiretorioDados + kEmp + "/" + kAno).removeRecursively();
    Configura(false);
    Escreve({});
    QString atual;
    int vezes = 0;
    DocumentoMesAntesDoPasso = [&](int passo) {
      if (atual == "00002" && passo == k.passo && ++vezes == k.vez)
        throw std::runtime_error("falha de teste");
    };
    {
      dbe::TBatchScope lote;
      TZrTable cgla;
      ASSERT_TRUE(AbreArquivo(cgla, "CGLA", kEmp, kAno, kMes, false, false, true));
      cgla.SetIndexName(k.tag);
      TZrTable cgsc;
      if (k.saldos) {
        ASSERT_TRUE(AbreArquivo(cgsc, "CGSC", kEmp, kAno, {}, false, false, true));
      }
      TDocumentosMes documentos(kEmp, kAno, kMes, digitos, &cgla, k.saldos ? &cgsc : nullptr);
      for (const auto& doc : docs) {
        for (const Lanc& l : doc)
          cgla.AppendRecord({l.lanc, l.doc, QDate(2024, 3, 10), "00000", l.deb, l.cred, "", "",
                             "", "", l.valor, l.codhist, l.hist, "", ""});
        cgla.First();  // somewhere other than the end, to see it kept
        cgla.Next();
        const int registro = cgla.RecNo();
        atual = doc.front().doc;
        try {
          documentos.Atualiza(atual, mdPosta);
          EXPECT_NE(atual, "00002");
        } catch (const EDocumentoMes& e) {
          EXPECT_EQ(atual, "00002");
          EXPECT_FALSE(e.MesMarcado());
          EXPECT_TRUE(e.Mensagem().contains("Nada foi alterado")) << e.what();
        }
        EXPECT_EQ(cgla.State(), dsBrowse);
        EXPECT_EQ(cgla.IndexName().toUpper(), QString(k.tag));
        EXPECT_EQ(cgla.RecNo(), registro);
      }
      // still usable: an entry more, found by its key
      cgla.AppendRecord({"00006", "00004", QDate(2024, 3, 11), "00000", "1101010001",
                         "2101010001", "", "", "", "", 1.0, "00000", "", "", ""});
      cgla.SetIndexName("CGLAA");
      EXPECT_TRUE(cgla.FindKey({"00006"}));
      lote.End();
    }
    DocumentoMesAntesDoPasso = nullptr;
    EXPECT_EQ(Saldos(), Recalcula({"00001", "00003"}));
    const auto totais = Totais();
    EXPECT_EQ(totais.size(), 2u);
    EXPECT_EQ(totais.count("00002"), 0u);
    EXPECT_EQ(std::get<1>(totais.at("00001")), 10017);
    EXPECT_EQ(Movimento().size(), 6u);  // two rows per entry of the posted documents
    EXPECT_EQ(LancamentosDo("00002"), 2);
    ASSERT_TRUE(Atualiza("00002", mdPosta));  // and it goes through once nothing fails
    EXPECT_EQ(Saldos(), Recalcula({"00001", "00002", "00003"}));
  }
}

TEST_F(DocumentosMes, UnpostingThroughTheCallersTableDeletesAndRestoresItsEntries) {
  Escreve(kSimples);
  Escreve(kDobrado);
  ASSERT_TRUE(Atualiza("00001", mdPosta));
  ASSERT_TRUE(Atualiza("00002", mdPosta));
  const TSaldos saldos = Saldos();
  TZrTable cgla;
  ASSERT_TRUE(AbreArquivo(cgla, "CGLA", kEmp, kAno, kMes, false, false, true));
  cgla.SetIndexName("CGLAA");
  ASSERT_TRUE(cgla.FindKey({"00004"}));
  TDocumentosMes documentos(kEmp, kAno, kMes, digitos, &cgla);
  DocumentoMesAntesDoPasso = [](int passo) {
    if (passo == 14) throw std::runtime_error("falha de teste");
  };
  EXPECT_THROW(documentos.Atualiza("00001", mdEstornaEExclui), EDocumentoMes);
  DocumentoMesAntesDoPasso = nullptr;
  EXPECT_EQ(Txt(cgla, "LANC"), "00004");
  EXPECT_EQ(Saldos(), saldos);
  EXPECT_EQ(LancamentosDo("00001"), 3);

  documentos.Atualiza("00001", mdEstornaEExclui);
  EXPECT_EQ(Txt(cgla, "LANC"), "00004");
  EXPECT_EQ(LancamentosDo("00001"), 0);
  EXPECT_EQ(Saldos(), Recalcula({"00002"}));

  TZrTable outro;  // another month's file is refused
  Escreve({}, "04");
  ASSERT_TRUE(AbreArquivo(outro, "CGLA", kEmp, kAno, "04", false, false, true));
  EXPECT_THROW(TDocumentosMes(kEmp, kAno, kMes, digitos, &outro), std::invalid_argument);
  TZrTable cgls;  // and a file other than the year's balances lent as them
  ASSERT_TRUE(AbreArquivo(cgls, "CGLS", kEmp, kAno, kMes, false, false, true));
  EXPECT_THROW(TDocumentosMes(kEmp, kAno, kMes, digitos, nullptr, &cgls), std::invalid_argument);
}

TEST_F(DocumentosMes, MovementOfOneDocumentOrOfTheWholeMonth) {
  Historico({}, "00001", "PAGAMENTO");
  Escreve({{"00001", "00005", "1101010001", "2101010001", 1.0, "00001", "NF 10   "},
           {"00002", "00005", "1101010001", "2101010001", 2.0, "00077", "sem historico"},
           {"00003", "00006", "1101010001", "2101010001", 3.0, "00001", QString(250, 'x')}});
  GeraMovimentoDocumento(kEmp, kAno, kMes, "00006");
  GeraMovimentoDocumento(kEmp, kAno, kMes, "00005");
  GeraMovimentoDocumento(kEmp, kAno, kMes, "00005");  // again: replaced, not doubled
  auto mov = Movimento();
  ASSERT_EQ(mov.size(), 6u);
  EXPECT_EQ(mov.count("00001 1 1101010001 2101010001 00005 100|PAGAMENTO NF 10"), 1u);
  EXPECT_EQ(mov.count("00002 2 2101010001 1101010001 00005 200|sem historico"), 1u);
  EXPECT_EQ(mov.count("00003 1 1101010001 2101010001 00006 300|" +
                      ("PAGAMENTO " + QString(250, 'x')).left(200)),
            1u);

  // the whole month: a stray row goes, every entry's rows come back
  {
    TZrTable t;
    AbreArquivo(t, "CGMM", kEmp, kAno, kMes, false, false, true);
    t.AppendRecord({"00099", QDate(2024, 3, 1), "1", "2", "00009", "velho", 1.0, "1"});
  }
  GeraMovimentoDocumento(kEmp, kAno, "3", QString());
  EXPECT_EQ(Movimento(), mov);
}

// The rows of a document whose entries are spread among another's are all found and
// replaced, whatever lies between them.
TEST_F(DocumentosMes, MovementOfADocumentWithGapsInItsEntryNumbers) {
  Escreve({{"00005", "00011", "1101010001", "2101010001", 5.0},
           {"00001", "00011", "1101010001", "2101010001", 1.0},
           {"00002", "00012", "1101010001", "2101010001", 2.0},
           {"00003", "00011", "1101010001", "2101010001", 3.0},
           {"00009", "00012", "1101010001", "2101010001", 9.0}});
  GeraMovimentoDocumento(kEmp, kAno, "3", QString());
  const auto mes = Movimento();
  ASSERT_EQ(mes.size(), 10u);
  for (const char* doc : {"00011", "00012", "00011"}) {
    GeraMovimentoDocumento(kEmp, kAno, kMes, doc);
    EXPECT_EQ(Movimento(), mes) << doc;
  }
  ASSERT_TRUE(Atualiza("00011", mdPosta));
  ASSERT_TRUE(Atualiza("00011", mdEstorna));
  EXPECT_EQ(Movimento().size(), 4u);  // only the other document's rows stay
}

TEST_F(DocumentosMes, HistoryTextComesFromTheTableTheCompanyUses) {
  Historico({}, "00001", "GERAL");
  Historico("0001", "00001", "PROPRIO");
  Historico("0009", "00001", "CENTRAL");
  Empresa("0009", "1");
  Empresa("0008", "0");
  Escreve({{"00001", "00001", "1101010001", "2101010001", 1.0, "00001", "c"}});
  struct Caso {
    const char* tipo;
    const char* central;
    const char* texto;
  } casos[] = {{"0", "", "GERAL c"},
               {"", "", "GERAL c"},
               {"1", "", "PROPRIO c"},
               {"2", "0009", "CENTRAL c"},
               {"2", "0008", "GERAL c"}};
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.tipo + std::string("/") + k.central);
    Empresa(kEmp, k.tipo, k.central);
    GeraMovimentoDocumento(kEmp, kAno, kMes, "00001");
    for (const QString& linha : Movimento())
      EXPECT_TRUE(linha.endsWith(QString("|") + k.texto)) << linha.toStdString();
  }
}

TEST_F(DocumentosMes, NextEntryNumberReadsTheEndOfTheEntryTag) {
  const QString pasta = DiretorioDados + kEmp + "/" + kAno;
  EXPECT_THROW(ProximoLancamento(pasta, "3"), EDocumentoMes);  // no file
  Escreve({}, kMes);
  EXPECT_EQ(ProximoLancamento(pasta, "3"), "00001");
  Escreve({{"00041", "1", "1", "2", 1.0}, {"00007", "1", "1", "2", 1.0}});
  EXPECT_EQ(ProximoLancamento(pasta, "03"), "00042");
  for (const char* ruim : {"99999", "ABCDE", "9"}) {
    SCOPED_TRACE(ruim);
    Escreve({{ruim, "1", "1", "2", 1.0}}, "04");
    EXPECT_THROW(ProximoLancamento(pasta, "4"), EDocumentoMes);
    QFile::remove(pasta + "/CGLA04.DBF");
    QFile::remove(pasta + "/CGLA04.MDX");
  }
}

class Diferencas : public DocumentosMes {
 protected:
  void TotaisMes(const QString& ano, const QString& mes,
                 const std::vector<std::tuple<QString, double, double, QString>>& linhas) {
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "CGLS", kEmp, ano, mes, false, false, true));
    for (const auto& [doc, deb, cred, partida] : linhas)
      t.AppendRecord({doc, 0.0, deb + cred, deb, cred, partida});
  }
};

// The reason a failed write gives the user: Portuguese, never the engine's English or a path,
// which go to the error log.
TEST(MotivoFalha, EnginesWordsGoToTheLogNotToTheUser) {
  QTemporaryDir log;
  DefinePastaLogErros(log.path());
  const std::string caminho = "/dados/0001/2025/CGLA03.MDX";
  struct Caso {
    std::function<void()> lanca;
    const char* esperado;
  } casos[] = {
      {[] { throw dbfengine::EXdDbfError("TXdDbfTable: File too large"); }, "espaço livre no disco"},
      {[] { throw dbfengine::EXdDbfError("TXdDbfTable.SetFieldData: Value does not fit field \"VALOR\""); },
       "999.999.999.999,99"},
      {[&] { throw dbe::EDbeError(dbe::TDbeErrorKind::RecordLocked, caminho); },
       "bloqueado por outra estação"},
      {[&] { throw dbe::EDbeError(dbe::TDbeErrorKind::WriteFailed, caminho); }, "gravar no disco"},
      {[&] { throw dbe::EDbeError(dbe::TDbeErrorKind::InvalidHandle, "cannot write " + caminho); },
       "registro de erros"},
      {[] { throw std::runtime_error("O documento 00001 não existe."); },
       "O documento 00001 não existe."},
  };
  for (const Caso& c : casos) {
    try {
      c.lanca();
    } catch (const std::exception& e) {
      const QString motivo = MotivoFalhaEscrita(e);
      EXPECT_TRUE(motivo.contains(QString::fromUtf8(c.esperado))) << motivo.toStdString();
      for (const char* ingles : {"TXdDbf", "fit", "/dados", "handle", "locked"})
        EXPECT_FALSE(motivo.contains(QLatin1String(ingles))) << motivo.toStdString();
    }
  }
  int registradas = 0;
  for (const TRegistroErro& r : LeLogErros()) registradas += r.Mensagem.contains("CGLA03.MDX");
  EXPECT_EQ(registradas, 3);
  DefinePastaLogErros({});
}

TEST_F(Diferencas, MonthsNovemberToFebruaryGiveOnePeriodLineAndTwoDocumentLines) {
  TotaisMes("2023", "10", {{"00001", 1, 2, "S"}});  // before the range
  TotaisMes("2023", "11",
            {{"00012", 10.10, 0.10, "D"}, {"00013", 1, 1.001, "S"}, {"00014", 1234.56, 0, "S"}});
  TotaisMes("2024", "02", {{"00001", 5, 5, "S"}});
  TotaisMes("2024", "03", {{"00001", 1, 2, "S"}});  // after the range
  platform::ui::ScopedResponder respostas(
      [](const QString& m) { ADD_FAILURE() << m.toStdString(); });
  QStringList linhas;
  respostas.ExpectDialog([&](QDialog& d) {
    auto* janela = dynamic_cast<TfrmIntegracaoLog*>(&d);
    EXPECT_NE(janela, nullptr);
    if (janela) linhas = janela->memLogErros->toPlainText().split('\n');
    d.reject();
    return int(QDialog::Rejected);
  });
  respostas.Expect(platform::ui::mrNo)
      .WithCaption("Confirmação !")
      .WithText("Deseja visualizar relatório mesmo com possíveis diferenças no movimento ?");
  EXPECT_FALSE(VerificaDiferencasDocumentos(11, 2023, 2, kEmp, 2024));
  EXPECT_EQ(linhas.count("Período: NOVEMBRO DE 2023"), 1);
  EXPECT_EQ(linhas.filter("Documento").size(), 2);
  EXPECT_TRUE(linhas.contains("  Documento: \"00012\" Partida: \"Dobrada\"  Diferença: R$ 10,00"));
  EXPECT_TRUE(
      linhas.contains("  Documento: \"00014\" Partida: \"Simples\"  Diferença: R$ 1.234,56"));
  ASSERT_GE(linhas.size(), 4);
  EXPECT_EQ(linhas.mid(0, 5),
            QStringList({"", "FORAM ENCONTRADAS DIFERENÇAS NOS DOCUMENTOS ABAIXO", "",
                         "No intervalo de meses selecionado, foram encontradas "
                         "diferenças nos saldos dos documentos.",
                         ""}));
  EXPECT_TRUE(frmIntegracaoLog.isNull());  // freed with the check

  // nothing to report: no window, go on
  EXPECT_TRUE(VerificaDiferencasDocumentos(1, 2024, 2, kEmp, 2024));
}

TEST_F(Diferencas, AnsweringYesGoesOnAndTheReportSaves) {
  TotaisMes("2024", "05", {{"00003", 1, 2, "D"}});
  platform::ui::ScopedResponder respostas(
      [](const QString& m) { ADD_FAILURE() << m.toStdString(); });
  const QString arquivo = tmp.filePath("relatorio.txt");
  respostas.ExpectDialog([&](QDialog& d) {
    EXPECT_TRUE(static_cast<TfrmIntegracaoLog&>(d).SalvaEm(arquivo));
    d.reject();
    return int(QDialog::Rejected);
  });
  respostas.Expect(platform::ui::mrYes);
  EXPECT_TRUE(VerificaDiferencasDocumentos(5, 2024, 5, kEmp, 2024));
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(
      QString::fromUtf8(f.readAll()).contains("Período: MAIO DE 2024\n  Documento: \"00003\""));
}

}  // namespace
