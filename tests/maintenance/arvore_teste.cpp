#include "arvore_teste.h"

#include <QDirIterator>
#include <QProcess>
#include <QRandomGenerator>

#include "platform/dbe/folderhold.h"

TArvoreTeste::TArvoreTeste() : geralAntes_(DiretorioGeral), dadosAntes_(DiretorioDados) {
  DiretorioGeral = Raiz();
  DiretorioDados = Dados();
  QRandomGenerator rnd(42);
  auto bytes = [&](int n) {
    QByteArray b(n, ' ');
    // Text-like rows with some noise, as a table's records are.
    for (int i = 0; i < n; ++i) b[i] = char(i % 64 == 63 ? '\r' : 'A' + rnd.bounded(8));
    return b;
  };
  for (const char* n : {"GECE.DBF", "CTUS.DBF"}) Grava(Raiz() + n, bytes(3000));
  Grava(Dados() + "CGHP.DBF", bytes(5000));
  for (const char* n : {"CGSO.DBF", "CGDR.DBF", "CGSO.bk1"}) Grava(Dados() + "0001/" + n, bytes(2000));
  for (const char* n : {"CGCF.DBF", "CGPC.DBF", "CGSC.DBF"})
    Grava(Dados() + "0001/2005/" + n, bytes(70000));
  for (int mes = 1; mes <= 6; ++mes)
    for (const char* t : {"CGLA", "CGLS", "CGMM", "CGLC"})
      Grava(Dados() + QStringLiteral("0001/2005/%1%2.DBF").arg(t).arg(mes, 2, 10, QChar('0')),
            bytes(10000 + mes));
}

TArvoreTeste::~TArvoreTeste() {
  DiretorioGeral = geralAntes_;
  DiretorioDados = dadosAntes_;
}

void TArvoreTeste::Grava(const QString& arquivo, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(arquivo).absolutePath());
  QFile f(arquivo);
  if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

std::map<QString, QByteArray> TArvoreTeste::Conteudo(const QString& raiz) {
  std::map<QString, QByteArray> m;
  QDirIterator it(raiz, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString f = it.next();
    // The empty hold file of a folder whose tables were opened is no content of the tree.
    if (it.fileName() == QLatin1String(dbe::kHoldFileName) && it.fileInfo().size() == 0) continue;
    QFile arq(f);
    arq.open(QIODevice::ReadOnly);
    m[QDir(raiz).relativeFilePath(f)] = arq.readAll();
  }
  return m;
}

const aStru& TArvoreTeste::Catalogo() {
  static aStru cat = [] {
    aStru geral, sistema;
    bool ok = false;
    LeEstrutura(QStringLiteral(ORB_CATALOGUE_DIR "/GERAL.STR"), ok, QChar('G'), geral);
    LeEstrutura(QStringLiteral(ORB_CATALOGUE_DIR "/CONTABIL.STR"), ok, QChar('E'), sistema);
    geral.insert(geral.end(), sistema.begin(), sistema.end());
    return geral;
  }();
  return cat;
}

int Executa(const QString& comando, QString* saida) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), comando});
  p.waitForFinished(120000);
  if (saida) *saida = QString::fromUtf8(p.readAll());
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}
