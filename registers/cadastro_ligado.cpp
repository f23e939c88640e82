#include "registers/cadastro_ligado.h"

#include <memory>

#include "core/zrtable.h"
#include "janelas/padraocad.h"
#include "janelas/padroes.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/ui/message_service.h"
#include "registers/cadastros_comum.h"
#include "registers/cidades.h"
#include "registers/cnae.h"
#include "registers/indices.h"
#include "registers/pessoas.h"

namespace {

void Mostra(const TCadastroLigado& c, QWidget* pai, TZrTable& t) {
  std::unique_ptr<TfrmPadraoCad> dlg(c.cria(pai, t));
  platform::ui::ExecDialog(*dlg);
}

}  // namespace

bool AbreCadastroLigado(const TCadastroLigado& c, QWidget* pai) {
  const QString codigo = c.codigo.trimmed();
  if (codigo.isEmpty()) return false;
  TZrTable t;
  const bool geral = c.arquivo.startsWith(QLatin1String("GE"), Qt::CaseInsensitive);
  if (!AbreArquivo(t, c.arquivo, QString(), QString(), QString(), geral, false, true))
    return false;
  if (t.Locate(QStringLiteral("CODIGO"), codigo, {})) {
    t.Edit();
  } else {
    t.Insert();
    t.FieldByName(QStringLiteral("CODIGO"))->SetAsString(codigo);
  }
  if (c.prepara) c.prepara(t);
  TDataSource ds(&t);
  try {
    TCadastroDeOutroForm escopo(&ds, c.deOutroForm);
    Mostra(c, pai, t);
  } catch (...) {
    if (t.State() != dsBrowse) t.Cancel();
    throw;
  }
  if (t.State() != dsBrowse) t.Cancel();
  return t.Locate(QStringLiteral("CODIGO"), codigo, {});
}

bool CadastraCidade(QWidget* pai, const QString& codigo) {
  return AbreCadastroLigado({QStringLiteral("GECD"), codigo,
                             [](QWidget* p, TDataSet& t) -> TfrmPadraoCad* {
                               PreparaTabelaCidades(t);
                               return new TfrmCidadesCad(p);
                             },
                             {}},
                            pai);
}

bool CadastraCnae(QWidget* pai, const QString& codigo) {
  return AbreCadastroLigado({QStringLiteral("GECN"), codigo,
                             [](QWidget* p, TDataSet& t) -> TfrmPadraoCad* {
                               t.FieldByName(QStringLiteral("CODIGO"))
                                   ->SetEditMask(QStringLiteral("9999\\-9\\/99;0;_"));
                               return new TfrmCnaefCad(p);
                             },
                             {}},
                            pai);
}

bool CadastraPessoa(QWidget* pai, const QString& codigo, bool contador) {
  const QString flag = contador ? QStringLiteral("CONTADOR") : QStringLiteral("SOCIO");
  return AbreCadastroLigado(
      {QStringLiteral("GESR"), codigo,
       [contador](QWidget* p, TDataSet&) -> TfrmPadraoCad* {
         auto* dlg = new TfrmSocContRespCad(p);
         dlg->Papel = contador ? TfrmSocContRespCad::papelContador : TfrmSocContRespCad::papelSocio;
         return dlg;
       },
       [flag](TDataSet& t) { t.FieldByName(flag)->SetAsString(QStringLiteral("1")); }},
      pai);
}

bool CadastraMoeda(QWidget* pai, const QString& codigo) {
  TCadastroLigado c{QStringLiteral("CGMI"), codigo,
                    [](QWidget* p, TDataSet& t) -> TfrmPadraoCad* {
                      ExigeCampos(
                          t, {{QStringLiteral("CODIGO"), QStringLiteral("Campo código é obrigatório.")},
                              {QStringLiteral("NOME"), QStringLiteral("Campo nome é obrigatório")},
                              {QStringLiteral("SIGLA"), QStringLiteral("Campo Sigla é obrigatório.")}});
                      auto* dlg = new TfrmIndicesMoedasNomesCad(p);
                      dlg->PerguntaInclusao = QStringLiteral("Código inexistente. Deseja cadastrar ?");
                      return dlg;
                    },
                    {}};
  c.deOutroForm = false;
  return AbreCadastroLigado(c, pai);
}
