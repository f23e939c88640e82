// TZrTable: the table component every form and routine opens its dBASE tables through. It
// knows a table by its file code, company, fiscal year and month suffix and finds the file by
// one path rule under the data directory:
//
//   ZRisGeral, no company     DiretorioGeral (the data directory's parent)
//   no company                DiretorioDados
//   company                   DiretorioDados + company + "/" [+ year + "/"]
//   file name                 ["_" while rebuilding] + ZRArquivo + ZREmp_Mes + ".DBF"
//
// File names are written in upper case as the rule gives them. When the folder holds the
// data file under another case only (a tree copied from a case-blind file system), that file
// is used; the index file follows the data file's name (".MDX" beside ".DBF", ".mdx" beside
// ".dbf").
//
// AbreTabela creates the folder and a missing table, compares an existing file with its
// catalogue entry (estruturas.h) and rebuilds it when its fields or tags differ or its index
// file is missing or damaged, then opens it on its first catalogue tag. Posts and deletes
// reach the files at once and the disk as platform/dbe/syncscope.h says.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

#include "core/estruturas.h"
#include "dbfengine/dbferror.h"
#include "platform/db/dberrors.h"
#include "platform/db/field.h"  // every user of a table reads its fields
#include "platform/dbe/dbetable.h"

class QObject;

// The data directory (or a folder the path rule needs) is missing.
class EInOutError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A table's file refused at its open, in the user's words (which file, why): the handler shows
// the text as it is.
class EArquivoRecusado : public EInOutError {
 public:
  using EInOutError::EInOutError;
};

// Exactly four digits: the only company codes and years that may name a folder.
bool QuatroDigitos(const QString& texto);
// A company code as the register's form accepts it: four digits, not "0000".
bool CodigoEmpresaValido(const QString& codigo);

// The one look-up of a table file by its full path, blind to the case of its name (a tree copied
// from a case-blind disk): the path as the disk spells it, empty when nothing has that name.
// Something that is no table at the name (a folder) is found, to be refused when opened.
QString TabelaNoDisco(const QString& caminho);
// Whether a table file (in any case) is at caminho: the check of every "is there a table".
bool ExisteTabela(const QString& caminho);
// A table's file this user may not read (nor write, when escreve), or a folder on the way to
// it he may not pass, is refused naming it (dbe::ERefusedName): not taken for a missing table
// or for one another station holds.
void RecusaSemAcesso(const QString& caminho, bool escreve);
// The file name nome has in pasta on disk: exact, else a case-blind match, else nome itself
// (a table to be created keeps the name asked for).
QString NomeTabelaNaPasta(const QString& pasta, const QString& nome);

class TZrTable : public dbe::TTable {
 public:
  // owner: the form or module the table belongs to (borrowed, may be null); FechaTabelas
  // closes the tables of an owner.
  explicit TZrTable(QObject* owner = nullptr);
  ~TZrTable() override;

  QObject* Owner() const { return owner_; }

  // ---- path properties ----
  QString ZRArquivo() const { return zrArquivo_; }
  void SetZRArquivo(const QString& codigo);  // stored upper-cased
  QString ZREmpCodigo() const { return zrEmpCodigo_; }
  void SetZREmpCodigo(const QString& codigo) { zrEmpCodigo_ = codigo; }
  QString ZREmp_Ano() const { return zrEmpAno_; }
  void SetZREmp_Ano(const QString& ano) { zrEmpAno_ = ano; }
  QString ZREmp_Mes() const { return zrEmpMes_; }
  void SetZREmp_Mes(const QString& mes) { zrEmpMes_ = mes; }
  bool ZRisGeral() const { return zrIsGeral_; }
  void SetZRisGeral(bool geral) { zrIsGeral_ = geral; }
  bool ZRCriaIndice() const { return zrCriaIndice_; }
  void SetZRCriaIndice(bool cria) { zrCriaIndice_ = cria; }
  bool ZRFixaDBName() const { return zrFixaDBName_; }
  void SetZRFixaDBName(bool fixa) { zrFixaDBName_ = fixa; }

  // Sets DatabaseName and TableName by the path rule (nothing with ZRFixaDBName). Raises
  // EInOutError when the data directory does not exist, or when the company code or the year
  // is not four digits: a value read from a table ("..", ".") must never name a folder.
  void MontaCaminho();

  // Prepares and opens the table (creating, checking, rebuilding as needed). Answers whether
  // the table is active afterwards. Raises the table-busy error (10243) when another station
  // holds the file exclusively, and the errors of creation and rebuild.
  bool AbreTabela(const aStru& estruturas);
  // Opens this handle on the files another handle has open, as its AbreTabela left them (path
  // properties, catalogue entry, first tag). That open keeps the files from being rebuilt or
  // replaced, so the checks of AbreTabela would find them as it did. Raises std::logic_error
  // when aberta is not open.
  bool AbreComo(const TZrTable& aberta);

  // Exact keyed search on the current tag by the leading key fields (one value each; values
  // beyond the key fields are ignored). The cursor stays when nothing is found.
  bool LocalizaChave(const QStringList& valores);

