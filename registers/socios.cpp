#include "registers/socios.h"

namespace {

QString Codigo(const QString& item) {
  return item.section(QStringLiteral(" - "), 0, 0).trimmed();
}

}  // namespace

const QStringList& ListaQualificacaoSocio() {
  static const QStringList l = {
      QStringLiteral("01 - Acionista"),
      QStringLiteral("02 - Administrador"),
      QStringLiteral("03 - Diretor"),
      QStringLiteral("04 - Presidente"),
      QStringLiteral("05 - Sócio"),
      QStringLiteral("06 - Sócio gerente"),
      QStringLiteral("07 - Sócio pessoa física residente ou domiciliado no exterior"),
      QStringLiteral("08 - Sócio pessoa jurídica domiciliado no exterior"),
      QStringLiteral("09 - Titular"),
      QStringLiteral("10 - Outros")};
  return l;
}

const QStringList& ListaTipoResponsavel() {
  static const QStringList l = {
      QStringLiteral("0 - Não é o responsável perante a receita federal"),
      QStringLiteral("1 - Entidades empresariais"),
      QStringLiteral("2 - Entidades sem fins lucrativos"),
      QStringLiteral("3 - Pessoas físicas ou outras formas de organizações legais"),
      QStringLiteral("4 - Administração pública"),
      QStringLiteral("5 - Situação especial")};
  return l;
}

const QStringList& ListaQualificacaoResponsavel() {
  static const QStringList l = {
      QStringLiteral("05 - Administrador"),     QStringLiteral("10 - Diretor"),
      QStringLiteral("11 - Interventor"),       QStringLiteral("12 - Inventariante"),
      QStringLiteral("13 - Liquidante"),        QStringLiteral("16 - Presidente"),
      QStringLiteral("17 - Procurador"),        QStringLiteral("19 - Síndico"),
      QStringLiteral("24 - Sócio comanditado"), QStringLiteral("28 - Sócio Gerente"),
      QStringLiteral("32 - Tabelião"),          QStringLiteral("34 - Titular"),
      QStringLiteral("36 - Gerente delgado"),   QStringLiteral("49 - Sócio administrador")};
  return l;
}

QStringList QualificacoesDoTipo(const QString& tipo) {
  static const char* const codigos[6] = {"", "05 10 16 24 28 34 36 49", "16 19 32 36", "34",
                                         "05 16", "11 12 13 17 19"};
  bool ok = false;
  const int t = tipo.trimmed().left(1).toInt(&ok);
  if (!ok || t < 1 || t > 5) return {};
  QStringList itens;
  for (const QString& c : QString::fromLatin1(codigos[t]).split(QLatin1Char(' '))) {
    QString item = TextoCodigoLista(ListaQualificacaoResponsavel(), c);
    if (c == QLatin1String("28")) item = QStringLiteral("28 - SÓCIO GERENTE");
    itens << item;
  }
  return itens;
}

const QStringList& ListaQualificacaoSped() {
  static const QStringList l = {
      QStringLiteral("000 - SEM QUALIFICAÇÃO SPED"),
      QStringLiteral("203 - DIRETOR"),
      QStringLiteral("204 - CONSELHEIRO DE ADMINISTRAÇÃO"),
      QStringLiteral("205 - ADMINISTRADOR"),
      QStringLiteral("206 - ADMINISTRADOR DO GRUPO"),
      QStringLiteral("207 - ADMINISTRADOR DE SOCIEDADE FILIADA"),
      QStringLiteral("220 - ADMINISTRADOR JUDICIAL - PESSOA FÍSICA"),
      QStringLiteral("222 - ADMINISTRADOR JUDICIAL - PESSOA JURÍDICA - PROFISSIONAL RESPONSÁVEL"),
      QStringLiteral("223 - ADMINISTRADOR JUDICIAL/GESTOR"),
      QStringLiteral("226 - GESTOR JUDICIAL"),
      QStringLiteral("309 - PROCURADOR"),
      QStringLiteral("312 - INVENTARIANTE"),
      QStringLiteral("313 - LIQUIDANTE"),
      QStringLiteral("315 - INTERVENTOR"),
      QStringLiteral("801 - EMPRESÁRIO"),
      QStringLiteral("900 - CONTADOR"),
      QStringLiteral("900 - CONTABILISTA"),
      QStringLiteral("999 - OUTROS")};
  return l;
}

QString TextoCodigoLista(const QStringList& lista, const QString& codigo) {
  const QString c = codigo.trimmed();
  if (c.isEmpty()) return QString();
  for (const QString& item : lista)
    if (Codigo(item) == c) return item.toUpper();
  return QString();
}

QString TextoQualificacaoSped(const QString& qualSped, const QString& idQualSped) {
  const QString c = qualSped.trimmed();
  if (c == QLatin1String("900"))
    return idQualSped.trimmed() == QLatin1String("CONTADOR") ? QStringLiteral("900 - CONTADOR")
                                                             : QStringLiteral("900 - CONTABILISTA");
  return TextoCodigoLista(ListaQualificacaoSped(), c);
}

void DecompoeQualificacaoSped(const QString& item, const QString& livre, QString& qualSped,
                              QString& idQualSped) {
  if (item.trimmed().isEmpty()) {
    qualSped.clear();
    idQualSped.clear();
  } else if (item == ListaQualificacaoSped().at(kQualSpedOutros)) {
    qualSped = QStringLiteral("999");
    idQualSped = livre.trimmed().toUpper().left(60);
  } else {
    qualSped = item.left(3);
    idQualSped = item.mid(6).trimmed();
  }
}

QString VerificaSocioEmpresa(const TSocioEmpresa& s, QString* campo) {
  const auto recusa = [campo](const char* c, const char* m) {
    if (campo) *campo = QString::fromLatin1(c);
    return QString::fromUtf8(m);
  };
  if (QString(s.Codigo).remove(QLatin1Char('0')).trimmed().isEmpty())
    return recusa("CODIGO", "Código do sócio não foi selecionado.");
  if (s.Qualifica.trimmed().isEmpty())
    return recusa("QUALIFICA", "Qualificação do sócio não foi selecionada.");
  if (s.TipoResp.trimmed().isEmpty())
    return recusa("TPSOCRESP", "Tipo do responsável não foi selecionado.");
  if (s.TipoResp.trimmed() != QLatin1String("0") && s.QualResp.trimmed().isEmpty())
    return recusa("QUALRESP", "Qualificação do responsável não foi selecionada.");
  if (campo) campo->clear();
  return QString();
}
