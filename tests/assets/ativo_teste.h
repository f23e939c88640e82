// Assets of the journal tests' company (0001, 2025): the chart gains an accumulated
// depreciation and a depreciation expense account, CGCF the accounts of gain and loss on sales
// and the write-off histories; helpers register assets and write-offs and read the balance
// rows and write-off lines back in whole ten-thousandths and cents.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "assets/baixa.h"
#include "assets/depreciacao.h"
#include "assets/tabelas.h"
#include "core/assinatura.h"
#include "platform/dbe/syncscope.h"
#include "tests/journal/estacao_morta.h"
#include "tests/journal/livro_teste.h"

namespace ativo {
inline const QString kConta = livro::kImobilizado;
inline const QString kDepAcum = QStringLiteral("1290000000");
inline const QString kDespesa = QStringLiteral("4101010002");
inline const QString kLucro = livro::kVendas;
inline const QString kPrejuizo = livro::kAluguel;
inline const QString kCaixa = livro::kCaixa;
inline const QDate kAquis(2020, 6, 15);

struct TBemTeste {
  QString numero;
  double vrAquis = 12000.00;
  double taxa = 10;
  QDate dataAquis = kAquis;
  QDate dataBal = QDate(2024, 12, 31);
  double vrBalanco = 12000.00;
  double vrDep = 0;
  double vrInd = 1.0;
  QDate inicioDep;
  double qtInicial = 10;
};

// One CGAS row in whole units: goods and units in ten-thousandths, money in cents; empty
// fields read as 0.
struct TLinhaTeste {
  QDate data;
  QString flag, seq;
  qint64 bensSld, corIndSld, corVrSld, depIndSoma, depVrSoma, depIndSld, depVrSld, corIndDim,
      depIndDim, bensDim;
  bool operator==(const TLinhaTeste&) const = default;
};
// The year's asset tables as the next station finds them (its first open puts right what a
// killed station left): balance rows, register, write-offs and their journal lines.
inline estacao::TFoto FotoAtivo() {
  estacao::TFoto f;
  TZrTable s, ac, b, l;
  EXPECT_TRUE(AbreSaldosBens(s, livro::kEmpresa, livro::kAno));
  EXPECT_TRUE(AbreBens(ac, livro::kEmpresa, livro::kAno));
  EXPECT_TRUE(AbreBaixasBens(b, livro::kEmpresa, livro::kAno));
  EXPECT_TRUE(AbreLancamentosBaixa(l, livro::kEmpresa, livro::kAno));
  f["CGAS"] = estacao::LinhasVivas(s);
  f["CGAC"] = estacao::LinhasVivas(ac);
  f["CGAB"] = estacao::LinhasVivas(b);
  f["CGAL"] = estacao::LinhasVivas(l);
  return f;
}

// The year's asset tables opened as a run of the forms opens them, each on its own, and the
// work they make; throws when one cannot be opened.
struct TTabelasDoAno {
  TZrTable cf, s, b, l, ac;
  QStringList m89, m88;
  TTabelasDoAno() {
    if (!AbreArquivo(cf, "CGCF", livro::kEmpresa, livro::kAno, {}, false, false, true) ||
        !AbreSaldosBens(s, livro::kEmpresa, livro::kAno) ||
        !AbreBaixasBens(b, livro::kEmpresa, livro::kAno) ||
        !AbreLancamentosBaixa(l, livro::kEmpresa, livro::kAno) ||
        !AbreBens(ac, livro::kEmpresa, livro::kAno))
      throw std::runtime_error("tables");
  }
  TTrabalhoAtivo Trabalho() { return TTrabalhoAtivo::Sobre(&ac, &s, &b, &l, &cf, nullptr, &m89, &m88); }
};

// One month's depreciation calculated (or removed) as the form runs it: its own tables, one
// batch.
inline void ExecutaDepreciacao(bool calcula, const QDate& data) {
  TTabelasDoAno tabelas;
  TTrabalhoAtivo t = tabelas.Trabalho();
  dbe::TBatchScope lote;
  if (calcula) {
    CalculaDepreciacao(t, ValorUFIR(data), data);
  } else {
    ExcluiDepreciacao(t, ValorUFIR(data), data);
    ExcluiDepreciacaoSemBem(t, data);
  }
  lote.End();
}

}  // namespace ativo

