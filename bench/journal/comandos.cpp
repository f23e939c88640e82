#include "bench/journal/comandos.h"

#include <QApplication>
#include <QFile>
#include <cstdio>
#include <cstring>

#include "bench/journal/caixas.h"

namespace {

std::vector<TComandoBench>& Lista() {
  static std::vector<TComandoBench> lista;  // filled before main by the files' registrations
  return lista;
}

}  // namespace

bool RegistraComandoBench(const char* nome, int (*executa)(int, char**), const char* uso) {
  Lista().push_back({nome, executa, uso});
  return true;
}


const TComandoBench* ComandoBenchDe(int argc, char** argv) {
  if (argc < 2) return nullptr;
  for (const TComandoBench& c : Lista())
    if (std::strcmp(argv[1], c.nome) == 0) return &c;
  return nullptr;
}

void ListaComandosBench(const char* recuo, const char* programa) {
  for (const TComandoBench& c : Lista()) std::fprintf(stderr, "%s%s %s %s\n", recuo, programa, c.nome, c.uso);
}

const char* CargaBench() {
  static QByteArray texto;
  QFile f(QStringLiteral("/proc/loadavg"));
  const QList<QByteArray> partes =
      f.open(QIODevice::ReadOnly) ? f.readAll().split(' ') : QList<QByteArray>();
  texto = partes.size() >= 3 ? partes[0] + ' ' + partes[1] + ' ' + partes[2] : QByteArray("?");
  return texto.constData();
}

int MainBench(int argc, char** argv, int (*semComando)(int, char**)) {
  std::printf("load average %s\n", CargaBench());
  std::fflush(stdout);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  TCaixasNoTerminal caixas;  // a recovery's message while a tree opens must not wait for a click
  if (const TComandoBench* c = ComandoBenchDe(argc, argv)) return c->executa(argc, argv);
  return semComando(argc, argv);
}
