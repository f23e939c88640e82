#include "lalur/tabelas.h"

#include <stdexcept>

#include "core/codigos.h"
#include "core/dinheiro.h"
#include "core/zrtable.h"

namespace {

bool AbreTabelaDoAnoLalur(TZrTable& tabela, const char* arquivo, const QString& empresa,
                          const QString& ano) {
  if (empresa.trimmed().isEmpty() || ano.trimmed().isEmpty())
    throw std::invalid_argument("tabela do Lalur sem empresa ou ano");
  return AbreArquivo(tabela, QString::fromLatin1(arquivo), empresa, ano, QString(), false, false,
                     true);
}

// Keeps the caller's tag and current record across a look-up on another tag.
class TGuardaPosicaoLalur {
 public:
  explicit TGuardaPosicaoLalur(TZrTable& t) : t_(t), tag_(t.IndexName()) {
    if (!t_.IsEmpty()) marca_ = t_.GetBookmark();
  }
  ~TGuardaPosicaoLalur() {
    try {
      t_.CancelRange();
      if (t_.IndexName() != tag_) t_.SetIndexName(tag_);
      if (!marca_.isEmpty() && t_.BookmarkValid(marca_)) t_.GotoBookmark(marca_);
    } catch (...) {
    }
  }
  TGuardaPosicaoLalur(const TGuardaPosicaoLalur&) = delete;
  TGuardaPosicaoLalur& operator=(const TGuardaPosicaoLalur&) = delete;

