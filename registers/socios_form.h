// The company's partners: the page "&Sócios" of the company dialog (the rows of the
// company's CGSO) and the association dialog TfrmEmpresaCadSoc.
#pragma once

#include <QWidget>

class QLabel;

class TPaginaSocios : public QWidget {
 public:
  explicit TPaginaSocios(QWidget* parent = nullptr);
  ~TPaginaSocios() override;

  QLabel* lblAviso;

  // Opens the partners of a company being edited; an empty code (a company being inserted)
  // shows why the page cannot be used yet.
  void Prepara(const QString& empresa);
};
