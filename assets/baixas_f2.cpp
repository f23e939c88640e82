// The write-off look-up.
#include "assets/baixas_f2.h"

#include <QKeyEvent>
#include <QLayout>
#include <QRadioButton>

#include "assets/baixas_pesquisa.h"
#include "assets/tabelas.h"
#include "core/empresaativa.h"
#include "core/excecoes.h"
#include "core/funcoes.h"
#include "core/zrtable.h"
#include "janelas/consultaf2.h"
#include "janelas/padroes.h"
#include "janelas/painelprocura.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/ui/message_service.h"
#include "uikit/comboedit.h"
#include "uikit/dateedit.h"
#include "uikit/kitdbgrid.h"
#include "uikit/kitmaskedits.h"

namespace {

dbe::TTable* TabelaBaixasF2(TDataSource* fonte) {
  return fonte ? dynamic_cast<dbe::TTable*>(fonte->DataSet()) : nullptr;
}

}  // namespace

TfrmBaixaBensConF2::TfrmBaixaBensConF2(QWidget* parent)
    : TfrmPadraoConF2(parent), empresa_(EmpresaAtual), ano_(AnoAtual), mascara_(MascaraConta) {
  setObjectName(QStringLiteral("TfrmBaixaBensConF2"));
  setWindowTitle(QStringLiteral("Consulta das baixas realizadas nos bens"));
  CamposRetorno = {0};
  tab->SetName(QStringLiteral("tabBaixas"));

  pesquisa_ = new TPesquisaBaixas(this, {PnlProcura, rbtnCodigo, rbtnDesc, medtProc, dbgrdConsulta},
                                  [this] { return TabelaBaixasF2(Fonte()); },
                                  &OrdenaCamposDoIndiceF2, false, TContextoPlano::DaEmpresaAtiva());
  medtNumBem = pesquisa_->medtNumBem;
  dtedtDtConsulta = pesquisa_->dtedtDtConsulta;
}

TfrmBaixaBensConF2::~TfrmBaixaBensConF2() = default;

void TfrmBaixaBensConF2::DefineEmpresa(const QString& empresa, const QString& ano,
                                       const QString& mascara) {
  empresa_ = empresa;
  ano_ = ano;
  mascara_ = mascara;
  TContextoPlano plano;
  if (!TContextoPlano::DaConfiguracao(empresa, ano, plano)) plano = pesquisa_->Plano;
  plano.Mascara = mascara;
  pesquisa_->Plano = plano;
}

void TfrmBaixaBensConF2::showEvent(QShowEvent* event) {
  if (!pronto_) {
    pronto_ = true;
    if (AbreTabelaPropria) {
      DefineFonte(nullptr);
      bool ok = false;
      ExecutaProtegido([&] { ok = AbreBaixasBens(*tab, empresa_, ano_); });
      if (!ok) {
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        TfrmPadraoConF2::showEvent(event);
        return;
      }
      tab->FieldByName(CGAC::CONTA)->SetEditMask(mascara_);
    }
    ExecutaProtegido([this] { PreparaPesquisa(); });
  }
  TfrmPadraoConF2::showEvent(event);
}

// The grid's table on the asset tag, its key fields first: the first field returned is
// then the account.
void TfrmBaixaBensConF2::PreparaPesquisa() {
  dbe::TTable* t = TabelaBaixasF2(Fonte());
  if (!t || !t->Active()) return;
  t->SetIndexName(QString::fromLatin1(CGAB::TagA));
  OrdenaCamposDoIndiceF2(*t);
}

void TfrmBaixaBensConF2::OrdenaCamposDoIndiceF2(dbe::TTable& t) {
  const QStringList chave = CamposDoIndice(t).split(QLatin1Char(',')).mid(1);
  int i = 0;
  for (const QString& nome : chave)
    if (TField* f = t.FindField(nome)) f->SetIndex(i++);
}

void TfrmBaixaBensConF2::rbtnBensClick() { pesquisa_->Bens(); }

void TfrmBaixaBensConF2::rbtnDatasClick() { pesquisa_->Datas(); }

void TfrmBaixaBensConF2::Procura() { pesquisa_->Procura(); }

QString ConsultaBaixasBens(TDataSource* fonte, TComboEdit* edit, const QString& empresa,
                           const QString& ano, const QString& mascara, const QList<int>& campos) {
  const QString anterior = edit ? edit->Text() : QString();
  RetornoPesquisa.clear();
  TfrmBaixaBensConF2 dlg(edit ? edit->window() : nullptr);
  dlg.DefineFonte(fonte);
  dlg.DefineEmpresa(empresa, ano, mascara);
  dlg.CamposRetorno = campos;
  platform::ui::ExecDialog(dlg);
  const QString r = RetornoPesquisa;
  return r.isEmpty() ? anterior : r;
}
