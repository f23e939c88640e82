#include "lalur/comum_interno.h"

#include <QDate>
#include <QString>
#include <QWidget>

#include "core/dmmain.h"
#include "lalur/tabelas.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/report/report.h"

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

void CabecalhoEmpresaLalur(TReport& listagem, const QString& empresa, const QString& nomeEmpresa) {
  TRBand* cab = listagem.FindBand(QStringLiteral("bndCabecalho"));
  TRPrintable* titulo = cab ? cab->FindItem(QStringLiteral("lblTitulo")) : nullptr;
  auto* pagina = cab ? dynamic_cast<TRSysData*>(cab->FindItem(QStringLiteral("sysPagina"))) : nullptr;
  if (!titulo || !pagina) return;
  const int linha = titulo->Height;
  const int largura = listagem.Page.Width() - listagem.Page.LeftMargin - listagem.Page.RightMargin;
  const int lado = pagina->Width;
  cab->Height = 4 * linha;
  titulo->Top = linha;
  titulo->Width = largura;
  pagina->Text = QStringLiteral("FOLHA: ");
  cab->AddLabel(QStringLiteral("lblEmpresa"),
                QStringLiteral("EMPRESA: ") + empresa + QStringLiteral(" - ") + nomeEmpresa, 0, 0,
                largura - lado, linha);
  cab->AddLabel(QStringLiteral("lblDocumentos"), TZrEmpresa().LinhaDocumentos(empresa, true, true, true),
                0, 2 * linha, largura - lado, linha);
  cab->AddLabel(QStringLiteral("lblData"), QStringLiteral("DATA: ") + DataLalur(QDate::currentDate()),
                largura - lado, 2 * linha, lado, linha, TTextAlign::Right);
}
