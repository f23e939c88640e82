#include "janelas/usuarios.h"

#include "core/criptografia.h"
#include "core/zrtable.h"
#include "dbfengine/codepage.h"
#include "janelas/login.h"
#include "janelas/permissoes.h"
#include "janelas/tempo.h"
#include "platform/dbe/syncscope.h"

namespace {

const QString kUsuariosCodigo = QStringLiteral("CODIGO");
const QString kUsuario = QStringLiteral("USUARIO");

QString UsuariosCampo(TZrTable& t, const QString& nome) {
  return t.FieldByName(nome)->AsString().trimmed();
}

bool LoginValido(const QString& login) {
  if (login.isEmpty() || login.size() > 8) return false;
  for (QChar c : login)
    if (!((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
          (c >= QLatin1Char('0') && c <= QLatin1Char('9'))))
      return false;
  return true;
}

// SENHA keeps 60 characters of the scrambled text, 2 + 2 per byte of the Windows code page: a
// longer password, or one with a character the code page has not, would never read back and
// the user could not log in.
bool SenhaGravavel(const QString& senha) {
  const std::string bytes = dbfengine::QStringToAnsi(senha);
  return bytes.size() <= 29 && dbfengine::AnsiToQString(bytes) == senha;
}

QString UsuariosRecusa(QString* campo, const char* nome, const QString& mensagem) {
  if (campo) *campo = QString::fromLatin1(nome);
  return mensagem;
}

}  // namespace

int PercorreUsuarios(TDataSet& ctus, const QString& campo, const QString& valor,
                     const std::function<bool()>& aoAchar) {
  int vistos = 0;
  TField* f = ctus.FieldByName(campo);
  const QString procurado = valor.trimmed();
  for (ctus.First(); !ctus.Eof(); ctus.Next()) {
    if (f->AsString().trimmed() != procurado) continue;
    ++vistos;
    if (aoAchar && !aoAchar()) break;
  }
  return vistos;
}

bool LocalizaLogin(TDataSet& ctus, const QString& login) {
  return PercorreUsuarios(ctus, kUsuario, login, [] { return false; }) > 0;
}

QString VerificaUsuario(const TUsuario& u, bool inserindo, QString* campo) {
  const QString codigo = u.codigo.trimmed();
  if (codigo.isEmpty() || codigo == QLatin1String("000"))
    return UsuariosRecusa(campo, "CODIGO", QStringLiteral("Código de usuário inválido."));
  if (u.nome.trimmed().isEmpty())
    return UsuariosRecusa(campo, "NOME", QStringLiteral("Informe o nome completo do usuário."));
  if (!LoginValido(u.usuario.trimmed()))
    return UsuariosRecusa(campo, "USUARIO",
                  QStringLiteral("Informe um nome de usuário com até oito caracteres."));
  if (u.senha.trimmed().isEmpty())
    return UsuariosRecusa(campo, "SENHA",
                          QStringLiteral("Informe uma senha de acesso para este usuário."));
  if (!SenhaGravavel(u.senha))
    return UsuariosRecusa(campo, "SENHA",
                          QStringLiteral("A senha de acesso pode ter até 29 caracteres: letras, "
                                         "números e os sinais comuns do teclado."));
  TZrTable ctus;
  AbreArquivo(ctus, QStringLiteral("CTUS"), {}, {}, {}, true, false, true);
  for (ctus.First(); !ctus.Eof(); ctus.Next()) {
    const QString outro = UsuariosCampo(ctus, kUsuariosCodigo);
    if (inserindo && outro == codigo)
      return UsuariosRecusa(campo, "CODIGO",
                    QStringLiteral("Já existe um usuário cadastrado com o código %1. Informe "
                                   "outro código.")
                        .arg(codigo));
    if (outro != codigo && UsuariosCampo(ctus, kUsuario) == u.usuario.trimmed())
      return UsuariosRecusa(campo, "USUARIO",
                    QStringLiteral("Já existe um registro cadastrado com o nome de usuário "
                                   "\"%1\". Informe outro nome de usuário.")
                        .arg(u.usuario.trimmed()));
  }
  if (TemPerfil(u.codPerfil)) {
    TZrTable ctpf;
    AbreArquivo(ctpf, QStringLiteral("CTPF"), {}, {}, {}, true, false, true);
    if (!ctpf.LocalizaChave({u.codPerfil.trimmed()}))
      return UsuariosRecusa(campo, "CODPERFIL",
                    QStringLiteral("Perfil informado é inexistente. Informe outro código de "
                                   "perfil ou deixe o campo em branco."));
  }
  return {};
}

void GravaUsuario(TZrTable& ctus, const QString& senha, const QString& loginAnterior) {
  dbe::TSyncScope escopo;
  const QString login = UsuariosCampo(ctus, kUsuario);
  const QString perfil = UsuariosCampo(ctus, QStringLiteral("CODPERFIL"));
  ctus.FieldByName(QStringLiteral("SENHA"))->SetAsString(Criptografa(QStringLiteral("C"), senha));
  PostaComPermissoes(ctus, {kUsuariosCodigo, kUsuario}, [&perfil](const QString& codigo) {
    TZrTable ctua;
    AbrePermissoes(ctua, QStringLiteral("CTUA"));
    if (!TemPerfil(perfil)) {
      AplicaPermissoesPadrao(ctua, codigo);
      return;
    }
    TZrTable ctpa;
    AbrePermissoes(ctpa, QStringLiteral("CTPA"));
    AplicaPermissoesPerfil(ctua, ctpa, codigo, perfil);
  });
  GravaUsuarioRegistro(login, senha);
  if (!loginAnterior.trimmed().isEmpty() && loginAnterior.trimmed() != login)
    ApagaUsuarioRegistro(loginAnterior.trimmed());
}

void ExcluiUsuario(TZrTable& ctus) {
  dbe::TSyncScope escopo;
  const QString login = UsuariosCampo(ctus, kUsuario);
  ExcluiComPermissoes(ctus, QStringLiteral("CTUA"));
  ApagaUsuarioRegistro(login);
}

void DesabilitaSenhas(TZrTable& ctus) {
  dbe::TBatchScope escopo;
  TTempoAberto progresso(QStringLiteral("Excluindo usuários..."), ctus.RecordCount());
  for (ctus.First(); !ctus.Eof();) {
    ExcluiUsuario(ctus);
    progresso->Avanca();
  }
  ApagaChaveUsuarios();
}

QString TextoAuditoria(const QString& valor) {
  return valor.trimmed() == QLatin1String("0") ? QStringLiteral("SIM") : QStringLiteral("NÃO");
}
