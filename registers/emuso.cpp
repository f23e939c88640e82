#include "registers/emuso.h"

#include <QDir>
#include <QFileInfo>
#include <functional>

#include "core/estruturas.h"
#include "core/zrtable.h"
#include "platform/db/field.h"
#include "platform/dbe/dbetable.h"
#include "platform/os/treepath.h"
#include "platform/ui/message_service.h"

namespace {

constexpr int kMaxLinhas = 10;

// The data file of a table in a folder in any case of its name; empty when there is none.
QString ArquivoTabela(const QString& pasta, const QString& nome) {
  return TabelaNoDisco(QDir(pasta).filePath(nome + QStringLiteral(".DBF")));
}

// Visits every live row of the file (nothing when it does not exist); a field the file lacks
// reads as empty.
void Percorre(const QString& arquivo, const std::function<void(dbe::TTable&)>& visita) {
  if (arquivo.isEmpty()) return;
  dbe::TTable t;
  t.SetDatabaseName(QFileInfo(arquivo).absolutePath());
  t.SetTableName(QFileInfo(arquivo).fileName());
  t.SetReadOnly(true);
  t.Open();
  for (t.First(); !t.Eof(); t.Next()) visita(t);
}

QString EmusoCampo(dbe::TTable& t, const QString& nome) {
  TField* f = t.FindField(nome);
  return f ? f->AsString().trimmed() : QString();
}

// Codes compared as numbers written with or without their leading zeros ("1", "001").
bool MesmoCodigo(const QString& a, const QString& b) {
  auto semZeros = [](QString s) {
    s = s.trimmed();
    while (s.size() > 1 && s.startsWith(QLatin1Char('0'))) s.remove(0, 1);
    return s;
  };
  return !a.trimmed().isEmpty() && semZeros(a) == semZeros(b);
}

struct TEmpresa {
  QString codigo, nome, tipoHist, central;
  QString Rotulo() const { return codigo + QStringLiteral(" - ") + nome; }
};

// The companies whose folders are read: a code the register's form refuses (".", "..")
// names no folder.
std::vector<TEmpresa> Empresas() {
  std::vector<TEmpresa> e;
  Percorre(ArquivoTabela(DiretorioGeral, QStringLiteral("GECE")), [&](dbe::TTable& t) {
    if (!CodigoEmpresaValido(EmusoCampo(t, "CODIGO"))) return;
    e.push_back({EmusoCampo(t, "CODIGO"), EmusoCampo(t, "NOME"), EmusoCampo(t, "TIPO_HIST"),
                 EmusoCampo(t, "CODCENTRAL")});
  });
  return e;
}

// Companies whose field names the code: "<texto> da empresa 0001 - NOME".
void UsosEmEmpresas(const QString& campo, const QString& codigo, const QString& texto,
                    QStringList& usos) {
  Percorre(ArquivoTabela(DiretorioGeral, QStringLiteral("GECE")), [&](dbe::TTable& t) {
    if (MesmoCodigo(EmusoCampo(t, campo), codigo))
      usos << texto + QStringLiteral(" da empresa ") + EmusoCampo(t, "CODIGO") +
                  QStringLiteral(" - ") + EmusoCampo(t, "NOME");
  });
}

// The year folders of a company ("2008", ...).
QStringList Anos(const QString& empresa) {
  QStringList anos;
  // A link is no year of the company, whatever folder it leads to.
  for (const platform::os::TTreeEntry& e : platform::os::EntriesInTree(DiretorioDados + empresa))
    if (e.IsFolder() && e.name.size() == 4 && e.name.toInt() > 0) anos << e.name;
  anos.sort();
  return anos;
}

}  // namespace

QStringList UsosPessoa(const QString& codigo) {
  QStringList usos;
  UsosEmEmpresas(QStringLiteral("CONTADOR"), codigo, QStringLiteral("Contador"), usos);
  for (const TEmpresa& e : Empresas()) {
    bool socio = false;
    Percorre(ArquivoTabela(DiretorioDados + e.codigo, QStringLiteral("CGSO")), [&](dbe::TTable& t) {
      socio = socio || MesmoCodigo(EmusoCampo(t, "CODIGO"), codigo);
    });
    if (socio) usos << QStringLiteral("Sócio/responsável da empresa ") + e.Rotulo();
  }
  return usos;
}

