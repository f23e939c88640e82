// Reprocessing a month rebuilds exactly the rows live posting wrote, from damaged tables too;
// it refuses a month whose files are in use or whose entries name missing accounts, and a
// failure while writing leaves the month marked for the next run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "core/situacaomes.h"
#include "journal/renumeracao_form.h"
#include "journal/reprocessa.h"
#include "journal/reprocessa_comum.h"
#include "platform/dbe/syncscope.h"
#include "platform/ui/scoped_responder.h"
#include "tests/journal/livro_teste.h"
#include "tests/journal/meses_ligados.h"

using namespace livro;

namespace {

// Every field of every live row of a table, texts trimmed and money in cents (null and zero
// kept apart), sorted: what live posting wrote, compared whole.
QStringList ReprocessaLinhas(const QString& arquivo, int mes, const QString& soMes = {}) {
  TZrTable t;
  QStringList linhas;
  const bool aberta = mes ? AbreArquivoMes(t, arquivo, kEmpresa, kAno, mes) : AbreSaldos(t, kEmpresa, kAno);
  if (!aberta) return linhas;
  for (t.First(); !t.Eof(); t.Next()) {
    if (t.IsDeleted()) continue;
    QStringList campos;
    for (TField* f : t.Fields()) {
      if (f->IsNull())
        campos << "<null>";
      else if (f->DataType() == ftFloat || f->DataType() == ftCurrency || f->DataType() == ftBCD)
        campos << QString::number(Centavos(f->AsFloat()));
      else
        campos << f->AsString().trimmed();
    }
    if (!soMes.isEmpty() && campos.value(CGSC::pMES) != soMes) continue;
    linhas << campos.join('|');
  }
  linhas.sort();
  return linhas;
}

std::string S(const QStringList& l) {
  return l.join('\n').toStdString();
}

struct TLivro {
  QStringList totais, saldos, movimento;
  bool operator==(const TLivro&) const = default;
};

TLivro ReprocessaLe(int mes = 3) {
  return {ReprocessaLinhas("CGLS", mes), ReprocessaLinhas("CGSC", 0),
          ReprocessaLinhas("CGMM", mes)};
}

// Syncs of the month's movement file fail: the writing fails after the month was marked.
int FalhaNoMovimento(int fd) {
  const QString nome = QFile::symLinkTarget(QString("/proc/self/fd/%1").arg(fd));
  return nome.contains("CGMM03") ? -1 : 0;
}

class Reprocessa : public TLivroTeste {
 protected:
  bool LivroCopiado() const override { return true; }
  void TearDown() override { dbe::SetSyncFunction(nullptr); }

  // Entries of every kind: simple documents over accounts of every level, a double document
  // with one-sided entries, a monthly closing, histories with and without a name; April too.
  void Lote() {
    auto mes = AbreMes();
    GravaLancamento(*mes, Novo("00010", "00001", kCaixa, kVendas, 100.00, 3, "00001", "NF 12"));
    GravaLancamento(*mes, Novo("00010", "00002", kClientes, kVendas, 250.10, 4, "00002"));
    GravaLancamento(*mes, Novo("00011", "00003", kAluguel, kBanco, 80.33, 5, "00000", "ALUGUEL"));
    GravaLancamento(*mes, Novo("00012", "00004", kImobilizado, {}, 1000.00, 6));
    GravaLancamento(*mes, Novo("00012", "00005", {}, kFornecedores, 1000.00, 6));
    GravaLancamento(*mes, Novo("99998", "00006", kVendas, kResultado, 350.10, 31));
    auto abril = AbreMes(4);
    TGravacaoLancamento g = Novo("00001", "00001", kCaixa, kBanco, 7.00);
    g.Lancamento.DATA = QDate(2025, 4, 2);
    GravaLancamento(*abril, g);
  }

