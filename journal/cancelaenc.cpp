// Cancelling a closing: the list of closings, the tax-book step and the deletions.
#include "journal/cancelaenc.h"

#include <QDir>
#include <QVariantList>
#include <memory>

#include "core/campos.h"
#include "core/desfazer.h"
#include "core/excecoes.h"
#include "core/estruturas.h"
#include "core/zrtable.h"
#include "journal/encerramento.h"
#include "journal/tabelas.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/dbe/syncscope.h"

TExcluiLalur ExcluiLalurEncerramento = [](const TPedidoLalur&, QString&) { return true; };
std::function<void(int passo)> CancelamentoAntesDoPasso;

namespace {

const char* const kMeses[] = {"JANEIRO", "FEVEREIRO", "MARÇO",    "ABRIL",
                              "MAIO",    "JUNHO",     "JULHO",    "AGOSTO",
                              "SETEMBRO", "OUTUBRO",  "NOVEMBRO", "DEZEMBRO"};
const QString kLinhaAnual = QStringLiteral("DEZEMBRO - Consolidado");

bool ArquivoExiste(const QString& empresa, const QString& ano, const QString& nome) {
  return ExisteTabela(
      QDir(DiretorioDados).filePath(empresa + QLatin1Char('/') + ano + QLatin1Char('/') + nome +
                                    QStringLiteral(".DBF")));
}

void CancelamentoPasso(int n) {
  if (CancelamentoAntesDoPasso) CancelamentoAntesDoPasso(n);
}

// Deletes every live row the filter selects on the tag's range (or the whole file), keeping
// them for the undo, which appends them again as they were.
void ApagaLinhas(TZrTable& t, const char* tag, const QVariantList& chave,
                 const std::function<bool(const TDataSet&)>& seleciona, int passo,
                 TDesfazer& desfazer) {
  CancelamentoPasso(passo);
  t.SetIndexName(tag ? QString::fromLatin1(tag) : QString());
  if (tag) t.SetRange(chave, chave);
  std::vector<std::pair<int, QVariantList>> achadas;
  for (t.First(); !t.Eof(); t.Next())
    if (!t.IsDeleted() && seleciona(t)) achadas.emplace_back(t.RecNo(), ValoresDoRegistro(t));
  if (tag) t.CancelRange();
  // the undo puts back exactly the rows deleted so far
  auto apagadas = std::make_shared<std::vector<QVariantList>>();
  TZrTable* tabela = &t;
  desfazer.Registra([tabela, apagadas, passo] {
    CancelamentoPasso(-passo);
    for (const QVariantList& l : *apagadas) tabela->AppendRecord(l);
  });
  t.SetIndexName(QString());
  for (const auto& [registro, valores] : achadas) {
    t.SetRecNo(registro);
    if (t.IsDeleted()) continue;
    t.Delete();
    apagadas->push_back(valores);
  }
}

}  // namespace

ECancelaEncerramento::ECancelaEncerramento(const QString& mensagem)
    : std::runtime_error(mensagem.toStdString()) {}
QString ECancelaEncerramento::Mensagem() const { return QString::fromStdString(what()); }

QString NomeMesMaiusculo(int mes) {
  return mes >= 1 && mes <= 12 ? QString::fromUtf8(kMeses[mes - 1]) : QString();
}

int MesDaLinha(const QString& linha) {
  if (linha == kLinhaAnual) return 12;
  for (int m = 1; m <= 12; ++m)
    if (linha == NomeMesMaiusculo(m)) return m;
  return 0;
}

std::vector<TEncerramentoFeito> EncerramentosFeitos(const QString& empresa, const QString& ano) {
  std::vector<TEncerramentoFeito> v;
  for (int m = 1; m <= 12; ++m)
    if (MesEncerrado(empresa, ano, m, false)) v.push_back({m, false, NomeMesMaiusculo(m)});
  if (MesEncerrado(empresa, ano, 12, true)) v.push_back({12, true, kLinhaAnual});
  return v;
}

