#include "arvore_teste.h"

#include <QDirIterator>
#include <QProcess>
#include <QRandomGenerator>
#include <algorithm>

#include "platform/dbe/folderhold.h"

TArvoreTeste::TArvoreTeste() : geralAntes_(DiretorioGeral), dadosAntes_(DiretorioDados) {
  DiretorioGeral = Raiz();
  DiretorioDados = Dados();
  QRandomGenerator rnd(42);
  // A dBASE III table of about n bytes: one text field of 63 characters, rows with some noise.
  auto bytes = [&](int n) {
    const int registros = std::max(1, (n - 66) / 64);
    QByteArray b(65, '\0');
    b[0] = 0x03;
    b[1] = char(125);
    b[2] = 1;
    b[3] = 1;
    for (int i = 0; i < 4; ++i) b[4 + i] = char((registros >> (8 * i)) & 0xff);
    b[8] = 65;
    b[10] = 64;
    b.replace(32, 5, "TEXTO");
    b[43] = 'C';
    b[48] = 63;
    b[64] = 0x0D;
    for (int r = 0; r < registros; ++r) {
      b += ' ';
      for (int i = 0; i < 63; ++i) b += char('A' + rnd.bounded(8));
    }
    b += char(0x1A);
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
    // What a restore kept aside is no content of the tree.
    if (QDir(raiz).relativeFilePath(f).startsWith(QLatin1String("ANTERIORES_RESTAURACAO/"))) continue;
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
