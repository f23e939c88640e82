#include "platform/dbe/dbeerrors.h"

#include "platform/os/treepath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace dbe {

int DbeErrorCode(TDbeErrorKind kind) {
  switch (kind) {
    case TDbeErrorKind::DamagedIndex:
      return 8965;
    case TDbeErrorKind::DamagedTable:
      return 8961;
    case TDbeErrorKind::KeyViolation:
      return 9729;
    case TDbeErrorKind::RecordLocked:
      return 10241;
    case TDbeErrorKind::TableBusy:
      return 10243;
    case TDbeErrorKind::NeedExclusive:
      return 10253;
    case TDbeErrorKind::InvalidHandle:
      return 9990;
    case TDbeErrorKind::NotSupported:
      return 12289;
    case TDbeErrorKind::TagNotFound:
      return 10024;
    case TDbeErrorKind::WriteFailed:
      return 8450;
  }
  return 0;
}

const char* DbeErrorText(TDbeErrorKind kind) {
  switch (kind) {
    case TDbeErrorKind::DamagedIndex:
      return "Index is out of date or damaged.";
    case TDbeErrorKind::DamagedTable:
      return "Corrupt table/index header.";
    case TDbeErrorKind::KeyViolation:
      return "Key violation.";
    case TDbeErrorKind::RecordLocked:
      return "Record locked by another user.";
    case TDbeErrorKind::TableBusy:
      return "Table is busy.";
    case TDbeErrorKind::NeedExclusive:
      return "Table cannot be opened for exclusive use.";
    case TDbeErrorKind::InvalidHandle:
      return "Invalid handle to the function.";
    case TDbeErrorKind::NotSupported:
      return "Capability not supported.";
    case TDbeErrorKind::TagNotFound:
      return "Index does not exist.";
    case TDbeErrorKind::WriteFailed:
      return "Write failure.";
  }
  return "";
}

namespace {
std::string Compose(TDbeErrorKind kind, const std::string& detail) {
  std::string text = DbeErrorText(kind);
  if (!detail.empty()) text.append(": ").append(detail);
  return text;
}
}  // namespace

EDbeError::EDbeError(TDbeErrorKind kind, const std::string& detail, std::source_location where)
    : std::runtime_error(Compose(kind, detail)),
      kind_(kind),
      file_(where.file_name()),
      line_(where.line()) {}

ERefusedName::ERefusedName(const std::string& refused, const std::string& named,
                           std::source_location where)
    : ERefusedName(TRefusal::NamesOutside, refused, named, where) {}

ERefusedName::ERefusedName(TRefusal why, const std::string& refused, const std::string& named,
                           std::source_location where)
    : EDbeError(TDbeErrorKind::DamagedTable,
                refused + (why == TRefusal::Link          ? " is a link or lies beyond one"
                           : why == TRefusal::RootChanged ? " was removed or replaced"
                           : why == TRefusal::NotItsTable ? " does not fit " + named
                           : why == TRefusal::NotAFile    ? " is not a regular file"
                           : why == TRefusal::NoAccess    ? " cannot be opened (permission denied)"
                                                          : " names " + named),
                where),
      why_(why),
      refused_(refused),
      named_(named) {}

