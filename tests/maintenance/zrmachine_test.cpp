#include "maintenance/zrmachine.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {

void Grava(const QString& f, const QByteArray& b) {
  QFile a(f);
  ASSERT_TRUE(a.open(QIODevice::WriteOnly));
  a.write(b);
}

TEST(ZRMachine, TextFilesLogThroughCopyOthersDirect) {
  QTemporaryDir d;
  Grava(d.filePath("inicio.log"), "linha 1\nlinha 2\n");
  Grava(d.filePath("Layout.ini"), "[GERAL]\r\nDiretorio=x\r\n");
  EXPECT_EQ(TZRMachine::LeArquivoTexto(d.filePath("inicio.log")), (QStringList{"linha 1", "linha 2"}));
  EXPECT_FALSE(QFile::exists(d.filePath("inicio.rel")));
  EXPECT_EQ(TZRMachine::LeArquivoTexto(d.filePath("Layout.ini")), (QStringList{"[GERAL]", "Diretorio=x"}));
  EXPECT_TRUE(TZRMachine::LeArquivoTexto(d.filePath("nada.log")).isEmpty());
}

TEST(ZRMachine, StationFacts) {
  TZRMachine m;
  EXPECT_TRUE(m.ZRWindows().contains(" (versão ")) << m.ZRWindows().toStdString();
  EXPECT_TRUE(m.ZRWindows().endsWith(")"));
  EXPECT_GT(m.ZRMemory().toLongLong(), 0);
  EXPECT_FALSE(m.ZRComputerName().isEmpty());
  const QString mhz = m.ZRProcessor();
  if (!mhz.isEmpty()) {
    EXPECT_TRUE(mhz.endsWith(" MHz")) << mhz.toStdString();
  }
  // This test program is among the processes, with its owner.
  const QString nome = QCoreApplication::applicationFilePath().section('/', -1).left(15);
  bool achou = false;
  for (const QString& l : m.ZRUserDomain())
    achou = achou || (l.startsWith(nome) && l.contains(" Usuário: ") && l.contains(" ; Domínio: "));
  EXPECT_TRUE(achou);
  QString u, dom;
  EXPECT_FALSE(UsuarioDoProcesso(-5, u, dom));
}

}  // namespace
