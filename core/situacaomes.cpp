#include "core/situacaomes.h"

#include <exception>

#include "core/estruturas.h"
#include "core/funcoes.h"
#include "core/zrtable.h"

namespace {

constexpr char kMES[] = "MES";
constexpr char kREPROC[] = "REPROC";

bool AbreCGLM(TZrTable& tabela, const QString& empresa, const QString& ano) {
  if (!AbreArquivo(tabela, QStringLiteral("CGLM"), empresa, ano, QString(), false, false, true))
    return false;
  tabela.SetIndexName(QStringLiteral("CGLMA"));
  return true;
}

}  // namespace

bool MarcaMesReprocessar(const QString& empresa, const QString& ano, int mes, bool marca) {
  if (mes < 1 || mes > 12) return false;
  try {
    TZrTable tabela;
    if (!AbreCGLM(tabela, empresa, ano)) return false;
    const QString texto = PreencheZeros(mes, 2, true);
    if (tabela.FindKey({texto})) {
      tabela.Edit();
    } else {
      if (!marca) return true;
      tabela.Append();
      tabela.FieldByName(kMES)->SetAsString(texto);
    }
    tabela.FieldByName(kREPROC)->SetAsString(marca ? QStringLiteral("S") : QString());
    tabela.Post();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool MesPrecisaReprocessar(const QString& empresa, const QString& ano, int mes) {
  if (mes < 1 || mes > 12) return false;
  try {
    TZrTable tabela;
    if (!AbreCGLM(tabela, empresa, ano)) return false;
    return tabela.FindKey({PreencheZeros(mes, 2, true)}) &&
           tabela.FieldByName(kREPROC)->AsString().trimmed() == QLatin1String("S");
  } catch (const std::exception&) {
    return false;
  }
}

QString AvisoMesReprocessar(int mes) {
  return QStringLiteral("Um lançamento de %1 não pôde ser gravado nem desfeito por inteiro: "
                        "os totais, saldos e o movimento deste mês precisam ser reprocessados.")
      .arg(NomeMes(mes));
}
