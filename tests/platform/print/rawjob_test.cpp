#include "platform/print/rawjob.h"

#include "tests/common/cups_probe.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

namespace {

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(RawPrintJobTest, FileDestinationGetsTheBytesAsTheyStand) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("job.prn"));
  const QByteArray bytes("\x1B@\r\x00\xE3\xFF\n", 7);
  TRawPrintJob job;
  ASSERT_TRUE(job.Open(QStringLiteral("qualquer"), path, QString()));
  EXPECT_FALSE(job.Write("antes da página"));  // writes belong in a page
  ASSERT_TRUE(job.StartPage());
  EXPECT_FALSE(job.StartPage());
  EXPECT_TRUE(job.Write(bytes));
  EXPECT_TRUE(job.Write(QByteArray()));
  EXPECT_TRUE(job.Write("fim"));
  EXPECT_TRUE(job.EndPage());
  EXPECT_TRUE(job.Close());
  EXPECT_FALSE(job.IsOpen());
  EXPECT_EQ(ReadAll(path), bytes + "fim");
}

TEST(RawPrintJobTest, HandleCalls) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("job.prn"));
  const int h = IniciaImpressaoRaw(QString(), path, QString());
  ASSERT_GT(h, 0);
  EXPECT_EQ(IniciaPaginaRaw(h), 1);
  EXPECT_EQ(EnviaImpressoraRaw(h, nullptr, 0), 1);  // nothing to write is a success
  EXPECT_EQ(EnviaImpressoraRaw(h, "abc", 3), 1);
  EXPECT_EQ(EnviaImpressoraRaw(h, nullptr, 3), -1);
  EXPECT_EQ(EnviaImpressoraRaw(h, "abc", -1), -1);
  EXPECT_EQ(FinalizaPaginaRaw(h), 1);
  EXPECT_EQ(FinalizaPaginaRaw(h), -1);
  EXPECT_EQ(FinalizaImpressaoRaw(h), 1);
  EXPECT_EQ(FinalizaImpressaoRaw(h), -1);  // released
  EXPECT_EQ(IniciaPaginaRaw(h), -1);
  EXPECT_EQ(EnviaImpressoraRaw(12345, "x", 1), -1);
  EXPECT_EQ(ReadAll(path), "abc");
}

TEST(RawPrintJobTest, DestinationsThatCannotTakeAJobFailToOpen) {
  QTemporaryDir dir;
  TRawPrintJob job;
  EXPECT_FALSE(job.Open(QString(), dir.filePath(QStringLiteral("falta/job.prn")), QString()));
  EXPECT_FALSE(job.Open(QString(), QString(), QString()));  // no printer named
  EXPECT_FALSE(job.Open(QStringLiteral("ORB_FILA_QUE_NAO_EXISTE"), QString(), QString()));
  EXPECT_FALSE(job.ErrorString().isEmpty());
  EXPECT_EQ(IniciaImpressaoRaw(QStringLiteral("ORB_FILA_QUE_NAO_EXISTE")), -1);
  EXPECT_FALSE(job.StartPage());
  EXPECT_FALSE(job.Close());
}

TEST(RawPrintJobCupsTest, ARawJobArrivesByteForByte) {
  if (!CupsQueueReady(kRawJobQueue))
    GTEST_SKIP() << "no CUPS scheduler with queue ORB_RAWJOB (scripts/cups-test-setup.sh)";
  QFile::remove(kRawJobCapture);
  QByteArray bytes;
  for (int i = 0; i < 256; ++i) bytes += char(i);
  bytes += bytes;
  TRawPrintJob job;
  ASSERT_TRUE(job.Open(kRawJobQueue, QString(), QStringLiteral("teste raw")))
      << job.ErrorString().toStdString();
  ASSERT_TRUE(job.StartPage());
  ASSERT_TRUE(job.Write(bytes.left(100)));
  ASSERT_TRUE(job.Write(bytes.mid(100)));
  ASSERT_TRUE(job.EndPage());
  ASSERT_TRUE(job.Close()) << job.ErrorString().toStdString();
  EXPECT_EQ(WaitForCapture(kRawJobCapture), bytes);
}

}  // namespace
