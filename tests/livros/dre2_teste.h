// The report test company made ready for closings and for the statements: group kinds 1 to 5,
// the accumulated profit and loss accounts (CGDX), a second revenue account and an analytic
// revenue account at level 2; helpers to post an entry of any month with a history and to
// close a month.
#pragma once

#include "journal/encerramento.h"
#include "journal/postagem.h"
#include "tests/journal/encerramento_teste.h"
#include "tests/livros/relatorio_teste.h"

namespace dre2t {
inline const QString kOutrasReceitas = QStringLiteral("3200000000");  // level 2, analytic
}

class TDemonstracaoTeste : public TRelatorioTeste {
 protected:
  void SetUp() override {
    TRelatorioTeste::SetUp();
    if (IsSkipped()) return;
    Conta("2200000000", "PATRIMONIO LIQUIDO", "S");
    Conta(livro::kLucros, "LUCROS ACUMULADOS", "A");
    Conta(livro::kPrejuizos, "PREJUIZOS ACUMULADOS", "A");
    Conta(livro::kVendasPrazo, "VENDAS A PRAZO", "A");
    Conta(dre2t::kOutrasReceitas, "OUTRAS RECEITAS", "A");
    ASSERT_NO_FATAL_FAILURE(livro::DefineTiposDosGrupos(livro::kAno, true));
    Grava("CGDX", livro::kEmpresa, livro::kAno, {"CONTA", "LP"}, {livro::kLucros, "L"});
    Grava("CGDX", livro::kEmpresa, livro::kAno, {"CONTA", "LP"}, {livro::kPrejuizos, "P"});
  }

  static void Grava(const QString& arquivo, const QString& empresa, const QString& ano,
                    const QStringList& campos, const QStringList& valores) {
    Linha(arquivo, empresa, ano, campos, valores);
  }
  static void Encerra(int mes, bool anual) { EncerraMes(mes, anual, livro::kLucros, livro::kPrejuizos); }
  // What the entries of the months moved on the accumulated-results accounts (credit minus
  // debit), only the closing documents or only the others.
  static qint64 EfeitoNosAcumulados(int mesIni, int mesFim, bool soEncerramentos) {
    qint64 total = 0;
    for (int mes = mesIni; mes <= mesFim; ++mes)
      for (const TLancamento& l : livro::LeLancamentos(mes)) {
        const bool enc = l.DOC.trimmed() == livro::kDocMensal || l.DOC.trimmed() == livro::kDocAnual;
        if (enc != soEncerramentos) continue;
        const qint64 v = Centavos(l.VALOR);
        for (const QString& c : {livro::kLucros, livro::kPrejuizos}) {
          if (l.CRED.trimmed() == c) total += v;
          if (l.DEB.trimmed() == c) total -= v;
        }
      }
    return total;
  }
};
