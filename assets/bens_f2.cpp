#include "assets/bens_f2.h"

#include <QRadioButton>

#include "assets/bens_procura.h"
#include "assets/tabelas.h"
#include "core/empresaativa.h"
#include "core/zrtable.h"
#include "janelas/padroes.h"
#include "janelas/painelprocura.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/ui/message_service.h"
#include "uikit/comboedit.h"
#include "uikit/kitdbedits.h"
#include "uikit/kitdbgrid.h"

TfrmBensConF2::TfrmBensConF2(QWidget* parent) : TfrmPadraoConF2(parent) {
  setObjectName(QStringLiteral("frmBensConF2"));
  setWindowTitle(QStringLiteral("Consulta dos bens cadastrados"));
  Procura = new TProcuraBens(PnlProcura, dbgrdConsulta, TContextoPlano::DaEmpresaAtiva());
  medtNumBem = Procura->medtNumBem;
  dtedtDtAquis = Procura->dtedtDtAquis;
  resize(640, 380);
}

QString TfrmBensConF2::tabBensNATUBEMGetText(const QString& valor) {
  const QString v = valor.trimmed();
  if (v == QLatin1String("0")) return QStringLiteral("Original");
  if (v == QLatin1String("1")) return QStringLiteral("Reserva de reavaliação");
  if (v == QLatin1String("2")) return QStringLiteral("Outros acrécimos");
  return QStringLiteral("????????????????");
}

QString TfrmBensConF2::RotuloCampo(const QString& campo) {
  static const struct {
    const char* campo;
    const char* rotulo;
  } rotulos[] = {
      {"CONTA", "Conta"},
      {"NUMEROBEM", "Número"},
      {"DATAAQUIS", "Aquisição"},
      {"DESCRICAO", "Descrição"},
      {"VRAQUIS", "Vr.Aquisição"},
      {"NUMARQV", "Nº arquivamento"},
      {"DATABAL", "Balanço"},
      {"VRIND", "Vr. do índice"},
      {"QTIND", "Qtd. de índices"},
      {"TIPOBEM", "Tipo do bem"},
      {"NATUBEM", "Natureza do bem"},
      {"BEMORIGEM", "Bem de origem"},
      {"FORNECEDOR", "Fornecedor"},
      {"QTINICIAL", "Quantidade"},
      {"TPDOCAQUIS", "Doc. aquisição"},
      {"NOTAFISCAL", "Nº doc. aquisição"},
      {"SERIEDOC", "Série/Subsérie"},
      {"TAXADEP", "Taxa depreciação"},
      {"CTADEP", "Cta. de depreciação"},
      {"CTADEPDESP", "Cta. de depreciação despesa"},
      {"VRDEP", "Vr. depreciado"},
      {"QTINDDEP", "Depreciação acumulada"},
      {"VRBALANCO", "Vr. do Balanço"},
      {"DATAINIDEP", "Data I. Depreciação"},
  };
  for (const auto& r : rotulos)
    if (campo.compare(QLatin1String(r.campo), Qt::CaseInsensitive) == 0)
      return QString::fromUtf8(r.rotulo);
  return {};
}

void TfrmBensConF2::showEvent(QShowEvent* event) {
  // The key tag first, so the search and the grid follow the asset key; CGAC's key fields
  // already lead its record, so the caller's field positions keep their meaning.
  if (TDataSet* d = Fonte() ? Fonte()->DataSet() : nullptr; d && d->Active())
    if (auto* t = dynamic_cast<dbe::TTable*>(d)) {
      const QString tag = CGAC::Arquivo + QStringLiteral("A");
      if (t->IndexDefs().IndexOf(tag) >= 0 && t->IndexName() != tag) t->SetIndexName(tag);
    }
  TfrmPadraoConF2::showEvent(event);
}

namespace {

// Shows the look-up over the opener's data source; the former text when nothing was chosen.
QString AbreConsultaBens(TDataSource* fonte, QWidget* edit, const QString& anterior,
                         const QList<int>& campos, const TContextoPlano* plano) {
  TfrmBensConF2 dlg(edit ? edit->window() : nullptr);
  dlg.DefineFonte(fonte);
  // The account searched is typed as the field it fills: in its window's chart, which need
  // not be the active company's.
  if (plano) dlg.Procura->Plano = *plano;
  if (const auto* e = dynamic_cast<const TCustomComboEdit*>(edit); e && !e->EditMask().isEmpty())
    dlg.Procura->Plano.Mascara = e->EditMask();
  dlg.CamposRetorno = campos;
  TField* natureza = nullptr;
  TField::TFieldGetTextEvent antes;
  // An opener's table without captions (the write-off form's, the reports') would show the
  // raw field names as the columns' titles: they are named while the look-up is open.
  QList<TField*> rotulados;
  if (TDataSet* d = fonte ? fonte->DataSet() : nullptr) {
    natureza = d->FindField(QStringLiteral("NATUBEM"));
    for (int i = 0; i < d->FieldCount(); ++i) {
      TField* f = d->Fields()[i];
      const QString rotulo = TfrmBensConF2::RotuloCampo(f->FieldName());
      if (rotulo.isEmpty() || f->DisplayLabel() != f->FieldName()) continue;
      f->SetDisplayLabel(rotulo);
      rotulados << f;
    }
  }
  if (natureza) {
    antes = natureza->OnGetText;
    natureza->OnGetText = [](TField& f, QString& texto, bool exibe) {
      texto = exibe ? TfrmBensConF2::tabBensNATUBEMGetText(f.AsString()) : f.AsString();
    };
  }
  RetornoPesquisa.clear();
  platform::ui::ExecDialog(dlg);
  if (natureza) natureza->OnGetText = antes;  // the opener's fields are borrowed
  for (TField* f : rotulados) f->SetDisplayLabel(QString());
  return RetornoPesquisa.isEmpty() ? anterior : RetornoPesquisa;
}

}  // namespace

QString ConsultaBens(TDataSource* fonte, TComboEdit* edit, const QList<int>& campos,
                     const TContextoPlano* plano) {
  return AbreConsultaBens(fonte, edit, edit ? edit->Text() : QString(), campos, plano);
}

QString ConsultaBensDB(TDataSource* fonte, TKitDBComboEdit* edit, const QList<int>& campos,
                       const TContextoPlano* plano) {
  return AbreConsultaBens(fonte, edit, edit ? edit->Text() : QString(), campos, plano);
}