std::string ERefusedName::Message() const {
  const std::string tail =
      " Ele pode ter sido colocado ali por outro usuário; remova-o ou chame o suporte.";
  switch (why_) {
    case TRefusal::Link:
      return "O arquivo " + refused_ +
             " da pasta de dados é um atalho (link simbólico), ou está numa pasta que é um, e "
             "foi recusado: nada foi lido nem gravado através dele." + tail;
    case TRefusal::NotItsTable:
      return "O arquivo " + refused_ + " da pasta de dados não corresponde à tabela " + named_ +
             " e foi recusado: nada do que ele pede foi feito." + tail;
    case TRefusal::RootChanged:
      return "A pasta " + refused_ +
             " foi removida ou trocada por outra enquanto o sistema estava aberto, e o trabalho "
             "foi interrompido: nada foi lido nem gravado no lugar dela. Verifique a pasta com o "
             "administrador e abra o sistema novamente.";
    case TRefusal::NotAFile:
      return "O arquivo " + refused_ +
             " da pasta de dados não é um arquivo comum (é um pipe, um dispositivo ou uma pasta) "
             "e foi recusado: nada foi lido nem gravado nele." +
             tail;
    case TRefusal::NoAccess:
      if (!named_.empty())
        return "A pasta " + refused_ +
               " da pasta de dados não pode ser aberta: esta estação não tem permissão de acesso "
               "a ela" +
               (named_ == refused_ ? std::string(". Nada foi lido nem gravado nela")
                                   : ", e o arquivo " + named_ + " não pôde ser lido nem gravado") +
               ". Peça ao responsável pela rede que dê ao grupo do escritório acesso a ela.";
      return "O arquivo " + refused_ +
             " da pasta de dados não pode ser aberto: esta estação não tem permissão de acesso a "
             "ele. Nada foi lido nem gravado nele. Peça ao responsável pela rede que dê ao grupo "
             "do escritório acesso a ele.";
    case TRefusal::NamesOutside:
      break;
  }
  return "O arquivo " + refused_ + " da pasta de dados cita o arquivo \"" + named_ +
         "\", fora de sua pasta, e foi recusado: nada do que ele pede foi feito." + tail;
}

bool RefusedAccess(int error) {
  // Before the roots are set the module refuses every name of the tree itself: no one's
  // permission is in question.
  if (error == EPERM && platform::os::TreeRootsRequired() && !platform::os::TreeRootsSet())
    return false;
  return error == EACCES || error == EPERM;
}

ERefusedName NoAccessTo(const std::string& path, std::source_location where) {
  // The folder that holds it (or the path itself, a folder), or the highest one above it
  // this user may not pass, is the one refused; else the file.
  const QString file = QDir::cleanPath(QFile::decodeName(path.c_str()));
  struct stat st {};
  const bool folderItself = platform::os::StatInTree(file, st) && S_ISDIR(st.st_mode);
  const QString folder = folderItself ? file : QFileInfo(file).path();
  const platform::os::TTreeFolder held(folder);
  if (held.Valid() ? held.Allows(QString(), R_OK | X_OK) : !RefusedAccess(held.Error()))
    return ERefusedName(TRefusal::NoAccess, path, {}, where);
  QString stop = folder;
  for (QString up = QFileInfo(folder).path(); up != stop && platform::os::InTree(up);
       up = QFileInfo(up).path()) {
    const platform::os::TTreeFolder above(up);
    if (above.Valid() && above.Allows(QString(), X_OK)) break;
    stop = up;
  }
  return ERefusedName(TRefusal::NoAccess, QFile::encodeName(stop).toStdString(), path, where);
}

void TreeFailure(const std::string& path, int error, const char* what,
                 std::source_location where) {
  // The refusal is composed with calls of its own (a look at the roots, at the folders): a
  // caller that catches it still finds the failure's errno.
  const auto raise = [error](const auto& e) {
    errno = error;
    throw e;
  };
  if (RefusedLink(error)) raise(ERefusedName(TRefusal::Link, path, {}, where));
  if (RefusedAccess(error)) raise(NoAccessTo(path, where));
  if (error == ESTALE) {
    // The module's word for a root changed under its name (it may be back by now).
    QString root = platform::os::ChangedTreeRoot(QString::fromStdString(path));
    if (root.isEmpty()) root = platform::os::TreeDataRoot();
    if (!root.isEmpty()) raise(ERefusedName(TRefusal::RootChanged, root.toStdString(), path, where));
  }
  raise(EDbeError(TDbeErrorKind::WriteFailed,
                  std::string(what) + " " + path + " (" + std::strerror(error ? error : EIO) + ")",
                  where));
  std::abort();  // raise always throws
}

}  // namespace dbe
