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

// The unbalanced documents of one month into the report.
void VerificaMes(const QString& empresa, int ano, int mes) {
  const QString mm = PreencheZeros(mes, 2, true);
  if (!ExisteTotais(empresa, ano, mm)) return;
  TZrTable cgls;
  if (!AbreArquivo(cgls, QStringLiteral("CGLS"), empresa, QString::number(ano), mm, false, false,
                   true))
    return;
  for (cgls.First(); !cgls.Eof(); cgls.Next()) {
    if (cgls.IsDeleted()) continue;
    const qint64 diferenca =
        Centavos(Valor(cgls, "SOMAVALDEB")) - Centavos(Valor(cgls, "SOMAVALCRE"));
    if (diferenca == 0) continue;
    RegistraDiferenca(QStringLiteral("Período: ") + NomeMes(mes).toUpper() +
                      QStringLiteral(" DE ") + QString::number(ano));
    const QString partida = DiferencasTexto(cgls, "PARTIDA") == QLatin1String("S")
                                ? QStringLiteral("Simples")
                                : QStringLiteral("Dobrada");
    RegistraDiferenca(
        QStringLiteral("  Documento: \"%1\" Partida: \"%2\"  Diferença: R$ %3")
            .arg(DiferencasTexto(cgls, "CODIGO"), partida,
                 FormatFloat(QStringLiteral("#,##0.00;(#,##0.00)"), Reais(qAbs(diferenca)))));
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
                                  const QString& empresa, int anoFinal, const QString& pergunta) {
  ContinuarComDiferencas = true;
  // the window belongs to this check: freed at its end, whatever happens
  struct TJanela {
    ~TJanela() { delete frmIntegracaoLog.data(); }
  } janela;
  for (int ano = anoInicial; ano <= anoFinal; ++ano) {
    const int primeiro = ano == anoInicial ? qMax(1, mesInicial) : 1;
    const int ultimo = ano == anoFinal ? qMin(12, mesFinal) : 12;
    for (int mes = primeiro; mes <= ultimo; ++mes) VerificaMes(empresa.trimmed(), ano, mes);
  }
  if (frmIntegracaoLog && frmIntegracaoLog->TagMemo() == 1) {
    frmIntegracaoLog->PerguntaDiferencas = pergunta;
    platform::ui::ExecDialog(*frmIntegracaoLog);
  }
  return ContinuarComDiferencas;
}
