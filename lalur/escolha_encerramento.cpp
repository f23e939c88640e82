#include "lalur/escolha_encerramento.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QRadioButton>

TEscolhaEncerramento CriaEscolhaEncerramento(QWidget* pai, QHBoxLayout* linha,
                                             const QString& textoTodos,
                                             const QStringList& descricoes,
                                             std::function<void(int)> seleciona) {
  TEscolhaEncerramento e;
  e.rdbTodos = new QRadioButton(textoTodos, pai);
  e.rdbTodos->setObjectName(QStringLiteral("rdbTodos"));
  e.rdbEncerramento =
      new QRadioButton(QStringLiteral("Somente registros do encerramento informado:"), pai);
  e.rdbEncerramento->setObjectName(QStringLiteral("rdbEncerramento"));
  e.cmbDescEnc = new QComboBox(pai);
  e.cmbDescEnc->setObjectName(QStringLiteral("cmbDescEnc"));
  e.cmbDescEnc->addItems(descricoes);
  linha->addWidget(e.rdbTodos);
  linha->addWidget(e.rdbEncerramento);
  linha->addWidget(e.cmbDescEnc);
  QComboBox* lista = e.cmbDescEnc;
  QObject::connect(e.rdbTodos, &QRadioButton::clicked, pai, [lista, seleciona] {
    lista->setCurrentIndex(0);
    lista->setEnabled(false);
    seleciona(0);
  });
  QObject::connect(e.rdbEncerramento, &QRadioButton::clicked, pai, [lista] {
    lista->setCurrentIndex(0);
    lista->setEnabled(true);
    lista->setFocus();
  });
  QObject::connect(lista, &QComboBox::activated, pai, [seleciona](int k) { seleciona(k); });
  e.rdbTodos->setChecked(true);
  lista->setEnabled(false);
  return e;
}
