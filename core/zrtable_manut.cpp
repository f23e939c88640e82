// A table against its catalogue entry: comparison, creation, rebuild and index regeneration.
//
// Files around a rebuild of table X (X.DBF with X.MDX):
//   _X.DBF / _X.MDX         the new copy while it is filled (the object points at it)
//   _tmp_X.DBF / _tmp_X.MDX the new copy once filled, before it takes X's name
//   X.bk1                   the previous data file; X.bk2 the one before it
//
// The old file is held open exclusively from the start of the copy until it has become
// X.bk1, so no other station writes to it unseen while its rows are carried over.
#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cmath>

#include "core/posse.h"
#include "core/zrtable.h"
#include "platform/db/dberrors.h"
#include "platform/db/field.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/folderhold.h"
#include "platform/dbe/mdxindex.h"
#include "platform/dbe/swapjournal.h"
#include "platform/dbe/syncscope.h"
#include "platform/dbe/progress.h"
#include "platform/ui/message_service.h"
#include "platform/os/treefile.h"
#include "platform/os/treepath.h"

namespace {

const QString kErroRenomear = QStringLiteral(
    "Erro na reindexação automática, algum programa\resta impedindo o sistema de renomear a "
    "tabela!");

bool Remove(const QString& arquivo) {
  return platform::os::UnlinkInTree(arquivo) || errno == ENOENT;
}

// Whether anything is at the name (a link there too: opening it is refused); a link on the way
// to it is refused now, or the table would be taken for missing and made anew.
bool Presente(const QString& arquivo) {
  struct stat st {};
  if (platform::os::StatInTree(arquivo, st)) return true;
  if (dbe::RefusedLink(errno)) dbe::TreeFailure(arquivo.toStdString(), errno, "cannot open");
  return false;
}

QString SemExtensao(const QString& nome) {
  const int ponto = nome.lastIndexOf('.');
  return ponto > 0 ? nome.left(ponto) : nome;
}

// Raises table-busy unless this process can have the file to itself.
void ExigeUsoExclusivo(const QString& arquivo) {
  dbfengine::TProxyStream probe;
  probe.SetFileName(arquivo);
  probe.AccessMode().SetAccessMode(dbfengine::TAccessMode::kOpenReadWrite |
                                   dbfengine::TAccessMode::kShareExclusive);
  probe.Open();
  const bool sozinho = probe.IsOpen();
  probe.Close();
  if (!sozinho) throw dbe::EDbeError(dbe::TDbeErrorKind::TableBusy, arquivo.toStdString());
}

bool IsStringType(TFieldType t) {
  return t == ftString || t == ftFixedChar || t == ftWideString;
}

QString SemBrancosNoFim(const QString& s) {
  int n = int(s.size());
  while (n > 0 && s.at(n - 1) == QLatin1Char(' ')) --n;
  return s.left(n);
}

// Whether the table's fields differ from the structure's, in count, name or type.
bool CamposDiferem(const dbfengine::TXdDBFFieldDefs& defs, const aCamposStr& campos) {
  bool difere = defs.Count() != int(campos.size());
  for (int i = 0; !difere && i < defs.Count(); ++i) {
    const dbfengine::TXdDBFFieldDef* d = defs.Items(i);
    const TCampoStr& c = campos[size_t(i)];
    difere = d->Name != c.field_name || !TipoCampoConfere(d->DataType(), c.field_type);
  }
  return difere;
}

bool IsNumericType(TFieldType t) {
  return TipoCampoConfere(t, QChar('N'));
}

// Carries one value into the new layout; answers what went wrong with it (empty: nothing).
// The old file keeps the value as it was.
QString CopiaValor(TField& novo, TField& old) {
  if (old.IsNull()) return QString();
  try {
    if (IsStringType(novo.DataType())) {
      QString v = SemBrancosNoFim(old.AsString());
      const bool cabe = novo.Size() <= 0 || v.size() <= novo.Size();
      if (!cabe) v = v.left(novo.Size());
      novo.SetAsString(v);
      return cabe ? QString() : QStringLiteral("cortado");
    }
    if (novo.DataType() == old.DataType())
      novo.SetValue(old.Value());
    else
      novo.SetAsString(old.AsString().trimmed());
    if (IsNumericType(novo.DataType()) && IsNumericType(old.DataType())) {
      const double antes = old.AsFloat(), depois = novo.AsFloat();
      if (std::abs(antes - depois) > 1e-9 * std::max(1.0, std::abs(antes)))
        return QStringLiteral("gravado como %1").arg(depois);
    }
    if (novo.IsNull()) return QStringLiteral("não convertido");
    return QString();
  } catch (const std::exception&) {
    return QStringLiteral("não convertido");
  }
}

}  // namespace

