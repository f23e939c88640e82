#include "maintenance/atualizador.h"

#include "maintenance/programaprotegido.h"

#include "core/funcoes.h"
#include "core/zrtable.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/os/savefile.h"
#include "platform/os/treepath.h"
#include "platform/ui/message_service.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform::ui;

namespace {

const QString kAtualizadorAtencao = QStringLiteral("Atenção!");

void AtualizadorErro(const QString& texto) {
  MessageBox(texto, kAtualizadorAtencao, MB_OK | MB_ICONERROR);
}

void AtualizadorGravavel(const QString& arquivo) {
  QFile::setPermissions(arquivo, QFile::permissions(arquivo) | QFileDevice::WriteOwner);
}

// The version stamped in the server's program, read before anything is decided: opened by its
// path, as no root of the tree exists yet, never through a link at its name (atalho tells it).
std::optional<platform::os::FileVersion> VersaoNoServidor(const QString& arquivo, bool& atalho) {
  QFile f;
  atalho = false;
  const int fd = ::open(QFile::encodeName(arquivo).constData(),
                        O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (!platform::os::OpenOnDescriptor(f, fd, QIODevice::ReadOnly)) {
    atalho = dbe::RefusedLink(errno);
    return std::nullopt;
  }
  return platform::os::ReadFileVersion(f);
}

}  // namespace

// ---- progress window -----------------------------------------------------------------

TfrmProgress::TfrmProgress(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("frmProgress"));
  setWindowTitle(QStringLiteral("Atualização"));
  lbMessage = new QLabel(QStringLiteral("Atualizando sistema no terminal"), this);
  lbMessage->setObjectName(QStringLiteral("lbMessage"));
  ProgressBar = new QProgressBar(this);
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lbMessage);
  layout->addWidget(ProgressBar);
  setFixedSize(420, 90);
  if (const QScreen* tela = QApplication::primaryScreen())
    move(tela->availableGeometry().center() - rect().center());
}

void TfrmProgress::Mensagem(const QString& texto) {
  lbMessage->setText(texto);
  ProgressBar->setValue(0);
  QApplication::processEvents();
}

// ---- updater ---------------------------------------------------------------------------

TAtualizador::TAtualizador(const QString& programa, const QStringList& parametros)
    : programa_(QFileInfo(programa).absoluteFilePath()), parametros_(parametros) {
  pasta_ = QFileInfo(programa_).absolutePath() + u'/';
  Inicia = [this](const QString& p, const QStringList& args) {
    return QProcess::startDetached(p, args, pasta_);
  };
}

QString TAtualizador::PastaAnterior(const QString& pasta) {
  QString p = QDir::cleanPath(QDir::fromNativeSeparators(pasta));
  const qsizetype barra = p.lastIndexOf(u'/');
  p = barra > 0 ? p.left(barra) : (barra == 0 ? QStringLiteral("/") : p);
  return p.endsWith(u'/') ? p : p + u'/';
}

void TAtualizador::Aguarda(int milissegundos) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < milissegundos) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, milissegundos);
    if (t.elapsed() < milissegundos) QThread::msleep(1);
  }
}

std::optional<platform::os::FileVersion> TAtualizador::LeVersaoArquivo(const QString& arquivo) {
  return platform::os::ReadFileVersion(arquivo);
}

bool TAtualizador::CopiaArquivo(const QString& origem, const QString& destino, QProgressBar* bar) {
  QFile de(origem);
  if (!de.open(QIODevice::ReadOnly)) return false;
  return CopiaArquivo(de, destino, bar);
}

