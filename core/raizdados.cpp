#include "core/raizdados.h"

#include <sys/stat.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include "core/estruturas.h"
#include "platform/os/registry.h"
#include "platform/os/treepath.h"
#include "platform/ui/message_service.h"

namespace {

// One key a configured path: the path's own characters may mean sub-keys to the store.
QString ChavePasta(const QString& configurada) {
  const QByteArray hash =
      QCryptographicHash::hash(QDir::cleanPath(configurada).toUtf8(), QCryptographicHash::Sha1);
  return QStringLiteral("\\Software\\ORBALISTRA\\PastasDados\\") + QString::fromLatin1(hash.toHex());
}

bool EhAtalho(const QString& caminho) {
  struct stat st {};
  return ::lstat(QFile::encodeName(QDir::cleanPath(caminho)).constData(), &st) == 0 &&
         S_ISLNK(st.st_mode);
}

}  // namespace

QString MudancaPastaDados(const QString& configurada, bool atalhoAgora) {
  struct stat st {};
  if (!platform::os::TreeDataRootStat(st)) return QString();
  platform::os::Registry reg;
  if (!reg.OpenKeyReadOnly(ChavePasta(configurada))) return QString();
  const QString dispositivo = reg.ReadString(QStringLiteral("Dispositivo"));
  const QString inode = reg.ReadString(QStringLiteral("Inode"));
  const bool atalhoAntes = reg.ReadInteger(QStringLiteral("Atalho"), 0) != 0;
  if (dispositivo.isEmpty() || inode.isEmpty()) return QString();
  QStringList mudancas;
  if (atalhoAgora && !atalhoAntes)
    mudancas << QStringLiteral("o nome da pasta passou a ser um atalho (link simbólico) para %1")
                    .arg(QDir::toNativeSeparators(platform::os::TreeDataRoot()));
  if (dispositivo != QString::number(quint64(st.st_dev)) ||
      inode != QString::number(quint64(st.st_ino)))
    mudancas << QStringLiteral("a pasta encontrada com esse nome não é a mesma usada da última "
                               "vez por esta estação");
  return mudancas.join(QStringLiteral("; "));
}

void LembraPastaDados(const QString& configurada, bool atalhoAgora) {
  struct stat st {};
  if (!platform::os::TreeDataRootStat(st)) return;
  platform::os::Registry reg;
  if (!reg.OpenKey(ChavePasta(configurada), true)) return;
  reg.WriteString(QStringLiteral("Pasta"), QDir::cleanPath(configurada));
  reg.WriteString(QStringLiteral("Dispositivo"), QString::number(quint64(st.st_dev)));
  reg.WriteString(QStringLiteral("Inode"), QString::number(quint64(st.st_ino)));
  reg.WriteInteger(QStringLiteral("Atalho"), atalhoAgora ? 1 : 0);
}

bool AbreRaizes(const QString& configurada) {
  // Looked at before the open: a link put there after the look leads to a folder whose
  // identity is checked all the same.
  const bool atalho = EhAtalho(configurada);
  if (!platform::os::SetTreeRootsFrom(configurada)) return false;
  const QString mudanca = MudancaPastaDados(configurada, atalho);
  if (!mudanca.isEmpty()) {
    const int resposta = platform::ui::MessageBox(
        QStringLiteral("A pasta de dados desta estação mudou desde o último uso:\n\n%1\n\n%2.\n\n"
                       "Outro usuário da rede pode tê-la trocado. Use-a somente se foi o "
                       "administrador quem a mudou de lugar. Usar esta pasta de dados?")
            .arg(QDir::toNativeSeparators(QDir::cleanPath(configurada)), mudanca),
        QStringLiteral("Atenção !"),
        platform::ui::MB_YESNO | platform::ui::MB_ICONWARNING | platform::ui::MB_DEFBUTTON2);
    if (resposta != platform::ui::IDYES) {
      platform::os::SetTreeRoots(QString(), QString());
      return false;
    }
  }
  LembraPastaDados(configurada, atalho);
  // Relative names of the tree lead into the folder held, never through its name again.
  platform::os::EnterTreeDataRoot();
  const QString geral = platform::os::TreeGeneralRoot();
  DiretorioDados = platform::os::TreeDataRoot() + u'/';
  DiretorioGeral = geral.endsWith(u'/') ? geral : geral + u'/';
  return true;
}
