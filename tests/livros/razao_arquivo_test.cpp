// The ledger's straight reading of a table's file: the whole records the file holds, headers
// no table has refused, and which files hold their fields in the same places.
#include "livros/razao_arquivo.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <vector>

#include "platform/os/treepath.h"

namespace {

// A table's bytes: a header of cabecalho bytes (version, lengths, the descriptors' terminator),
// registros records of tamanho bytes, the end mark.
QByteArray Tabela(int cabecalho, int tamanho, int registros) {
  QByteArray b(cabecalho, '\0');
  b[0] = 0x03;
  b[8] = char(cabecalho & 0xFF);
  b[9] = char(cabecalho >> 8);
  b[10] = char(tamanho & 0xFF);
  b[11] = char(tamanho >> 8);
  b[cabecalho - 1] = 0x0D;
  for (int r = 0; r < registros; ++r) {
    QByteArray registro(tamanho, char('a' + r));
    registro[0] = ' ';
    b += registro;
  }
  return b + '\x1A';
}

class RazaoArquivoTest : public testing::Test {
 protected:
  QString Grava(const QString& nome, const QByteArray& bytes) {
    const QString caminho = pasta.filePath(nome);
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    EXPECT_EQ(f.write(bytes), bytes.size());
    return caminho;
  }
  QTemporaryDir pasta;
};

TEST_F(RazaoArquivoTest, ReadsTheWholeRecordsTheFileHolds) {
  // A torn record after the last whole one is not counted.
  TArquivoRazao f;
  ASSERT_TRUE(f.Abre(Grava("CGMM01.DBF", Tabela(65, 10, 3) + "xyz")));
  EXPECT_EQ(f.Cabecalho(), Tabela(65, 10, 0).left(65));
  EXPECT_EQ(f.Tamanho(), 10u);
  EXPECT_EQ(f.Registros(), 3u);
  std::vector<uint8_t> registros(20);
  ASSERT_TRUE(f.Le(1, 2, registros.data()));
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(registros.data()), 20),
            Tabela(65, 10, 3).mid(75, 20));
  EXPECT_FALSE(f.Le(3, 2, registros.data()));  // beyond the end
}

TEST_F(RazaoArquivoTest, WalksEveryRecordInOrderASliceAtATime) {
  // Records of 50,000 bytes: two a slice, five in three slices.
  TArquivoRazao f;
  ASSERT_TRUE(f.Abre(Grava("CGMM02.DBF", Tabela(65, 50000, 5))));
  std::vector<uint8_t> fatia;
  QByteArray vistos;
  EXPECT_TRUE(f.Percorre(fatia, [&](const uint8_t* registro) {
    vistos += char(registro[1]);
    return registro[49999] == registro[1];
  }));
  EXPECT_EQ(vistos, "abcde");
  vistos.clear();
  EXPECT_FALSE(f.Percorre(fatia, [&](const uint8_t* registro) {
    vistos += char(registro[1]);
    return registro[1] != 'c';  // stops the walk
  }));
  EXPECT_EQ(vistos, "abc");
}

TEST_F(RazaoArquivoTest, RefusesWhatIsNoTablesFile) {
  QByteArray curtoDemais = Tabela(65, 10, 1);
  curtoDemais[8] = char(16);  // header shorter than its fixed part
  QByteArray semRegistro = Tabela(65, 10, 1);
  semRegistro[10] = semRegistro[11] = 0;
  QByteArray alemDoFim = Tabela(65, 10, 0);
  alemDoFim[9] = char(1);  // 321 bytes of header in a file of 66
  const struct {
    const char* caso;
    QByteArray bytes;
  } casos[] = {
      {"vazio", {}},
      {"menor que o cabeçalho fixo", QByteArray(20, '\3')},
      {"cabeçalho curto demais", curtoDemais},
      {"registro de zero bytes", semRegistro},
      {"cabeçalho além do fim", alemDoFim},
  };
  for (const auto& c : casos) {
    TArquivoRazao f;
    EXPECT_FALSE(f.Abre(Grava("T.DBF", c.bytes))) << c.caso;
  }
  TArquivoRazao ausente, pastaNoLugar, atalho;
  EXPECT_FALSE(ausente.Abre(pasta.filePath("NADA.DBF")));
  ASSERT_TRUE(QDir(pasta.path()).mkdir("P.DBF"));
  EXPECT_FALSE(pastaNoLugar.Abre(pasta.filePath("P.DBF")));
  const QString alvo = Grava("ALVO.DBF", Tabela(65, 10, 1));
  ASSERT_EQ(::symlink(QFile::encodeName(alvo).constData(),
                      QFile::encodeName(pasta.filePath("L.DBF")).constData()),
            0);
  EXPECT_FALSE(atalho.Abre(pasta.filePath("L.DBF")));  // a link is not followed
}

// A year's folder of the tree swapped for a link to some other tree's books: its tables are
// not read through it.
TEST_F(RazaoArquivoTest, RefusesATableReachedThroughALinkedFolderOfTheTree) {
  QTemporaryDir outra;
  QFile alheio(QDir(outra.path()).filePath("CGMM01.DBF"));
  ASSERT_TRUE(alheio.open(QIODevice::WriteOnly));
  alheio.write(Tabela(65, 10, 3));
  alheio.close();
  ASSERT_TRUE(QDir(pasta.path()).mkpath("Dados/0001"));
  ASSERT_TRUE(QFile::link(outra.path(), pasta.filePath("Dados/0001/2024")));
  platform::os::TTreeRootsForTest raizes(pasta.filePath("Dados"), pasta.path());
  TArquivoRazao f;
  EXPECT_FALSE(f.Abre(pasta.filePath("Dados/0001/2024/CGMM01.DBF")));
  TArquivoRazao direto;
  EXPECT_TRUE(direto.Abre(alheio.fileName()));  // beneath no root: the file as it is
}

TEST_F(RazaoArquivoTest, SameLayoutButForTheLastWriteAndTheCount) {
  const QByteArray base = Tabela(65, 10, 0).left(65);
  QByteArray outraData = base, outraContagem = base, outraPagina = base, outroCampo = base;
  outraData[1] = char(125);
  outraContagem[4] = char(7);
  outraPagina[29] = char(0x57);  // the code page
  outroCampo[40] = 'X';          // a descriptor
  EXPECT_TRUE(MesmoLeiauteRazao(base, outraData));
  EXPECT_TRUE(MesmoLeiauteRazao(base, outraContagem));
  EXPECT_FALSE(MesmoLeiauteRazao(base, outraPagina));
  EXPECT_FALSE(MesmoLeiauteRazao(base, outroCampo));
  EXPECT_FALSE(MesmoLeiauteRazao(base, base.left(64)));
  QByteArray outraVersao = base;
  outraVersao[0] = char(0x04);
  EXPECT_FALSE(MesmoLeiauteRazao(base, outraVersao));
}

}  // namespace