bool TZrTable::LocalizaEstrutura(const aStru& estruturas) {
  const QString codigo = zrArquivo_.left(4);
  for (const arqstr& e : estruturas) {
    if (e.file_name == codigo) {
      camposEstrutura_ = e.Campos;
      indicesEstrutura_ = e.Indices;
      QStringList unicas;
      for (const QStringList& tag : indicesEstrutura_)
        if (tag.value(3) == QLatin1String("UNIQUE")) unicas << tag.value(0);
      SetLiveUniqueTags(unicas);
      return true;
    }
  }
  // Lists of another table left here would make the comparison rebuild this one to that
  // table's layout.
  camposEstrutura_.clear();
  indicesEstrutura_.clear();
  SetLiveUniqueTags({});
  return false;
}

bool TZrTable::VerificaEstrutura() {
  UpdateDefs();
  bool difere = CamposDiferem(DBFFieldDefs(), camposEstrutura_);
  if (!difere) difere = IndexDefs().Count() != int(indicesEstrutura_.size());
  for (size_t r = 0; !difere && r < indicesEstrutura_.size(); ++r) {
    const QString expressao = indicesEstrutura_[r].value(1);
    bool achou = false;
    for (int i = 0; !achou && i < IndexDefs().Count(); ++i)
      achou = IndexDefs().Items(i).KeyText() == expressao;
    difere = !achou;
  }
  if (!difere) return true;

  if (!DesmarcaMDX()) return false;
  ReestruturaTabela(DatabaseName(), TableName());
  for (const TRotinaReestruturaItem& r : RotinasReestrutura)
    if (r.Codigo.trimmed() == zrArquivo_ && r.Rotina) r.Rotina(*this);
  return true;
}

bool TZrTable::VerificaIndice() {
  if (!Presente(TableFileName())) return false;
  const bool ativa = Active();
  Close();
  bool ok = true;
  try {
    ok = ComparaContagemIndice(*this);
  } catch (...) {
    if (ativa) Open();
    throw;
  }
  if (ativa) Open();
  return ok;
}

bool TZrTable::CriaTabela() {
  SetTableLevel(7);
  DBFFieldDefs().Clear();
  IndexDefs().Clear();
  for (const TCampoStr& c : camposEstrutura_) {
    if (c.field_name.isEmpty() || c.field_len == 0) break;
    switch (c.field_type.unicode()) {
      case 'C':
        DBFFieldDefs().Add(c.field_name, 'C', c.field_len);
        break;
      case 'N':
        // The catalogue's width and decimals: a fixed default width would cut large values.
        DBFFieldDefs().Add(c.field_name, 'N', c.field_len, c.field_dec);
        break;
      case 'D':
        DBFFieldDefs().Add(c.field_name, 'D', 8);
        break;
      default:
        break;
    }
  }
  if (zrCriaIndice_) {
    for (size_t i = 0; i < indicesEstrutura_.size(); ++i) {
      const QStringList& r = indicesEstrutura_[i];
      IndexDefs().Add(r.value(0), r.value(1), i == 0 ? unsigned(dbe::ixPrimary) : 0u);
    }
  }
  CreateTable();
  return true;
}

bool TZrTable::ConstroiIndiceNoLugar() {
  if (!zrCriaIndice_ || indicesEstrutura_.empty() || emCopiaTemporaria_) return false;
  Close();
  const QString dados = TableFileName();
  try {
    ExigeUsoExclusivo(dados);
  } catch (const dbe::EDbeError&) {
    return false;
  }
  // The mark of an index that is not there would make every open fail.
  if (!dbe::SetProductionIndexFlag(dados, false)) return false;
  UpdateDefs();
  if (CamposDiferem(DBFFieldDefs(), camposEstrutura_)) return false;
  try {
    for (size_t i = 0; i < indicesEstrutura_.size(); ++i) {
      const QStringList& r = indicesEstrutura_[i];
      AddIndex(r.value(0), r.value(1), i == 0 ? unsigned(dbe::ixPrimary) : 0u);
    }
  } catch (const dbe::EDbeError& e) {
    if (e.kind() == dbe::TDbeErrorKind::NeedExclusive) return false;
    throw;
  }
  Close();
  return true;
}

