#include <QFile>
#include <stdexcept>

#include "core/funcoes.h"
#include "journal/transferencia_interno.h"
#include "platform/os/treefile.h"
#include "platform/os/treepath.h"

using namespace transferencia_interno;

void TGuardaTabelas::Guarda(const QString& tabela) {
  if (!copias_.isValid())
    throw std::runtime_error("não foi possível criar a pasta temporária das cópias de segurança");
  QStringList arquivos;
  // An undo that finds the folder unreadable would put back nothing.
  if (!ArquivosDaTabela(pasta_, tabela, arquivos))
    throw std::runtime_error(
        QStringLiteral("não foi possível ler a pasta %1").arg(pasta_).toStdString());
  tabelas_ << tabela;
  for (const QString& arquivo : arquivos) {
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
  for (const QString& tabela : tabelas_) {
    QStringList arquivos;
    if (!ArquivosDaTabela(pasta_, tabela, arquivos)) falhou(pasta_);
    for (const QString& arquivo : arquivos)
      if (!platform::os::UnlinkInTree(arquivo)) falhou(arquivo);
  }
  // Back with the folder's group and bits, whoever put it back.
  for (const auto& [arquivo, copia] : guardados_)
    if (!platform::os::CopyInTree(copia, arquivo) ||
        !platform::os::ShareLike(QFile::encodeName(arquivo).constData(),
                                 QFile::encodeName(pasta_).constData()))
      falhou(arquivo);
  return ok;
}