QDate DataDoEncerramento(const QString& empresa, const QString& ano, int mes, bool anual) {
  if (!ArquivoExiste(empresa, ano, QStringLiteral("CGLA") + TextoMes(mes))) return {};
  const QString doc = QString::fromLatin1(anual ? DocEncerramentoAnual : DocEncerramentoMensal);
  TZrTable la;
  if (!AbreLancamentosMes(la, empresa, ano, mes)) return {};
  la.SetIndexName(QString::fromLatin1(CGLA::TagDocLanc));
  la.SetRange({doc}, {doc});
  for (la.First(); !la.Eof(); la.Next())
    if (!la.IsDeleted()) return la.FieldByName(CGLA::DATA)->AsDate();
  return {};
}

bool LiberaLalur(const QString& empresa, const QString& ano, int mes, bool anual, QWidget* dono,
                 QString& mensagem) {
  mensagem.clear();
  if (!ArquivoExiste(empresa, ano, QStringLiteral("CGLA") + TextoMes(mes))) return true;
  TPedidoLalur pedido;
  pedido.Empresa = empresa;
  pedido.Ano = ano;
  pedido.Data = DataDoEncerramento(empresa, ano, mes, anual);
  pedido.Anual = anual;
  pedido.Dono = dono;
  pedido.Pergunta =
      anual ? QStringLiteral("Atenção, Este encerramento possui um LALUR emitido!\r"
                             "Se este for excluido, TODOS os lançamentos da parte B\r"
                             "pertencentes e posteriores a este encerramento serão\r"
                             "apagados e as emisões de LALUR posteriores canceladas.\r"
                             "Deseja continuar ?")
            : QStringLiteral("Atenção, existe um LaLUR ou lançamentos da parte B posteriores a "
                             "data deste encerramento!\r"
                             "Se este for excluido, TODOS os lançamentos da parte B posteriores "
                             "a este encerramento\r"
                             "serão apagados e as emisões de LALUR posteriores canceladas.\r"
                             "Deseja continuar ?");
  return !ExcluiLalurEncerramento || ExcluiLalurEncerramento(pedido, mensagem);
}

namespace {

// The month's files a cancellation rewrites, held exclusively (those that exist).
struct TArquivosCancelamento {
  TZrTable cgsc, cgla, cgls, cgmm;

  void Abre(const QString& empresa, const QString& ano, int mes) {
    if (!AbreSaldos(cgsc, empresa, ano))
      throw ECancelaEncerramento(QStringLiteral("A tabela de saldos CGSC não pôde ser aberta."));
    const std::pair<TZrTable*, const char*> arquivos[] = {
        {&cgla, CGLA::Arquivo}, {&cgls, CGLS::Arquivo}, {&cgmm, CGMM::Arquivo}};
    for (const auto& [t, arquivo] : arquivos) {
      const QString nome = QString::fromLatin1(arquivo) + TextoMes(mes);
      if (!ArquivoExiste(empresa, ano, nome)) continue;
      try {
        t->SetExclusive(true);
        if (AbreArquivoMes(*t, QString::fromLatin1(arquivo), empresa, ano, mes)) continue;
      } catch (const dbe::EDbeError& e) {
        if (e.kind() != dbe::TDbeErrorKind::TableBusy &&
            e.kind() != dbe::TDbeErrorKind::NeedExclusive)
          throw;
      }
      throw ECancelaEncerramento(
          QStringLiteral("A tabela %1 está em uso em outra janela ou estação e não pode ser aberta "
                         "em modo exclusivo.\rO encerramento de %2 não foi cancelado.")
              .arg(nome, NomeMesMaiusculo(mes)));
    }
  }

