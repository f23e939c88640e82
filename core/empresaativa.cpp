#include "core/empresaativa.h"

#include "core/campos.h"
#include "core/contas.h"
#include "core/dmmain.h"
#include "core/zrtable.h"
#include "platform/db/field.h"

QString EmpresaAtual;
QString NomeEmpresaAtual;
QString AnoAtual;
QString PlanoGeralAtual;
QString NumGrausAtual;
QString MascaraConta;
TDigitosGrau DigitosGrau;
// Before the first choice every value is empty, zero or False.
bool ZerosDireita = false;
bool ZeroEGrau = false;
bool PontoNoGrau = false;


void LimpaEmpresaAtiva() {
  EmpresaAtual.clear();
  NomeEmpresaAtual.clear();
  AnoAtual.clear();
  PlanoGeralAtual.clear();
  NumGrausAtual.clear();
  MascaraConta.clear();
  DigitosGrau = TDigitosGrau{};
  ZerosDireita = true;
  ZeroEGrau = false;
  PontoNoGrau = true;
}

QString MascaraDoPlano(const QString& ctaMascara, bool nulo) {
  if (nulo) return QString();
  QString mascara = ctaMascara.trimmed();
  if (mascara.isEmpty()) return QString();
  // Each test looks at the stored value, not at the result of the one before.
  const QString armazenada = mascara;
  if (!armazenada.contains(QLatin1Char('9'))) mascara.replace(QLatin1Char('0'), QLatin1Char('9'));
  if (!armazenada.contains(QLatin1Char('\\')))
    mascara.replace(QLatin1String("."), QLatin1String("\\."));
  if (!armazenada.contains(QLatin1String(";0;_"))) mascara += QLatin1String(";0;_");
  return mascara;
}

bool AtivaEmpresa(const QString& codigo) {
  if (!dmMain) return false;
  TZrTable& gece = *dmMain->tabEmpresa;
  if (gece.Active()) gece.Close();
  gece.SetZRArquivo(QStringLiteral("GECE"));
  gece.SetZRisGeral(true);
  if (!gece.AbreTabela(Estruturas) || !gece.LocalizaChave({codigo})) return false;
  // Every command of the active company builds its folders from the code: one the register's
  // form would refuse (".", "..", brought in from outside) never becomes the active company.
  if (!CodigoEmpresaValido(TextoCampo(gece, "CODIGO"))) return false;

  // Everything is read before anything is set: a configuration that cannot be read (its folder
  // held by another station) must not leave the new company with the previous chart's rules.
  const QString empresa = TextoCampo(gece, "CODIGO");
  const QString nome = TextoCampo(gece, "NOME");
  const QString ano = TextoCampo(gece, "ANOCTB");
  TZrTable& cgcf = *dmMain->tabCfgPlano;
  if (cgcf.Active()) cgcf.Close();
  TDigitosGrau digitos;
  CarregaDigitosGraus(gece, cgcf, digitos);
  // A company without a configuration record gets empty values: its chart is not set up.
  const bool temConfig = cgcf.Active() && !cgcf.IsEmpty();
  if (temConfig) cgcf.First();
  const QString planoGeral = temConfig ? TextoCampo(cgcf, "PLANOGERAL") : QString();
  const QString numGraus = temConfig ? TextoCampo(cgcf, "NUM_GRAUS") : QString();
  QString mascara;
  if (temConfig) {
    TField* campo = cgcf.FieldByName(QStringLiteral("CTAMASCARA"));
    mascara = MascaraDoPlano(campo->AsString(), campo->IsNull());
  }
  const QString zerosDir = temConfig ? TextoCampo(cgcf, "ZEROSDIR") : QString();
  const QString zeroEGrau = temConfig ? TextoCampo(cgcf, "ZEROEGRAU") : QString();
  const QString ponto = temConfig ? TextoCampo(cgcf, "PTONOGRAU") : QString();
  if (cgcf.Active()) cgcf.Close();

  EmpresaAtual = empresa;
  NomeEmpresaAtual = nome;
  AnoAtual = ano;
  DigitosGrau = digitos;
  PlanoGeralAtual = planoGeral;
  NumGrausAtual = numGraus;
  MascaraConta = mascara;
  ZerosDireita = LeZerosDireita(zerosDir);
  ZeroEGrau = LeZeroEGrau(zeroEGrau);
  PontoNoGrau = LePontoNoGrau(ponto);
  return true;
}

QString TextoItemEmpresa(const QString& codigo, const QString& nome, const QString& codCentral) {
  if (codCentral.trimmed().isEmpty()) return codigo + QStringLiteral(" - ") + nome;
  return codigo + QStringLiteral(" - ") + nome.left(40) + QStringLiteral(" - Centralizada em -> ") +
         codCentral;
}

QStringList ListaEmpresas() {
  QStringList itens{QString::fromLatin1(kNenhumaEmpresa)};
  if (!dmMain) return itens;
  TZrTable& gece = *dmMain->tabEmpresa;
  if (gece.Active()) gece.Close();
  gece.SetZRArquivo(QStringLiteral("GECE"));
  gece.SetZRisGeral(true);
  if (!gece.AbreTabela(Estruturas)) return itens;
  gece.SetIndexName(QStringLiteral("GECEA"));
  for (gece.First(); !gece.Eof(); gece.Next())
    itens.append(TextoItemEmpresa(TextoCampo(gece, "CODIGO"), TextoCampo(gece, "NOME"),
                                  TextoCampo(gece, "CODCENTRAL")));
  gece.Close();
  return itens;
}

QString TituloJanelaPrincipal() {
  const QString base = QString::fromLatin1(kTituloPrincipal);
  if (EmpresaAtual.isEmpty()) return base;
  return base + QStringLiteral(" - Empresa: ") + EmpresaAtual + QStringLiteral(" - ") +
         NomeEmpresaAtual + QStringLiteral(" ANO: ") + AnoAtual;
}
