#include "janelas/perfis.h"

#include "core/zrtable.h"
#include "janelas/padroes.h"
#include "janelas/permissoes.h"
#include "janelas/usuarios.h"
#include "platform/dbe/syncscope.h"

namespace {

const QString kCodigo = QStringLiteral("CODIGO");

QString PerfisCampo(TZrTable& t, const QString& nome) {
  return t.FieldByName(nome)->AsString().trimmed();
}

bool Abre(TZrTable& t, const char* arquivo) {
  return AbreArquivo(t, QString::fromLatin1(arquivo), {}, {}, {}, true, false, true);
}

}  // namespace

QString VerificaPerfil(const QString& codigo, const QString& nome, bool inserindo, QString* campo) {
  auto recusa = [campo](const char* onde, const QString& texto) {
    if (campo) *campo = QString::fromLatin1(onde);
    return texto;
  };
  if (!TemPerfil(codigo)) return recusa("CODIGO", QStringLiteral("Código do perfil é inválido."));
  if (nome.trimmed().isEmpty())
    return recusa("NOME",
                  QStringLiteral("Informe uma descrição para cadastrar o perfil de usuários."));
  if (inserindo) {
    TZrTable ctpf;
    Abre(ctpf, "CTPF");
    if (ctpf.LocalizaChave({codigo.trimmed()}))
      return recusa("CODIGO", QStringLiteral("Já existe um perfil cadastrado com o código %1. "
                                             "Informe outro código.")
                                  .arg(codigo.trimmed()));
  }
  return {};
}

void GravaPerfil(TZrTable& ctpf) {
  dbe::TSyncScope escopo;
  PostaComPermissoes(ctpf, {kCodigo}, [](const QString& codigo) {
    TZrTable ctpa;
    AbrePermissoes(ctpa, QStringLiteral("CTPA"));
    AplicaPermissoesPadrao(ctpa, codigo);
  });
}

QStringList UsuariosDoPerfil(const QString& codigo) {
  QStringList logins;
  TZrTable ctus;
  Abre(ctus, "CTUS");
  PercorreUsuarios(ctus, QStringLiteral("CODPERFIL"), codigo, [&] {
    logins.append(PerfisCampo(ctus, QStringLiteral("USUARIO")));
    return true;
  });
  return logins;
}

void ExcluiPerfil(TZrTable& ctpf) {
  dbe::TSyncScope escopo;
  ExcluiComPermissoes(ctpf, QStringLiteral("CTPA"));
}

QString RestauraDoPerfil(const QString& codUsuario, const QString& codPerfil) {
  if (!TemPerfil(codPerfil))
    return QStringLiteral(
        "Este usuário não possui perfil de usuários. Informe um perfil no "
        "cadastro de usuários para restaurar suas permissões.");
  TZrTable ctpf;
  Abre(ctpf, "CTPF");
  if (!ctpf.LocalizaChave({codPerfil.trimmed()}))
    return QStringLiteral(
        "Perfil informado é inexistente. Informe outro código de perfil ou "
        "deixe o campo em branco.");
  TZrTable ctua, ctpa;
  AbrePermissoes(ctua, QStringLiteral("CTUA"));
  AbrePermissoes(ctpa, QStringLiteral("CTPA"));
  AplicaPermissoesPerfil(ctua, ctpa, codUsuario.trimmed(), codPerfil.trimmed());
  return {};
}

int AtualizaUsuariosDoPerfil(const QString& codPerfil,
                             const std::function<void(const QString& nome)>& aoUsuario) {
  dbe::TBatchScope escopo;
  struct TUsuarioPerfil {
    QString codigo, nome;
  };
  QList<TUsuarioPerfil> usuarios;
  {
    TZrTable ctus;
    Abre(ctus, "CTUS");
    PercorreUsuarios(ctus, QStringLiteral("CODPERFIL"), codPerfil, [&] {
      usuarios.append({PerfisCampo(ctus, kCodigo), PerfisCampo(ctus, QStringLiteral("NOME"))});
      return true;
    });
  }
  for (const TUsuarioPerfil& u : usuarios) {
    if (aoUsuario) aoUsuario(u.nome);
    RestauraDoPerfil(u.codigo, codPerfil);
  }
  return int(usuarios.size());
}
