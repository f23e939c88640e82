// The check for unbalanced documents before the books are printed, and its report.
#include <QDir>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <memory>

#include "core/dinheiro.h"
#include "journal/documentos.h"
#include "core/estruturas.h"
#include "core/funcoes.h"
#include "journal/integracaolog.h"
#include "core/zrtable.h"
#include "platform/db/dbformat.h"
#include "platform/ui/message_service.h"

bool ContinuarComDiferencas = true;

namespace {

QString DiferencasTexto(const TDataSet& t, const char* campo) {
  return t.FieldByName(campo)->AsString().trimmed();
}

double Valor(const TDataSet& t, const char* campo) {
  const TField* f = t.FieldByName(campo);
  return f->IsNull() ? 0.0 : f->AsFloat();
}

bool ExisteTotais(const QString& empresa, int ano, const QString& mm) {
  return ExisteTabela(QDir(DiretorioDados).filePath(empresa + QLatin1Char('/') +
                                                   QString::number(ano) + QStringLiteral("/CGLS") +
                                                   mm + QStringLiteral(".DBF")));
}

// The unbalanced documents of one month into the report; with pendentes, also those whose
// balanced entries do not reach the total typed for them.
void VerificaMes(const QString& empresa, int ano, int mes, bool pendentes) {
  const QString mm = PreencheZeros(mes, 2, true);
  if (!ExisteTotais(empresa, ano, mm)) return;
  TZrTable cgls;
  if (!AbreArquivo(cgls, QStringLiteral("CGLS"), empresa, QString::number(ano), mm, false, false,
                   true))
    return;
  for (cgls.First(); !cgls.Eof(); cgls.Next()) {
    if (cgls.IsDeleted()) continue;
    const qint64 debito = Centavos(Valor(cgls, "SOMAVALDEB"));
    const qint64 diferenca = debito - Centavos(Valor(cgls, "SOMAVALCRE"));
    const qint64 informado = Centavos(Valor(cgls, "SOMAVALINF"));
    // the document browse's rule: a typed total of zero asks for nothing
    const bool pendente = pendentes && diferenca == 0 && informado != 0 && informado != debito;
    if (diferenca == 0 && !pendente) continue;
    RegistraDiferenca(QStringLiteral("Período: ") + NomeMes(mes).toUpper() +
                      QStringLiteral(" DE ") + QString::number(ano));
    const QString partida = DiferencasTexto(cgls, "PARTIDA") == QLatin1String("S")
                                ? QStringLiteral("Simples")
                                : QStringLiteral("Dobrada");
    const QString formato = QStringLiteral("#,##0.00;(#,##0.00)");
    const QString documento =
        QStringLiteral("  Documento: \"%1\" Partida: \"%2\"  ").arg(DiferencasTexto(cgls, "CODIGO"), partida);
    if (pendente)
      RegistraDiferenca(documento + QStringLiteral("Pendente: total informado R$ %1, lançado R$ %2")
                                        .arg(FormatFloat(formato, Reais(informado)),
                                             FormatFloat(formato, Reais(debito))));
    else
      RegistraDiferenca(documento + QStringLiteral("Diferença: R$ %1")
                                        .arg(FormatFloat(formato, Reais(qAbs(diferenca)))));
  }
}

bool MemoContem(const QPlainTextEdit& memo, const QString& linha) {
  for (QTextBlock b = memo.document()->begin(); b.isValid(); b = b.next())
    if (b.text() == linha) return true;
  return false;
}

}  // namespace

void RegistraDiferenca(const QString& linha) {
  if (!frmIntegracaoLog) {
    frmIntegracaoLog = new TfrmIntegracaoLog();
    frmIntegracaoLog->resize(355, frmIntegracaoLog->height());
    frmIntegracaoLog->SetTag(1);
  }
  TfrmIntegracaoLog& janela = *frmIntegracaoLog;
  if (janela.TagMemo() == 0) {
    janela.AdicionaLinha(QString());
    janela.AdicionaLinha(
        Centraliza(QStringLiteral("FORAM ENCONTRADAS DIFERENÇAS NOS DOCUMENTOS ABAIXO"), 50,
                   QLatin1Char(' ')));
    janela.AdicionaLinha(QString());
    janela.AdicionaLinha(
        QStringLiteral("No intervalo de meses selecionado, foram encontradas "
                       "diferenças nos saldos dos documentos."));
    janela.SetTagMemo(1);
    janela.AdicionaLinha(QString());
  }
  if (linha.startsWith(QLatin1String("Per")) && MemoContem(*janela.memLogErros, linha)) return;
  janela.AdicionaLinha(linha);
}

bool VerificaDiferencasDocumentos(int mesInicial, int anoInicial, int mesFinal,
                                  const QString& empresa, int anoFinal, const QString& pergunta,
                                  bool pendentes) {
  ContinuarComDiferencas = true;
  // the window belongs to this check: freed at its end, whatever happens
  struct TJanela {
    ~TJanela() { delete frmIntegracaoLog.data(); }
  } janela;
  for (int ano = anoInicial; ano <= anoFinal; ++ano) {
    const int primeiro = ano == anoInicial ? qMax(1, mesInicial) : 1;
    const int ultimo = ano == anoFinal ? qMin(12, mesFinal) : 12;
    for (int mes = primeiro; mes <= ultimo; ++mes) VerificaMes(empresa.trimmed(), ano, mes, pendentes);
  }
  if (frmIntegracaoLog && frmIntegracaoLog->TagMemo() == 1) {
    frmIntegracaoLog->PerguntaDiferencas = pergunta;
    platform::ui::ExecDialog(*frmIntegracaoLog);
  }
  return ContinuarComDiferencas;
}
