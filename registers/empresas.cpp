// The company register GECE: code lists, zero fills, checks and company folders.
#include "registers/empresas.h"

#include <sys/stat.h>

#include <cerrno>

#include "core/codigos.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/dbe/dbeerrors.h"
#include "platform/os/treepath.h"

namespace {

QString EmpresasTexto(TDataSet& tabela, const QString& nome) {
  TField* campo = tabela.FindField(nome);
  return campo && !campo->IsNull() ? campo->AsString() : QString();
}

// A sibling program's folder of the company. A link at it, or on the way to it, is never
// followed, yet it keeps the company's row: what is behind it cannot be told.
bool TemPasta(const QString& pasta) {
  struct stat st {};
  if (!platform::os::StatInTree(pasta, st)) return dbe::RefusedLink(errno);
  return S_ISDIR(st.st_mode) || S_ISLNK(st.st_mode);
}

void Preenche(TDataSet& tabela, const QString& nome, int largura) {
  TField* campo = tabela.FindField(nome);
  if (!campo || campo->IsNull()) return;
  const QString antes = campo->AsString();
  const QString depois = PreencheCampoCodigo(antes, largura);
  if (depois != antes) campo->SetAsString(depois);
}

QString ComBarra(const QString& pasta) {
  if (pasta.isEmpty() || pasta.endsWith(QLatin1Char('/'))) return pasta;
  return pasta + QLatin1Char('/');
}

}  // namespace

const QStringList& ListaSimples() {
  static const QStringList lista = {QStringLiteral("NÃO"), QStringLiteral("M.E."),
                                    QStringLiteral("E.P.P."),
                                    QStringLiteral("E.P.P. FAT. > 1,2 MILHÕES"),
                                    QStringLiteral("PRODUTOR RURAL FAT. > 1,2 MILHÕES")};
  return lista;
}

const QStringList& ListaTipoEntidade() {
  static const QStringList lista = {
      QStringLiteral("ENTIDADES EMPRESARIAIS"), QStringLiteral("ENTIDADES SEM FINS LUCRATIVOS"),
      QStringLiteral("P. F. OU OUTRAS FORMAS DE ORG."), QStringLiteral("ADMINISTRAÇÃO PÚBLICA"),
      QStringLiteral("SITUAÇÃO ESPECIAL")};
  return lista;
}

const QStringList& ListaTipoHistorico() {
  static const QStringList lista = {QStringLiteral("GERAL"), QStringLiteral("EMPRESA"),
                                    QStringLiteral("CENTRALIZADORA")};
  return lista;
}

const QStringList& ListaTipoDocumento() {
  static const QStringList lista = {QStringLiteral("C.N.P.J."), QStringLiteral("C.P.F.")};
  return lista;
}

const QStringList& ListaTerceiroSetor() {
  static const QStringList lista = {QStringLiteral("SIM"), QStringLiteral("NÃO")};
  return lista;
}

QString TextoDaLista(const QStringList& lista, const QString& valor) {
  const QString v = valor.trimmed();
  if (v.size() != 1 || !v.at(0).isDigit()) return QString();
  return lista.value(v.at(0).unicode() - '0');
}

QString TextoSimplesConsulta(const QString& valor) {
  if (valor.trimmed() == QLatin1String("4"))
    return QStringLiteral("PRODUTRO RURAL FAT. > 1,2 MILHÕES");
  return TextoDaLista(ListaSimples(), valor);
}

QString NormalizaCodigoEmpresa(const QString& codigo) {
  const QString c = CodigoDigitado(TTipoCodigo::Empresa, SoDigitos(codigo));
  return c.isEmpty() ? QString(kLarguraCodigoEmpresa, QLatin1Char('0')) : c;
}

bool CodigoEmpresaVazio(const QString& codigo) {
  QString s = codigo;
  s.remove(QLatin1Char('0'));
  return s.trimmed().isEmpty();
}

QString PreencheCampoCodigo(const QString& valor, int largura) {
  const QString v = valor.trimmed();
  if (v.isEmpty()) return QString();
  // A value longer than the field stays as it is rather than turning into "*"s.
  if (v.size() >= largura) return v;
  return PreencheZeros(v, largura, true);
}

