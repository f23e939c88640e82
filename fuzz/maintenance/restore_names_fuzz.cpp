// Archives and stored names of any bytes: the directory read fails only with its own error,
// and a name the restore accepts always lands inside the data tree, in a place of its kind.
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "fuzz/scratch.h"
#include "maintenance/nomescopia.h"
#include "maintenance/zipparalelo.h"

namespace {

bool DestinoSeguro(const QString& destino) {
  if (destino.isEmpty() || destino.startsWith(u'/') || destino.contains(u'\\') ||
      destino.contains(u':'))
    return false;
  for (const QString& p : destino.split(u'/'))
    if (p.isEmpty() || p == QLatin1String(".") || p == QLatin1String("..")) return false;
  for (QChar c : destino)
    if (c.unicode() < 32) return false;
  return true;
}

void Confere(const QString& nome) {
  static const QString dados = QStringLiteral("CONTABIL");
  TTipoArquivoCopia tipo = TTipoArquivoCopia::Nenhum;
  QString empresa, ano, motivo;
  TEntradaCopia e;
  if (!ClassificaEntrada(nome, dados, tipo, empresa, ano, e, motivo)) {
    if (motivo.isEmpty()) __builtin_trap();
    return;
  }
  if (tipo == TTipoArquivoCopia::Empresa) {
    if (!CodigoEmpresaCopia(empresa)) __builtin_trap();
    ApontaEntrada(e, dados, empresa, ano);
    if (!e.destino.startsWith(dados + u'/' + empresa + u'/')) __builtin_trap();
  } else if (tipo == TTipoArquivoCopia::Sistema) {
    if (!e.destino.startsWith(dados + u'/')) __builtin_trap();
  }
  if (!DestinoSeguro(e.destino) || !e.destino.endsWith(e.arquivo)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  // A first byte 'N' makes the rest a list of stored names, one a line; anything else is an
  // archive (zips begin with 'P').
  if (size > 0 && data[0] == 'N') {
    const QString texto =
        QString::fromUtf8(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    for (const QString& nome : texto.split(u'\n')) Confere(nome);
    return 0;
  }
  static const QString caminho =
      QString::fromStdString(FuzzScratchDir("restore_names_fuzz")) + QStringLiteral("/a.zip");
  {
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    f.write(reinterpret_cast<const char*>(data), qint64(size));
  }
  try {
    for (const manut::TInfoEntrada& entrada : manut::DiretorioZip(QFile::encodeName(caminho).toStdString()))
      Confere(QString::fromStdString(entrada.nome));
  } catch (const manut::EArquivoDanificado&) {
    // the directory reader's own refusal of a damaged archive
  }
  return 0;
}