  TConfigReprocessa Config() { return TConfigReprocessa::DaEmpresa(kEmpresa, kAno); }
};

// Damages rows of the three derived tables of March by hand.
void Estraga() {
  TZrTable s;
  ASSERT_TRUE(AbreSaldos(s, kEmpresa, kAno));
  int n = 0;
  for (s.First(); !s.Eof(); s.Next(), ++n) {
    if (s.Fields()[CGSC::pMES]->AsString() != "03") continue;
    if (n % 3 == 0) {
      s.Delete();
    } else {
      s.Edit();
      s.Fields()[CGSC::pDEBITO]->SetAsFloat(12345.67);
      s.Post();
    }
  }
  s.AppendRecord({"9999000000", "03", "1", 5.0, QVariant()});
  TZrTable l;
  ASSERT_TRUE(AbreDocumentosMes(l, kEmpresa, kAno, 3));
  l.First();
  l.Edit();
  l.Fields()[CGLS::pSOMAVALDEB]->SetAsFloat(1);
  l.Post();
  {  // a second row of one document, as a program that knows no unique key leaves it
    dbe::TTable bruta;
    bruta.SetDatabaseName(l.DatabaseName());
    bruta.SetTableName(l.TableName());
    bruta.Open();
    bruta.AppendRecord({"00010", 0.0, 1.0, 1.0, 1.0, "S"});
  }
  l.AppendRecord({"00077", 0.0, 9.0, 9.0, 9.0, "S"});  // a document without entries
  TZrTable m;
  ASSERT_TRUE(AbreMovimentoMes(m, kEmpresa, kAno, 3));
  m.First();
  m.Delete();
  m.Edit();
  m.Fields()[CGMM::pVALOR]->SetAsFloat(3);
  m.Post();
  // a side of an entry twice, the first copy's history changed by hand; a row of no entry
  m.Next();
  QVariantList copia;
  for (const TField* f : m.Fields()) copia << f->Value();
  m.Edit();
  m.Fields()[CGMM::pHIST]->SetAsString("ALTERADO A MAO");
  m.Post();
  m.AppendRecord(copia);
  m.AppendRecord(
      {"00099", QDate(2025, 3, 1), kCaixa, kVendas, "00010", "SEM LANCAMENTO", 1.0, "1"});
}

}  // namespace

TEST_F(Reprocessa, DamagedMonthComesBackToTheRowsLivePostingWrote) {
  Lote();
  const TLivro vivo = ReprocessaLe();
  const QStringList abril = ReprocessaLinhas("CGMM", 4);
  Estraga();
  ASSERT_NE(ReprocessaLe(), vivo);

  const TResultadoMes r = ReprocessaMes(Config(), 3);
  EXPECT_EQ(r.Fim, TFimMes::Concluido);
  EXPECT_EQ(r.Lancamentos, 6);
  TLivro depois = ReprocessaLe();
  // the document without entries keeps its row with zero sums
  ASSERT_TRUE(depois.totais.removeOne("00077|0|0|0|0|S"));
  EXPECT_EQ(S(depois.totais), S(vivo.totais));
  EXPECT_EQ(S(depois.saldos), S(vivo.saldos));
  EXPECT_EQ(S(depois.movimento), S(vivo.movimento));
  EXPECT_EQ(ReprocessaLinhas("CGMM", 4), abril);
  auto mes = AbreMes();
  const TDerivados calculado = RecalculaDerivados(*mes);
  EXPECT_EQ(LeDerivados(3).saldos, calculado.saldos);
  EXPECT_EQ(LeDerivados(3).movimento, calculado.movimento);
}

// A row that must go, last of its table: the rows before it stay, with their values.
TEST_F(Reprocessa, ARowThatGoesLastOfItsTableTakesNoOtherRowWithIt) {
  {
    auto mes = AbreMes();
    GravaLancamento(*mes, Novo("00010", "00001", kCaixa, kVendas, 100.00, 3));
    GravaLancamento(*mes, Novo("00011", "00002", kAluguel, kBanco, 80.33, 5));
  }
  const TLivro vivo = ReprocessaLe();
  {
    TZrTable s;
    ASSERT_TRUE(AbreSaldos(s, kEmpresa, kAno));
    s.AppendRecord({"9999000000", "03", "1", 5.0, QVariant()});
    TZrTable l;
    ASSERT_TRUE(AbreDocumentosMes(l, kEmpresa, kAno, 3));
    dbe::TTable bruta;
    bruta.SetDatabaseName(l.DatabaseName());
    bruta.SetTableName(l.TableName());
    bruta.Open();
    bruta.AppendRecord({"00011", 0.0, 1.0, 1.0, 1.0, "S"});
  }
  ASSERT_NE(ReprocessaLe(), vivo);
  EXPECT_EQ(ReprocessaMes(Config(), 3).Fim, TFimMes::Concluido);
  const TLivro depois = ReprocessaLe();
  EXPECT_EQ(S(depois.saldos), S(vivo.saldos));
  EXPECT_EQ(S(depois.totais), S(vivo.totais));
  auto mes = AbreMes();
  EXPECT_EQ(LeDerivados(3).saldos, RecalculaDerivados(*mes).saldos);
  EXPECT_EQ(LeDerivados(3).totais, RecalculaDerivados(*mes).totais);
}

