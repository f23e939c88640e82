#include "registers/empresas.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include "platform/db/field.h"
#include "platform/dbe/dbetable.h"
#include "tests/common/catalogue_source.h"

namespace {

TEST(ListasEmpresa, StoredDigitsGiveTheirTexts) {
  EXPECT_EQ(TextoDaLista(ListaSimples(), "0"), "NÃO");
  EXPECT_EQ(TextoDaLista(ListaSimples(), "4"), "PRODUTOR RURAL FAT. > 1,2 MILHÕES");
  EXPECT_EQ(TextoDaLista(ListaSimples(), "5"), "");
  EXPECT_EQ(TextoDaLista(ListaSimples(), ""), "");
  EXPECT_EQ(TextoDaLista(ListaSimples(), "x"), "");
  EXPECT_EQ(TextoDaLista(ListaTipoEntidade(), "3"), "ADMINISTRAÇÃO PÚBLICA");
  EXPECT_EQ(TextoDaLista(ListaTipoHistorico(), "2"), "CENTRALIZADORA");
  EXPECT_EQ(TextoDaLista(ListaTipoDocumento(), "1"), "C.P.F.");
  EXPECT_EQ(TextoDaLista(ListaTerceiroSetor(), "1"), "NÃO");
  EXPECT_EQ(TextoSimplesConsulta("4"), "PRODUTRO RURAL FAT. > 1,2 MILHÕES");
  EXPECT_EQ(TextoSimplesConsulta("2"), "E.P.P.");
  EXPECT_EQ(TextoSimplesConsulta("9"), "");
}

TEST(CamposEmpresa, CodesAndYears) {
  EXPECT_EQ(NormalizaCodigoEmpresa("1"), "0001");
  EXPECT_EQ(NormalizaCodigoEmpresa(""), "0000");
  EXPECT_EQ(NormalizaCodigoEmpresa("12_ "), "0012");
  EXPECT_TRUE(CodigoEmpresaVazio("0000"));
  EXPECT_TRUE(CodigoEmpresaVazio("  "));
  EXPECT_FALSE(CodigoEmpresaVazio("0010"));
  EXPECT_EQ(PreencheCampoCodigo("7", 4), "0007");
  EXPECT_EQ(PreencheCampoCodigo("  ", 4), "");
  EXPECT_EQ(PreencheCampoCodigo("123456", 4), "123456");
  EXPECT_EQ(NormalizaAnoEmpresa("2008"), "2008");
  EXPECT_EQ(NormalizaAnoEmpresa(""), QString::number(QDate::currentDate().year()));
  EXPECT_EQ(NormalizaAnoEmpresa("20x8"), "");
  EXPECT_EQ(NormalizaAnoEmpresa("08"), QString::number(QDate::currentDate().year() / 100) + "08");
  EXPECT_TRUE(EmailEmpresaValido(""));
  EXPECT_TRUE(EmailEmpresaValido("contato@empresa.com.br"));
  EXPECT_FALSE(EmailEmpresaValido("contato@empresa"));
  EXPECT_FALSE(EmailEmpresaValido("empresa.com.br"));
}

TEST(RegistroEmpresa, TableConstraints) {
  QTemporaryDir tmp;
  dbe::TTable t;
  CriaDoCatalogo(t, "geral.txt", "GECE", tmp.path());
  t.Append();
  const struct {
    const char* campo;
    const char* valor;
    const char* mensagem;
  } passos[] = {{"CODIGO", "0000", "Campo código deve ser preenchido."},
                {"CODIGO", "0001", "Campo nome deve ser preenchido."},
                {"NOME", "ALFA", "Campo nome abreviado deve ser preenchido."},
                {"NOME_RED", "ALFA", ""}};
  for (const auto& p : passos) {
    t.FieldByName(p.campo)->SetAsString(p.valor);
    EXPECT_EQ(RestricaoEmpresa(t), QString::fromUtf8(p.mensagem)) << p.campo;
  }
  t.Cancel();
}

TEST(RegistroEmpresa, ZeroFillsAndChecksInOrder) {
  QTemporaryDir tmp;
  dbe::TTable t;
  CriaDoCatalogo(t, "geral.txt", "GECE", tmp.path());
  t.Append();
  QString campo;
  EXPECT_EQ(VerificaEmpresa(t, &campo), "O Código da empresa não foi informado.");
  EXPECT_EQ(campo, "CODIGO");

  t.FieldByName("CODIGO")->SetAsString("1");
  t.FieldByName("NUMERO")->SetAsString("12");
  t.FieldByName("DIARIO_PAG")->SetAsString("7");
  t.FieldByName("MOEDA")->SetAsString("1");
  NormalizaEmpresa(t);
  EXPECT_EQ(t.FieldByName("CODIGO")->AsString().trimmed(), "0001");
  EXPECT_EQ(t.FieldByName("NUMERO")->AsString().trimmed(), "00012");
  EXPECT_EQ(t.FieldByName("DIARIO_PAG")->AsString().trimmed(), "0007");
  EXPECT_EQ(t.FieldByName("RAZAO_LVR")->AsString().trimmed(), "");  // empty stays empty
  EXPECT_EQ(t.FieldByName("GRUPOLP")->AsString().trimmed(), "0000");
  EXPECT_EQ(t.FieldByName("MOEDA")->AsString().trimmed(), "001");

  const struct {
    const char* campo;
    const char* valor;
    const char* mensagem;
  } passos[] = {
      {"NOME", "EMPRESA TESTE LTDA", "O Nome da empresa não foi informado."},
      {"NOME_RED", "TESTE", "O Nome Reduzido desta empresa não foi informado."},
      {"ANOCTB", "2008", "O Ano da contabilidade desta empresa não foi informado."},
      {"NUM_DOC", "11222333000181", "O campo (Número do Documento) deve ser preenchido."},
  };
  for (const auto& p : passos) {
    EXPECT_EQ(VerificaEmpresa(t, &campo), QString::fromUtf8(p.mensagem));
    EXPECT_EQ(campo, p.campo);
    t.FieldByName(p.campo)->SetAsString(p.valor);
  }
  EXPECT_EQ(VerificaEmpresa(t, &campo), "");
  EXPECT_EQ(campo, "");
  t.Post();
  t.Close();
}

TEST(PastasEmpresa, YearsConfigurationAndSiblingPrograms) {
  QTemporaryDir tmp;
  QDir raiz(tmp.path());
  const QString dados = raiz.filePath("CONTABIL") + "/";
  for (const char* p : {"CONTABIL/0001/2008", "CONTABIL/0001/2007", "CONTABIL/0001/BACKUP",
                        "CONTABIL/0001/2050", "CONTABIL/0002/2009", "CONTABIL/2010"})
    raiz.mkpath(p);
  QFile(raiz.filePath("CONTABIL/0001/2008/CGCF.DBF")).open(QIODevice::WriteOnly);
  QFile(raiz.filePath("CONTABIL/0002/2009/cgcf.dbf")).open(QIODevice::WriteOnly);

  EXPECT_EQ(PastaEmpresa(dados, "0001"), dados + "0001/");
  EXPECT_EQ(PastaEmpresa(raiz.filePath("CONTABIL"), "0001"), dados + "0001/");
  EXPECT_EQ(AnosEmpresa(dados, "0001"), QStringList({"2007", "2008"}));
  EXPECT_TRUE(AnosEmpresa(dados, "0009").isEmpty());
  EXPECT_TRUE(AnosEmpresa(dados, "").isEmpty());  // never the data directory's own folders
  EXPECT_TRUE(EmpresaConfigurada(dados, "0001", "2008"));
  EXPECT_FALSE(EmpresaConfigurada(dados, "0001", "2007"));
  EXPECT_TRUE(EmpresaConfigurada(dados, "0002", "2009"));  // copied from a case-blind disk
  EXPECT_FALSE(EmpresaConfigurada(dados, "0003", "2009"));

  const QString geral = tmp.path() + "/";
  EXPECT_EQ(SistemasComEmpresa(geral, "0001"), "");
  raiz.mkpath("FOLHA/0001");
  EXPECT_EQ(SistemasComEmpresa(geral, "0001"), "Sistema de Folha de Pagamento");
  raiz.mkpath("FISCAL/0001");
  EXPECT_EQ(SistemasComEmpresa(geral, "0001"), "Sistema Fiscal e Sistema de Folha de Pagamento");
  EXPECT_EQ(SistemasComEmpresa(geral, "0002"), "");
}

}  // namespace
