// A station killed while it imports a document of entries leaves part of the document: the
// next station to open the year reprocesses the month from its entries, names the document to
// the user and leaves the month marked for reprocessing until it is imported again.
#include <QDir>
#include <optional>

#include "core/situacaomes.h"
#include "journal/reprocessa.h"
#include "platform/dbe/opmark.h"
#include "platform/dbe/syncscope.h"
#include "tests/journal/estacao_morta.h"
#include "tests/journal/livro_teste.h"

namespace {

class ImportacaoInterrompida : public TLivroTeste {
 protected:
  void SetUp() override {
    TLivroTeste::SetUp();
    morta_.emplace();
    InstalaRecuperacaoOperacoes();
    AbreMes(3).reset();
  }
  void TearDown() override { morta_.reset(); }
  std::optional<estacao::TComoMorta> morta_;
};

TEST_F(ImportacaoInterrompida, TheDocumentIsNamedAndTheMonthMarked) {
  bool ok = false;
  // The import's batch as it writes its first entry, killed there: the batch is left open (the
  // station is killed before anything would end it) and the station says it is ready.
  estacao::Roda(
      [] {
        auto* cgla = new TZrTable;
        if (!AbreLancamentosMes(*cgla, livro::kEmpresa, livro::kAno, 3)) _exit(4);
        new dbe::TBatchScope;
        dbe::NameOperation(*cgla, PalavrasImportacao(3, "00123"));
        TLancamento l;
        l.LANC = "00001";
        l.DOC = "00123";
        l.DATA = QDate(2025, 3, 5);
        l.DEB = livro::kCaixa;
        l.CRED = livro::kVendas;
        l.VALOR = 10;
        cgla->Append();
        l.GravaNoRegistro(*cgla);
        cgla->Post();
      },
      -1, ok);
  ASSERT_TRUE(ok);
  estacao::TAvisos avisos;
  AbreMes(3).reset();  // the first open runs the recovery
  const QStringList deste = avisos.textos.filter("A importação do documento 00123 em Março");
  ASSERT_EQ(deste.size(), 1) << avisos.textos.join(u'\n').toStdString();
  EXPECT_TRUE(deste[0].startsWith("A importação do documento 00123 em Março de outra estação na "
                                  "empresa 0001, exercício 2025, foi interrompida antes de "
                                  "terminar"))
      << deste[0].toStdString();
  EXPECT_TRUE(deste[0].contains("importe o documento de novo")) << deste[0].toStdString();
  EXPECT_TRUE(MesPrecisaReprocessar(livro::kEmpresa, livro::kAno, 3));
}

}  // namespace
