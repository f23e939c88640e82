#include "core/criptografia.h"

QString Criptografa(const QString&, const QString&) {
  return {};
}
QString CriptografaComInicio(int, const QString&) {
  return {};
}
QString CodificaNomeRegistro(const QString&, const QString& texto) {
  return texto;
}
int LeUsuariosRegistro(QStringList& nomes) {
  nomes.clear();
  return 0;
}
bool ExistemUsuariosRegistro() {
  return false;
}
bool GravaUsuarioRegistro(const QString&, const QString&) {
  return true;
}
QString LeSenhaRegistro(const QString&) {
  return {};
}
bool ApagaUsuarioRegistro(const QString&) {
  return true;
}
bool ApagaChaveUsuarios() {
  return true;
}
bool UnidadeDeRede(const QString&) {
  return false;
}
void MigraUsuariosRegistro() {}
