#include "maintenance/incidente.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTextStream>

#include "core/estruturas.h"
#include "core/funcoes.h"
#include "core/layoutini.h"
#include "janelas/login.h"
#include "maintenance/atualizacao.h"
#include "maintenance/zrmachine.h"
#include "platform/os/registry.h"
#include "platform/os/treepath.h"

namespace {

const char kIncidenteSemMotor[] = "Motor de dados não está instalado!";
const char kIncidenteNaoLocalizado[] = "<Não Localizado>";

QString IncidenteBarras(QString s) { return s.replace(QLatin1Char('\\'), QLatin1Char('/')); }

QString IncidenteTexto(const QString& arquivo) {
  return TZRMachine::LeArquivoTexto(arquivo).join(QStringLiteral("\r\n"));
}

QString IncidenteEstrutura(const QString& pasta, const QString& arquivo) {
  const QString nome = QDir(pasta).filePath(arquivo);
  return !arquivo.isEmpty() && platform::os::ExistsInTree(nome)
             ? nome
             : QString::fromUtf8(kIncidenteNaoLocalizado);
}

}  // namespace

QString LeConfiguracaoMotor(int tipo) {
  platform::os::Registry reg(platform::os::HKEY_LOCAL_MACHINE);
  if (!reg.OpenKeyReadOnly(QStringLiteral("\\SOFTWARE\\ORBALISTRA\\MotorDados")))
    return QString::fromUtf8(kIncidenteSemMotor);
  if (tipo == 0) {
    QString pasta = reg.ReadString(QStringLiteral("LIBPATH"));
    while (pasta.endsWith(QLatin1Char('\\'))) pasta.chop(1);
    return pasta;
  }
  return reg.ReadString(QStringLiteral("CONFIGFILE"));
}

QString ListaMapeamentos() {
  QStringList linhas;
  QFile f(QStringLiteral("/proc/self/mounts"));
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  static const QStringList remotos{"nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "9p"};
  QTextStream in(&f);
  for (QString linha = in.readLine(); !linha.isNull(); linha = in.readLine()) {
    const QStringList p = linha.split(QLatin1Char(' '));
    if (p.size() < 3 || !remotos.contains(p[2])) continue;
    // The kernel writes blanks in paths as octal escapes.
    QString ponto = p[1];
    ponto.replace(QStringLiteral("\\040"), QStringLiteral(" "));
    linhas << (ponto + QStringLiteral(": (") + p[0] + QLatin1Char(')')).toUpper();
  }
  return linhas.join(QStringLiteral("\r\n"));
}

QList<net::TCampoFormulario> CamposNotificacao(const TNotificacao& n) {
  TZRMachine maquina;
  const QStorageInfo disco(QDir::currentPath());
  const qint64 mega = 1024 * 1024;
  QString pastaExe = IncidenteBarras(QDir::toNativeSeparators(PastaPrograma()));
  if (!pastaExe.endsWith(QLatin1Char('/'))) pastaExe += QLatin1Char('/');
  const QString configMotor = LeConfiguracaoMotor(1);
  QString versao = VersaoPrograma;
  versao.remove(QLatin1Char('.'));
  return {
      {"codigo", n.codigo},
      {"senha", SenhaDoDia(n.senha, n.quando.date())},
      {"sysDATE", n.quando.date().toString(QStringLiteral("yyyy-MM-dd"))},
      {"sysTIME", n.quando.time().toString(QStringLiteral("hh:mm:ss"))},
      {"exeVERSION", versao},
      {"exeNAME", QFileInfo(QCoreApplication::applicationFilePath()).fileName()},
      {"sysSO", maquina.ZRWindows()},
      {"sysNAME", maquina.ZRComputerName()},
      {"sysPROCESSOR", maquina.ZRProcessor()},
      {"sysMEMORY", maquina.ZRMemory()},
      {"sysHDALL", QString::number(disco.isValid() ? disco.bytesTotal() / mega : 0)},
      {"sysHDFREE", QString::number(disco.isValid() ? disco.bytesAvailable() / mega : 0)},
      {"logMESSAGE", n.mensagem},
      {"logCONTROL", n.controle},
      {"pathEXE", pastaExe},
      {"txtLAYOUT", IncidenteTexto(ArquivoLayoutIni())},
      {"txtINICIO", IncidenteTexto(QDir(PastaPrograma()).filePath(QStringLiteral("inicio.log")))},
      {"strGERAL", IncidenteEstrutura(DiretorioGeral, ArquivoEstruturaGeral)},
      {"strCONTABIL", IncidenteEstrutura(DiretorioDados, ArquivoEstruturaSistema)},
      {"engPATH", IncidenteBarras(LeConfiguracaoMotor(0))},
      {"engADMIN", IncidenteTexto(configMotor)},
      {"engCONFIG", IncidenteBarras(configMotor)},
      {"svrDriveMaps", ListaMapeamentos()},
      {"svrTasks", maquina.ZRUserDomain().join(QStringLiteral("\r\n"))},
      {"cliObservation", n.observacao},
  };
}

TResultadoNotificacao EnviaNotificacao(const QString& servidor,
                                       const QList<net::TCampoFormulario>& campos,
                                       const QString& codigo, const net::TOpcoesHttp& opcoes) {
  TResultadoNotificacao r;
  r.titulo = QStringLiteral("Atenção !");
  const net::TRespostaHttp h = net::PostaFormulario(
      servidor + QStringLiteral("/clientes/putNotificationContabil.php"), campos, opcoes);
  const QStringList linhas = net::LinhasResposta(h.corpo);
  const QString primeira = linhas.value(0).trimmed();
  if (!h.erro.isEmpty() || (h.Ok() && linhas.isEmpty()) ||
      (h.Ok() && primeira == QLatin1String("ERRO") && linhas.size() < 2)) {
    r.texto = QStringLiteral(
        "O envio não foi realizado por problemas de conexão. Verifique se o acesso a Internet "
        "está funcionando e tente novamente.");
  } else if (h.Ok() && primeira == QLatin1String("SYSOK")) {
    r.enviada = true;
    r.titulo = QStringLiteral("Atendimento!");
    r.texto = QStringLiteral(
        "Sua NOTIFICAÇÃO foi enviada para a ORBALISTRA com SUCESSO!!!\rEm breve, entraremos em "
        "contato para a resolução do problema.");
  } else if (h.Ok() && primeira == QLatin1String("ERRO")) {
    r.texto = MensagemRecusa(linhas.value(1), codigo);
  } else {
    // Any other answer, a server error page included, is not the service's.
    r.texto = QStringLiteral("Website indisponível. Tente mais tarde!");
  }
  return r;
}
