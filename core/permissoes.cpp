#include "core/permissoes.h"

#include "core/menu.h"
#include "core/padroes.h"
#include "core/tempo.h"
#include "core/zrtable.h"

#include <memory>

namespace {

const QString kCodigo = QStringLiteral("CODIGO");
const QString kNome = QStringLiteral("NOME");

void Grava(TZrTable& t, const QString& codigo, const QStringList& nomes,
           const std::function<void()>& avanca) {
  for (const QString& nome : nomes) {
    t.Append();
    t.FieldByName(kCodigo)->SetAsString(codigo);
    t.FieldByName(kNome)->SetAsString(nome);
    t.FieldByName(QStringLiteral("AUTORIZADO"))->SetAsString(QStringLiteral("S"));
    t.Post();
    if (avanca) avanca();
  }
}

}  // namespace

QStringList ItensMenuPermissao() {
  QStringList nomes;
  QSet<QString> vistos;
  for (const TItemMenu& item : ItensMenuPrincipal()) {
    if (item.Separador() || item.nome.isEmpty() || vistos.contains(item.nome)) continue;
    vistos.insert(item.nome);
    nomes.append(item.nome);
  }
  return nomes;
}

bool AbrePermissoes(TZrTable& tabela, const QString& arquivo) {
  return AbreArquivo(tabela, arquivo, {}, {}, {}, true, false, true);
}

QStringList LePermissoesDe(TZrTable& tabela, const QString& codigo) {
  QStringList nomes;
  if (codigo.trimmed().isEmpty()) return nomes;
  LocalizaProximo(tabela, {codigo});
  for (; !tabela.Eof() && tabela.FieldByName(kCodigo)->AsString().trimmed() == codigo;
       tabela.Next())
    nomes.append(tabela.FieldByName(kNome)->AsString().trimmed());
  return nomes;
}

void ApagaPermissoes(TZrTable& tabela, const QString& codigo) {
  if (codigo.trimmed().isEmpty()) return;
  LocalizaProximo(tabela, {codigo});
  while (!tabela.Eof() && tabela.FieldByName(kCodigo)->AsString().trimmed() == codigo)
    tabela.Delete();
}

void SubstituiPermissoes(TZrTable& tabela, const QString& codigo, const QStringList& nomes,
                         const std::function<void()>& avanca) {
  const QStringList anteriores = LePermissoesDe(tabela, codigo);
  try {
    ApagaPermissoes(tabela, codigo);
    Grava(tabela, codigo, nomes, avanca);
  } catch (...) {
    try {
      if (tabela.State() == dsInsert || tabela.State() == dsEdit) tabela.Cancel();
      ApagaPermissoes(tabela, codigo);
      Grava(tabela, codigo, anteriores, {});
    } catch (...) {
      // The first error is the one to report.
    }
    throw;
  }
}

void AplicaPermissoesPadrao(TZrTable& tabela, const QString& codigo) {
  const QStringList itens = ItensMenuPermissao();
  TTempoAberto progresso(QStringLiteral("Atribuindo permissões de acesso..."), int(itens.size()));
  SubstituiPermissoes(tabela, codigo, itens, [&progresso] { progresso->Avanca(); });
}

void AplicaPermissoesPerfil(TZrTable& ctua, TZrTable& ctpa, const QString& codUsuario,
                            const QString& codPerfil) {
  const QStringList itens = LePermissoesDe(ctpa, codPerfil);
  TTempoAberto progresso(QStringLiteral("Atribuindo permissões do perfil..."), int(itens.size()));
  SubstituiPermissoes(ctua, codUsuario, itens, [&progresso] { progresso->Avanca(); });
}

bool TemPerfil(const QString& codPerfil) {
  QString s = codPerfil;
  return !s.remove(QLatin1Char('0')).trimmed().isEmpty();
}

void PostaComPermissoes(TZrTable& tabela,
                        const std::function<void(const QString& codigo)>& linhasNovas) {
  const bool inserindo = tabela.State() == dsInsert;
  const QString codigo = tabela.FieldByName(kCodigo)->AsString().trimmed();
  tabela.Post();
  if (!inserindo) return;
  try {
    linhasNovas(codigo);
  } catch (...) {
    try {
      if (LocalizaValor(tabela, kCodigo, codigo)) tabela.Delete();
    } catch (...) {
      // The first error is the one to report.
    }
    throw;
  }
}
