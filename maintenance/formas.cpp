#include "maintenance/formas.h"

#include <QLabel>

QLabel* NovoTitulo(const QString& texto, QWidget* pai) {
  auto* l = new QLabel(texto, pai);
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  return l;
}

const QStringList& NomesMeses() {
  static const QStringList nomes{"Janeiro", "Fevereiro", "Março",    "Abril",
                                 "Maio",    "Junho",     "Julho",    "Agosto",
                                 "Setembro", "Outubro",  "Novembro", "Dezembro"};
  return nomes;
}

const QStringList& ItensMeses() {
  static const QStringList itens = [] {
    QStringList r;
    for (int i = 0; i < 12; ++i)
      r << QStringLiteral("%1 - %2").arg(i + 1, 2, 10, QLatin1Char('0')).arg(NomesMeses()[i]);
    return r;
  }();
  return itens;
}
