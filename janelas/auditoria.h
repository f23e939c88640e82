// The audit trail: one CTAD row per window opened or process run, written by
// GravaAuditoria only, read by the audit viewer.
//
// CTAD (shared, beside the user tables): CODIGO the user's code, NOME the event,
// ESTACAO the station name scrambled, DATA the event's date minus 10 days, HORA the time.
#pragma once

#include <QDate>
#include <QString>

namespace dbe {
class TQuery;
}

// The stored dates are this many days before the event.
inline constexpr int kDeslocamentoAuditoria = 10;

// Appends an event of a user ("login" + three-digit code, as UsuarioAtual). Never raises:
// a failure closes the data module's CTAD and loses the event.
void GravaAuditoria(const QString& usuario, const QString& evento);
// The station's network name; empty when it cannot be read.
QString NomeComputador();
// Deletes the events that happened before `data` (the shift of the stored dates is taken
// into account). Returns the number of rows deleted.
int ExcluiAuditoriaAntiga(const QDate& data);
// Makes GravaAuditoria the menu's audit writer.
void InstalaAuditoria();

// The viewer's query: events of known users with the filter column (US.NOME or AD.NOME)
// starting with `texto` (compared in upper case, passed as a parameter), between two event
// dates. The query's folder is the one of CTAD.
void MontaConsultaAuditoria(dbe::TQuery& q, const QString& campoFiltro, const QString& texto,
                            const QDate& inicio, const QDate& fim);
// Display of the stored values.
QDate DataAuditoriaExibida(const QDate& armazenada);
QString EstacaoAuditoriaExibida(const QString& armazenada);
