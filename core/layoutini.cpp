#include "core/layoutini.h"

#include "core/funcoes.h"

namespace {

QString& ArquivoDefinido() {
  static QString caminho;
  return caminho;
}

}  // namespace

QString ArquivoLayoutIni() {
  if (!ArquivoDefinido().isEmpty()) return ArquivoDefinido();
  return CaminhoIni(QStringLiteral("layout.ini"));
}

void DefineArquivoLayoutIni(const QString& caminho) {
  ArquivoDefinido() = caminho;
}

QString LeLayoutTexto(const QString& secao, const QString& chave, const QString& padrao) {
  const QString valor = LeIni(ArquivoLayoutIni(), secao, chave);
  return valor.isNull() ? padrao : valor;
}

int LeLayoutInteiro(const QString& secao, const QString& chave, int padrao) {
  bool ok = false;
  const int valor = LeIni(ArquivoLayoutIni(), secao, chave).trimmed().toInt(&ok);
  return ok ? valor : padrao;
}

bool LeLayoutLogico(const QString& secao, const QString& chave, bool padrao) {
  return LeLayoutInteiro(secao, chave, padrao ? 1 : 0) != 0;
}

bool GravaLayoutTexto(const QString& secao, const QString& chave, const QString& valor) {
  return GravaIni(ArquivoLayoutIni(), secao, chave, valor);
}

bool GravaLayoutInteiro(const QString& secao, const QString& chave, int valor) {
  return GravaLayoutTexto(secao, chave, QString::number(valor));
}

bool GravaLayoutLogico(const QString& secao, const QString& chave, bool valor) {
  return GravaLayoutInteiro(secao, chave, valor ? 1 : 0);
}

TConfigLayout LeConfigLayout() {
  return TConfigLayout();
}
bool GravaConfigLayout(const TConfigLayout&) {
  return false;
}
bool GravaLayoutJanelaPrincipal(const TConfigLayout&) {
  return false;
}