bool TZrTable::DesmarcaMDX() {
  Close();
  // Always the real file, also after a rebuild that stopped half-way.
  if (emCopiaTemporaria_) {
    emCopiaTemporaria_ = false;
    SetTableName(TableName().mid(1));
  }
  const QString dados = TableFileName();
  if (!Presente(dados)) return false;
  ExigeUsoExclusivo(dados);
  if (!dbe::SetProductionIndexFlag(dados, false)) return false;
  emCopiaTemporaria_ = true;
  // The prefix goes on the name in use (the path rule's name, or the fixed one).
  SetTableName(QStringLiteral("_") + QFileInfo(dados).fileName());
  CriaTabela();
  return true;
}

bool TZrTable::ReestruturaTabela(const QString& pasta, const QString& arquivoTemporario) {
  TControlsDisabled controles(*this);
  const QDir dir(pasta);
  const QString antigo = arquivoTemporario.mid(1);  // X.DBF
  const QString base = SemExtensao(antigo);
  camposDescartados_.clear();
  copiaDescartados_.clear();
  valoresNaoConvertidos_.clear();
  linhasDeixadas_ = 0;

  // The folder is held until the new file stands under the old name: a station opening the
  // table between the renames would make an empty one.
  dbe::TFolderHold posse;
  try {
    posse.Take({pasta});
  } catch (const dbe::EFolderHeld& e) {
    throw EDatabaseError(MensagemEmUso(e));
  }
  Open();
  dbe::TTable velho;
  velho.SetDatabaseName(pasta);
  velho.SetTableName(antigo);
  velho.SetExclusive(true);
  velho.SetSetDeleted(true);
  velho.SetTrimCType(true);
  velho.Open();

  // Fields by name (exact case), as the catalogue names them.
  std::vector<std::pair<TField*, TField*>> pares;
  for (TField* f : Fields()) {
    TField* o = velho.FindField(f->FieldName());
    if (o && o->FieldName() == f->FieldName()) pares.emplace_back(f, o);
  }
  for (TField* o : velho.Fields()) {
    TField* f = FindField(o->FieldName());
    if (!f || f->FieldName() != o->FieldName()) camposDescartados_ << o->FieldName();
  }

  // A row whose first field is empty is no row of the table (except in the tables that allow
  // it) and is not carried; it stays in X.bk1 and is counted. A value that does not fit its
  // new field is listed, and the old file keeps it as X.bk1.
  const bool deixaSemChave = zrArquivo_ != QLatin1String("CGEM") &&
                             zrArquivo_ != QLatin1String("CGCF") &&
                             zrArquivo_ != QLatin1String("CTAD");
  TField* primeiro = Fields().Count() > 0 ? Fields()[0] : nullptr;
  int lidas = 0;
  dbe::TBatchScope copia;  // the copy reaches the disk at once, before the renames
  dbe::TProgressSteps progresso(velho.RecordCount(), QStringLiteral("Reestruturando ") + antigo);
  for (velho.First(); !velho.Eof(); velho.Next()) {
    ++lidas;
    progresso.Step();
    Append();
    QStringList problemas;
    for (auto& [novo, old] : pares) {
      const QString problema = CopiaValor(*novo, *old);
      if (!problema.isEmpty())
        problemas << QStringLiteral("%1 (registro %2): \"%3\" %4")
                         .arg(old->FieldName())
                         .arg(lidas)
                         .arg(old->AsString().trimmed(), problema);
    }
    if (deixaSemChave && primeiro && primeiro->AsString().trimmed().isEmpty()) {
      Cancel();
      ++linhasDeixadas_;
      continue;
    }
    valoresNaoConvertidos_ << problemas;
    try {
      Post();
    } catch (const std::exception&) {
      Cancel();
      valoresNaoConvertidos_ << QStringLiteral("registro %1 não copiado").arg(lidas);
    }
  }
  // On the disk before any rename, also when an outer scope would sync it later.
  FlushBuffers();
  copia.End();
  if (lidas > 0 && RecordCount() == 0)
    throw EDatabaseError(
        QStringLiteral("Existe um errro grave no arquivo:\r\r%1%2\r\rPOR FAVOR ENTRE EM CONTATO "
                       "COM O VUV !")
            .arg(pasta, antigo));

  // The new copy takes its intermediate name.
  const QString tmp = QStringLiteral("_tmp_") + antigo;
  Remove(dir.filePath(tmp));
  Remove(dbe::MdxFileNameFor(dir.filePath(tmp)));
  Close();
  try {
    RenameTable(tmp);
  } catch (const std::exception&) {
    throw EDatabaseError(kErroRenomear);
  }

  // The old file becomes the first backup and the copy takes its name in one journalled swap.
  const QString bk1 = dir.filePath(base + QStringLiteral(".bk1"));
  const QString bk2 = dir.filePath(base + QStringLiteral(".bk2"));
  velho.Close();
  Remove(dbe::MdxFileNameFor(dir.filePath(antigo)));
  // The first backup becomes the second (over it), when there is one.
  if (!platform::os::MoveInTree(bk1, bk2)) Remove(bk1);
  try {
    dbe::TFileSwap troca(pasta);
    troca.SetKeepAsides(true);
    troca.SetNewFilesSynced();  // flushed above, before the copy was closed
    const QString execucao = TExecucaoEmCurso::Palavras();
    troca.SetDescription(!execucao.isEmpty()
                             ? execucao
                             : PalavrasTroca(QStringLiteral("REFAZTABELA"), zrEmpCodigo_,
                                             zrEmpAno_, SemExtensao(antigo).toUpper()));
    troca.Add(dir.filePath(antigo), dir.filePath(tmp), bk1);
    for (const QString& ext : {QStringLiteral(".MDX"), QStringLiteral(".DBT")}) {
      const QString novo = dir.filePath(SemExtensao(tmp) + ext);
      if (platform::os::ExistsInTree(novo)) troca.Add(dir.filePath(base + ext), novo);
    }
    troca.Run();
  } catch (const std::exception&) {
    throw EDatabaseError(kErroRenomear);
  }
  emCopiaTemporaria_ = false;
  if (!zrFixaDBName_ && TableName() != antigo) SetTableName(antigo);
  Open();

  if (!camposDescartados_.isEmpty() || !valoresNaoConvertidos_.isEmpty() || linhasDeixadas_ > 0) {
    copiaDescartados_ = bk1;
    if (AvisoCamposDescartados)
      AvisoCamposDescartados(dir.filePath(antigo), camposDescartados_, valoresNaoConvertidos_,
                             linhasDeixadas_, bk1);
  }
  return true;
}

