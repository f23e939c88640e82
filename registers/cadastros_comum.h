// Pieces the shared registers (people, cities, activity codes, histories, indices) have in
// common: required fields refused at posting, zero fills, the states, and the display of
// stored flags.
#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class QComboBox;
class TDataSet;
class TField;

// The table refuses to post a record whose field is blank: the message (caption "Atenção !")
// and the post is abandoned, the record left as it was for the user to complete.
void ExigeCampos(TDataSet& tabela, std::vector<std::pair<QString, QString>> campoMensagem);

// The digits of a code zero-filled on the left to the width; blank stays empty.
QString ZerosEsquerda(const QString& texto, int largura);

// The code of a record being inserted zero-filled to its width (an OK pressed straight from
// the code edit skips the edit's own exit rule).
void CompletaCodigo(TDataSet& tabela, int largura);

// The states in the order the forms list them ("AC", "AL", ...), and sorted.
const QStringList& ListaUF();
QStringList ListaUFOrdenada();

// Whether a field's display form may replace its value: only for display while its record is
// not being edited (an edit dialog's controls then show and write the stored value).
bool ExibeFormatado(const TField& campo, bool exibe);

// "1" -> "SIM", "0" -> "NÃO", anything else blank; shown in place of the stored flag (the
// edit text stays the stored value).
void MostraSimNao(TField& campo, const QString& sim = QStringLiteral("1"),
                  const QString& nao = QStringLiteral("0"));

// A stored code a combo's list lacks (another program's, a later table's) gets an entry of its
// own, shown as texto and selected: taken for "no selection", the next write of the record
// would clear it. The entry an earlier record added goes first; an empty codigo only drops it.
void MostraCodigoAlheio(QComboBox* c, const QString& texto = {}, const QString& codigo = {});

// The stored code of the combo's current entry when MostraCodigoAlheio added it, to be written
// back unchanged; null for a listed entry.
QString CodigoAlheio(const QComboBox* c);
