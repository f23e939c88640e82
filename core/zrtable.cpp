#include "core/zrtable.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QObject>
#include <algorithm>
#include <vector>

#include "core/excecoes.h"
#include "dbfengine/companionfile.h"
#include "dbfengine/dbferror.h"
#include "dbfengine/dbfformat.h"
#include "dbfengine/proxystream.h"
#include "platform/db/field.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/folderhold.h"
#include "platform/dbe/syncscope.h"
#include "platform/os/treefile.h"

namespace {

// Every live TZrTable, for FechaTabelas (one thread).
std::vector<TZrTable*>& TabelasVivas() {
  static std::vector<TZrTable*> tabelas;
  return tabelas;
}

// The hourglass while a table is prepared, only where a GUI exists.
class CursorDeEspera {
 public:
  CursorDeEspera() : ativo_(qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    if (ativo_) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~CursorDeEspera() {
    if (ativo_) QGuiApplication::restoreOverrideCursor();
  }
  CursorDeEspera(const CursorDeEspera&) = delete;
  CursorDeEspera& operator=(const CursorDeEspera&) = delete;

 private:
  bool ativo_;
};

// Key field names of an index expression: ")", "+" and "," end a name, "(" drops what was
// read (a function name such as DTOS).
QStringList CamposDaExpressao(const QString& expressao) {
  QStringList campos;
  QString token;
  auto fecha = [&] {
    const QString t = token.trimmed();
    if (!t.isEmpty()) campos << t;
    token.clear();
  };
  for (const QChar c : expressao) {
    if (c == ')' || c == '+' || c == ',')
      fecha();
    else if (c == '(')
      token.clear();
    else
      token += c;
  }
  fecha();
  return campos;
}

}  // namespace

TZrTable::TZrTable(QObject* owner) : owner_(owner) {
  // Deleted records stay out of sight and character fields are read without their trailing
  // blanks, as the program has always seen its tables.
  SetSetDeleted(true);
  SetTrimCType(true);
  TabelasVivas().push_back(this);
}

TZrTable::~TZrTable() {
  auto& v = TabelasVivas();
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
  try {
    Close();
  } catch (...) {
  }
}

void TZrTable::SetZRArquivo(const QString& codigo) {
  zrArquivo_ = codigo.toUpper();
}

QString TZrTable::NomeArquivoRegra() const {
  return (emCopiaTemporaria_ ? QStringLiteral("_") : QString()) + zrArquivo_ + zrEmpMes_ +
         QStringLiteral(".DBF");
}

QString TabelaNoDisco(const QString& caminho) { return dbfengine::FindAnySpelling(caminho); }

bool ExisteTabela(const QString& caminho) { return !TabelaNoDisco(caminho).isEmpty(); }

QString NomeTabelaNaPasta(const QString& pasta, const QString& nome) {
  const QString achado = TabelaNoDisco(QDir(pasta).filePath(nome));
  return achado.isEmpty() ? nome : QFileInfo(achado).fileName();
}

bool QuatroDigitos(const QString& texto) {
  if (texto.size() != 4) return false;
  for (const QChar c : texto)
    if (c < u'0' || c > u'9') return false;
  return true;
}

bool CodigoEmpresaValido(const QString& codigo) {
  return QuatroDigitos(codigo) && codigo != QLatin1String("0000");
}

void TZrTable::MontaCaminho() {
  if (zrFixaDBName_) return;
  if (DiretorioDados.isEmpty() || !QDir(DiretorioDados).exists())
    throw EInOutError(
        QStringLiteral("Diretório de dados não encontrado: %1").arg(DiretorioDados).toStdString());
  if (!zrEmpCodigo_.isEmpty() && !QuatroDigitos(zrEmpCodigo_))
    throw EInOutError(
        QStringLiteral("Código de empresa inválido: \"%1\"").arg(zrEmpCodigo_).toStdString());
  if (!zrEmpCodigo_.isEmpty() && !zrEmpAno_.isEmpty() && !QuatroDigitos(zrEmpAno_))
    throw EInOutError(QStringLiteral("Ano inválido: \"%1\"").arg(zrEmpAno_).toStdString());
  QString pasta = QDir::cleanPath(QDir(DiretorioDados).absolutePath());
  if (zrIsGeral_ && zrEmpCodigo_.isEmpty()) {
    const int barra = pasta.lastIndexOf('/');
    pasta = barra > 0 ? pasta.left(barra) : QStringLiteral("/");
  }
  if (!pasta.endsWith('/')) pasta += '/';
  if (!zrEmpCodigo_.isEmpty()) {
    pasta += zrEmpCodigo_ + '/';
    if (!zrEmpAno_.isEmpty()) pasta += zrEmpAno_ + '/';
  }
  SetDatabaseName(pasta);
  SetTableName(NomeTabelaNaPasta(pasta, NomeArquivoRegra()));
}

// A table that cannot be made or rebuilt in a folder this station may not write (made by a
// member of the office with a private umask) is told in those words; the engine's text and
// the full paths go to the error log.
void TZrTable::RecusaSemPermissao(const std::exception& e) const {
  const QFileInfo pasta(DatabaseName());
  if (::access(QFile::encodeName(pasta.absoluteFilePath()).constData(), W_OK | X_OK) == 0) return;
  RegistraErroTecnico(TableFileName() + QStringLiteral(": ") + QString::fromUtf8(e.what()));
  QString onde = QDir(DiretorioGeral).relativeFilePath(pasta.absoluteFilePath());
  if (DiretorioGeral.isEmpty() || onde.startsWith(QLatin1String(".."))) onde = pasta.fileName();
  throw EInOutError(QStringLiteral("A tabela %1 não pôde ser criada na pasta %2: esta estação não "
                                   "tem permissão de gravação nessa pasta. Peça ao responsável "
                                   "pela rede que dê ao grupo do escritório acesso a ela.")
                        .arg(QFileInfo(TableName()).fileName(), QDir::toNativeSeparators(onde))
                        .toStdString());
}

namespace zrtable_interno {
std::function<void(const QString& dados)> AntesDeTirarInacabada;
}  // namespace zrtable_interno

namespace {

// A table a power cut caught while it was made: its header counting no record and its file
// shorter than that header or its descriptors unreadable, or, its first block never written
// (zeros), shorter than the header and one record its layout has at the level tables are
// made. It holds no whole record, so nothing is lost by making it again: nothing in it was
// reported saved before the making was synced. Answers whether the file was taken away for that, which needs it alone.
bool TiraTabelaInacabada(const QString& dados, const QString& indice, int campos, int registro) {
  QFile f(dados);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const qint64 tamanho = f.size();
  const QByteArray h = f.read(32);
  f.close();
  const bool zeros = h.count('\0') == h.size();
  qint64 minimo = 0;
  const bool nenhum = h.size() >= 12 && h.mid(4, 4).count('\0') == 4;  // counts no record
  if (h.size() >= 12 && !zeros && nenhum && dbfengine::VersionInfo(uint8_t(h[0]), 0).known)
    minimo = qint64(uint8_t(h[8])) | qint64(uint8_t(h[9])) << 8;
  else if (zeros)
    minimo = dbfengine::DescriptorStart(dbfengine::xBaseVersion::xBaseVII) +
             qint64(campos) * dbfengine::DescriptorSize(dbfengine::xBaseVersion::xBaseVII) + 1 +
             registro;
  const bool curta = minimo != 0 && tamanho < minimo;
  // Counting no record yet long enough: its descriptors may still be the zeros a lost write
  // left, which only reading them tells.
  const bool semRegistro =
      h.size() >= 12 && !zeros && nenhum && dbfengine::VersionInfo(uint8_t(h[0]), 0).known;
  if (!curta && !semRegistro) return false;
  dbfengine::TProxyStream s;  // alone: no station is making or reading it
  s.SetFileName(dados);
  s.AccessMode().SetAccessMode(dbfengine::TAccessMode::kOpenReadWrite |
                               dbfengine::TAccessMode::kShareExclusive);
  s.Open();
  if (!s.IsOpen()) return false;
  if (!curta) {
    bool danificada = false;
    try {
      dbfengine::ReadDbfStructure(s, dados);
    } catch (const dbfengine::EXdDbfError&) {
      danificada = true;
    }
    if (!danificada) {
      s.Close();
      return false;
    }
  }
  // Both files go while the table is held alone: closed first, another station could open
  // the half-made table in between and read or write it as it goes.
  const bool tirado = QFile::remove(indice) || !QFileInfo::exists(indice);
  if (tirado && zrtable_interno::AntesDeTirarInacabada) zrtable_interno::AntesDeTirarInacabada(dados);
  const bool dadosTirados = tirado && QFile::remove(dados);
  s.Close();
  if (dadosTirados)
    qWarning("%s was left half-made by an interrupted creation: made again",
             qUtf8Printable(dados));
  return dadosTirados;
}

}  // namespace

bool TZrTable::AbreTabela(const aStru& estruturas) {
  CursorDeEspera cursor;
  TControlsDisabled controles(*this);
  Close();
  MontaCaminho();
  if (!QDir(DatabaseName()).exists() && !platform::os::MakeTreeFolder(DatabaseName()))
    throw EInOutError(
        QStringLiteral("Não foi possível criar a pasta %1").arg(DatabaseName()).toStdString());
  // What a dead station left in the folder is put right before its files are looked at here:
  // a swap it cut short may put this table back or take it away.
  const dbe::TFolderTakenUp tomada(QFileInfo(TableFileName()).absolutePath());
  const bool temEntrada = LocalizaEstrutura(estruturas);
  if (temEntrada && QFileInfo::exists(TableFileName())) {
    int campos = 0, registro = 1;  // the deletion flag, then each field
    for (const TCampoStr& c : camposEstrutura_) {
      if (c.field_name.isEmpty() || c.field_len == 0) break;
      if (c.field_type != u'C' && c.field_type != u'N' && c.field_type != u'D') continue;
      ++campos;  // as CriaTabela makes them
      registro += c.field_type == u'D' ? 8 : int(c.field_len);
    }
    TiraTabelaInacabada(TableFileName(), IndexFileName(), campos, registro);
  }
  const bool existeDados = QFileInfo::exists(TableFileName());
  const bool existeIndice = QFileInfo::exists(IndexFileName());

  try {
    // Without a catalogue entry nothing can be compared or created: a table is never rebuilt
    // to an empty layout.
    if (!temEntrada) {
      if (!existeDados)
        throw EDatabaseError(
            QStringLiteral("Estrutura do arquivo %1 não encontrada no catálogo.").arg(zrArquivo_));
    } else if (existeDados && existeIndice) {
      try {
        VerificaEstrutura();
      } catch (const dbe::EDbeError& e) {
        if (e.code() == dbe::DbeErrorCode(dbe::TDbeErrorKind::TableBusy)) throw;
        if (!DesmarcaMDX()) return false;
        if (emCopiaTemporaria_) ReestruturaTabela(DatabaseName(), TableName());
      }
      if (!VerificaIndice()) {
        if (!DesmarcaMDX()) return false;
        if (emCopiaTemporaria_) ReestruturaTabela(DatabaseName(), TableName());
      }
    } else if (existeDados) {
      // The rebuild renames files and needs the folder alone. While other stations work
      // there (on a table restored from a backup, which comes without its index) the index is
      // built in place instead: refused, every open of the table would be until they left.
      // Asked without a hold: what a dead station left in the folder is put right first, by
      // the first open of a table there.
      const bool outras = !dbe::TablesInUseElsewhere({DatabaseName()}).isEmpty();
      if (!outras || !ConstroiIndiceNoLugar()) {
        if (!DesmarcaMDX()) return false;
        if (emCopiaTemporaria_) ReestruturaTabela(DatabaseName(), TableName());
      }
    } else {
      CriaTabela();
    }
  } catch (const dbfengine::EXdDbfError& e) {
    RecusaSemPermissao(e);
    throw;
  } catch (const dbe::EDbeError& e) {
    if (e.kind() != dbe::TDbeErrorKind::TableBusy) RecusaSemPermissao(e);
    throw;
  }

  Close();
  if (zrCriaIndice_ && !indicesEstrutura_.empty() && !indicesEstrutura_.front().isEmpty())
    SetIndexName(indicesEstrutura_.front().front());
  Open();
  if (zrArquivo_ == QLatin1String("CGCF")) MantemRegistroMaisCompleto();
  return Active();
}

bool TZrTable::AbreComo(const TZrTable& aberta) {
  if (&aberta == this) return Active();
  if (!aberta.Active()) throw std::logic_error("AbreComo: the other table is not open");
  Close();
  zrArquivo_ = aberta.zrArquivo_;
  zrEmpCodigo_ = aberta.zrEmpCodigo_;
  zrEmpAno_ = aberta.zrEmpAno_;
  zrEmpMes_ = aberta.zrEmpMes_;
  zrIsGeral_ = aberta.zrIsGeral_;
  zrCriaIndice_ = aberta.zrCriaIndice_;
  zrFixaDBName_ = aberta.zrFixaDBName_;
  camposEstrutura_ = aberta.camposEstrutura_;
  indicesEstrutura_ = aberta.indicesEstrutura_;
  cacheChavesIndice_.clear();
  SetDatabaseName(aberta.DatabaseName());
  SetTableName(aberta.TableName());
  SetIndexName(zrCriaIndice_ && !indicesEstrutura_.empty() && !indicesEstrutura_.front().isEmpty()
                   ? indicesEstrutura_.front().front()
                   : QString());
  Open();
  return Active();
}

void TZrTable::MantemRegistroMaisCompleto() {
  if (RecordCount() <= 1) return;
  dbe::TSyncScope operacao;  // the deletions reach the disk together
  int melhor = -1;
  TBookmark escolhido;
  std::vector<TBookmark> todos;
  for (First(); !Eof(); Next()) {
    int preenchidos = 0;
    for (TField* f : Fields())
      if (!f->IsNull()) ++preenchidos;
    todos.push_back(GetBookmark());
    if (preenchidos > melhor) {
      melhor = preenchidos;
      escolhido = todos.back();
    }
  }
  for (const TBookmark& b : todos) {
    if (CompareBookmarks(b, escolhido) == 0) continue;
    GotoBookmark(b);
    Delete();
  }
  operacao.End();
  First();
}

namespace {

// CamposDoIndice's text cut at its commas; the same tag's is asked search after search.
const QStringList& PartesDoIndice(dbe::TTable& tabela) {
  thread_local QString texto;
  thread_local QStringList partes;
  const QString campos = CamposDoIndice(tabela);
  if (campos != texto || partes.isEmpty()) {
    partes = campos.split(',');
    texto = campos;
  }
  return partes;
}

}  // namespace

bool TZrTable::LocalizaChave(const QStringList& valores) {
  const QStringList partes = PartesDoIndice(*this);
  const int k = std::min(int(valores.size()), int(partes.size()) - 1);
  if (k <= 0) return false;
  SetKey();
  SetKeyFieldCount(k);
  for (int i = 0; i < k; ++i) FieldByName(partes.at(i + 1))->SetAsString(valores.at(i));
  return GotoKey();
}

void LocalizaProximo(dbe::TTable& tabela, const QStringList& valores) {
  const QStringList partes = PartesDoIndice(tabela);
  const int k = std::min(int(valores.size()), int(partes.size()) - 1);
  if (k <= 0) return;
  tabela.SetKey();
  tabela.SetKeyFieldCount(k);
  for (int i = 0; i < k; ++i) tabela.FieldByName(partes.at(i + 1))->SetAsString(valores.at(i));
  tabela.GotoNearest();
}

QString CamposDoIndice(dbe::TTable& tabela) {
  const QString indice = tabela.IndexName();
  auto* zr = dynamic_cast<TZrTable*>(&tabela);
  // An entry serves only its own tag: a tag whose name is part of another's (CGPCA and
  // CGPCAB) must not take the other's key fields.
  if (zr && !indice.isEmpty())
    for (const QString& e : zr->CacheChavesIndice()) {
      // the entry's tag: its text up to the first comma (asked at every keyed search)
      const qsizetype virgula = e.indexOf(u',');
      if (QStringView(e).left(virgula < 0 ? e.size() : virgula) == indice) return e;
    }
  QStringList lista{indice};
  const int i = indice.isEmpty() ? -1 : tabela.IndexDefs().IndexOf(indice);
  if (i >= 0) {
    const dbe::TDbeIndexDef& def = tabela.IndexDefs().Items(i);
    if (!def.Expression.isEmpty())
      lista << CamposDaExpressao(def.Expression);
    else if (!def.Fields.isEmpty())
      lista << def.Fields;
  }
  const QString texto = lista.join(',');
  if (zr && !texto.isEmpty()) zr->CacheChavesIndice() << texto;
  return texto;
}

bool AbreArquivo(TZrTable& tabela, const QString& arquivo, const QString& empCodigo,
                 const QString& empAno, const QString& empMes, bool geral, bool fixaDBName,
                 bool criaIndice) {
  tabela.Close();
  tabela.SetZRArquivo(arquivo);
  tabela.SetZREmpCodigo(empCodigo);
  tabela.SetZREmp_Ano(empAno);
  tabela.SetZREmp_Mes(empMes);
  tabela.SetZRCriaIndice(criaIndice);
  tabela.SetZRFixaDBName(fixaDBName);
  tabela.SetZRisGeral(geral);
  tabela.AbreTabela(Estruturas);
  return tabela.Active();
}

void FechaTabelas(QObject* form) {
  if (!form) return;
  // Closing runs events that may free tables: walk a copy and re-check each one.
  const std::vector<TZrTable*> copia = TabelasVivas();
  for (TZrTable* t : copia) {
    const auto& vivas = TabelasVivas();
    if (std::find(vivas.begin(), vivas.end(), t) == vivas.end()) continue;
    if (t->Owner() == form) t->Close();
  }
}

void PostaTabelas(QObject* form) {
  if (!form) return;
  auto dentro = [form](QObject* o) {
    for (; o; o = o->parent())
      if (o == form) return true;
    return false;
  };
  const std::vector<TZrTable*> copia = TabelasVivas();
  for (TZrTable* t : copia) {
    const auto& vivas = TabelasVivas();
    if (std::find(vivas.begin(), vivas.end(), t) == vivas.end()) continue;
    if (!t->Active() || !dentro(t->Owner())) continue;
    const TDataSetState estado = t->State();
    if (estado == dsEdit || estado == dsInsert || estado == dsSetKey) t->Post();
  }
}
