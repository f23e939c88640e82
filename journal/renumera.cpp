// Renumbering: the month's three files copied under new numbers, then swapped in.
#include "journal/renumera.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <memory>
#include <vector>

#include "core/arquivoslivros.h"
#include "core/campos.h"
#include "core/estruturas.h"
#include "core/funcoes.h"
#include "core/posse.h"
#include "core/zrtable.h"
#include "journal/renumera_troca.h"
#include "journal/reprocessa_comum.h"
#include "journal/tabelas.h"
#include "platform/dbe/folderhold.h"
#include "platform/dbe/swapjournal.h"
#include "platform/dbe/syncscope.h"

using namespace renumera_interno;

namespace {

constexpr int kRenumeraMaiorNumero = 99999;
constexpr int kPerguntaACada = 64;

using TLinhas = std::vector<QVariantList>;

QString EmUso(const QString& tabela) {
  return QStringLiteral(
             "Tabela de %1 está sendo utilizada em outro módulo ou em outra estação da rede. "
             "Feche os módulos que exibam lançamentos para efetuar a renumeração. Este "
             "procedimento precisa da tabela em modo exclusivo.")
      .arg(tabela);
}

QString RenumeraNumero(int n) {
  return QStringLiteral("%1").arg(n, kLarguraNumero, 10, QLatin1Char('0'));
}

// The live rows of a table by the number in its first field, in the order of the tag.
QHash<QString, TLinhas> PorNumero(TZrTable& t, const char* tag) {
  QHash<QString, TLinhas> linhas;
  t.SetIndexName(QString::fromLatin1(tag));
  for (t.First(); !t.Eof(); t.Next())
    if (!t.IsDeleted()) linhas[t.Fields()[0]->AsString().trimmed()].push_back(ValoresDoRegistro(t));
  return linhas;
}

long ContaVivos(TZrTable& t) {
  long n = 0;
  t.SetIndexName(QString());
  for (t.First(); !t.Eof(); t.Next())
    if (!t.IsDeleted()) ++n;
  return n;
}

// A new, empty file of the family (fields and tags of the catalogue) in the folder of the
// run's copies (pasta), opened for exclusive use.
void CriaNova(TZrTable& nova, const TZrTable& velha, const QString& pasta, const QString& nome) {
  nova.SetZRArquivo(velha.ZRArquivo());
  nova.SetZREmpCodigo(velha.ZREmpCodigo());
  nova.SetZREmp_Ano(velha.ZREmp_Ano());
  nova.SetZREmp_Mes(velha.ZREmp_Mes());
  nova.SetZRFixaDBName(true);
  nova.SetDatabaseName(pasta);
  nova.SetTableName(nome + QStringLiteral(".DBF"));
  nova.SetExclusive(true);
  if (!nova.AbreTabela(Estruturas))
    throw EProcessoMes(QStringLiteral("O arquivo %1 não pôde ser criado.").arg(nome));
}

struct TArquivos {
  TZrTable cgla, cglc, cgmm;           // the month's, exclusive
  TZrTable novoLa, novoLc, novoMm;     // the copies
  std::vector<TArquivoTroca> troca;    // cgla, cglc, cgmm

  void Fecha() {
    for (TZrTable* t : {&cgla, &cglc, &cgmm, &novoLa, &novoLc, &novoMm}) t->Close();
  }
};

// The copies are made in the folder the swap keeps for them: a run killed before its swap
// leaves them nowhere but there, and the next open of the month takes that folder away.
void PreparaNovos(TArquivos& a, int mes, const QString& copias) {
  const QString sufixo = TextoMes(mes) + QLatin1Char('_') +
                         QDateTime::currentDateTime().toString(QStringLiteral("MMddhhmm"));
  const std::pair<TZrTable*, TZrTable*> pares[] = {
      {&a.cgla, &a.novoLa}, {&a.cglc, &a.novoLc}, {&a.cgmm, &a.novoMm}};
  for (const auto& [velha, nova] : pares) {
    const QString atual = QFileInfo(velha->TableFileName()).completeBaseName();
    const QString novo = QLatin1Char('_') + velha->ZRArquivo() + sufixo;
    a.troca.push_back({velha->DatabaseName(), atual, copias, novo, novo + QStringLiteral("_ANT")});
    CriaNova(*nova, *velha, copias, novo);
  }
}

// The copy under the new numbers; false when the user stopped it.
bool Copia(TArquivos& a, const TPedidoRenumeracao& p, TAcompanhamento& acompanhamento,
           long total, TResultadoRenumeracao& r) {
  const QHash<QString, TLinhas> rateio = PorNumero(a.cglc, CGLC::TagRenum);
  const QHash<QString, TLinhas> movimento = PorNumero(a.cgmm, CGMM::TagRenum);
  a.cgla.SetIndexName(QString::fromLatin1(
      p.Ordem == TOrdemRenumeracao::Data ? CGLA::TagRenumData : CGLA::TagRenumDoc));
  acompanhamento.Etapa(QStringLiteral("Renumerando os lançamentos..."), int(total));
  int numero = p.Inicio;
  for (a.cgla.First(); !a.cgla.Eof(); a.cgla.Next()) {
    if (a.cgla.IsDeleted()) continue;
    if ((numero - p.Inicio) % kPerguntaACada == 0 && acompanhamento.Cancelar()) return false;
    const QString novo = RenumeraNumero(numero++);
    QVariantList entrada = ValoresDoRegistro(a.cgla);
    const QString velho = entrada[CGLA::pLANC].toString().trimmed();
    entrada[CGLA::pLANC] = novo;
    a.novoLa.AppendRecord(entrada);
    for (QVariantList l : rateio.value(velho)) {
      l[CGLC::pNUMLANC] = novo;
      a.novoLc.AppendRecord(l);
    }
    for (QVariantList l : movimento.value(velho)) {
      l[CGMM::pLANC] = novo;
      a.novoMm.AppendRecord(l);
    }
    acompanhamento.Avanca();
  }
  r.Primeiro = RenumeraNumero(p.Inicio);
  r.Ultimo = RenumeraNumero(numero - 1);
  return true;
}

}  // namespace

