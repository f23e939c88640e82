#include "lalur/conta_lalur.h"

#include <QString>

#include "core/campos.h"
#include "core/codigos.h"
#include "core/excecoes.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "janelas/padroes.h"
#include "janelas/pesquisa.h"
#include "lalur/comum_interno.h"
#include "lalur/tabelas.h"
#include "registers/editsaida.h"
#include "uikit/kitdbedits.h"

void CriaContaLalur(QWidget* pai, const char* campo, TEditComSaida<TDBEdit>*& edit,
                    TDBEdit*& nome) {
  edit = new TEditComSaida<TDBEdit>(pai);
  edit->setObjectName(QStringLiteral("dbedtConta"));
  edit->SetDataField(QString::fromLatin1(campo));
  edit->ClickKey = VK_F2;
  nome = new TDBEdit(pai);
  nome->setObjectName(QStringLiteral("dbtxtConta"));
  nome->SetDataField(QString());
  nome->SetReadOnly(true);
  nome->setFocusPolicy(Qt::NoFocus);
}

QString ContaLalurDigitada(TEditComSaida<TDBEdit>* edit, const QString& empresa,
                           const QString& ano) {
  const QString conta = CodigoDigitado(TTipoCodigo::ContaLalur, edit->Text());
  if (!ContaLalurZerada(conta)) return conta;
  PesquisaLalurPlano({edit}, {QString::fromLatin1(LAPL::CODIGO)}, empresa, ano, QString(),
                     false);
  return CodigoDigitado(TTipoCodigo::ContaLalur, edit->Text());
}

bool ContaLalurZerada(const QString& conta) {
  const QString c = CodigoDigitado(TTipoCodigo::ContaLalur, conta);
  return !c.isEmpty() && c == QString(LarguraCodigo(TTipoCodigo::ContaLalur), QLatin1Char('0'));
}

QString GravaContaLalurDigitada(TDataSet& d, const char* campo, TEditComSaida<TDBEdit>* edit,
                                const QString& empresa, const QString& ano) {
  if (d.State() != dsInsert && d.State() != dsEdit) return {};
  const QString conta = ContaLalurDigitada(edit, empresa, ano);
  if (!conta.isEmpty() && d.FieldByName(campo)->AsString().trimmed() != conta)
    d.FieldByName(campo)->SetAsString(conta);
  return conta;
}

bool ContaNoPlanoLalur(TZrTable& lapl, const QString& conta, QWidget* foco) {
  if (LocalizaValor(lapl, QString::fromLatin1(LAPL::CODIGO), conta)) return true;
  AvisoLalur(QStringLiteral("A conta informada não existe no Plano de Contas do LALUR. "
                            "Proceda a correção."),
             foco);
  return false;
}

void LigaContaLalur(TEditComSaida<TDBEdit>* edit, TDBEdit* nome, TZrTable* lapl,
                    const QString* empresa, const QString* ano) {
  edit->OnChange = [edit, nome, lapl] {
    const QString conta = TiraMascara(edit->Text()).remove(QLatin1Char('_')).trimmed();
    nome->SetText(CodigoCompleto(TTipoCodigo::ContaLalur, conta) &&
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
