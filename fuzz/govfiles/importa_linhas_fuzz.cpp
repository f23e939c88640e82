// A layout and a text file of entries of any bytes, read line by line as the import reads
// them: every field cut, the value and the date read. A refusal is a result; a crash, a
// hang, a value no entry holds or a field longer than its layout allows is not.
//
// Input: the layout on the first line, its items separated by tabs (TIPO, SEPARADOR, the
// chart's total digits, then the nine position codes in TCampoLayout order), then the file.
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/funcoes.h"
#include "dbfengine/codepage.h"
#include "govfiles/importa_linha.h"

namespace {

TLayoutImportacao LayoutDoFuzz(const QByteArray& linha, int& totalDigitos) {
  const QList<QByteArray> itens = linha.split('\t');
  auto item = [&](int i) { return i < itens.size() ? QString::fromLatin1(itens[i]) : QString(); };
  TLayoutImportacao l;
  l.TIPO = item(0);
  l.SEPARADOR = item(1);
  totalDigitos = item(2).toInt();
  for (int c = 0; c < clQuantidade; ++c) l.Campos[size_t(c)] = item(3 + c);
  return l;
}

// The longest text a fixed layout's field may give: its length, at most the line's.
bool CabeNoCampo(const TLayoutImportacao& l, TCampoLayout c, const QString& texto,
                 const QString& linha) {
  if (!l.Fixo() || texto.isEmpty()) return true;
  const int tamanho = l.Codigo(c).mid(3, 3).toInt();
  return texto.size() <= std::min<qsizetype>(tamanho, linha.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return 0;
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  qsizetype inicio = bytes.indexOf('\n');
  if (inicio < 0) return 0;
  int totalDigitos = 0;
  QByteArray layout = bytes.left(inicio);
  if (layout.endsWith('\r')) layout.chop(1);
  const TLayoutImportacao l = LayoutDoFuzz(layout, totalDigitos);
  const bool pontoDecimal = l.Delimitado() && l.Codigo(clValor).mid(8, 1) == QLatin1String("S");
  ++inicio;
  while (inicio < bytes.size()) {
    qsizetype fim = bytes.indexOf('\n', inicio);
    if (fim < 0) fim = bytes.size();
    QByteArray bruta = bytes.mid(inicio, fim - inicio);
    inicio = fim + 1;
    if (bruta.endsWith('\r')) bruta.chop(1);
    const QString linha =
        dbfengine::AnsiToQString(std::string_view(bruta.constData(), size_t(bruta.size())));
    TCamposLinhaImportacao f;
    if (!CortaLinhaImportacao(l, linha, totalDigitos, f)) continue;
    (void)f.Vazios();
    if (!CabeNoCampo(l, clCodigoHistorico, f.hist, linha) ||
        !CabeNoCampo(l, clData, f.data, linha) || !CabeNoCampo(l, clNotaFiscal, f.nf, linha))
      __builtin_trap();
    (void)PreencheZeros(f.hist, 5, true);
    qint64 centavos = -1;
    if (LeValorImportacao(f.valor, pontoDecimal, centavos) &&
        (centavos < 0 || centavos >= 100000000000000))
      __builtin_trap();
    QDate dia;
    if (LeDataImportacao(TextoDataImportacao(l, f.data), dia) && !dia.isValid()) __builtin_trap();
  }
  return 0;
}
