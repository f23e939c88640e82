#include "lalur/conta_lalur.h"

#include <QString>

#include "core/excecoes.h"
#include "core/funcoes.h"
#include "core/padroes.h"
#include "core/pesquisa.h"
#include "core/zrtable.h"
#include "lalur/tabelas.h"
#include "registers/editsaida.h"
#include "uikit/kitdbedits.h"

void LigaContaLalur(TEditComSaida<TDBEdit>* edit, TDBEdit* nome, TZrTable* lapl,
                    const QString* empresa, const QString* ano) {
  edit->OnChange = [edit, nome, lapl] {
    const QString conta = TiraMascara(edit->Text()).remove(QLatin1Char('_')).trimmed();
    nome->SetText(conta.size() == 5 &&
                          LocalizaValor(*lapl, QString::fromLatin1(LAPL::CODIGO), conta)
                      ? lapl->FieldByName(LAPL::NOME)->AsString().trimmed()
                      : QString());
  };
  edit->OnButtonClick = [edit, empresa, ano] {
    ExecutaProtegido([edit, empresa, ano] {
      PesquisaLalurPlano({edit}, {QString::fromLatin1(LAPL::CODIGO)}, *empresa, *ano, QString());
    });
  };
}
