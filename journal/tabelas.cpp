#include "journal/tabelas.h"

#include <stdexcept>

#include "core/estruturas.h"
#include "core/zrtable.h"

QString TipoSaldoDocumento(const QString& documento) {
  const QString doc = documento.trimmed();
  if (doc == QLatin1String(DocEncerramentoAnual)) return CGSC::TipoEncerramentoAnual;
  if (doc == QLatin1String(DocEncerramentoMensal)) return CGSC::TipoEncerramentoMensal;
  return CGSC::TipoMovimento;
}

bool DocumentoReservado(const QString& documento) {
  bool ok = false;
  const int numero = documento.trimmed().toInt(&ok);
  return ok && numero >= kPrimeiroDocumentoReservado;
}

bool DocumentoEncerramento(const QString& documento) {
  return TipoSaldoDocumento(documento) != QLatin1String(CGSC::TipoMovimento);
}

QString TextoMes(int mes) {
  if (mes < 1 || mes > 12) throw std::out_of_range("mês fora de 1 a 12: " + std::to_string(mes));
  return QStringLiteral("%1").arg(mes, 2, 10, QLatin1Char('0'));
}

namespace {

// Without a company and a year the path rule would put the books in the data directory.
void ConfereEmpresaAno(const QString& empresa, const QString& ano) {
  if (empresa.trimmed().isEmpty() || ano.trimmed().isEmpty())
    throw std::invalid_argument("os livros de uma empresa precisam do código e do ano");
}

// The files a month is made of. A month is made whole by whichever of them opens it first:
// one made without the others (a station with no cost-centre shares never opened CGLC) is a
// month the backup names as missing a table.
constexpr const char* kArquivosDoMes[] = {CGLA::Arquivo, CGLS::Arquivo, CGMM::Arquivo,
                                          CGLC::Arquivo};

QString CaminhoDoMes(const QString& arquivo, const QString& empresa, const QString& ano,
                     const QString& mm) {
  return DiretorioDados + empresa + QLatin1Char('/') + ano + QLatin1Char('/') + arquivo + mm +
         QStringLiteral(".DBF");
}

bool ArquivoDoMes(const QString& arquivo) {
  for (const char* a : kArquivosDoMes)
    if (arquivo.compare(QLatin1String(a), Qt::CaseInsensitive) == 0) return true;
  return false;
}

}  // namespace

void CompletaArquivosDoMes(const QString& empresa, const QString& ano, int mes) {
  const QString mm = TextoMes(mes);
  ConfereEmpresaAno(empresa, ano);
  for (const char* a : kArquivosDoMes) {
    const QString arquivo = QLatin1String(a);
    if (ExisteTabela(CaminhoDoMes(arquivo, empresa, ano, mm))) continue;
    TZrTable t;
    if (!AbreArquivo(t, arquivo, empresa, ano, mm, false, false, true))
      throw std::runtime_error(
          QStringLiteral("Não foi possível criar a tabela %1%2.").arg(arquivo, mm).toStdString());
  }
}

bool AbreArquivoMes(TZrTable& tabela, const QString& arquivo, const QString& empresa,
                    const QString& ano, int mes) {
  const QString sufixo = TextoMes(mes);
  ConfereEmpresaAno(empresa, ano);
  const bool novo =
      ArquivoDoMes(arquivo) && !ExisteTabela(CaminhoDoMes(arquivo, empresa, ano, sufixo));
  if (!AbreArquivo(tabela, arquivo, empresa, ano, sufixo, false, false, true)) return false;
  if (novo) CompletaArquivosDoMes(empresa, ano, mes);
  return true;
}

bool AbreLancamentosMes(TZrTable& tabela, const QString& empresa, const QString& ano, int mes) {
  return AbreArquivoMes(tabela, CGLA::Arquivo, empresa, ano, mes);
}

bool AbreDocumentosMes(TZrTable& tabela, const QString& empresa, const QString& ano, int mes) {
  return AbreArquivoMes(tabela, CGLS::Arquivo, empresa, ano, mes);
}

bool AbreMovimentoMes(TZrTable& tabela, const QString& empresa, const QString& ano, int mes) {
  return AbreArquivoMes(tabela, CGMM::Arquivo, empresa, ano, mes);
}

bool AbreCentroCustoMes(TZrTable& tabela, const QString& empresa, const QString& ano, int mes) {
  return AbreArquivoMes(tabela, CGLC::Arquivo, empresa, ano, mes);
}

bool AbreSaldos(TZrTable& tabela, const QString& empresa, const QString& ano) {
  ConfereEmpresaAno(empresa, ano);
  return AbreArquivo(tabela, CGSC::Arquivo, empresa, ano, QString(), false, false, true);
}