QString MensagemNumerosEsgotados(const TPedidoRenumeracao& p, long lancamentos) {
  return QStringLiteral("Os %1 lançamentos do mês, numerados a partir de %2, passariam do número "
                        "99999.\rInforme um número inicial menor.")
      .arg(lancamentos)
      .arg(RenumeraNumero(p.Inicio));
}

TResultadoRenumeracao RenumeraMes(const TPedidoRenumeracao& p, TAcompanhamento* acompanhamento) {
  std::unique_ptr<TAcompanhamento> tempo;
  if (!acompanhamento) acompanhamento = (tempo = AcompanhamentoTempo(QString())).get();
  TResultadoRenumeracao r;
  // The month's folder is held from before the first file is read until the last new one is
  // in place: no station opens the month between two renames.
  dbe::TFolderHold posse;
  {
    TZrTable caminho;
    caminho.SetZRArquivo(CGLA::Arquivo);
    caminho.SetZREmpCodigo(p.Empresa);
    caminho.SetZREmp_Ano(p.Ano);
    caminho.SetZREmp_Mes(TextoMes(p.Mes));
    caminho.MontaCaminho();
    try {
      posse.Take({caminho.DatabaseName()});
    } catch (const dbe::EFolderHeld& e) {
      throw EProcessoMes(MensagemEmUso(e));
    }
  }
  TArquivos a;
  AbreExclusivo(a.cgla, CGLA::Arquivo, p.Empresa, p.Ano, p.Mes, EmUso(QStringLiteral("lançamentos")));
  AbreExclusivo(a.cglc, CGLC::Arquivo, p.Empresa, p.Ano, p.Mes,
                EmUso(QStringLiteral("lançamentos de centro de custo")));
  AbreExclusivo(a.cgmm, CGMM::Arquivo, p.Empresa, p.Ano, p.Mes, EmUso(QStringLiteral("movimento mensal")));

  r.Lancamentos = ContaVivos(a.cgla);
  if (r.Lancamentos == 0) return {TFimRenumeracao::MesVazio, 0, {}, {}};
  if (p.Inicio < 1 || p.Inicio - 1 > kRenumeraMaiorNumero - r.Lancamentos) {
    r.Fim = TFimRenumeracao::NumerosEsgotados;
    return r;
  }

  const QString mesAno = NomeMes(p.Mes) + QStringLiteral(" de ") + p.Ano;
  dbe::TFileSwap troca(a.cgla.DatabaseName());
  troca.SetDescription(
      PalavrasTroca(QStringLiteral("RENUMERACAO"), p.Empresa, p.Ano, TextoMes(p.Mes)));
  TPastaCopias copias;
  try {
    copias.pasta = troca.CopiesFolder();
    dbe::TBatchScope lote;
    PreparaNovos(a, p.Mes, copias.pasta);
    if (!Copia(a, p, *acompanhamento, r.Lancamentos, r)) {
      a.Fecha();
      lote.End();
      r.Fim = TFimRenumeracao::Cancelada;
      return r;
    }
    a.Fecha();  // the copies reach the disk before they replace anything
    lote.End();
  } catch (const std::exception& e) {
    const QString motivo = MotivoProcesso(e);
    try {
      a.Fecha();
    } catch (...) {
    }
    throw EProcessoMes(QStringLiteral("Não foi possível renumerar os lançamentos de %1: %2.\rOs "
                                      "lançamentos continuam como estavam.")
                           .arg(mesAno, motivo));
  }
  TrocaArquivos(troca, a.troca, mesAno);
  return r;
}
