#include "assets/baixa.h"

#include <stdexcept>

#include "assets/cadeia_interno.h"
#include "core/desfazer.h"
#include "core/zrtable.h"
#include "platform/dbe/syncscope.h"

using namespace ativo_interno;

namespace {

const QString kFlagBaixa = QString::fromLatin1(CGAS::FlagBaixa);

int AnoDosSaldos(TZrTable& saldos, const QDate& reserva) {
  bool ok = false;
  const int ano = saldos.ZREmp_Ano().toInt(&ok);
  return ok && ano > 0 ? ano : reserva.year();
}

// Deletes every CGAL line of the write-off.
void ExcluiLinhasBaixa(TZrTable& cgal, const TChaveBem& chave, const TBaixaDados& bx,
                       TDiario& diario) {
  if (cgal.IndexName() != QLatin1String(CGAL::TagB)) cgal.SetIndexName(CGAL::TagB);
  QVariantList k = ChaveLista(chave);
  k << bx.data << bx.seq;
  cgal.SetRange(k, k);
  cgal.First();
  while (!cgal.Eof()) {
    diario.AntesDeExcluir(cgal);
    cgal.Delete();
  }
  cgal.CancelRange();
}

}  // namespace

void CalculaBaixa(TTrabalhoAtivo& trabalho, TZrTable& baixa, const QString& contaDebitoVenda,
                  std::vector<TLinhaBaixa>* previa, int modo, double indice) {
  Q_UNUSED(indice);  // every money value of a write-off is at its own BXINDICE
  if (!trabalho.Bens || !trabalho.Saldos) throw std::logic_error("tabelas do ativo não abertas");
  if (modo != mbxGrava && modo != mbxRecalculaSeguintes && modo != mbxRegrava && modo != mbxPrevia)
    throw std::invalid_argument("modo de baixa desconhecido");
  const bool previsao = modo == mbxPrevia;
  if (previsao && previa) previa->clear();
  // What the form holds in edit is the write-off to calculate: it is stored first, so that
  // the row, the lines and the write-off agree.
  if (!previsao && Editando(baixa)) baixa.Post();
  const TBaixaDados bx = BaixaDoRegistro(baixa);
  const TChaveBem chave = ChaveBem(baixa);

  TGuardaPosicao guardaBens(trabalho.Bens);
  TGuardaPosicao guardaBaixas(trabalho.Baixas);
  if (!LocalizaBem(*trabalho.Bens, chave)) return;
  trabalho.Progresso.MostraRotulo(QStringLiteral("Calculando a baixa"));

  if (previsao) {
    TCalculoBem c(trabalho, *trabalho.Bens, *trabalho.Saldos, false, nullptr);
    c.CarregaAno(AnoDosSaldos(*trabalho.Saldos, bx.data));
    c.Baixa(bx, contaDebitoVenda, previa);
    return;
  }

  dbe::TSyncScope escopo;
  TDesfazer desfazer;
  TCalculoBem c(trabalho, *trabalho.Bens, *trabalho.Saldos, true, &desfazer);
  c.CarregaAno(AnoDosSaldos(*trabalho.Saldos, bx.data));
  trabalho.RegistraMes(trabalho.Meses99988, bx.data.month());
  if (modo != mbxRecalculaSeguintes) c.Baixa(bx, contaDebitoVenda, nullptr);
  if (modo == mbxGrava || modo == mbxRecalculaSeguintes) {
    const int k = c.Posicao(bx.data, kFlagBaixa, bx.seq);
    c.RecalculaDesde(c.Existe(k, bx.data, kFlagBaixa, bx.seq) ? k + 1 : k);
  }
  desfazer.Confirma();
}

void ExcluiBaixa(TTrabalhoAtivo& trabalho, TZrTable& baixa, double indice) {
  Q_UNUSED(indice);  // later rows take the index value of their own dates
  const TBaixaDados bx = BaixaDoRegistro(baixa);
  ExcluiBaixa(trabalho, ChaveBem(baixa), bx.data, bx.seq);
}

void ExcluiBaixa(TTrabalhoAtivo& trabalho, const TChaveBem& chave, const QDate& data,
                 const QString& seq) {
  if (!trabalho.Bens || !trabalho.Saldos || !trabalho.LucroPrej)
    throw std::logic_error("tabelas do ativo não abertas");
  TBaixaDados bx;
  bx.data = data;
  bx.seq = seq;
  TGuardaPosicao guardaBens(trabalho.Bens);
  TGuardaPosicao guardaBaixas(trabalho.Baixas);
  dbe::TSyncScope escopo;
  TDesfazer desfazer;
  TDiario diario(&desfazer);
  if (LocalizaBem(*trabalho.Bens, chave)) {
    TCalculoBem c(trabalho, *trabalho.Bens, *trabalho.Saldos, true, &desfazer);
    c.CarregaAno(AnoDosSaldos(*trabalho.Saldos, bx.data));
    const int k = c.Posicao(bx.data, kFlagBaixa, bx.seq);
    if (c.Existe(k, bx.data, kFlagBaixa, bx.seq)) {
      trabalho.RegistraMes(trabalho.Meses99988, bx.data.month());
      c.ExcluiLinha(k);
      // The row after it now opens from the row before it; the rest of the chain follows.
      c.RecalculaDesde(k);
    }
  }
  ExcluiLinhasBaixa(*trabalho.LucroPrej, chave, bx, diario);
  desfazer.Confirma();
}

TPosicaoBem PosicaoBem(TZrTable& bens, TZrTable& saldos) {
  TPosicaoBem p;
  const TBem bem = LeBem(bens, true, nullptr);
  p.Bens = DeDezMilesimos(bem.G);
  p.Unidades = DeDezMilesimos(bem.U);
  p.UnidadesDepreciacao = DeDezMilesimos(bem.R);
  p.ValorDepreciacao = ArredondaValor(bens.FieldByName(CGAC::VRDEP)->AsFloat());
  const double balanco = bens.FieldByName(CGAC::VRBALANCO)->AsFloat();
  p.Valor = ArredondaValor(balanco != 0 || bens.FieldByName(CGAC::DATABAL)->AsDate().isValid()
                               ? balanco
                               : bens.FieldByName(CGAC::VRAQUIS)->AsFloat());
  p.Inicio = bem.S;

  const int ano = AnoDosSaldos(saldos, QDate::currentDate());
  if (saldos.IndexName() != QLatin1String(CGAS::TagA)) saldos.SetIndexName(CGAS::TagA);
  QVariantList de = ChaveLista(bem.chave), ate = de;
  de << QDate(ano - 1, 12, 31);
  ate << QDate(ano + 1, 1, 1);
  saldos.SetRange(de, ate);
  saldos.Last();
  if (!saldos.IsEmpty()) {
    p.Bens = saldos.FieldByName(CGAS::BENSSLD)->AsFloat();
    p.Unidades = ArredondaIndice(saldos.FieldByName(CGAS::CORINDSLD)->AsFloat());
    p.Valor = saldos.FieldByName(CGAS::CORVRSLD)->AsFloat();
    const double dep = saldos.FieldByName(CGAS::DEPINDSLD)->AsFloat();
    if (dep != 0) {
      p.UnidadesDepreciacao = ArredondaIndice(dep);
      p.ValorDepreciacao = saldos.FieldByName(CGAS::DEPVRSLD)->AsFloat();
    }
  }
  saldos.CancelRange();
  return p;
}