 private:
  TZrTable& t_;
  QString tag_;
  TBookmark marca_;
};

QString SequenciaSeguinteLalur(const QString& ultima) {
  if (ultima.trimmed().isEmpty()) return QStringLiteral("00");
  const int n = ultima.trimmed().toInt() + 1;
  if (n > 99) throw std::overflow_error("sequência do Lalur esgotada (99)");
  return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

}  // namespace

bool AbrePlanoLalur(TZrTable& tabela, const QString& empresa, const QString& ano) {
  if (empresa.trimmed().isEmpty() && ano.trimmed().isEmpty())
    return AbreArquivo(tabela, QString::fromLatin1(LAPL::Arquivo), QString(), QString(),
                       QString(), false, false, true);
  return AbreTabelaDoAnoLalur(tabela, LAPL::Arquivo, empresa, ano);
}
bool AbreAjustesParteA(TZrTable& tabela, const QString& empresa, const QString& ano) {
  return AbreTabelaDoAnoLalur(tabela, LALA::Arquivo, empresa, ano);
}
bool AbreContasParteB(TZrTable& tabela, const QString& empresa, const QString& ano) {
  return AbreTabelaDoAnoLalur(tabela, LALI::Arquivo, empresa, ano);
}
bool AbreLancamentosParteB(TZrTable& tabela, const QString& empresa, const QString& ano) {
  return AbreTabelaDoAnoLalur(tabela, LALB::Arquivo, empresa, ano);
}
bool AbreLinhasLalur(TZrTable& tabela, const QString& empresa, const QString& ano) {
  return AbreTabelaDoAnoLalur(tabela, LALM::Arquivo, empresa, ano);
}
bool AbrePercentuaisLalur(TZrTable& tabela) {
  return AbreArquivo(tabela, QString::fromLatin1(GEPL::Arquivo), QString(), QString(), QString(),
                     true, false, true);
}

int GrauLinhaLalur(const QString& codigo) {
  if (codigo.mid(1, 4) == QLatin1String("0000")) return 1;
  if (codigo.mid(1, 2) != QLatin1String("00") && codigo.mid(3, 2) == QLatin1String("00"))
    return 2;
  return 3;
}

QChar ClasseContaParteB(const QString& ctaLalur) {
  const QString c = ctaLalur.trimmed();
  if (c.isEmpty() || c[0] < QLatin1Char('2') || c[0] > QLatin1Char('5')) return QChar();
  return c[0];
}

bool LalurEmitido(TZrTable& lalm, const QDate& dataEnc) {
  if (!dataEnc.isValid()) return false;
  TGuardaPosicaoLalur guarda(lalm);
  if (lalm.IndexName() != QLatin1String(LALM::TagA)) lalm.SetIndexName(LALM::TagA);
  for (const char* linha : {LinhaLalur::LucroPeriodo, LinhaLalur::PrejuizoPeriodo}) {
    const QVariantList chave{QString::fromLatin1(LALM::ParteA), dataEnc, dataEnc,
                             QString::fromLatin1(linha), QString()};
    lalm.SetRange(chave, chave);
    lalm.First();
    const bool achou = !lalm.Eof();
    lalm.CancelRange();
    if (achou) return true;
  }
  return false;
}

QString ProximaSequenciaLivro(TZrTable& lalm, const QDate& dataEnc, const QString& linha,
                              const QDate& data) {
  TGuardaPosicaoLalur guarda(lalm);
  if (lalm.IndexName() != QLatin1String(LALM::TagB)) lalm.SetIndexName(LALM::TagB);
  const QVariantList chave{QString::fromLatin1(LALM::ParteA), dataEnc, linha, data};
  lalm.SetRange(chave, chave);
  lalm.Last();
  const QString ultima =
      lalm.Eof() && lalm.Bof() ? QString() : lalm.FieldByName(LALM::SEQUENCIA)->AsString();
  lalm.CancelRange();
  return SequenciaSeguinteLalur(ultima);
}

QString ProximaSequenciaParteB(TZrTable& lalb, const QString& conta, const QDate& data) {
  TGuardaPosicaoLalur guarda(lalb);
  if (lalb.IndexName() != QLatin1String(LALB::TagA)) lalb.SetIndexName(LALB::TagA);
  const QVariantList chave{conta, data};
  lalb.SetRange(chave, chave);
  lalb.Last();
  const QString ultima =
      lalb.Eof() && lalb.Bof() ? QString() : lalb.FieldByName(LALB::SEQUENCIA)->AsString();
  lalb.CancelRange();
  return SequenciaSeguinteLalur(ultima);
}

double SaldoParteB(TZrTable& lalb, const QString& conta, const QDate& data, bool* temLancamento) {
  TGuardaPosicaoLalur guarda(lalb);
  if (lalb.IndexName() != QLatin1String(LALB::TagA)) lalb.SetIndexName(LALB::TagA);
  lalb.SetRange({conta, QDate(1, 1, 1)}, {conta, data});
  lalb.Last();
  const bool tem = !(lalb.Eof() && lalb.Bof());
  const double saldo = tem ? lalb.FieldByName(LALB::SALDO)->AsFloat() : 0.0;
  lalb.CancelRange();
  if (temLancamento) *temLancamento = tem;
  return saldo;
}

QString ProximoCodigoParteB(TZrTable& lali) {
  TGuardaPosicaoLalur guarda(lali);
  if (lali.IndexName() != QLatin1String(LALI::TagA)) lali.SetIndexName(LALI::TagA);
  lali.Last();
  int maior = 0;
  if (!(lali.Eof() && lali.Bof())) maior = lali.FieldByName(LALI::CODIGO)->AsString().trimmed().toInt();
  if (maior >= FaixaCodigos(TTipoCodigo::ContaLalur).ultimo.toInt()) throw std::overflow_error("códigos da parte B esgotados");
  return CodigoDigitado(TTipoCodigo::ContaLalur, QString::number(maior + 1));
}

double PercentualArredondado(double valor, double percentual) {
  // cents x hundredths of a percent = 10^-6 units; back to cents with ties to even.
  const qint64 num = Centavos(valor) * Centavos(percentual);
  const qint64 den = 10000;
  qint64 q = num / den, r = num % den;
  const bool negativo = r < 0;
  if (negativo) r = -r;
  if (2 * r > den || (2 * r == den && (q % 2 != 0))) q += negativo ? -1 : 1;
  return Reais(q);
}
