// A configured company for the chart tests: company 0001, year 2024, levels 1, 1, 1, 2, 5 with
// dots, ZerosDireita on, ZeroEGrau off, standard chart "001"; helpers to write chart rows.
#pragma once

#include <QDir>
#include <QFile>
#include <QStringList>

#include "core/empresaativa.h"
#include "core/tabelasiniciais.h"
#include "core/zrtable.h"
#include "registers/plano.h"
#include "tests/core/dadostemp_shell.h"
#include "tests/core/larguras.h"

// A message box the test did not expect fails it.
inline void FalhaMensagem(const QString& m) {
  ADD_FAILURE() << m.toStdString();
}

class PlanoTeste : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!d.CatalogoPresente()) GTEST_SKIP() << "catalogue files missing";
    d.Empresa("0001", "EMPRESA TESTE LTDA", "2024");
    d.ConfigPlano("0001", "2024", "9\\.9\\.9\\.99\\.99999;0;_", {1, 1, 1, 2, 5});
    ASSERT_TRUE(TContextoPlano::DaConfiguracao("0001", "2024", c));
    ASSERT_TRUE(AbrePlanoContas(plano, c));
  }

  // Makes the fixture's company the active one, as the company selection would.
  void AtivaEmpresaTeste() {
    EmpresaAtual = c.Empresa;
    AnoAtual = c.Ano;
    NomeEmpresaAtual = c.NomeEmpresa;
    PlanoGeralAtual = c.PlanoGeral;
    MascaraConta = c.Mascara;
    NumGrausAtual = "5";
    DigitosGrau = c.Digitos;
    ZerosDireita = true;
    ZeroEGrau = false;
    PontoNoGrau = true;
  }

  // Puts the tables the build ships (referential chart, standard charts) into the tree; false
  // when the build has not written them.
  bool InstalaTabelasEntregues() {
#ifdef ORB_CATALOGUE_DIR
    if (!QDir(ORB_CATALOGUE_DIR "/TabelasIniciais").exists()) return false;
    InstalaTabelasIniciais(ORB_CATALOGUE_DIR, d.dados + "/");
    return QFile::exists(d.geral + "/CTSD.DBF") && QFile::exists(d.dados + "/CGPG.DBF");
#else
    return false;
#endif
  }

  // Appends an account (code digits only, "S"/"A", reduced code parts).
  void Conta(const QString& codigo, const QString& nome, const QString& tipo,
             const QString& acesso = {}, const QString& aux = {}) {
    plano.Append();
    plano.FieldByName("CODIGO")->SetAsString(codigo);
    plano.FieldByName("NOME")->SetAsString(nome);
    plano.FieldByName("TIPO")->SetAsString(tipo);
    plano.FieldByName("GRAU")->SetAsString(
        QString::number(c.Grau(codigo)).rightJustified(2, QLatin1Char('0')));
    plano.FieldByName("ACESSO")->SetAsString(acesso);
    plano.FieldByName("AUXILIAR")->SetAsString(aux);
    plano.Post();
  }

  // A small chart: assets down to two cash accounts, and a liabilities branch.
  void PlanoPequeno() {
    Conta("1000000000", "ATIVO", "S");
    Conta("1100000000", "ATIVO CIRCULANTE", "S");
    Conta("1110000000", "DISPONIVEL", "S");
    Conta("1110100000", "CAIXA", "S");
    Conta("1110100001", "CAIXA GERAL", "A", "001", "00000");
    Conta("1110100002", "FUNDO FIXO", "A", "002", "00000");
    Conta("1110200000", "BANCOS", "S");
    Conta("2000000000", "PASSIVO", "S");
  }

  // The small chart with n analytic banks under BANCOS: 1110200001 BANCO A, 1110200002 BANCO B...
  void PlanoComBancos(int n) {
    PlanoPequeno();
    for (int i = 1; i <= n; ++i)
      Conta(QStringLiteral("111020000%1").arg(i), QStringLiteral("BANCO ") + QChar('A' + i - 1),
            "A");
  }

  // Appends a row to a year-level table of the company.
  void Linha(const QString& arquivo, const QString& mes, const QStringList& campos,
             const QStringList& valores) {
    TZrTable t;
    ASSERT_TRUE(AbreArquivo(t, arquivo, "0001", "2024", mes, false, false, true));
    t.Append();
    for (int i = 0; i < campos.size(); ++i) t.FieldByName(campos[i])->SetAsString(valores[i]);
    t.Post();
  }

  TDadosTemp d;
  TContextoPlano c;
  TZrTable plano;
};