QStringList UsosCidade(const QString& codigo) {
  QStringList usos;
  UsosEmEmpresas(QStringLiteral("COD_MUN"), codigo, QStringLiteral("Município"), usos);
  Percorre(ArquivoTabela(DiretorioGeral, QStringLiteral("GESR")), [&](dbe::TTable& t) {
    if (MesmoCodigo(EmusoCampo(t, "COD_MUN"), codigo))
      usos << QStringLiteral("Município do sócio/contador/responsável ") + EmusoCampo(t, "CODIGO") +
                  QStringLiteral(" - ") + EmusoCampo(t, "NOME");
  });
  return usos;
}

QStringList UsosCnae(const QString& codigo) {
  QStringList usos;
  UsosEmEmpresas(QStringLiteral("CNAE"), codigo, QStringLiteral("CNAE"), usos);
  return usos;
}

QStringList UsosIndice(const QString& codigo) {
  QStringList usos;
  int valores = 0;
  Percorre(ArquivoTabela(DiretorioDados, QStringLiteral("CGMV")), [&](dbe::TTable& t) {
    if (MesmoCodigo(EmusoCampo(t, "CODIGO"), codigo)) ++valores;
  });
  if (valores > 0)
    usos << QStringLiteral("%1 valor(es) em Índices / Moedas - Valores").arg(valores);
  UsosEmEmpresas(QStringLiteral("MOEDA"), codigo, QStringLiteral("Moeda"), usos);
  bool ufir = false;
  Percorre(ArquivoTabela(DiretorioDados, QStringLiteral("CGCG")), [&](dbe::TTable& t) {
    ufir = ufir || MesmoCodigo(EmusoCampo(t, "CODUFIR"), codigo);
  });
  if (ufir) usos << QStringLiteral("Índice da UFIR nas configurações gerais");
  return usos;
}

QStringList EmpresasDoHistorico(const QString& empresa) {
  const std::vector<TEmpresa> todas = Empresas();
  auto tipo = [&](const QString& codigo) {
    for (const TEmpresa& e : todas)
      if (e.codigo == codigo) return e.tipoHist;
    return QString();
  };
  QStringList leitoras;
  for (const TEmpresa& e : todas) {
    // The table this company reads: its own, its head office's own, or the general one.
    QString dona;
    if (e.tipoHist == QLatin1String("1"))
      dona = e.codigo;
    else if (e.tipoHist == QLatin1String("2") && tipo(e.central) == QLatin1String("1"))
      dona = e.central;
    if (dona == empresa) leitoras << e.codigo;
  }
  return leitoras;
}

QStringList UsosHistorico(const QString& codigo, const QString& empresa) {
  QStringList usos;
  for (const QString& e : EmpresasDoHistorico(empresa)) {
    for (const QString& ano : Anos(e)) {
      const QString pasta = DiretorioDados + e + QLatin1Char('/') + ano;
      int lancamentos = 0;
      for (int mes = 1; mes <= 12; ++mes)
        Percorre(ArquivoTabela(pasta, QStringLiteral("CGLA%1").arg(mes, 2, 10, QLatin1Char('0'))),
                 [&](dbe::TTable& t) {
                   if (MesmoCodigo(EmusoCampo(t, "CODHIST"), codigo)) ++lancamentos;
                 });
      if (lancamentos > 0)
        usos << QStringLiteral("%1 lançamento(s) da empresa %2 em %3").arg(lancamentos).arg(e, ano);
      QStringList configuracoes;
      Percorre(ArquivoTabela(pasta, QStringLiteral("CGCF")), [&](dbe::TTable& t) {
        for (int i = 0; i < t.FieldCount(); ++i) {
          TField* f = t.Fields()[i];
          if (f->FieldName().startsWith(QLatin1String("HIST")) &&
              MesmoCodigo(f->AsString(), codigo) && !configuracoes.contains(f->FieldName()))
            configuracoes << f->FieldName();
        }
      });
      if (!configuracoes.isEmpty())
        usos << QStringLiteral("Configuração da empresa %1 em %2 (%3)")
                    .arg(e, ano, configuracoes.join(QStringLiteral(", ")));
    }
  }
  return usos;
}

QString TextoRegistroEmUso(const QStringList& usos) {
  QStringList linhas = usos.mid(0, kMaxLinhas);
  if (usos.size() > kMaxLinhas)
    linhas << QStringLiteral("... e mais %1.").arg(usos.size() - kMaxLinhas);
  return QStringLiteral("Este registro não pode ser excluído, pois está em uso:\r") +
         linhas.join(QLatin1Char('\r'));
}

bool ConfereExclusao(const QStringList& usos) {
  if (usos.isEmpty()) return true;
  platform::ui::MessageDlg(TextoRegistroEmUso(usos), QStringLiteral("Atenção !"),
                           platform::ui::mtWarning, platform::ui::mbOK);
  return false;
}
