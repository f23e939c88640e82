#include "maintenance/zrmachine.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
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

// The process list over a /proc-like tree of 2,000 processes: one line each but the first,
// names from the exe link or from comm, the owner read once per process from the one
// snapshot. (Its speed is measured by bench/support/machine_bench.)
TEST(ZRMachine, ProcessListOfTwoThousandFromOneSnapshot) {
  QTemporaryDir d;
  const QString raiz = d.filePath("proc");
  const int n = 2000;
  for (int pid = 1; pid <= n; ++pid) {
    const QString pasta = raiz + "/" + QString::number(pid);
    ASSERT_TRUE(QDir().mkpath(pasta));
    if (pid % 2)
      ASSERT_TRUE(QFile::link("/usr/bin/programa" + QString::number(pid), pasta + "/exe"));
    else
      Grava(pasta + "/comm", "tarefa" + QByteArray::number(pid) + "\n");
  }
  ASSERT_TRUE(QDir().mkpath(raiz + "/self"));
  ASSERT_TRUE(QDir().mkpath(raiz + "/4077/task"));  // a process that ended: neither exe nor comm
  ASSERT_TRUE(QDir(raiz + "/4077/task").removeRecursively());

  const QList<platform::os::ProcessInfo> processos = platform::os::RunningProcesses(raiz);
  ASSERT_EQ(processos.size(), n);
  const QString dono = platform::os::ProcessOwner(1, raiz);
  EXPECT_FALSE(dono.isEmpty());
  const QStringList linhas = LinhasDeProcessos(processos, "ESTACAO1");
  ASSERT_EQ(linhas.size(), n - 1);
  QSet<QString> vistos(linhas.cbegin(), linhas.cend());
  EXPECT_EQ(vistos.size(), n - 1);
  for (int pid : {2, 3, 1000, 1999, 2000}) {
    const QString nome = pid % 2 ? "programa" + QString::number(pid) : "tarefa" + QString::number(pid);
    EXPECT_TRUE(vistos.contains(nome + " Usuário: " + dono + " ; Domínio: ESTACAO1")) << pid;
  }
  // Without a station name the lines are the names alone.
  const QStringList semDominio = LinhasDeProcessos(processos, {});
  EXPECT_FALSE(semDominio.join("|").contains("Usuário"));
}

}  // namespace
