// Small steps every LALUR window takes: a date as the windows write it, the "Atenção !"
// notice that sends the focus back to the field to correct, and the LALUR account of a
// consultation's table.
#pragma once

#include "platform/ui/message_service.h"

class QDate;
class TDataSet;
class TReport;
class QString;
class QWidget;

// The date as "dd/mm/yyyy", the form the windows show and the filters compare.
QString DataLalur(const QDate& d);

// The notice with the text; the focus then goes to foco, when given.
void AvisoLalur(const QString& texto, QWidget* foco = nullptr,
                platform::ui::MsgDlgType tipo = platform::ui::mtInformation);

// The look-up field nome (100 characters) that shows the LALUR chart's name of the table's
// account field conta; made before the table opens.
void CampoNomeContaLalur(TDataSet& tabela, TDataSet* plano, const QString& nome,
                         const char* conta);
// The masks of the five-digit code and of the LALUR account, once the table is open.
void MascarasContaLalur(TDataSet& tabela, const char* codigo, const char* conta);

// The head of a register's listing: "EMPRESA: " with the window's company over the title and
// "FOLHA:" with the page, the company's document line and "DATA: " with today under it.
void CabecalhoEmpresaLalur(TReport& listagem, const QString& empresa, const QString& nomeEmpresa);