bool TAtualizador::CopiaArquivo(QFile& de, const QString& destino, QProgressBar* bar) {
  QFile para(destino);
  if (!para.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const qint64 tamanho = de.size();
  if (bar) {
    bar->setRange(0, int(std::min<qint64>(tamanho, INT_MAX)));
    bar->setValue(0);
  }
  qint64 copiado = 0;
  bool ok = true;
  while (ok && !de.atEnd()) {
    const QByteArray bloco = de.read(4097);
    ok = !bloco.isEmpty() && para.write(bloco) == bloco.size();
    copiado += bloco.size();
    if (bar) bar->setValue(int(std::min<qint64>(copiado, INT_MAX)));
    QCoreApplication::processEvents();
  }
  ok = ok && de.error() == QFileDevice::NoError && para.flush() && copiado == tamanho;
  para.close();
  if (!ok) QFile::remove(destino);
  return ok;
}

bool TAtualizador::ApagaComEspera(const QString& arquivo) {
  QElapsedTimer t;
  t.start();
  for (;;) {
    if (!QFileInfo::exists(arquivo)) return true;
    AtualizadorGravavel(arquivo);
    if (QFile::remove(arquivo)) return true;
    if (t.elapsed() >= EsperaMaximaMs) return false;
    Aguarda(10);
  }
}

bool TAtualizador::SubstituiComEspera(const QString& origem, const QString& destino) {
  // rename() puts the new file in place in one step: the old one is never missing first.
  QElapsedTimer t;
  t.start();
  const QByteArray de = QFile::encodeName(origem), para = QFile::encodeName(destino);
  for (;;) {
    if (std::rename(de.constData(), para.constData()) == 0) return true;
    if (t.elapsed() >= EsperaMaximaMs) return false;
    Aguarda(10);
  }
}

bool TAtualizador::EstacaoCliente() {
  const QString ini = pasta_ + QStringLiteral("layout.ini");
  if (LeIni(ini, QStringLiteral("SISTEMA"), QStringLiteral("Estação")).trimmed().toUpper() !=
      QLatin1String("CLIENT"))
    return false;
  QString dados = QDir::fromNativeSeparators(LeIni(ini, QStringLiteral("SISTEMA"), QStringLiteral("Dados")).trimmed());
  if (dados.isEmpty()) return false;
  if (!dados.endsWith(u'/')) dados += u'/';
  servidor_ = dados;
  // A link at the name counts: its refusal is told when the update is tried. Only looked at:
  // no root of the tree exists yet.
  struct stat st {};
  return ::lstat(QFile::encodeName(servidor_ + QLatin1String(kProgramaServidor)).constData(),
                 &st) == 0 &&
         !S_ISDIR(st.st_mode);
}

int TAtualizador::ComparaVersao() {
  const platform::os::FileVersion local =
      LeVersaoArquivo(programa_).value_or(platform::os::ProgramVersion());
  // A server file without a readable version counts as the oldest: the server needs fixing.
  bool atalho = false;
  const platform::os::FileVersion servidor =
      VersaoNoServidor(servidor_ + QLatin1String(kProgramaServidor), atalho)
          .value_or(platform::os::FileVersion{});
  // A link at the server's program is refused, and the user told, where the update is tried.
  if (atalho) return 0;
  if (servidor < local) return 1;
  if (servidor > local) return 0;
  return -1;
}

bool TAtualizador::AtualizaEstrutura(TfrmProgress& progresso, int pasta, const QString& nome) {
  progresso.Mensagem(QStringLiteral("Atualizando sistema no terminal - ") + nome);
  // A tree copied from a case-blind file system may spell it "contabil.str", on the server as
  // at the station; the station's copy is replaced in its own spelling, none left beside it.
  QFile fonte;
  if (!platform::os::OpenOnDescriptor(fonte, AbreNaPastaProtegida(pasta, nome),
                                      QIODevice::ReadOnly))
    return true;
  const QString local = TabelaNoDisco(pasta_ + nome);
  const QString temporario = pasta_ + QStringLiteral("TEMP.str");
  if (!CopiaArquivo(fonte, temporario, progresso.ProgressBar) ||
      !SubstituiComEspera(temporario, local.isEmpty() ? pasta_ + nome : local)) {
    QFile::remove(temporario);
    progresso.hide();
    AtualizadorErro(QStringLiteral("Erro ao atualizar o arquivo: ") + nome);
    return false;
  }
  return true;
}

bool TAtualizador::AtualizaTerminal() {
  const QString nome = QString::fromLatin1(kProgramaServidor);
  const QString origem = servidor_ + nome;
  // Checked on the open file, and every folder on the way to it, and copied from it: a file
  // put in its place after the check is never the one installed, and a folder any member may
  // change (renamed away, a link or a folder of theirs put at its name) lends its name to no
  // program of theirs.
  TProgramaProtegido servidor = AbreProgramaProtegido(origem);
  if (!servidor.recusa.isEmpty()) {
    const QString corrija =
        servidor.proteger.isEmpty()
            ? QStringLiteral("\rPeça ao administrador da pasta de dados que o corrija.")
            : QStringLiteral("\rPeça ao administrador que proteja a pasta %1 (só ele pode "
                             "gravar nela, ou ela tem o bit de proteção, chmod +t) ou que ponha "
                             "o programa numa pasta protegida.")
                  .arg(QDir::toNativeSeparators(servidor.proteger));
    AtualizadorErro(QStringLiteral("A versão mais atualizada do servidor não foi instalada nesta "
                                   "estação: ") +
                    servidor.recusa + QStringLiteral("\r\rArquivo: ") +
                    QDir::toNativeSeparators(origem) + corrija);
    return false;
  }
  QFile fonte;
  if (!platform::os::OpenOnDescriptor(fonte, std::exchange(servidor.arquivo, -1),
                                      QIODevice::ReadOnly))
    return false;
  if (MessageBox(QStringLiteral("Existe uma versão mais atualizada no servidor.\rO sistema irá se "
                                "auto-atualizar agora..."),
                 kAtualizadorAtencao, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
    return false;
  TfrmProgress progresso;
  progresso.show();
  QApplication::processEvents();
  // The catalogues from the folder checked, and the general one from the folder above it.
  const int acima = ::openat(servidor.pasta, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
  const bool estruturas =
      AtualizaEstrutura(progresso, servidor.pasta, QStringLiteral("CONTABIL.STR")) &&
      AtualizaEstrutura(progresso, acima, QStringLiteral("GERAL.STR"));
  if (acima >= 0) ::close(acima);
  if (!estruturas) return false;

  progresso.Mensagem(QStringLiteral("Atualizando sistema no terminal - ") + nome);
  const QString substituto = pasta_ + QLatin1String(kArquivoSubstituto);
  // Read from the file checked above, then copied from its start.
  const auto versao = platform::os::ReadFileVersion(fonte);
  fonte.seek(0);
  // The copy must be the server's program whole before anything of the station changes.
  const bool ok = ApagaComEspera(substituto) &&
                  CopiaArquivo(fonte, substituto, progresso.ProgressBar) &&
                  QFileInfo(substituto).size() == fonte.size() && versao &&
                  LeVersaoArquivo(substituto) == versao;
  if (!ok) {
    QFile::remove(substituto);
    progresso.hide();
    AtualizadorErro(QStringLiteral("Erro ao atualizar o arquivo: ") + nome);
    return false;
  }
  QFile::setPermissions(substituto, fonte.permissions() | QFileDevice::ExeOwner |
                                        QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  progresso.hide();
  if (!Inicia(substituto, {QFileInfo(programa_).fileName()}))
    AtualizadorErro(QStringLiteral("Erro ao atualizar o arquivo: ") + nome);
  return false;
}

bool TAtualizador::ExecutaSubstituto() {
  const QString nome = parametros_.value(0);
  // Only a plain file name of the program folder may be replaced.
  if (nome.isEmpty() || QFileInfo(nome).fileName() != nome || nome == QLatin1String(".") ||
      nome == QLatin1String("..") || nome.contains(u'\\') ||
      nome.compare(QLatin1String(kArquivoSubstituto), Qt::CaseInsensitive) == 0)
    return false;
  QFile proprio(programa_);
  if (!proprio.open(QIODevice::ReadOnly)) return false;
  QByteArray imagem = proprio.readAll();
  proprio.close();
  QBuffer buffer(&imagem);
  buffer.open(QIODevice::ReadOnly);
  if (imagem.isEmpty() || imagem.size() != QFileInfo(programa_).size() ||
      !platform::os::ReadFileVersion(buffer))
    return false;

  const QString alvo = pasta_ + nome;
  const QString anterior = alvo + QLatin1String(kSufixoAnterior);
  const QString novo = alvo + QStringLiteral(".novo");
  if (!ApagaComEspera(anterior) || !ApagaComEspera(novo)) return false;
  QFile escrita(novo);
  const bool escrito = escrita.open(QIODevice::WriteOnly) && escrita.write(imagem) == imagem.size() &&
                       escrita.flush();
  escrita.close();
  if (!escrito) {
    QFile::remove(novo);
    return false;
  }
  QFile::setPermissions(novo, QFile::permissions(programa_));
  // The old program goes aside, never away, until the new one stands in its place.
  const bool tinhaAntigo = QFileInfo::exists(alvo);
  if (tinhaAntigo && !SubstituiComEspera(alvo, anterior)) {
    QFile::remove(novo);
    return false;
  }
  if (!SubstituiComEspera(novo, alvo)) {
    if (tinhaAntigo) SubstituiComEspera(anterior, alvo);
    QFile::remove(novo);
    return false;
  }
  Inicia(alvo, {QString::fromLatin1(kParametroDelTemp)});
  return false;
}

bool TAtualizador::VerificaInstancia() {
  QDir::setCurrent(pasta_);
  if (parametros_.value(0) == QLatin1String(kParametroDelTemp)) {
    ApagaComEspera(pasta_ + QLatin1String(kArquivoSubstituto));
    ApagaComEspera(programa_ + QLatin1String(kSufixoAnterior));
  }
  if (QFileInfo(programa_).fileName().toUpper() == QString::fromLatin1(kArquivoSubstituto).toUpper()) {
    ExecutaSubstituto();
    return false;
  }
  if (!EstacaoCliente()) return true;
  switch (ComparaVersao()) {
    case 0:
      return AtualizaTerminal();
    case 1:
      AtualizadorErro(
          QStringLiteral("A versão do sistema no servidor está desatualizada, atualize o servidor! "));
      return false;
    default:
      return true;
  }
}
