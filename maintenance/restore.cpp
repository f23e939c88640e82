#include "maintenance/restore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QSysInfo>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <map>
#include <set>

#include "core/estruturas.h"
#include "core/excecoes.h"
#include "core/posse.h"
#include "core/recuperacao.h"
#include "core/zrtable.h"
#include "maintenance/backup.h"
#include "maintenance/catalogo.h"
#include "dbfengine/proxystream.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/dbetable.h"
#include "platform/dbe/mdxfile.h"
#include "platform/dbe/folderhold.h"
#include "platform/dbe/swapjournal.h"
#include "platform/dbe/syncfile.h"
#include "platform/os/savefile.h"
#include "platform/os/treepath.h"
#include "platform/ui/message_service.h"

namespace {

const QString kPrefixoPreparo = QStringLiteral("_RESTAURA_");

QString NomeDados() {
  const QString n = QDir(DiretorioDados).dirName();
  return n.isEmpty() ? QStringLiteral("CONTABIL") : n;
}

std::string Nativo(const QString& s) { return QFile::encodeName(s).toStdString(); }

// The user is told what failed in the words of the tree (a table and its folder, the disk);
// the paths of the staging folder and the system's own text go to the error log.
const QString kDiscoRecusou =
    QStringLiteral("o disco da pasta de dados está cheio ou recusou a gravação");

std::runtime_error FalhaRegistrada(const QString& mensagem, const QString& tecnico) {
  RegistraErroTecnico(tecnico);
  return std::runtime_error(mensagem.toStdString());
}

// A file of the tree as the user knows it: its path below the data tree's root.
QString NoArvore(const QString& relativo) { return QDir::toNativeSeparators(relativo); }

// The names of the regular files of a folder of the tree, read without following a link: a
// link planted among them is no table of the folder.
QStringList ArquivosDaPasta(const QString& pasta) {
  QStringList r;
  for (const auto& e : platform::os::EntriesInTree(pasta))
    if (e.IsFile()) r << e.name;
  return r;
}

// The names a restore may replace or put aside in a live folder: its files, and a link at a
// name (moved aside as the link it is, never followed).
QStringList NomesVivos(const QString& pasta) {
  QStringList r;
  for (const auto& e : platform::os::EntriesInTree(pasta))
    if (!e.IsFolder()) r << e.name;
  r.sort();
  return r;
}

// Months of monthly files ("CGLA03.DBF") among names.
std::set<int> MesesPresentes(const QStringList& nomes) {
  static const QRegularExpression re(QStringLiteral("^[A-Za-z]{4}(\\d\\d)\\.DBF$"),
                                     QRegularExpression::CaseInsensitiveOption);
  std::set<int> meses;
  for (const QString& n : nomes) {
    const auto m = re.match(n);
    if (m.hasMatch() && m.captured(1).toInt() >= 1 && m.captured(1).toInt() <= 12)
      meses.insert(m.captured(1).toInt());
  }
  return meses;
}

// The months-limited warning of a company archive: the range its comment records, or live
// monthly files of months the archive lacks.
QString AvisoMeses(const TAnaliseCopia& a, const std::vector<const TEntradaCopia*>& restaurar) {
  if (a.tipo != TTipoArquivoCopia::Empresa || a.ano.isEmpty()) return {};
  QStringList nomes;
  for (const auto* e : restaurar)
    if (e->nivelAno) nomes << e->arquivo;
  const std::set<int> naCopia = MesesPresentes(nomes);
  int ini = 1, fim = 12;
  bool limitada = MesesDoComentario(a.comentario, ini, fim) && (ini > 1 || fim < 12);
  if (!limitada && !naCopia.empty()) {
    for (int mes : MesesPresentes(ArquivosDaPasta(DiretorioDados + a.empresa + u'/' + a.ano)))
      limitada = limitada || !naCopia.count(mes);
  }
  if (!limitada) return {};
  return QStringLiteral(
             "Esta cópia da empresa contém apenas parte dos meses de %1. Os saldos e o plano de "
             "contas restaurados agora diferem dos lançamentos dos demais meses: reprocesse o "
             "ano de %1 antes de emitir relatórios.")
      .arg(a.ano);
}

// Whether another station has the table open: it cannot be had exclusively. A damaged
// table (the reason for many restores) is not in use.
bool TabelaEmUso(const QString& pasta, const QString& arquivo) {
  TZrTable t;
  t.SetDatabaseName(pasta);
  t.SetTableName(arquivo);
  t.SetExclusive(true);
  try {
    t.Open();
    t.Close();
  } catch (const dbe::EDbeError& e) {
    return e.kind() == dbe::TDbeErrorKind::TableBusy || e.kind() == dbe::TDbeErrorKind::NeedExclusive;
  } catch (const std::exception&) {
  }
  return false;
}

// The folder where a run journals its swap is written in its staging folder before the swap
// starts, so that the next restore finds the journal of a run that died.
const QString kArquivoDiario = QStringLiteral("DIARIO");

// A whole-year archive this program made: its comment names the year and months 01 to 12.
// Archives made elsewhere, or of some months, say nothing of the tables they lack.
bool CopiaDoAnoInteiro(const TAnaliseCopia& a) {
  int ini = 0, fim = 0;
  return a.tipo == TTipoArquivoCopia::Empresa && !a.ano.isEmpty() &&
         a.comentario.contains(QStringLiteral("ano ") + a.ano) &&
         MesesDoComentario(a.comentario, ini, fim) && ini == 1 && fim == 12;
}

// The deepest folder above every target (relative to the data tree's root).
QString PastaComum(const std::vector<const TEntradaCopia*>& restaurar) {
  QStringList comum;
  bool primeira = true;
  for (const TEntradaCopia* e : restaurar) {
    const QString pasta = QFileInfo(e->destino).path();
    const QStringList partes =
        pasta == QLatin1String(".") ? QStringList() : pasta.split(u'/', Qt::SkipEmptyParts);
    if (primeira) {
      comum = partes;
      primeira = false;
      continue;
    }
    int n = 0;
    while (n < comum.size() && n < partes.size() && comum[n] == partes[n]) ++n;
    comum = comum.mid(0, n);
  }
  return comum.join(u'/');
}

// Whether anything but folders lies beneath pasta (a link counts: it is left there too).
bool TemArquivos(const QString& pasta) {
  bool algum = false;
  platform::os::WalkInTree(
      pasta, [&](const QString&, const struct stat& st) { algum = algum || !S_ISDIR(st.st_mode); });
  return algum;
}

// A link another member planted at a name of the tree the restore works in (its staging
// folder, the kept files' folder): what it leads to is never emptied nor written.
bool LinkAt(const QString& caminho) {
  struct stat st {};
  return platform::os::StatInTree(caminho, st) ? S_ISLNK(st.st_mode) : dbe::RefusedLink(errno);
}

std::string RecusaLink(const QString& caminho) {
  QString nome = caminho;
  if (nome.endsWith(u'/')) nome.chop(1);
  return dbe::ERefusedName(dbe::TRefusal::Link, QFile::encodeName(nome).toStdString()).Message();
}

// Names moved in or out of a folder on the disk before the next step counts on them.
void SincronizaPasta(const QString& pasta) {
  try {
    dbe::SyncFolder(pasta);
  } catch (const std::exception& e) {
    RegistraErroTecnico(pasta + QStringLiteral(": ") + QString::fromUtf8(e.what()));
  }
}

// Every folder beneath pasta, and pasta: the names a swap put aside there are on the disk
// before the folder moves, or a power cut keeps the swap and loses the tables it replaced.
void SincronizaArvore(const QString& pasta) {
  platform::os::WalkInTree(pasta, [&](const QString& abaixo, const struct stat& st) {
    if (S_ISDIR(st.st_mode)) SincronizaPasta(pasta + u'/' + abaixo);
  });
  SincronizaPasta(pasta);
}

// Moves the files a swap replaced or removed (antigos, laid out as the tree) into a folder of
// their own under the kept folder, named by the moment: the path, or empty when there was
// nothing to keep or the move failed (the files then stay in antigos).
QString GuardaAntigos(const QString& antigos) {
  if (!TemArquivos(antigos)) return {};
  SincronizaArvore(antigos);
  const QString base = PastaArquivosGuardados();
  if (LinkAt(base)) {
    // The files stay in the staging folder, inside the tree, and the user is told why.
    platform::ui::ShowMessage(QString::fromStdString(RecusaLink(base)));
    return {};
  }
  if (!dbe::MakeSharedPath(base)) return {};
  const QString momento = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  for (int n = 1; n < 100; ++n) {
    const QString destino =
        base + momento + (n > 1 ? QStringLiteral("-%1").arg(n) : QString());
    if (platform::os::ExistsInTree(destino)) continue;
    if (platform::os::RenameInTree(antigos, destino)) {
      SincronizaPasta(base);
      return destino;
    }
    if (errno == EEXIST) continue;
    RegistraErroTecnico(antigos + QStringLiteral(" -> ") + destino + QStringLiteral(": ") +
                        QString::fromLocal8Bit(std::strerror(errno)));
    return {};
  }
  return {};
}

// The folder a run's swap is rooted in, as its staging folder names it: a path below the data
// tree's root, each of its names a plain name of a real folder (never a link), or empty when
// the record is missing; raises when it names anything else (planted by another member).
QString PastaDoDiario(const QString& pasta) {
  const QString caminho = QDir(pasta).filePath(kArquivoDiario);
  QFile diario;
  if (!platform::os::OpenOnDescriptor(
          diario, platform::os::OpenInTree(caminho, O_RDONLY | O_NONBLOCK), QIODevice::ReadOnly))
    return {};
  const QString onde = QString::fromUtf8(diario.read(4096)).section(u'\n', 0, 0).trimmed();
  QString comum = QDir::cleanPath(DiretorioGeral);
  for (const QString& nome : onde.split(u'/', Qt::SkipEmptyParts)) {
    comum += u'/' + nome;
    struct stat st {};
    if (!platform::os::PlainFileName(nome) || !platform::os::StatInTree(comum, st) ||
        !S_ISDIR(st.st_mode))
      throw std::runtime_error(
          dbe::ERefusedName(QFile::encodeName(caminho).toStdString(), onde.toStdString())
              .Message());
  }
  return comum;
}

// The run's words, on the staging folder's record after the folder it names: empty when the
// record has none.
QString PalavrasDoDiario(const QString& pasta) {
  QFile diario;
  if (!platform::os::OpenOnDescriptor(
          diario,
          platform::os::OpenInTree(QDir(pasta).filePath(kArquivoDiario), O_RDONLY | O_NONBLOCK),
          QIODevice::ReadOnly))
    return {};
  return QString::fromUtf8(diario.read(4096)).section(u'\n', 1, 1).trimmed();
}

// An abandoned staging folder: its swap, if one began, is finished or undone in every folder
// it touched (the journals tell); what a finished swap moved out is kept. Only then is the
// folder removed.
void RecuperaPreparo(const QString& pasta) {
  const QString comum = PastaDoDiario(pasta);
  // The swap's root and every real folder beneath it (a part whose root was never written is
  // found only in its own folder).
  QStringList pastas;
  if (!comum.isEmpty()) {
    pastas << comum;
    const QString propria = QDir::cleanPath(pasta);
    platform::os::WalkInTree(comum, [&](const QString& abaixo, const struct stat& st) {
      if (const QString p = comum + u'/' + abaixo; S_ISDIR(st.st_mode) && !p.startsWith(propria))
        pastas << p;
    });
  }
  bool pendente = false;
  bool recuperada = false;  // a swap's recovery, which tells the user itself
  for (const QString& p : pastas) {
    if (!dbe::HasSwapJournal(p)) continue;
    recuperada = true;
    try {
      dbe::RecoverSwap(p);
    } catch (const dbe::EFolderHeld& e) {
      throw std::runtime_error(
          ("Uma restauração anterior foi interrompida e não pôde ser concluída agora. " +
           MensagemEmUso(e))
              .toStdString());
    } catch (const dbe::ERefusedName& e) {
      throw std::runtime_error(e.Message());
    } catch (const std::exception& e) {
      throw FalhaRegistrada(
          QStringLiteral("Uma restauração anterior foi interrompida e não pôde ser concluída "
                         "agora: %1.")
              .arg(kDiscoRecusou),
          QString::fromUtf8(e.what()));
    }
    pendente = pendente || dbe::HasSwapJournal(p);
  }
  // Files reach this folder only once the swap is whole: they are kept, never put back. What
  // the recovered swap put aside stays beside the tables it replaced (a journal names no other
  // folder): it joins them, laid out as the tree.
  const QString antigos = QDir(pasta).filePath(QStringLiteral("antigos"));
  const QString sufixo = QStringLiteral(".troca-ant");
  for (const QString& p : pendente ? QStringList() : pastas) {
    const QString destino = QDir::cleanPath(antigos + u'/' + QDir(DiretorioGeral).relativeFilePath(p));
    bool movidos = false;
    for (const QString& nome : platform::os::NamesInTree(p)) {
      if (!nome.endsWith(sufixo)) continue;
      if (!dbe::MakeSharedPath(destino) ||
          !platform::os::RenameInTree(p + u'/' + nome, destino + u'/' + nome.chopped(sufixo.size())))
        RegistraErroTecnico(p + u'/' + nome + QStringLiteral(" -> ") + destino);
      else
        movidos = true;
    }
    if (movidos) {
      SincronizaPasta(destino);
      SincronizaPasta(p);
    }
  }
  const QString guardados = GuardaAntigos(antigos);
  if (guardados.isEmpty() && TemArquivos(antigos))
    throw FalhaRegistrada(QStringLiteral("Uma restauração anterior deixou arquivos substituídos "
                                         "que não puderam ser guardados: %1.")
                              .arg(kDiscoRecusou),
                          antigos);
  // Files the swap replaced, its journals gone: the run ended its swap, and is finished here.
  if (!recuperada && !guardados.isEmpty()) {
    QString texto = TextoExecucaoInterrompida(PalavrasDoDiario(pasta));
    if (texto.isEmpty())
      texto = QStringLiteral("Uma restauração de outra estação foi interrompida antes de terminar.");
    texto += QStringLiteral("\rA substituição dos arquivos foi concluída por esta estação. Os "
                            "arquivos substituídos foram guardados em %1.")
                 .arg(QDir::toNativeSeparators(guardados));
    AvisaRecuperacao(texto, false);
  }
  // On its descriptors: a link inside goes as a link, what it leads to stays whole.
  platform::os::RemoveInTree(pasta);
}

// The machine in a staging folder's name: stations share the tree, and a process number means
// nothing on another machine.
QString NomeMaquina() {
  QString h;
  for (QChar c : QSysInfo::machineHostName())
    if (c.isLetterOrNumber() && c.unicode() < 128)
      h += c;
    else if (c == u'-')
      h += c;
  return h.isEmpty() ? QStringLiteral("estacao") : h;
}

// Entries larger than this are refused when they declare more than kRazaoMaxima times the
// bytes they take compressed: no table compresses that well, a forged size does.
constexpr uint64_t kTamanhoSemRazao = uint64_t(1) << 20;
constexpr uint64_t kRazaoMaxima = 250;

QString Megas(uint64_t bytes) {
  return QString::number(double(bytes) / 1048576.0, 'f', 1).replace(u'.', u',') +
         QStringLiteral(" MB");
}

// Free room for the staged files before a byte is extracted: their declared sizes, plus a
// margin for the folders and the logs of the stations at work meanwhile.
void VerificaEspaco(const std::vector<const TEntradaCopia*>& restaurar) {
  uint64_t declarado = 0;
  for (const TEntradaCopia* e : restaurar) declarado += e->tamanho;
  const uint64_t margem = (uint64_t(4) << 20) + declarado / 20;
  const QStorageInfo disco(DiretorioGeral);
  const qint64 livre = disco.isValid() ? disco.bytesAvailable() : -1;
  if (livre >= 0 && declarado + margem > uint64_t(livre))
    throw std::runtime_error(
        QStringLiteral("Não há espaço livre suficiente no disco da pasta de dados para "
                       "restaurar esta cópia: os arquivos dela somam %1 e há %2 livres.")
            .arg(Megas(declarado), Megas(uint64_t(livre)))
            .toStdString());
}

void VerificaRazao(const std::vector<const TEntradaCopia*>& restaurar) {
  for (const TEntradaCopia* e : restaurar)
    if (e->tamanho > kTamanhoSemRazao &&
        (e->comprimido == 0 || e->tamanho / e->comprimido > kRazaoMaxima))
      throw std::runtime_error(
          QStringLiteral("O arquivo %1 da cópia declara %2 em %3 comprimidos, mais do que uma "
                         "tabela ocupa: a cópia foi recusada.")
              .arg(e->nome, Megas(e->tamanho), Megas(e->comprimido))
              .toStdString());
}

// The spelling the tree gives a file: the table's name in capitals, its extension too, but
// the kept copies' ".bk1" as the program writes them.
QString NomeNaArvore(const QString& arquivo) {
  const int ponto = arquivo.lastIndexOf(u'.');
  if (ponto < 0) return arquivo.toUpper();
  const QString ext = arquivo.mid(ponto + 1);
  return arquivo.left(ponto).toUpper() + u'.' +
         (ext.compare(QLatin1String("bk1"), Qt::CaseInsensitive) == 0 ? QStringLiteral("bk1")
                                                                      : ext.toUpper());
}

bool AnoDaPasta(const QString& s) {
  bool ok = false;
  const int a = s.toInt(&ok);
  return s.size() == 4 && ok && a >= 1951 && a <= 2049;
}

// Where the catalogue places a table: 0 the root, 1 the data folder, 2 a company's folder, 3
// one of its years; -1 when the catalogue does not know it.
int NivelDaTabela(const QString& arquivo) {
  static const QRegularExpression mensal(QStringLiteral("^([A-Z]{4})\\d\\d$"));
  const QString codigo = QFileInfo(arquivo).completeBaseName().toUpper();
  if (CodigosNivel(0, Estruturas, 1).contains(codigo)) return 0;
  if (CodigosNivel(0, Estruturas, 2).contains(codigo)) return 1;
  if (CodigosNivel(1, Estruturas).contains(codigo)) return 2;
  const auto m = mensal.match(codigo);
  if (CodigosNivel(2, Estruturas).contains(codigo) ||
      (m.hasMatch() && CodigosNivel(3, Estruturas).contains(m.captured(1))))
    return 3;
  return -1;
}

// A stored path that stays below the folder it is extracted into (the rest is refused by
// ClassificaEntrada with its own reason).
bool NomeSeguro(const QString& nome) {
  if (nome.isEmpty() || nome.startsWith(u'/') || nome.contains(u'\\') || nome.contains(u':'))
    return false;
  for (QChar c : nome)
    if (c.unicode() < 32) return false;
  for (const QString& p : nome.split(u'/'))
    if (p.isEmpty() || p == QLatin1String(".") || p == QLatin1String("..")) return false;
  return true;
}

// The name an entry of an archive made without the tree's folders (Info-ZIP run inside the
// data folder: "0001/2025/CGPC.DBF", "CGHP.DBF") would have in the program's own archives,
// decided by its folders and the table's place in the catalogue; empty with motivo when the
// archive does not tell where the table belongs.
QString NomeDeCopiaDoPrograma(const QString& nome, QString& motivo) {
  const QStringList partes = nome.split(u'/', Qt::SkipEmptyParts);
  if (partes.isEmpty()) return nome;
  const QStringList pastas = partes.mid(0, partes.size() - 1);
  const QString arquivo = partes.last();
  const int n = int(pastas.size());
  const QString raiz = QStringLiteral("ORBALISTRA/"),
                dados = QStringLiteral("ORBALISTRA/CONTABIL/");
  if (n >= 2 && AnoDaPasta(pastas[n - 1]) && CodigoEmpresaCopia(pastas[n - 2]))
    return dados + pastas[n - 2] + u'/' + pastas[n - 1] + u'/' + arquivo;
  const int nivel = NivelDaTabela(arquivo);
  // A year's table in a folder of four digits is in a year folder, not a company's.
  if (n >= 1 && CodigoEmpresaCopia(pastas[n - 1]) && nivel != 3)
    return dados + pastas[n - 1] + u'/' + arquivo;
  switch (nivel) {
    case 1:
      return dados + arquivo;
    case 2:
    case 3:
      motivo = QStringLiteral(
                   "a cópia não traz a pasta da empresa e do ano da tabela %1 (por exemplo "
                   "0001/2025/%2): não se sabe a que empresa ela pertence")
                   .arg(nome, NomeNaArvore(arquivo));
      return {};
    case 0:
      return n == 0 ? raiz + arquivo : nome;
    default:
      // Without a catalogue to tell, a loose table belongs to the root, as it always did.
      if (Estruturas.empty()) return n == 0 ? raiz + arquivo : nome;
      motivo = QStringLiteral("a cópia traz %1, que não é uma tabela do sistema").arg(nome);
      return {};
  }
}

}  // namespace

