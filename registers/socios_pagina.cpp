// The page "&Sócios" of the company dialog.
#include <QLabel>
#include <QVBoxLayout>

#include "registers/socios_form.h"

TPaginaSocios::TPaginaSocios(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("shtSocios"));
  lblAviso = new QLabel(QStringLiteral("Para associação dos sócios, conclua o cadastramento da "
                                       "empresa e entre em alteração."),
                        this);
  lblAviso->setObjectName(QStringLiteral("lblAviso"));
  lblAviso->setWordWrap(true);
  auto* l = new QVBoxLayout(this);
  l->addWidget(lblAviso);
  l->addStretch(1);
}

TPaginaSocios::~TPaginaSocios() = default;

void TPaginaSocios::Prepara(const QString& empresa) {
  lblAviso->setVisible(empresa.isEmpty());
}
