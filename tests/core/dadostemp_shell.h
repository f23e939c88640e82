// A station in a temporary folder for the tests of the data module, the main window, the
// menu, the company selection and the start-up:
//
//   <tmp>/programa/           the program's folder: layout.ini, GERAL.STR, CONTABIL.STR
//   <tmp>/ORBALISTRA/         the root of the data tree (shared tables, GERAL.STR copy)
//   <tmp>/ORBALISTRA/Dados/   the data directory, current while the fixture lives
//   <tmp>/estacao/            the station's own folder (LogErros.dbf, registry store)
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "core/estruturas.h"
#include "core/excecoes.h"
#include "core/funcoes.h"
#include "core/layoutini.h"
#include "core/zrtable.h"
#include "janelas/inicio.h"
#include "janelas/login.h"
#include "platform/db/field.h"
#include "platform/dbe/opmark.h"
#include "platform/os/registry.h"

class TDadosTemp {
 public:
  TDadosTemp() : anterior_(QDir::currentPath()) {
    const QDir raiz(tmp_.path());
    programa = raiz.filePath("programa");
    geral = raiz.filePath("ORBALISTRA");
    dados = raiz.filePath("ORBALISTRA/Dados");
    estacao = raiz.filePath("estacao");
    for (const QString& p : {programa, dados, estacao}) QDir().mkpath(p);
#ifdef ORB_CATALOGUE_DIR
    for (const char* nome : {"GERAL.STR", "CONTABIL.STR"})
      QFile::copy(QDir(ORB_CATALOGUE_DIR).filePath(nome), QDir(programa).filePath(nome));
#endif
    DefinePastaPrograma(programa);
    DefineArquivoLayoutIni(QDir(programa).filePath("layout.ini"));
    DefinePastaLogErros(estacao);
    platform::os::Registry::SetStoreFolder(estacao);
    InstalaArquivosEstrutura(programa, dados);
    QDir::setCurrent(dados);
    Estruturas.clear();
    ArquivoEstruturaGeral = "GERAL.STR";
    ArquivoEstruturaSistema = "CONTABIL.STR";
    CarregaEstruturas();
    UsuarioAtual.clear();
    AuditoriaAtiva = false;
    DiretorioUsuarios = geral;
  }
  ~TDadosTemp() {
    QDir::setCurrent(anterior_);
    Estruturas.clear();
    DefinePastaPrograma({});
    DefineArquivoLayoutIni({});
    DefinePastaLogErros({});
    platform::os::Registry::SetStoreFolder({});
  }
  TDadosTemp(const TDadosTemp&) = delete;
  TDadosTemp& operator=(const TDadosTemp&) = delete;

  bool CatalogoPresente() const {
    return !Estruturas.empty();
  }

