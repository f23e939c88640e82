// Which records name a record of the shared registers (people, cities, activity codes,
// standard histories, indices): a record in use cannot be deleted, and the user is told what
// uses it. The checks read the files of every company as they are on disk, without creating
// any table that is missing.
#pragma once

#include <QString>
#include <QStringList>

// What uses the record, one line each ("Contador da empresa 0001 - ACME"); empty when nothing
// does. The data tree is the one of DiretorioGeral / DiretorioDados.
QStringList UsosPessoa(const QString& codigo);     // GECE.CONTADOR, the companies' CGSO
QStringList UsosCidade(const QString& codigo);     // GECE.COD_MUN, GESR.COD_MUN
QStringList UsosCnae(const QString& codigo);       // GECE.CNAE
QStringList UsosIndice(const QString& codigo);     // CGMV, GECE.MOEDA, CGCG.CODUFIR
// A history of the general table (empresa empty) or of a company's own table: the entries
// and the CGCF history settings of every company that reads that table.
QStringList UsosHistorico(const QString& codigo, const QString& empresa = QString());

// The message for a refused delete: its usages, at most ten lines, then how many more.
QString TextoRegistroEmUso(const QStringList& usos);

// Shows the refusal when the record is in use; true when it may be deleted.
bool ConfereExclusao(const QStringList& usos);

// The companies whose entries read the standard histories of the company's own table (empty:
// the general table), by the rule of GECE.TIPO_HIST.
QStringList EmpresasDoHistorico(const QString& empresa);
