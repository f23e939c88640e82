#include "assets/recuperacao.h"

#include <QDate>
#include <QStringList>
#include <QtGlobal>
#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>
#include <vector>

#include "assets/baixas.h"
#include "assets/depreciacao.h"
#include "assets/lancamentos.h"
#include "assets/tabelas.h"
#include "core/assinatura.h"
#include "core/excecoes.h"
#include "core/recuperacao.h"
#include "core/zrtable.h"
#include "journal/mescontabil.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/syncscope.h"

namespace {

QString ListaDatas(const std::vector<QDate>& datas) {
  QStringList nomes;
  for (const QDate& d : datas)
    nomes << QStringLiteral("%1 (%2)").arg(NomeMesAtivo(d.month()),
                                            d.toString(QStringLiteral("dd/MM/yyyy")));
  if (nomes.size() < 2) return nomes.join(QString());
  const QString ultimo = nomes.takeLast();
  return nomes.join(QStringLiteral(", ")) + QStringLiteral(" e ") + ultimo;
}

// Runs the months again in date order, in one batch that names them as the first run did.
void Refaz(const QString& empresa, const QString& ano, bool calcula,
           const std::vector<QDate>& datas) {
  TZrTable cgcf, saldos, plano, baixas, lucro, bens;
  if (!AbreArquivo(cgcf, QStringLiteral("CGCF"), empresa, ano, {}, false, false, true) ||
      !AbreSaldosBens(saldos, empresa, ano) ||
      !AbreArquivo(plano, QStringLiteral("CGPC"), empresa, ano, {}, false, false, true) ||
      !AbreBaixasBens(baixas, empresa, ano) || !AbreLancamentosBaixa(lucro, empresa, ano) ||
      !AbreBens(bens, empresa, ano))
    throw std::runtime_error("as tabelas do ativo não puderam ser abertas");
  QStringList meses89, meses88;
  TTrabalhoAtivo t =
      TTrabalhoAtivo::Sobre(&bens, &saldos, &baixas, &lucro, &cgcf, &plano, &meses89, &meses88);
  dbe::TBatchScope escopo;
  for (const QDate& data : datas) {
    if (calcula) {
      // An asset's row found written again brings the rows after it up to date.
      CalculaDepreciacao(t, ValorUFIR(data), data);
      continue;
    }
    ExcluiDepreciacao(t, ValorUFIR(data), data);
    ExcluiDepreciacaoSemBem(t, data);
    // An asset whose row the dead run removed before the rows after it were brought up to
    // date is passed over by the removal (it has no row left): every chain is, from the month.
    bens.SetIndexName(QString::fromLatin1(CGAC::TagChave));
    for (bens.First(); !bens.Eof(); bens.Next())
      RecalculaCadeiaBem(t, bens, QDate(data.year(), data.month(), 1), QString(), QString());
  }
  escopo.End();
}

QString ListaMesesAtivo(const std::vector<int>& meses) {
  QStringList nomes;
  for (int m : meses) nomes << NomeMesAtivo(m);
  if (nomes.size() < 2) return nomes.join(QString());
  const QString ultimo = nomes.takeLast();
  return nomes.join(QStringLiteral(", ")) + QStringLiteral(" e ") + ultimo;
}

// The monthly postings ("ATIVO LANCAMENTOS LANCAR|EXCLUIR ATUALIZA|SEMATUALIZAR mm,mm") run
// again over the months already reprocessed from their entries: each month's documents are
// taken out whole and generated again.
bool RefazLancamentos(const QString& empresa, const QString& ano, const QStringList& w) {
  const bool gera = w[2] == QLatin1String("LANCAR");
  const bool posta = w[3] == QLatin1String("ATUALIZA");
  std::vector<int> meses;
  for (const QString& mm : w[4].split(QLatin1Char(',')))
    if (const int m = mm.toInt(); m >= 1 && m <= 12) meses.push_back(m);
  if (meses.empty()) return true;
  QString texto =
      QStringLiteral("%1 dos lançamentos contábeis do ativo de %2 de outra estação na empresa "
                     "%3, exercício %4, foi interrompida antes de terminar.")
          .arg(gera ? QStringLiteral("A geração") : QStringLiteral("A exclusão"),
               ListaMesesAtivo(meses), empresa, ano);
  try {
    TZrTable cgac, cgas, cgal, cgab, cgpc;
    if (!AbreBens(cgac, empresa, ano) || !AbreSaldosBens(cgas, empresa, ano) ||
        !AbreLancamentosBaixa(cgal, empresa, ano) || !AbreBaixasBens(cgab, empresa, ano) ||
        !AbreArquivo(cgpc, QStringLiteral("CGPC"), empresa, ano, {}, false, false, true))
      throw std::runtime_error("as tabelas do ativo não puderam ser abertas");
    TTabelasAtivo t{&cgac, &cgas, &cgal, &cgab, &cgpc};
    const TResultadoLancamentoAtivo r =
        LancamentosAtivo(empresa, ano, TContextoMes::DaEmpresa(empresa, ano, meses.front()).Digitos,
                         t, meses, gera, posta, {}, {});
    if (r.Ok()) {
      texto += gera ? QStringLiteral("\rOs lançamentos foram gerados de novo.")
                    : QStringLiteral("\rOs lançamentos foram excluídos de novo.");
      if (!r.Reprocessar.isEmpty()) texto += QStringLiteral("\r") + AvisoReprocessarAtivo(r.Reprocessar);
      AvisaRecuperacao(texto, !r.Reprocessar.isEmpty());
      return true;
    }
    // What the run itself refused (an account the chart lacks...) is the user's to mend.
    texto += QStringLiteral("\rAo refazê-la: %1\rFaça os lançamentos contábeis do ativo desses "
                            "meses de novo.")
                 .arg(r.Geracao.Interrompida() ? r.Geracao.Mensagem : r.Falha);
    AvisaRecuperacao(texto, true);
    return true;
  } catch (const std::exception& e) {
    texto += QStringLiteral("\rNão foi possível refazê-la agora (%1): faça os lançamentos "
                            "contábeis do ativo desses meses de novo antes de emitir os livros.")
                 .arg(MensagemParaUsuario(e));
    AvisaRecuperacao(texto, true);
    return false;
  }
}

const QString kRodeRecalculo = QStringLiteral(
    "Execute o \"Recálculo de baixas\" na baixa de bens antes de emitir relatórios do ativo ou "
    "fazer os seus lançamentos contábeis.");

// One write-off's save or removal ("ATIVO BAIXA GRAVA|EXCLUI conta numero aquisição data seq
// contavenda"): the asset is put right from what the dead station left.
bool RefazBaixa(const QString& empresa, const QString& ano, const QStringList& w) {
  const auto palavra = [&w](int i) { return w[i] == QLatin1String("-") ? QString() : w[i]; };
  const bool grava = w[2] == QLatin1String("GRAVA");
  const TChaveBem chave{palavra(3), palavra(4), QDate::fromString(w[5], Qt::ISODate)};
  const QDate data = QDate::fromString(w[6], Qt::ISODate);
  const QString seq = palavra(7);
  QString texto =
      QStringLiteral("%1 da baixa %2 de %3 do bem de conta %4, número %5, de outra estação na "
                     "empresa %6, exercício %7, foi interrompida antes de terminar.")
          .arg(grava ? QStringLiteral("A gravação") : QStringLiteral("A exclusão"), seq,
               data.toString(QStringLiteral("dd/MM/yyyy")), chave.CONTA, chave.NUMEROBEM, empresa,
               ano);
  try {
    TZrTable cgcf, saldos, plano, baixas, lucro, bens;
    if (!AbreArquivo(cgcf, QStringLiteral("CGCF"), empresa, ano, {}, false, false, true) ||
        !AbreSaldosBens(saldos, empresa, ano) ||
        !AbreArquivo(plano, QStringLiteral("CGPC"), empresa, ano, {}, false, false, true) ||
        !AbreBaixasBens(baixas, empresa, ano) || !AbreLancamentosBaixa(lucro, empresa, ano) ||
        !AbreBens(bens, empresa, ano)) {
      AvisaRecuperacao(texto + QStringLiteral("\rNão foi possível acertá-la agora (as tabelas do "
                                              "ativo estão em uso em outra janela ou estação). ") +
                           kRodeRecalculo,
                       true);
      return false;
    }
    QStringList meses89, meses88;
    TTrabalhoAtivo t = TTrabalhoAtivo::Sobre(&bens, &saldos, &baixas, &lucro, &cgcf, &plano,
                                             &meses89, &meses88);
    const TBaixaRefeita r =
        RecuperaBaixaInterrompida(t, baixas, chave, data, seq, palavra(8));
    bool pendente = false;
    if (r.Cadastrada) {
      texto += QStringLiteral("\rA baixa foi calculada de novo.");
      if (!grava) {
        texto += QStringLiteral(" Ela continua cadastrada: exclua-a de novo se for o caso.");
        pendente = true;
      }
      if (r.SemContaVenda) {
        texto += QStringLiteral("\rNenhum lançamento guardava a conta de débito da venda: "
                                "informe-a de novo na alteração da baixa.");
        pendente = true;
      }
    } else {
      texto += QStringLiteral("\rO que restava dela foi excluído e os saldos seguintes do bem "
                              "foram atualizados.");
    }
    const QStringList meses = MesesDocumentoDesatualizado(empresa, ano, meses88, meses89);
    if (!meses.isEmpty()) {
      texto += QStringLiteral("\r") + TextoMesesDesatualizados(meses);
      pendente = true;
    }
    AvisaRecuperacao(texto, pendente);
    return true;
  } catch (const std::exception& e) {
    // The record stays: the next open tries again, and tells again until it is done.
    // A table another station holds is the usual cause: said in the user's words.
    const auto* d = dynamic_cast<const dbe::EDbeError*>(&e);
    const bool emUso = d && (d->kind() == dbe::TDbeErrorKind::TableBusy ||
                             d->kind() == dbe::TDbeErrorKind::RecordLocked ||
                             d->kind() == dbe::TDbeErrorKind::NeedExclusive);
    qWarning("write-off left under way not put right: %s", e.what());
    texto += QStringLiteral("\rNão foi possível acertá-la agora (%1). ")
                 .arg(emUso ? QStringLiteral("as tabelas do ativo estão em uso em outra janela ou "
                                             "estação")
                            : MensagemParaUsuario(e)) +
             kRodeRecalculo;
    AvisaRecuperacao(texto, true);
    return false;
  }
}

bool RecuperaAtivo(const QString& pasta, const QStringList& nomes) {
  std::vector<QDate> calculos, exclusoes;
  bool tudo = true;
  for (const QString& p : PalavrasOperacao(nomes, QStringLiteral("ATIVO"))) {
    const QStringList w = p.split(QLatin1Char(' '));
    if (w.size() == 5 && w[1] == QLatin1String("LANCAMENTOS")) {
      QString empresa, ano;
      if (!EmpresaAnoDaPasta(pasta, empresa, ano)) return false;
      tudo = RefazLancamentos(empresa, ano, w) && tudo;
      continue;
    }
    if (w.size() == 9 && w[1] == QLatin1String("BAIXA") &&
        (w[2] == QLatin1String("GRAVA") || w[2] == QLatin1String("EXCLUI"))) {
      QString empresa, ano;
      if (!EmpresaAnoDaPasta(pasta, empresa, ano)) return false;
      tudo = RefazBaixa(empresa, ano, w) && tudo;
      continue;
    }
    const QDate data = w.size() == 4 ? QDate::fromString(w[3], Qt::ISODate) : QDate();
    if (w.size() != 4 || w[1] != QLatin1String("DEPRECIACAO") || !data.isValid()) {
      qWarning("unknown asset operation left under way in %s: %s", qUtf8Printable(pasta),
               qUtf8Printable(p));
      continue;
    }
    if (w[2] == QLatin1String("CALCULO")) calculos.push_back(data);
    else if (w[2] == QLatin1String("EXCLUSAO")) exclusoes.push_back(data);
  }
  if (calculos.empty() && exclusoes.empty()) return tudo;
  QString empresa, ano;
  if (!EmpresaAnoDaPasta(pasta, empresa, ano)) return false;
  for (const bool calcula : {false, true}) {
    std::vector<QDate>& datas = calcula ? calculos : exclusoes;
    if (datas.empty()) continue;
    std::sort(datas.begin(), datas.end());
    datas.erase(std::unique(datas.begin(), datas.end()), datas.end());
    QString texto =
        (calcula ? QStringLiteral("O cálculo da depreciação de %1 de outra estação na empresa "
                                  "%2, exercício %3, foi interrompido antes de terminar.")
                 : QStringLiteral("A exclusão da depreciação de %1 de outra estação na empresa "
                                  "%2, exercício %3, foi interrompida antes de terminar."))
            .arg(ListaDatas(datas), empresa, ano);
    try {
      Refaz(empresa, ano, calcula, datas);
      texto += calcula ? QStringLiteral("\rA depreciação foi calculada de novo para todos os bens.")
                       : QStringLiteral("\rA depreciação foi excluída de novo de todos os bens.");
      AvisaRecuperacao(texto, false);
    } catch (const std::exception& e) {
      // The record stays: the next open runs it again, and tells again until it is done.
      tudo = false;
      texto += QStringLiteral("\rNão foi possível refazê-%1 agora (%2): %3 a depreciação de %4 "
                              "novamente antes de emitir relatórios do ativo ou fazer os seus "
                              "lançamentos contábeis.")
                   .arg(calcula ? QStringLiteral("lo") : QStringLiteral("la"), MensagemParaUsuario(e),
                        calcula ? QStringLiteral("calcule") : QStringLiteral("exclua"),
                        ListaDatas(datas));
      AvisaRecuperacao(texto, true);
    }
  }
  return tudo;
}

}  // namespace

void InstalaRecuperacaoAtivo() {
  RegistraParteRecuperacao(&RecuperaAtivo);
}
