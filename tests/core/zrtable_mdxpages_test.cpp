// An index whose tags reach pages that are not theirs is damage that opening the table repairs.
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <functional>

#include "core/zrtable.h"
#include "platform/dbe/mdxformat.h"
#include "tests/core/catalogue_fixture.h"

namespace {

using namespace catalogue_test;

constexpr int kRegistros = 300;

// Tag slot of the tags CGTSA (CODIGO, 6 bytes) and CGTSB (NOME, 30 bytes) in the file.
struct TPaginas {
  QByteArray& b;
  uint32_t At(int64_t off) const {
    return dbe::GetLe32(reinterpret_cast<const uint8_t*>(b.data()) + off);
  }
  void Put(int64_t off, uint32_t v) { dbe::PutLe32(reinterpret_cast<uint8_t*>(b.data()) + off, v); }
  uint32_t Cabecalho(int tag) const { return At(544 + 32 * tag); }
  uint32_t Raiz(int tag) const { return At(int64_t(Cabecalho(tag)) * 512); }
  int Registro(int tag) const {
    return dbe::GetLe16(reinterpret_cast<const uint8_t*>(b.data()) + Cabecalho(tag) * 512 + 18);
  }
  int64_t Ponteiro(uint32_t pagina, int tag, int i) const {
    return int64_t(pagina) * 512 + 8 + int64_t(i) * Registro(tag);
  }
};

TEST(ZrTableMdxPages, TagsReachingPagesNotTheirsAreRebuiltOnOpen) {
  ArvoreCGTS arvore;
  const QString mdx = arvore.dados + "CGTS.MDX";
  {
    TZrTable t;
    ASSERT_TRUE(AbreCGTS(t));
    for (int i = 1; i <= kRegistros; ++i) {
      t.Append();
      t.FieldByName("CODIGO")->SetAsString(QString("%1").arg(i * 7 % 1000, 6, 10, QChar('0')));
      t.FieldByName("NOME")->SetAsString(QString("NOME %1").arg(i));
      t.FieldByName("VALOR")->SetAsFloat(i);
      t.FieldByName("DATA")->SetAsDate(QDate(2008, 1, 1).addDays(i));
      t.Post();
    }
  }
  const QByteArray bom = Conteudo(mdx);
  constexpr int kA = 0, kB = 1;
  struct Dano {
    const char* nome;
    std::function<void(TPaginas&)> aplica;
  } danos[] = {
      {"two tags on one root", [](TPaginas& p) { p.Put(p.Cabecalho(kB) * 512, p.Raiz(kA)); }},
      {"a branch reaching the other tag's root",
       [](TPaginas& p) { p.Put(p.Ponteiro(p.Raiz(kA), kA, 0), p.Raiz(kB)); }},
      {"a branch pointing at itself",
       [](TPaginas& p) { p.Put(p.Ponteiro(p.Raiz(kA), kA, 1), p.Raiz(kA)); }},
      {"a branch reaching a tag header",
       [](TPaginas& p) { p.Put(p.Ponteiro(p.Raiz(kA), kA, 0), p.Cabecalho(kB)); }},
  };
  for (const Dano& d : danos) {
    SCOPED_TRACE(d.nome);
    QByteArray bytes = bom;
    TPaginas paginas{bytes};
    ASSERT_NE(paginas.At(paginas.Ponteiro(paginas.Raiz(kA), kA, 0)), 0u) << "root is a leaf";
    d.aplica(paginas);
    ASSERT_NO_FATAL_FAILURE(EscreveArquivo(mdx, bytes));
    TZrTable t;
    try {
      ASSERT_TRUE(AbreCGTS(t));
      int n = 0;
      for (t.First(); !t.Eof(); t.Next()) ++n;
      EXPECT_EQ(n, kRegistros);
      for (const char* tag : {"CGTSB", "CGTSC"}) {
        t.SetIndexName(tag);
        n = 0;
        for (t.First(); !t.Eof(); t.Next()) ++n;
        EXPECT_EQ(n, kRegistros) << tag;
      }
      t.SetIndexName("CGTSA");
      EXPECT_TRUE(t.LocalizaChave({"000070"}));
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
  }
}

}  // namespace
