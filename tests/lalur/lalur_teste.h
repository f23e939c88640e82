// A year of the journal's test company ready for the LALUR: the closings fixture, a LALUR
// chart (11000, 12000, 21000 tied to the fines account, 31000 manual and left out of the
// social contribution), helpers for part A adjustments, part B accounts and postings, and a
// photograph of the LALUR tables.
#pragma once

#include <QVariant>
#include <map>
#include <string>
#include <vector>

#include "lalur/exclusao.h"
#include "lalur/processamento.h"
#include "lalur/tabelas.h"
#include "platform/ui/scoped_responder.h"
#include "tests/journal/encerramento_teste.h"

namespace lalurteste {
inline const QString kMultas = QStringLiteral("4101010002");
using TLinhas = std::map<std::string, std::string>;
}  // namespace lalurteste

class TLalurTeste : public TEncerramentoTeste {
 protected:
  void SetUp() override {
    TEncerramentoTeste::SetUp();
    Conta(lalurteste::kMultas, "MULTAS", "A");
    LinhaPlano("11000", "LUCRO LIQUIDO DO PERIODO");
    LinhaPlano("12000", "PREJUIZO LIQUIDO DO PERIODO");
    LinhaPlano("21000", "MULTAS INDEDUTIVEIS", lalurteste::kMultas);
    LinhaPlano("31000", "RECEITAS NAO TRIBUTAVEIS", {}, "S");
    ProcessamentoLalurAntesDoPasso = nullptr;
    ExclusaoLalurAntesDeApagar = nullptr;
  }
  void TearDown() override {
    ProcessamentoLalurAntesDoPasso = nullptr;
    ExclusaoLalurAntesDeApagar = nullptr;
    TEncerramentoTeste::TearDown();
  }

  static void LinhaPlano(const QString& codigo, const QString& nome, const QString& conta = {},
                         const QString& delcs = {}) {
    TZrTable t;
    ASSERT_TRUE(AbrePlanoLalur(t, livro::kEmpresa, livro::kAno));
    t.Append();
    t.FieldByName(LAPL::CODIGO)->SetAsString(codigo);
    t.FieldByName(LAPL::NOME)->SetAsString(nome);
    t.FieldByName(LAPL::CONTA)->SetAsString(conta);
    t.FieldByName(LAPL::DELCSBCN)->SetAsString(delcs);
    t.Post();
  }
  static void Ajuste(const QString& codigo, const QString& linha, const QDate& data, double valor,
                     const QString& hist) {
    TZrTable t;
    ASSERT_TRUE(AbreAjustesParteA(t, livro::kEmpresa, livro::kAno));
    t.Append();
    t.FieldByName(LALA::CODIGO)->SetAsString(codigo);
    t.FieldByName(LALA::CTALALUR)->SetAsString(linha);
    t.FieldByName(LALA::DATA)->SetAsDate(data);
    t.FieldByName(LALA::VALOR)->SetAsFloat(valor);
    t.FieldByName(LALA::HISTORICO)->SetAsString(hist);
    t.Post();
  }
  static void ContaB(const QString& codigo, const QString& nome, const QString& tipo,
                     const QString& linha, double perUso, const QDate& data) {
    TZrTable t;
    ASSERT_TRUE(AbreContasParteB(t, livro::kEmpresa, livro::kAno));
    t.Append();
    t.FieldByName(LALI::CODIGO)->SetAsString(codigo);
    t.FieldByName(LALI::NOME)->SetAsString(nome);
    t.FieldByName(LALI::TIPOCONTA)->SetAsString(tipo);
    t.FieldByName(LALI::CTALALUR)->SetAsString(linha);
    if (perUso != 0) t.FieldByName(LALI::PERUSOSLD)->SetAsFloat(perUso);
    t.FieldByName(LALI::DATA)->SetAsDate(data);
    t.FieldByName(LALI::AUTOMATICO)->SetAsString("N");
    t.Post();
  }
  static void LancB(const QString& conta, const QDate& data, const QString& seq, double deb,
                    double cred, double saldo, const QString& hist, const QString& ajuste) {
    TZrTable t;
    ASSERT_TRUE(AbreLancamentosParteB(t, livro::kEmpresa, livro::kAno));
    t.Append();
    t.FieldByName(LALB::CODIGO)->SetAsString(conta);
    t.FieldByName(LALB::DATA)->SetAsDate(data);
    t.FieldByName(LALB::SEQUENCIA)->SetAsString(seq);
    if (deb) t.FieldByName(LALB::VRDEBITO)->SetAsFloat(deb);
    if (cred) t.FieldByName(LALB::VRCREDITO)->SetAsFloat(cred);
    t.FieldByName(LALB::SALDO)->SetAsFloat(saldo);
    t.FieldByName(LALB::HISTORICO)->SetAsString(hist);
    t.FieldByName(LALB::AUTOMATICO)->SetAsString("N");
    t.FieldByName(LALB::AJUSTE)->SetAsString(ajuste);
    t.Post();
  }

  // "A"/"B" lines of a closing: (part, line, date, sequence) -> (history, cents of SALDO or
  // "-" when empty).
  using TLinhas = lalurteste::TLinhas;
  static TLinhas Linhas(const QDate& enc) {
    TLinhas l;
    TZrTable t;
    EXPECT_TRUE(AbreLinhasLalur(t, livro::kEmpresa, livro::kAno));
    for (t.First(); !t.Eof(); t.Next()) {
      if (t.IsDeleted() || t.FieldByName(LALM::DATAENC)->AsDate() != enc) continue;
      const TField* s = t.FieldByName(LALM::SALDO);
      const QString chave = livro::T(t, LALM::TIPOLIVRO) + " " + livro::T(t, LALM::CONTALALUR) + " " +
                            t.FieldByName(LALM::DATA)->AsDate().toString("dd/MM") + " " +
                            livro::T(t, LALM::SEQUENCIA);
      l[chave.toStdString()] = (livro::T(t, LALM::HISTORICO) + " | " +
                                (s->IsNull() ? QString("-") : QString::number(Centavos(s->AsFloat()))))
                                   .toStdString();
    }
    return l;
  }
  // Every live row of the LALUR tables of the year, sorted.
  static std::map<std::string, std::vector<std::string>> FotoLalur() {
    std::map<std::string, std::vector<std::string>> f;
    TZrTable a, b, i, m, p;
    EXPECT_TRUE(AbreLinhasLalur(m, livro::kEmpresa, livro::kAno));
    EXPECT_TRUE(AbreLancamentosParteB(b, livro::kEmpresa, livro::kAno));
    EXPECT_TRUE(AbreContasParteB(i, livro::kEmpresa, livro::kAno));
    EXPECT_TRUE(AbrePlanoLalur(p, livro::kEmpresa, livro::kAno));
    f["LALM"] = LinhasVivas(m);
    f["LALB"] = LinhasVivas(b);
    f["LALI"] = LinhasVivas(i);
    f["LAPL"] = LinhasVivas(p);
    return f;
  }
  static bool Processa(const QDate& d, QString& mensagem, bool apenasPeriodo = false) {
    return ProcessaLalur(livro::kEmpresa, livro::kAno, apenasPeriodo, d, nullptr,
                         ListaEncerramentosLalur(livro::kEmpresa, livro::kAno, true), mensagem);
  }
  static platform::ui::FailureHandler Falha() {
    return [](const QString& m) { ADD_FAILURE() << m.toStdString(); };
  }
};
