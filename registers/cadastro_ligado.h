// Opening another register's edit dialog from inside a form's work: the company dialog meets
// a city, activity code, accountant or currency code that is not registered, the partner
// dialog a person who is not yet a partner.
#pragma once

#include <QString>
#include <functional>

class QWidget;
class TDataSet;
class TfrmPadraoCad;

struct TCadastroLigado {
  QString arquivo;  // file code; "GE" files lie at the data root
  QString codigo;   // CODIGO of the row: edited when it exists, else inserted with it
  // Makes the dialog on the register's table (opened and positioned before it is called).
  std::function<TfrmPadraoCad*(QWidget* pai, TDataSet& tabela)> cria;
  // Sets the row's fields after Insert/Edit (flags the caller needs); may be empty.
  std::function<void(TDataSet& tabela)> prepara;
  bool deOutroForm = true;  // AbertoDeOutroForm while shown: it posts once and closes
};

// Shows the dialog modally on the row; whatever the dialog leaves unposted is cancelled.
// True when the row exists afterwards. Errors opening the table propagate.
bool AbreCadastroLigado(const TCadastroLigado& c, QWidget* pai);

// The registers the company and partner dialogs open for an unknown code (true when the code
// is registered afterwards). A person is opened for a role: its flag ("CONTADOR" or "SOCIO")
// is set to "1", in insert or on the existing row.
bool CadastraCidade(QWidget* pai, const QString& codigo);
bool CadastraCnae(QWidget* pai, const QString& codigo);
bool CadastraPessoa(QWidget* pai, const QString& codigo, bool contador);
// A new currency with the code; the dialog goes on with further new currencies after its OK,
// until it is closed.
bool CadastraMoeda(QWidget* pai, const QString& codigo);
