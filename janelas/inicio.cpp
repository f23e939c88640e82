#include "janelas/inicio.h"

#include "core/dmmain.h"
#include "core/funcoes.h"
#include "core/tabelasiniciais.h"
#include "core/zrtable.h"
#include "janelas/mainwindow.h"
#include "platform/os/instance_lock.h"
#include "platform/os/savefile.h"
#include "platform/os/treefile.h"
#include "platform/print/printers.h"
#include "platform/ui/message_service.h"

#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

namespace {

std::unique_ptr<QFile> traceFile;
std::unique_ptr<platform::os::InstanceLock> instanceLock;
QString helpFile;

const char* const kArquivosBasicos[] = {"GERAL.STR", "CONTABIL.STR"};

void AvisoArquivosBasicos(const QString& text) {
  platform::ui::MessageBox(text, QStringLiteral("Atenção !"),
                           platform::ui::MB_OK | platform::ui::MB_ICONWARNING);
}

// The basic files in one folder, taken as it is (a ";" is part of its name here).
bool ArquivosBasicosEm(QString folder) {
  if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
    folder += QLatin1Char('/');
  // Copied from a case-blind file system they may be spelt "geral.str": the catalogue loader
  // and the updater find them so, and the start must not call them missing.
  for (const char* name : kArquivosBasicos) {
    if (!ExisteTabela(folder + QLatin1String(name))) {
      AvisoArquivosBasicos(QStringLiteral(
          "Os <Arquivos Básicos> estão danificados. Por favor, refaça a instalação!"));
      return false;
    }
  }
  return true;
}

// Copies one file unless the target exists; a failed copy is left for the catalogue loader,
// which reports the missing file itself. A target in another case is the tree's own
// catalogue: a copy beside it in this case would be the one read from then on.
void CopiaSeFalta(const QString& from, const QString& to) {
  const QString origem = TabelaNoDisco(from);
  if (origem.isEmpty() || ExisteTabela(to)) return;
  if (platform::os::MakeTreeFolder(QFileInfo(to).absolutePath())) CopiaParaArvore(origem, to);
}

}  // namespace

bool AbreLogInicio(const QString& folder) {
  FechaLogInicio();
  // The program's folder may be the tree's general folder: a link planted at the log's name is
  // replaced, its target never emptied.
  auto file = std::make_unique<QFile>();
  if (!platform::os::OpenOnDescriptor(
          *file,
          platform::os::CreateTreeFile(QDir(folder).filePath(QStringLiteral("inicio.log")),
                                       platform::os::TAtName::Replace, O_WRONLY),
          QIODevice::WriteOnly | QIODevice::Text))
    return false;
  traceFile = std::move(file);
  return true;
}

void FechaLogInicio() {
  if (traceFile) traceFile->close();
  traceFile.reset();
}

bool LogInicioAberto() {
  return traceFile != nullptr;
}

void GravaLogInicio(const QString& text) {
  if (!traceFile) return;
  traceFile->write(text.toUtf8());
  traceFile->write("\n");
  traceFile->flush();
}

bool VerificaInstancia(bool temParametros, const QString& pastaLock) {
  auto lock = std::make_unique<platform::os::InstanceLock>(QStringLiteral("ORBALISTRA"), pastaLock);
  if (lock->TryLock()) {
    instanceLock = std::move(lock);
    return true;
  }
  // A second start with parameters is a deliberate one (the updater restarting the program).
  return temParametros;
}

void LiberaInstancia() {
  instanceLock.reset();
}

QString PastaMotor(const QString& libPath) {
  QString path = libPath;
  const qsizetype semicolon = path.indexOf(QLatin1Char(';'));
  if (semicolon >= 0) path = path.left(semicolon);
  if (!path.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('\\')))
    path += QLatin1Char('/');
  return path;
}

