// Date routines of the function library.
#include <QStringList>

#include "core/funcoes.h"
#include "platform/ui/message_service.h"
#include "uikit/dateedit.h"
#include "uikit/kitdbedits.h"

namespace {

// Day, month or year part: 1 to maxDigits decimal digits.
bool ParteNumerica(const QString& parte, int maxDigitos, int& valor) {
  if (parte.isEmpty() || parte.size() > maxDigitos) return false;
  valor = 0;
  for (QChar c : parte) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    valor = valor * 10 + (c.unicode() - '0');
  }
  return true;
}

bool ValidaTextoDoEdit(TCustomDateEdit* edit, bool mostraMensagem) {
  if (edit && DataValida(edit->Text())) return true;
  if (mostraMensagem) {
    platform::ui::MessageBox(QStringLiteral("Data inválida! Proceda a correção."),
                             QStringLiteral("Atenção !"),
                             platform::ui::MB_OK | platform::ui::MB_ICONINFORMATION);
    if (edit) edit->setFocus();
  }
  return false;
}

}  // namespace

bool TextoParaData(const QString& texto, QDate& data) {
  data = QDate();
  const QStringList partes = texto.trimmed().split(QLatin1Char('/'));
  if (partes.size() != 3) return false;
  int dia = 0, mes = 0, ano = 0;
  if (!ParteNumerica(partes[0].trimmed(), 2, dia) || !ParteNumerica(partes[1].trimmed(), 2, mes) ||
      !ParteNumerica(partes[2].trimmed(), 4, ano))
    return false;
  if (partes[2].trimmed().size() <= 2) ano += QDate::currentDate().year() / 100 * 100;
  if (ano < 1) return false;
  data = QDate(ano, mes, dia);
  return data.isValid();
}

bool DataValida(const QString& texto) {
  QDate data;
  return TextoParaData(texto, data);
}

bool ValidaDataEdit(TCustomDateEdit* edit, bool mostraMensagem) {
  return ValidaTextoDoEdit(edit, mostraMensagem);
}

bool ValidaDataDBEdit(TDBDateEdit* edit) {
  return ValidaTextoDoEdit(edit, true);
}

QString NomeMes(int mes, bool abreviado) {
  static const char* const nomes[12] = {"Janeiro",  "Fevereiro", "Marco",    "Abril",
                                        "Maio",     "Junho",     "Julho",    "Agosto",
                                        "Setembro", "Outubro",   "Novembro", "Dezembro"};
  if (mes < 1 || mes > 12) return QString();
  const QString nome = QString::fromLatin1(nomes[mes - 1]);
  return abreviado ? nome.left(3) : nome;
}

QDate PrimeiroDiaUtil(const QDate& data, bool fimDeSemana) {
  if (!data.isValid()) return QDate();
  QDate dia(data.year(), data.month(), 1);
  if (fimDeSemana) {
    if (dia.dayOfWeek() == Qt::Sunday)
      dia = dia.addDays(1);
    else if (dia.dayOfWeek() == Qt::Saturday)
      dia = dia.addDays(2);
  }
  return dia;
}

QDate UltimoDiaUtil(const QDate& data, bool fimDeSemana) {
  if (!data.isValid()) return QDate();
  QDate dia(data.year(), data.month(), data.daysInMonth());
  if (fimDeSemana) {
    if (dia.dayOfWeek() == Qt::Saturday)
      dia = dia.addDays(-1);
    else if (dia.dayOfWeek() == Qt::Sunday)
      dia = dia.addDays(-2);
  }
  return dia;
}
