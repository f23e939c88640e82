// The months a dead station left half written: reprocessed before anyone reads them.
#include <QFileInfo>
#include <QRegularExpression>
#include <QtGlobal>
#include <exception>
#include <optional>
#include <set>

#include "core/estruturas.h"
#include "core/funcoes.h"
#include "core/recuperacao.h"
#include "core/situacaomes.h"
#include "core/zrtable.h"
#include "core/excecoes.h"
#include "journal/cancelaenc.h"
#include "journal/ccprocessa.h"
#include "journal/mescontabil.h"
#include "journal/reprocessa.h"
#include "journal/transferencia.h"
#include "journal/tabelas.h"
#include "platform/dbe/opmark.h"

namespace {

QString ListaMeses(const std::vector<int>& meses) {
  QStringList nomes;
  for (int m : meses) nomes << NomeMes(m);
  if (nomes.size() < 2) return nomes.join(QString());
  const QString ultimo = nomes.takeLast();
  return nomes.join(QStringLiteral(", ")) + QStringLiteral(" e ") + ultimo;
}

// The month's split rebuilt from its entries, when the year splits them by its shares alone: a
// split typed by hand cannot be rebuilt.
bool RefazRateio(const QString& empresa, const QString& ano, int mes) {
  try {
    if (!TContextoMes::DaEmpresa(empresa, ano, mes).RateioAutomatico) return false;
    ProcessaCentroCustoMes(empresa, ano, mes, TRateiosAno::Le(empresa, ano));
    return true;
  } catch (const std::exception& e) {
    qWarning("cannot rebuild the split of %s/%s month %d: %s", qUtf8Printable(empresa),
             qUtf8Printable(ano), mes, e.what());
    return false;
  }
}

// The journal's part: the months of the monthly tables named, reprocessed from their entries.
bool RecuperaMeses(const QString& pasta, const QStringList& arquivos) {
  static const QRegularExpression mensal(QStringLiteral("^(CGLA|CGLS|CGMM|CGLC)(\\d\\d)\\.DBF$"),
                                         QRegularExpression::CaseInsensitiveOption);
  // An entry written, or a split row, may have left the entry's split half written where the
  // year splits entries by cost centre.
  const bool anoComRateio = ExisteTabela(pasta + QStringLiteral("/CGRC.DBF"));
  std::set<int> meses, rateios;
  for (const QString& a : arquivos) {
    const QRegularExpressionMatch m = mensal.match(a);
    const int mes = m.hasMatch() ? m.captured(2).toInt() : 0;
    if (mes < 1 || mes > 12) continue;
    meses.insert(mes);
    const QString tabela = m.captured(1).toUpper();
    if (tabela == QLatin1String("CGLC") || (anoComRateio && tabela == QLatin1String("CGLA")))
      rateios.insert(mes);
  }
  if (meses.empty()) return true;
  QString empresa, ano;
  // Another station's data tree, seen under a path this one does not know: left to one that does.
  if (!EmpresaAnoDaPasta(pasta, empresa, ano)) return false;

  std::vector<int> refeitos, marcados, semRateio;
  bool tudo = true;
  std::optional<TConfigReprocessa> config;
  try {
    config = TConfigReprocessa::DaEmpresa(empresa, ano);
  } catch (const std::exception& e) {
    qWarning("cannot reprocess %s/%s: %s", qUtf8Printable(empresa), qUtf8Printable(ano), e.what());
  }
  for (int mes : meses) {
    bool refeito = false;
    if (config) {
      try {
        refeito = ReprocessaMes(*config, mes).Fim == TFimMes::Concluido;
      } catch (const std::exception& e) {
        qWarning("cannot reprocess %s/%s month %d: %s", qUtf8Printable(empresa),
                 qUtf8Printable(ano), mes, e.what());
      }
    }
    if (refeito) {
      refeitos.push_back(mes);
      if (rateios.count(mes) && !RefazRateio(empresa, ano, mes)) semRateio.push_back(mes);
    } else if (MarcaMesReprocessar(empresa, ano, mes, true)) {
      marcados.push_back(mes);
    } else {
      tudo = false;  // neither right nor marked: the next open tries again
    }
  }
  QString texto = QStringLiteral("Uma operação de outra estação na empresa %1, exercício %2, foi "
                                 "interrompida antes de terminar.")
                      .arg(empresa, ano);
  if (!refeitos.empty())
    texto += QStringLiteral("\rOs totais dos documentos, os saldos e o movimento de %1 foram "
                            "reprocessados a partir dos lançamentos.")
                 .arg(ListaMeses(refeitos));
  if (marcados.size() == 1)
    texto += QStringLiteral("\r%1 ficou marcado para reprocessamento: processe-o antes de "
                            "continuar.")
                 .arg(ListaMeses(marcados));
  else if (!marcados.empty())
    texto += QStringLiteral("\r%1 ficaram marcados para reprocessamento: processe-os antes de "
                            "continuar.")
                 .arg(ListaMeses(marcados));
  if (!semRateio.empty())
    texto += QStringLiteral("\rO rateio por centro de custo de %1 não pôde ser refeito: "
                            "processe os centros de custo antes de continuar.")
                 .arg(ListaMeses(semRateio));
  if (!refeitos.empty() || !marcados.empty())
    AvisaRecuperacao(texto, !marcados.empty() || !semRateio.empty());
  return tudo;
}

// "Março", with its cedilla.
QString NomeDoMes(int mes) {
  const QString m = NomeMesMaiusculo(mes);
  return m.left(1) + m.mid(1).toLower();
}

// A closing cut short is cancelled (what it wrote taken out) and a cancellation finished: the
// month is then as before the closing, or without it, and listed as such.
bool RecuperaEncerramentos(const QString& pasta, const QStringList& arquivos) {
  const auto refaz = [&pasta](const TOperacaoInterrompida& op) {
    const QStringList& w = op.w;
    const QString &empresa = op.empresa, &ano = op.ano;
    const int mes = w.size() == 4 ? w[2].toInt() : 0;
    if (mes < 1 || mes > 12 || (w[1] != QLatin1String("GERACAO") && w[1] != QLatin1String("CANCELAMENTO"))) {
      qWarning("unknown closing operation left under way in %s: %s", qUtf8Printable(pasta),
               qUtf8Printable(op.palavras));
      return true;
    }
    const bool cancelamento = w[1] == QLatin1String("CANCELAMENTO");
    const bool anual = w[3] == QLatin1String("ANUAL");
    const QString qual = anual ? QStringLiteral("do encerramento anual")
                               : QStringLiteral("do encerramento de %1").arg(NomeDoMes(mes));
    QString texto =
        (cancelamento ? QStringLiteral("O cancelamento %1 de outra estação na empresa %2, "
                                       "exercício %3, foi interrompido antes de terminar.")
                      : QStringLiteral("A geração %1 de outra estação na empresa %2, exercício "
                                       "%3, foi interrompida antes de terminar."))
            .arg(qual, empresa, ano);
    try {
      CancelaEncerramento(empresa, ano, mes, anual, {});
      texto += cancelamento ? QStringLiteral("\rO cancelamento foi concluído.")
                            : QStringLiteral("\rOs lançamentos e saldos que ela gravara foram "
                                             "cancelados: encerre o mês de novo.");
      AvisaRecuperacao(texto, !cancelamento);
    } catch (const std::exception& e) {
      texto += QStringLiteral("\rNão foi possível %1 agora (%2): cancele este encerramento "
                              "através do menu \"Cancelar Encerramento\" antes de continuar.")
                   .arg(cancelamento ? QStringLiteral("concluí-lo") : QStringLiteral("cancelá-la"),
                        MensagemParaUsuario(e));
      AvisaRecuperacao(texto, true);
      return false;  // the record stays: the next open tries again
    }
    return true;
  };
  return RefazOperacoes(pasta, arquivos, QStringLiteral("ENCERRAMENTO"), refaz);
}

// An import cut short leaves part of its document in the month (reprocessed already): the
// user is told which, and the month stays marked until it is imported and reprocessed again.
bool RecuperaImportacoes(const QString& pasta, const QStringList& arquivos) {
  const auto refaz = [](const TOperacaoInterrompida& op) {
    const QString &empresa = op.empresa, &ano = op.ano;
    const int mes = op.palavras.section(QLatin1Char(' '), 1, 1).toInt();
    const QString doc = op.palavras.section(QLatin1Char(' '), 2);
    if (mes < 1 || mes > 12) return true;
    const bool marcado = MarcaMesReprocessar(empresa, ano, mes, true);
    AvisaRecuperacao(
        QStringLiteral("A importação do documento %1 em %2 de outra estação na empresa %3, "
                       "exercício %4, foi interrompida antes de terminar: o documento pode ter "
                       "ficado só com parte dos lançamentos.\r%2 ficou marcado para "
                       "reprocessamento: importe o documento de novo, substituindo o existente, "
                       "e reprocesse o mês.")
            .arg(doc, NomeDoMes(mes), empresa, ano),
        true);
    return marcado;
  };
  return RefazOperacoes(pasta, arquivos, QStringLiteral("IMPORTACAO"), refaz);
}

}  // namespace

