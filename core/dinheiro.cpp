#include "core/dinheiro.h"

#include <QString>
#include <cmath>
#include <typeinfo>

#include "platform/db/dataset.h"
#include "platform/db/field.h"

qint64 Centavos(double valor) {
  return qint64(std::llround(valor * 100.0));
}

double Reais(qint64 centavos) {
  return double(centavos) / 100.0;
}

double ArredondaCentavos(double valor) {
  return Reais(Centavos(valor));
}

qint64 CentavosDoCampo(const TField* campo) {
  // a float field answers 0 for no value itself: one read of the row's bytes, not two
  if (typeid(*campo) == typeid(TFloatField)) return Centavos(campo->AsFloat());
  return campo->IsNull() ? 0 : Centavos(campo->AsFloat());
}

qint64 LeCentavos(const TDataSet& t, const char* campo) {
  return CentavosDoCampo(t.FieldByName(campo));
}

namespace {

// a * b / 10000 rounded half away from zero, in integers: no float touches the split.
qint64 Parte(qint64 centavos, qint64 centesimos) {
  const qint64 produto = centavos * centesimos;
  const qint64 meio = produto >= 0 ? 5000 : -5000;
  return (produto + meio) / 10000;
}

}  // namespace

std::vector<qint64> RateiaCentavos(qint64 centavos, const std::vector<qint64>& centesimos) {
  std::vector<qint64> partes;
  partes.reserve(centesimos.size());
  qint64 somaPercentual = 0, somaPartes = 0;
  for (qint64 c : centesimos) {
    partes.push_back(Parte(centavos, c));
    somaPercentual += c;
    somaPartes += partes.back();
  }
  if (!partes.empty() && somaPercentual == 10000) partes.back() += centavos - somaPartes;
  return partes;
}
