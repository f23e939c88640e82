#include "core/login.h"

#include <QDir>
#include <QKeyEvent>

QString UsuarioAtual;
bool AuditoriaAtiva = false;
QString DiretorioUsuarios;
QString VersaoPrograma;

std::function<bool()> TLogin::DialogoEstacao;

QString LoginDoUsuario(const QString& usuarioAtual) {
  return usuarioAtual.chopped(qMin(3, int(usuarioAtual.size())));
}
QString CodigoDoUsuario(const QString& usuarioAtual) {
  return usuarioAtual.right(3);
}
QString CortaDiretorioUsuarios(const QString& diretorioDados) {
  return diretorioDados;
}
QString PastaDadosPadrao() {
  return QDir::home().filePath(QStringLiteral("ORBALISTRA/Dados"));
}

TLogin::TLogin() = default;
TLogin::~TLogin() = default;
void TLogin::Prepara() {}
bool TLogin::Valida(const QString&, const QString&) {
  return false;
}
void TLogin::EntraSemUsuarios() {
  UsuarioAtual.clear();
  AuditoriaAtiva = true;
  loginAceito_ = true;
}
bool TLogin::ValidaRegistro(const QString&, const QString&) {
  return false;
}
bool TLogin::ValidaTabela(const QString&, const QString&) {
  return false;
}

TfrmSplashScreen::TfrmSplashScreen(QWidget* parent) : QDialog(parent) {}
TfrmSplashScreen::~TfrmSplashScreen() = default;
void TfrmSplashScreen::Valida() {}
void TfrmSplashScreen::Timer1Timer() {}
void TfrmSplashScreen::btnSuporteClick() {}
void TfrmSplashScreen::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
}
void TfrmSplashScreen::keyPressEvent(QKeyEvent* event) {
  QDialog::keyPressEvent(event);
}
bool TfrmSplashScreen::eventFilter(QObject* watched, QEvent* event) {
  return QDialog::eventFilter(watched, event);
}
void TfrmSplashScreen::done(int result) {
  QDialog::done(result);
}
void TfrmSplashScreen::BuildForm() {}
