#include "core/zrtable.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QObject>
#include <algorithm>
#include <optional>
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
#include "platform/os/treepath.h"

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

void RecusaSemAcesso(const QString& caminho, bool escreve) {
  const QFileInfo f(caminho);
  const platform::os::TTreeFolder pasta(f.absolutePath());
  const int modoPasta = R_OK | X_OK | (escreve ? W_OK : 0);
  const bool semPasta = !pasta.Valid() ? dbe::RefusedAccess(pasta.Error())
                                       : !pasta.Allows(QString(), modoPasta);
  const QString nome = NomeTabelaNaPasta(f.absolutePath(), f.fileName());
  if (semPasta || (pasta.Exists(nome) && !pasta.Allows(nome, R_OK | (escreve ? W_OK : 0))))
    throw dbe::NoAccessTo(QFile::encodeName(pasta.PathOf(nome)).toStdString());
}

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
  if (DiretorioDados.isEmpty() || !platform::os::TTreeFolder(DiretorioDados).Valid())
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
  const platform::os::TTreeFolder alcancada(pasta.absoluteFilePath());
  if (alcancada.Allows(QString(), W_OK | X_OK)) return;
  RegistraErroTecnico(TableFileName() + QStringLiteral(": ") + QString::fromUtf8(e.what()));
  QString onde = QDir(DiretorioGeral).relativeFilePath(pasta.absoluteFilePath());
  if (DiretorioGeral.isEmpty() || onde.startsWith(QLatin1String(".."))) onde = pasta.fileName();
  throw EArquivoRecusado(
      QStringLiteral("A tabela %1 não pôde ser criada na pasta %2: esta estação não "
                     "tem permissão de gravação nessa pasta. Peça ao responsável "
                     "pela rede que dê ao grupo do escritório acesso a ela.")
          .arg(QFileInfo(TableName()).fileName(), QDir::toNativeSeparators(onde))
          .toStdString());
}

namespace {

// Whether the table's header and descriptors are whole: what every reader needs to find its
// records. A header counting more records than the file holds is whole (the count is the
// repair's, recordcount.h, run by the engine's open) unless cortadaRecusada. Answers true when
// the file cannot be opened (held by a station: the open will say).
//
// A table whose making was cut is told by the making's record (opmark.h, TTable::CreateTable),
// whose repair takes it away to be made again; any other header not whole was not left by a
// making, and the table is refused, never made again over what it holds (the disk's own
// fault, another program).
bool CabecalhoInteiro(const QString& dados, bool cortadaRecusada,
                      std::optional<dbfengine::EXdDbfDamaged>& dano) {
  dbfengine::TProxyStream s;
  s.SetFileName(dados);
  s.AccessMode().SetAccessMode(dbfengine::TAccessMode::kShareDenyNone);
  s.Open();
  if (!s.IsOpen()) {
    RecusaSemAcesso(dados, false);
    return true;
  }
  try {
    const dbfengine::TDbfStructure st = dbfengine::ReadDbfStructure(s, dados, !cortadaRecusada);
    for (const dbfengine::TDbfFieldLayout& f : st.fields)
      if (dbfengine::NormaliseFieldName(f.descriptor.name).empty())
        dano.emplace(dbfengine::TDbfDamage::NamelessField, dados,
                     "a field descriptor without a name");
  } catch (const dbfengine::EXdDbfDamaged& e) {
    dano.emplace(e);
  }
  s.Close();
  return !dano;
}

}  // namespace

// A table that cannot be read is refused naming its file and what is wrong with it; the
// engine's words go to the log.
void TZrTable::RecusaIlegivel(const dbfengine::EXdDbfDamaged& dano, const QString& motivo) const {
  RegistraErroTecnico(TableFileName() + QStringLiteral(": ") + motivo);
  throw EArquivoRecusado(TextoTabelaDanificada(TableFileName(), dano.Damage()).toStdString());
}