class TAtivoTeste : public TLivroTeste {
 protected:
  void SetUp() override {
    TLivroTeste::SetUp();
    Conta(ativo::kDepAcum, "DEPRECIACAO ACUMULADA", "A");
    Conta(ativo::kDespesa, "DEPRECIACAO", "A");
    TZrTable cf;
    ASSERT_TRUE(AbreArquivo(cf, "CGCF", livro::kEmpresa, livro::kAno, {}, false, false, true));
    cf.First();
    cf.Edit();
    cf.FieldByName("CT_LUC_VDA")->SetAsString(ativo::kLucro);
    cf.FieldByName("CT_PRE_VDA")->SetAsString(ativo::kPrejuizo);
    cf.FieldByName("HISTDEPREA")->SetAsString("00002");
    cf.FieldByName("HISTBXBEM")->SetAsString("00004");
    cf.FieldByName("HISTBXDEP")->SetAsString("00005");
    cf.FieldByName("HISTVENDA")->SetAsString("00006");
    cf.Post();
    // Rows recalculated later take the index value of their own dates: 1.0 keeps the
    // hand-computed money equal to the units.
    TZrTable cg;
    ASSERT_TRUE(AbreArquivo(cg, "CGCG", "", "", "", false, false, true));
    cg.First();
    if (cg.Eof()) cg.Append();
    else cg.Edit();
    cg.FieldByName("VALPADUFIR")->SetAsFloat(1.0);
    cg.Post();
    AbreTabelas();
  }
  void TearDown() override {
    for (TZrTable* t : {&bens, &saldos, &baixas, &lucroPrej, &config}) t->Close();
  }

  void AbreTabelas() {
    ASSERT_TRUE(AbreBens(bens, livro::kEmpresa, livro::kAno));
    ASSERT_TRUE(AbreSaldosBens(saldos, livro::kEmpresa, livro::kAno));
    ASSERT_TRUE(AbreBaixasBens(baixas, livro::kEmpresa, livro::kAno));
    ASSERT_TRUE(AbreLancamentosBaixa(lucroPrej, livro::kEmpresa, livro::kAno));
    ASSERT_TRUE(AbreArquivo(config, "CGCF", livro::kEmpresa, livro::kAno, {}, false, false, true));
    trabalho = TTrabalhoAtivo::Sobre(&bens, &saldos, &baixas, &lucroPrej, &config, nullptr,
                                     &meses99989, &meses99988);
  }

  void Bem(const ativo::TBemTeste& b) {
    bens.Append();
    bens.FieldByName(CGAC::CONTA)->SetAsString(ativo::kConta);
    bens.FieldByName(CGAC::NUMEROBEM)->SetAsString(b.numero);
    bens.FieldByName(CGAC::DATAAQUIS)->SetAsDate(b.dataAquis);
    bens.FieldByName(CGAC::DESCRICAO)->SetAsString("BEM " + b.numero);
    bens.FieldByName(CGAC::QTINICIAL)->SetAsFloat(b.qtInicial);
    bens.FieldByName(CGAC::VRAQUIS)->SetAsFloat(b.vrAquis);
    if (b.dataBal.isValid()) bens.FieldByName(CGAC::DATABAL)->SetAsDate(b.dataBal);
    bens.FieldByName(CGAC::VRBALANCO)->SetAsFloat(b.vrBalanco);
    bens.FieldByName(CGAC::VRIND)->SetAsFloat(b.vrInd);
    bens.FieldByName(CGAC::TAXADEP)->SetAsFloat(b.taxa);
    bens.FieldByName(CGAC::CTADEP)->SetAsString(ativo::kDepAcum);
    bens.FieldByName(CGAC::CTADEPDESP)->SetAsString(ativo::kDespesa);
    bens.FieldByName(CGAC::VRDEP)->SetAsFloat(b.vrDep);
    if (b.inicioDep.isValid()) bens.FieldByName(CGAC::DATAINIDEP)->SetAsDate(b.inicioDep);
    bens.Post();
  }
  static ativo::TBemTeste Novo(const QString& numero) {
    ativo::TBemTeste b;
    b.numero = numero;
    return b;
  }
  TChaveBem Chave(const QString& numero) { return {ativo::kConta, numero, ativo::kAquis}; }
  void VaiBem(const QString& numero, const QDate& aquis = ativo::kAquis) {
    bens.SetIndexName(CGAC::TagChave);
    ASSERT_TRUE(bens.FindKey({ativo::kConta, numero, aquis}));
  }