  void CancelaPendentes() {
    for (TZrTable* t : {&cgsc, &cgla, &cgls, &cgmm}) {
      try {
        if (t->Active() && t->State() != dsBrowse) t->Cancel();
      } catch (...) {
      }
    }
  }
};

QString MotivoCancelamento(const std::exception& e) {
  if (const auto* d = dynamic_cast<const dbe::EDbeError*>(&e);
      d && d->kind() == dbe::TDbeErrorKind::RecordLocked)
    return QStringLiteral("um registro está em uso em outra estação (%1)")
        .arg(QString::fromUtf8(e.what()));
  // The engine's own words (English, paths) go to the log; the user reads what holds it.
  QString motivo = MensagemParaUsuario(e);
  while (motivo.endsWith(QLatin1Char('.'))) motivo.chop(1);
  return motivo;
}

}  // namespace

QString PalavrasEncerramento(bool cancelamento, int mes, bool anual) {
  return QStringLiteral("ENCERRAMENTO %1 %2 %3")
      .arg(cancelamento ? QStringLiteral("CANCELAMENTO") : QStringLiteral("GERACAO"), TextoMes(mes),
           anual ? QStringLiteral("ANUAL") : QStringLiteral("MENSAL"));
}

void CancelaEncerramento(const QString& empresa, const QString& ano, int mes, bool anual,
                         const std::function<void(const QString& etapa)>& etapa) {
  const QString mm = TextoMes(mes);
  const QString doc = QString::fromLatin1(anual ? DocEncerramentoAnual : DocEncerramentoMensal);
  const QString tipo = TipoSaldoDocumento(doc);
  auto mostra = [&etapa](const char* texto) {
    if (etapa) etapa(QString::fromUtf8(texto));
  };
  TArquivosCancelamento a;
  a.Abre(empresa, ano, mes);

  dbe::TBatchScope escopo;
  TDesfazer desfazer;
  QString motivo;
  try {
    // A station killed in the middle leaves half a cancellation: the next one finishes it.
    dbe::NameOperation(a.cgsc, PalavrasEncerramento(true, mes, anual));
    // the totals row goes last: while it stays, the month is still listed as closed
    mostra("Apagando saldos...");
    ApagaLinhas(a.cgsc, CGSC::TagMesTipo, {mm, tipo}, [&](const TDataSet& t) {
      return TextoCampo(t, "MES") == mm && TextoCampo(t, "TIPO") == tipo;
    }, 1, desfazer);
    auto doDocumento = [&doc](const TDataSet& t) { return TextoCampo(t, "DOC") == doc; };
    if (a.cgmm.Active()) {
      mostra("Apagando movimentos...");
      ApagaLinhas(a.cgmm, nullptr, {}, doDocumento, 2, desfazer);
    }
    if (a.cgla.Active()) {
      mostra("Apagando lançamentos...");
      ApagaLinhas(a.cgla, CGLA::TagDocLanc, {doc}, doDocumento, 3, desfazer);
    }
    if (a.cgls.Active()) {
      mostra("Apagando documento...");
      ApagaLinhas(a.cgls, CGLS::TagCodigo, {doc}, [&doc](const TDataSet& t) {
        return TextoCampo(t, "CODIGO") == doc;
      }, 4, desfazer);
    }
    escopo.End();
    desfazer.Confirma();
    return;
  } catch (const std::exception& e) {
    motivo = MotivoCancelamento(e);
  } catch (...) {
    motivo = QStringLiteral("erro desconhecido");
  }
  a.CancelaPendentes();
  QString falha;
  const QString qual = anual ? QStringLiteral("do encerramento anual")
                             : QStringLiteral("do encerramento de %1").arg(NomeMesMaiusculo(mes));
  const QString oQue = QStringLiteral("O cancelamento %1 não pôde ser concluído: %2.").arg(qual, motivo);
  if (desfazer.Desfaz(&falha))
    throw ECancelaEncerramento(oQue + QStringLiteral("\rNada foi alterado."));
  throw ECancelaEncerramento(
      oQue + QStringLiteral("\rDesfazer o que já fora apagado também falhou (%1).\r"
                            "O encerramento continua na lista: cancele-o novamente para "
                            "concluir o cancelamento.")
                 .arg(falha));
}