QString PalavrasImportacao(int mes, const QString& doc) {
  return QStringLiteral("IMPORTACAO %1 %2").arg(TextoMes(mes), QString(doc).replace(u'/', u'-'));
}

namespace {

// folder is a year folder of the data tree (DiretorioDados/empresa/ano) when its months are
// the books'; files: the tables the dead operation was writing, and its words. A closing cut
// short is taken out first, then the journal's months are reprocessed (every other part reads
// them), then every subsystem's part runs.
bool RecuperaOperacao(const QString& pasta, const QStringList& arquivos) {
  qWarning("operation interrupted in %s: %s", qUtf8Printable(pasta),
           qUtf8Printable(arquivos.join(QLatin1Char(' '))));
  const TEmRecuperacao emRecuperacao;
  bool tudo = RecuperaEncerramentos(pasta, arquivos);
  tudo = RecuperaMeses(pasta, arquivos) && tudo;
  tudo = RecuperaImportacoes(pasta, arquivos) && tudo;
  tudo = RecuperaTransferencias(pasta, arquivos) && tudo;
  for (TParteRecuperacao parte : PartesRecuperacao()) {
    try {
      tudo = parte(pasta, arquivos) && tudo;
    } catch (const std::exception& e) {
      qWarning("cannot recover %s: %s", qUtf8Printable(pasta), e.what());
      tudo = false;
    }
  }
  return tudo;
}

}  // namespace

void InstalaRecuperacaoOperacoes() {
  dbe::opmark::SetHandler(&RecuperaOperacao);
}
