// Every tag of the catalogue fits the index file's keys: a key over a long text indexes its
// prefix, or the table could not be created.
#include "data/catalogo.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "platform/dbe/mdxformat.h"

namespace {

// The width of a key made of fields, DTOS(), UPPER() and SUBSTR() joined by "+".
int LarguraChave(const catalogo::Table& t, const QString& expressao) {
  static const QRegularExpression substr("^SUBSTR\\((\\w+),(\\d+),(\\d+)\\)$");
  static const QRegularExpression funcao("^(?:DTOS|UPPER|TRIM|RTRIM|LTRIM)\\((\\w+)\\)$");
  int largura = 0;
  for (QString parte : expressao.split('+')) {
    if (const auto m = substr.match(parte); m.hasMatch()) {
      largura += m.captured(3).toInt();
      continue;
    }
    if (const auto m = funcao.match(parte); m.hasMatch()) parte = m.captured(1);
    for (const catalogo::Field& f : t.fields)
      if (f.name == parte) largura += f.type == 'D' ? 8 : f.len;
  }
  return largura;
}

TEST(CatalogoChaves, EveryTagFitsTheIndexKey) {
  int tags = 0;
  for (const char* fonte : {"geral.txt", "contabil.txt"}) {
    for (const catalogo::Table& t :
         catalogo::ParseSource(QStringLiteral(ORB_SOURCE_DIR "/data/catalogue/") + fonte)) {
      for (const catalogo::Tag& g : t.tags) {
        ++tags;
        EXPECT_LE(LarguraChave(t, g.expression), dbe::kMdxMaxKeyLength)
            << g.name.toStdString() << " " << g.expression.toStdString();
      }
    }
  }
  EXPECT_GT(tags, 100);
  const catalogo::Table gecn =
      catalogo::FindTable({QStringLiteral(ORB_SOURCE_DIR "/data/catalogue/geral.txt")}, "GECN");
  EXPECT_EQ(LarguraChave(gecn, gecn.tags[1].expression), 100);
}

}  // namespace
