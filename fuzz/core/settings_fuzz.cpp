// Settings files of any bytes: reading a key never fails, and a value written with GravaIni
// reads back with LeIni whatever the file held before.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "core/funcoes.h"
#include "fuzz/scratch.h"

namespace {

// The value LeIni gives for what GravaIni was asked to write: one line, blanks and a pair of
// enclosing quotes dropped.
QString AsRead(QString v) {
  v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  v = v.trimmed();
  if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
    v = v.mid(1, v.size() - 2);
  return v;
}

QString Text(FuzzedDataProvider& in) {
  return QString::fromStdString(in.ConsumeRandomLengthString(40));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  static const QString path =
      QString::fromStdString(FuzzScratchDir("settings_fuzz")) + QStringLiteral("/s.ini");
  FuzzedDataProvider in(data, size);
  const QString secao = Text(in), chave = Text(in), valor = Text(in);
  const std::string content = in.ConsumeRemainingBytesAsString();
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(content.data(), qint64(content.size()));
  }
  (void)LeIni(path, secao, chave);
  (void)LeIni(path, QStringLiteral("Sistema"), QStringLiteral("Dados"));
  if (GravaIni(path, secao, chave, valor)) {
    QString s = secao, k = chave;
    s.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    k.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    k.remove(QLatin1Char('='));
    if (LeIni(path, s, k) != AsRead(valor)) __builtin_trap();
  }
  return 0;
}
