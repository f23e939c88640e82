#include "journal/renumera_troca.h"

#include <QDir>
#include <cerrno>
#include <utility>

#include "journal/renumera.h"
#include "journal/reprocessa_comum.h"
#include "platform/dbe/swapjournal.h"
#include "platform/os/treepath.h"

std::function<void(const QString& de, const QString& para)> RenumeracaoAntesDeRenomear;

namespace renumera_interno {

TPastaCopias::~TPastaCopias() {
  // On descriptors, never entering a link put at its name or inside.
  if (!pasta.isEmpty()) platform::os::RemoveInTree(pasta);
}

void TrocaArquivos(dbe::TFileSwap& troca, const std::vector<TArquivoTroca>& arquivos,
                   const QString& mesAno) {
  if (arquivos.empty()) return;
  // One journalled swap: a crash at any point is finished at the next open of the month.
  const QString pasta = arquivos.front().pasta;
  for (const TArquivoTroca& a : arquivos)
    troca.AddTable(a.pasta, a.atual, a.pastaNova, a.novo, a.pasta, a.reserva);
  troca.SetNewFilesSynced();  // the copies' batch scope put them on the disk
  const int renomeacoes = troca.Renames();
  struct TGancho {
    ~TGancho() { dbe::swapjournal_internal::AfterStep = nullptr; }
  } gancho;
  if (RenumeracaoAntesDeRenomear)
    dbe::swapjournal_internal::AfterStep = [renomeacoes](int passo) {
      if (passo >= 0 && passo < renomeacoes) RenumeracaoAntesDeRenomear(QString(), QString());
    };
  try {
    troca.Run();
  } catch (const std::exception& e) {
    const QString motivo = MotivoProcesso(e);
    // Taken back whole: its journal is gone (the folder of copies is no journal). A journal
    // that cannot be looked at is taken for one still there.
    if (!platform::os::ExistsInTree(QDir(pasta).filePath(QLatin1String(dbe::kSwapJournalName))) &&
        errno == ENOENT) {
      throw EProcessoMes(QStringLiteral("A renumeração de %1 não pôde substituir os arquivos: "
                                        "%2.\rOs lançamentos continuam como estavam.")
                             .arg(mesAno, motivo));
    }
    throw EProcessoMes(QStringLiteral("A renumeração de %1 não pôde substituir os arquivos: %2."
                                      "\rA troca será concluída na próxima vez que o mês for "
                                      "aberto.")
                           .arg(mesAno, motivo));
  }
}

}  // namespace renumera_interno