void TZrTable::Reindexa() {
  TControlsDisabled controles(*this);
  Close();
  SetExclusive(true);
  // Whatever happens, the table goes back to shared use (closed when the work failed).
  struct Compartilha {
    TZrTable& t;
    bool feito = false;
    ~Compartilha() {
      if (feito) return;
      try {
        t.Close();
        t.SetExclusive(false);
      } catch (...) {
      }
    }
  } compartilha{*this};

  // A rebuild writes in the table (its index mark, its copy): never in one it cannot read.
  if (Presente(TableFileName())) {
    ExaminaAntesDeAbrir(true);
    RecusaSemAcesso(TableFileName(), true);
  }
  bool reconstroi = !Presente(IndexFileName());
  if (!reconstroi) {
    try {
      Open();
      RegenerateIndexes();
    } catch (const dbe::EDbeError& e) {
      switch (e.kind()) {
        case dbe::TDbeErrorKind::InvalidHandle:
          platform::ui::ShowMessage(QStringLiteral("Handle do arquivo inválido"));
          break;
        case dbe::TDbeErrorKind::NeedExclusive:
        case dbe::TDbeErrorKind::TableBusy:
          platform::ui::ShowMessage(QStringLiteral("Tabela não está no modo exclusivo"));
          break;
        case dbe::TDbeErrorKind::NotSupported:
          platform::ui::ShowMessage(QStringLiteral("Recriação de índice SQL não suportado"));
          break;
        case dbe::TDbeErrorKind::DamagedIndex:
          // Tags that cannot be read cannot be regenerated: build the file anew.
          reconstroi = true;
          break;
        default:
          break;
      }
    }
  }
  if (reconstroi) {
    if (!DesmarcaMDX()) return;
    ReestruturaTabela(DatabaseName(), TableName());
  }
  Close();
  SetExclusive(false);
  compartilha.feito = true;
  Open();
}
