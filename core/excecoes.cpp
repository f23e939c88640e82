#include "core/excecoes.h"

#include <cstdlib>

bool ErroOcorrido = false;

QString PastaLogErros() {
  return {};
}
void DefinePastaLogErros(const QString&) {}
QString ArquivoLogErros() {
  return {};
}
bool CriaLogErros() {
  return false;
}
bool GravaLogErros(const TRegistroErro&) {
  return false;
}
QList<TRegistroErro> LeLogErros() {
  return {};
}
TExplicacaoErro ExplicaErro(const QString&) {
  return {};
}
TExplicacaoErro ExplicaErro(const std::exception&) {
  return {};
}
QString MensagemDoErro(const std::exception& erro) {
  return QString::fromUtf8(erro.what());
}
TTratadorErros& TratadorErros() {
  static TTratadorErros tratador;
  return tratador;
}
void TrataExcecao(const std::exception&) {}
void TrataExcecao(std::exception_ptr) {}
bool ExecutaProtegido(const std::function<void()>& handler) {
  handler();
  return true;
}
