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
#include "journal/ccprocessa.h"
#include "journal/mescontabil.h"
#include "journal/reprocessa.h"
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
  const bool anoComRateio = QFileInfo::exists(pasta + QStringLiteral("/CGRC.DBF"));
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

// folder is a year folder of the data tree (DiretorioDados/empresa/ano) when its months are
// the books'; files: the tables the dead operation was writing, and its words. The journal's
// months first (the other parts read them), then every subsystem's part.
bool RecuperaOperacao(const QString& pasta, const QStringList& arquivos) {
  qWarning("operation interrupted in %s: %s", qUtf8Printable(pasta),
           qUtf8Printable(arquivos.join(QLatin1Char(' '))));
  bool tudo = RecuperaMeses(pasta, arquivos);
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