// A staged file opened for reading, never through a link.
static bool AbreLeitura(QFile& f, const QString& arquivo) {
  return platform::os::OpenOnDescriptor(
      f, platform::os::OpenInTree(arquivo, O_RDONLY | O_NONBLOCK), QIODevice::ReadOnly);
}

QString MotivoTabelaInvalida(const QString& arquivo, bool comIndice) {
  QFile f;
  if (!AbreLeitura(f, arquivo)) return QStringLiteral("não pôde ser lido");
  const QByteArray h = f.read(32);
  const qint64 tamanho = f.size();
  f.close();
  if (h.size() < 32) return QStringLiteral("é curto demais para uma tabela");
  auto le = [&](int at, int n) {
    quint64 v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | quint8(h[at + i]);
    return v;
  };
  const quint64 registros = le(4, 4), cabecalho = le(8, 2), largura = le(10, 2);
  if (cabecalho < 33 || largura < 1 || quint64(tamanho) < cabecalho)
    return QStringLiteral("não tem o cabeçalho de uma tabela");
  if (registros > (quint64(tamanho) - cabecalho) / largura)
    return QStringLiteral("diz ter %1 registros, mas o arquivo termina antes").arg(registros);
  try {
    dbe::TTable t;
    t.SetDatabaseName(QFileInfo(arquivo).absolutePath());
    t.SetTableName(QFileInfo(arquivo).fileName());
    t.SetReadOnly(true);
    if (comIndice) {
      t.Open();
      t.Close();
    } else {
      t.UpdateDefs();
    }
  } catch (const dbfengine::EXdDbfDamaged& e) {
    return QStringLiteral("está danificado (%1)").arg(CausaTabelaDanificada(e.Damage()));
  } catch (const std::exception&) {
    return comIndice ? QStringLiteral("não abre como tabela com o seu índice")
                     : QStringLiteral("não abre como tabela");
  }
  return {};
}

