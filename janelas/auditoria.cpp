#include "janelas/auditoria.h"

#include "core/criptografia.h"
#include "core/dmmain.h"
#include "core/zrtable.h"
#include "janelas/login.h"
#include "janelas/menu.h"
#include "janelas/usuarios.h"
#include "platform/db/field.h"
#include "platform/dbe/dbetable.h"
#include "platform/dbe/query.h"

#include <QSysInfo>
#include <QLocale>
#include <QTime>

namespace {

QString PastaCtad() {
  TZrTable& ctad = *dmMain->tabCTAD;
  if (!ctad.Active()) AbreArquivo(ctad, QStringLiteral("CTAD"), {}, {}, {}, true, false, true);
  return ctad.DatabaseName();
}

// A login accepted from the registry copy carries code "000": its CTUS code when the login
// is there.
QString CodigoAuditado(const QString& usuario) {
  QString codigo = usuario.right(3);
  if (codigo != QLatin1String("000")) return codigo;
  const QString login = usuario.left(usuario.size() - 3);
  dbe::TTable ctus;
  ctus.SetDatabaseName(DiretorioUsuarios);
  ctus.SetTableName(QStringLiteral("CTUS"));
  ctus.Open();
  return LocalizaLogin(ctus, login)
             ? ctus.FieldByName(QStringLiteral("CODIGO"))->AsString().trimmed()
             : codigo;
}

}  // namespace

QString NomeComputador() {
  return QSysInfo::machineHostName();
}

void GravaAuditoria(const QString& usuario, const QString& evento) {
  if (!dmMain) return;
  TZrTable& ctad = *dmMain->tabCTAD;
  try {
    PastaCtad();
    if (!ctad.Active()) return;
    const QString codigo = CodigoAuditado(usuario);
    const QString estacao = NomeComputador();
    ctad.Append();
    ctad.FieldByName(QStringLiteral("CODIGO"))->SetAsString(codigo);
    ctad.FieldByName(QStringLiteral("NOME"))->SetAsString(evento);
    ctad.FieldByName(QStringLiteral("ESTACAO"))
        ->SetAsString(estacao.isEmpty() ? QString() : Criptografa(QStringLiteral("C"), estacao));
    ctad.FieldByName(QStringLiteral("DATA"))
        ->SetAsDateTime(QDateTime(QDate::currentDate().addDays(-kDeslocamentoAuditoria), {}));
    ctad.FieldByName(QStringLiteral("HORA"))
        ->SetAsString(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    ctad.Post();
  } catch (...) {
    // The user's work goes on without the event; the next write opens the table again.
    try {
      if (ctad.State() != dsBrowse && ctad.Active()) ctad.Cancel();
      ctad.Close();
    } catch (...) {
    }
  }
}

int ExcluiAuditoriaAntiga(const QDate& data) {
  dbe::TQuery q;
  q.SetDatabaseName(PastaCtad());
  q.SetSQL({QStringLiteral("DELETE FROM CTAD WHERE DATA < :Limite")});
  // Stored dates are shifted: an event of `data` is stored kDeslocamentoAuditoria days before.
  q.ParamByName(QStringLiteral("Limite")).SetAsDate(data.addDays(-kDeslocamentoAuditoria));
  q.ExecSQL();
  return q.RowsAffected();
}

void InstalaAuditoria() {
  DefineGravaAuditoria(&GravaAuditoria);
}

void MontaConsultaAuditoria(dbe::TQuery& q, const QString& campoFiltro, const QString& texto,
                            const QDate& inicio, const QDate& fim) {
  // Only the two known columns reach the statement; the text is a parameter.
  const QString campo =
      campoFiltro == QLatin1String("AD.NOME") ? campoFiltro : QStringLiteral("US.NOME");
  q.Close();
  q.SetDatabaseName(PastaCtad());
  q.SetSQL({QStringLiteral("SELECT "),
            QStringLiteral("    US.NOME USUARIO, AD.NOME MODULO, AD.ESTACAO, AD.DATA, AD.HORA"),
            QStringLiteral("FROM"), QStringLiteral("    CTAD AD"), QStringLiteral("INNER JOIN "),
            QStringLiteral("    CTUS US"), QStringLiteral("ON"),
            QStringLiteral("    AD.CODIGO = US.CODIGO"), QStringLiteral("WHERE"),
            QStringLiteral("    UPPER(") + campo + QStringLiteral(") LIKE :Texto ESCAPE '\\'"),
            QStringLiteral("AND"), QStringLiteral("    AD.DATA BETWEEN :DtaIni AND :dtaFim"),
            QStringLiteral("ORDER BY"),
            QStringLiteral("    ") + campo + QStringLiteral(" ASC, AD.DATA DESC, AD.HORA DESC")});
  q.ParamByName(QStringLiteral("Texto"))
      .SetAsString(dbe::LikeLiteral(texto.toUpper()) + QLatin1Char('%'));
  q.ParamByName(QStringLiteral("DtaIni")).SetAsDate(inicio.addDays(-kDeslocamentoAuditoria));
  q.ParamByName(QStringLiteral("dtaFim")).SetAsDate(fim.addDays(-kDeslocamentoAuditoria));
}

QDate DataAuditoriaExibida(const QDate& armazenada) {
  return armazenada.isValid() ? armazenada.addDays(kDeslocamentoAuditoria) : armazenada;
}

QString EstacaoAuditoriaExibida(const QString& armazenada) {
  if (armazenada.trimmed().isEmpty()) return {};
  try {
    return Criptografa(QStringLiteral("D"), armazenada.trimmed());
  } catch (...) {
    return {};
  }
}
