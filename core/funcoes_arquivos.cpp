// Folders, settings files and system facts of the function library.
//
// Settings files are sectioned text files:
//   [Section]
//   Key=Value
// Sections and keys match without regard to letter case, as the station's files were always
// read; blanks around keys and values are not part of them, nor are quotes around a value.
// A write keeps every other line of the file as it was and replaces the file in one step, so
// that a failed write leaves the old file whole.
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringList>
#include <cerrno>

#include "core/funcoes.h"
#include "platform/os/file_version.h"
#include "platform/os/machine.h"
#include "platform/os/savefile.h"
#include "platform/os/treepath.h"

namespace {

QString& PastaProgramaDefinida() {
  static QString pasta;
  return pasta;
}

struct TLinhasIni {
  QStringList linhas;
  bool crlf = false;
};

// The file's lines; UTF-8, or the Windows code page for a file written elsewhere. erro: the
// errno of a failed read (ENOENT when there is no file).
TLinhasIni ArquivosLeLinhas(const QString& caminho, bool* existe, int* erro = nullptr) {
  TLinhasIni r;
  QByteArray bytes;
  *existe = platform::os::ReadInTree(caminho, bytes);
  if (!*existe) {
    if (erro) *erro = errno;
    return r;
  }
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString texto = utf8(bytes);
  if (utf8.hasError()) {
    QStringDecoder cp1252("windows-1252");
    texto = cp1252.isValid() ? QString(cp1252(bytes)) : QString::fromLatin1(bytes);
  }
  r.crlf = texto.contains(QLatin1String("\r\n"));
  texto.remove(QLatin1Char('\r'));
  r.linhas = texto.split(QLatin1Char('\n'));
  if (!r.linhas.isEmpty() && r.linhas.last().isEmpty()) r.linhas.removeLast();
  return r;
}

// The name of a section header line, or a null string when the line is none.
QString NomeSecao(const QString& linha) {
  const QString t = linha.trimmed();
  if (t.size() < 2 || !t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']')))
    return QString();
  return t.mid(1, t.size() - 2).trimmed();
}

bool MesmoNome(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Key of a "key=value" line, or a null string (comments and other lines).
QString ChaveDaLinha(const QString& linha, QString* valor) {
  const QString t = linha.trimmed();
  if (t.isEmpty() || t.startsWith(QLatin1Char(';'))) return QString();
  const qsizetype igual = t.indexOf(QLatin1Char('='));
  if (igual <= 0) return QString();
  if (valor) {
    QString v = t.mid(igual + 1).trimmed();
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) &&
        v.back() == v.front())
      v = v.mid(1, v.size() - 2);
    *valor = v;
  }
  return t.left(igual).trimmed();
}

// Line breaks inside a value or name would split it into other keys.
QString UmaLinha(QString s) {
  s.replace(QLatin1Char('\r'), QLatin1Char(' '));
  s.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return s;
}

// Comma text of a string list: an item with blanks, commas or quotes is quoted, its quotes
// doubled.
QString TextoVirgulas(const QStringList& itens) {
  QStringList partes;
  for (const QString& item : itens) {
    bool cita = item.isEmpty();
    for (QChar c : item)
      if (c <= QLatin1Char(' ') || c == QLatin1Char(',') || c == QLatin1Char('"')) cita = true;
    if (cita) {
      QString q = item;
      q.replace(QLatin1Char('"'), QLatin1String("\"\""));
      partes << QLatin1Char('"') + q + QLatin1Char('"');
    } else {
      partes << item;
    }
  }
  return partes.join(QLatin1Char(','));
}

bool NomeDeAno(const QString& nome) {
  bool ok = false;
  const int ano = nome.toInt(&ok);
  return ok && ano >= 1951 && ano <= 2049;
}

}  // namespace

bool ApagaPasta(const QString& pasta) {
  if (pasta.isEmpty() || pasta.size() > 255) return false;
  // Only a real folder of the tree: a link at its name, or on the way to it, is no company's.
  struct stat st {};
  if (!platform::os::StatInTree(pasta, st) || !S_ISDIR(st.st_mode)) return false;
  // The trash is reached by path: in the tree only a folder right beneath a root (a company's)
  // is sent, where nothing below the root lies on the way and a rename never follows a link at
  // its last name (a folder swapped for one after the look sends the link itself).
  const QString caminho = QDir::cleanPath(QFileInfo(pasta).absoluteFilePath());
  if (platform::os::InTree(caminho)) {
    const QString acima = QFileInfo(caminho).path();
    if (acima != QDir::cleanPath(platform::os::TreeDataRoot()) &&
        acima != QDir::cleanPath(platform::os::TreeGeneralRoot()))
      return false;
    // The trash takes the path through the root's name: that name must still lead to the
    // folder held, and the path to the folder looked at beneath it, right before.
    struct stat peloNome {};
    if (!platform::os::ChangedTreeRoot(caminho).isEmpty() ||
        ::lstat(QFile::encodeName(caminho).constData(), &peloNome) != 0 ||
        peloNome.st_dev != st.st_dev || peloNome.st_ino != st.st_ino)
      return false;
  }
  // To the trash, so the user can still restore what was sent; never a final deletion.
  return QFile::moveToTrash(caminho);
}

