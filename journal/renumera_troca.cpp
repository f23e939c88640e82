#include "journal/renumera_troca.h"

#include <QDir>
#include <QFile>
#include <utility>

#include "journal/renumera.h"
#include "journal/reprocessa_comum.h"
#include "platform/dbe/dbetable.h"

std::function<void(const QString& de, const QString& para)> RenumeracaoAntesDeRenomear;

namespace renumera_interno {

namespace {

struct TRenomeado {
  QString pasta, de, para;
};

void Renomeia(const QString& pasta, const QString& de, const QString& para) {
  if (RenumeracaoAntesDeRenomear)
    RenumeracaoAntesDeRenomear(QDir(pasta).filePath(de + QStringLiteral(".DBF")), para);
  dbe::TTable t;
  t.SetDatabaseName(pasta);
  t.SetTableName(de + QStringLiteral(".DBF"));
  t.RenameTable(para + QStringLiteral(".DBF"));
}

// Renames back, newest first; answers the renames that could not be undone.
QStringList Desfaz(std::vector<TRenomeado>& feitos) {
  QStringList falhas;
  while (!feitos.empty()) {
    const TRenomeado r = feitos.back();
    feitos.pop_back();
    try {
      Renomeia(r.pasta, r.para, r.de);
    } catch (const std::exception&) {
      falhas << QStringLiteral("%1 está em %2").arg(r.de, r.para);
    }
  }
  return falhas;
}

}  // namespace

void ApagaTabela(const QString& pasta, const QString& nome) {
  const QDir d(pasta);
  for (const char* ext : {".DBF", ".MDX", ".DBT", ".dbf", ".mdx", ".dbt"})
    QFile::remove(d.filePath(nome + QLatin1String(ext)));
}

void TrocaArquivos(const std::vector<TArquivoTroca>& arquivos, const QString& mesAno) {
  std::vector<TRenomeado> feitos;
  try {
    for (const TArquivoTroca& a : arquivos) {
      Renomeia(a.pasta, a.atual, a.reserva);
      feitos.push_back({a.pasta, a.atual, a.reserva});
    }
    for (const TArquivoTroca& a : arquivos) {
      Renomeia(a.pasta, a.novo, a.atual);
      feitos.push_back({a.pasta, a.novo, a.atual});
    }
  } catch (const std::exception& e) {
    const QString motivo = MotivoProcesso(e);
    const QStringList falhas = Desfaz(feitos);
    if (falhas.isEmpty()) {
      for (const TArquivoTroca& a : arquivos) ApagaTabela(a.pasta, a.novo);
      throw EProcessoMes(QStringLiteral("A renumeração de %1 não pôde substituir os arquivos: "
                                        "%2.\rOs lançamentos continuam como estavam.")
                             .arg(mesAno, motivo));
    }
    throw EProcessoMes(QStringLiteral("A renumeração de %1 não pôde substituir os arquivos: %2."
                                      "\rDesfazer a troca também falhou: %3. Renomeie esses "
                                      "arquivos antes de usar o mês.")
                           .arg(mesAno, motivo, falhas.join(QStringLiteral("; "))));
  }
  for (const TArquivoTroca& a : arquivos) ApagaTabela(a.pasta, a.reserva);
}

}  // namespace renumera_interno
