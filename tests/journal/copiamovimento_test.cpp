// A chart copied with its monthly movement into another company: the months rebuilt by the
// journal's reprocessing read the histories and cost centres the copy brought, so the copied
// movement is the origin's, history texts included.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "journal/reprocessa.h"
#include "livro_teste.h"
#include "registers/copiaplano.h"

namespace {

using livro::C;
using livro::T;
const QString kDestino = "0002";

// (entry, side) -> (date, account, other account, document, value in cents, history text).
using TMovimento = std::map<std::pair<QString, QString>,
                            std::tuple<QDate, QString, QString, QString, qint64, QString>>;

TMovimento MovimentoDe(const QString& empresa, int mes) {
  TMovimento r;
  TZrTable m;
  if (AbreMovimentoMes(m, empresa, livro::kAno, mes))
    for (m.First(); !m.Eof(); m.Next())
      r[{T(m, CGMM::LANC), T(m, CGMM::DC)}] = {m.FieldByName(CGMM::DATA)->AsDate(),
                                               T(m, CGMM::CONTA),
                                               T(m, CGMM::CONTRAP),
                                               T(m, CGMM::DOC),
                                               C(m, CGMM::VALOR),
                                               T(m, CGMM::HIST)};
  return r;
}

class CopiaComMovimento : public TLivroTeste {};

TEST_F(CopiaComMovimento, OMovimentoCopiadoEOMesmoDaOrigemComOsHistoricos) {
  d.Empresa(kDestino, "DESTINO S.A.", livro::kAno, {}, {}, {}, "1");
  d.ConfigPlano(kDestino, livro::kAno, livro::kMascara, {1, 1, 2, 2, 4});
  {
    auto mes = AbreMes();
    GravaLancamento(
        *mes, Novo("00010", "00001", livro::kCaixa, livro::kVendas, 88.00, 5, "00001", "NF 12"));
    GravaLancamento(
        *mes, Novo("00011", "00002", livro::kAluguel, livro::kCaixa, 10.01, 6, "00002", "ALUGUEL"));
  }
  const TMovimento origem = MovimentoDe(livro::kEmpresa, 3);
  ASSERT_EQ(origem.size(), 4u);
  ASSERT_EQ(std::get<5>(origem.at({"00001", "1"})), "PAGTO CONFORME NF NF 12");

  DefineReconstrucaoMes([](const QString& empresa, const QString& ano, int mes, QString& erro) {
    const TResultadoMes r = ReprocessaMes(TConfigReprocessa::DaEmpresa(empresa, ano), mes);
    if (r.Fim != TFimMes::Concluido) erro = "reprocessamento não concluído";
    return r.Fim == TFimMes::Concluido;
  });
  TOpcoesCopiaPlano o;
  o.empOrigem = livro::kEmpresa;
  o.anoOrigem = livro::kAno;
  o.empDestino = kDestino;
  o.anoDestino = livro::kAno;
  o.contaInicial = "0000000000";
  o.contaFinal = "9999999999";
  o.historicos = o.centros = o.movimento = true;
  o.mesInicial = o.mesFinal = 3;
  TCopiaPlano copia;
  QString erro;
  const bool copiou = copia.Executa(o, erro);
  DefineReconstrucaoMes({});
  ASSERT_TRUE(copiou) << erro.toStdString();
  EXPECT_EQ(MovimentoDe(kDestino, 3), origem);
}

}  // namespace
