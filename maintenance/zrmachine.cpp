#include "maintenance/zrmachine.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QTextStream>

#include "platform/os/machine.h"
#include "platform/os/savefile.h"
#include "platform/os/treepath.h"

namespace os = platform::os;

QString TZRMachine::ZRWindows() const {
  return os::OsName() + QStringLiteral(" (versão ") + os::OsVersion() + u')';
}

QString TZRMachine::ZRProcessor() const {
  const double mhz = os::ProcessorMHz();
  return mhz > 0 ? QString::asprintf("%f MHz", mhz) : QString();
}

QString TZRMachine::ZRMemory() const { return QString::number(os::PhysicalMemory() / 1024); }

QString TZRMachine::ZRComputerName() const { return os::ComputerName(); }

QStringList TZRMachine::ZRUserDomain() const {
  return LinhasDeProcessos(os::RunningProcesses(), os::ComputerName());
}

QStringList LinhasDeProcessos(const QList<platform::os::ProcessInfo>& processos,
                              const QString& dominio) {
  QStringList linhas;
  linhas.reserve(processos.size());
  // The first entry the system reports is not listed. Each line comes from the one snapshot:
  // asking the system again per process made the list quadratic in the number of processes.
  for (qsizetype i = 1; i < processos.size(); ++i) {
    const os::ProcessInfo& p = processos[i];
    if (!p.user.isEmpty() && !dominio.isEmpty())
      linhas << QStringLiteral("%1 Usuário: %2 ; Domínio: %3").arg(p.name, p.user, dominio);
    else
      linhas << p.name;
  }
  return linhas;
}

bool UsuarioDoProcesso(qint64 pid, QString& usuario, QString& dominio) {
  const QString dono = os::ProcessOwner(pid);
  if (dono.isEmpty()) return false;
  // Local accounts belong to the station itself.
  const QString estacao = os::ComputerName();
  if (estacao.isEmpty()) return false;
  usuario = dono;
  dominio = estacao;
  return true;
}

QStringList TZRMachine::LeArquivoTexto(const QString& arquivo) {
  QStringList linhas;
  // A missing file is found by the open below (no check of the name before it).
  QString lido = arquivo;
  const bool copia = arquivo.endsWith(QLatin1String(".log"));
  if (copia) {
    lido = arquivo.left(arquivo.size() - 4) + QStringLiteral(".rel");
    platform::os::UnlinkInTree(lido);
    if (!platform::os::CopyInTree(arquivo, lido)) lido = arquivo;
  }
  // Never read through a link put at the name: another member's file is no log of ours.
  QFile f;
  if (platform::os::OpenOnDescriptor(f, platform::os::OpenInTree(lido, O_RDONLY | O_NONBLOCK),
                                     QIODevice::ReadOnly | QIODevice::Text)) {
    QTextStream in(&f);
    while (!in.atEnd()) linhas << in.readLine();
  }
  f.close();
  if (copia && lido != arquivo) platform::os::UnlinkInTree(lido);
  return linhas;
}
