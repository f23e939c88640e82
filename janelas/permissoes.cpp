#include "janelas/permissoes.h"

#include "core/zrtable.h"
#include "janelas/menu.h"
#include "janelas/tempo.h"

#include <memory>
#include <stdexcept>

namespace {

const QString kPermissoesCodigo = QStringLiteral("CODIGO");
const QString kNome = QStringLiteral("NOME");

void Grava(TZrTable& t, const QString& codigo, const QStringList& nomes,
           const std::function<void()>& avanca) {
  for (const QString& nome : nomes) {
    t.Append();
    t.FieldByName(kPermissoesCodigo)->SetAsString(codigo);
    t.FieldByName(kNome)->SetAsString(nome);
    t.FieldByName(QStringLiteral("AUTORIZADO"))->SetAsString(QStringLiteral("S"));
    t.Post();
    if (avanca) avanca();
  }
}

// The first of the fields whose value the current (just posted) row shares with a row
// posted before it, as read from the file now; empty when there is none.
QString CampoRepetido(TZrTable& tabela, const QStringList& campos) {
  const int meu = tabela.RecNo();
  QStringList valores;
  for (const QString& c : campos) valores << tabela.FieldByName(c)->AsString().trimmed();
  TZrTable outra;  // deleted rows stay out of sight, as in every table of the program
  outra.SetDatabaseName(tabela.DatabaseName());
  outra.SetTableName(tabela.TableName());
  outra.Open();
  for (outra.First(); !outra.Eof(); outra.Next()) {
    if (outra.RecNo() >= meu) continue;
    for (int i = 0; i < campos.size(); ++i)
      if (outra.FieldByName(campos[i])->AsString().trimmed() == valores[i]) return campos[i];
  }
  return {};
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
  for (; !tabela.Eof() && tabela.FieldByName(kPermissoesCodigo)->AsString().trimmed() == codigo;
       tabela.Next())
    nomes.append(tabela.FieldByName(kNome)->AsString().trimmed());
  return nomes;
}

void ApagaPermissoes(TZrTable& tabela, const QString& codigo) {
  if (codigo.trimmed().isEmpty()) return;
  LocalizaProximo(tabela, {codigo});
  while (!tabela.Eof() && tabela.FieldByName(kPermissoesCodigo)->AsString().trimmed() == codigo)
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

void PostaComPermissoes(TZrTable& tabela, const QStringList& unicos,
                        const std::function<void(const QString& codigo)>& linhasNovas) {
  const bool inserindo = tabela.State() == dsInsert;
  const QString codigo = tabela.FieldByName(kPermissoesCodigo)->AsString().trimmed();
  tabela.Post();
  if (!inserindo) return;
  const TBookmark linha = tabela.GetBookmark();
  try {
    const QString repetido = CampoRepetido(tabela, unicos);
    if (!repetido.isEmpty())
      throw std::runtime_error(
          QStringLiteral("outra estação acabou de cadastrar o mesmo valor em %1.")
              .arg(repetido)
              .toStdString());
    linhasNovas(codigo);
  } catch (...) {
    try {
      // By position: another station's row may carry the same code.
      if (tabela.State() == dsInsert || tabela.State() == dsEdit) tabela.Cancel();
      tabela.GotoBookmark(linha);
      tabela.Delete();
    } catch (...) {
      // The first error is the one to report.
    }
    throw;
  }
}

void ExcluiComPermissoes(TZrTable& tabela, const QString& arquivoPermissoes) {
  const QString codigo = tabela.FieldByName(kPermissoesCodigo)->AsString().trimmed();
  TZrTable permissoes;
  AbrePermissoes(permissoes, arquivoPermissoes);
  const QStringList linhas = LePermissoesDe(permissoes, codigo);
  ApagaPermissoes(permissoes, codigo);
  try {
    tabela.Delete();
  } catch (...) {
    try {
      SubstituiPermissoes(permissoes, codigo, linhas);
    } catch (...) {
      // The first error is the one to report.
    }
    throw;
  }
}

QString GravaDevolvendoDigitado(TDataSet& dados, const QStringList& campos,
                                const std::function<void()>& grava) {
  const bool inserindo = dados.State() == dsInsert;
  QStringList digitado;
  for (const QString& c : campos) digitado << dados.FieldByName(c)->AsString();
  try {
    grava();
    return {};
  } catch (const std::exception& e) {
    if (inserindo && dados.State() == dsBrowse) {
      dados.Insert();
      for (int i = 0; i < campos.size(); ++i)
        dados.FieldByName(campos[i])->SetAsString(digitado[i]);
    }
    return QString::fromLocal8Bit(e.what());
  }
}
