#include "lalur/comum_interno.h"

#include <QDate>
#include <QString>
#include <QWidget>

#include "lalur/tabelas.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"

QString DataLalur(const QDate& d) {
  return d.toString(QStringLiteral("dd/MM/yyyy"));
}

void AvisoLalur(const QString& texto, QWidget* foco, platform::ui::MsgDlgType tipo) {
  platform::ui::MessageDlg(texto, QStringLiteral("Atenção !"), tipo, platform::ui::mbOK);
  if (foco) foco->setFocus(Qt::OtherFocusReason);
}

void CampoNomeContaLalur(TDataSet& tabela, TDataSet* plano, const QString& nome,
                         const char* conta) {
  TField* f = tabela.CreateField(ftString, nome, 100, fkLookup);
  f->SetLookupDataSet(plano);
  f->SetKeyFields(QString::fromLatin1(conta));
  f->SetLookupKeyFields(QString::fromLatin1(LAPL::CODIGO));
  f->SetLookupResultField(QString::fromLatin1(LAPL::NOME));
}

void MascarasContaLalur(TDataSet& tabela, const char* codigo, const char* conta) {
  tabela.FieldByName(codigo)->SetEditMask(QStringLiteral("99999;0;_"));
  tabela.FieldByName(conta)->SetEditMask(QString::fromLatin1(LAPL::MascaraCodigo));
}
