#include <QDir>
#include <QFile>
#include <stdexcept>

#include "journal/transferencia_interno.h"
#include "platform/os/treefile.h"
#include "platform/os/treepath.h"

using namespace transferencia_interno;

namespace {

QStringList ArquivosDaTabela(const QString& pasta, const QString& tabela) {
  const QDir d(pasta);
  QStringList l;
  for (const QString& n : d.entryList({tabela + QStringLiteral(".DBF"), tabela + QStringLiteral(".MDX"),
                                       tabela + QStringLiteral(".DBT")},
                                      QDir::Files))
    l << d.filePath(n);
  return l;
}

}  // namespace

void TGuardaTabelas::Guarda(const QString& tabela) {
  if (!copias_.isValid())
    throw std::runtime_error("não foi possível criar a pasta temporária das cópias de segurança");
  tabelas_ << tabela;
  for (const QString& arquivo : ArquivosDaTabela(pasta_, tabela)) {
    const QString copia = copias_.filePath(QString::number(guardados_.size()));
    if (!platform::os::CopyInTree(arquivo, copia))
      throw std::runtime_error(
          QStringLiteral("não foi possível guardar uma cópia de %1").arg(arquivo).toStdString());
    guardados_.push_back({arquivo, copia});
  }
}

bool TGuardaTabelas::Restaura(QString* falha) {
  bool ok = true;
  auto falhou = [&](const QString& arquivo) {
    if (ok && falha) *falha = QStringLiteral("não foi possível restaurar %1").arg(arquivo);
    ok = false;
  };
  for (const QString& tabela : tabelas_)
    for (const QString& arquivo : ArquivosDaTabela(pasta_, tabela))
      if (!platform::os::UnlinkInTree(arquivo)) falhou(arquivo);
  // Back with the folder's group and bits, whoever put it back.
  for (const auto& [arquivo, copia] : guardados_)
    if (!platform::os::CopyInTree(copia, arquivo) ||
        !platform::os::ShareLike(QFile::encodeName(arquivo).constData(),
                                 QFile::encodeName(pasta_).constData()))
      falhou(arquivo);
  return ok;
}
