// TZRMachine: facts about the station for the incident notification (operating system,
// processor clock, memory, computer name, running processes with their users) and the text of
// a log or settings file. Every property is computed when read.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include "platform/os/machine.h"

class TZRMachine : public QObject {
  Q_OBJECT
 public:
  explicit TZRMachine(QObject* owner = nullptr) : QObject(owner) {}

  // Product name, " (versão ", version, ")".
  QString ZRWindows() const;
  // The processor clock as "%f MHz"; empty when unknown.
  QString ZRProcessor() const;
  // Total physical memory in kilobytes.
  QString ZRMemory() const;
  QString ZRComputerName() const;
  // One line per running process but the first: "prog Usuário: user ; Domínio: domain", or
  // the program name alone when its owner cannot be read.
  QStringList ZRUserDomain() const;

  // The lines of a text file; empty when it does not exist. A ".log" file (another program
  // may keep it open) is read through a ".rel" copy that is removed afterwards.
  static QStringList LeArquivoTexto(const QString& arquivo);
};

// The account owning a process: false when it cannot be read.
bool UsuarioDoProcesso(qint64 pid, QString& usuario, QString& dominio);

// The lines of ZRUserDomain for a snapshot of the processes, the domain being the station's
// name: linear in the number of processes.
QStringList LinhasDeProcessos(const QList<platform::os::ProcessInfo>& processos,
                              const QString& dominio);
