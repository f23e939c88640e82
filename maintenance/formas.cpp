#include "maintenance/formas.h"

#include <QFormLayout>
#include <QLabel>
#include <QMdiSubWindow>

#include "uikit/kitmaskedits.h"

QLabel* NovoTitulo(const QString& texto, QWidget* pai) {
  auto* l = new QLabel(texto, pai);
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  return l;
}

QFormLayout* NovosCamposCliente(QWidget* pai, TMaskEdit*& codigo, TMaskEdit*& senha) {
  codigo = new TMaskEdit(pai);
  codigo->setObjectName(QStringLiteral("edtCodigo"));
  codigo->SetEditMask(QStringLiteral("99999;1; "));
  codigo->setFixedWidth(80);
  senha = new TMaskEdit(pai);
  senha->setObjectName(QStringLiteral("edtSenha"));
  senha->setEchoMode(QLineEdit::Password);
  senha->setFixedWidth(160);
  auto* campos = new QFormLayout;
  campos->addRow(QStringLiteral("Código de cliente"), codigo);
  campos->addRow(QStringLiteral("Senha de acesso"), senha);
  return campos;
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

void FechaJanela(QWidget* form) {
  if (auto* moldura = qobject_cast<QMdiSubWindow*>(form->parentWidget()))
    moldura->close();
  else
    form->close();
}
