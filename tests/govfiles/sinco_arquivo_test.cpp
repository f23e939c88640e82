// The SINCO archive saved in a folder of the office's tree that another member replaced by a
// link to a folder outside: nothing is written there, the user is told in Portuguese, and the
// step fails.
#include "govfiles/sinco_arquivo.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "govfiles/sinco.h"
#include "platform/os/treepath.h"

namespace {

bool Grava(const QString& nome, const QByteArray& bytes) {
  QFile f(nome);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

TEST(SincoArquivo, AFolderOnTheWayThatIsALinkIsRefusedAndTold) {
  QTemporaryDir tmp;
  const QString dados = tmp.filePath("dados"), fora = tmp.filePath("fora");
  ASSERT_TRUE(QDir().mkpath(dados + "/trabalho") && QDir().mkpath(fora));
  ASSERT_TRUE(QFile::link(fora, dados + "/saida"));
  const QString trabalho = dados + "/trabalho/";
  const TArquivosSinco arquivos{trabalho + "SM.TXT", trabalho + "LC.TXT", trabalho + "CB.TXT",
                                trabalho + "PC.TXT"};
  for (const QString& a : {arquivos.SM, arquivos.LC, arquivos.CB, arquivos.PC})
    ASSERT_TRUE(Grava(a, "LINHA\r\n"));
  const platform::os::TTreeRootsForTest raizes(dados, QString());
  QStringList mensagens;
  TAvisosDisco avisos;
  avisos.Mensagem = [&mensagens](const QString&, const QString& texto) { mensagens << texto; };
  avisos.Confirma = [](const QString&) { return true; };
  const TResultadoDisco r = GeraDisco(dados + "/saida", "AMF_0001_03_2025.ZIP", arquivos, avisos);
  EXPECT_EQ(r.Volumes, 0);
  EXPECT_TRUE(r.Arquivo.isEmpty());
  ASSERT_EQ(mensagens.size(), 1) << mensagens.join(';').toStdString();
  EXPECT_TRUE(mensagens[0].startsWith("Falha ao compactar os arquivos: ")) << mensagens[0].toStdString();
  EXPECT_EQ(QDir(fora).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList());
}

}  // namespace