QString MotivoIndiceInvalido(const QString& arquivo) {
  dbfengine::TProxyStream s;
  s.SetFileName(arquivo);
  // The staged copy is this run's own: opened for writing only so that its locks can be taken.
  s.AccessMode().SetAccessMode(dbfengine::TAccessMode::kOpenReadWrite | dbfengine::TAccessMode::kShareDenyNone);
  s.Open();
  if (!s.IsOpen()) return QStringLiteral("não pôde ser lido");
  try {
    dbe::TMdxFile f(s);
    f.Open();
    if (!f.Lock()) return QStringLiteral("não pôde ser lido");
    bool integro = true;
    for (int i = 0; i < f.TagCount() && integro; ++i) integro = f.Tag(i).Verify(nullptr, nullptr);
    f.Unlock();
    if (!integro) return QStringLiteral("é um índice danificado");
  } catch (const std::exception& e) {
    RegistraErroTecnico(arquivo + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    return QStringLiteral("não é um índice");
  }
  return {};
}

// The memo file's header (dBASE IV and 7; dBASE III leaves the block size 0 for 512):
//   offset 0, 4 bytes LE   next free block
//   offset 20, 2 bytes LE  block size
// The header is the first 512 bytes; the next free block lies within the file or at its end.
QString MotivoMemoInvalido(const QString& arquivo) {
  QFile f;
  if (!AbreLeitura(f, arquivo)) return QStringLiteral("não pôde ser lido");
  const QByteArray h = f.read(22);
  const quint64 tamanho = quint64(f.size());
  if (h.size() < 22 || tamanho < 512) return QStringLiteral("é curto demais para um arquivo de memorandos");
  const quint64 proximo = quint64(quint8(h[0])) | quint64(quint8(h[1])) << 8 |
                          quint64(quint8(h[2])) << 16 | quint64(quint8(h[3])) << 24;
  quint64 bloco = quint64(quint8(h[20])) | quint64(quint8(h[21])) << 8;
  if (bloco == 0) bloco = 512;
  if (proximo == 0 || bloco < 32 || proximo * bloco > tamanho + bloco)
    return QStringLiteral("não tem o cabeçalho de um arquivo de memorandos");
  return {};
}

QString PastaArquivosGuardados() {
  return DiretorioGeral + QStringLiteral("ANTERIORES_RESTAURACAO/");
}

TAnaliseCopia AnalisaCopia(const QString& arquivo) {
  TAnaliseCopia a;
  std::vector<manut::TInfoEntrada> nomes;
  std::string comentario;
  try {
    nomes = manut::DiretorioZip(Nativo(arquivo), &comentario);
  } catch (const manut::EArquivoDanificado& e) {
    // The engine's English goes to the log, not into the user's box.
    if (!e.Detalhe().empty()) RegistraErroTecnico(QString::fromUtf8(e.Detalhe()));
    a.erro = QString::fromUtf8(e.what());
    return a;
  } catch (const std::exception& e) {
    RegistraErroTecnico(arquivo + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    a.erro = QStringLiteral("o arquivo %1 não pôde ser lido como cópia de segurança")
                 .arg(QDir::toNativeSeparators(arquivo));
    return a;
  }
  a.comentario = QString::fromStdString(comentario);
  // An archive with the tree's folders (the program's own, or Info-ZIP's run above the data
  // folder) is read by them; one without them by its folders and its tables' names.
  bool ancorada = false;
  for (const auto& n : nomes) {
    const QStringList partes = QString::fromStdString(n.nome).split(u'/');
    for (int i = 0; i + 1 < partes.size(); ++i)
      ancorada = ancorada ||
                 partes[i].compare(QLatin1String("CONTABIL"), Qt::CaseInsensitive) == 0 ||
                 partes[i].compare(NomeDados(), Qt::CaseInsensitive) == 0 ||
                 partes[i].compare(QLatin1String("ORBALISTRA"), Qt::CaseInsensitive) == 0;
  }
  std::set<QString> destinos;
  for (size_t i = 0; i < nomes.size(); ++i) {
    TEntradaCopia e;
    e.indice = int(i);
    e.nome = QString::fromStdString(nomes[i].nome);
    e.dataHora = nomes[i].dataHora;
    e.tamanho = nomes[i].tamanho;
    e.comprimido = nomes[i].comprimido;
    // A folder's own entry (Info-ZIP's "zip -r") holds nothing to restore, and neither do
    // the hidden files the program keeps beside the tables (holds, journals, logs).
    if (e.nome.endsWith(u'/') && e.tamanho == 0 && !e.nome.contains(QLatin1String("..")) &&
        !e.nome.startsWith(u'/'))
      continue;
    if (NomeSeguro(e.nome) && e.nome.section(u'/', -1).startsWith(QLatin1String(".orbalistra")))
      continue;
    TTipoArquivoCopia tipo;
    QString empresa, ano, motivo;
    QString classificado = e.nome;
    if (!ancorada && NomeSeguro(e.nome)) {
      classificado = NomeDeCopiaDoPrograma(e.nome, motivo);
      if (classificado.isEmpty()) {
        a.erro = motivo;
        break;
      }
    }
    if (!ClassificaEntrada(classificado, NomeDados(), tipo, empresa, ano, e, motivo)) {
      a.erro = motivo;
      break;
    }
    e.arquivo = NomeNaArvore(e.arquivo);
    if (tipo != TTipoArquivoCopia::Empresa) {
      const QString pasta = QFileInfo(e.destino).path();
      e.destino = pasta == QLatin1String(".") ? e.arquivo : pasta + u'/' + e.arquivo;
    }
    const bool outroTipo = a.tipo != TTipoArquivoCopia::Nenhum && a.tipo != tipo;
    const bool outraEmpresa = tipo == TTipoArquivoCopia::Empresa && !a.empresa.isEmpty() &&
                              (a.empresa != empresa || (!ano.isEmpty() && !a.ano.isEmpty() && a.ano != ano));
    if (outroTipo || outraEmpresa) {
      a.erro = QStringLiteral("a cópia mistura pastas de tipos ou empresas diferentes: ") + e.nome;
      break;
    }
    a.tipo = tipo;
    if (tipo == TTipoArquivoCopia::Empresa) {
      a.empresa = empresa;
      if (!ano.isEmpty()) a.ano = ano;
    }
    a.entradas.push_back(e);
  }
  if (a.erro.isEmpty() && a.entradas.empty()) a.erro = QStringLiteral("a cópia está vazia");
  if (a.erro.isEmpty() && a.tipo == TTipoArquivoCopia::Empresa) ApontaEmpresa(a, a.empresa);
  for (const auto& e : a.entradas)
    if (a.erro.isEmpty() && !destinos.insert(e.destino.toUpper()).second)
      a.erro = QStringLiteral("arquivo repetido na cópia: ") + e.nome;
  if (!a.erro.isEmpty()) {
    a.entradas.clear();
    a.tipo = TTipoArquivoCopia::Nenhum;
  }
  return a;
}

void ApontaEmpresa(TAnaliseCopia& analise, const QString& empresa) {
  if (analise.tipo != TTipoArquivoCopia::Empresa || !CodigoEmpresaCopia(empresa)) return;
  for (auto& e : analise.entradas) ApontaEntrada(e, NomeDados(), empresa, analise.ano);
  analise.empresa = empresa;
}

QStringList PastasPreparoAbandonadas() {
  QStringList r;
  const QString aqui = NomeMaquina() + u'_';
  // A link planted at such a name leads elsewhere: never held, recovered or removed.
  QStringList nomes = platform::os::NamesInTree(DiretorioGeral);
  nomes.sort();
  for (const QString& p : nomes) {
    struct stat st {};
    if (!p.startsWith(kPrefixoPreparo) || !platform::os::StatInTree(DiretorioGeral + p, st) ||
        !S_ISDIR(st.st_mode))
      continue;
    const QString dono = p.mid(kPrefixoPreparo.size());
    // A live process of this machine is at work there; the hold tells for the others (a
    // run on another machine keeps its staging folder held while it lives).
    if (dono.startsWith(aqui)) {
      const pid_t pid = pid_t(dono.mid(aqui.size()).toLongLong());
      if (pid > 0 && (::kill(pid, 0) == 0 || errno != ESRCH)) continue;
    }
    try {
      dbe::TFolderHold h({DiretorioGeral + p});
    } catch (const dbe::EFolderHeld&) {
      continue;
    }
    r << DiretorioGeral + p;
  }
  return r;
}

void RecuperaPreparosAbandonados() {
  // Only under its hold: a staging folder another station still works in is not abandoned.
  for (const QString& velha : PastasPreparoAbandonadas()) {
    dbe::TFolderHold h;
    try {
      h.Take({velha});
    } catch (const dbe::EFolderHeld&) {
      continue;
    }
    RecuperaPreparo(velha);
  }
}

TResultadoRestauracao RestauraCopia(const QString& arquivo, const TAnaliseCopia& analise,
                                    const std::vector<bool>& marcadas,
                                    const TPerguntaSubstitui& substitui,
                                    const manut::TProgressoZip& progresso, int threads,
                                    const TPerguntaRetira& retira) {
  if (!analise.erro.isEmpty() || analise.tipo == TTipoArquivoCopia::Nenhum)
    throw std::runtime_error(analise.erro.isEmpty() ? "Nenhuma cópia escolhida."
                                                    : analise.erro.toStdString());
  RecuperaPreparosAbandonados();

  // Each live folder is listed once, before anything moves; names match in any case (a
  // tree copied from a case-blind disk).
  std::map<QString, QStringList> listagens;
  auto vivos = [&](const QString& pastaRel) -> const QStringList& {
    auto it = listagens.find(pastaRel);
    if (it == listagens.end())
      it = listagens.emplace(pastaRel, NomesVivos(DiretorioGeral + pastaRel)).first;
    return it->second;
  };
  auto existe = [&](const TEntradaCopia& e) {
    return vivos(QFileInfo(e.destino).path()).contains(e.arquivo, Qt::CaseInsensitive);
  };

  TResultadoRestauracao r;
  std::map<int, const TEntradaCopia*> porIndice;  // archive index -> entry to restore
  std::vector<const TEntradaCopia*> restaurar;
  for (size_t i = 0; i < analise.entradas.size(); ++i) {
    if (!marcadas.empty() && (i >= marcadas.size() || !marcadas[i])) continue;
    const TEntradaCopia& e = analise.entradas[i];
    if (existe(e) && substitui &&
        !substitui(DiretorioGeral + e.destino)) {
      ++r.mantidos;
      continue;
    }
    porIndice[e.indice] = &e;
    restaurar.push_back(&e);
  }
  if (restaurar.empty()) return r;
  QStringList emUso;
  for (const TEntradaCopia* e : restaurar) {
    const QString pastaRel = QFileInfo(e->destino).path();
    if (!e->arquivo.endsWith(QLatin1String(".DBF"), Qt::CaseInsensitive)) continue;
    for (const QString& vivo : vivos(pastaRel))
      if (vivo.compare(e->arquivo, Qt::CaseInsensitive) == 0 &&
          TabelaEmUso(DiretorioGeral + pastaRel, vivo))
        emUso << e->destino;
  }
  if (!emUso.isEmpty()) {
    // The user's own windows may be what holds them: the hold tells this station from others.
    QStringList pastas;
    for (const QString& e : emUso)
      if (const QString p = DiretorioGeral + QFileInfo(e).path(); !pastas.contains(p)) pastas << p;
    try {
      dbe::TFolderHold prova(pastas, 0, dbe::TOwnTables::Refuse);
    } catch (const dbe::EFolderHeld& e) {
      if (e.Here()) throw std::runtime_error(MensagemEmUso(e).toStdString());
    }
    throw std::runtime_error(("arquivos em uso em outra estação: " + emUso.join(QStringLiteral(", ")) +
                              ". Feche o sistema nas outras estações e tente novamente")
                                 .toStdString());
  }

  VerificaRazao(restaurar);
  VerificaEspaco(restaurar);

  // The year comes back as the archive has it only for a whole year this program saved, and
  // only when the user says so: its tables the archive lacks (a month posted after the
  // backup) go aside in the same swap, or the journal and the balances restored would
  // disagree. Not when the user kept live files or left entries out.
  QStringList retirar;  // live files, relative to the root
  if (CopiaDoAnoInteiro(analise) && restaurar.size() == analise.entradas.size()) {
    static const QRegularExpression tabela(QStringLiteral("^([A-Za-z0-9_]{1,12})\\.(DBF|MDX|DBT)$"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString anoRel;
    std::set<QString> naCopia;  // upper-case table names of the year level
    for (const TEntradaCopia* e : restaurar)
      if (e->nivelAno) {
        anoRel = QFileInfo(e->destino).path();
        naCopia.insert(QFileInfo(e->arquivo).completeBaseName().toUpper());
      }
    QStringList tabelas;
    for (const QString& vivo : anoRel.isEmpty() ? QStringList() : vivos(anoRel)) {
      const auto m = tabela.match(vivo);
      if (!m.hasMatch() || naCopia.count(m.captured(1).toUpper())) continue;
      retirar << anoRel + u'/' + vivo;
      if (m.captured(2).compare(QLatin1String("DBF"), Qt::CaseInsensitive) == 0)
        tabelas << NoArvore(anoRel + u'/' + vivo);
    }
    if (tabelas.isEmpty() || !retira || !retira(tabelas)) retirar.clear();
  }

  const QString preparo = DiretorioGeral + kPrefixoPreparo + NomeMaquina() + u'_' +
                          QString::number(qint64(::getpid())) + u'/';
  // A name any member can predict: a link there is refused, never emptied nor followed.
  if (LinkAt(preparo)) throw std::runtime_error(RecusaLink(preparo));
  platform::os::RemoveInTree(preparo);
  // Held while the run lives: a station of any machine takes it for abandoned only when it
  // gets the hold.
  dbe::TFolderHold possePreparo;
  if (!dbe::MakeSharedPath(preparo))
    throw std::runtime_error("Não foi possível criar a pasta de preparo na pasta de dados.");
  try {
    possePreparo.Take({preparo});
  } catch (const dbe::EFolderHeld&) {
  }
  struct stat posseSt {};
  if (!possePreparo.Holds(preparo) ||
      !platform::os::StatInTree(preparo + QLatin1String(dbe::kHoldFileName), posseSt) ||
      !S_ISREG(posseSt.st_mode) || !dbe::MakeSharedPath(preparo + QStringLiteral("novos")) ||
      !dbe::MakeSharedPath(preparo + QStringLiteral("antigos")))
    throw std::runtime_error("Não foi possível criar a pasta de preparo na pasta de dados.");
  const QString comumRel = PastaComum(restaurar);
  const QString comum = QDir::cleanPath(DiretorioGeral + comumRel);
  struct TLimpa {
    QString pasta, comum;
    // A swap whose undo failed needs the staged files: the next open or restore finishes it.
    ~TLimpa() {
      // On descriptors, never entering a link another member swapped in meanwhile.
      if (!pasta.isEmpty() && !dbe::HasSwapJournal(comum)) platform::os::RemoveInTree(pasta);
    }
  } limpa{preparo, comum};

  // Folders of the staged files are made before the workers write into them.
  for (const TEntradaCopia* e : restaurar)
    dbe::MakeSharedPath(QFileInfo(preparo + "novos/" + e->destino).path());
  try {
    manut::LeZip(
        Nativo(arquivo),
        [&](int indice, const std::string& nome) {
          // The archive is read again by position: one replaced since it was listed (a new
          // backup of the same name) would put one table's data under another's name.
          const TEntradaCopia& e = *porIndice.at(indice);
          if (QString::fromStdString(nome) != e.nome)
            throw manut::EArquivoDanificado(
                "A cópia mudou desde que foi listada: escolha-a novamente.");
          return Nativo(preparo + "novos/" + e.destino);
        },
        [&](int indice) { return porIndice.count(indice) > 0; }, progresso, threads);
  } catch (const manut::EArquivoDanificado& e) {
    if (!e.Detalhe().empty()) RegistraErroTecnico(QString::fromUtf8(e.Detalhe()));
    throw;
  } catch (const manut::ECancelado&) {
    throw;
  } catch (const std::exception& ex) {
    // Reading the archive fails as damage; anything else is the staged file's write, which
    // names the staging folder: the user is told the table and where it was going.
    const QString tecnico = QString::fromUtf8(ex.what());
    for (const TEntradaCopia* e : restaurar)
      if (tecnico.endsWith(preparo + "novos/" + e->destino))
        throw FalhaRegistrada(QStringLiteral("Não foi possível gravar %1 da cópia na pasta de "
                                             "dados: %2.")
                                  .arg(NoArvore(e->destino), kDiscoRecusou),
                              tecnico);
    throw FalhaRegistrada(
        QStringLiteral("Não foi possível preparar os arquivos da cópia: %1.").arg(kDiscoRecusou),
        tecnico);
  }

  // Every staged file is what its name says (a table that opens, an index, a memo file)
  // before anything live is touched.
  {
    std::set<QString> indices;
    for (const TEntradaCopia* e : restaurar)
      if (e->arquivo.endsWith(QLatin1String(".MDX"), Qt::CaseInsensitive))
        indices.insert(e->destino.left(e->destino.size() - 4).toUpper());
    // Indexes and memo files first, by their own headers: a table is then opened with them.
    for (const bool tabelas : {false, true})
      for (const TEntradaCopia* e : restaurar) {
        const QString ext = QFileInfo(e->arquivo).suffix().toUpper();
        if ((ext == QLatin1String("DBF")) != tabelas) continue;
        const QString base = e->destino.left(e->destino.size() - 4).toUpper();
        const QString novo = preparo + "novos/" + e->destino;
        const QString motivo =
            ext == QLatin1String("DBF")   ? MotivoTabelaInvalida(novo, indices.count(base) > 0)
            : ext == QLatin1String("MDX") ? MotivoIndiceInvalido(novo)
            : ext == QLatin1String("DBT") ? MotivoMemoInvalido(novo)
                                          : QString();
        if (!motivo.isEmpty())
          throw std::runtime_error(QStringLiteral("O arquivo %1 da cópia %2: a cópia foi recusada.")
                                       .arg(e->nome, motivo)
                                       .toStdString());
      }
  }

  // Swap: the live file (in any case) and the index of a restored table go aside first, all of
  // it one journalled swap under the hold of every folder it touches.
  dbe::TFileSwap troca(comum);
  troca.SetKeepAsides(true);  // kept for the user, below
  const QString palavras = PalavrasTroca(
      QStringLiteral("RESTAURACAO"), analise.empresa, analise.ano,
      analise.tipo == TTipoArquivoCopia::Geral     ? QStringLiteral("GERAL")
      : analise.tipo == TTipoArquivoCopia::Sistema ? QStringLiteral("SISTEMA")
                                                   : QString());
  troca.SetDescription(palavras);
  std::set<QString> pastas{comum};
  std::set<QString> novos;  // upper-case targets restored by this run
  for (const TEntradaCopia* e : restaurar) novos.insert(e->destino.toUpper());
  for (const TEntradaCopia* e : restaurar) {
    const QString pastaRel = QFileInfo(e->destino).path();
    const QString prefixo = pastaRel == QLatin1String(".") ? QString() : pastaRel + u'/';
    const bool tabela = e->arquivo.endsWith(QLatin1String(".DBF"), Qt::CaseInsensitive);
    const QString indice = QFileInfo(e->arquivo).completeBaseName() + QStringLiteral(".MDX");
    pastas.insert(QDir::cleanPath(DiretorioGeral + prefixo));
    dbe::MakeSharedPath(DiretorioGeral + prefixo);
    dbe::MakeSharedPath(preparo + "antigos/" + prefixo);
    for (const QString& vivo : vivos(pastaRel)) {
      const bool mesmo = vivo.compare(e->arquivo, Qt::CaseInsensitive) == 0;
      const bool seuIndice = tabela && vivo.compare(indice, Qt::CaseInsensitive) == 0;
      // An index archived beside its table is restored too: it is put aside by its own entry.
      if (!mesmo && !(seuIndice && !novos.count((prefixo + vivo).toUpper()))) continue;
      if (vivo == e->arquivo) continue;  // replaced by the entry's own step below
      if (platform::os::ExistsInTree(DiretorioGeral + prefixo + vivo))
        troca.Add(DiretorioGeral + prefixo + vivo, QString(), preparo + "antigos/" + prefixo + vivo);
    }
    troca.Add(DiretorioGeral + e->destino, preparo + "novos/" + e->destino,
              preparo + "antigos/" + e->destino);
    ++r.restaurados;
  }
  for (const QString& rel : retirar) {
    dbe::MakeSharedPath(QFileInfo(preparo + "antigos/" + rel).path());
    troca.Add(DiretorioGeral + rel, QString(), preparo + "antigos/" + rel);
    if (rel.endsWith(QLatin1String(".DBF"), Qt::CaseInsensitive)) ++r.retirados;
  }
  dbe::TFolderHold posse;
  try {
    posse.Take(QStringList(pastas.begin(), pastas.end()), 0, dbe::TOwnTables::Refuse);
  } catch (const dbe::EFolderHeld& e) {
    throw std::runtime_error(MensagemEmUso(e).toStdString());
  }
  {
    // Made fresh in the run's own folder, never through a link planted at its name; on the
    // disk, its name too, before the swap can leave anything for it to find.
    const QString caminho = preparo + kArquivoDiario;
    const int fd = platform::os::CreateTreeFile(caminho, platform::os::TAtName::Replace, O_WRONLY);
    const QByteArray texto = comumRel.toUtf8() + '\n' + palavras.toUtf8();
    bool escrito = fd >= 0 &&
                   ::write(fd, texto.constData(), size_t(texto.size())) == texto.size() &&
                   ::fdatasync(fd) == 0;
    int erro = errno;
    if (fd >= 0 && ::close(fd) != 0 && escrito) {
      escrito = false;
      erro = errno;
    }
    if (escrito) {
      try {
        dbe::SyncFolder(preparo);
      } catch (const std::exception&) {
        escrito = false;
        erro = errno ? errno : EIO;
      }
    }
    if (!escrito)
      throw FalhaRegistrada(
          QStringLiteral("Não foi possível começar a troca dos arquivos: %1.").arg(kDiscoRecusou),
          caminho + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(erro)));
  }
  try {
    troca.Run();
  } catch (const std::exception& ex) {
    // A file or folder refused (one this user may not reach, a link, a folder replaced under
    // its name) is told naming it, not as a disk that refused.
    const auto* recusa = dynamic_cast<const dbe::ERefusedName*>(&ex);
    if (dbe::HasSwapJournal(comum)) {
      RegistraErroTecnico(QString::fromUtf8(ex.what()));
      const QString causa = recusa ? QStringLiteral(": ") + QString::fromStdString(recusa->Message())
                                   : QStringLiteral(" (%1).").arg(kDiscoRecusou);
      throw ETrocaPendente(QStringLiteral("A troca dos arquivos falhou%1 Ela será concluída na "
                                          "próxima vez que a empresa for aberta.")
                               .arg(causa)
                               .toStdString());
    }
    if (recusa)
      throw FalhaRegistrada(QStringLiteral("A troca dos arquivos foi desfeita. ") +
                                QString::fromStdString(recusa->Message()),
                            QString::fromUtf8(ex.what()));
    // A data folder replaced under its name meanwhile is told as such, naming it.
    if (const QString mudada = platform::os::ChangedTreeRoot(comum); !mudada.isEmpty())
      throw FalhaRegistrada(
          QStringLiteral("A troca dos arquivos foi desfeita. ") +
              QString::fromStdString(
                  dbe::ERefusedName(dbe::TRefusal::RootChanged, mudada.toStdString(), {}).Message()),
          QString::fromUtf8(ex.what()));
    throw FalhaRegistrada(
        QStringLiteral("A troca dos arquivos falhou e foi desfeita: %1.").arg(kDiscoRecusou),
        QString::fromUtf8(ex.what()));
  }
  r.avisoMeses = AvisoMeses(analise, restaurar);
  // The swap is done: what it replaced or removed leaves the staging folder for a folder the
  // user is told of; left in place when that fails, for the next restore to keep.
  r.guardados = GuardaAntigos(preparo + QStringLiteral("antigos"));
  if (r.guardados.isEmpty() && TemArquivos(preparo + QStringLiteral("antigos"))) {
    limpa.pasta.clear();
    r.guardados = preparo + QStringLiteral("antigos");
  }
  return r;
}
