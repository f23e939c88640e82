#include "core/assinatura.h"

#include "core/campos.h"
#include "core/funcoes.h"
#include "core/zrtable.h"

namespace {

bool Localiza(TZrTable& t, const QString& codigo) {
  return !codigo.trimmed().isEmpty() && LocalizaValor(t, QStringLiteral("CODIGO"), codigo);
}

// One column of the partners' block.
struct TColunaAssinatura {
  int largura;
  QString regua, nome, documento, qualificacao;
};

TColunaAssinatura Coluna(TZrTable& gesr, bool nomesCompletos) {
  const QString completo = TextoCampo(gesr, "NOMECOMP");
  const bool usaCompleto = nomesCompletos && !completo.isEmpty();
  const int w = usaCompleto ? 68 : 50;
  // A person without a number gets no label either.
  const QString numero = FormataDocumento(TextoCampo(gesr, "NUM_DOC"), false);
  QString doc;
  if (!numero.isEmpty())
    doc = (TextoCampo(gesr, "TIPO_DOC") == QLatin1String("1") ? QStringLiteral("CPF: ")
                                                              : QStringLiteral("CNPJ: ")) +
          numero;
  const QString rg = TextoCampo(gesr, "RG");
  doc += rg.isEmpty() ? QStringLiteral(" ") : QStringLiteral(" RG: ") + rg;
  doc += QLatin1Char(' ') + gesr.FieldByName(QStringLiteral("RG_ESTEMIS"))->AsString();
  return {w, Replica(QLatin1Char('-'), w),
          Centraliza(usaCompleto ? completo : TextoCampo(gesr, "NOME"), w, QLatin1Char(' ')),
          Centraliza(doc.trimmed(), w, QLatin1Char(' ')),
          Centraliza(TextoCampo(gesr, "QUALIFICA"), w, QLatin1Char(' '))};
}

// CGCG's UFIR index code and its default value, kUfirPadrao when that is not positive.
double LeConfigUFIR(QString& codigo) {
  TZrTable cgcg;
  double padrao = 0;
  if (AbreArquivo(cgcg, "CGCG", "", "", "", false, false, true)) {
    cgcg.First();
    if (!cgcg.Eof()) {
      codigo = cgcg.FieldByName(QStringLiteral("CODUFIR"))->AsString();
      padrao = cgcg.FieldByName(QStringLiteral("VALPADUFIR"))->AsFloat();
    }
  }
  return padrao > 0 ? padrao : kUfirPadrao;
}

}  // namespace

double ValorPadraoUFIR() {
  QString codigo;
  return LeConfigUFIR(codigo);
}

double ValorUFIR(const QDate& data) {
  TZrTable cgmv;
  QString codigo;
  const double semValor = LeConfigUFIR(codigo);
  if (!AbreArquivo(cgmv, "CGMV", "", "", "", false, false, true)) return semValor;
  cgmv.SetIndexName(QStringLiteral("CGMVA"));
  LocalizaProximo(cgmv, {codigo});
  auto mesmoCodigo = [&] {
    return !cgmv.Eof() &&
           cgmv.FieldByName(QStringLiteral("CODIGO"))->AsString() == codigo.trimmed();
  };
  if (!mesmoCodigo() || data < cgmv.FieldByName(QStringLiteral("DATA"))->AsDateTime().date())
    return semValor;
  double valor = 0;
  while (mesmoCodigo() && cgmv.FieldByName(QStringLiteral("DATA"))->AsDateTime().date() <= data) {
    valor = cgmv.FieldByName(QStringLiteral("VALOR"))->AsFloat();
    cgmv.Next();
  }
  return valor > 0 ? valor : kUfirPadrao;
}

void AssinaturasTermos(const QString& empresa, QStringList& socios, QStringList& contador,
                       bool nomesCompletos) {
  socios.clear();
  contador.clear();
  TZrTable gece, gesr, cgso;
  if (!AbreArquivo(gece, "GECE", "", "", "", true, false, true) || !Localiza(gece, empresa)) return;
  if (!AbreArquivo(gesr, "GESR", "", "", "", true, false, true)) return;

  if (Localiza(gesr, gece.FieldByName(QStringLiteral("CONTADOR"))->AsString())) {
    const QString completo = TextoCampo(gesr, "NOMECOMP");
    const bool usaCompleto = nomesCompletos && !completo.isEmpty();
    contador << Replica(QLatin1Char('-'), usaCompleto ? 68 : 50)
             << (usaCompleto ? completo : TextoCampo(gesr, "NOME"))
             << TextoCampo(gesr, "QUALIFICA") + QStringLiteral(" CRC:") + TextoCampo(gesr, "CRC");
  }

  if (!AbreArquivo(cgso, "CGSO", empresa, "", "", false, false, true)) return;
  const QString inicio(QLatin1Char(' '));
  QString linhas[4] = {inicio, inicio, inicio, inicio};
  int colunas = 0;
  for (cgso.First(); !cgso.Eof(); cgso.Next()) {
    if (!Localiza(gesr, cgso.FieldByName(QStringLiteral("CODIGO"))->AsString())) continue;
    const TColunaAssinatura c = Coluna(gesr, nomesCompletos);
    const QString antes = colunas == 1 ? Espacos(6) : QString();
    linhas[0] += antes + c.regua;
    linhas[1] += antes + c.nome;
    linhas[2] += antes + c.documento;
    linhas[3] += antes + c.qualificacao;
    if (++colunas == 2) {
      socios << inicio << linhas[0] << linhas[1] << linhas[2] << linhas[3] << inicio << inicio
             << inicio;
      for (QString& l : linhas) l = inicio;
      colunas = 0;
    }
  }
  if (colunas == 1) socios << linhas[0] << linhas[1] << linhas[2] << linhas[3];
}
