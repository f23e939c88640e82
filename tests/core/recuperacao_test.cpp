// What a station tells of a whole-file run whose swap it finished or undid after a kill.
#include "core/recuperacao.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/estruturas.h"
#include "platform/dbe/swaprecovery.h"
#include "platform/os/treepath.h"
#include "tests/common/avisos.h"

namespace {

dbe::TSwapRecovered Recuperada(const char* palavras, bool desfaz, bool concluida,
                               bool soCopias = false) {
  dbe::TSwapRecovered r;
  r.folder = QStringLiteral("/dados/CONTABIL/0001/2026");
  r.words = QString::fromUtf8(palavras);
  r.undoesWork = desfaz;
  r.finished = concluida;
  r.onlyCopies = soCopias;
  return r;
}

// A folder whose interrupted runs are redone is a year folder of this tree itself: not one
// of another tree with the same names, nor one reached through a link another member put in.
TEST(PastaDaOperacao, OnlyAYearFolderOfThisTree) {
  QTemporaryDir tmp;
  const QDir dir(tmp.path());
  for (const char* p : {"dados/0001/2024", "outra/0001/2024"}) ASSERT_TRUE(dir.mkpath(p));
  ASSERT_EQ(::symlink("0001", QFile::encodeName(dir.filePath("dados/0002")).constData()), 0);
  const QString antes = DiretorioDados;
  DiretorioDados = dir.filePath("dados") + "/";
  {
    const platform::os::TTreeRootsForTest raizes(DiretorioDados, tmp.path());
    const struct {
      const char* pasta;
      bool dela;
    } casos[] = {
        {"dados/0001/2024", true},  {"dados/0001/./2024/", true}, {"outra/0001/2024", false},
        {"dados/0002/2024", false}, {"dados/0001/2025", false},   {"dados/0001", false},
    };
    for (const auto& c : casos) {
      QString empresa, ano;
      EXPECT_EQ(EmpresaAnoDaPasta(dir.filePath(c.pasta), empresa, ano), c.dela) << c.pasta;
      if (c.dela) {
        EXPECT_EQ(empresa, "0001");
        EXPECT_EQ(ano, "2024");
      }
    }
  }
  DiretorioDados = antes;
}

// The run, its company and year, and what was done, from the words its swap kept; words a
// member of the office could have planted (not the program's) are never shown.
TEST(TrocaRecuperada, NamesTheRunTheCompanyTheYearAndWhatWasDone) {
  const struct {
    dbe::TSwapRecovered r;
    const char* comeca;
    const char* depois;
  } casos[] = {
      {Recuperada("TRANSFERENCIA 0001 2025 2026", true, true),
       "A Transferência de Saldos para o exercício 2026 de outra estação na empresa 0001, "
       "exercício 2025, foi interrompida antes de terminar.",
       "\rO que já fora gravado foi desfeito: os arquivos voltaram a ser como estavam antes do "
       "início. Execute-a novamente. A empresa continua no exercício 2025."},
      {Recuperada("TRANSFERENCIA 0001 2025 2026", true, false, true),
       "A Transferência de Saldos para o exercício 2026 de outra estação",
       "\rNenhum arquivo chegou a ser alterado: tudo continua como estava. Execute-a novamente."},
      {Recuperada("RENUMERACAO 0001 2025 03", false, true),
       "A renumeração dos lançamentos de Março de outra estação na empresa 0001, exercício "
       "2025, foi interrompida antes de terminar.",
       "\rA substituição dos arquivos foi concluída por esta estação."},
      {Recuperada("RENUMERACAO 0001 2025 03", false, false),
       "A renumeração dos lançamentos de Março",
       "\rNenhum arquivo foi substituído: tudo continua como estava. Execute-a novamente."},
      {Recuperada("CENTROSCUSTO 0001 2025 11", true, true),
       "O processamento dos centros de custo de Novembro de outra estação na empresa 0001, "
       "exercício 2025, foi interrompido antes de terminar.",
       "Execute-o novamente."},
      {Recuperada("RESTAURACAO - - GERAL", false, true),
       "A restauração da cópia de segurança geral de outra estação foi interrompida antes de "
       "terminar.",
       "concluída"},
      {Recuperada("COPIAPLANO 0002 2025", true, true),
       "A cópia do plano de contas de outra estação na empresa 0002, exercício 2025, foi "
       "interrompida",
       "desfeito"},
      {Recuperada("", false, true),
       "Uma operação de outra estação que substituía arquivos na pasta ", "concluída"},
      {Recuperada("TRANSFERENCIA 0001 2025 <b>x</b>", true, true),
       "Uma operação de outra estação que substituía arquivos na pasta ", "desfeito"},
      {Recuperada("DESCONHECIDA 0001 2025", false, false),
       "Uma operação de outra estação que substituía arquivos na pasta ", "Nenhum arquivo"},
  };
  for (const auto& c : casos) {
    const QString texto = TextoTrocaRecuperada(c.r);
    EXPECT_TRUE(texto.startsWith(QString::fromUtf8(c.comeca))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QString::fromUtf8(c.depois))) << texto.toStdString();
    EXPECT_FALSE(texto.contains("<b>")) << texto.toStdString();
  }
}

// The runs whose record of operations under way tells them whole: named by their menu's words,
// the company and year where they have one; a swap of theirs recovered shows nothing apart (the
// record's part tells the run once), any other swap is shown.
TEST(TrocaRecuperada, RunsToldByTheirRecordAreNamedOnceByIt) {
  const struct {
    const char* palavras;
    const char* texto;
    bool mostra;  // a swap of the run recovered is shown
  } casos[] = {
      {"REORGANIZACAO 0001 2025 CGLA03 CGLA",
       "A reorganização do arquivo CGLA03 de outra estação na empresa 0001, exercício 2025, foi "
       "interrompida antes de terminar.",
       false},
      {"REORGANIZACAO - - GECE GECE",
       "A reorganização do arquivo GECE de outra estação foi interrompida antes de terminar.",
       false},
      {"EXCLUSAOEMPRESA 0003 -",
       "A exclusão da empresa 0003 de outra estação foi interrompida antes de terminar.", false},
      {"RENUMERACAO 0001 2025 03",
       "A renumeração dos lançamentos de Março de outra estação na empresa 0001, exercício "
       "2025, foi interrompida antes de terminar.",
       true},
      {"EXCLUSAOEMPRESA ../x -", "", true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.palavras);
    EXPECT_EQ(TextoExecucaoInterrompida(QString::fromUtf8(c.palavras)), QString::fromUtf8(c.texto));
    teste::TAvisos avisos;
    AvisaTrocaRecuperada(Recuperada(c.palavras, false, true));
    EXPECT_EQ(avisos.textos.size(), c.mostra ? 1 : 0);
  }
}

}  // namespace