bool VerificaMotor(const QString& pastaPrograma) {
  if (pastaPrograma.trimmed().isEmpty() || !QFileInfo(pastaPrograma).isDir()) {
    AvisoArquivosBasicos(QStringLiteral(
        "Os <Arquivos Básicos> não foram instalados ou estão danificados. Por favor, refaça a "
        "instalação!"));
    return false;
  }
  // The program's folder is one folder: only a configured library path is a ";" list.
  return ArquivosBasicosEm(pastaPrograma);
}

bool VerificaArquivosMotor(const QString& libPath) {
  return ArquivosBasicosEm(PastaMotor(libPath));
}

void VerificaImpressora() {
  if (!PrinterNames().isEmpty()) return;
  platform::ui::MessageBox(
      QStringLiteral("Não há impressora instalada !\rÉ necessário instalar pelo menos um driver "
                     "de impressora, caso contrário o sistema não poderá visualizar ou imprimir "
                     "relatórios!"),
      QStringLiteral("Atenção !"), platform::ui::MB_OK | platform::ui::MB_ICONWARNING);
}

void InstalaArquivosEstrutura(const QString& pastaPrograma, const QString& diretorioDados) {
  const QDir program(pastaPrograma);
  QDir data(diretorioDados);
  CopiaSeFalta(program.filePath(QStringLiteral("CONTABIL.STR")),
               data.filePath(QStringLiteral("CONTABIL.STR")));
  if (data.cdUp())
    CopiaSeFalta(program.filePath(QStringLiteral("GERAL.STR")),
                 data.filePath(QStringLiteral("GERAL.STR")));
  InstalaTabelasIniciais(pastaPrograma, diretorioDados);
}

QString ArquivoAjuda() {
  return helpFile;
}

int ExecutaInicio(const TPassosInicio& passos) {
  if (!VerificaInstancia(passos.temParametros, passos.pastaLock)) {
    // The same user started it again: told, rather than a start that seems to do nothing.
    platform::ui::MessageBox(
        QStringLiteral("O sistema já está aberto para este usuário. Use a janela que já está "
                       "aberta (na barra de tarefas)."),
        QStringLiteral("Atenção !"), platform::ui::MB_OK | platform::ui::MB_ICONINFORMATION);
    return 0;
  }
  QDir::setCurrent(passos.pastaPrograma);
  if (passos.atualizador && !passos.atualizador()) return 0;
  AbreLogInicio(passos.pastaPrograma);
  DefinePastaPrograma(QDir(passos.pastaPrograma).absolutePath());

  GravaLogInicio(QStringLiteral("MOTOR"));
  if (!VerificaMotor(passos.pastaPrograma)) return 0;
  GravaLogInicio(QStringLiteral("MOTOR ok"));

  GravaLogInicio(QStringLiteral("Verificar impressora"));
  VerificaImpressora();

  GravaLogInicio(QStringLiteral("Splash"));
  QApplication::setApplicationDisplayName(QString::fromUtf8(kTituloAplicacao));
  if (passos.login && !passos.login()) return 0;
  GravaLogInicio(QStringLiteral("Splash ok"));
  if (passos.recupera) passos.recupera();

  helpFile = QDir(passos.pastaPrograma).filePath(QString::fromLatin1(kArquivoAjuda));

  GravaLogInicio(QStringLiteral("DM main"));
  auto dm = std::make_unique<TdmMain>();
  GravaLogInicio(QStringLiteral("DM Main ok"));

  GravaLogInicio(QStringLiteral("fCT"));
  auto main = std::make_unique<TfrmTorvik>();
  GravaLogInicio(QStringLiteral("fCT OK"));

  // The loop shows the main window, as the message loop of the run does.
  GravaLogInicio(QStringLiteral("Run"));
  main->show();
  const int code = passos.laco ? passos.laco() : QApplication::exec();
  GravaLogInicio(QStringLiteral("Run ok"));
  main.reset();
  dm.reset();
  return code;
}
