// The audit writer, its purge and the viewer's query, on a temporary data tree.
#include "janelas/auditoria.h"

#include <gtest/gtest.h>

#include "core/criptografia.h"
#include "core/dmmain.h"
#include "janelas/mainwindow.h"
#include "janelas/menu.h"
#include "platform/dbe/query.h"
#include "tests/core/dadostemp_shell.h"

namespace {

class AuditoriaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LimpaComandos();
    if (!d.CatalogoPresente()) GTEST_SKIP() << "catalogue not built";
    Usuario("001", "ANA SOUZA", "ANA");
    Usuario("002", "JOAO D'AVILA", "JOAO");
  }
  void TearDown() override {
    LimpaComandos();
    DefineGravaAuditoria({});
    AuditoriaAtiva = false;
    UsuarioAtual.clear();
  }
  void Usuario(const QString& codigo, const QString& nome, const QString& login) {
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "CTUS", "", "", "", true, false, true));
    t.Append();
    t.FieldByName("CODIGO")->SetAsString(codigo);
    t.FieldByName("NOME")->SetAsString(nome);
    t.FieldByName("USUARIO")->SetAsString(login);
    t.Post();
  }
  // A row as the writer stores it, for an event on `data`.
  void Evento(const QString& codigo, const QString& nome, const QDate& data) {
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, "CTAD", "", "", "", true, false, true));
    t.Append();
    t.FieldByName("CODIGO")->SetAsString(codigo);
    t.FieldByName("NOME")->SetAsString(nome);
    t.FieldByName("DATA")->SetAsDateTime(QDateTime(data.addDays(-kDeslocamentoAuditoria), {}));
    t.FieldByName("HORA")->SetAsString("10:00:00");
    t.Post();
  }
  QStringList Consulta(const QString& campo, const QString& texto, const QDate& ini,
                       const QDate& fim) {
    dbe::TQuery q;
    MontaConsultaAuditoria(q, campo, texto, ini, fim);
    q.Open();
    QStringList out;
    for (q.First(); !q.Eof(); q.Next())
      out << q.FieldByName("USUARIO")->AsString().trimmed() + "|" +
                 q.FieldByName("MODULO")->AsString().trimmed();
    return out;
  }
  TDadosTemp d;
  TdmMain dm;
};

class TJanelaAuditada : public QWidget {
 public:
  TJanelaAuditada() { setWindowTitle("Cidades"); }
};

TEST_F(AuditoriaTest, WindowAndProcessCommandsWriteOneRowEach) {
  TfrmTorvik janela;
  InstalaAuditoria();
  UsuarioAtual = "ANA001";
  AuditoriaAtiva = true;
  RegistraJanela("mnuCidades", "QWidget", [] { return new TJanelaAuditada; });
  RegistraComando("mnuArqMagFed", [] { Audita("Arquivo Magnético Federal"); });
  EXPECT_TRUE(ExecutaItemMenu("mnuCidades"));
  EXPECT_TRUE(ExecutaItemMenu("mnuCidades"));  // brought forward: no second row
  EXPECT_TRUE(ExecutaItemMenu("mnuArqMagFed"));
  const QDate hoje = QDate::currentDate();
  // Both rows fall in one second or two: their order is the clock's, not the test's.
  QStringList linhas = Consulta("US.NOME", "", hoje, hoje);
  linhas.sort();
  EXPECT_EQ(linhas, QStringList({QString::fromUtf8("ANA SOUZA|Arquivo Magnético Federal"),
                                 "ANA SOUZA|Cidades"}));
  // Stored ten days earlier, station scrambled.
  TZrTable& ctad = *dm.tabCTAD;
  ctad.First();
  EXPECT_EQ(ctad.FieldByName("DATA")->AsDateTime().date(), hoje.addDays(-10));
  EXPECT_EQ(EstacaoAuditoriaExibida(ctad.FieldByName("ESTACAO")->AsString()), NomeComputador());
}

TEST_F(AuditoriaTest, RegistryLoginsAreAuditedUnderTheirTableCode) {
  const struct {
    const char* usuario;
    const char* codigo;
  } casos[] = {{"JOAO000", "002"}, {"PEDRO000", "000"}, {"ANA001", "001"}};
  for (const auto& c : casos) GravaAuditoria(c.usuario, c.usuario);
  TZrTable& ctad = *dm.tabCTAD;
  QStringList codigos;
  for (ctad.First(); !ctad.Eof(); ctad.Next())
    codigos << ctad.FieldByName("NOME")->AsString().trimmed() + "=" +
                   ctad.FieldByName("CODIGO")->AsString().trimmed();
  for (const auto& c : casos)
    EXPECT_TRUE(codigos.contains(QString(c.usuario) + "=" + c.codigo)) << c.usuario;
}

TEST_F(AuditoriaTest, PurgeKeepsExactlyTheLastDays) {
  const QDate hoje(2024, 12, 31);
  for (int dias : {0, 89, 90, 91, 200}) Evento("001", QString::number(dias), hoje.addDays(-dias));
  EXPECT_EQ(ExcluiAuditoriaAntiga(hoje.addDays(-90)), 2);
  EXPECT_EQ(Consulta("AD.NOME", "", QDate(1990, 1, 1), QDate(2099, 12, 31)),
            QStringList({"ANA SOUZA|0", "ANA SOUZA|89", "ANA SOUZA|90"}));
}

TEST_F(AuditoriaTest, SearchIsAPrefixParameterWithShiftedDates) {
  Evento("001", "Cidades", QDate(2024, 3, 20));
  Evento("002", "Empresas", QDate(2024, 3, 21));
  Evento("", "Sem usuario", QDate(2024, 3, 20));
  const QDate dia(2024, 3, 20);
  const struct {
    const char* campo;
    const char* texto;
    QDate ini, fim;
    QStringList esperado;
  } casos[] = {
      {"US.NOME", "", dia, dia, {"ANA SOUZA|Cidades"}},
      {"US.NOME", "jo", dia, dia.addDays(1), {"JOAO D'AVILA|Empresas"}},
      {"US.NOME", "JOAO D'", dia, dia.addDays(1), {"JOAO D'AVILA|Empresas"}},
      {"US.NOME", "X' OR '1'='1", dia, dia.addDays(1), {}},
      {"US.NOME", "_", dia, dia.addDays(1), {}},  // wildcards typed are text
      {"US.NOME", "%SOUZA", dia, dia.addDays(1), {}},
      {"AD.NOME", "CID", dia, dia.addDays(1), {"ANA SOUZA|Cidades"}},
      {"AD.NOME", "", dia.addDays(1), dia.addDays(1), {"JOAO D'AVILA|Empresas"}},
  };
  for (const auto& c : casos)
    EXPECT_EQ(Consulta(c.campo, c.texto, c.ini, c.fim), c.esperado) << c.texto;
}

TEST_F(AuditoriaTest, AFailingTableLosesTheEventQuietly) {
  TZrTable& ctad = *dm.tabCTAD;
  GravaAuditoria("ANA001", "um");
  ASSERT_TRUE(ctad.Active());
  ctad.Close();
  const QString dados = DiretorioDados;
  DiretorioDados = d.dados + "/nao-existe";
  EXPECT_NO_THROW(GravaAuditoria("ANA001", "dois"));
  EXPECT_FALSE(ctad.Active());
  DiretorioDados = dados;
  GravaAuditoria("ANA001", "tres");  // opened again
  EXPECT_EQ(ctad.RecordCount(), 2);
}

}  // namespace