  // Appends a company to GECE.
  void Empresa(const QString& codigo, const QString& nome, const QString& ano,
               const QString& numDoc = {}, const QString& inscEst = {},
               const QString& codCentral = {}, const QString& tipoHist = {}) {
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "GECE", "", "", "", true, false, true));
    t.Append();
    t.FieldByName("CODIGO")->SetAsString(codigo);
    t.FieldByName("NOME")->SetAsString(nome);
    t.FieldByName("ANOCTB")->SetAsString(ano);
    t.FieldByName("NUM_DOC")->SetAsString(numDoc);
    t.FieldByName("INSC_EST")->SetAsString(inscEst);
    t.FieldByName("CODCENTRAL")->SetAsString(codCentral);
    t.FieldByName("TIPO_HIST")->SetAsString(tipoHist);
    t.Post();
    t.Close();
  }

  // Writes the company's CGCF record for the year; digitos gives DIG_G1.. in order.
  void ConfigPlano(const QString& codigo, const QString& ano, const QString& mascara,
                   const std::vector<int>& digitos, const QString& zerosDir = "S",
                   const QString& zeroEGrau = "N", const QString& ponto = "S",
                   const QString& planoGeral = "001") {
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "CGCF", codigo, ano, "", false, false, true));
    t.Append();
    t.FieldByName("CODIGO")->SetAsString(codigo);
    t.FieldByName("NUM_GRAUS")->SetAsString(QString::number(digitos.size()));
    if (!mascara.isNull()) t.FieldByName("CTAMASCARA")->SetAsString(mascara);
    for (size_t i = 0; i < digitos.size(); ++i)
      t.FieldByName(QString("DIG_G%1").arg(i + 1))->SetAsString(QString::number(digitos[i]));
    t.FieldByName("ZEROSDIR")->SetAsString(zerosDir);
    t.FieldByName("ZEROEGRAU")->SetAsString(zeroEGrau);
    t.FieldByName("PTONOGRAU")->SetAsString(ponto);
    t.FieldByName("PLANOGERAL")->SetAsString(planoGeral);
    t.Post();
    t.Close();
  }

  // Replaces this station's folders with a copy of those under another station's root (a tree
  // built once for a suite), so each test starts from the same finished books and may change
  // its own copy freely. The catalogue is read again from the copy.
  [[nodiscard]] bool CopiaDe(const QString& raizModelo) {
    QDir::setCurrent(tmp_.path());
    for (const char* pasta : {"programa", "ORBALISTRA", "estacao"}) {
      const QString destino = QDir(tmp_.path()).filePath(pasta);
      if (!QDir(destino).removeRecursively()) return false;
      if (!CopiaPasta(QDir(raizModelo).filePath(pasta), destino)) return false;
    }
    if (!QDir::setCurrent(dados)) return false;
    Estruturas.clear();
    CarregaEstruturas();
    return !Estruturas.empty();
  }

  // Copies this station's folders under raizModelo once its tables are closed, as a station
  // that ended leaves them: its records of operations under way (empty by then, and locked by
  // this process) are left out, as an ending process removes them.
  [[nodiscard]] bool GuardaModelo(const QString& raizModelo) const {
    for (const char* pasta : {"programa", "ORBALISTRA", "estacao"})
      if (!CopiaPasta(QDir(tmp_.path()).filePath(pasta), QDir(raizModelo).filePath(pasta),
                      QLatin1String(dbe::kOpMarkPrefix)))
        return false;
    return true;
  }

  // Copies a folder's files and subfolders but those named with the prefix; links are
  // refused, a tree of tests has none.
  static bool CopiaPasta(const QString& origem, const QString& destino, const QString& semPrefixo = {}) {
    if (!QDir().mkpath(destino)) return false;
    const QDir o(origem);
    for (const QFileInfo& f : o.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
      if (!semPrefixo.isEmpty() && f.fileName().startsWith(semPrefixo)) continue;
      const QString alvo = QDir(destino).filePath(f.fileName());
      if (f.isSymLink()) return false;
      if (f.isDir() ? !CopiaPasta(f.filePath(), alvo, semPrefixo) : !QFile::copy(f.filePath(), alvo))
        return false;
    }
    return true;
  }

  QString programa, geral, dados, estacao;

 private:
  QTemporaryDir tmp_;
  QString anterior_;
};

// The finished tree a suite's tests all start from, built once per suite by a fixture of the
// suite in a station of its own and copied into each test's station, so what a test writes
// stays in its copy. F is the suite's fixture, its station in `d`.
class TModeloSuite {
 public:
  // constroi sets the builder up, fills its tree and tears it down (its tables closed); the
  // tree is kept when that brought no fatal failure nor skip.
  template <class F, class Fn>
  void Constroi(Fn constroi) {
    struct TConstrutor : F {
      void TestBody() override {}
      bool Estacao(TModeloSuite& m) const { return m.Guarda(this->d); }
    };
    auto c = std::make_unique<TConstrutor>();
    constroi(static_cast<F&>(*c));
    if (!::testing::Test::HasFatalFailure() && !::testing::Test::IsSkipped()) c->Estacao(*this);
  }
  // Keeps the finished tree of a station whose tables are closed.
  bool Guarda(const TDadosTemp& d) {
    pasta_ = std::make_unique<QTemporaryDir>();
    pronto_ = pasta_->isValid() && d.GuardaModelo(pasta_->path());
    return pronto_;
  }
  void Descarta() {
    pasta_.reset();
    pronto_ = false;
  }
  bool Pronto() const { return pronto_; }
  // The test's station takes a copy of the finished tree.
  [[nodiscard]] bool Copia(TDadosTemp& d) const {
    return pronto_ && d.CopiaDe(pasta_->path());
  }

 private:
  std::unique_ptr<QTemporaryDir> pasta_;
  bool pronto_ = false;
};

#define ORB_REQUER_CATALOGO(d)                                              \
  do {                                                                      \
    if (!(d).CatalogoPresente()) GTEST_SKIP() << "catalogue files missing"; \
  } while (0)
