// Saved report files (".rpag") of any bytes: loading ends in a page set or ERptFileError, and
// a page set that loads is saved and loaded back to the same bytes.
#include <QByteArray>
#include <QGuiApplication>
#include <cstddef>
#include <cstdint>

#include "platform/report/pageset.h"
#include "platform/report/pagesetfile.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // damaged pictures make the image readers warn at every input, which slows the run
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  static QGuiApplication app(*argc, *argv);  // fonts need the application
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  TPageSet set;
  try {
    set.LoadFromBytes(bytes);
  } catch (const ERptFileError&) {
    return 0;
  }
  const QByteArray saved = set.SaveToBytes();
  TPageSet again;
  again.LoadFromBytes(saved);  // what was saved must load
  if (again.SaveToBytes() != saved) __builtin_trap();
  return 0;
}
