// The closings of a company year as the LALUR sees them, and the removal of an issued LALUR
// with what depends on it.
//
// A closing is a monthly closing (CGSC rows of kind "2" in its month and an entry of document
// 99998 in its CGLA) or the annual closing (kind "3", document 99999, searched from December
// down). Its date is the DATA of the first entry of its document. The list is in date order;
// the annual closing is listed also in a year with monthly closings, unless a monthly closing
// has the same date (one LALUR per date).
#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

class QComboBox;
class QWidget;

struct TEncerramentoLalur {
  QDate Data;
  bool Anual = false;    // kind 3 (document 99999), else kind 2 (99998)
  bool Emitido = false;  // its LALUR was issued (only when asked for)
};

// The closings of the company year in date order: the monthly ones and the annual one
// (unless a monthly closing has its date); with verificaEmissao the issued state too.
std::vector<TEncerramentoLalur> ListaEncerramentosLalur(const QString& empresa,
                                                        const QString& ano,
                                                        bool verificaEmissao);

// Role of a list item's image number: 0 issued, 1 not issued.
inline constexpr int kPapelImagemEncerramento = 0x0100 + 1;  // Qt::UserRole + 1

// Fills the list (cleared first): caption dd/mm/yyyy, image 0 issued / 1 not issued, in the
// item's icon and in kPapelImagemEncerramento. The list stays disabled while it fills.
void CarregaEncerramentosLalur(QComboBox* lista, const QString& empresa, const QString& ano);
// The same dates as captions only.
void CarregaEncerramentos(QComboBox* lista, const QString& empresa, const QString& ano);
// The closings a list filled by CarregaEncerramentosLalur shows.
std::vector<TEncerramentoLalur> EncerramentosDaLista(const QComboBox* lista);

// Removes the LALUR of closing d and everything after it (see the cpp for the rows). lista:
// the company year's closings (null: read from the tables). comPeriodo: part B rows from the
// first day of d's period go too (the closing cancellation), else only the system-made rows
// dated d and every row after d. aviso is asked first when later issued books or later part B
// rows exist; only its "&Continuar" button goes on. False with mensagem set when the tables
// can't be opened or d is not a closing of the list; false with mensagem untouched when the
// user cancels. The removal is whole or undone: an error raises after undoing what was done.
bool ExcluiLalur(const QString& empresa, const QString& ano,
                 const std::vector<TEncerramentoLalur>* lista, const QDate& d, bool comPeriodo,
                 const QString& aviso, QString& mensagem, QWidget* dono = nullptr);
bool ExcluiLalur(const QString& empresa, const QString& ano, const QComboBox* lista,
                 const QDate& d, bool comPeriodo, const QString& aviso, QString& mensagem,
                 QWidget* dono = nullptr);

// The book dialog's warning before a LALUR is removed or reprocessed.
QString AvisoEncerramentoPosterior();

// Asks the warning with the buttons "C&ancelar" (default) and "&Continuar"; true only when
// "&Continuar" was pressed (Esc or closing the box cancels).
bool ConfirmaContinuarLalur(const QString& aviso);

// Test hook: called before each deleted row (the table's code); a test throws from it.
extern std::function<void(const QString& tabela)> ExclusaoLalurAntesDeApagar;
