// The company's partners (table CGSO of the company's folder): the code lists of an
// association and its checks.
#pragma once

#include <QString>
#include <QStringList>

// "01 - Acionista" .. "10 - Outros" (QUALIFICA).
const QStringList& ListaQualificacaoSocio();
// "0 - Não é o responsável perante a receita federal" .. "5 - Situação especial" (TPSOCRESP).
const QStringList& ListaTipoResponsavel();
// Every qualification of a responsible person (QUALRESP), "05 - Administrador" ..
const QStringList& ListaQualificacaoResponsavel();
// The qualifications the dialog offers for a kind of responsible ("0": none), in its order.
QStringList QualificacoesDoTipo(const QString& tipo);
// The SPED qualifications (QUALSPED), "000 - SEM QUALIFICAÇÃO SPED" .. "999 - OUTROS".
const QStringList& ListaQualificacaoSped();
inline constexpr int kQualSpedOutros = 17;

// The entry of a list whose code (the text before " - ") is the stored value, upper case;
// empty for an empty or unlisted value.
QString TextoCodigoLista(const QStringList& lista, const QString& codigo);
// The SPED entry of a stored pair: "900" is told apart by IDQUALSPED, "999" keeps its text.
QString TextoQualificacaoSped(const QString& qualSped, const QString& idQualSped);
// QUALSPED and IDQUALSPED of a chosen entry ("999 - OUTROS" takes the free text).
void DecompoeQualificacaoSped(const QString& item, const QString& livre, QString& qualSped,
                              QString& idQualSped);

// One association as the dialog stores it.
struct TSocioEmpresa {
  QString Codigo, Qualifica, TipoResp, QualResp, QualSped, IdQualSped;
};
// The checks of the dialog's OK in order; empty when it may be stored. campo names the field
// to focus ("CODIGO", "QUALIFICA", "TPSOCRESP", "QUALRESP").
QString VerificaSocioEmpresa(const TSocioEmpresa& s, QString* campo = nullptr);
