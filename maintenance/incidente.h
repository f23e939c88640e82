// The incident notification sent to the maker's support service: the form's fields (customer
// code, password proof, the error and its control, facts of the station, the program, the
// database engine, the settings file and the start-up log, the user's description) and the
// reading of the service's reply. Free of windows; the gathering and the post may run on a
// worker thread.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include "platform/net/http.h"

struct TNotificacao {
  QString codigo;      // as typed, mask blanks included
  QString senha;       // sent only as its one-day proof
  QString mensagem;    // the error's message; empty from the menu
  QString controle;    // the name of the control that had the focus; empty from the menu
  QString observacao;  // the user's description
  QDateTime quando = QDateTime::currentDateTime();
};

// The form's fields, in the order the service reads them.
QList<net::TCampoFormulario> CamposNotificacao(const TNotificacao& n);

// The database engine's registry key (HKLM "SOFTWARE\ORBALISTRA\MotorDados"): kind 0 its
// program folder ("LIBPATH" without a trailing backslash), kind 1 its configuration file
// ("CONFIGFILE"); "Motor de dados não está instalado!" without the key.
QString LeConfiguracaoMotor(int tipo);
// The station's network mounts, one line each: "MOUNTPOINT: (REMOTE)" in upper case.
QString ListaMapeamentos();

struct TResultadoNotificacao {
  bool enviada = false;
  QString texto;    // the box to show
  QString titulo;   // its caption
};
// Posts the fields to "/clientes/putNotificationContabil.php" and reads the reply.
TResultadoNotificacao EnviaNotificacao(const QString& servidor,
                                       const QList<net::TCampoFormulario>& campos,
                                       const QString& codigo, const net::TOpcoesHttp& opcoes);