  // ---- catalogue maintenance (zrtable_manut.cpp) ----
  // Copies the entry whose file_name equals the first four characters of ZRArquivo; false
  // (lists unchanged) when there is none.
  bool LocalizaEstrutura(const aStru& estruturas);
  // Compares the closed file with the entry and rebuilds it when they differ. False only when
  // a needed rebuild cannot start.
  bool VerificaEstrutura();
  // False when the data file is missing or its "A" tag counts other than the file.
  bool VerificaIndice();
  // Creates the empty table from the entry (replacing a file of that name).
  bool CriaTabela();
  // A table whose fields are the entry's and whose index file is missing (one restored from a
  // backup), in a folder other stations work in: its index is built in place, the table
  // alone. Nothing is renamed, so the folder need not be held. False when the fields differ
  // (a rebuild is needed) or the table is not to be had alone.
  bool ConstroiIndiceNoLugar();
  // Closes, clears the file's production-index mark and creates the empty temporary copy
  // "_" + name; false when the data file does not exist.
  bool DesmarcaMDX();
  // Fills the temporary copy from the old file, keeps the old file as X.bk1 (the former bk1
  // as X.bk2) and gives the copy the table's name. Rows whose first field is empty are not
  // carried (except in CGEM, CGCF and CTAD): they stay in X.bk1 and are counted in
  // LinhasDeixadas; fields the new layout lacks stay in X.bk1 and are listed in
  // CamposDescartados.
  bool ReestruturaTabela(const QString& pasta, const QString& arquivoTemporario);
  // Regenerates the tags (a full rebuild when the index file is missing); a data file that
  // cannot be read is refused first (ExaminaAntesDeAbrir), nothing written in it.
  void Reindexa();
  // Before the first read or write of an existing data file: anything but a plain file at its
  // name is refused (dbe::ERefusedName), a table a cut left half made is taken away to be made
  // again, and one that cannot be read otherwise is refused naming it (RecusaIlegivel). A
  // count past the file's end is left to the open's repair unless cortadaRecusada (a rebuild,
  // which would write the shortfall into the new file as if it were all).
  void ExaminaAntesDeAbrir(bool cortadaRecusada = false);

  const aCamposStr& CamposEstrutura() const { return camposEstrutura_; }
  const aIndicesStr& IndicesEstrutura() const { return indicesEstrutura_; }
  bool EmCopiaTemporaria() const { return emCopiaTemporaria_; }
  // Fields of the old file that the last rebuild could not carry into the new layout (their
  // values remain in CopiaDescartados), and rows or values it could not convert.
  const QStringList& CamposDescartados() const { return camposDescartados_; }
  const QString& CopiaDescartados() const { return copiaDescartados_; }
  const QStringList& ValoresNaoConvertidos() const { return valoresNaoConvertidos_; }
  int LinhasDeixadas() const { return linhasDeixadas_; }

  // Key-field cache of CamposDoIndice (tag name followed by its key fields, comma text).
  QStringList& CacheChavesIndice() { return cacheChavesIndice_; }

 private:
  // Raises the refusal in Portuguese when e came from a folder this station may not write.
  void RecusaSemPermissao(const std::exception& e) const;
  // Raises the refusal in Portuguese of a table that cannot be read, naming its file and what
  // is wrong with it; motivo (the engine's words) goes to the log.
  [[noreturn]] void RecusaIlegivel(const dbfengine::EXdDbfDamaged& dano,
                                   const QString& motivo) const;
  // After the engine's open raised e: RecusaIlegivel when the data file cannot be read.
  void RecusaSeIlegivel(const std::exception& e) const;
  // Rule name ("_" while rebuilding + code + suffix + ".DBF").
  QString NomeArquivoRegra() const;
  // Keeps only the most complete record of a one-record table.
  void MantemRegistroMaisCompleto();

  QObject* owner_;  // borrowed
  QString zrArquivo_, zrEmpCodigo_, zrEmpAno_, zrEmpMes_;
  bool zrIsGeral_ = false;
  bool zrCriaIndice_ = true;
  bool zrFixaDBName_ = false;

  aCamposStr camposEstrutura_;
  aIndicesStr indicesEstrutura_;
  QStringList cacheChavesIndice_;
  bool emCopiaTemporaria_ = false;
  QStringList camposDescartados_;
  QString copiaDescartados_;
  QStringList valoresNaoConvertidos_;
  int linhasDeixadas_ = 0;  // rows of the last rebuild left in X.bk1 (empty first field)
};

// Nearest keyed search on the current tag of any table (first record at or after the
// values).
void LocalizaProximo(dbe::TTable& tabela, const QStringList& valores);

// "TAG,FIELD1,FIELD2...": the current tag and its key fields (functions fall away:
// DTOS(DATA)+LANC gives DATA and LANC). Served from the table's cache for a TZrTable.
QString CamposDoIndice(dbe::TTable& tabela);

// Closes the table if open, sets its path properties and opens it with Estruturas; answers
// whether it is active.
bool AbreArquivo(TZrTable& tabela, const QString& arquivo, const QString& empCodigo,
                 const QString& empAno, const QString& empMes, bool geral, bool fixaDBName,
                 bool criaIndice);

// Closes every TZrTable owned by the form.
void FechaTabelas(QObject* form);
// Posts every TZrTable owned by the form or by an object inside it (a child window) that is
// left in edit, insert or key state; an engine error propagates and the rest stay as they are.
void PostaTabelas(QObject* form);