// The engine's open raised e: when the data file itself cannot be read (after the folder's
// repair, which mends a count past the file's end when it can), the table is refused naming
// it; any other failure (a full disk, an index) goes on as it is.
void TZrTable::RecusaSeIlegivel(const std::exception& e) const {
  dbfengine::TProxyStream s;
  s.SetFileName(TableFileName());
  s.AccessMode().SetAccessMode(dbfengine::TAccessMode::kShareDenyNone);
  s.Open();
  if (!s.IsOpen()) return;
  try {
    dbfengine::ReadDbfStructure(s, TableFileName());
  } catch (const dbfengine::EXdDbfDamaged& dano) {
    s.Close();
    RecusaIlegivel(dano, QString::fromUtf8(e.what()));
  }
  s.Close();
}

// A table whose header is not whole was taken away when a dead station's record named its
// making (the folder's taking up, AbreTabela), to be made again; one still here is refused
// naming its file.
void TZrTable::ExaminaAntesDeAbrir(bool cortadaRecusada) {
  struct stat st {};
  if (platform::os::StatInTree(TableFileName(), st) && !S_ISREG(st.st_mode))
    throw dbe::ERefusedName(S_ISLNK(st.st_mode) ? dbe::TRefusal::Link : dbe::TRefusal::NotAFile,
                            QFile::encodeName(TableFileName()).toStdString());
  std::optional<dbfengine::EXdDbfDamaged> dano;
  if (!CabecalhoInteiro(TableFileName(), cortadaRecusada, dano))
    RecusaIlegivel(*dano, QString::fromUtf8(dano->what()));
}

bool TZrTable::AbreTabela(const aStru& estruturas) {
  CursorDeEspera cursor;
  TControlsDisabled controles(*this);
  Close();
  MontaCaminho();
  if (!platform::os::MakeTreeFolder(DatabaseName())) {
    // A link planted on the way is told as such, naming it.
    const platform::os::TTreeFolder pasta(DatabaseName());
    if (!pasta.Valid() && dbe::RefusedLink(pasta.Error()))
      throw dbe::ERefusedName(dbe::TRefusal::Link,
                              QFile::encodeName(DatabaseName()).toStdString());
    throw EInOutError(
        QStringLiteral("Não foi possível criar a pasta %1").arg(DatabaseName()).toStdString());
  }
  // What a dead station left in the folder is put right before its files are looked at here:
  // a swap it cut short may put this table back or take it away; an operation it left under
  // way is put right before this table's index is judged (a reorganisation cut short leaves
  // a table without its index, which the check below would rebuild without a word, and the
  // run's own recovery then under way inside that rebuild).
  const dbe::TFolderTakenUp tomada(QFileInfo(TableFileName()).absolutePath());
  const bool temEntrada = LocalizaEstrutura(estruturas);
  if (temEntrada && platform::os::ExistsInTree(TableFileName())) ExaminaAntesDeAbrir();
  const bool existeDados = platform::os::ExistsInTree(TableFileName());
  // A folder this user may not read hides the table: refused, never made anew.
  if (!existeDados) RecusaSemAcesso(TableFileName(), false);
  const bool existeIndice = platform::os::ExistsInTree(IndexFileName());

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
      } catch (const dbe::ERefusedName&) {
        // A name refused (a link planted at one of the table's, a journal not of it) is no
        // damage to rebuild the table from: the user is told which file.
        throw;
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
    RecusaSeIlegivel(e);
    throw;
  } catch (const dbe::EDbeError& e) {
    if (e.kind() != dbe::TDbeErrorKind::TableBusy) RecusaSemPermissao(e);
    throw;
  }

  Close();
  if (zrCriaIndice_ && !indicesEstrutura_.empty() && !indicesEstrutura_.front().isEmpty())
    SetIndexName(indicesEstrutura_.front().front());
  try {
    Open();
  } catch (const dbfengine::EXdDbfError& e) {
    RecusaSeIlegivel(e);
    throw;
  }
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