QString ListaPastas(const QString& pasta, bool apenasAnos) {
  if (pasta.isEmpty()) return QString();
  QStringList escolhidos;
  for (const platform::os::TTreeEntry& e : platform::os::EntriesInTree(pasta)) {
    // A link is no folder of the tree, whatever it leads to: never a year to open.
    if (!e.IsFolder()) continue;
    if (!apenasAnos || NomeDeAno(e.name)) escolhidos << e.name;
    // A large data tree must not freeze the window.
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
  }
  escolhidos.sort();
  return TextoVirgulas(escolhidos);
}

bool MesmaPasta(const QString& a, const QString& b) {
  const platform::os::TTreeFolder pa(a), pb(b);
  struct stat sa {};
  struct stat sb {};
  return pa.Valid() && pb.Valid() && pa.Stat(QString(), sa) && pb.Stat(QString(), sb) &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool ArquivosDaTabela(const QString& pasta, const QString& tabela, QStringList& arquivos) {
  arquivos.clear();
  const platform::os::TTreeFolder dir(pasta);
  if (!dir.Valid()) {
    errno = dir.Error();
    return false;
  }
  for (const platform::os::TTreeEntry& e : dir.Entries()) {
    if (e.IsFolder()) continue;
    for (const char* ext : {".DBF", ".MDX", ".DBT"})
      if (e.name.compare(tabela + QLatin1String(ext), Qt::CaseInsensitive) == 0)
        arquivos << dir.PathOf(e.name);
  }
  arquivos.sort();
  return true;
}

QString PastaPrograma() {
  if (!PastaProgramaDefinida().isEmpty()) return PastaProgramaDefinida();
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
  return QDir::currentPath();
}

void DefinePastaPrograma(const QString& pasta) {
  PastaProgramaDefinida() = pasta;
}

QString CaminhoIni(const QString& arquivo) {
  if (QFileInfo(arquivo).isAbsolute()) return arquivo;
  return QDir(PastaPrograma()).filePath(arquivo);
}

QString LeIni(const QString& arquivo, const QString& secao, const QString& chave) {
  bool existe = false;
  const TLinhasIni ini = ArquivosLeLinhas(CaminhoIni(arquivo), &existe);
  bool naSecao = false;
  for (const QString& linha : ini.linhas) {
    const QString nome = NomeSecao(linha);
    if (!nome.isNull()) {
      naSecao = MesmoNome(nome, secao.trimmed());
      continue;
    }
    if (!naSecao) continue;
    QString valor;
    if (MesmoNome(ChaveDaLinha(linha, &valor), chave.trimmed())) return valor;
  }
  return QString();
}

bool GravaIni(const QString& arquivo, const QString& secao, const QString& chave,
              const QString& valor) {
  const QString nomeSecao = UmaLinha(secao).trimmed();
  // Trimmed after the '=' go, so that "Chave =" finds the line "Chave=..." it will read.
  const QString nomeChave = UmaLinha(chave).remove(QLatin1Char('=')).trimmed();
  if (nomeSecao.isEmpty() || nomeChave.isEmpty()) return false;
  // Such a line would read back as a comment or a section header, and the value be lost.
  if (nomeChave.startsWith(QLatin1Char(';')) || nomeChave.startsWith(QLatin1Char('[')))
    return false;
  const QString caminho = CaminhoIni(arquivo);
  bool existe = false;
  int erro = 0;
  TLinhasIni ini = ArquivosLeLinhas(caminho, &existe, &erro);
  if (!existe && erro != ENOENT) return false;  // there but unreadable, or refused

  QStringList& linhas = ini.linhas;
  qsizetype inicioSecao = -1;  // line after the section's header
  qsizetype fimSecao = -1;     // line after the section's last non-blank line
  qsizetype linhaChave = -1;
  for (qsizetype i = 0; i < linhas.size(); ++i) {
    const QString nome = NomeSecao(linhas[i]);
    if (!nome.isNull()) {
      if (inicioSecao >= 0) break;
      if (MesmoNome(nome, nomeSecao)) inicioSecao = fimSecao = i + 1;
      continue;
    }
    if (inicioSecao < 0) continue;
    if (!linhas[i].trimmed().isEmpty()) fimSecao = i + 1;
    const QString k = ChaveDaLinha(linhas[i], nullptr);
    if (linhaChave < 0 && MesmoNome(k, nomeChave)) linhaChave = i;
  }

  const QString valorLinha = UmaLinha(valor);
  if (linhaChave >= 0) {
    linhas[linhaChave] = ChaveDaLinha(linhas[linhaChave], nullptr) + QLatin1Char('=') + valorLinha;
  } else if (inicioSecao >= 0) {
    linhas.insert(fimSecao, nomeChave + QLatin1Char('=') + valorLinha);
  } else {
    if (!linhas.isEmpty() && !linhas.last().trimmed().isEmpty()) linhas << QString();
    linhas << QLatin1Char('[') + nomeSecao + QLatin1Char(']')
           << nomeChave + QLatin1Char('=') + valorLinha;
  }

  const QString fimLinha = ini.crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
  platform::os::TTreeSaveFile f(caminho);
  if (!f.open(QIODevice::WriteOnly)) return false;
  const QByteArray texto = (linhas.join(fimLinha) + fimLinha).toUtf8();
  if (f.write(texto) != texto.size()) return false;
  return platform::os::CommitWhole(f);
}

QString VersaoWindows() {
  return platform::os::OsName() + QStringLiteral(" (version ") + platform::os::OsVersion() +
         QLatin1Char(')');
}

QString VersaoExe() {
  return platform::os::ProgramVersion().ToString();
}
