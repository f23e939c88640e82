#include "maintenance/zrmachine.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include "platform/os/machine.h"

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
  QStringList linhas;
  const QList<os::ProcessInfo> processos = os::RunningProcesses();
  // The first entry the system reports is not listed.
  for (qsizetype i = 1; i < processos.size(); ++i) {
    const os::ProcessInfo& p = processos[i];
    QString usuario, dominio;
    if (UsuarioDoProcesso(p.pid, usuario, dominio))
      linhas << QStringLiteral("%1 Usuário: %2 ; Domínio: %3").arg(p.name, usuario, dominio);
    else
      linhas << p.name;
  }
  return linhas;
}

bool UsuarioDoProcesso(qint64 pid, QString& usuario, QString& dominio) {
  for (const os::ProcessInfo& p : os::RunningProcesses())
    if (p.pid == pid) {
      if (p.user.isEmpty()) return false;
      usuario = p.user;
      // Local accounts belong to the station itself.
      dominio = os::ComputerName();
      return !dominio.isEmpty();
    }
  return false;
}

QStringList TZRMachine::LeArquivoTexto(const QString& arquivo) {
  QStringList linhas;
  if (!QFileInfo::exists(arquivo)) return linhas;
  QString lido = arquivo;
  const bool copia = arquivo.endsWith(QLatin1String(".log"));
  if (copia) {
    lido = arquivo.left(arquivo.size() - 4) + QStringLiteral(".rel");
    QFile::remove(lido);
    if (!QFile::copy(arquivo, lido)) lido = arquivo;
  }
  QFile f(lido);
  if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
    QTextStream in(&f);
    while (!in.atEnd()) linhas << in.readLine();
  }
  f.close();
  if (copia && lido != arquivo) QFile::remove(lido);
  return linhas;
}