  // A write-off, left current in baixas.
  void Baixa(const QString& numero, const QDate& data, const QString& seq, const QString& tipo,
             double unidades, double venda, bool calcDep, double indice, double vrInf = 0) {
    baixas.Append();
    baixas.FieldByName(CGAC::CONTA)->SetAsString(ativo::kConta);
    baixas.FieldByName(CGAC::NUMEROBEM)->SetAsString(numero);
    baixas.FieldByName(CGAC::DATAAQUIS)->SetAsDate(ativo::kAquis);
    baixas.FieldByName(CGAB::BXDATA)->SetAsDate(data);
    baixas.FieldByName(CGAB::BXSEQ)->SetAsString(seq);
    baixas.FieldByName(CGAB::BXINDICE)->SetAsFloat(indice);
    baixas.FieldByName(CGAB::TIPOBAIXA)->SetAsString(tipo);
    baixas.FieldByName(CGAB::BXVRINF)->SetAsFloat(vrInf);
    baixas.FieldByName(CGAB::VALORVENDA)->SetAsFloat(venda);
    baixas.FieldByName(CGAB::BXQTINDICE)->SetAsFloat(unidades);
    baixas.FieldByName(CGAB::CALCDEPR)->SetAsString(calcDep ? "T" : "F");
    baixas.Post();
  }
  void VaiBaixa(const QString& numero, const QDate& data, const QString& seq) {
    baixas.SetIndexName(CGAB::TagA);
    ASSERT_TRUE(baixas.FindKey({ativo::kConta, numero, ativo::kAquis, data, seq}));
  }

  // The asset's rows in chain order, read through a cursor of their own.
  std::vector<ativo::TLinhaTeste> Linhas(const QString& numero) {
    std::vector<ativo::TLinhaTeste> v;
    TZrTable s;
    EXPECT_TRUE(AbreSaldosBens(s, livro::kEmpresa, livro::kAno));
    s.SetIndexName(CGAS::TagA);
    s.SetRange({ativo::kConta, numero}, {ativo::kConta, numero});
    auto u = [&](const char* c) { return DezMilesimos(s.FieldByName(c)->AsFloat()); };
    auto m = [&](const char* c) { return CentavosPar(s.FieldByName(c)->AsFloat()); };
    for (s.First(); !s.Eof(); s.Next())
      v.push_back({s.FieldByName(CGAS::DATA)->AsDate(), livro::T(s, CGAS::FLAG),
                   livro::T(s, CGAS::BXSEQ), u(CGAS::BENSSLD), u(CGAS::CORINDSLD),
                   m(CGAS::CORVRSLD), u(CGAS::DEPINDSOMA), m(CGAS::DEPVRSOMA), u(CGAS::DEPINDSLD),
                   m(CGAS::DEPVRSLD), u(CGAS::CORINDDIM), u(CGAS::DEPINDDIM), u(CGAS::BENSDIM)});
    return v;
  }
  // The write-off lines of an asset: SEQLANC -> (debit, credit, cents).
  std::map<QString, std::tuple<QString, QString, qint64>> LinhasBaixa(const QString& numero) {
    std::map<QString, std::tuple<QString, QString, qint64>> r;
    TZrTable l;
    EXPECT_TRUE(AbreLancamentosBaixa(l, livro::kEmpresa, livro::kAno));
    for (l.First(); !l.Eof(); l.Next())
      if (livro::T(l, CGAC::NUMEROBEM) == numero)
        r[livro::T(l, CGAL::SEQLANC)] = {livro::T(l, CGAL::CONTADEB), livro::T(l, CGAL::CONTACRE),
                                         livro::C(l, CGAL::VALOR)};
    return r;
  }

  TZrTable bens, saldos, baixas, lucroPrej, config;
  QStringList meses99989, meses99988;
  TTrabalhoAtivo trabalho;
};
