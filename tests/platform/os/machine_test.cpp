#include "platform/os/machine.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>

using namespace platform::os;

namespace {

TEST(MachineTest, TheStationDescribesItself) {
  EXPECT_FALSE(ComputerName().isEmpty());
  EXPECT_FALSE(OsName().isEmpty());
  EXPECT_FALSE(OsVersion().isEmpty());
  EXPECT_GT(PhysicalMemory(), 1024u * 1024u);
  EXPECT_GE(ProcessorMHz(), 0.0);
  const DiskSpace disk = DiskSpaceOf(QDir::tempPath());
  EXPECT_GT(disk.total, 0u);
  EXPECT_LE(disk.free, disk.total);
  EXPECT_EQ(DiskSpaceOf("/nao/existe/em/lugar/algum").total, 0u);
}

TEST(MachineTest, ThisProcessIsAmongTheRunningOnes) {
  const qint64 self = QCoreApplication::applicationPid();
  const QList<ProcessInfo> processes = RunningProcesses();
  auto it = std::find_if(processes.begin(), processes.end(),
                         [&](const ProcessInfo& p) { return p.pid == self; });
  ASSERT_NE(it, processes.end());
  EXPECT_EQ(it->name, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
  EXPECT_FALSE(it->user.isEmpty());
}

}  // namespace