TEST_F(Reprocessa, RunningTwiceChangesNothingAndClearsTheMark) {
  Lote();
  const TLivro vivo = ReprocessaLe();
  MarcaMesReprocessar(kEmpresa, kAno, 3, true);
  ReprocessaMes(Config(), 3);
  ReprocessaMes(Config(), 3);
  EXPECT_EQ(ReprocessaLe(), vivo);
  EXPECT_FALSE(MesPrecisaReprocessar(kEmpresa, kAno, 3));
}

TEST_F(Reprocessa, AMonthWithoutEntryFileEndsEmpty) {
  const TResultadoMes r = ReprocessaMes(Config(), 7);
  EXPECT_EQ(r.Fim, TFimMes::Concluido);
  EXPECT_TRUE(QFile::exists(d.dados + "/0001/2025/CGLA07.DBF"));
  EXPECT_TRUE(ReprocessaLinhas("CGMM", 7).isEmpty());
  EXPECT_TRUE(ReprocessaLinhas("CGSC", 0).isEmpty());
}

TEST_F(Reprocessa, EntriesOfAccountsTheChartLacksStopBeforeWriting) {
  Lote();
  {
    TZrTable t;
    ASSERT_TRUE(AbreLancamentosMes(t, kEmpresa, kAno, 3));
    t.AppendRecord({"00050", "00020", QDate(2025, 3, 9), "00000", "1109000000", "3109000000", {},
                    {}, {}, {}, 5.0, "00000", {}, {}, {}});
  }
  const TLivro antes = ReprocessaLe();
  const TResultadoMes r = ReprocessaMes(Config(), 3);
  EXPECT_EQ(r.Fim, TFimMes::ContasAusentes);
  EXPECT_EQ(r.ContasAusentes, (QStringList{"1109000000", "3109000000"}));
  EXPECT_EQ(ReprocessaLe(), antes);
  EXPECT_EQ(MensagemContaAusente(Config(), "1109000000", 3),
            "A conta \"1.1.09.00.0000\" possui lançamentos no mês de Marco porém a mesma não "
            "existe no PLANO DE CONTAS. Faça o cadastro desta conta e execute o PROCESSAMENTO "
            "novamente.");
}

TEST_F(Reprocessa, AFileInUseElsewhereStopsWithItsNameAndChangesNothing) {
  Lote();
  Estraga();
  const TLivro antes = ReprocessaLe();
  const std::pair<const char*, const char*> casos[] = {
      {"CGLA", "Tabela de lançamentos"}, {"CGLS", "Tabela de documentos"},
      {"CGMM", "Tabela de movimento mensal"}};
  for (const auto& [arquivo, texto] : casos) {
    TZrTable outra;
    ASSERT_TRUE(AbreArquivoMes(outra, arquivo, kEmpresa, kAno, 3));
    try {
      ReprocessaMes(Config(), 3);
      ADD_FAILURE() << arquivo << " em uso e o processamento seguiu";
    } catch (const EProcessoMes& e) {
      EXPECT_TRUE(e.Mensagem().startsWith(texto)) << qPrintable(e.Mensagem());
    }
    EXPECT_EQ(ReprocessaLe(), antes) << arquivo;
    EXPECT_FALSE(MesPrecisaReprocessar(kEmpresa, kAno, 3));
  }
}

TEST_F(Reprocessa, AWriteThatFailsLeavesTheMonthMarkedAndTheNextRunRepairsIt) {
  Lote();
  const TLivro vivo = ReprocessaLe();
  Estraga();
  dbe::SetSyncFunction(&FalhaNoMovimento);
  try {
    ReprocessaMes(Config(), 3);
    ADD_FAILURE() << "o processamento disse ter concluído";
  } catch (const EProcessoMes& e) {
    EXPECT_TRUE(e.Mensagem().contains("marcado para reprocessamento")) << qPrintable(e.Mensagem());
  }
  dbe::SetSyncFunction(nullptr);
  EXPECT_TRUE(MesPrecisaReprocessar(kEmpresa, kAno, 3));
  ReprocessaMes(Config(), 3);
  EXPECT_FALSE(MesPrecisaReprocessar(kEmpresa, kAno, 3));
  TLivro depois = ReprocessaLe();
  depois.totais.removeAll("00077|0|0|0|0|S");
  EXPECT_EQ(depois, vivo);
}

TEST_F(Reprocessa, ACancelBeforeWritingLeavesTheMonthAsItWas) {
  Lote();
  Estraga();
  const TLivro antes = ReprocessaLe();
  struct TCancela : TAcompanhamento {
    void Etapa(const QString&, int) override {}
    void Avanca() override {}
    bool Cancelar() override { return true; }
  } cancela;
  EXPECT_EQ(ReprocessaMes(Config(), 3, &cancela).Fim, TFimMes::Cancelado);
  EXPECT_EQ(ReprocessaLe(), antes);
}

