// The test books of livro_teste.h made ready for closings: group kinds 1 to 5 in CGCF, the
// accumulated profit and loss accounts, a second revenue account, helpers to post an entry of
// any month, to close a month and to photograph the month's tables.
#pragma once

#include <QVariant>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/contas.h"
#include "journal/cancelaenc.h"
#include "journal/encerramento.h"
#include "tests/journal/livro_teste.h"

namespace livro {

inline const QString kLucros = QStringLiteral("2201000000");
inline const QString kPrejuizos = QStringLiteral("2202000000");
inline const QString kVendasPrazo = QStringLiteral("3101010002");
inline const QString kDocMensal = QStringLiteral("99998");
inline const QString kDocAnual = QStringLiteral("99999");

// Every field of every live row of a table ("|" between fields), per table, rows sorted.
using TFoto = std::map<std::string, std::vector<std::string>>;

}  // namespace livro

class TEncerramentoTeste : public TLivroTeste {
 protected:
  void SetUp() override {
    TLivroTeste::SetUp();
    Conta("2200000000", "PATRIMONIO LIQUIDO", "S");
    Conta(livro::kLucros, "LUCROS ACUMULADOS", "A");
    Conta(livro::kPrejuizos, "PREJUIZOS ACUMULADOS", "A");
    Conta(livro::kVendasPrazo, "VENDAS A PRAZO", "A");
    TZrTable cf;
    ASSERT_TRUE(AbreArquivo(cf, "CGCF", livro::kEmpresa, livro::kAno, {}, false, false, true));
    cf.First();
    cf.Edit();
    for (int n = 1; n <= 9; ++n)
      cf.FieldByName(QString("CODGRP%1").arg(n))->SetAsString(n <= 5 ? QString::number(n) : "0");
    cf.Post();
  }
  void TearDown() override {
    EncerramentoAntesDoPasso = nullptr;
    CancelamentoAntesDoPasso = nullptr;
  }

  // Posts an entry of the month through the entry posting; the document is the entry number
  // unless one is given.
  void Posta(int mes, const QString& lanc, const QString& deb, const QString& cred,
             qint64 centavos, const QString& doc = {}, int dia = 10, const QString& hist = {}) {
    auto m = AbreMes(mes);
    TGravacaoLancamento g =
        Novo(doc.isEmpty() ? lanc : doc, lanc, deb, cred, Reais(centavos), dia, "00000", hist);
    g.Lancamento.DATA = QDate(2025, mes, dia);
    GravaLancamento(*m, g);
  }
  // The company the wizard works on as the active one, its key accounts those of month's closing.
  void AtivaEmpresaDoAssistente(int mes) {
    EmpresaAtual = livro::kEmpresa;
    AnoAtual = livro::kAno;
    NomeEmpresaAtual = "EMPRESA TESTE LTDA";
    MascaraConta = livro::kMascara;
    NumGrausAtual = "5";
    DigitosGrau = Contexto().Digitos;
    ZerosDireita = true;  // the fixture's chart: the wizard reads its key accounts with it
    GravaContasChave(Parametros(mes, false));
  }
  static TParametrosEncerramento Parametros(int mes, bool anual) {
    TParametrosEncerramento p;
    p.Empresa = livro::kEmpresa;
    p.Ano = livro::kAno;
    p.Data = QDate(2025, mes, 28);
    p.Consolidado = anual;
    p.LucroAcumulado = livro::kLucros;
    p.PrejuizoAcumulado = livro::kPrejuizos;
    p.Resultado = livro::kResultado;
    return p;
  }
  // Closes the month with the checks of the wizard.
  void Encerra(int mes, bool anual) {
    const TParametrosEncerramento p = Parametros(mes, anual);
    const TVerificacaoEncerramento v = VerificaEncerramento(p, {});
    ASSERT_TRUE(v.Ok()) << v.Mensagem.toStdString();
    TEncerramento e(p);
    ASSERT_EQ(e.VerificaGeracao(), "");
    e.Gera();
  }
  // The entries of a document of the month, in number order.
  static std::vector<TLancamento> Fechamento(int mes, const QString& doc) {
    std::vector<TLancamento> v;
    for (const TLancamento& l : livro::LeLancamentos(mes))
      if (l.DOC == doc) v.push_back(l);
    std::sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.LANC < b.LANC; });
    return v;
  }
  static qint64 Saldo(const QString& conta, int mes, int modo) {
    TZrTable s;
    EXPECT_TRUE(AbreSaldos(s, livro::kEmpresa, livro::kAno));
    TGruposConta g;
    CarregaGruposConta(livro::kEmpresa, livro::kAno, g);
    TSaldoMes r;
    SaldoContaMes(conta, mes, modo, r, g, s);
    return Centavos(r.SaldoAtual);
  }
  // A movement row written as it is, with a credit that need not be whole cents.
  static void SaldoBruto(const QString& conta, const QString& mm, double credito) {
    TZrTable s;
    ASSERT_TRUE(AbreSaldos(s, livro::kEmpresa, livro::kAno));
    s.Append();
    s.FieldByName("CONTAS")->SetAsString(conta);
    s.FieldByName("MES")->SetAsString(mm);
    s.FieldByName("TIPO")->SetAsString("1");
    s.FieldByName("CREDITO")->SetAsFloat(credito);
    s.Post();
  }
  // Every live row of the table, its fields joined, sorted.
  static std::vector<std::string> LinhasVivas(TZrTable& t) {
    std::vector<std::string> linhas;
    for (t.First(); !t.Eof(); t.Next()) {
      if (t.IsDeleted()) continue;
      QStringList l;
      for (int i = 0; i < t.FieldCount(); ++i) {
        const TField* c = t.Fields()[i];
        l << (c->IsNull() ? QStringLiteral("<nulo>") : c->Value().toString());
      }
      linhas.push_back(l.join('|').toStdString());
    }
    std::sort(linhas.begin(), linhas.end());
    return linhas;
  }
  static livro::TFoto Foto(int mes) {
    livro::TFoto f;
    auto le = [&f](TZrTable& t, bool aberta, const std::string& nome) {
      if (aberta) f[nome] = LinhasVivas(t);
    };
    TZrTable sc, la, ls, mm;
    le(sc, AbreSaldos(sc, livro::kEmpresa, livro::kAno), "CGSC");
    le(la, AbreLancamentosMes(la, livro::kEmpresa, livro::kAno, mes), "CGLA");
    le(ls, AbreDocumentosMes(ls, livro::kEmpresa, livro::kAno, mes), "CGLS");
    le(mm, AbreMovimentoMes(mm, livro::kEmpresa, livro::kAno, mes), "CGMM");
    return f;
  }
};
