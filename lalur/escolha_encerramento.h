// The closing choice at the top of the LALUR register windows (part A adjustments, part B
// postings): all records, or only those of the closing picked in the list.
#pragma once

#include <QStringList>
#include <functional>

class QComboBox;
class QHBoxLayout;
class QRadioButton;
class QString;
class QWidget;

struct TEscolhaEncerramento {
  QRadioButton* rdbTodos = nullptr;
  QRadioButton* rdbEncerramento = nullptr;
  QComboBox* cmbDescEnc = nullptr;
};

// Creates the two choices (the first captioned textoTodos) and the list of the closings'
// descriptions in linha, owned by pai, and wires them: "all" empties the choice and calls
// seleciona(0); "only" enables the list; a pick in the list calls seleciona with its index.
// Starts on "all" with the list disabled.
TEscolhaEncerramento CriaEscolhaEncerramento(QWidget* pai, QHBoxLayout* linha,
                                             const QString& textoTodos,
                                             const QStringList& descricoes,
                                             std::function<void(int)> seleciona);
