#include "govfiles/layouts_importacao.h"

#include <QStringList>

#include "core/estruturas.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "platform/db/dataset.h"

namespace {

constexpr const char* kCamposCGCILayout[clQuantidade] = {
    "NOM_FOR", "COD_LAN", "CTA_DEB", "CTA_CRE", "COD_HIS", "NOT_FIS", "VAL_LAN", "DTA_LAN",
    "CPL_HIS"};

QString TresDigitosLayout(int n) {
  return PreencheZeros(int64_t(n < 0 ? 0 : n), 3, true);
}

int NumeroLayout(const QString& codigo, int inicio) {
  bool ok = false;
  const int n = codigo.mid(inicio, 3).toInt(&ok);
  return ok ? n : 0;
}

QString CaractereLayout(const QString& codigo, int i) {
  return codigo.size() > i ? codigo.mid(i, 1) : QString();
}

}  // namespace

const char* CampoCGCI(TCampoLayout campo) {
  return kCamposCGCILayout[campo];
}

QString NomeCampoLayout(TCampoLayout campo) {
  static const char* const nomes[clQuantidade] = {
      "Nome do fornecedor", "Código de lançamento", "Conta débito",
      "Conta crédito",      "Código histórico",     "Nota fiscal",
      "Valor de lançamento", "Data de lançamento",  "Complemento"};
  return QString::fromUtf8(nomes[campo]);
}

TPropriedadeCampo CampoInativo(TCampoLayout campo) {
  TPropriedadeCampo p;
  if (campo == clValor) {
    p.decimal = QStringLiteral("S");
    p.alinhamento = QStringLiteral("D");
  } else if (campo == clData) {
    p.alinhamento = QStringLiteral("D");
  }
  return p;
}

QString CodigoPosicao(TCampoLayout campo, const TPropriedadeCampo& p, bool fixo) {
  if (!p.Habilitado) return {};
  const QString delim = p.delimitador.left(1);
  if (fixo) {
    QString c = TresDigitosLayout(p.inicio) + TresDigitosLayout(p.tamanho) +
                (delim.isEmpty() ? QStringLiteral(" ") : delim) + p.alinhamento.left(1);
    if (campo == clValor) c += p.decimal.left(1);
    if (campo == clData) c += p.data.left(1);
    return c;
  }
  QString c = TresDigitosLayout(p.inicio) + TresDigitosLayout(campo == clData ? 2 : p.tamanho);
  if (campo == clValor || campo == clData) {
    c += (delim.isEmpty() ? QStringLiteral(" ") : delim) + QStringLiteral(" ");
    c += campo == clValor ? p.decimal.left(1) : p.data.left(1);
  } else {
    c += delim;
  }
  return c;
}

TPropriedadeCampo LeCodigoPosicao(TCampoLayout campo, const QString& codigo, bool fixo) {
  if (codigo.trimmed().isEmpty()) return CampoInativo(campo);
  TPropriedadeCampo p = CampoInativo(campo);
  p.Habilitado = true;
  p.inicio = NumeroLayout(codigo, 0);
  p.tamanho = fixo ? NumeroLayout(codigo, 3) : (campo == clData ? 2 : 0);
  p.delimitador = CaractereLayout(codigo, 6).trimmed();
  const QString alinhamento = CaractereLayout(codigo, 7).trimmed();
  if (!alinhamento.isEmpty()) p.alinhamento = alinhamento;
  if (campo == clValor) p.decimal = CaractereLayout(codigo, 8);
  if (campo == clData) p.data = CaractereLayout(codigo, 8) == QLatin1String("1") ? "1" : "2";
  return p;
}

TLayoutImportacao TLayoutImportacao::DoRegistro(const TDataSet& cgci) {
  auto texto = [&](const char* campo) {
    return cgci.FieldByName(QString::fromLatin1(campo))->AsString();
  };
  TLayoutImportacao l;
  l.CODIGO = texto("CODIGO").trimmed();
  l.NOME = texto("NOME").trimmed();
  l.TIPO = texto("TIPO").trimmed();
  l.SEPARADOR = texto("SEPARADOR");
  l.NUMDOC = texto("NUMDOC").trimmed();
  for (int c = 0; c < clQuantidade; ++c) {
    // trailing blanks of a stored code are part of it only up to its fixed width
    QString v = texto(kCamposCGCILayout[c]);
    while (v.size() > 6 && v.endsWith(QLatin1Char(' ')) &&
           !(c == clValor || c == clData))
      v.chop(1);
    if (v.trimmed().isEmpty()) v.clear();
    l.Campos[size_t(c)] = v;
  }
  return l;
}

void TLayoutImportacao::GravaNoRegistro(TDataSet& cgci) const {
  auto grava = [&](const char* campo, const QString& v) {
    cgci.FieldByName(QString::fromLatin1(campo))->SetAsString(v);
  };
  grava("CODIGO", CODIGO);
  grava("NOME", NOME);
  grava("TIPO", TIPO);
  grava("SEPARADOR", SEPARADOR);
  grava("NUMDOC", NUMDOC);
  for (int c = 0; c < clQuantidade; ++c) grava(kCamposCGCILayout[c], Campos[size_t(c)]);
}

bool DocumentoImportacaoValido(const QString& numero) {
  const QString t = numero.trimmed();
  if (t.isEmpty()) return false;
  for (const QChar ch : t)
    if (!ch.isDigit() || ch.unicode() > 127) return false;
  const int n = t.toInt();
  return n >= kPrimeiroDocumentoImportacao && n <= kUltimoDocumentoImportacao;
}

bool LeLayoutPorNome(const QString& nome, TLayoutImportacao& layout) {
  TZrTable t;
  if (!AbreArquivo(t, QStringLiteral("CGCI"), {}, {}, {}, false, false, true)) return false;
  for (t.First(); !t.Eof(); t.Next()) {
    if (t.FieldByName(QStringLiteral("NOME"))->AsString().trimmed() == nome.trimmed()) {
      layout = TLayoutImportacao::DoRegistro(t);
      return true;
    }
  }
  return false;
}

QStringList NomesLayouts() {
  QStringList nomes;
  TZrTable t;
  if (!AbreArquivo(t, QStringLiteral("CGCI"), {}, {}, {}, false, false, true)) return nomes;
  for (t.First(); !t.Eof(); t.Next())
    nomes << t.FieldByName(QStringLiteral("NOME"))->AsString().trimmed();
  return nomes;
}