void NormalizaEmpresa(TDataSet& gece) {
  if (TField* codigo = gece.FindField(QStringLiteral("CODIGO")))
    codigo->SetAsString(NormalizaCodigoEmpresa(codigo->AsString()));
  Preenche(gece, QStringLiteral("NUMERO"), 5);
  for (const char* livro : {"DIARIO", "RAZAO", "CG_CX", "LALUR"}) {
    Preenche(gece, QString::fromLatin1(livro) + QStringLiteral("_LVR"), 4);
    Preenche(gece, QString::fromLatin1(livro) + QStringLiteral("_PAG"), 4);
  }
  if (TField* grupo = gece.FindField(QStringLiteral("GRUPOLP"))) {
    const QString g = grupo->IsNull() ? QString() : grupo->AsString().trimmed();
    grupo->SetAsString(g.isEmpty() ? QStringLiteral("0000") : PreencheCampoCodigo(g, 4));
  }
  Preenche(gece, QStringLiteral("CONTADOR"), 4);
  Preenche(gece, QStringLiteral("MOEDA"), 3);
}

QString NormalizaAnoEmpresa(const QString& ano) {
  const QString a = ano.trimmed();
  if (a.isEmpty()) return QString::number(QDate::currentDate().year());
  QDate data;
  if (!TextoParaData(QStringLiteral("01/01/") + a, data)) return QString();
  return PreencheZeros(data.year(), 4, true);
}

bool EmailEmpresaValido(const QString& email) {
  const QString e = email.trimmed();
  return e.isEmpty() || (e.contains(QLatin1Char('@')) && e.contains(QLatin1Char('.')));
}

QString VerificaEmpresa(TDataSet& gece, QString* campo) {
  const struct {
    const char* campo;
    const char* mensagem;
  } regras[] = {
      {"CODIGO", "O Código da empresa não foi informado."},
      {"NOME", "O Nome da empresa não foi informado."},
      {"NOME_RED", "O Nome Reduzido desta empresa não foi informado."},
      {"ANOCTB", "O Ano da contabilidade desta empresa não foi informado."},
      {"NUM_DOC", "O campo (Número do Documento) deve ser preenchido."},
  };
  for (const auto& r : regras) {
    const QString nome = QString::fromLatin1(r.campo);
    const QString valor = EmpresasTexto(gece, nome);
    const bool vazio =
        nome == QLatin1String("CODIGO") ? CodigoEmpresaVazio(valor) : valor.trimmed().isEmpty();
    if (vazio) {
      if (campo) *campo = nome;
      return QString::fromUtf8(r.mensagem);
    }
  }
  if (campo) campo->clear();
  return QString();
}

QString RestricaoEmpresa(TDataSet& gece) {
  if (CodigoEmpresaVazio(EmpresasTexto(gece, QStringLiteral("CODIGO"))))
    return QStringLiteral("Campo código deve ser preenchido.");
  if (EmpresasTexto(gece, QStringLiteral("NOME")).trimmed().isEmpty())
    return QStringLiteral("Campo nome deve ser preenchido.");
  if (EmpresasTexto(gece, QStringLiteral("NOME_RED")).trimmed().isEmpty())
    return QStringLiteral("Campo nome abreviado deve ser preenchido.");
  return QString();
}

QString PastaEmpresa(const QString& dadosDir, const QString& codigo) {
  return ComBarra(ComBarra(dadosDir) + codigo.trimmed());
}

QStringList AnosEmpresa(const QString& dadosDir, const QString& codigo) {
  // Only a code of four digits names a folder: "", "." or ".." would name the data
  // directory itself or the data root.
  if (!CodigoEmpresaValido(codigo.trimmed())) return {};
  const QString lista = ListaPastas(PastaEmpresa(dadosDir, codigo), true);
  // Year names hold only digits, so the comma text carries no quotes.
  return lista.isEmpty() ? QStringList() : lista.split(QLatin1Char(','));
}

bool EmpresaConfigurada(const QString& dadosDir, const QString& codigo, const QString& ano) {
  if (!CodigoEmpresaValido(codigo.trimmed()) || !QuatroDigitos(ano.trimmed())) return false;
  return ExisteTabela(PastaEmpresa(dadosDir, codigo) + ano.trimmed() + QStringLiteral("/CGCF.DBF"));
}

QString SistemasComEmpresa(const QString& geralDir, const QString& codigo) {
  const QString base = ComBarra(geralDir);
  QStringList sistemas;
  if (!CodigoEmpresaValido(codigo.trimmed())) return {};
  if (TemPasta(base + QStringLiteral("FISCAL/") + codigo.trimmed()))
    sistemas << QStringLiteral("Sistema Fiscal");
  if (TemPasta(base + QStringLiteral("FOLHA/") + codigo.trimmed()))
    sistemas << QStringLiteral("Sistema de Folha de Pagamento");
  return sistemas.join(QStringLiteral(" e "));
}
