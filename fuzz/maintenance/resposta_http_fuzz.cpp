// Reply bodies of any bytes from the maker's web service, split into the lines its protocol
// reads ("SYSOK" or "ERRO", then the version or the file's address, name and digest): no line
// holds a break, and no break is lost or invented.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

#include "platform/net/http.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  const QByteArray corpo(reinterpret_cast<const char*>(data), qsizetype(size));
  const QStringList linhas = net::LinhasResposta(corpo);
  QString texto = QString::fromUtf8(corpo);
  texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  if (texto.endsWith(u'\n')) texto.chop(1);
  for (const QString& l : linhas)
    if (l.contains(u'\n') || l.contains(u'\r')) __builtin_trap();
  if (linhas.join(u'\n') != texto) __builtin_trap();
  // what the version check takes from a reply
  if (linhas.value(0).trimmed() == QLatin1String("SYSOK")) (void)linhas.value(1).trimmed();
  return 0;
}