TEST_F(Reprocessa, TheDialogShowsTheMarkedMonthsProcessesTheRangeAndClearsTheMarks) {
  Lote();
  TLivro vivo = ReprocessaLe();
  Estraga();
  MarcaMesReprocessar(kEmpresa, kAno, 3, true);
  TfrmRenumeracao dlg(TfrmRenumeracao::Processamento, kEmpresa, "EMPRESA TESTE LTDA", kAno);
  EXPECT_EQ(dlg.windowTitle(), "Processar lançamentos: 0001 - EMPRESA TESTE LTDA");
  EXPECT_TRUE(dlg.lblReprocessar->text().contains("Marco"));
  EXPECT_TRUE(dlg.gpbOrdem->isHidden());
  dlg.BMmesFim->setValue(4);
  dlg.BMmesIni->setValue(3);
  dlg.BMmesFim->setValue(2);  // the first follows the last down
  EXPECT_EQ(dlg.BMmesIni->value(), 2);
  dlg.BMmesIni->setValue(3);
  EXPECT_EQ(dlg.BMmesFim->value(), 3);
  dlg.BMmesFim->setValue(4);
  // a look at the window: ORB_CAPTURA=<folder> under a display
  if (const QString pasta = qEnvironmentVariable("ORB_CAPTURA"); !pasta.isEmpty()) {
    dlg.show();
    QTest::qWait(300);
    dlg.grab().save(pasta + "/processamento.png");
  }
  platform::ui::ScopedResponder respostas([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
  respostas.Expect(platform::ui::mrOk)
      .WithCaption("Informação !")
      .WithText("Os documentos, saldos e os movimentos da empresa EMPRESA TESTE LTDA foram "
                "reprocessados do mês de Marco até Abril de 2025 com sucesso !");
  dlg.bbtnOkClick();
  EXPECT_TRUE(dlg.lblReprocessar->text().isEmpty());
  TLivro depois = ReprocessaLe();
  depois.totais.removeAll("00077|0|0|0|0|S");
  EXPECT_EQ(depois, vivo);
}

// OK by its letter: the run disables the fields, OK among them; once its box is answered the
// focus is on an enabled field again, not nowhere.
TEST_F(Reprocessa, AfterTheRunsBoxTheFocusIsOnAnEnabledField) {
  Lote();
  TfrmRenumeracao dlg(TfrmRenumeracao::Processamento, kEmpresa, "EMPRESA TESTE LTDA", kAno);
  dlg.BMmesIni->setValue(3);
  dlg.BMmesFim->setValue(3);
  dlg.show();
  QApplication::setActiveWindow(&dlg);
  QApplication::processEvents();
  platform::ui::ScopedResponder respostas([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
  respostas.Expect(platform::ui::mrOk).WithCaption("Informação !");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
  // The letter presses the button as a click it shows, a moment later.
  EXPECT_TRUE(QTest::qWaitFor([&] { return respostas.Pending() == 0 && !dlg.Processando(); }));
  QWidget* foco = QApplication::focusWidget();
  ASSERT_NE(foco, nullptr);
  EXPECT_TRUE(dlg.isAncestorOf(foco) && foco->isEnabled()) << foco->metaObject()->className()
                                                            << " " << foco->objectName().toStdString();
}

TEST_F(Reprocessa, TheMonthsFollowEachOtherOnTheArrowsAndOnLeavingOnly) {
  TfrmRenumeracao dlg(TfrmRenumeracao::Processamento, kEmpresa, "EMPRESA TESTE LTDA", kAno);
  meses_ligados::Confere(&dlg, dlg.BMmesIni, dlg.BMmesFim);
}

TEST_F(Reprocessa, TheDialogListsMissingAccountsAndCancelStopsTheListing) {
  Lote();
  {
    TZrTable t;
    ASSERT_TRUE(AbreLancamentosMes(t, kEmpresa, kAno, 3));
    t.AppendRecord({"00050", "00020", QDate(2025, 3, 9), "00000", "1109000000", "3109000000", {},
                    {}, {}, {}, 5.0, "00000", {}, {}, {}});
  }
  TfrmRenumeracao dlg(TfrmRenumeracao::Processamento, kEmpresa, "EMPRESA TESTE LTDA", kAno);
  dlg.BMmesIni->setValue(3);
  platform::ui::ScopedResponder respostas([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
  respostas.Expect(platform::ui::mrCancel)
      .WithCaption("Atenção!")
      .WithTextContaining("\"1.1.09.00.0000\"");
  dlg.bbtnOkClick();  // no further box: cancel ended the listing and the run
  EXPECT_TRUE(dlg.bbtnOk->isEnabled());
}
