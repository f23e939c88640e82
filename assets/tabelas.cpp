#include "assets/tabelas.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "assets/decimal_interno.h"
#include "core/zrtable.h"

namespace ativo_interno {

qint64 DivideParInt(i128 num, i128 den) {
  if (den == 0) throw std::domain_error("divisão por zero no cálculo do ativo");
  if (den < 0) {
    num = -num;
    den = -den;
  }
  i128 q = num / den;
  i128 r = num % den;  // same sign as num
  const bool negativo = r < 0;
  if (negativo) r = -r;
  const i128 dobro = 2 * r;
  if (dobro > den || (dobro == den && (q % 2 != 0))) q += negativo ? -1 : 1;
  return qint64(q);
}

qint64 NaEscala(double valor, int casas) {
  if (!std::isfinite(valor)) throw std::domain_error("valor não finito no cálculo do ativo");
  // The shortest text that reads back as the same double: the decimal the table stored.
  char texto[64];
  const auto fim = std::to_chars(texto, texto + sizeof texto, valor, std::chars_format::scientific);
  const char* p = texto;
  bool negativo = false;
  if (*p == '-') {
    negativo = true;
    ++p;
  }
  i128 mantissa = 0;
  int digitosFracao = 0;
  bool depoisDoPonto = false;
  for (; p < fim.ptr && *p != 'e'; ++p) {
    if (*p == '.') {
      depoisDoPonto = true;
      continue;
    }
    mantissa = mantissa * 10 + (*p - '0');
    if (depoisDoPonto) ++digitosFracao;
  }
  int expoente = 0;
  if (p < fim.ptr && *p == 'e') std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), fim.ptr, expoente);
  // valor = mantissa * 10^(expoente - digitosFracao); wanted: valor * 10^casas.
  int deslocamento = expoente - digitosFracao + casas;
  if (deslocamento > 18) throw std::overflow_error("valor fora do alcance do cálculo do ativo");
  if (negativo) mantissa = -mantissa;
  if (deslocamento >= 0) {
    for (; deslocamento > 0; --deslocamento) mantissa *= 10;
    return qint64(mantissa);
  }
  if (deslocamento < -30) return 0;
  i128 divisor = 1;
  for (; deslocamento < 0; ++deslocamento) divisor *= 10;
  return DivideParInt(mantissa, divisor);
}

}  // namespace ativo_interno

using namespace ativo_interno;

TChaveBem ChaveBem(const TDataSet& tabela) {
  TChaveBem c;
  c.CONTA = tabela.FieldByName(CGAC::CONTA)->AsString().trimmed();
  c.NUMEROBEM = tabela.FieldByName(CGAC::NUMEROBEM)->AsString().trimmed();
  c.DATAAQUIS = tabela.FieldByName(CGAC::DATAAQUIS)->AsDate();
  return c;
}

static bool AbreDoAno(TZrTable& tabela, const char* arquivo, const QString& empresa,
                      const QString& ano) {
  if (empresa.trimmed().isEmpty() || ano.trimmed().isEmpty())
    throw std::invalid_argument("tabela do ativo sem empresa ou ano");
  return AbreArquivo(tabela, QString::fromLatin1(arquivo), empresa, ano, QString(), false, false,
                     true);
}

bool AbreBens(TZrTable& tabela, const QString& empresa, const QString& ano) {
  return AbreDoAno(tabela, CGAC::Arquivo, empresa, ano);
}
bool AbreSaldosBens(TZrTable& tabela, const QString& empresa, const QString& ano) {
  return AbreDoAno(tabela, CGAS::Arquivo, empresa, ano);
}
bool AbreBaixasBens(TZrTable& tabela, const QString& empresa, const QString& ano,
                    bool exclusiva) {
  if (tabela.Active()) tabela.Close();
  tabela.SetExclusive(exclusiva);
  return AbreDoAno(tabela, CGAB::Arquivo, empresa, ano);
}
bool AbreLancamentosBaixa(TZrTable& tabela, const QString& empresa, const QString& ano) {
  return AbreDoAno(tabela, CGAL::Arquivo, empresa, ano);
}

qint64 DezMilesimos(double unidades) { return NaEscala(unidades, 4); }
double DeDezMilesimos(qint64 dezMilesimos) { return double(dezMilesimos) / 10000.0; }
qint64 CentavosPar(double valor) { return NaEscala(valor, 2); }
double ArredondaIndice(double unidades) { return DeDezMilesimos(DezMilesimos(unidades)); }
double ArredondaValor(double valor) { return double(CentavosPar(valor)) / 100.0; }

double ValorEmDinheiro(double unidades, double indice) {
  // ten-thousandths times ten-thousandths: 10^-8, to cents.
  const i128 produto = i128(DezMilesimos(unidades)) * DezMilesimos(indice);
  return double(DivideParInt(produto, 1000000)) / 100.0;
}

double UnidadesDoValor(double valor, double indice) {
  const qint64 x = DezMilesimos(indice);
  if (x <= 0) return 0;
  // cents / (x / 10^4) = cents * 10^2 / x units = cents * 10^6 / x ten-thousandths.
  return DeDezMilesimos(DivideParInt(i128(CentavosPar(valor)) * 1000000, x));
}

bool AdicionaMesLista(QStringList& lista, int mes) {
  if (mes < 1 || mes > 12) throw std::out_of_range("mês fora de 1 a 12");
  const QString mm = QStringLiteral("%1").arg(mes, 2, 10, QLatin1Char('0'));
  auto pos = std::lower_bound(lista.begin(), lista.end(), mm);
  if (pos != lista.end() && *pos == mm) return false;
  lista.insert(pos, mm);
  return true;
}

TTrabalhoAtivo TTrabalhoAtivo::Sobre(TZrTable* bens, TZrTable* saldos, TZrTable* baixas,
                                     TZrTable* lucroPrej, TZrTable* config, TZrTable* plano,
                                     QStringList* meses89, QStringList* meses88) {
  TTrabalhoAtivo t;
  t.Bens = bens;
  t.Saldos = saldos;
  t.Baixas = baixas;
  t.LucroPrej = lucroPrej;
  t.ConfigEmpresa = config;
  t.PlanoContas = plano;
  t.Meses99989 = meses89;
  t.Meses99988 = meses88;
  return t;
}

void TTrabalhoAtivo::RegistraMes(QStringList* lista, int mes) const {
  if (!lista) return;
  if (AdicionaMesLista(*lista, mes))
    Progresso.MostraRotulo(QStringLiteral("Processando mês %1").arg(mes, 2, 10, QLatin1Char('0')));
}
